// Checks a whole CL path move by move: the tool is swept from each move's
// start to its end through the sub-steps the path drawing uses, and the
// render checks of the front end are run on every sub-step: the shank and
// the holder against the models on every move, the cutter on rapid moves
// (a rapid move must never cut material). Needs a current OpenGL context
// at least as large as the largest check window (checkWindowSide).
#pragma once

#include <functional>
#include <vector>

enum CheckKind : unsigned {
    kCheckRapidCut = 1u << 0, // the cutter meets material on a rapid move
    kCheckShank = 1u << 1,
    kCheckHolder = 1u << 2,
};

struct CheckSwitches {
    bool rapid = true;
    bool shank = true;
    bool holder = true;
};

struct MoveFinding {
    unsigned index = 0;      // the move record, 1 for the first
    int motion = 0;          // 0 rapid, 1 linear, 2 and 3 arcs
    unsigned checks = 0;     // CheckKind bits that fired
    double position[6] = {}; // tool position (X, Y, Z, A, B, C degrees) at the end of
                             // the first sub-step where a check fired
};

struct PathCheckResult {
    unsigned moves = 0;
    std::vector<MoveFinding> findings;
};

// Switches the checks of the session on or off as asked (integer settings
// entries 3, 4, 5) and returns the side of the largest window they render
// in, 0 when all are off.
unsigned prepareChecks(const CheckSwitches& switches);

// Runs the checks along the path. progress (may be empty) is called after
// each move with the moves done and the total.
PathCheckResult checkPath(unsigned pathTag, const CheckSwitches& switches,
                          const std::function<void(unsigned, unsigned)>& progress);
