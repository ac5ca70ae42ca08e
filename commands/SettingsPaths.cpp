// Settings list "初期パス": what new paths get.
#include "kit/SettingsCommand.h"

// The rapids and endpoints settings are integers used as 0/1 switches, while the colours, line
// width and point size are what new paths start with.
const kit::Setting kSettings[] = {
    kit::colour("path-colour", "パスの色", dqCColorSettingPath),
    kit::colour("rapid-colour", "早送りの色", dqCColorSettingPathRapids),
    kit::colour("endpoint-colour", "端点の色", dqCColorSettingPathEndPoints),
    kit::integer("rapids", "早送りを表示 (0/1)", dqCIntSettingPathRapids, 0),
    kit::integer("endpoints", "端点を表示 (0/1)", dqCIntSettingPathEndPoints, 0),
    kit::real("line-width", "パスの線幅", dqCRealSettingPathLineWidth, 0.1),
    kit::real("point-size", "パスの点の大きさ", dqCRealSettingPathPointSize, 0.1),
};
// The list is tied to the initial-paths mode.
const kit::SettingsList kit::settingsList = {orModeListInitialPaths, kSettings};
