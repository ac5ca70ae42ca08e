#include "ViewOverlay.h"

#include <QEvent>
#include <QPainter>

ViewOverlay::ViewOverlay(QWidget& view) : QWidget(&view) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(view.size());
    view.installEventFilter(this);
}

bool ViewOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == parentWidget())
        resize(parentWidget()->size());
    return false;
}

void ViewOverlay::setRubberBand(const QRect& rect) {
    m_band = rect;
    update();
}

void ViewOverlay::clearRubberBand() {
    if (m_band.isNull()) return;
    m_band = QRect();
    update();
}

void ViewOverlay::setPolyline(const QVector<QPoint>& points) {
    m_polyline = points;
    m_hasTail = false;
    update();
}

void ViewOverlay::setPolylineTail(const QPoint& point) {
    m_tail = point;
    m_hasTail = true;
    update();
}

void ViewOverlay::setViewSizeText(const QString& text) {
    if (text == m_sizeText) return;
    m_sizeText = text;
    update();
}

void ViewOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The view passes device pixels; the painter works in logical ones.
    const double scale = 1.0 / devicePixelRatioF();
    p.save();
    p.scale(scale, scale);
    // White dashes over a black line show on any background, as the
    // inverting pen of a rubber band does.
    for (const QPen& pen : {QPen(Qt::black, 1), QPen(Qt::white, 1, Qt::DashLine)}) {
        p.setPen(pen);
        if (!m_band.isNull()) p.drawRect(m_band);
        if (!m_polyline.isEmpty()) {
            p.drawPolyline(m_polyline.constData(), int(m_polyline.size()));
            if (m_hasTail) p.drawLine(m_polyline.back(), m_tail);
        }
    }
    p.restore();
    if (!m_sizeText.isEmpty()) {
        // Text on its own opaque box, so it reads on any background colour.
        const QRect text = fontMetrics().boundingRect(m_sizeText);
        QRect box(QPoint(0, 0), text.size());
        box.moveBottomRight(rect().bottomRight() - QPoint(2, 2));
        p.fillRect(box, palette().color(QPalette::Base));
        p.setPen(palette().color(QPalette::Text));
        p.drawText(box, Qt::AlignCenter, m_sizeText);
    }
}
