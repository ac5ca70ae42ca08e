// Settings list "初期パス": what new paths get.
constexpr int kMode = 1002;
#include "kit/CommandKit.h"

namespace {
const kit::Setting kSettings[] = {
    {"path-colour", "パスの色", kit::Store::Colour, dqCColorSettingPath, 1, 1, 0, 0},
    {"rapid-colour", "早送りの色", kit::Store::Colour, dqCColorSettingPathRapids, 1, 1, 0, 0},
    {"endpoint-colour", "端点の色", kit::Store::Colour, dqCColorSettingPathEndPoints, 1, 1, 0, 0},
    {"rapids", "早送りを表示 (0/1)", kit::Store::Int, dqCIntSettingPathRapids, 1, 1, 0, 0},
    {"endpoints", "端点を表示 (0/1)", kit::Store::Int, dqCIntSettingPathEndPoints, 1, 1, 0, 0},
    {"line-width", "パスの線幅", kit::Store::Real, dqCRealSettingPathLineWidth, 1, 1, 0.1, 0},
    {"point-size", "パスの点の大きさ", kit::Store::Real, dqCRealSettingPathPointSize, 1, 1, 0.1, 0},
};
} // namespace

#include "kit/SettingsCommand.h"
