// Settings list "入力ファイル": how NC programs are read.
constexpr int kMode = 1017;
#include "kit/CommandKit.h"

namespace {
const kit::Setting kSettings[] = {
    {"linear-resolution", "直線軸の分解能", kit::Store::Real, dqCRealSettingLinearResolution, 1, 1,
     1e-9, 0},
    {"angular-resolution", "回転軸の分解能 (度)", kit::Store::Real, dqCRealSettingAngularResolution,
     1, 1, 1e-9, 0},
    {"arc-step", "円弧の分割角度 (度)", kit::Store::Real, dqCRealSettingArcStep, 1, 180 / kit::kPi,
     1e-3, 0},
    {"rotary-step", "回転軸の分割角度 (度)", kit::Store::Real, dqCRealSettingRotaryStep, 1,
     180 / kit::kPi, 1e-3, 0},
};
} // namespace

#include "kit/SettingsCommand.h"
