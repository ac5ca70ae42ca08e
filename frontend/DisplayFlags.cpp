/*
 * Shows or hides the cutter, holder, origin and spindle through the select record of each figure's
 * parameter tag: getFlag reads the stored select type, and setFlag writes a new select child and
 * queues a refresh. rememberDisplayFlags takes all four flags, and restoreDisplayFlags later
 * writes back only those that differ, so an unchanged figure gets no new record or refresh. A
 * missing tag reads as shown and ignores writes.
 */
#include "DisplayFlags.h"

#include "RefreshList.h"
#include "SelectRecord.h"
#include "fendal.h"

namespace FE {

namespace {

// Select types 0 and 1 hide a figure; anything else, or no select record,
// shows it.
int getFlag(int slot) {
    unsigned tag = dqGetParamTag(slot);
    if (tag == 0) return 1;
    unsigned type = storedSelectType(tag);
    return type == 0 || type == 1 ? 0 : 1;
}

void setFlag(int slot, int flag) {
    unsigned tag = dqGetParamTag(slot);
    if (tag == 0) return;
    // Any nonzero flag shows the figure.
    if (flag == 0) {
        const unsigned hidden[2] = {0, 0}; // select type 0, serial 0
        dqAllocChild(tag, 0, 0, dqCClassSelect, hidden);
    } else {
        // A record without data: shown, and not selected either.
        dqAllocChild(tag, 0, 0, dqCClassSelect, nullptr);
    }
    appendRefresh(1);
}

void restoreFlag(int slot, int flag) {
    // The saved flag is reduced to 0 or 1 before comparing, so a saved 5 against a shown figure
    // writes nothing.
    if (getFlag(slot) != (flag != 0 ? 1 : 0)) setFlag(slot, flag);
}

} // namespace

DisplayFlagSnapshot rememberDisplayFlags() {
    return {getFlag(dqCParamCutter), getFlag(dqCParamHolder), getFlag(dqCParamOrigin),
            getFlag(dqCParamSpindle)};
}

void restoreDisplayFlags(const DisplayFlagSnapshot& flags) {
    restoreFlag(dqCParamCutter, flags.cutter);
    restoreFlag(dqCParamHolder, flags.holder);
    restoreFlag(dqCParamOrigin, flags.origin);
    restoreFlag(dqCParamSpindle, flags.spindle);
}

} // namespace FE

FE_API void feSetCutterFlag(int flag) { FE::setFlag(dqCParamCutter, flag); }
FE_API int feGetCutterFlag(void) { return FE::getFlag(dqCParamCutter); }
FE_API void feSetHolderFlag(int flag) { FE::setFlag(dqCParamHolder, flag); }
FE_API int feGetHolderFlag(void) { return FE::getFlag(dqCParamHolder); }
FE_API void feSetSpindleFlag(int flag) { FE::setFlag(dqCParamSpindle, flag); }
FE_API int feGetSpindleFlag(void) { return FE::getFlag(dqCParamSpindle); }
FE_API void feSetOriginFlag(int flag) { FE::setFlag(dqCParamOrigin, flag); }
FE_API int feGetOriginFlag(void) { return FE::getFlag(dqCParamOrigin); }
