// The whole-path check: the tool is swept from each move's start to its end
// through the sub-steps the path drawing uses, and the render checks run on
// every sub-step. The check switches of the scene decide which checks a
// trace runs on every frame; a whole-path check asked for explicitly runs
// its own checks, so it switches them on for its duration and puts the
// scene's choice back afterwards.
#include "SelectRecord.h"
#include "fendal.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

struct Check {
    feCLCheckKind kind;
    dqCIntSettingEnum setting; // the check's switch in the integer settings
    bool (*pixel)(unsigned*);
    void (*prepare)(const double*, const double*);
    bool (*run)();
};

constexpr Check kChecks[] = {
    {feCLCheckRapidCut, dqCIntSettingCuttingCheck, feGetCuttingCheckPixel, feSetCuttingCheck,
     feRunCuttingCheck},
    {feCLCheckShank, dqCIntSettingShankCheck, feGetShankInterferenceCheckPixel,
     feSetShankInterferenceCheck, feRunShankInterferenceCheck},
    {feCLCheckHolder, dqCIntSettingHolderCheck, feGetHolderInterferenceCheckPixel,
     feSetHolderInterferenceCheck, feRunHolderInterferenceCheck},
};

// Switches the scene's checks to what a caller asked for while it lives,
// and back to what they were when it ends. Only switches that differ are
// written, so a scene already set up as asked is not touched at all.
class SwitchesAsAsked {
public:
    explicit SwitchesAsAsked(unsigned switches) : m_list(dqGetParamTag(dqCParamIntSettings)) {
        for (int c = 0; c < 3; ++c) {
            const unsigned* value = dqGetIntListElem(m_list, kChecks[c].setting);
            if (!value) continue;
            const unsigned wanted = (switches & kChecks[c].kind) ? 1u : 0u;
            if ((*value != 0) == (wanted != 0)) continue;
            m_saved[c] = *value;
            m_changed[c] = true;
            dqSetIntListElem(m_list, kChecks[c].setting, wanted);
        }
    }
    ~SwitchesAsAsked() {
        for (int c = 0; c < 3; ++c)
            if (m_changed[c]) dqSetIntListElem(m_list, kChecks[c].setting, m_saved[c]);
    }
    SwitchesAsAsked(const SwitchesAsAsked&) = delete;
    SwitchesAsAsked& operator=(const SwitchesAsAsked&) = delete;

private:
    unsigned m_list;
    unsigned m_saved[3] = {};
    bool m_changed[3] = {};
};

// The window side of each check as the scene has them switched now, 0 when
// off.
void windowSides(unsigned switches, unsigned sides[3]) {
    for (int c = 0; c < 3; ++c) {
        unsigned n = 0;
        sides[c] = (switches & kChecks[c].kind) && kChecks[c].pixel(&n) ? n : 0;
    }
}

// One sub-step of the tool through every check that is asked for and has
// not fired on this move yet.
unsigned sweep(const unsigned sides[3], const double* from, const double* to, unsigned skip) {
    unsigned hits = 0;
    for (int c = 0; c < 3; ++c) {
        const Check& check = kChecks[c];
        if (!sides[c] || (skip & check.kind)) continue;
        const GLsizei n = GLsizei(sides[c]);
        glViewport(0, 0, n, n);
        check.prepare(from, to);
        if (check.run()) hits |= check.kind;
    }
    return hits;
}

// A check fires for the volume swept over a whole sub-step, but both ends
// of it may be clear (a holder that passes through a pillar in the middle
// of a pass). Where the tool first meets the model is found by halving:
// keep the first half while it still fires, else go on in the second. Ten
// halvings narrow a 100 mm pass to a tenth of a millimetre. The short
// stretch found is kept whole: a tool standing at its end sees only the
// surfaces that face along its axis, and a wall it has entered may show
// none, while the stretch sweeps the wall into view.
constexpr int kLocateHalvings = 10;

void locateFirstHit(const unsigned sides[3], const double* from, const double* to, unsigned checks,
                    double* start, double* at) {
    double a[6], b[6];
    std::copy(from, from + 6, a);
    std::copy(to, to + 6, b);
    const unsigned skip = ~checks & unsigned(feCLCheckAll);
    for (int i = 0; i < kLocateHalvings; ++i) {
        double mid[6];
        for (int j = 0; j < 6; ++j) mid[j] = 0.5 * (a[j] + b[j]);
        if (sweep(sides, a, mid, skip))
            std::copy(mid, mid + 6, b);
        else
            std::copy(mid, mid + 6, a);
    }
    std::copy(a, a + 6, start);
    std::copy(b, b + 6, at);
}

// The progress cell is shared with another thread through a plain double*:
// every access is atomic. A fraction is stored with a compare-exchange so a
// stop request written meanwhile is never overwritten.
constexpr double kStopBelow = -1.0;

bool stopRequested(double* cell) {
    return cell && std::atomic_ref<double>(*cell).load(std::memory_order_relaxed) < kStopBelow;
}

bool publish(double* cell, double value) {
    if (!cell) return true;
    std::atomic_ref<double> a(*cell);
    double seen = a.load(std::memory_order_relaxed);
    do {
        if (seen < kStopBelow) return false;
    } while (!a.compare_exchange_weak(seen, value, std::memory_order_relaxed));
    return true;
}

struct Walk {
    unsigned switches = 0;
    unsigned sides[3] = {};
    unsigned total = 0;
    unsigned done = 0;
    feCLCheckFindingProc onFinding = nullptr;
    void* user = nullptr;
    double* progress = nullptr;
    bool stopped = false;
};

int visitMove(const gqCCLMove* move, void* user) {
    Walk& w = *static_cast<Walk*>(user);
    if (stopRequested(w.progress)) {
        w.stopped = true;
        return 1;
    }
    // The cutting check only asks whether a rapid move cuts.
    unsigned skip = move->motion == 0 ? 0u : unsigned(feCLCheckRapidCut);
    feCLCheckFinding finding{};
    const double* from = move->start;
    for (unsigned k = 0; k < move->count; ++k) {
        const double* to = move->steps + 6 * k;
        const unsigned hits = sweep(w.sides, from, to, skip | finding.checks);
        if (hits && !finding.checks)
            locateFirstHit(w.sides, from, to, hits, finding.from, finding.position);
        finding.checks |= hits;
        from = to;
    }
    ++w.done;
    if (finding.checks) {
        finding.move = move->index;
        finding.motion = move->motion;
        if (w.onFinding && w.onFinding(&finding, w.user) != 0) {
            w.stopped = true;
            return 1;
        }
    }
    if (!publish(w.progress, double(w.done) / double(w.total))) {
        w.stopped = true;
        return 1;
    }
    return 0;
}

} // namespace

FE_API unsigned int feGetCLCheckPath(void) {
    unsigned selected = 0, selectedCount = 0, shown = 0, shownCount = 0;
    for (unsigned t = 1; t < dqGetHighestTag(); ++t) {
        if (dqGetClass(t) != dqCClassClPath || !dqGetData(t)) continue;
        const unsigned type = FE::storedSelectType(t);
        if (type == 0 || type == 1) continue; // hidden
        if (type == 4 || type == 6) {
            selected = t;
            ++selectedCount;
        }
        shown = t;
        ++shownCount;
    }
    if (selectedCount > 0) return selectedCount == 1 ? selected : 0;
    return shownCount == 1 ? shown : 0;
}

FE_API unsigned int feGetCLCheckWindowSide(unsigned int switches) {
    SwitchesAsAsked asked(switches);
    unsigned sides[3];
    windowSides(switches, sides);
    return *std::max_element(sides, sides + 3);
}

FE_API unsigned int feCheckToolMove(const double* from, const double* to, unsigned int switches) {
    if (!from || !to) return 0;
    SwitchesAsAsked asked(switches);
    unsigned sides[3];
    windowSides(switches, sides);
    glEnable(GL_DEPTH_TEST);
    return sweep(sides, from, to, 0);
}

FE_API int feCheckCLPath(unsigned int pathTag, unsigned int switches,
                         feCLCheckFindingProc onFinding, void* user, double* progress) {
    if (!publish(progress, 0.0)) return -1;
    Walk w;
    w.switches = switches;
    w.onFinding = onFinding;
    w.user = user;
    w.progress = progress;
    w.total = dqWalkCLMoves(pathTag, nullptr, nullptr);
    if (w.total == 0) return 0;

    // The tool is placed the way the path was loaded, as a trace would: the
    // path's own origin and cutter shift type. Values the scene holds
    // already are not written again.
    const unsigned originTag = dqGetParamTag(dqCParamOrigin);
    const double* origin = dqGetCLOrigin(pathTag);
    if (origin && originTag && dqGetClass(originTag) == dqCClassOrigin) {
        const double* now = static_cast<const double*>(dqGetData(originTag));
        if (!now || !std::equal(origin, origin + 6, now)) {
            double values[6];
            std::copy(origin, origin + 6, values);
            dqSetOrigin(originTag, values);
            feSetRefreshedFigure(originTag);
        }
    }
    const unsigned cutter = dqGetParamTag(dqCParamCutter);
    const unsigned shift = dqGetCLCutterShiftType(pathTag);
    if (cutter && dqGetCutterShiftType(cutter) != shift) dqSetCutterShiftType(cutter, shift);

    double axes[6];
    for (unsigned a = 0; a < 6; ++a) axes[a] = dqGetMachAxisValue(a);
    {
        SwitchesAsAsked asked(switches);
        windowSides(switches, w.sides);
        glEnable(GL_DEPTH_TEST);
        dqWalkCLMoves(pathTag, visitMove, &w);
    }
    // The machine stands where it stood before: the checks moved it.
    for (unsigned a = 0; a < 6; ++a) dqSetMachAxisValue(a, axes[a]);
    if (w.stopped) return -1;
    publish(progress, 1.0);
    return int(w.done);
}
