/*
 * Runs the front end's render checks along a CL path. kChecks ties each CheckKind to its switch in
 * the integer settings and to the front end's window-size, prepare and run functions.
 * prepareChecks writes the switches and returns the largest window side. checkPath copies the
 * path's origin and cutter shift type into the session, then walks the moves with visitMove, which
 * calls sweep once per sub-step and gathers the move count and the findings in a Walk.
 */
#include "PathCheck.h"

#include "fendal.h"

#include <GL/gl.h>

#include <algorithm>
#include <exception>

namespace {

struct Check {
    CheckKind kind;
    dqCIntSettingEnum setting; // the check's switch in the integer settings
    bool (*pixel)(unsigned*);
    void (*prepare)(const double*, const double*);
    bool (*run)();
};

constexpr Check kChecks[] = {
    {kCheckRapidCut, dqCIntSettingCuttingCheck, feGetCuttingCheckPixel, feSetCuttingCheck,
     feRunCuttingCheck},
    {kCheckShank, dqCIntSettingShankCheck, feGetShankInterferenceCheckPixel,
     feSetShankInterferenceCheck, feRunShankInterferenceCheck},
    {kCheckHolder, dqCIntSettingHolderCheck, feGetHolderInterferenceCheckPixel,
     feSetHolderInterferenceCheck, feRunHolderInterferenceCheck},
};

struct Walk {
    const CheckSwitches* switches;
    unsigned sides[3] = {}; // window side of each check, 0 when off
    unsigned total = 0;
    const std::function<void(unsigned, unsigned)>* progress;
    PathCheckResult result;
    bool failed = false;
};

// One sub-step of the tool through every check that has not fired on this
// move yet.
unsigned sweep(const Walk& w, const double* from, const double* to, int motion, unsigned fired) {
    unsigned hits = 0;
    for (int c = 0; c < 3; ++c) {
        const Check& check = kChecks[c];
        // A check that already fired on this move is skipped, so each kind is reported at most
        // once per move; the cutter check runs only on rapid moves.
        if (!w.sides[c] || (fired & check.kind)) continue;
        if (check.kind == kCheckRapidCut && motion != 0) continue;
        const GLsizei n = GLsizei(w.sides[c]);
        // Each check renders into its own square window, so the viewport is sized for that check
        // before prepare and run.
        glViewport(0, 0, n, n);
        check.prepare(from, to);
        if (check.run()) hits |= check.kind;
    }
    return hits;
}

int visitMove(const gqCCLMove* move, void* user) {
    Walk& w = *static_cast<Walk*>(user);
    // Nothing may leave through the library's walk.
    try {
        MoveFinding finding;
        const double* from = move->start;
        for (unsigned k = 0; k < move->count; ++k) {
            // steps holds count positions of six doubles each; every sub-step starts where the
            // previous one ended, and the first starts at move->start.
            const double* to = move->steps + 6 * k;
            const unsigned hits = sweep(w, from, to, move->motion, finding.checks);
            // The position is taken only from the first sub-step where any check fired; later hits
            // only add their bits.
            if (hits && !finding.checks) std::copy(to, to + 6, finding.position);
            finding.checks |= hits;
            from = to;
        }
        ++w.result.moves;
        if (finding.checks) {
            finding.index = move->index;
            finding.motion = move->motion;
            w.result.findings.push_back(finding);
        }
        if (*w.progress) (*w.progress)(w.result.moves, w.total);
        return 0;
    } catch (const std::exception&) {
        w.failed = true;
        return 1;
    }
}

} // namespace

unsigned prepareChecks(const CheckSwitches& switches) {
    const unsigned settings = dqGetParamTag(dqCParamIntSettings);
    const bool on[3] = {switches.rapid, switches.shank, switches.holder};
    unsigned side = 0;
    for (int c = 0; c < 3; ++c) {
        dqSetIntListElem(settings, kChecks[c].setting, on[c] ? 1 : 0);
        unsigned n = 0;
        // Only checks that are switched on and whose window query succeeds count: with sides 256
        // and 512 the result is 512.
        if (on[c] && kChecks[c].pixel(&n)) side = std::max(side, n);
    }
    return side;
}

PathCheckResult checkPath(unsigned pathTag, const CheckSwitches& switches,
                          const std::function<void(unsigned, unsigned)>& progress) {
    Walk w;
    w.switches = &switches;
    w.progress = &progress;
    for (int c = 0; c < 3; ++c) {
        unsigned n = 0;
        // A check whose window query fails keeps side 0, and sweep skips it.
        if (kChecks[c].pixel(&n)) w.sides[c] = n;
    }
    // The tool is placed the way the path was loaded, as a trace would:
    // the path's own origin and cutter shift type.
    if (const double* origin = dqGetCLOrigin(pathTag)) {
        double values[6];
        std::copy(origin, origin + 6, values);
        dqSetOrigin(dqGetParamTag(dqCParamOrigin), values);
    }
    dqSetCutterShiftType(dqGetParamTag(dqCParamCutter), dqGetCLCutterShiftType(pathTag));
    // A walk without a visitor serves only for the count it returns, the total that progress is
    // given.
    w.total = dqWalkCLMoves(pathTag, nullptr, nullptr);
    glEnable(GL_DEPTH_TEST);
    dqWalkCLMoves(pathTag, visitMove, &w);
    return w.result;
}
