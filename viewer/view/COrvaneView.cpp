#include "COrvaneView.h"

#include "../commands/CommandIds.h"
#include "../commands/CommandState.h"
#include "../frame/CMainFrame.h"
#include "../panes/COutputWnd.h"
#include "../panes/CProgramView.h"
#include "../resources/StringTable.h"
#include "Cursors.h"
#include "StandardViews.h"
#include "ViewOverlay.h"

#include <GL/gl.h>
#include <QMenu>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPrinter>
#include <fendal.h>

// [SECTION] Context scope ----------------------------------------------------

// Makes the view's context current with its orientation loaded, and stores
// the orientation back when it ends; inside paintGL the context is current
// already and stays so.
class COrvaneView::CurrentContext {
public:
    explicit CurrentContext(COrvaneView& view) : m_view(view) {
        if (!view.context()) return;
        m_madeCurrent = QOpenGLContext::currentContext() != view.context();
        if (m_madeCurrent) view.makeCurrent();
        m_ok = true;
        view.loadOrientation();
    }
    ~CurrentContext() {
        if (!m_ok) return;
        m_view.storeOrientation();
        if (m_madeCurrent) m_view.doneCurrent();
    }
    explicit operator bool() const { return m_ok; }

private:
    COrvaneView& m_view;
    bool m_madeCurrent = false;
    bool m_ok = false;
};

namespace {
// Display lists live in the share group of all views; the first frame of
// the process builds every one of them, later views find them made.
bool g_listsBuilt = false;
// How near a click must come to a path for the path's move to count.
constexpr double kPathPickPixels = 6.0;
// Tool positions along a move at which a jump to it looks for a collision.
constexpr int kCollisionSamples = 32;

QString toolPositionText(const double* p) {
    return QString::asprintf("X=%.4f Y=%.4f Z=%.4f A=%.4f B=%.4f C=%.4f", p[0], p[1], p[2], p[3],
                             p[4], p[5]);
}
} // namespace

// [SECTION] Life -------------------------------------------------------------

COrvaneView::COrvaneView(CMainFrame& frame, QWidget* parent)
    : QOpenGLWidget(parent), m_frame(frame) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("3D ビュー"));
    setMinimumSize(64, 64);
    // While a job owns the scene the view draws nothing; its last frame
    // stays on screen instead of an empty window (without multisampling,
    // keeping the frame costs nothing).
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    m_overlay = new ViewOverlay(*this);
    refreshCursor();
    // The wheel has no release: the view is at rest once the notches stop.
    m_restTimer = new QTimer(this);
    m_restTimer->setSingleShot(true);
    m_restTimer->setInterval(kWheelRestMs);
    connect(m_restTimer, &QTimer::timeout, this, [this] { setMoving(false); });
}

void COrvaneView::setMoving(bool moving) {
    if (m_moving == moving) return;
    m_moving = moving;
    // Coming to rest, the path is drawn in full again.
    if (!moving) update();
}

COrvaneView::~COrvaneView() {
    makeCurrent();
    m_checkBuffer.reset();
    doneCurrent();
}

QPoint COrvaneView::devicePoint(const QPointF& logical) const {
    const double dpr = devicePixelRatioF();
    return QPoint(int(logical.x() * dpr), int(logical.y() * dpr));
}

int COrvaneView::deviceWidth() const { return int(width() * devicePixelRatioF()); }
int COrvaneView::deviceHeight() const { return int(height() * devicePixelRatioF()); }

double* COrvaneView::orientation() {
    return m_frame.activeView() == this ? m_frame.savedOrientation() : m_ownOrientation;
}

void COrvaneView::loadOrientation() {
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(orientation());
}

void COrvaneView::storeOrientation() { glGetDoublev(GL_MODELVIEW_MATRIX, orientation()); }

void COrvaneView::initializeGL() {
    const QSurfaceFormat format = context()->format();
    // A core profile runs none of the fixed-function drawing: say so rather
    // than show an empty window without a word.
    m_contextOk = format.profile() != QSurfaceFormat::CoreProfile;
    if (!m_contextOk)
        qWarning("Orvane: the OpenGL context has no compatibility profile (%d.%d); the view "
                 "cannot draw",
                 format.majorVersion(), format.minorVersion());
}

void COrvaneView::resizeGL(int, int) {}

void COrvaneView::focusInEvent(QFocusEvent* event) {
    m_frame.setActiveView(this);
    QOpenGLWidget::focusInEvent(event);
}

// [SECTION] Painting ----------------------------------------------------------

void COrvaneView::paintGL() {
    // A background job owns the scene (a resize still asks for a frame).
    if (!m_contextOk || m_frame.viewsFrozen()) return;
    const int w = deviceWidth(), h = deviceHeight();
    if (feGetViewCommandType() == feCmdViewChecks) {
        feSetViewCommandType(feCmdViewNone);
        runChecks();
        // The alarm colours queued the tool's lists: rebuild them here, in
        // the shared group, and let the other views show them too.
        feRefreshFigure();
        feFreeRefreshedFigure();
        for (COrvaneView* view : m_frame.views())
            if (view != this) view->update();
    }
    if (m_paintState == NeverPainted) {
        if (!g_listsBuilt) {
            feFreshFigure();
            g_listsBuilt = true;
        }
        feRefreshFigure();
        firstPaintOrientation();
        glViewport(0, 0, w, h);
        feFitView(m_windowCentre, &m_viewSize);
    } else {
        loadOrientation();
    }
    if (m_paintState != RubberBand) m_paintState = Normal;
    // The state is the front end's, shared by every view: only this frame
    // is drawn reduced.
    feSetViewMoving(m_moving ? 1 : 0);
    feDrawView(w, -h, m_windowCentre, m_viewSize);
    feSetViewMoving(0);
    glFlush();
    char sizeText[16];
    m_overlay->setViewSizeText(feGetViewSizeString(sizeText) == 0 ? QString::fromLatin1(sizeText)
                                                                  : QString());
    m_polyline.clear();
    m_overlay->update();
    storeOrientation();
}

void COrvaneView::firstPaintOrientation() {
    if (m_frame.activeView() == this) {
        loadOrientation();
        return;
    }
    // Split views start as right, front and top views: count the views
    // before this one that are not the active one.
    int before = 0;
    for (COrvaneView* view : m_frame.views()) {
        if (view == this) break;
        if (view != m_frame.activeView()) ++before;
    }
    applyStandardView(before == 0 ? cmd::ViewRight : before == 1 ? cmd::ViewFront : cmd::ViewTop);
}

void COrvaneView::runChecks(bool* alarms) {
    struct Check {
        bool (*pixels)(unsigned int*);
        void (*prepare)(const double*, const double*);
        bool (*run)();
    };
    static constexpr Check kChecks[] = {
        {feGetCuttingCheckPixel, feSetCuttingCheck, feRunCuttingCheck},
        {feGetShankInterferenceCheckPixel, feSetShankInterferenceCheck,
         feRunShankInterferenceCheck},
        {feGetHolderInterferenceCheckPixel, feSetHolderInterferenceCheck,
         feRunHolderInterferenceCheck},
    };
    bool alarm[3] = {false, false, false};
    unsigned int sides[3] = {0, 0, 0};
    unsigned int largest = 0;
    for (int i = 0; i < 3; ++i) {
        if (!kChecks[i].pixels(&sides[i])) sides[i] = 0;
        sides[i] = std::min(sides[i], 16384u);
        largest = std::max(largest, sides[i]);
    }
    if (largest == 0) {
        feSetCutterCheckAlamColor(false);
        feSetHolderCheckAlamColor(false);
        if (alarms) std::copy_n(alarm, 3, alarms);
        return;
    }
    // The checks render at their own pixel sizes into one framebuffer of
    // their own, in its lower left corner, so the visible window never
    // changes size and the three windows of a step share one buffer instead
    // of making a new one for each. A buffer far larger than needed is given
    // back.
    if (!m_checkBuffer || m_checkBuffer->width() < int(largest) ||
        m_checkBuffer->width() > 2 * int(largest)) {
        m_checkBuffer.reset();
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        format.setInternalTextureFormat(GL_RGBA8);
        m_checkBuffer =
            std::make_unique<QOpenGLFramebufferObject>(int(largest), int(largest), format);
    }
    // The checks compare depths, so they need the depth test whatever the
    // last frame left switched on. Each check clears the pixels it reads.
    glEnable(GL_DEPTH_TEST);
    m_checkBuffer->bind();
    for (int i = 0; i < 3; ++i) {
        if (sides[i] == 0) continue;
        glViewport(0, 0, int(sides[i]), int(sides[i]));
        double position[6];
        feGetToolPos(position);
        kChecks[i].prepare(position, position);
        alarm[i] = kChecks[i].run();
    }
    context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    glViewport(0, 0, deviceWidth(), deviceHeight());
    feSetCutterCheckAlamColor(alarm[0] || alarm[1]);
    feSetHolderCheckAlamColor(alarm[2]);
    if (alarms) std::copy_n(alarm, 3, alarms);
}

void COrvaneView::rebuildPending() {
    if (m_paintState == NeverPainted || m_paintState == RubberBand) return;
    if (CurrentContext scope{*this}) feRefreshFigure();
    update();
}

void COrvaneView::rebuildAndFit() {
    if (CurrentContext scope{*this}) {
        feRefreshFigure();
        glViewport(0, 0, deviceWidth(), deviceHeight());
        feFitView(m_windowCentre, &m_viewSize);
    }
    update();
}

void COrvaneView::standardView(int commandId) {
    if (CurrentContext scope{*this}) {
        applyStandardView(commandId);
        glViewport(0, 0, deviceWidth(), deviceHeight());
        feFitView(m_windowCentre, &m_viewSize);
    }
    update();
}

void COrvaneView::rotateScreen(int commandId) {
    if (CurrentContext scope{*this}) applyScreenRotation(commandId);
    update();
}

QImage COrvaneView::renderImage(QSize size) {
    QImage image;
    if (!m_contextOk || size.isEmpty()) return image;
    size = size.boundedTo(QSize(16384, 16384));
    if (CurrentContext scope{*this}) {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        format.setInternalTextureFormat(GL_RGBA8);
        QOpenGLFramebufferObject buffer(size, format);
        buffer.bind();
        feRefreshFigure();
        feDrawView(size.width(), -size.height(), m_windowCentre, m_viewSize);
        glFlush();
        image = buffer.toImage();
        context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
        glViewport(0, 0, deviceWidth(), deviceHeight());
    }
    return image;
}

void COrvaneView::printTo(QPrinter& printer) {
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    // The window's proportions at the largest size the printable page holds.
    QSize size(width(), height());
    size.scale(page.size(), Qt::KeepAspectRatio);
    const QImage image = renderImage(size);
    if (!image.isNull()) painter.drawImage(QRect(page.topLeft(), size), image);
}

// [SECTION] Mouse --------------------------------------------------------------

void COrvaneView::refreshCursor() {
    setCursor(viewCursor(m_cursorMode, m_frame.mouseMode(), feGetStatusType()));
}

void COrvaneView::zoomToRubberBand() {
    if (CurrentContext scope{*this})
        fePickViewZoom(m_anchor.x(), m_anchor.y(), m_current.x(), m_current.y(), m_windowCentre,
                       &m_viewSize);
    m_overlay->clearRubberBand();
    update();
}

void COrvaneView::mousePressEvent(QMouseEvent* event) {
    m_frame.setActiveView(this);
    const Qt::MouseButtons held = event->buttons();
    const Qt::KeyboardModifiers mods = event->modifiers();
    m_anchor = m_current = devicePoint(event->position());
    switch (event->button()) {
    case Qt::LeftButton:
        if (held & Qt::MiddleButton) {
            m_cursorMode = 1;
            m_paintState = Normal;
        } else if (held & Qt::RightButton) {
            m_cursorMode = 3;
            m_paintState = RubberBand;
        } else {
            m_cursorMode = 0;
            if (m_frame.mouseMode() == 0 || m_frame.mouseMode() == 3) m_paintState = RubberBand;
        }
        break;
    case Qt::MiddleButton:
        if (held & Qt::LeftButton) {
            m_cursorMode = 1;
            m_paintState = Normal;
        } else if (held & Qt::RightButton) {
            m_paintState = RubberBand;
        } else if (mods & Qt::ControlModifier) {
            m_cursorMode = 1;
        } else if (mods & Qt::ShiftModifier) {
            m_cursorMode = 3;
            m_paintState = RubberBand;
        } else {
            m_cursorMode = 2;
        }
        break;
    case Qt::RightButton:
        m_cursorMode = (held & Qt::LeftButton) ? 3 : 0;
        m_paintState = RubberBand;
        break;
    default: return;
    }
    refreshCursor();
}

void COrvaneView::pointPickStatus(const double* point) {
    m_frame.setStatusText(
        QString::asprintf("About X=%.4f Y=%.4f Z=%.4f", point[0], point[1], point[2]));
    m_frame.outputWindow().append(
        COutputWnd::Positions, QString::asprintf("%.4f %.4f %.4f", point[0], point[1], point[2]));
}

void COrvaneView::leftUp(Qt::KeyboardModifiers mods) {
    m_paintState = Normal;
    m_overlay->clearRubberBand();
    m_frame.setStatusText(orvaneString(str::StatusIdle));
    const int w = deviceWidth(), h = deviceHeight();
    double point[3] = {0, 0, 0};
    auto pick = [&](int type) {
        CurrentContext scope{*this};
        return scope && fePickFigure(type, m_anchor.x(), m_anchor.y(), m_current.x(), m_current.y(),
                                     w, -h, m_windowCentre, m_viewSize, point);
    };
    if (mods & Qt::ShiftModifier) {
        if (pick(2)) pointPickStatus(point);
    } else if (mods & Qt::ControlModifier) {
        if (feGetStatusType() == status::Idle) {
            pick(1);
            m_frame.updateAllViews();
        }
    } else if (mods & Qt::AltModifier) {
        if (m_polyline.size() < 128) m_polyline.push_back(m_current);
        m_overlay->setPolyline(m_polyline);
    } else if (feGetStatusType() == status::Idle) {
        // A path picked shows its line in the program pane: the move drawn
        // within a few pixels of the click.
        if (pick(0)) {
            CurrentContext scope{*this};
            if (scope)
                m_frame.programView().selectAt(m_current.x(), m_current.y(), w, h, m_windowCentre,
                                               m_viewSize, kPathPickPixels);
        }
        m_frame.updateAllViews();
    } else if (feGetStatusType() == status::ToolPlacement) {
        if (pick(2)) {
            feSetToolNCPos(point);
            double position[6];
            feGetToolPos(position);
            m_frame.setStatusText(QStringLiteral("About ") + toolPositionText(position));
            feSetViewCommandType(feCmdViewChecks);
            m_frame.updateAllViews();
        }
    }
    update();
}

void COrvaneView::mouseReleaseEvent(QMouseEvent* event) {
    const Qt::MouseButtons held = event->buttons();
    const Qt::KeyboardModifiers mods = event->modifiers();
    m_current = devicePoint(event->position());
    const bool dragging = m_paintState == RubberBand;
    switch (event->button()) {
    case Qt::LeftButton:
        if (held & Qt::RightButton || m_frame.mouseMode() == 3) {
            if (dragging) {
                zoomToRubberBand();
                m_paintState = Normal;
            }
        } else if (m_frame.mouseMode() == 1 || m_frame.mouseMode() == 2) {
            if (dragging) m_paintState = Normal;
        } else if (dragging) {
            leftUp(mods);
        }
        break;
    case Qt::MiddleButton:
        if (held & Qt::LeftButton) {
            if (dragging) m_paintState = Normal;
        } else if (held & Qt::RightButton) {
            if (dragging) {
                m_paintState = Normal;
                m_overlay->clearRubberBand();
                m_frame.runCommand(cmd::Do);
            }
        } else if (dragging) {
            if (mods & Qt::ShiftModifier) zoomToRubberBand();
            m_paintState = Normal;
            m_overlay->clearRubberBand();
        }
        break;
    case Qt::RightButton:
        if (held & Qt::LeftButton) {
            if (dragging) {
                zoomToRubberBand();
                m_paintState = Normal;
            }
        } else if (held & Qt::MiddleButton) {
            if (dragging) {
                m_paintState = Normal;
                m_overlay->clearRubberBand();
                m_frame.runCommand(cmd::Do);
            }
        } else if (dragging) {
            m_paintState = Normal;
            m_overlay->clearRubberBand();
            if (mods & Qt::ShiftModifier)
                m_frame.runCommand(cmd::Do);
            else
                m_frame.showViewContextMenu(event->globalPosition().toPoint());
        }
        break;
    default: return;
    }
    m_cursorMode = 0;
    refreshCursor();
    // The drag that moved the view has ended with its buttons.
    if (!(held & (Qt::LeftButton | Qt::MiddleButton))) setMoving(false);
}

void COrvaneView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = devicePoint(event->position());
    const Qt::MouseButtons held = event->buttons();
    const QPoint previous = m_current;
    m_current = point;
    if (!m_polyline.isEmpty()) m_overlay->setPolylineTail(point);
    if (m_paintState == RubberBand) {
        m_overlay->setRubberBand(QRect(m_anchor, point).normalized());
        return;
    }
    bool pan = false, turn = false;
    if (held & Qt::MiddleButton) {
        pan = (event->modifiers() & Qt::ControlModifier) || (held & Qt::LeftButton);
        turn = !pan;
    } else if (held & Qt::LeftButton) {
        pan = m_frame.mouseMode() == 1;
        turn = m_frame.mouseMode() == 2;
    }
    if (!pan && !turn) return;
    if (CurrentContext scope{*this}) {
        if (pan)
            fePickViewTranslation(previous.x(), previous.y(), point.x(), point.y(), m_windowCentre);
        else
            fePickViewRotation(previous.x(), previous.y(), point.x(), point.y());
    }
    m_paintState = Normal;
    m_restTimer->stop();
    setMoving(true);
    update();
}

void COrvaneView::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y();
    if (notches == 0) return;
    m_anchor = m_current = devicePoint(event->position());
    if (CurrentContext scope{*this})
        feScaleView(m_current.x(), m_current.y(), notches > 0 ? 1.1 : 1.0 / 1.1, m_windowCentre,
                    &m_viewSize);
    setMoving(true);
    m_restTimer->start();
    update();
}

// [SECTION] Trace --------------------------------------------------------------

void COrvaneView::showTraceStatus() {
    double position[6];
    int steps = 0;
    feGetCLTrace(position, &steps);
    feSetToolPos(position);
    m_frame.setStatusText(toolPositionText(position) + QString::asprintf("  Step=%d", steps));
    m_frame.programView().followTrace();
}

void COrvaneView::traceJumped() {
    showTraceStatus();
    feSetViewCommandType(feCmdViewChecks);
    m_frame.updateAllViews();
}

bool COrvaneView::stopAtCollision(const double* from, const double* to) {
    // A turn of more than half a revolution between two record ends is no
    // straight line in the axis values: leave such moves alone.
    for (int k = 3; k < 6; ++k)
        if (std::abs(to[k] - from[k]) > 180.0) return false;
    CurrentContext scope{*this};
    if (!scope || !m_contextOk) return false;
    unsigned int side = 0;
    if (!feGetShankInterferenceCheckPixel(&side) && !feGetHolderInterferenceCheckPixel(&side))
        return false;
    double at[6];
    for (int i = 1; i <= kCollisionSamples; ++i) {
        for (int k = 0; k < 6; ++k) at[k] = from[k] + (to[k] - from[k]) * i / kCollisionSamples;
        feSetToolPos(at);
        // The machine's lists follow the tool before the checks draw it.
        feRefreshFigure();
        bool alarms[3] = {false, false, false};
        runChecks(alarms);
        if (alarms[1] || alarms[2]) {
            int steps = 0;
            feGetCLTrace(nullptr, &steps);
            m_frame.setStatusText(toolPositionText(at) + QString::asprintf("  Step=%d", steps));
            feSetViewCommandType(feCmdViewChecks);
            m_frame.updateAllViews();
            return true;
        }
    }
    feSetToolPos(const_cast<double*>(to));
    feSetViewCommandType(feCmdViewChecks);
    m_frame.updateAllViews();
    return false;
}

void COrvaneView::traceStep() {
    const int st = feGetStatusType();
    if (!status::tracing(st)) return;
    const unsigned int end = feGoCLNextTrace();
    showTraceStatus();
    feSetViewCommandType(feCmdViewChecks);
    if (end && st == status::TraceRunning) feSetStatusType(status::TraceStopped);
    m_frame.updateAllViews();
}

void COrvaneView::traceCommand(int commandId) {
    const int st = feGetStatusType();
    if (!status::tracing(st)) return;
    switch (commandId) {
    case cmd::TraceNext: traceStep(); break;
    case cmd::TraceBack:
        if (feGoCLBackTrace()) feSetStatusType(status::TraceStopped);
        showTraceStatus();
        feSetViewCommandType(feCmdViewChecks);
        m_frame.updateAllViews();
        break;
    case cmd::TraceFaster:
        feIncreaseCLTraceSpeed();
        showTraceStatus();
        break;
    case cmd::TraceSlower:
        feLowerCLTraceSpeed();
        showTraceStatus();
        break;
    case cmd::TraceStop:
        if (st == status::TraceRunning) feSetStatusType(status::TraceStopped);
        break;
    }
}
