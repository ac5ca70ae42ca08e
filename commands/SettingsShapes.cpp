// Settings list "初期形状": what new models get.
constexpr int kMode = 1001;
#include "kit/CommandKit.h"

namespace {
const kit::Setting kSettings[] = {
    {"model-colour", "新しい形状の色", kit::Store::Colour, dqCColorSettingModel, 1, 1, 0, 0},
    {"tolerance", "円錐と球の許容差", kit::Store::Real, dqCRealSettingShapeTolerance, 1, 1, 1e-6,
     0},
};
} // namespace

#include "kit/SettingsCommand.h"
