// Settings list "入力ファイル": how NC programs are read.
#include "kit/SettingsCommand.h"

// The two step entries carry a fifth value, 180/pi, the display scale also seen as 1000 on the
// trace period, so those steps are stored in radians and shown in degrees.
const kit::Setting kSettings[] = {
    kit::real("linear-resolution", "直線軸の分解能", dqCRealSettingLinearResolution, 1e-9),
    kit::real("angular-resolution", "回転軸の分解能 (度)", dqCRealSettingAngularResolution, 1e-9),
    kit::real("arc-step", "円弧の分割角度 (度)", dqCRealSettingArcStep, 1e-3, 180 / kit::kPi),
    kit::real("rotary-step", "回転軸の分割角度 (度)", dqCRealSettingRotaryStep, 1e-3,
              180 / kit::kPi),
};
// The list is tied to the input-files mode, which selects where these settings appear.
const kit::SettingsList kit::settingsList = {orModeListInputFiles, kSettings};
