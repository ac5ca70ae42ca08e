// The view's cursors: move, rotate, zoom, trace and tool placement, drawn
// by the program itself.
#pragma once

#include <QCursor>

// The cursor for a cursor mode (0 by mouse mode, 1 move, 2 rotate, 3 zoom),
// the mouse mode (0 select, 1 move, 2 rotate, 3 zoom) and the status type.
QCursor viewCursor(int cursorMode, int mouseMode, int status);
// The cursor by its resource number 313..317; the arrow for others.
QCursor cursorResource(int id);
