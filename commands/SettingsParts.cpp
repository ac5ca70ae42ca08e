// Settings list "部位": the colours of the machine's parts.
constexpr int kMode = 1005;
#include "kit/CommandKit.h"

namespace {
const kit::Setting kSettings[] = {
    {"cutter-colour", "工具の色", kit::Store::FigureColour, dqCParamCutter, 1, 1, 0, 0},
    {"holder-colour", "ホルダーの色", kit::Store::FigureColour, dqCParamHolder, 1, 1, 0, 0},
    {"spindle-colour", "主軸の色", kit::Store::FigureColour, dqCParamSpindle, 1, 1, 0, 0},
};
} // namespace

#include "kit/SettingsCommand.h"
