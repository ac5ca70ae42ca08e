// The one CL path being traced and the calls that drive it. The trace
// position itself lives in the path's cursor in the scene (journaled with
// it); the front end only remembers which path the application's timer is
// stepping and keeps the display lists of what moved queued for refresh.
#include "TraceControl.h"
#include "RefreshList.h"
#include "ToolPosition.h"
#include "TraceTiming.h"
#include "fendal.h"

namespace {

// The traced path, 0 while idle.
unsigned g_traced = 0;

} // namespace

void FE::forgetTrace() { g_traced = 0; }

FE_API void feStartCLTrace(unsigned int pathTag) {
    // Anything but a CL path would leave a trace "running" whose point can
    // never be read, and the application would place the tool from an
    // unwritten position.
    if (g_traced != 0 || pathTag == 0 || dqGetClass(pathTag) != dqCClassClPath) return;

    // The scene goes back to the state the path was loaded in: the same
    // work origin and the same cutter shift type.
    const unsigned origin = dqGetParamTag(dqCParamOrigin);
    if (double* pathOrigin = dqGetCLOrigin(pathTag); pathOrigin && origin != 0) {
        dqSetOrigin(origin, pathOrigin);
        FE::appendRefresh(origin);
    }
    if (const unsigned cutter = dqGetParamTag(dqCParamCutter))
        dqSetCutterShiftType(cutter, dqGetCLCutterShiftType(pathTag));

    FE::appendRefresh(pathTag);
    dqStartCLTrace(pathTag);
    g_traced = pathTag;
}

FE_API unsigned int feGoCLNextTrace(void) {
    if (g_traced == 0) return 1;
    FE::appendRefresh(g_traced);
    return dqGoCLNextTrace(g_traced);
}

FE_API unsigned int feGoCLBackTrace(void) {
    if (g_traced == 0) return 1;
    FE::appendRefresh(g_traced);
    return dqGoCLBackTrace(g_traced);
}

FE_API unsigned int feGetCLTrace(double* position, int* stepCount) {
    if (g_traced == 0) return 0;
    if (stepCount) *stepCount = FE::traceStepCount();
    dqGetCLTracePoint(g_traced, position);
    return g_traced;
}

FE_API void feEndCLTrace(void) {
    if (g_traced == 0) return;
    FE::appendRefresh(1);
    FE::appendRefresh(g_traced);
    dqEndCLTrace(g_traced);
    g_traced = 0;
    // The alarm colours judged where the trace stood; the tool leaves there
    // now, and nothing checks it at the start position.
    feSetCutterCheckAlamColor(false);
    feSetHolderCheckAlamColor(false);

    // The start values of the axes X..C, the rotary ones in radians as the
    // session set-up hands them over.
    const unsigned reals = dqGetParamTag(dqCParamRealSettings);
    double start[6];
    for (unsigned i = 0; i < 6; ++i) {
        const double* value = dqGetRealListElem(reals, dqCRealSettingStartX + i);
        if (!value) return;
        start[i] = *value;
    }
    // Stored in radians, as the session set-up hands them to the axes; the
    // tool position takes degrees.
    for (int i = 3; i < 6; ++i) start[i] *= FE::kRadToDeg;
    feSetToolPos(start);
}

FE_API void feCleanCLTrace(void) {
    if (g_traced == 0) return;
    dqCleanCLTrace(g_traced);
    // The trail is drawn in the path's list, so it only goes once that
    // list is rebuilt.
    FE::appendRefresh(g_traced);
}

FE_API void feSetCLTraceRate(double rate) {
    if (g_traced == 0) return;
    dqSetCLTraceRate(g_traced, rate);
    FE::appendRefresh(g_traced);
}

FE_API double feGetCLTraceRate(void) { return g_traced == 0 ? 0.0 : dqGetCLTraceRate(g_traced); }
