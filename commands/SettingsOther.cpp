// Settings list "その他": the view's background and the scene's lines.
#include "kit/SettingsCommand.h"

const kit::Setting kSettings[] = {
    kit::colour("background", "背景色", dqCColorSettingBackground),
    kit::colour("selected", "選択の色", dqCColorSettingSelected),
    kit::colour("alarm", "警告の色", dqCColorSettingAlarm),
    kit::real("line-width", "線幅", dqCRealSettingLineWidth, 0.1),
    kit::real("point-size", "点の大きさ", dqCRealSettingPointSize, 0.1),
};
const kit::SettingsList kit::settingsList = {orModeListOther, kSettings};
