// Settings list "トレース": how a trace runs and where the tool starts.
#include "kit/SettingsCommand.h"

const kit::Setting kSettings[] = {
    kit::integer("steps", "トレースステップ数", dqCIntSettingTraceSteps, 1),
    // Kept in seconds, shown in milliseconds.
    kit::real("period", "トレース間隔 (ms)", dqCRealSettingTracePeriod, 1, 1000),
    kit::values("start", "開始位置 (X,Y,Z,A,B,C 度)", dqCRealSettingStartX, 6, 3, 180 / kit::kPi),
};
const kit::SettingsList kit::settingsList = {orModeListTrace, kSettings};
