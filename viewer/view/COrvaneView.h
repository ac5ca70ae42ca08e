// The 3-D view: paints frames through the front end, runs the render checks
// before a frame when the tool has moved, maps mouse buttons, wheel and
// modifiers to picking, rotating, panning and zooming, steps the trace, and
// renders pages for printing. Every front-end call that needs OpenGL runs
// with this view's context current and its orientation loaded.
#pragma once

#include <QImage>
#include <QOpenGLWidget>
#include <QPoint>
#include <QTimer>
#include <QVector>
#include <memory>

class CMainFrame;
class QOpenGLFramebufferObject;
class QPrinter;
class ViewOverlay;

class COrvaneView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit COrvaneView(CMainFrame& frame, QWidget* parent = nullptr);
    ~COrvaneView() override;

    // Paint states: never painted, normal, a rubber band being dragged.
    enum PaintState { NeverPainted = 0, Normal = 1, RubberBand = 20 };
    PaintState paintState() const { return m_paintState; }
    // The extent of the window (its own, the camera's centre is shared).
    const double* windowCentre() const { return m_windowCentre; }
    double viewSize() const { return m_viewSize; }

    // Rebuilds the display lists pending in the refresh list and repaints,
    // unless the view was never painted or a rubber band is being dragged.
    void rebuildPending();
    // Rebuilds every display list and fits the scene (command Fit).
    void rebuildAndFit();
    // The seven standard views by command id; screen rotations by id.
    void standardView(int commandId);
    void rotateScreen(int commandId);
    // The trace keys: next, back, faster, slower, stop.
    void traceCommand(int commandId);
    // One trace step forward, as timer 1 does while the trace runs.
    void traceStep();
    // After the trace was moved by other means than a step: the tool, the
    // status text and the checks follow as after a step.
    void traceJumped();
    // Looks along the straight move from one tool position to another (6
    // values each) for the first place where the shank or the holder meets
    // something, with the checks as they are switched on; puts the tool
    // there with the alarm showing and returns true. Otherwise the tool is
    // at to and false is returned.
    bool stopAtCollision(const double* from, const double* to);
    // Renders the scene as it is shown, into an image of size pixels.
    QImage renderImage(QSize size);
    // Prints the scene on the printer's page, in the window's proportions.
    void printTo(QPrinter& printer);
    void refreshCursor();
    // The Alt-click polyline of the current frame, in device pixels.
    const QVector<QPoint>& polyline() const { return m_polyline; }
    // Whether the view is moving (a drag that turns or pans it, or the
    // wheel within the last moments): its frames then draw the paths from
    // their reduced copies, and the next frame at rest draws them in full.
    bool moving() const { return m_moving; }
    // How long after the last wheel notch the view comes to rest.
    static constexpr int kWheelRestMs = 300;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    class CurrentContext;
    QPoint devicePoint(const QPointF& logical) const;
    int deviceWidth() const;
    int deviceHeight() const;
    double* orientation();
    void loadOrientation();
    void storeOrientation();
    void firstPaintOrientation();
    // alarms (may be null) receives the cutting, shank and holder results.
    void runChecks(bool* alarms = nullptr);
    void zoomToRubberBand();
    void leftUp(Qt::KeyboardModifiers modifiers);
    void pointPickStatus(const double* point);
    void showTraceStatus();
    void setMoving(bool moving);

    CMainFrame& m_frame;
    ViewOverlay* m_overlay = nullptr;
    double m_windowCentre[2] = {0.0, 0.0};
    double m_viewSize = 2.0;
    double m_ownOrientation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    QPoint m_current, m_anchor; // device pixels
    PaintState m_paintState = NeverPainted;
    int m_cursorMode = 0;
    QVector<QPoint> m_polyline;
    std::unique_ptr<QOpenGLFramebufferObject> m_checkBuffer;
    bool m_contextOk = false;
    bool m_moving = false;
    QTimer* m_restTimer = nullptr;
};
