// The matrix bracket closes what it opened, on the stack it opened it on,
// and selects again the matrix mode it found, whatever its body selects; in
// a display list it leaves the mode that was current at compile time.
#include "shapes/GlGuards.h"
#include "HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

using namespace orvane_testing;

namespace {

// Reads the mode back from the context, so each check sees what the guard left selected rather
// than what the test last asked for.
GLenum matrixMode() {
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    return GLenum(mode);
}

// Both matrices the checks use, side by side.
std::array<double, 32> matrices() {
    // Zero-filled, so the comparison covers all 32 entries: model-view in 0 to 15 and projection
    // in 16 to 31.
    std::array<double, 32> m{};
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
    glGetDoublev(GL_PROJECTION_MATRIX, m.data() + 16);
    return m;
}

class GlGuardsTest : public testing::Test {
protected:
    // Both stacks start from distinct, non-identity matrices, so a guard that loaded or leaked a
    // matrix changes what matrices() returns. Model-view is left selected.
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(1, 2, 3);
    }
    // Popping an empty stack or pushing past its limit would leave a GL error for this check.
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

    HeadlessGL gl{8, 8};
};

TEST_F(GlGuardsTest, MatrixGuardRestoresItsStackAndTheModeItFound) {
    struct Case {
        GLenum found, guarded, selectedInside;
    };
    // Each row gives the mode found before the guard, the mode handed to the guard, and the mode
    // its body selects. In rows two and four the body selects a mode other than the guarded one,
    // so restoring by whatever mode is current on exit would pop the wrong stack.
    const Case cases[] = {
        {GL_MODELVIEW, GL_MODELVIEW, GL_MODELVIEW},
        {GL_MODELVIEW, GL_PROJECTION, GL_MODELVIEW},
        {GL_PROJECTION, GL_MODELVIEW, GL_PROJECTION},
        {GL_PROJECTION, GL_PROJECTION, GL_MODELVIEW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.found << " " << c.guarded << " " << c.selectedInside);
        glMatrixMode(c.found);
        const StackDepths depths = stackDepths();
        const auto before = matrices();
        {
            const DQ::MatrixGuard guard(c.guarded);
            EXPECT_EQ(matrixMode(), c.guarded);
            // This rotation lands on the guarded stack and must be gone once the block ends.
            glRotated(30, 0, 0, 1);
            glMatrixMode(c.selectedInside);
        }
        EXPECT_EQ(matrixMode(), c.found);
        EXPECT_EQ(stackDepths(), depths);
        EXPECT_EQ(matrices(), before);
    }
}

TEST_F(GlGuardsTest, MatrixGuardInADisplayListLeavesTheModeCurrentAtCompileTime) {
    const GLuint list = glGenLists(1);
    glMatrixMode(GL_MODELVIEW);
    // Queries such as glGetIntegerv are not compiled into a list, so whatever mode the guard
    // restores is settled here, while model-view is current.
    glNewList(list, GL_COMPILE);
    {
        const DQ::MatrixGuard guard(GL_PROJECTION);
        glLoadIdentity();
    }
    glEndList();

    for (GLenum calledIn : {GL_MODELVIEW, GL_PROJECTION}) {
        glMatrixMode(calledIn);
        const StackDepths depths = stackDepths();
        const auto before = matrices();
        glCallList(list);
        // Even when the list is called with projection selected, it still ends on model-view.
        EXPECT_EQ(matrixMode(), GLenum(GL_MODELVIEW));
        EXPECT_EQ(stackDepths(), depths);
        EXPECT_EQ(matrices(), before);
    }
    glDeleteLists(list, 1);
}

} // namespace
