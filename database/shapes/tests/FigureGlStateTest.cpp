// Every figure-drawing export leaves OpenGL as it found it, apart from the
// one change it is meant to make: a solid sets its colour as the front
// material. Checked in every mode of the drawing context, drawn at once and
// compiled into a display list, for the figures of a fresh session, for
// figures made on request and for figures without data, with a pre-draw list
// that itself moves the matrix and changes the current colour and normal.
// The machine-axis transformations change the model-view matrix and nothing
// else.
#include "HeadlessGL.h"
#include "korvex.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace orvane_testing;

namespace {

// The state a figure could disturb: stacks, matrices, the current values
// that GL_CURRENT_BIT brackets, switches and the pixel unpacking that the
// origin marker's bitmap uses.
struct GlState {
    StackDepths stacks;
    GLint matrixMode = 0, listIndex = 0, renderMode = 0;
    std::array<double, 16> modelView{}, projection{};
    std::array<float, 4> color{}, normal{}, rasterPosition{}, rasterColor{};
    GLint rasterValid = 0;
    std::array<GLboolean, 12> enabled{};
    std::array<GLint, 6> pixelStore{};
    std::array<GLint, 5> modes{}; // depth func, shade model, front face, polygon mode x2
    GLboolean depthMask = 0;
};

constexpr GLenum kSwitches[12] = {
    GL_LIGHTING,   GL_LIGHT0,       GL_DEPTH_TEST,          GL_CULL_FACE,
    GL_NORMALIZE,  GL_BLEND,        GL_TEXTURE_2D,          GL_COLOR_MATERIAL,
    GL_ALPHA_TEST, GL_LINE_STIPPLE, GL_POLYGON_OFFSET_FILL, GL_FOG};

GlState captureState() {
    GlState s;
    s.stacks = stackDepths();
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_LIST_INDEX, &s.listIndex);
    glGetIntegerv(GL_RENDER_MODE, &s.renderMode);
    glGetDoublev(GL_MODELVIEW_MATRIX, s.modelView.data());
    glGetDoublev(GL_PROJECTION_MATRIX, s.projection.data());
    glGetFloatv(GL_CURRENT_COLOR, s.color.data());
    glGetFloatv(GL_CURRENT_NORMAL, s.normal.data());
    glGetFloatv(GL_CURRENT_RASTER_POSITION, s.rasterPosition.data());
    glGetFloatv(GL_CURRENT_RASTER_COLOR, s.rasterColor.data());
    glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &s.rasterValid);
    for (int i = 0; i < 12; ++i) s.enabled[i] = glIsEnabled(kSwitches[i]);
    const GLenum store[6] = {GL_UNPACK_ALIGNMENT,   GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS,
                             GL_UNPACK_SKIP_PIXELS, GL_UNPACK_LSB_FIRST,  GL_PACK_ALIGNMENT};
    for (int i = 0; i < 6; ++i) glGetIntegerv(store[i], &s.pixelStore[i]);
    glGetIntegerv(GL_DEPTH_FUNC, &s.modes[0]);
    glGetIntegerv(GL_SHADE_MODEL, &s.modes[1]);
    glGetIntegerv(GL_FRONT_FACE, &s.modes[2]);
    glGetIntegerv(GL_POLYGON_MODE, &s.modes[3]);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
    return s;
}

void expectSame(const GlState& a, const GlState& b, bool sameModelView = true) {
    EXPECT_EQ(a.stacks, b.stacks) << "matrix or attribute stack depth";
    EXPECT_EQ(a.matrixMode, b.matrixMode);
    EXPECT_EQ(a.listIndex, b.listIndex);
    EXPECT_EQ(a.renderMode, b.renderMode);
    if (sameModelView) {
        EXPECT_EQ(a.modelView, b.modelView);
    }
    EXPECT_EQ(a.projection, b.projection);
    EXPECT_EQ(a.color, b.color) << "current colour";
    EXPECT_EQ(a.normal, b.normal) << "current normal";
    EXPECT_EQ(a.rasterPosition, b.rasterPosition);
    EXPECT_EQ(a.rasterColor, b.rasterColor);
    EXPECT_EQ(a.rasterValid, b.rasterValid);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(a.enabled[i], b.enabled[i]) << "switch " << i;
    EXPECT_EQ(a.pixelStore, b.pixelStore) << "pixel store";
    EXPECT_EQ(a.modes, b.modes);
    EXPECT_EQ(a.depthMask, b.depthMask);
}

using DrawFn = void (*)(unsigned, unsigned, gqCOpenGL&);

struct Figure {
    std::string what;
    unsigned tag;
    DrawFn draw;
};

class FigureGlStateTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        dqCreateSession();
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-60, 60, -60, 60, -200, 200);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(-70, 1, 0, 0);
        glTranslated(1, 2, 3);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        setCurrentValues();
        // Not the unpacking the origin marker's bitmap needs.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);

        // The pre-draw list moves the matrix and sets colour and normal,
        // as a machine transformation with a highlight would.
        preList = glGenLists(1);
        glNewList(preList, GL_COMPILE);
        glTranslated(5, -5, 10);
        glRotated(30, 0, 0, 1);
        glColor4f(1, 0, 0, 1);
        glNormal3f(1, 0, 0);
        glEndList();
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    void TearDown() override {
        glDeleteLists(preList, 1);
        dqDestroySession();
        if (!stlPath.empty()) unlink(stlPath.c_str());
    }

    // Mesa (22.3) keeps a second copy of the current colour and normal for
    // immediate mode. Calling a list that moves the matrix and sets them,
    // inside a push and pop of GL_CURRENT_BIT, restores the values that
    // glGet reads but not that copy, which the next glNewList then makes
    // current again. Setting the values afresh before each step keeps this
    // out of what is checked here.
    static void setCurrentValues() {
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
        glNormal3f(0.0f, 0.6f, 0.8f);
        glRasterPos3d(1, 1, 1);
    }

    unsigned stlModel() {
        char name[] = "/tmp/orvane-glstate-XXXXXX";
        int fd = mkstemp(name);
        close(fd);
        stlPath = name;
        std::FILE* f = std::fopen(name, "w");
        std::fputs("solid part\n"
                   "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 9 0 0\n"
                   "  vertex 0 9 0\n endloop\nendfacet\n"
                   "facet normal 0 -1 0\n outer loop\n  vertex 0 0 0\n  vertex 9 0 0\n"
                   "  vertex 0 0 9\n endloop\nendfacet\n"
                   "endsolid part\n",
                   f);
        std::fclose(f);
        return dqCreateSTLFromFile(name, nullptr);
    }

    // A figure of the class without data, with its child-list head.
    static unsigned empty(dqCClassEnum cls) {
        unsigned tag = dqAddData(cls, 0, nullptr);
        dqAddData(dqCClassChildHead, 0, dqCreateData(&tag, 4));
        return tag;
    }

    std::vector<Figure> figures() {
        return {
            {"session cutter", dqGetParamTag(22), dqDrawCutter},
            {"session holder", dqGetParamTag(24), dqDrawRotation},
            {"session spindle", dqGetParamTag(39), dqDrawRotation},
            {"session origin", dqGetParamTag(7), dqDrawOrigin},
            {"corner-radius cutter", cornerCutter(), dqDrawCutter},
            {"block", dqCreateBlock(10, 20, 30), dqDrawBlock},
            {"cone", dqCreateCone(4, 8, 12), dqDrawCone},
            {"sphere", dqCreateSphere(10), dqDrawSphere},
            {"STL model", stlModel(), dqDrawSTL},
            {"cutter without data", empty(dqCClassCutter), dqDrawCutter},
            {"holder without data", empty(dqCClassHolder), dqDrawRotation},
            {"block without data", empty(dqCClassBlock), dqDrawBlock},
            {"cone without data", empty(dqCClassCone), dqDrawCone},
            {"sphere without data", empty(dqCClassSphere), dqDrawSphere},
            {"STL model without data", empty(dqCClassStl), dqDrawSTL},
            {"origin without data", empty(dqCClassOrigin), dqDrawOrigin},
        };
    }

    static unsigned cornerCutter() {
        unsigned tag = dqCreateDefaultCutter();
        dqSetCutterType(tag, 3);
        dqSetCutterCornerR(tag, 1);
        dqSetCutterLength(tag, 40);
        dqSetCutterAxisDiameter(tag, 10);
        dqSetCutterNeckDiameter(tag, 4);
        dqSetCutterEffectiveLength(tag, 8);
        dqSetCutterHeadLength(tag, 12);
        return tag;
    }

    HeadlessGL gl{64, 64};
    GLuint preList = 0;
    std::string stlPath;
};

} // namespace

TEST_F(FigureGlStateTest, EveryFigureLeavesTheStateAsItFoundIt) {
    const std::vector<Figure> all = figures();
    for (const Figure& f : all) ASSERT_NE(f.tag, 0u) << f.what;
    for (const Figure& f : all) {
        for (unsigned mode : {0u, 1u, 3u, 4u}) {
            for (unsigned list : {0u, preList}) {
                SCOPED_TRACE(testing::Message()
                             << f.what << ", mode " << mode << (list ? ", pre-draw list" : ""));
                gqCOpenGL context;
                context.SetMode(mode);
                // Sweep from a position 7 units aside.
                glPushMatrix();
                glTranslated(-7, 0, 0);
                glGetDoublev(GL_MODELVIEW_MATRIX, context.referenceMatrix);
                glPopMatrix();
                setCurrentValues();
                const GlState before = captureState();
                f.draw(f.tag, list, context);
                {
                    SCOPED_TRACE("drawn at once");
                    expectSame(captureState(), before);
                }
                EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

                // Compiled into a list, and that list called.
                setCurrentValues();
                const GlState beforeList = captureState();
                GLuint compiled = glGenLists(1);
                glNewList(compiled, GL_COMPILE);
                f.draw(f.tag, list, context);
                glEndList();
                {
                    SCOPED_TRACE("compiled");
                    expectSame(captureState(), beforeList);
                }
                glCallList(compiled);
                {
                    SCOPED_TRACE("compiled list called");
                    expectSame(captureState(), beforeList);
                }
                glDeleteLists(compiled, 1);
                EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
                if (HasFailure()) return;
            }
        }
    }
}

TEST_F(FigureGlStateTest, AxisTransformationsChangeTheModelViewMatrixOnly) {
    for (int i = 0; i < 6; ++i) {
        unsigned axis = dqGetParamTag(25 + i);
        dqSetMachAxisValue(i, 0.5 + i);
        for (auto transform :
             {dqDrawAxis, dqDrawRevAxis, dqDrawTranslateAxis, dqDrawTranslateRevAxis}) {
            SCOPED_TRACE(i);
            const GlState before = captureState();
            transform(axis);
            expectSame(captureState(), before, false);
            glLoadMatrixd(before.modelView.data());
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
