// What the view draws over the OpenGL frame: the rubber-band rectangle, the
// Alt-click polyline and the view-size text in the lower right corner. A
// transparent child widget, so the frame itself never needs redrawing for
// them and the OpenGL state is never touched by a painter.
#pragma once

#include <QWidget>

class ViewOverlay : public QWidget {
public:
    explicit ViewOverlay(QWidget& view);
    // Rectangles and points are in the view's device pixels.
    void setRubberBand(const QRect& rect);
    void clearRubberBand();
    void setPolyline(const QVector<QPoint>& points);
    void setPolylineTail(const QPoint& point);
    void setViewSizeText(const QString& text);
    QString viewSizeText() const { return m_sizeText; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    QRect m_band;
    QVector<QPoint> m_polyline;
    QPoint m_tail;
    bool m_hasTail = false;
    QString m_sizeText;
};
