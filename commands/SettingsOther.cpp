// Settings list "その他": the view's background and the scene's lines.
constexpr int kMode = 1004;
#include "kit/CommandKit.h"

namespace {
const kit::Setting kSettings[] = {
    {"background", "背景色", kit::Store::Colour, dqCColorSettingBackground, 1, 1, 0, 0},
    {"selected", "選択の色", kit::Store::Colour, dqCColorSettingSelected, 1, 1, 0, 0},
    {"alarm", "警告の色", kit::Store::Colour, dqCColorSettingAlarm, 1, 1, 0, 0},
    {"line-width", "線幅", kit::Store::Real, dqCRealSettingLineWidth, 1, 1, 0.1, 0},
    {"point-size", "点の大きさ", kit::Store::Real, dqCRealSettingPointSize, 1, 1, 0.1, 0},
};
} // namespace

#include "kit/SettingsCommand.h"
