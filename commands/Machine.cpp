// The machine: the work origin, the order of the axis chain, and the pivots
// and directions of the rotary axes, which make a table/table or head/head
// five-axis machine of the default one.
#include "kit/LineCommand.h"

namespace {

const kit::Line kLines[] = {
    {"origin", "ワーク原点 (X,Y,Z,A,B,C 度)", {0.95f, 0.85f, 0.75f}},
    {"chain", "軸の順序 (工具側から)", {0.9f, 0.8f, 0.7f}},
    {"pivot-A", "A 軸の中心 (X,Y,Z)", {0.85f, 0.75f, 0.65f}},
    {"pivot-B", "B 軸の中心 (X,Y,Z)", {0.85f, 0.75f, 0.65f}},
    {"pivot-C", "C 軸の中心 (X,Y,Z)", {0.85f, 0.75f, 0.65f}},
    {"direction-A", "A 軸の向き (X,Y,Z)", {0.85f, 0.75f, 0.65f}},
    {"direction-B", "B 軸の向き (X,Y,Z)", {0.85f, 0.75f, 0.65f}},
    {"direction-C", "C 軸の向き (X,Y,Z)", {0.85f, 0.75f, 0.65f}},
};
// A letter's index in this string is both the axis parameter's offset from dqCParamAxisX and the
// value stored in ChainRecord::order, running from X = 0 to C = 5.
const char kLetters[] = "XYZABC";

// The machine axis record (64 bytes) and the chain record (28 bytes).
struct AxisRecord {
    double value;
    char name[2];
    char reserved[6];
    double pivot[3];
    double direction[3];
};
// 8 (value) + 2 (name) + 6 (reserved) + 24 (pivot) + 24 (direction) = 64. dqGetData results are
// read as this struct, so the assert pins the layout.
static_assert(sizeof(AxisRecord) == 64);
struct ChainRecord {
    unsigned count;
    unsigned order[6];
};
// 4 bytes of count plus six 4-byte entries gives 28.
static_assert(sizeof(ChainRecord) == 28);

unsigned axisTag(char letter) {
    const char* at = std::strchr(kLetters, letter);
    // strchr also matches the terminating NUL, which is why *at is checked. The code relies on the
    // six axis parameter ids being consecutive in XYZABC order.
    return at && *at ? dqGetParamTag(dqCParamAxisX + int(at - kLetters)) : 0;
}

std::string triple(const double* v) {
    return kit::number(v[0], 6) + "," + kit::number(v[1], 6) + "," + kit::number(v[2], 6);
}

int ask(const kit::Line& line, char* defaultText) {
    const std::string name = line.config;
    if (name == "origin") {
        const auto* values = static_cast<const double*>(dqGetData(dqGetParamTag(dqCParamOrigin)));
        std::string text;
        for (int i = 0; values && i < 6; ++i)
            text += (i ? "," : "") + kit::number(values[i] * (i >= 3 ? 180.0 / kit::kPi : 1.0), 6);
        kit::copyText(defaultText, text);
    } else if (name == "chain") {
        char text[8] = {};
        dqGetMachineString(dqGetParamTag(dqCParamMachine), text);
        kit::copyText(defaultText, text);
    } else if (const auto* axis = static_cast<const AxisRecord*>(dqGetData(axisTag(name.back())))) {
        kit::copyText(defaultText, triple(name[0] == 'p' ? axis->pivot : axis->direction));
    }
    return orInputTextApply;
}

int run(const kit::Line& line, int argc, void** argv) {
    const char* text = kit::textArgument(argc, argv);
    if (!text) return orResultNothing;
    const std::string name = line.config;
    std::vector<double> v;
    if (name == "origin") {
        if (!kit::readNumbers(text, 6, &v)) return orResultRetry;
        // A, B and C arrive in degrees and are turned into radians before dqSetOrigin.
        for (int i = 3; i < 6; ++i) v[std::size_t(i)] *= kit::kPi / 180.0;
        dqSetOrigin(dqGetParamTag(dqCParamOrigin), v.data());
    } else if (name == "chain") {
        ChainRecord chain = {};
        // Every character must be one of XYZABC, in either case, with at most six of them and no
        // repeats. For example "zyxa" gives order {2,1,0,3} with count 4, while any space or comma
        // makes the input retry.
        for (const char* s = text; *s; ++s) {
            const char letter = char(std::toupper(static_cast<unsigned char>(*s)));
            const char* at = std::strchr(kLetters, letter);
            if (!at || !*at || chain.count == 6) return orResultRetry;
            const unsigned axis = unsigned(at - kLetters);
            for (unsigned i = 0; i < chain.count; ++i)
                if (chain.order[i] == axis) return orResultRetry; // each axis once
            chain.order[chain.count++] = axis;
        }
        // Empty text is rejected, so a stored chain always has at least one axis.
        if (chain.count == 0) return orResultRetry;
        dqAllocData(dqGetParamTag(dqCParamMachine), &chain);
    } else {
        const unsigned tag = axisTag(name.back());
        const auto* old = static_cast<const AxisRecord*>(dqGetData(tag));
        if (!old || !kit::readNumbers(text, 3, &v)) return orResultRetry;
        // Starting from a copy of the old record keeps its value, its name and whichever vector is
        // not being set.
        AxisRecord axis = *old;
        if (name[0] == 'p') {
            std::copy(v.begin(), v.end(), axis.pivot);
        } else {
            // The direction is stored normalised, so 0,0,2 becomes 0,0,1; a near-zero vector has
            // no direction and is rejected.
            const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            if (length < 1e-9) return orResultRetry;
            for (int i = 0; i < 3; ++i) axis.direction[i] = v[std::size_t(i)] / length;
        }
        dqAllocData(tag, &axis);
    }
    // The whole machine and everything mounted on it moves: redraw all.
    dqSetToolPosition();
    feFreshFigure();
    return orResultFinished;
}

} // namespace

const kit::LineCommand kit::command = {
    .lines = kLines, .applies = kit::idleOnly, .ask = ask, .run = run};
