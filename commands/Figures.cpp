// Figures: the colour of the marked figures, delete, hide and show, new
// blocks, cones and spheres at the origin, moving and turning the marked
// models, and mounting them on a machine axis so they move with it.
#include "kit/LineCommand.h"

namespace {

// Each line's config name picks its branch in ask and run by string comparison; a name that no
// branch matches gets orInputNone and orResultNothing.
const kit::Line kLines[] = {
    {"colour", "図形の色", {0.85f, 0.75f, 0.95f}},
    {"delete", "図形を削除", {0.95f, 0.6f, 0.6f}},
    {"hide", "図形を隠す", {0.8f, 0.8f, 0.8f}},
    {"show", "隠した図形を表示", {0.9f, 0.9f, 0.9f}},
    {"block", "直方体を作成 (幅,奥行,高さ)", {0.75f, 0.9f, 0.9f}},
    {"cone", "円錐を作成 (上径,下径,高さ)", {0.75f, 0.9f, 0.9f}},
    {"sphere", "球を作成 (直径)", {0.75f, 0.9f, 0.9f}},
    {"move", "形状を移動 (X,Y,Z)", {0.85f, 0.85f, 0.65f}},
    {"rotate", "形状を回転 (軸,角度)", {0.85f, 0.85f, 0.65f}},
    {"mount", "形状を軸に載せる", {0.85f, 0.85f, 0.65f}},
};

// Placement: position P, axis A, reference direction B.
struct Placement {
    // placementOf fills this struct with memcpy of sizeof(Placement) bytes from the placement
    // child, so the field order and the nine doubles must match that record's layout.
    double p[3], a[3], b[3];
};

Placement placementOf(unsigned tag) {
    // A model without a placement child is treated as sitting at the origin, with its axis along Z
    // and its reference direction along X.
    Placement placement = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    void* data = nullptr;
    // The bytes are copied only when the child is found and its data pointer is non-null;
    // otherwise the defaults stand.
    if (dqGetChild(tag, 0, 0, dqCClassPlacement, &data) && data)
        std::memcpy(&placement, data, sizeof placement);
    return placement;
}

void setPlacement(unsigned tag, const Placement& placement) {
    // The whole placement is written back as the placement child before the redraw, so move and
    // rotate each replace all three vectors at once.
    dqAllocChild(tag, 0, 0, dqCClassPlacement, &placement);
    kit::redraw(tag);
}

// Turns v by angle radians about the axis 0 (X), 1 (Y) or 2 (Z).
void turn(double* v, int axis, double angle) {
    // i and j are the two other axes in cyclic order. For Z (2), i is 0 and j is 1, so the turn is
    // in the XY plane: 90 degrees takes (1,0,0) to (0,1,0).
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const double c = std::cos(angle), s = std::sin(angle);
    const double vi = v[i], vj = v[j];
    v[i] = c * vi - s * vj;
    v[j] = s * vi + c * vj;
}

std::vector<unsigned> markedFigures() {
    // Colour, delete and hide work on marked models plus marked paths, but move, rotate and mount
    // use only kit::markedModels.
    std::vector<unsigned> tags = kit::markedModels();
    for (unsigned t : kit::marked(dqCClassClPath)) tags.push_back(t);
    return tags;
}

std::string chainLetters() {
    char text[8] = {};
    // The axis-order string is read into a zeroed buffer. Its letters are both the mount choices
    // and the mount input that run looks up.
    dqGetMachineString(dqGetParamTag(dqCParamMachine), text);
    return text;
}

int ask(const kit::Line& line, char* defaultText) {
    const std::string name = line.config;
    if (name == "colour") return orInputColor;
    if (name == "block") kit::copyText(defaultText, "50,50,20");
    if (name == "cone") kit::copyText(defaultText, "10,30,40");
    if (name == "sphere") kit::copyText(defaultText, "30");
    if (name == "move") kit::copyText(defaultText, "0,0,0");
    if (name == "rotate") kit::copyText(defaultText, "Z,90");
    if (name == "block" || name == "cone" || name == "sphere" || name == "move" || name == "rotate")
        return orInputText;
    if (name == "mount") {
        std::string choices;
        // Each choice is prefixed by ';', so the default is empty and every chain letter is an
        // option: a chain "XYZ" gives ";X;Y;Z".
        for (char letter : chainLetters()) choices += std::string(";") + letter;
        kit::copyText(defaultText, choices);
        return orInputChoice;
    }
    // Delete, hide and show return orInputNone and run without text input.
    return orInputNone;
}

int run(const kit::Line& line, int argc, void** argv) {
    const std::string name = line.config;
    const char* text = kit::textArgument(argc, argv);
    std::vector<double> v;
    if (name == "colour") {
        float rgba[4];
        // A colour that cannot be read changes no figure.
        if (!kit::readColour(argc, argv, nullptr, rgba)) return orResultNothing;
        for (unsigned tag : markedFigures()) {
            float* old = nullptr;
            dqGetColor(tag, 0, &old);
            // Only RGB comes from the input. Each figure keeps its own alpha, or gets 1 when it
            // has no colour record.
            rgba[3] = old ? old[3] : 1.0f;
            dqSetColor(tag, 0, rgba);
            kit::redraw(tag);
        }
        return orResultFinished;
    }
    if (name == "delete" || name == "hide") {
        // Delete removes each tag. Hide passes the tags to dqSelectFigure with mode 0, while show
        // passes mode 2.
        std::vector<unsigned> tags = markedFigures();
        if (name == "delete")
            for (unsigned tag : tags) dqDeleteTag(tag);
        else if (!tags.empty())
            dqSelectFigure(unsigned(tags.size()), tags.data(), 0);
        for (unsigned tag : tags) kit::redraw(tag);
        // Hiding rewrites only the selection records the marking already
        // changed, which the host cannot see as a change: ask for the step.
        return tags.empty() ? orResultFinished : orResultMark;
    }
    if (name == "show") {
        std::vector<unsigned> tags;
        // Every tag from 1 up to, but not including, dqGetHighestTag is examined.
        for (unsigned t = 1; t < dqGetHighestTag(); ++t) {
            const int cls = int(dqGetClass(t));
            const bool figure = cls == dqCClassStl || cls == dqCClassClPath ||
                                cls == dqCClassBlock || cls == dqCClassCone ||
                                cls == dqCClassSphere;
            // A tag that is not one of the five figure classes, or that has no data, gets code 2.
            // Only codes 0 and 1 are collected for showing.
            const unsigned code = figure && dqGetData(t) ? dqGetSelectType(t, nullptr) : 2;
            if (code == 0 || code == 1) tags.push_back(t);
        }
        if (!tags.empty()) dqSelectFigure(unsigned(tags.size()), tags.data(), 2);
        for (unsigned tag : tags) kit::redraw(tag);
        return orResultFinished;
    }
    // The remaining lines all need text, so a missing text argument does nothing.
    if (!text) return orResultNothing;
    if (name == "block" || name == "cone" || name == "sphere") {
        // A sphere reads one number, its diameter; a block or a cone reads three.
        const unsigned count = name == "sphere" ? 1 : 3;
        if (!kit::readNumbers(text, count, &v)) return orResultRetry;
        const unsigned tag = name == "block"  ? dqCreateBlock(v[0], v[1], v[2])
                             : name == "cone" ? dqCreateCone(v[0], v[1], v[2])
                                              : dqCreateSphere(v[0]);
        if (!tag) return orResultRetry; // sizes out of range
        kit::redraw(tag);
        return orResultFinished;
    }
    if (name == "move") {
        if (!kit::readNumbers(text, 3, &v)) return orResultRetry;
        for (unsigned tag : kit::markedModels()) {
            Placement placement = placementOf(tag);
            // Moving adds the offset to the position only. The axis and the reference direction
            // are left as they were.
            for (int i = 0; i < 3; ++i) placement.p[i] += v[std::size_t(i)];
            setPlacement(tag, placement);
        }
        return orResultFinished;
    }
    if (name == "rotate") {
        // The first character is the axis letter, in either case. The angle is read from the text
        // after it, as in the default "Z,90".
        const char axis = char(std::toupper(static_cast<unsigned char>(text[0])));
        if (axis != 'X' && axis != 'Y' && axis != 'Z') return orResultRetry;
        if (!kit::readNumbers(text + 1, 1, &v)) return orResultRetry;
        for (unsigned tag : kit::markedModels()) {
            Placement placement = placementOf(tag);
            // axis - 'X' maps X, Y and Z to 0, 1 and 2. The axis and the reference are turned
            // about the same world axis and the position stays put; 90 degrees becomes pi/2
            // radians.
            turn(placement.a, axis - 'X', v[0] * kit::kPi / 180.0);
            turn(placement.b, axis - 'X', v[0] * kit::kPi / 180.0);
            setPlacement(tag, placement);
        }
        return orResultFinished;
    }
    if (name == "mount") {
        const std::string letters = chainLetters();
        // The text must be exactly one letter found in the chain string. Its index is the position
        // that is stored, so with the chain "XYZAC" the text "A" gives 3.
        const std::size_t at = text[0] ? letters.find(text[0]) : std::string::npos;
        if (at == std::string::npos || text[1]) return orResultRetry;
        const unsigned position = unsigned(at);
        for (unsigned tag : kit::markedModels()) {
            // The chain index is written as each marked model's axis-mount child.
            dqAllocChild(tag, 0, 0, dqCClassAxisMount, &position);
            kit::redraw(tag);
        }
        return orResultFinished;
    }
    return orResultNothing;
}

} // namespace

const kit::LineCommand kit::command = {
    .lines = kLines, .applies = kit::idleOnly, .ask = ask, .run = run};
