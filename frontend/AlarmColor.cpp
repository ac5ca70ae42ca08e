// The alarm colour of cutter and holder: how the application shows the
// result of the checks. It is a select type like a selection, so it must
// never take the place of a state the user made (selected, highlighted,
// hidden), and clearing it must not clear anything but an alarm.
#include "RefreshList.h"
#include "fendal.h"

namespace {

// dqGetColor codes and the select types written here.
enum : unsigned { kShownDefault = 2, kShownOwn = 3, kAlarm = 7, kNormal = 2 };

void setAlarm(int slot, bool alarm) {
    unsigned tag = dqGetParamTag(slot);
    if (tag == 0) return;
    const unsigned shown = dqGetColor(tag, 0, nullptr);
    unsigned type;
    if (alarm && (shown == kShownDefault || shown == kShownOwn))
        type = kAlarm;
    else if (!alarm && shown == kAlarm)
        type = kNormal;
    else
        return;
    dqSelectFigure(1, &tag, type);
    FE::appendRefresh(tag + 1);
}

} // namespace

FE_API void feSetCutterCheckAlamColor(bool alarm) { setAlarm(dqCParamCutter, alarm); }
FE_API void feSetHolderCheckAlamColor(bool alarm) { setAlarm(dqCParamHolder, alarm); }
