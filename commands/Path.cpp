// The marked paths' display: rapid moves, end points, tool-axis vectors and
// the five markers, and the markers' thresholds.
#include "kit/LineCommand.h"

namespace {

const kit::Line kLines[] = {
    {"rapids", "早送りを表示", {0.6f, 0.8f, 0.95f}},
    {"endpoints", "端点を表示", {0.6f, 0.8f, 0.95f}},
    {"vectors", "工具軸ベクトルを表示", {0.6f, 0.8f, 0.95f}},
    {"short", "マーカー: 短い移動", {0.7f, 0.85f, 0.95f}},
    {"little", "マーカー: 回転軸の動きが小さい", {0.7f, 0.85f, 0.95f}},
    {"much", "マーカー: 回転軸の動きが大きい", {0.7f, 0.85f, 0.95f}},
    {"plane", "マーカー: 基準面の通過", {0.7f, 0.85f, 0.95f}},
    {"reversal", "マーカー: 軸の反転", {0.7f, 0.85f, 0.95f}},
    {"short-length", "短い移動の長さ", {0.8f, 0.9f, 0.98f}},
    {"short-rotary", "短い回転 (度)", {0.8f, 0.9f, 0.98f}},
    {"little-rotary", "回転が小さい (度/工具移動)", {0.8f, 0.9f, 0.98f}},
    {"much-rotary", "回転が大きい (度/工具移動)", {0.8f, 0.9f, 0.98f}},
    {"little-linear", "直線移動が小さい (工具移動あたり)", {0.8f, 0.9f, 0.98f}},
    {"much-linear", "直線移動が大きい (工具移動あたり)", {0.8f, 0.9f, 0.98f}},
    {"reference-plane", "基準面 (法線 X,Y,Z, オフセット)", {0.8f, 0.9f, 0.98f}},
};

// Switches: entry of the path's integer list.
int switchEntry(const std::string& name) {
    // A name's index in this array is the entry it switches in the path's integer list; any other
    // line gets -1.
    const char* const names[] = {"rapids", "endpoints", "vectors", "short",
                                 "little", "much",      "plane",   "reversal"};
    for (int i = 0; i < 8; ++i)
        if (name == names[i]) return i;
    return -1;
}

// Thresholds: entry of the path's real list, the scale shown (degrees for
// radians) and the value used when the list lacks the entry.
struct Threshold {
    const char* config;
    unsigned entry;
    double scale, fallback;
};
// Rotary thresholds are stored in radians and shown multiplied by the scale. much-rotary's
// fallback, about 0.8727 radians, is shown as 50 degrees.
const Threshold kThresholds[] = {
    {"short-length", 2, 1, 0.01},
    {"short-rotary", 3, 180 / kit::kPi, 0.01 * kit::kPi / 180},
    {"little-rotary", 4, 180 / kit::kPi, 0.01 * kit::kPi / 180},
    {"much-rotary", 5, 180 / kit::kPi, 50 * kit::kPi / 180},
    {"little-linear", 19, 1, 0},
    {"much-linear", 20, 1, 50},
};

unsigned intList(unsigned path) { return dqGetChild(path, 0, 0, dqCClassIntList, nullptr); }

bool withPaths(int mode, const int* counts) {
    // The path lines apply only when idle and when at least one path is counted.
    return mode == orModeIdle && counts && counts[orCountPaths] > 0;
}

int ask(const kit::Line& line, char* defaultText) {
    const std::vector<unsigned> paths = kit::marked(dqCClassClPath);
    // The defaults come from the first marked path only; with none marked there is nothing to ask.
    if (paths.empty()) return orInputNone;
    if (const int entry = switchEntry(line.config); entry >= 0) {
        const unsigned* value = dqGetIntListElem(intList(paths.front()), unsigned(entry));
        // A missing integer entry reads as off.
        kit::copyText(defaultText, kit::onOffChoice(value && *value));
        return orInputChoice;
    }
    const unsigned list = kit::realList(paths.front());
    if (const Threshold* t = kit::byConfig(kThresholds, line.config)) {
        kit::copyText(defaultText,
                      kit::number(kit::realEntry(list, t->entry, t->fallback) * t->scale, 6) +
                          ";0;2;6");
        return orInputScaleSlider;
    }
    // Entries 6 to 9 are the reference plane's normal and offset. Missing entries default to the
    // normal (0,0,1) with offset 0.
    const double plane[4] = {kit::realEntry(list, 6, 0), kit::realEntry(list, 7, 0),
                             kit::realEntry(list, 8, 1), kit::realEntry(list, 9, 0)};
    kit::copyText(defaultText, kit::number(plane[0], 6) + "," + kit::number(plane[1], 6) + "," +
                                   kit::number(plane[2], 6) + "," + kit::number(plane[3], 6));
    return orInputTextApply;
}

int run(const kit::Line& line, int argc, void** argv) {
    const char* text = kit::textArgument(argc, argv);
    if (!text) return orResultNothing;
    const std::vector<unsigned> paths = kit::marked(dqCClassClPath);
    const int entry = switchEntry(line.config);
    const Threshold* t = kit::byConfig(kThresholds, line.config);
    std::vector<double> v;
    double value = 0;
    bool on = false;
    // The text is parsed once, before the loop, so bad input leaves every path unchanged.
    if (entry >= 0) {
        if (!kit::readOnOff(text, &on)) return orResultRetry;
    } else if (t) {
        if (!kit::readNumber(text, &value) || value < 0) return orResultRetry;
    } else if (!kit::readNumbers(text, 4, &v)) {
        return orResultRetry;
    }
    for (unsigned path : paths) {
        if (entry >= 0) {
            dqSetIntListElem(intList(path), unsigned(entry), on ? 1 : 0);
        } else if (t) {
            // The entered value is divided by the scale to store it, so 90 degrees is stored as
            // pi/2.
            dqSetRealListElem(kit::realList(path), t->entry, value / t->scale);
        } else {
            // The four plane values are written from entry 6 onward, matching what ask reads.
            dqSetRealListElems(kit::realList(path), 6, 4, v.data());
        }
        kit::redraw(path);
    }
    // With no marked paths the loop does nothing, yet the command still reports finished.
    return orResultFinished;
}

} // namespace

const kit::LineCommand kit::command = {
    .lines = kLines, .applies = withPaths, .ask = ask, .run = run};
