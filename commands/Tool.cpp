// The tool: cutter type and dimensions, with live previews while a slider
// moves, and the holder and spindle outlines as text.
#include "kit/LineCommand.h"

#include <algorithm>

namespace {

const kit::Line kLines[] = {
    {"type", "工具の種類", {0.55f, 0.7f, 0.95f}},
    {"shift", "工具位置の基準", {0.55f, 0.7f, 0.95f}},
    {"diameter", "工具径", {0.6f, 0.75f, 0.95f}},
    {"corner", "コーナー R", {0.6f, 0.75f, 0.95f}},
    {"length", "工具長", {0.6f, 0.75f, 0.95f}},
    {"effective", "有効長", {0.6f, 0.75f, 0.95f}},
    {"head", "刃長", {0.6f, 0.75f, 0.95f}},
    {"neck", "首径", {0.6f, 0.75f, 0.95f}},
    {"shank", "シャンク径", {0.6f, 0.75f, 0.95f}},
    {"angle", "シャンク角度 (度)", {0.6f, 0.75f, 0.95f}},
    {"holder", "ホルダー形状 (半径,高さ ...)", {0.45f, 0.55f, 0.8f}},
    {"spindle", "主軸形状 (半径,高さ ...)", {0.45f, 0.55f, 0.8f}},
};
// Index 0 is empty so that cutter types 1 to 3 index the names directly.
const char* const kTypes[] = {"", "ボール", "フラット", "ラジアス"};
// The cutter shift types: how a program's positions reach the axes. Only
// paths loaded afterwards take a new one.
const char* const kShifts[] = {"0 軸の値", "1 工具長補正", "2 工具長補正 (R)", "3 工具先端点"};

// The cutter's tag is fetched again on each call rather than kept.
unsigned cutter() { return dqGetParamTag(dqCParamCutter); }

struct Dimension {
    const char* config;
    double (*get)(unsigned);
    void (*set)(unsigned, double);
};
// Each dimension line maps to a getter and setter pair, so ask and run handle all seven through
// one branch.
const Dimension kDimensions[] = {
    {"diameter", dqGetCutterDiameter, dqSetCutterDiameter},
    {"corner", dqGetCutterCornerR, dqSetCutterCornerR},
    {"length", dqGetCutterLength, dqSetCutterLength},
    {"effective", dqGetCutterEffectiveLength, dqSetCutterEffectiveLength},
    {"head", dqGetCutterHeadLength, dqSetCutterHeadLength},
    {"neck", dqGetCutterNeckDiameter, dqSetCutterNeckDiameter},
    {"shank", dqGetCutterAxisDiameter, dqSetCutterAxisDiameter},
};

// "r,z r,z ..." of a rotation body, bottom to top.
std::string outlineText(unsigned tag) {
    unsigned n = 0;
    // The first call, with a null buffer, only yields the count n; the second fills 2n doubles as
    // r,z pairs.
    dqGetRotation(tag, &n, nullptr);
    std::vector<double> points(2 * std::size_t(n));
    if (n) dqGetRotation(tag, &n, points.data());
    std::string text;
    for (unsigned i = 0; i < n; ++i) {
        if (i) text += ' ';
        text += kit::number(points[2 * i], 3) + "," + kit::number(points[2 * i + 1], 3);
    }
    return text;
}

// At most this many outline points are taken from a text.
constexpr std::size_t kMaxOutline = 256;

// Points are "r,z", separated by spaces, semicolons or tabs. Each r must be finite and
// non-negative, and each z finite. Reading stops silently after 256 points, and at least two
// points are required: "10,0 10,50 20,60" gives six values.
bool readOutline(const char* text, std::vector<double>* points) {
    const char* s = text;
    while (*s && points->size() < 2 * kMaxOutline) {
        while (*s == ' ' || *s == ';' || *s == '\t') ++s;
        if (!*s) break;
        char* end = nullptr;
        const double r = std::strtod(s, &end);
        if (end == s || *end != ',') return false;
        s = end + 1;
        const double z = std::strtod(s, &end);
        if (end == s || !std::isfinite(r) || !std::isfinite(z) || r < 0) return false;
        s = end;
        points->push_back(r);
        points->push_back(z);
    }
    return points->size() >= 4;
}

int ask(const kit::Line& line, char* defaultText) {
    const std::string name = line.config;
    if (name == "type") {
        const unsigned type = dqGetCutterType(cutter());
        // A type outside 1 to 3 is shown as ボール.
        kit::copyText(defaultText, std::string(kTypes[type >= 1 && type <= 3 ? type : 1]) +
                                       ";ボール;フラット;ラジアス");
        return orInputChoice;
    }
    if (name == "shift") {
        // Shift types above 3 are shown as the last entry.
        std::string text = kShifts[std::min(dqGetCutterShiftType(cutter()), 3u)];
        for (const char* shift : kShifts) text += std::string(";") + shift;
        kit::copyText(defaultText, text);
        return orInputChoice;
    }
    if (const Dimension* d = kit::byConfig(kDimensions, line.config)) {
        kit::copyText(defaultText, kit::number(d->get(cutter()), 3) + ";0;2;3");
        return orInputScaleSlider;
    }
    if (name == "angle") {
        kit::copyText(defaultText,
                      kit::number(dqGetCutterShankAngle(cutter()) * 180.0 / kit::kPi, 2) +
                          ";0;90;2");
        return orInputLinearSlider;
    }
    const unsigned body = dqGetParamTag(name == "holder" ? dqCParamHolder : dqCParamSpindle);
    kit::copyText(defaultText, outlineText(body));
    return orInputTextApply;
}

int run(const kit::Line& line, int argc, void** argv) {
    const char* text = kit::textArgument(argc, argv);
    if (!text) return orResultNothing;
    const std::string name = line.config;
    double value = 0;
    if (name == "type") {
        // The chosen text is compared against the names; text that matches none changes nothing,
        // yet the command still redraws and finishes.
        for (unsigned type = 1; type <= 3; ++type)
            if (std::strcmp(text, kTypes[type]) == 0) dqSetCutterType(cutter(), type);
    } else if (name == "shift") {
        for (unsigned shift = 0; shift <= 3; ++shift)
            if (std::strcmp(text, kShifts[shift]) == 0) dqSetCutterShiftType(cutter(), shift);
    } else if (const Dimension* d = kit::byConfig(kDimensions, line.config)) {
        if (!kit::readNumber(text, &value)) return orResultRetry;
        d->set(cutter(), value);
    } else if (name == "angle") {
        if (!kit::readNumber(text, &value)) return orResultRetry;
        dqSetCutterShankAngle(cutter(), value * kit::kPi / 180.0);
    } else {
        std::vector<double> points;
        if (!readOutline(text, &points)) return orResultRetry;
        const unsigned body = dqGetParamTag(name == "holder" ? dqCParamHolder : dqCParamSpindle);
        // The point count handed over is half the number of values, since each point is one r,z
        // pair.
        dqSetRotation(body, unsigned(points.size() / 2), points.data());
    }
    // Every successful line, outlines included, ends with a tool redraw.
    kit::redrawTool();
    return orResultFinished;
}

} // namespace

const kit::LineCommand kit::command = {
    .lines = kLines, .applies = kit::idleOnly, .ask = ask, .run = run};
