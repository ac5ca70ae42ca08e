// Settings list "部位": the colours of the machine's parts.
#include "kit/SettingsCommand.h"

const kit::Setting kSettings[] = {
    kit::figureColour("cutter-colour", "工具の色", dqCParamCutter),
    kit::figureColour("holder-colour", "ホルダーの色", dqCParamHolder),
    kit::figureColour("spindle-colour", "主軸の色", dqCParamSpindle),
};
const kit::SettingsList kit::settingsList = {orModeListParts, kSettings};
