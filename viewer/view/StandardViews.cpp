/*
 * Maps command ids to view orientations through two constant tables. A standard view resets the
 * view with feInitializeView and then applies up to two turns; a screen turn applies one quarter
 * turn to the current orientation. Both lookups scan their table, and unknown ids change nothing.
 */
#include "StandardViews.h"

#include "../commands/CommandIds.h"

#include <fendal.h>

namespace {

struct Turn {
    double x, y, z, angle;
};

struct StandardView {
    int command;
    unsigned int base;  // base orientation of feInitializeView
    Turn first, second; // zero axes: no turn
};

// Every side view starts from the top view tipped forward (the front view)
// and turns about the screen's vertical axis from there.
constexpr StandardView kViews[] = {
    {cmd::ViewTop, 0, {}, {}},
    {cmd::ViewFront, 0, {1, 0, 0, -90}, {}},
    {cmd::ViewLeft, 0, {1, 0, 0, -90}, {0, 1, 0, 90}},
    {cmd::ViewRight, 0, {1, 0, 0, -90}, {0, 1, 0, -90}},
    {cmd::ViewBack, 0, {1, 0, 0, -90}, {0, 1, 0, 180}},
    {cmd::ViewBottom, 0, {1, 0, 0, 180}, {}},
    {cmd::ViewToolAxis, 2, {}, {}},
};

struct ScreenTurn {
    int command;
    Turn turn;
};

constexpr ScreenTurn kTurns[] = {
    {cmd::TurnLeft, {0, 1, 0, -90}},
    {cmd::TurnLeftKey, {0, 1, 0, -90}},
    {cmd::TurnRight, {0, 1, 0, 90}},
    {cmd::TurnRightKey, {0, 1, 0, 90}},
    {cmd::TurnForward, {1, 0, 0, 90}},
    {cmd::TurnForwardKey, {1, 0, 0, 90}},
    {cmd::TurnBackward, {1, 0, 0, -90}},
    {cmd::TurnBackwardKey, {1, 0, 0, -90}},
    {cmd::TurnCounterClockwise, {0, 0, 1, 90}},
    {cmd::TurnCounterClockwiseKey1, {0, 0, 1, 90}},
    {cmd::TurnCounterClockwiseKey2, {0, 0, 1, 90}},
    {cmd::TurnClockwise, {0, 0, 1, -90}},
    {cmd::TurnClockwiseKey1, {0, 0, 1, -90}},
    {cmd::TurnClockwiseKey2, {0, 0, 1, -90}},
};

void apply(const Turn& t) {
    if (t.x != 0 || t.y != 0 || t.z != 0) feRotateView(t.x, t.y, t.z, t.angle);
}

} // namespace

void applyStandardView(int commandId) {
    for (const StandardView& v : kViews) {
        if (v.command != commandId) continue;
        // The reset comes first, so the turns start from the base orientation and not from
        // wherever the view was.
        feInitializeView(v.base);
        // The order matters. For the left view, the view is first tipped -90 about x into the
        // front view, then turned 90 about y.
        apply(v.first);
        apply(v.second);
        return;
    }
}

void applyScreenRotation(int commandId) {
    // There is no early exit, so every entry with a matching id is applied.
    for (const ScreenTurn& t : kTurns)
        if (t.command == commandId) apply(t.turn);
}
