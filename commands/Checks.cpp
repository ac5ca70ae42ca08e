// The three render checks: their switches, margins and pixel sizes. The
// switches live in the scene's integer settings, the margins and pixel
// sizes in the real lists of the cutter and the holder.
#include "kit/LineCommand.h"

namespace {

const kit::Line kLines[] = {
    {"cutting", "切削チェック", {0.95f, 0.75f, 0.45f}},
    {"shank", "シャンク干渉チェック", {0.95f, 0.75f, 0.45f}},
    {"holder", "ホルダー干渉チェック", {0.95f, 0.75f, 0.45f}},
    {"cutting-margin", "切削チェックの余裕", {0.98f, 0.85f, 0.6f}},
    {"shank-radial", "シャンクの半径方向の余裕", {0.98f, 0.85f, 0.6f}},
    {"shank-axial", "シャンクの軸方向の余裕", {0.98f, 0.85f, 0.6f}},
    {"holder-radial", "ホルダーの半径方向の余裕", {0.98f, 0.85f, 0.6f}},
    {"holder-axial", "ホルダーの軸方向の余裕", {0.98f, 0.85f, 0.6f}},
    {"cutting-pixel", "切削チェックの画素サイズ", {0.98f, 0.9f, 0.7f}},
    {"shank-pixel", "シャンクチェックの画素サイズ", {0.98f, 0.9f, 0.7f}},
    {"holder-pixel", "ホルダーチェックの画素サイズ", {0.98f, 0.9f, 0.7f}},
};

struct Switch {
    const char* config;
    unsigned entry;
};
const Switch kSwitches[] = {
    {"cutting", dqCIntSettingCuttingCheck},
    {"shank", dqCIntSettingShankCheck},
    {"holder", dqCIntSettingHolderCheck},
};

// Where a margin or pixel size lives: the cutter's or the holder's real list.
struct Entry {
    const char* config;
    int owner; // dqCParamCutter or dqCParamHolder
    unsigned index;
    double fallback;
};
const Entry kEntries[] = {
    {"cutting-margin", dqCParamCutter, 4, 0.0}, {"shank-radial", dqCParamCutter, 7, 0.0},
    {"shank-axial", dqCParamCutter, 8, 0.0},    {"holder-radial", dqCParamHolder, 3, 0.0},
    {"holder-axial", dqCParamHolder, 4, 0.0},   {"cutting-pixel", dqCParamCutter, 3, 0.01},
    {"shank-pixel", dqCParamCutter, 6, 0.01},   {"holder-pixel", dqCParamHolder, 2, 0.01},
};

// A switch's line says whether it is on.
std::string title(const kit::Line& line) {
    const Switch* s = kit::byConfig(kSwitches, line.config);
    if (!s) return line.title;
    return std::string(line.title) + (kit::intSetting(s->entry, 0) ? " (オン)" : " (オフ)");
}

int ask(const kit::Line& line, char* defaultText) {
    if (const Switch* s = kit::byConfig(kSwitches, line.config)) {
        kit::copyText(defaultText, kit::onOffChoice(kit::intSetting(s->entry, 0) != 0));
        return orInputChoice;
    }
    const Entry* e = kit::byConfig(kEntries, line.config);
    const double value =
        kit::realEntry(kit::realList(dqGetParamTag(e->owner)), e->index, e->fallback);
    kit::copyText(defaultText, kit::number(value, 4) + ";0;2;4");
    return orInputScaleSlider;
}

int run(const kit::Line& line, int argc, void** argv) {
    const char* text = kit::textArgument(argc, argv);
    if (!text) return orResultNothing;
    if (const Switch* s = kit::byConfig(kSwitches, line.config)) {
        bool on = false;
        if (!kit::readOnOff(text, &on)) return orResultRetry;
        dqSetIntListElem(kit::intSettings(), s->entry, on ? 1 : 0);
        return orResultFinished;
    }
    const Entry* e = kit::byConfig(kEntries, line.config);
    double value = 0;
    if (!kit::readNumber(text, &value) || value < 0) return orResultRetry;
    // A pixel of no size would ask for a window without bounds.
    if (e->fallback > 0 && value < 1e-4) return orResultRetry;
    const unsigned list = kit::realList(dqGetParamTag(e->owner));
    if (!list) return orResultNothing;
    dqSetRealListElem(list, e->index, value);
    return orResultFinished;
}

} // namespace

const kit::LineCommand kit::command = {
    .lines = kLines, .applies = kit::idleOnly, .ask = ask, .run = run, .title = title};
