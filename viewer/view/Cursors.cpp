/*
 * Draws the view's cursors as 32-pixel pixmaps from painter paths, and picks one from the drag
 * under way, the frame's mouse mode and the front end's status. Each cursor is drawn once per id
 * and then kept in a cache. Modes 1 to 3 give move, rotate and zoom; otherwise status 1 or 2 gives
 * the trace cross hair and status 3 the placement cross hair.
 */
#include "Cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <map>

namespace {

constexpr int kRotate = 313, kTrace = 314, kMove = 315, kZoom = 316, kPlace = 317;

// Black strokes with a white halo stay visible on the light and the dark
// backgrounds of the view.
void stroke(QPainter& p, const QPainterPath& path) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void arrowHead(QPainterPath& path, QPointF tip, QPointF dir) {
    // side is dir turned a quarter turn. The barbs sit 5 pixels back along dir and 4 to each side,
    // so dir must be a unit vector to keep that size. For example, tip (16,3) with dir (0,-1)
    // gives barbs at (20,8) and (12,8).
    const QPointF side(-dir.y(), dir.x());
    path.moveTo(tip - 5 * dir + 4 * side);
    path.lineTo(tip);
    path.lineTo(tip - 5 * dir - 4 * side);
}

QCursor draw(int id) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    QPoint hot(16, 16);
    switch (id) {
    case kRotate: // a circle of arrows
        // The arc starts at 120 degrees and sweeps 280, leaving an 80-degree gap. Its start lies
        // near (11, 7.3), where the head at (11, 7.5) points.
        path.arcMoveTo(6, 6, 20, 20, 120);
        path.arcTo(6, 6, 20, 20, 120, 280);
        arrowHead(path, QPointF(11, 7.5), QPointF(-0.8, 0.6));
        break;
    case kMove: // four arrows
        path.moveTo(16, 3);
        path.lineTo(16, 29);
        path.moveTo(3, 16);
        path.lineTo(29, 16);
        arrowHead(path, QPointF(16, 3), QPointF(0, -1));
        arrowHead(path, QPointF(16, 29), QPointF(0, 1));
        arrowHead(path, QPointF(3, 16), QPointF(-1, 0));
        arrowHead(path, QPointF(29, 16), QPointF(1, 0));
        break;
    case kZoom: // a magnifier, hot spot in the glass
        path.addEllipse(QPointF(13, 13), 8, 8);
        path.moveTo(19, 19);
        path.lineTo(28, 28);
        path.moveTo(9, 13);
        path.lineTo(17, 13);
        path.moveTo(13, 9);
        path.lineTo(13, 17);
        hot = QPoint(13, 13);
        break;
    case kTrace: // a cross hair with a small tool
        path.moveTo(16, 2);
        path.lineTo(16, 12);
        path.moveTo(16, 20);
        path.lineTo(16, 30);
        path.moveTo(2, 16);
        path.lineTo(12, 16);
        path.moveTo(20, 16);
        path.lineTo(30, 16);
        path.addRect(13, 4, 6, 8);
        break;
    case kPlace: // a cross hair with a ring: the tool goes where it points
        path.addEllipse(QPointF(16, 16), 6, 6);
        path.moveTo(16, 1);
        path.lineTo(16, 10);
        path.moveTo(16, 22);
        path.lineTo(16, 31);
        path.moveTo(1, 16);
        path.lineTo(10, 16);
        path.moveTo(22, 16);
        path.lineTo(31, 16);
        break;
    default: return QCursor(Qt::ArrowCursor);
    }
    stroke(p, path);
    // Painting must end before the pixmap is handed to QCursor.
    p.end();
    return QCursor(pixmap, hot.x(), hot.y());
}

} // namespace

QCursor cursorResource(int id) {
    static std::map<int, QCursor> cache;
    auto it = cache.find(id);
    // An id not yet cached is drawn here. Unknown ids also get an entry, holding the arrow cursor.
    if (it == cache.end()) it = cache.emplace(id, draw(id)).first;
    return it->second;
}

QCursor viewCursor(int cursorMode, int mouseMode, int status) {
    // A nonzero cursor mode, set on a button press, overrides the mouse mode. For example, cursor
    // mode 3 with mouse mode 2 gives zoom, and cursor mode 0 with mouse mode 2 gives rotate.
    const int mode = cursorMode != 0 ? cursorMode : mouseMode;
    switch (mode) {
    case 1: return cursorResource(kMove);
    case 2: return cursorResource(kRotate);
    case 3: return cursorResource(kZoom);
    default: break;
    }
    if (status == 1 || status == 2) return cursorResource(kTrace);
    if (status == 3) return cursorResource(kPlace);
    return QCursor(Qt::ArrowCursor);
}
