// The visual styles 210..218: a Qt style and a palette each, applied to the
// whole application at once. 216, the start value, is the dark one.
#pragma once

#include <QPalette>
#include <QString>

struct VisualStyleLook {
    int id;
    const char* qtStyle; // a style every Qt build has
    QPalette palette;
};

VisualStyleLook visualStyleLook(int style);
void applyVisualStyle(int style);
