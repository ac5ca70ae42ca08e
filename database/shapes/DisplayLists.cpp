/*
 * Builds and refreshes the scene's OpenGL display lists, each named by a tag: one motion list per
 * machine axis, a machine list and a view list built from the machine chain, a pre-draw and a
 * geometry list per figure, and scene list 1, which calls the others by name. bringListsUpToDate
 * is the entry point. It does nothing while list 1 exists; otherwise it compiles only the missing
 * lists and then list 1 last. drawReducedScene replays the same scene order directly, drawing each
 * CL path as its reduced copy. ListCompiler brackets every compile so that glEndList runs on every
 * return path.
 */
#include "shapes/DisplayLists.h"

#include "machining/ClReducedPath.h"
#include "shapes/FigureData.h"
#include "shapes/GlGuards.h"
#include "shapes/MachineChain.h"
#include "shapes/SelectType.h"
#include "store/Session.h"
#include "store/SettingsLists.h"

#include <GL/gl.h>

#include <cmath>

namespace DQ {
namespace {

// Compiles one list under a tag's name for the duration of its scope.
class ListCompiler {
public:
    // The old list under this name is deleted first, so compiling replaces it. GL_COMPILE records
    // the calls without executing them.
    explicit ListCompiler(unsigned name) {
        glDeleteLists(name, 1);
        glNewList(name, GL_COMPILE);
    }
    ~ListCompiler() { glEndList(); }
    ListCompiler(const ListCompiler&) = delete;
    ListCompiler& operator=(const ListCompiler&) = delete;
};

// Name 0 counts as absent without asking OpenGL, so results of machineListName, viewListName or
// preListOf that are 0 can be passed straight in.
bool listExists(unsigned name) { return name && glIsList(name); }

gqCOpenGL& sessionContext() { return session().drawingContext; }

} // namespace

unsigned viewSplit() {
    const void* v = payload(viewListName(), sizeof(std::uint32_t));
    // The view element's payload is read as one 32-bit value. With no payload the split is 2, so
    // chain positions 0 and 1 carry the tool.
    return v ? *static_cast<const std::uint32_t*>(v) : 2;
}

unsigned machineListName() { return dqGetParamTag(dqCParamMachine); }
unsigned viewListName() { return dqGetParamTag(dqCParamViewSplit); }

bool isMachineAxis(unsigned tag) {
    if (!tag) return false;
    for (unsigned i = 0; i < 6; ++i)
        if (machineAxisTag(i) == tag) return true;
    return false;
}

unsigned preListOf(unsigned figure) {
    // This relies on the child-list head sitting at T + 1. The bound check keeps dqGetClass from
    // being asked about a tag above the highest.
    unsigned head = figure + 1;
    return head < dqGetHighestTag() && dqGetClass(head) == dqCClassChildHead ? head : 0;
}

void drawFigure(unsigned figure, unsigned preList, gqCOpenGL& gl) {
    switch (dqGetClass(figure)) {
    case dqCClassStl: dqDrawSTL(figure, preList, gl); break;
    case dqCClassClPath: dqDrawCL(figure, preList, gl, nullptr); break;
    case dqCClassOrigin: dqDrawOrigin(figure, preList, gl); break;
    case dqCClassCutter: dqDrawCutter(figure, preList, gl); break;
    case dqCClassHolder:
    case dqCClassSpindle: dqDrawRotation(figure, preList, gl); break;
    case dqCClassBlock: dqDrawBlock(figure, preList, gl); break;
    case dqCClassCone: dqDrawCone(figure, preList, gl); break;
    case dqCClassSphere: dqDrawSphere(figure, preList, gl); break;
    default: break;
    }
}

void compileAxisList(unsigned axisTag) {
    if (!axisTag) return;
    ListCompiler list(axisTag);
    dqDrawAxis(axisTag);
}

void compileMachineList() {
    unsigned name = machineListName();
    if (!name) return;
    const MachineChain chain = machineChain();
    ListCompiler list(name);
    for (unsigned k = 0; k < chain.count; ++k) dqDrawTranslateRevAxis(chain.axisTags[k]);
}

void compileViewList() {
    unsigned name = viewListName();
    if (!name) return;
    const MachineChain chain = machineChain();
    ListCompiler list(name);
    // Only axes from the split outward add their rotation, and then every axis adds its
    // translation. For example, with split 2 and count 5, positions 2, 3 and 4 rotate.
    for (unsigned k = viewSplit(); k < chain.count; ++k) dqDrawRevAxis(chain.axisTags[k]);
    for (unsigned k = 0; k < chain.count; ++k) dqDrawTranslateAxis(chain.axisTags[k]);
}

void compilePreDrawList(unsigned figure) {
    unsigned name = preListOf(figure);
    if (!name) return;
    const MachineChain chain = machineChain();
    const auto* mount = static_cast<const std::uint32_t*>(
        childData(figure, dqCClassAxisMount, sizeof(std::uint32_t)));
    const float* highlight = nullptr;
    selectState(figure, &highlight);
    const unsigned cls = dqGetClass(figure);

    ListCompiler list(name);
    // mount is the figure's chain position, and axes are called from the last one down to it. With
    // count 6 and mount 3 the calls are 5, 4, 3. Because k-- compares before decrementing, the
    // unsigned counter never wraps.
    if (mount && chain.valid) {
        if (unsigned machine = machineListName()) glCallList(machine);
        for (unsigned k = chain.count; k-- > *mount;)
            if (chain.axisTags[k]) glCallList(chain.axisTags[k]);
    }
    // Without a highlight the list holds only motion. Solids get the highlight as a lit material,
    // and markers, which are drawn unlit, get it as a plain colour.
    if (!highlight) return;
    if (isSolidClass(cls))
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, highlight);
    else if (isMarkerClass(cls))
        glColor4fv(highlight);
}

void compileGeometryList(unsigned figure) {
    forgetReducedPath(figure);
    ListCompiler list(figure);
    drawFigure(figure, preListOf(figure), sessionContext());
}

namespace {

// What the scene list holds; callFigure(t) stands for each figure's list.
template <class CallFigure> void sceneContents(CallFigure callFigure) {
    const unsigned highest = dqGetHighestTag();
    // Starts with blending that ignores the destination, so the unlit and opaque passes overwrite
    // what lies beneath them.
    glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
    // Closed before the list ends. The list is compiled with the model-view
    // mode selected (see bringListsUpToDate), so it leaves that mode
    // selected, as it always has.
    const MatrixGuard modelView(GL_MODELVIEW);
    if (unsigned view = viewListName()) glCallList(view);
    glLineWidth(static_cast<GLfloat>(realSetting(dqCRealSettingLineWidth)));
    glPointSize(static_cast<GLfloat>(realSetting(dqCRealSettingPointSize)));
    const float* base = sessionColor(dqCColorSettingBase);
    if (base) glColor4f(base[0], base[1], base[2], base[3]);

    // Paths and markers first, unlit.
    glDisable(GL_LIGHTING);
    // Tag 1 names the scene list itself, so figure scans start at 2.
    for (unsigned t = 2; t < highest; ++t)
        if (isMarkerClass(dqGetClass(t)) && !isHiddenCode(selectState(t, nullptr))) callFigure(t);

    // Opaque solids, then the translucent ones over them without writing
    // depth, so that a translucent figure never hides what lies behind it.
    auto opaque = [](const float* c) { return !c || std::fabs(double(c[3]) - 1.0) < 1e-4; };
    glEnable(GL_LIGHTING);
    for (unsigned t = 2; t < highest; ++t) {
        if (!isSolidClass(dqGetClass(t))) continue;
        const float* c = nullptr;
        if (!isHiddenCode(colorState(t, 0, &c)) && opaque(c)) callFigure(t);
    }
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (unsigned t = 2; t < highest; ++t) {
        if (!isSolidClass(dqGetClass(t))) continue;
        const float* c = nullptr;
        if (!isHiddenCode(colorState(t, 0, &c)) && !opaque(c)) callFigure(t);
    }
    // Depth writing is restored so that anything drawn after the scene writes depth again.
    glDepthMask(GL_TRUE);
}

// Window pixels per model unit under the current matrices: the largest
// stretch of the projection's two window rows (an orthographic view turns
// every direction by the same scale; a skewed one is taken at its worst).
double pixelsPerUnit() {
    GLint viewport[4];
    GLdouble projection[16], modelView[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    double rows[2][3];
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += projection[k * 4 + r] * modelView[c * 4 + k];
            // Builds the first two rows of the upper 3x3 of projection times model-view. Each row
            // is scaled by half the viewport width or height to turn normalized units into pixels.
            rows[r][c] = s * 0.5 * viewport[2 + r];
        }
    auto dot = [&](int a, int b) {
        return rows[a][0] * rows[b][0] + rows[a][1] * rows[b][1] + rows[a][2] * rows[b][2];
    };
    const double a = dot(0, 0), b = dot(0, 1), d = dot(1, 1);
    const double half = (a - d) / 2;
    // This is the square root of the larger eigenvalue of the rows' 2x2 Gram matrix, the largest
    // stretch. For rows (100,0,0) and (0,50,0): a=10000, d=2500, b=0, half=3750, and the result is
    // sqrt(6250+3750)=100.
    return std::sqrt((a + d) / 2 + std::sqrt(half * half + b * b));
}

} // namespace

void compileSceneList() {
    ListCompiler list(kSceneList);
    sceneContents([](unsigned t) { glCallList(t); });
}

void drawReducedScene() {
    bringListsUpToDate();
    // The model-view mode is selected before measuring and before the scene's MatrixGuard,
    // matching the state in which list 1 is compiled.
    glMatrixMode(GL_MODELVIEW);
    const double scale = pixelsPerUnit();
    sceneContents([&](unsigned t) {
        if (dqGetClass(t) == dqCClassClPath)
            drawReducedPath(t, preListOf(t), scale);
        else
            glCallList(t);
    });
}

void bringListsUpToDate() {
    // An existing list 1 is taken to mean every list is current, so nothing is rebuilt while it
    // exists.
    if (listExists(kSceneList)) return;
    sessionContext().SetMode(gqCOpenGL::Draw);
    glMatrixMode(GL_MODELVIEW);

    bool axisCompiled = false;
    for (unsigned i = 0; i < 6; ++i) {
        unsigned axis = machineAxisTag(i);
        if (axis && !listExists(axis)) {
            compileAxisList(axis);
            axisCompiled = true;
        }
    }
    // A recompiled axis makes the machine and view lists stale. They are deleted here so the
    // checks below rebuild them.
    if (axisCompiled) {
        if (unsigned machine = machineListName()) glDeleteLists(machine, 1);
        if (unsigned view = viewListName()) glDeleteLists(view, 1);
    }
    if (!listExists(machineListName())) compileMachineList();
    if (!listExists(viewListName())) compileViewList();

    const unsigned highest = dqGetHighestTag();
    for (unsigned t = 2; t < highest; ++t) {
        if (!isFigureClass(dqGetClass(t))) continue;
        unsigned pre = preListOf(t);
        // Pre-draw and geometry lists are checked separately, so an existing one is kept even when
        // the other is rebuilt.
        if (pre && !listExists(pre)) compilePreDrawList(t);
        if (!listExists(t)) compileGeometryList(t);
    }
    // List 1 is compiled last, after every list it calls by name has been brought up to date.
    compileSceneList();
}

} // namespace DQ
