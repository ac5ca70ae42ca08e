/*
 * Turns a style number into a Qt style name and a palette, and applies both to the whole
 * application. visualStyleLook only describes the look; applyVisualStyle creates the named Qt
 * style, installs it and sets the palette after it.
 */
#include "VisualStyle.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {

// A palette from a window colour, a base (lists, fields) colour, a text
// colour and an accent for selections.
QPalette makePalette(QColor window, QColor base, QColor text, QColor accent) {
    // Every role except Highlight, HighlightedText and the disabled texts comes from the four
    // inputs; the bevel shades scale the window colour, e.g. Mid is window.darker(130).
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, window.lighter(150));
    p.setColor(QPalette::Midlight, window.lighter(115));
    p.setColor(QPalette::Mid, window.darker(130));
    p.setColor(QPalette::Dark, window.darker(170));
    p.setColor(QPalette::Shadow, window.darker(300));
    // Disabled text moves toward the window colour: on the dark style 216 (window lightness about
    // 54), text 230,230,230 darkened by factor 180 becomes about 128,128,128.
    const QColor disabled = window.lightness() < 128 ? text.darker(180) : text.lighter(250);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

} // namespace

// Any number outside 210..217 falls to the default branch and comes back with id 218, so an
// unknown value gets 218's look.
VisualStyleLook visualStyleLook(int style) {
    switch (style) {
    case 210:
        return {210, "Windows",
                makePalette(QColor(212, 208, 200), Qt::white, Qt::black, QColor(10, 36, 106))};
    case 211:
        return {211, "Fusion",
                makePalette(QColor(246, 246, 246), Qt::white, QColor(30, 30, 30),
                            QColor(49, 106, 197))};
    case 212: // the style's own palette, set in applyVisualStyle
        return {212, "Fusion", QPalette()};
    case 213:
        return {
            213, "Fusion",
            makePalette(QColor(214, 226, 240), Qt::white, QColor(20, 30, 50), QColor(59, 97, 156))};
    case 214:
        return {214, "Fusion",
                makePalette(QColor(225, 225, 225), QColor(250, 250, 250), QColor(25, 25, 25),
                            QColor(51, 153, 255))};
    case 215:
        return {215, "Fusion",
                makePalette(QColor(191, 219, 255), QColor(240, 246, 255), QColor(21, 66, 139),
                            QColor(255, 189, 105))};
    case 216:
        return {216, "Fusion",
                makePalette(QColor(53, 53, 56), QColor(35, 35, 38), QColor(230, 230, 230),
                            QColor(255, 160, 50))};
    case 217:
        return {217, "Fusion",
                makePalette(QColor(208, 212, 221), QColor(245, 246, 248), QColor(40, 40, 48),
                            QColor(120, 130, 150))};
    default:
        return {218, "Fusion",
                makePalette(QColor(196, 225, 230), QColor(240, 250, 252), QColor(16, 60, 70),
                            QColor(0, 140, 160))};
    }
}

void applyVisualStyle(int style) {
    const VisualStyleLook look = visualStyleLook(style);
    QStyle* qtStyle = QStyleFactory::create(QString::fromLatin1(look.qtStyle));
    if (qtStyle) QApplication::setStyle(qtStyle);
    // Style 212 takes the new Qt style's standardPalette; if the style could not be created, no
    // style is installed and the look's palette, an empty QPalette, is set.
    QApplication::setPalette(style == 212 && qtStyle ? qtStyle->standardPalette() : look.palette);
}
