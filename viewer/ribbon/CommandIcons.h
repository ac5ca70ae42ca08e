// The program's command icons, drawn as vector glyphs at whatever size a
// widget asks for, so the ribbon's 32-pixel buttons, the 16-pixel small
// buttons and HiDPI screens all get sharp lines without image files.
#pragma once

#include <QIcon>

// The icon of command id; a null icon for a command without a glyph.
QIcon commandIcon(int id);

// Glyphs that belong to no command id.
enum class Glyph {
    Stop,    // the Do button while a job runs
    Palette, // the style menu
};
QIcon glyphIcon(Glyph glyph);
