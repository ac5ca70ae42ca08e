// Settings list "初期形状": what new models get.
#include "kit/SettingsCommand.h"

const kit::Setting kSettings[] = {
    kit::colour("model-colour", "新しい形状の色", dqCColorSettingModel),
    kit::real("tolerance", "円錐と球の許容差", dqCRealSettingShapeTolerance, 1e-6),
};
const kit::SettingsList kit::settingsList = {orModeListInitialShapes, kSettings};
