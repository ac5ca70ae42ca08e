#include "machining/InterferenceModel.h"

#include "shapes/FigureData.h"
#include "shapes/GlGuards.h"
#include "shapes/MachineChain.h"
#include "store/Session.h"

#include <GL/gl.h>

#include <cstring>
#include <optional>

namespace DQ {

namespace {

// The matrices the machine lists of one state give: the base frame seen
// from the tool frame (the tool-view list), and for each mount level m that
// view followed by the machine list and the axes of chain positions n - 1
// down to m. They are made by issuing the very transformations those lists
// hold on the caller's matrix and reading the result back, so each figure
// starts from exactly the matrix a list call would have left.
MoveFrames::State stateMatrices() {
    MoveFrames::State s;
    const MachineChain machine = machineChain();
    s.hasMachine = machine.valid;
    s.chain = machine.count;
    const unsigned* axis = machine.axisTags;
    const MatrixGuard modelView(GL_MODELVIEW);
    for (unsigned k = 0; k < s.chain; ++k) dqDrawRevAxis(axis[k]);
    for (unsigned k = 0; k < s.chain; ++k) dqDrawTranslateAxis(axis[k]);
    glGetDoublev(GL_MODELVIEW_MATRIX, s.view);
    for (unsigned k = 0; k < s.chain; ++k) dqDrawTranslateRevAxis(axis[k]);
    glGetDoublev(GL_MODELVIEW_MATRIX, s.mounted[s.chain]);
    for (unsigned k = s.chain; k-- > 0;) {
        dqDrawAxis(axis[k]);
        glGetDoublev(GL_MODELVIEW_MATRIX, s.mounted[k]);
    }
    return s;
}

MoveFrames::State stateAt(const double* values) {
    for (unsigned i = 0; i < 6; ++i) dqSetMachAxisValue(i, values[i]);
    return stateMatrices();
}

const double* figureMatrix(const MoveFrames::State& s, unsigned tag) {
    const auto* mount = static_cast<const unsigned*>(childData(tag, dqCClassAxisMount, 4));
    if (!mount || !s.hasMachine) return s.view;
    return s.mounted[*mount < s.chain ? *mount : s.chain];
}

using DrawOperation = void (*)(unsigned, unsigned, gqCOpenGL&);

DrawOperation modelDraw(unsigned cls) {
    switch (cls) {
    case dqCClassStl: return dqDrawSTL;
    case dqCClassBlock: return dqDrawBlock;
    case dqCClassCone: return dqDrawCone;
    case dqCClassSphere: return dqDrawSphere;
    default: return nullptr;
    }
}

} // namespace

bool shownInScene(unsigned tag) {
    const unsigned code = dqGetSelectType(tag, nullptr);
    return code != 0 && code != 1;
}

bool modelClass(unsigned cls) { return modelDraw(cls) != nullptr; }

void drawModel(unsigned tag, gqCOpenGL& gl) {
    if (const DrawOperation draw = modelDraw(dqGetClass(tag))) draw(tag, 0, gl);
}

MoveFrames::MoveFrames(const double* from, const double* to)
    : before_(stateAt(from)), after_(stateAt(to)) {}

const double* MoveFrames::before(unsigned tag) const { return figureMatrix(before_, tag); }
const double* MoveFrames::after(unsigned tag) const { return figureMatrix(after_, tag); }

namespace {

// The data blocks the frames were read from. The store never frees a
// block, so the same addresses mean the same axis values and chain.
struct MachineBlocks {
    const void* machine = nullptr;
    const void* axis[6] = {};

    static MachineBlocks now() {
        MachineBlocks b;
        b.machine = payload(dqGetParamTag(dqCParamMachine), 1);
        for (unsigned i = 0; i < 6; ++i) b.axis[i] = payload(machineAxisTag(i), 1);
        return b;
    }
    bool operator==(const MachineBlocks& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

struct LastMove {
    double from[6], to[6];
    MachineBlocks blocks;
    std::optional<MoveFrames> frames;
};
thread_local LastMove last;

} // namespace

const MoveFrames& sharedMoveFrames(const double* from, const double* to) {
    if (last.frames && std::memcmp(last.from, from, sizeof last.from) == 0 &&
        std::memcmp(last.to, to, sizeof last.to) == 0 && last.blocks == MachineBlocks::now())
        return *last.frames;
    last.frames.emplace(from, to);
    std::memcpy(last.from, from, sizeof last.from);
    std::memcpy(last.to, to, sizeof last.to);
    last.blocks = MachineBlocks::now();
    return *last.frames;
}

void createInterferenceModel(const double* from, const double* to) {
    if (!from || !to) return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    const MoveFrames frames(from, to);

    gqCOpenGL& gl = session().drawingContext;
    const unsigned previousMode = gl.mode;
    gl.SetMode(gqCOpenGL::Sweep);
    const unsigned highest = dqGetHighestTag();
    for (unsigned tag = 1; tag < highest; ++tag) {
        if (!modelClass(dqGetClass(tag)) || !shownInScene(tag)) continue;
        drawSwept(tag, frames, gl, drawModel);
    }
    // The session's context serves the display lists too; leave it as the
    // caller had it.
    gl.SetMode(previousMode);
}

} // namespace DQ
