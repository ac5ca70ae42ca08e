// How fast a trace runs: the number of path steps per timer tick and the
// timer period. Both are scene settings (saved and undone with the scene),
// so they are read and written through the settings lists every time.
#include "TraceTiming.h"

#include <climits>

#include "fendal.h"

namespace {

constexpr int kDefaultStepCount = 10;
constexpr double kDefaultPeriod = 0.1;
constexpr double kMinPeriod = 0.001;

// Adds delta to the step count. The count is stored as an unsigned word
// and read as signed, so the sum is taken in unsigned arithmetic: no bounds,
// and no overflow at the ends of the range either.
void addToStepCount(unsigned delta) {
    const unsigned list = dqGetParamTag(dqCParamIntSettings);
    if (list == 0) return;
    const unsigned* n = dqGetIntListElem(list, dqCIntSettingTraceSteps);
    const unsigned current = n ? *n : static_cast<unsigned>(kDefaultStepCount);
    dqSetIntListElem(list, dqCIntSettingTraceSteps, current + delta);
}

} // namespace

int FE::traceStepCount() {
    const unsigned* n =
        dqGetIntListElem(dqGetParamTag(dqCParamIntSettings), dqCIntSettingTraceSteps);
    return n ? static_cast<int>(*n) : kDefaultStepCount;
}

FE_API void feIncreaseCLTraceSpeed(void) { addToStepCount(1u); }
FE_API void feLowerCLTraceSpeed(void) { addToStepCount(static_cast<unsigned>(-1)); }

FE_API void feSetMSecTimer(int milliseconds) {
    const unsigned list = dqGetParamTag(dqCParamRealSettings);
    if (list == 0) return;
    double period = milliseconds * 0.001;
    if (period < kMinPeriod) period = kMinPeriod;
    dqSetRealListElem(list, dqCRealSettingTracePeriod, period);
}

FE_API int feGetMSecTimer(void) {
    const double* stored =
        dqGetRealListElem(dqGetParamTag(dqCParamRealSettings), dqCRealSettingTracePeriod);
    const double ms = (stored ? *stored : kDefaultPeriod) * 1000.0 + 0.5;
    // A period read from a scene file may be anything; the conversion to
    // int must stay defined.
    if (!(ms >= 1.0)) return 1;
    if (ms >= double(INT_MAX)) return INT_MAX;
    return static_cast<int>(ms);
}
