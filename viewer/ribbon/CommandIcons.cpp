/*
 * Draws the ribbon's command icons with QPainter as vector glyphs in a 32-unit box. painterFor
 * maps a command id to a drawing function, and commandIcon wraps that function in GlyphEngine.
 * GlyphEngine scales the box to whatever rectangle or pixmap size Qt asks for and chooses the
 * colours by icon mode, so disabled icons are drawn in greys. Shared shapes such as arrows, the
 * page, the printer, the window, the magnifier and the view cube are reused across glyphs.
 * glyphIcon gives the two glyphs that belong to no command, and nothing is cached between paints.
 */
#include "CommandIcons.h"

#include "../commands/CommandIds.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Every glyph is drawn in a 32 x 32 box; the engine scales it to the size
// asked for. Strokes of 2 units stay one pixel wide at 16 pixels.
constexpr double kBox = 32.0;

// The palette every glyph paints with. coloursFor hands it out unchanged, or greyed for disabled
// icons.
struct Colours {
    QColor ink{0x37, 0x47, 0x4f};
    QColor accent{0x1e, 0x88, 0xe5};
    QColor accentLight{0x90, 0xca, 0xf9};
    QColor green{0x2e, 0x9d, 0x42};
    QColor red{0xd9, 0x30, 0x25};
    QColor yellow{0xf6, 0xbf, 0x26};
    QColor yellowDark{0xd6, 0x9e, 0x00};
    QColor orange{0xef, 0x6c, 0x00};
    QColor paper{0xff, 0xff, 0xff};
    QColor steel{0x9e, 0xa7, 0xad};
};

// A disabled icon keeps its shape in greys of about the same lightness.
QColor greyed(const QColor& c) {
    // Greys run from 150 to 230 by the colour's lightness, keeping its alpha: white becomes 230,
    // and the ink (qGray 66) becomes 150 + 66 * 80 / 255 = 170.
    const int g = 150 + qGray(c.rgb()) * 80 / 255;
    return QColor(g, g, g, c.alpha());
}

Colours coloursFor(QIcon::Mode mode) {
    Colours c;
    // Only the Disabled mode changes colours, so Normal, Active and Selected icons look the same.
    if (mode != QIcon::Disabled) return c;
    // All ten members are listed, so a colour added to Colours must also be added here or it stays
    // coloured on disabled icons.
    for (QColor* each : {&c.ink, &c.accent, &c.accentLight, &c.green, &c.red, &c.yellow,
                         &c.yellowDark, &c.orange, &c.paper, &c.steel})
        *each = greyed(*each);
    return c;
}

using Painter = std::function<void(QPainter&, const Colours&)>;

// Round caps and joins. Widths are in box units, so 2.0 is one pixel at 16 pixels.
QPen stroke(const QColor& c, double width = 2.0) {
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// [SECTION] Shared shapes ------------------------------------------------

void arrowHead(QPainter& p, QPointF tip, QPointF direction, double size, const QColor& c) {
    const double len = std::hypot(direction.x(), direction.y());
    // A zero-length direction draws nothing rather than dividing by zero.
    if (len <= 0) return;
    const QPointF d = direction / len;
    // n is the unit normal. The triangle runs size units back from the tip, with its base 1.2 *
    // size wide.
    const QPointF n(-d.y(), d.x());
    const QPointF base = tip - d * size;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF{tip, base + n * size * 0.6, base - n * size * 0.6});
}

// An elliptic arc in the angles of QPainterPath (degrees, counter-clockwise
// on the screen) with an arrowhead at its end.
void arcArrow(QPainter& p, const QRectF& ellipse, double startDeg, double sweepDeg, const QColor& c,
              double width = 2.4, double head = 6.0) {
    QPainterPath path;
    // Moving to the arc's start first keeps arcTo from drawing a line to it from the path's
    // origin.
    path.arcMoveTo(ellipse, startDeg);
    path.arcTo(ellipse, startDeg, sweepDeg);
    p.setPen(stroke(c, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    const double a = qDegreesToRadians(startDeg + sweepDeg);
    const double rx = ellipse.width() / 2, ry = ellipse.height() / 2;
    // The end point comes from the ellipse's parametric form, with y subtracted because screen y
    // grows downward while the angles turn counter-clockwise.
    const QPointF end(ellipse.center().x() + rx * std::cos(a),
                      ellipse.center().y() - ry * std::sin(a));
    const double sign = sweepDeg >= 0 ? 1.0 : -1.0;
    // The tangent is the derivative of that point, flipped for a negative sweep, so it always
    // points the way the arc runs.
    const QPointF tangent(-rx * std::sin(a) * sign, -ry * std::cos(a) * sign);
    const double tl = std::hypot(tangent.x(), tangent.y());
    // The tip is placed half a head beyond the end, which centres the arrowhead on the arc's last
    // point. The tangent cannot be zero for an ellipse with a positive width and height.
    arrowHead(p, end + tangent / tl * head * 0.5, tangent, head, c);
}

void straightArrow(QPainter& p, QPointF from, QPointF to, const QColor& c, double width = 2.4,
                   double head = 6.0) {
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    p.setPen(stroke(c, width));
    // The shaft stops 0.8 of a head short of the tip, so its round cap stays hidden under the
    // arrowhead.
    p.drawLine(from, to - d / len * head * 0.8);
    arrowHead(p, to, d, head, c);
}

void page(QPainter& p, const Colours& c, QRectF r = {6, 2, 20, 28}) {
    // The folded corner is 30% of the width, so the default 20-unit page has a 6-unit fold, shaded
    // in accentLight.
    const double fold = r.width() * 0.3;
    QPolygonF outline{r.topLeft(),
                      {r.right() - fold, r.top()},
                      {r.right(), r.top() + fold},
                      r.bottomRight(),
                      r.bottomLeft()};
    p.setPen(stroke(c.ink, 1.5));
    p.setBrush(c.paper);
    p.drawPolygon(outline);
    p.setBrush(c.accentLight);
    p.drawPolygon(QPolygonF{{r.right() - fold, r.top()},
                            {r.right() - fold, r.top() + fold},
                            {r.right(), r.top() + fold}});
}

// count horizontal lines from x0 to x1, starting at y0 and spaced gap units apart.
void textLines(QPainter& p, const Colours& c, double x0, double x1, double y0, int count,
               double gap = 4.0) {
    p.setPen(stroke(c.steel, 1.5));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(x0, y0 + i * gap), QPointF(x1, y0 + i * gap));
}

void magnifier(QPainter& p, const Colours& c, QPointF centre, double radius) {
    // Lenses larger than radius 6 get thicker strokes, so the zoom glyph's big lens keeps its
    // weight.
    p.setPen(stroke(c.ink, radius > 6 ? 3.0 : 2.2));
    p.setBrush(QColor(c.accentLight.red(), c.accentLight.green(), c.accentLight.blue(), 140));
    p.drawEllipse(centre, radius, radius);
    // 0.72 along the diagonal puts the handle about 1.02 radii from the centre, just outside the
    // rim.
    const QPointF handle = centre + QPointF(radius, radius) * 0.72;
    p.setPen(stroke(c.ink, radius > 6 ? 4.0 : 3.0));
    p.drawLine(handle, handle + QPointF(radius, radius) * 0.75);
}

// Paper going in, the body, a sheet coming out with two lines of text, and a green lamp.
void printer(QPainter& p, const Colours& c) {
    p.setPen(stroke(c.ink, 1.5));
    p.setBrush(c.paper);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(c.steel);
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
    p.setBrush(c.paper);
    p.drawRect(QRectF(8, 19, 16, 10));
    textLines(p, c, 11, 21, 23, 2, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(c.green);
    p.drawEllipse(QPointF(25, 15), 1.5, 1.5);
}

// Window frame with a 4-unit accent title bar, the base of the file-view, output and split glyphs.
void window(QPainter& p, const Colours& c) {
    p.setPen(stroke(c.ink, 1.5));
    p.setBrush(c.paper);
    p.drawRect(QRectF(3, 5, 26, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(c.accent);
    p.drawRect(QRectF(3, 5, 26, 4));
}

// [SECTION] The cube of the standard views -------------------------------

enum class Face { None, Top, Front, Right, Left, Back, Bottom };

void cube(QPainter& p, const Colours& c, Face face) {
    // t0..t3 are the top face corners and b0..b3 the bottom ones in the same order, 13 units
    // lower. t0 and b0 are the back corners.
    const QPointF t0(16, 4), t1(28, 10), t2(16, 16), t3(4, 10);
    const QPointF b0(16, 17), b1(28, 23), b2(16, 29), b3(4, 23);
    auto fill = [&](std::initializer_list<QPointF> pts, int alpha) {
        QColor f = c.accent;
        f.setAlpha(alpha);
        p.setPen(Qt::NoPen);
        p.setBrush(f);
        p.drawPolygon(QPolygonF(pts));
    };
    // The visible faces in a light tone, the chosen face in the accent:
    // solid when it faces the viewer, translucent behind the others.
    p.setPen(Qt::NoPen);
    // The hexagonal silhouette is filled first so that the face fills and edges lie on paper.
    p.setBrush(c.paper);
    p.drawPolygon(QPolygonF{t0, t1, b1, b2, b3, t3});
    switch (face) {
    case Face::Top: fill({t0, t1, t2, t3}, 230); break;
    case Face::Front: fill({t3, t2, b2, b3}, 230); break;
    case Face::Right: fill({t2, t1, b1, b2}, 230); break;
    case Face::Left: fill({t0, t3, b3, b0}, 120); break;
    case Face::Back: fill({t0, t1, b1, b0}, 120); break;
    case Face::Bottom: fill({b0, b1, b2, b3}, 120); break;
    case Face::None: break;
    }
    // The three edges meeting at the hidden corner b0 are dashed, drawn before the solid edges so
    // the solid ones stay on top.
    QPen hidden = stroke(c.ink, 1.2);
    hidden.setDashPattern({2, 2});
    p.setPen(hidden);
    p.setBrush(Qt::NoBrush);
    p.drawLine(t0, b0);
    p.drawLine(b0, b1);
    p.drawLine(b0, b3);
    p.setPen(stroke(c.ink, 1.6));
    p.drawPolygon(QPolygonF{t0, t1, t2, t3});
    p.drawLine(t3, b3);
    p.drawLine(t2, b2);
    p.drawLine(t1, b1);
    p.drawPolyline(QPolygonF{b3, b2, b1});
}

// [SECTION] The glyphs ---------------------------------------------------

void drawNew(QPainter& p, const Colours& c) {
    page(p, c);
    // A star of four 10-unit lines, 45 degrees apart, centred at (10, 10) on the page.
    p.setPen(stroke(c.yellowDark, 2.2));
    const QPointF s(10, 10);
    for (int i = 0; i < 4; ++i) {
        const double a = i * M_PI / 4;
        const QPointF d(5 * std::cos(a), 5 * std::sin(a));
        p.drawLine(s - d, s + d);
    }
}

void drawOpen(QPainter& p, const Colours& c) {
    p.setPen(stroke(c.ink, 1.5));
    p.setBrush(c.yellowDark);
    p.drawPolygon(QPolygonF{{3, 7}, {12, 7}, {14, 10}, {27, 10}, {27, 26}, {3, 26}});
    p.setBrush(c.paper);
    p.drawRect(QRectF(7, 12, 17, 8));
    p.setBrush(c.yellow);
    // The front flap is drawn last so it covers the lower part of the sheet inside the folder.
    p.drawPolygon(QPolygonF{{3, 26}, {8, 15}, {30, 15}, {27, 26}});
}

void drawSave(QPainter& p, const Colours& c) {
    p.setPen(stroke(c.ink, 1.5));
    p.setBrush(c.accent);
    // Floppy body with a clipped top-right corner, a steel shutter and a paper label with two
    // lines.
    p.drawPolygon(QPolygonF{{4, 4}, {25, 4}, {28, 7}, {28, 28}, {4, 28}});
    p.setBrush(c.steel);
    p.drawRect(QRectF(10, 4, 12, 8));
    p.setBrush(c.paper);
    p.drawRect(QRectF(8, 17, 16, 11));
    textLines(p, c, 11, 21, 21, 2, 3.5);
}

void drawSaveAs(QPainter& p, const Colours& c) {
    drawSave(p, c);
    p.setPen(stroke(c.orange, 3.0));
    // Save as is the save glyph with an orange pencil stroke across its lower right.
    p.drawLine(QPointF(18, 27), QPointF(29, 16));
}

void drawPrintPreview(QPainter& p, const Colours& c) {
    page(p, c, {4, 2, 18, 26});
    textLines(p, c, 8, 17, 10, 3);
    magnifier(p, c, {19, 19}, 6.5);
}

void drawPrintSetup(QPainter& p, const Colours& c) {
    printer(p, c);
    p.setPen(stroke(c.ink, 1.2));
    p.setBrush(c.accent);
    const QPointF centre(24, 24);
    QPainterPath gear;
    // Eight 3x3 teeth at radius 6, 45 degrees apart. The hub drawn over them and the paper hole
    // complete the gear.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        gear.addRect(QRectF(centre + QPointF(6 * std::cos(a), 6 * std::sin(a)) - QPointF(1.5, 1.5),
                            QSizeF(3, 3)));
    }
    p.drawPath(gear);
    p.drawEllipse(centre, 5, 5);
    p.setBrush(c.paper);
    p.drawEllipse(centre, 2, 2);
}

void drawImport(QPainter& p, const Colours& c) {
    page(p, c, {10, 2, 18, 28});
    textLines(p, c, 14, 23, 12, 4);
    straightArrow(p, {2, 17}, {17, 17}, c.green, 3.0, 8.0);
}

void drawInitialise(QPainter& p, const Colours& c) {
    // A 300-degree sweep from 80 degrees ends at 20 degrees, leaving a 60-degree gap around the
    // arrowhead.
    arcArrow(p, QRectF(5, 5, 22, 22), 80, 300, c.orange, 3.0, 8.0);
    p.setPen(Qt::NoPen);
    p.setBrush(c.orange);
    p.drawEllipse(QPointF(16, 16), 3, 3);
}

void drawExit(QPainter& p, const Colours& c) {
    p.setPen(stroke(c.ink, 1.8));
    p.setBrush(c.paper);
    p.drawRect(QRectF(4, 4, 14, 24));
    p.setBrush(c.steel);
    p.drawPolygon(QPolygonF{{4, 4}, {13, 8}, {13, 30}, {4, 28}});
    straightArrow(p, {15, 16}, {30, 16}, c.red, 3.0, 8.0);
}

void drawCircledText(QPainter& p, const Colours& c, const QString& text) {
    p.setPen(Qt::NoPen);
    p.setBrush(c.accent);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    QFont font = p.font();
    // A pixel size of 20 is in box units, so the letter scales with the icon. This draws the "i"
    // and "?" glyphs.
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(c.paper);
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, text);
}

void drawFileView(QPainter& p, const Colours& c) {
    window(p, c);
    p.setPen(stroke(c.ink, 1.2));
    p.setBrush(c.accentLight);
    p.drawRect(QRectF(3, 9, 10, 18));
    p.setPen(stroke(c.ink, 1.4));
    // A tree: one vertical trunk with three branches in the left pane.
    p.drawLine(QPointF(6, 12), QPointF(6, 23));
    for (double y : {14.0, 18.0, 22.0}) p.drawLine(QPointF(6, y), QPointF(11, y));
}

void drawOutput(QPainter& p, const Colours& c) {
    window(p, c);
    p.setPen(stroke(c.ink, 1.2));
    p.setBrush(c.accentLight);
    p.drawRect(QRectF(3, 19, 26, 8));
    textLines(p, c, 6, 22, 22, 2, 3);
}

void drawSplit(QPainter& p, const Colours& c) {
    window(p, c);
    p.setPen(Qt::NoPen);
    p.setBrush(c.accentLight);
    p.drawRect(QRectF(5, 11, 9, 14));
    p.drawRect(QRectF(18, 11, 9, 14));
    p.setPen(stroke(c.ink, 1.8));
    p.drawLine(QPointF(16, 9), QPointF(16, 27));
}

void drawDo(QPainter& p, const Colours& c) {
    p.setPen(stroke(c.green.darker(130), 1.5));
    p.setBrush(c.green);
    p.drawPolygon(QPolygonF{{8, 4}, {28, 16}, {8, 28}});
}

void drawStop(QPainter& p, const Colours& c) {
    p.setPen(stroke(c.red.darker(130), 1.5));
    p.setBrush(c.red);
    p.drawRoundedRect(QRectF(6, 6, 20, 20), 3, 3);
}

void drawUndo(QPainter& p, const Colours& c) {
    // Undo covers -40 to 180 degrees and redo 0 to 220 degrees, mirror images about the vertical
    // axis, with heads on the left and right.
    arcArrow(p, QRectF(5, 7, 22, 20), -40, 220, c.accent, 3.2, 9.0);
}

void drawRedo(QPainter& p, const Colours& c) {
    arcArrow(p, QRectF(5, 7, 22, 20), 220, -220, c.accent, 3.2, 9.0);
}

void drawFit(QPainter& p, const Colours& c) {
    p.setPen(stroke(c.ink, 2.4));
    p.setBrush(Qt::NoBrush);
    // Corner brackets 7 units long at the box edges 3 and 29.
    const double a = 3, b = 29, l = 7;
    p.drawPolyline(QPolygonF{{a, a + l}, {a, a}, {a + l, a}});
    p.drawPolyline(QPolygonF{{b - l, a}, {b, a}, {b, a + l}});
    p.drawPolyline(QPolygonF{{b, b - l}, {b, b}, {b - l, b}});
    p.drawPolyline(QPolygonF{{a + l, b}, {a, b}, {a, b - l}});
    p.save();
    // The cube at half scale sits at 10..22.5 inside the brackets. save/restore keeps this
    // transform from reaching the rest of the glyph.
    p.translate(8, 8);
    p.scale(0.5, 0.5);
    cube(p, c, Face::None);
    p.restore();
}

void drawRefresh(QPainter& p, const Colours& c) {
    arcArrow(p, QRectF(5, 5, 22, 22), 100, 150, c.green, 2.8, 8.0);
    // Two 150-degree arcs offset by 180 degrees, each with its own head, form a circle of arrows.
    arcArrow(p, QRectF(5, 5, 22, 22), 280, 150, c.green, 2.8, 8.0);
}

void drawToolAxis(QPainter& p, const Colours& c) {
    cube(p, c, Face::None);
    p.setPen(stroke(c.ink, 1.2));
    p.setBrush(c.orange);
    QPainterPath tool;
    // A cutter with a rounded tip, drawn above the cube's top corner and given a paper highlight
    // stroke.
    tool.moveTo(13, 0);
    tool.lineTo(19, 0);
    tool.lineTo(19, 7);
    tool.quadTo(19, 10, 16, 10);
    tool.quadTo(13, 10, 13, 7);
    tool.closeSubpath();
    p.drawPath(tool);
    p.setPen(stroke(c.paper, 1.0));
    p.drawLine(QPointF(14.5, 2), QPointF(17.5, 5));
}

void drawTurn(QPainter& p, const Colours& c, int which) {
    // The axis the view turns about, then the arrow of the motion.
    p.setPen(stroke(c.steel, 1.5));
    // which is a command id. Left and right turns get a vertical axis line, forward and backward a
    // horizontal one, and any other id a centre dot.
    switch (which) {
    case cmd::TurnLeft:
    case cmd::TurnRight: p.drawLine(QPointF(16, 2), QPointF(16, 30)); break;
    case cmd::TurnForward:
    case cmd::TurnBackward: p.drawLine(QPointF(2, 16), QPointF(30, 16)); break;
    default:
        p.setPen(Qt::NoPen);
        p.setBrush(c.steel);
        p.drawEllipse(QPointF(16, 16), 2.5, 2.5);
    }
    // A flat ellipse for turns about the vertical axis, a tall one for the horizontal axis, and a
    // circle for the two remaining turns. A negative sweep runs clockwise on the screen. An id
    // outside the six gets only the dot.
    const QRectF flat(2, 9, 28, 14), tall(9, 2, 14, 28), round(4, 4, 24, 24);
    switch (which) {
    case cmd::TurnLeft: arcArrow(p, flat, 30, -240, c.accent, 3.0, 8.0); break;
    case cmd::TurnRight: arcArrow(p, flat, 150, 240, c.accent, 3.0, 8.0); break;
    case cmd::TurnForward: arcArrow(p, tall, 120, -240, c.accent, 3.0, 8.0); break;
    case cmd::TurnBackward: arcArrow(p, tall, -120, 240, c.accent, 3.0, 8.0); break;
    case cmd::TurnCounterClockwise: arcArrow(p, round, -60, 290, c.accent, 3.0, 8.0); break;
    case cmd::TurnClockwise: arcArrow(p, round, 240, -290, c.accent, 3.0, 8.0); break;
    }
}

void drawPointer(QPainter& p, const Colours& c) {
    p.setPen(stroke(c.ink, 1.6));
    p.setBrush(c.paper);
    p.drawPolygon(
        QPolygonF{{9, 3}, {9, 26}, {14.5, 21}, {18.5, 29.5}, {22, 28}, {18, 19.5}, {25, 19.5}});
}

void drawOrbit(QPainter& p, const Colours& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c.ink);
    p.drawEllipse(QPointF(16, 16), 4, 4);
    // A -320-degree sweep from 200 degrees turns clockwise almost all the way round the dot.
    arcArrow(p, QRectF(2, 8, 28, 16), 200, -320, c.accent, 2.8, 8.0);
}

void drawMove(QPainter& p, const Colours& c) {
    const QPointF o(16, 16);
    // Four 13-unit arrows from the centre, one per direction.
    for (QPointF d : {QPointF(0, -13), QPointF(0, 13), QPointF(-13, 0), QPointF(13, 0)})
        straightArrow(p, o, o + d, c.ink, 2.6, 7.0);
}

void drawZoom(QPainter& p, const Colours& c) {
    magnifier(p, c, {13, 13}, 9);
    p.setPen(stroke(c.ink, 2.4));
    // A plus sign inside the lens.
    p.drawLine(QPointF(9, 13), QPointF(17, 13));
    p.drawLine(QPointF(13, 9), QPointF(13, 17));
}

void drawInputFiles(QPainter& p, const Colours& c) {
    page(p, c);
    textLines(p, c, 10, 22, 11, 5);
}

void drawInitialShapes(QPainter& p, const Colours& c) { cube(p, c, Face::Top); }

void drawInitialPaths(QPainter& p, const Colours& c) {
    const QPolygonF path{{3, 26}, {10, 8}, {16, 22}, {22, 6}, {29, 20}};
    p.setPen(stroke(c.accent, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(path);
    p.setPen(Qt::NoPen);
    p.setBrush(c.ink);
    // A dot on every vertex of the path.
    for (const QPointF& pt : path) p.drawEllipse(pt, 2.2, 2.2);
}

void drawParts(QPainter& p, const Colours& c) {
    // An end mill: shank, fluted body and a ball nose.
    p.setPen(stroke(c.ink, 1.4));
    p.setBrush(c.steel);
    p.drawRect(QRectF(11, 2, 10, 10));
    QPainterPath body;
    body.moveTo(10, 12);
    body.lineTo(22, 12);
    body.lineTo(22, 24);
    // arcTo from (22, 24) with sweep -180 runs through the bottom of the 12-unit circle to (10,
    // 24), rounding the nose. closeSubpath then returns to (10, 12).
    body.arcTo(QRectF(10, 18, 12, 12), 0, -180);
    body.closeSubpath();
    p.setBrush(c.orange);
    p.drawPath(body);
    p.setPen(stroke(c.paper, 1.4));
    // The flutes are paper lines rising 3 units from left to right.
    for (double y : {14.0, 18.0, 22.0}) p.drawLine(QPointF(11, y + 3), QPointF(21, y));
}

void drawTrace(QPainter& p, const Colours& c) {
    QPen dashed = stroke(c.steel, 2.0);
    dashed.setDashPattern({1.5, 1.5});
    // The dashed stretch leads to the orange dot at (10, 16), and two arrows go on from it.
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{{3, 27}, {10, 27}, {10, 16}});
    straightArrow(p, {10, 16}, {10, 5}, c.accent, 2.6, 7.0);
    straightArrow(p, {10, 5}, {29, 5}, c.accent, 2.6, 7.0);
    p.setPen(Qt::NoPen);
    p.setBrush(c.orange);
    p.drawEllipse(QPointF(10, 16), 3.5, 3.5);
}

// A tool path swept from start to end with a warning on the move that hits.
void drawProgramCheck(QPainter& p, const Colours& c) {
    p.setPen(stroke(c.accent, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{{3, 26}, {3, 8}, {12, 8}, {12, 22}, {20, 22}, {20, 10}});
    p.setPen(Qt::NoPen);
    p.setBrush(c.ink);
    p.drawEllipse(QPointF(3, 26), 2.2, 2.2);
    QPainterPath sign;
    // Warning triangle, with the exclamation mark drawn as a line and a point.
    sign.moveTo(23, 12);
    sign.lineTo(31, 28);
    sign.lineTo(15, 28);
    sign.closeSubpath();
    p.setPen(stroke(c.red.darker(130), 1.2));
    p.setBrush(c.yellow);
    p.drawPath(sign);
    p.setPen(stroke(c.ink, 2.0));
    p.drawLine(QPointF(23, 17.5), QPointF(23, 22.5));
    p.drawPoint(QPointF(23, 25.5));
}

void drawOther(QPainter& p, const Colours& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c.accent);
    // Three bullets with three lines of text.
    for (double y : {7.0, 16.0, 25.0}) p.drawEllipse(QPointF(6, y), 2.5, 2.5);
    p.setPen(stroke(c.ink, 2.2));
    for (double y : {7.0, 16.0, 25.0}) p.drawLine(QPointF(12, y), QPointF(28, y));
}

void drawPalette(QPainter& p, const Colours& c) {
    QPainterPath palette;
    palette.addEllipse(QRectF(2, 4, 28, 24));
    palette.addEllipse(QRectF(17, 18, 6, 6));
    // Odd-even filling turns the small inner ellipse into a thumb hole through the palette.
    palette.setFillRule(Qt::OddEvenFill);
    p.setPen(stroke(c.ink, 1.5));
    p.setBrush(c.paper);
    p.drawPath(palette);
    p.setPen(Qt::NoPen);
    const QColor colours[] = {c.red, c.yellow, c.green, c.accent};
    const QPointF spots[] = {{9, 11}, {16, 9}, {23, 12}, {8, 19}};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colours[i]);
        p.drawEllipse(spots[i], 3, 3);
    }
}

Painter painterFor(int id) {
    using namespace cmd;
    // The three factories capture their argument by value. circled holds a pointer to a string
    // literal, which lasts for the whole program.
    auto viewOf = [](Face f) { return [f](QPainter& p, const Colours& c) { cube(p, c, f); }; };
    auto turn = [](int which) {
        return [which](QPainter& p, const Colours& c) { drawTurn(p, c, which); };
    };
    auto circled = [](const char* text) {
        return [text](QPainter& p, const Colours& c) {
            drawCircledText(p, c, QString::fromLatin1(text));
        };
    };
    switch (id) {
    case FileNew: return drawNew;
    case FileOpen: return drawOpen;
    case FileSave: return drawSave;
    case FileSaveAs: return drawSaveAs;
    // Both print commands share the printer glyph.
    case FilePrint:
    case FilePrintDirect: return printer;
    case FilePrintPreview: return drawPrintPreview;
    case FilePrintSetup: return drawPrintSetup;
    case FileImport: return drawImport;
    case FileInitialise: return drawInitialise;
    case AppExit: return drawExit;
    case AppAbout: return circled("i");
    case Help:
    case HelpFinder:
    case ContextHelp: return circled("?");
    case Do: return drawDo;
    case Undo: return drawUndo;
    case Redo: return drawRedo;
    case Fit: return drawFit;
    case Refresh: return drawRefresh;
    case ShowFileView: return drawFileView;
    case ShowOutput: return drawOutput;
    case SplitView: return drawSplit;
    case ViewTop: return viewOf(Face::Top);
    case ViewFront: return viewOf(Face::Front);
    case ViewLeft: return viewOf(Face::Left);
    case ViewRight: return viewOf(Face::Right);
    case ViewBack: return viewOf(Face::Back);
    case ViewBottom: return viewOf(Face::Bottom);
    case ViewToolAxis: return drawToolAxis;
    case TurnLeft:
    case TurnRight:
    case TurnForward:
    case TurnBackward:
    case TurnCounterClockwise:
    case TurnClockwise: return turn(id);
    case MouseSelect: return drawPointer;
    case MouseRotate: return drawOrbit;
    case MouseMove: return drawMove;
    case MouseZoom: return drawZoom;
    case ListInputFiles: return drawInputFiles;
    case ListInitialShapes: return drawInitialShapes;
    case ListInitialPaths: return drawInitialPaths;
    case ListParts: return drawParts;
    case ListTrace: return drawTrace;
    case ListOther: return drawOther;
    case ProgramCheck: return drawProgramCheck;
    // An empty function means no glyph, which commandIcon turns into a null QIcon.
    default: return {};
    }
}

// An icon engine holding one drawing function. paint draws it scaled, the pixmap calls render
// through paint, and clone copies the function.
class GlyphEngine : public QIconEngine {
public:
    explicit GlyphEngine(Painter painter) : m_painter(std::move(painter)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // save/restore hands the caller's painter back with its transform and hints unchanged.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        // Keep the glyph square and centred in a non-square rectangle.
        const double side = std::min(rect.width(), rect.height());
        // A 48x32 rectangle gives side 32, an x offset of 8 and a scale of 1.
        painter->translate(rect.x() + (rect.width() - side) / 2,
                           rect.y() + (rect.height() - side) / 2);
        painter->scale(side / kBox, side / kBox);
        m_painter(*painter, coloursFor(mode));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The image is made in device pixels and tagged with the ratio, so paint can work in
        // logical units: 16x16 at scale 2 gives a 32x32 image.
        QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(scale);
        {
            QPainter painter(&image);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        return QPixmap::fromImage(std::move(image));
    }

    QIconEngine* clone() const override { return new GlyphEngine(m_painter); }

private:
    Painter m_painter;
};

} // namespace

QIcon commandIcon(int id) {
    Painter painter = painterFor(id);
    // A command without a glyph gets a null QIcon.
    return painter ? QIcon(new GlyphEngine(std::move(painter))) : QIcon();
}

QIcon glyphIcon(Glyph glyph) {
    switch (glyph) {
    case Glyph::Stop: return QIcon(new GlyphEngine(drawStop));
    case Glyph::Palette: return QIcon(new GlyphEngine(drawPalette));
    }
    // Reached only for a value outside the two enumerators, which gives a null QIcon.
    return {};
}
