// Settings list "トレース": how a trace runs and where the tool starts.
constexpr int kMode = 1018;
#include "kit/CommandKit.h"

namespace {
const kit::Setting kSettings[] = {
    {"steps", "トレースステップ数", kit::Store::Int, dqCIntSettingTraceSteps, 1, 1, 1, 0},
    {"period", "トレース間隔 (ms)", kit::Store::Real, dqCRealSettingTracePeriod, 1, 1000, 1, 0},
    {"start", "開始位置 (X,Y,Z,A,B,C 度)", kit::Store::Values, dqCRealSettingStartX, 6,
     180 / kit::kPi, 0, 3},
};
} // namespace

#include "kit/SettingsCommand.h"
