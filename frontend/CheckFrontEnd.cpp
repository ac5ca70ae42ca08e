// The three render checks as the application calls them: tool positions in
// degrees in, the machine-axis values of the scene handed to Korvex, which
// renders the swept models and the tool part and compares their depths.
#include "ToolPosition.h"
#include "fendal.h"

namespace {

using Prepare = void (*)(const double*, const double*);

void prepare(Prepare check, const double* from, const double* to) {
    if (!from || !to) return;
    double fromAxes[6], toAxes[6];
    FE::axisValuesForToolPos(from, fromAxes);
    FE::axisValuesForToolPos(to, toAxes);
    check(fromAxes, toAxes);
}

} // namespace

FE_API void feSetCuttingCheck(const double* from, const double* to) {
    prepare(dqSetCuttingCheck, from, to);
}
FE_API void feSetShankInterferenceCheck(const double* from, const double* to) {
    prepare(dqSetShankInterferenceCheck, from, to);
}
FE_API void feSetHolderInterferenceCheck(const double* from, const double* to) {
    prepare(dqSetHolderInterferenceCheck, from, to);
}

FE_API bool feRunCuttingCheck(void) { return dqRunCuttingCheck(); }
FE_API bool feRunShankInterferenceCheck(void) { return dqRunShankInterferenceCheck(); }
FE_API bool feRunHolderInterferenceCheck(void) { return dqRunHolderInterferenceCheck(); }

FE_API bool feGetCuttingCheckPixel(unsigned int* pixels) { return dqGetCuttingCheckPixel(pixels); }
FE_API bool feGetShankInterferenceCheckPixel(unsigned int* pixels) {
    return dqGetShankInterferenceCheckPixel(pixels);
}
FE_API bool feGetHolderInterferenceCheckPixel(unsigned int* pixels) {
    return dqGetHolderInterferenceCheckPixel(pixels);
}
