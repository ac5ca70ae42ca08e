// The orientations of the standard views and the quarter turns of the
// screen, by command id, applied to the current context's model-view matrix
// through the front end.
#pragma once

// Sets the orientation of a standard view (top, front, left, right, back,
// bottom, tool axis); other ids change nothing.
void applyStandardView(int commandId);
// Turns the screen by a quarter about one of its axes; other ids change
// nothing.
void applyScreenRotation(int commandId);
