// Picking in real renders: clicks, rectangles, the cycle through figures
// under one click, point picks and the colour filter.
#include <GL/gl.h>

#include <climits>
#include <string>

#include "RefreshList.h"
#include "SelectRecord.h"
#include "ViewTestSupport.h"

namespace {

using fendal_testing::pendingNames;
using fendal_testing::ViewTest;

const float kRed[4] = {1, 0, 0, 1};
const float kBlue[4] = {0, 0, 1, 1};

// A 100 x 100 window at one unit per pixel: mouse (mx, my) looks at world
// (mx - 50, 50 - my). Two 40 x 40 blocks overlap between mouse x 40 and 60:
// back (red, top at z 5) reaches from 20 to 60, front (blue, top at z 35)
// from 40 to 80.
class FigurePicking : public ViewTest {
protected:
    FigurePicking() : ViewTest(100, 100) {}
    void SetUp() override {
        ViewTest::SetUp();
        back = block(-10, 0, 0, 40, 40, 10, kRed);
        front = block(10, 0, 30, 40, 40, 10, kBlue);
        frame();
    }

    int pick(int type, int x0, int y0, int x1, int y1) {
        return fePickFigure(type, x0, y0, x1, y1, 100, -100, centre, size, point);
    }
    int click(int type, int x, int y) { return pick(type, x, y, x, y); }

    // What a user sees at a mouse point after the window repaints: the
    // strong channels of the lit top face ("r", "g", "b", "rg" for yellow).
    std::string seenAt(int mx, int my) {
        const orvane_testing::Image image = frame();
        const std::uint8_t* p = image.at(mx, 99 - my);
        std::string s;
        if (p[0] > 128) s += 'r';
        if (p[1] > 128) s += 'g';
        if (p[2] > 128) s += 'b';
        return s;
    }
    static unsigned typeOf(unsigned tag) { return FE::storedSelectType(tag); }

    unsigned back = 0, front = 0;
    double point[3] = {-1, -1, -1};
};

TEST_F(FigurePicking, AClickOnEmptySpacePicksNothing) {
    const int position = FE::pickCycle().position;
    EXPECT_EQ(click(0, 90, 10), 0);
    EXPECT_EQ(typeOf(back), FE::kSelectNormal);
    EXPECT_EQ(typeOf(front), FE::kSelectNormal);
    EXPECT_EQ(FE::pickCycle().position, position);
    EXPECT_TRUE(pendingNames().empty());
    EXPECT_EQ(point[0], -1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FigurePicking, AClickOnOneFigureSelectsAndDeselectsIt) {
    EXPECT_EQ(click(0, 70, 50), 1);
    EXPECT_EQ(typeOf(front), 4u);
    EXPECT_EQ(typeOf(back), FE::kSelectNormal);
    EXPECT_EQ(pendingNames(), std::vector<unsigned>{front + 1});
    EXPECT_EQ(FE::pickCycle().position, -2);
    EXPECT_EQ(seenAt(70, 50), "g"); // the selection colour

    EXPECT_EQ(click(1, 70, 50), 1);
    EXPECT_EQ(typeOf(front), FE::kSelectNormal);
    EXPECT_EQ(seenAt(70, 50), "b");
}

TEST_F(FigurePicking, OverlappingFiguresAreCycledNearestFirst) {
    EXPECT_EQ(click(0, 50, 50), 1);
    EXPECT_EQ(typeOf(front), 5u); // the nearer one is the candidate
    EXPECT_EQ(typeOf(back), FE::kSelectNormal);
    EXPECT_EQ(pendingNames(), (std::vector<unsigned>{front, back}));
    EXPECT_EQ(seenAt(70, 50), "rg"); // highlighted
    EXPECT_EQ(seenAt(30, 50), "r");

    EXPECT_EQ(click(1, 50, 50), 0); // on to the farther one
    EXPECT_EQ(typeOf(front), FE::kSelectNormal);
    EXPECT_EQ(typeOf(back), 5u);
    EXPECT_EQ(seenAt(70, 50), "b");
    EXPECT_EQ(seenAt(30, 50), "rg");

    EXPECT_EQ(click(1, 50, 50), 0); // and round again
    EXPECT_EQ(typeOf(front), 5u);
    EXPECT_EQ(typeOf(back), FE::kSelectNormal);
    EXPECT_EQ(seenAt(70, 50), "rg");
    EXPECT_EQ(seenAt(30, 50), "r");

    EXPECT_EQ(click(0, 50, 50), 0); // a plain click takes the highlighted one
    EXPECT_EQ(typeOf(front), 4u);
    EXPECT_EQ(typeOf(back), FE::kSelectNormal);
    EXPECT_EQ(FE::pickCycle().position, -2);
    EXPECT_EQ(pendingNames(), std::vector<unsigned>{front + 1});
    EXPECT_EQ(seenAt(70, 50), "g");
    EXPECT_EQ(seenAt(30, 50), "r");
}

TEST_F(FigurePicking, CyclingToDeselectKeepsThePassedFiguresSelected) {
    ASSERT_EQ(pick(0, 20, 40, 80, 60), 1); // a rectangle over both
    ASSERT_EQ(typeOf(front), 4u);
    ASSERT_EQ(typeOf(back), 4u);

    // No frame between the clicks: the rectangle's pending highlights are
    // rebuilt when the cycle takes the refresh list over.
    EXPECT_EQ(click(1, 50, 50), 1);
    EXPECT_EQ(typeOf(front), 5u);
    EXPECT_EQ(typeOf(back), 4u);
    click(1, 50, 50);
    EXPECT_EQ(typeOf(front), 4u); // passed over, still selected
    EXPECT_EQ(typeOf(back), 5u);
    click(0, 50, 50); // takes the highlighted one: deselects it
    EXPECT_EQ(typeOf(front), 4u);
    EXPECT_EQ(typeOf(back), FE::kSelectNormal);
    EXPECT_EQ(seenAt(70, 50), "g");
    EXPECT_EQ(seenAt(30, 50), "r");
}

TEST_F(FigurePicking, APointPickDuringACycleEndsIt) {
    click(0, 50, 50);
    ASSERT_EQ(FE::pickCycle().position, 0);
    point[0] = -1;
    EXPECT_EQ(click(2, 50, 50), 0);
    EXPECT_EQ(typeOf(front), FE::kSelectNormal);
    EXPECT_EQ(FE::pickCycle().position, -2);
    EXPECT_EQ(pendingNames(), std::vector<unsigned>{front + 1});
    EXPECT_EQ(point[0], -1); // nothing was picked
}

TEST_F(FigurePicking, SmallDragsAreClicksAndLargerOnesRectangles) {
    // 4 x 4 pixels: a click (region 5 x 5), so the overlap starts a cycle.
    EXPECT_EQ(pick(0, 48, 48, 52, 52), 1);
    EXPECT_EQ(FE::pickCycle().position, 0);
    EXPECT_EQ(typeOf(front), 5u);
    EXPECT_EQ(typeOf(back), FE::kSelectNormal);
    click(2, 0, 0); // end it

    // 10 x 3 pixels: a rectangle, which takes everything inside at once.
    fendal_testing::resetRefreshState();
    EXPECT_EQ(pick(0, 45, 49, 55, 52), 1);
    EXPECT_EQ(typeOf(front), 4u);
    EXPECT_EQ(typeOf(back), 4u);
    EXPECT_EQ(FE::pickCycle().position, -2);
    EXPECT_EQ(pendingNames(), (std::vector<unsigned>{back + 1, front + 1}));
}

TEST_F(FigurePicking, NamesPendingAtAPickSurviveIt) {
    FE::RefreshList& list = FE::refreshList();
    list.names[0] = 7;
    list.names[1] = 8;
    list.count = 2;
    EXPECT_EQ(pick(0, 20, 40, 80, 60), 1);
    EXPECT_EQ(pendingNames(), (std::vector<unsigned>{7, 8, back + 1, front + 1}));
}

TEST_F(FigurePicking, APointPickReturnsTheSurfacePointAndCopiesTheColour) {
    struct Case {
        int mx, my;
        double x, y, z;
        const float* colour;
    };
    const Case cases[] = {
        {70, 50, 20, 0, 35, kBlue},  // front only
        {30, 60, -20, -10, 5, kRed}, // back only
        {50, 45, 0, 5, 35, kBlue},   // both: the nearer surface
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mx);
        EXPECT_EQ(click(2, c.mx, c.my), 1);
        EXPECT_NEAR(point[0], c.x, 1e-3);
        EXPECT_NEAR(point[1], c.y, 1e-3);
        EXPECT_NEAR(point[2], c.z, 1e-2);
        float copied[4];
        feGetCopiedColor(copied);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(copied[i], c.colour[i]);
    }
    EXPECT_EQ(typeOf(front), FE::kSelectNormal);
    EXPECT_EQ(typeOf(back), FE::kSelectNormal);
    EXPECT_EQ(FE::pickCycle().position, -2);
    EXPECT_TRUE(pendingNames().empty());
}

TEST_F(FigurePicking, TheColourFilterPicksByColourAndAPointPickLiftsIt) {
    feSetCopiedColor(const_cast<float*>(kRed));
    feSetFilterFlag(0, 1);
    // Only the red figure passes, so the overlap holds a single hit.
    EXPECT_EQ(click(0, 50, 50), 1);
    EXPECT_EQ(typeOf(back), 4u);
    EXPECT_EQ(typeOf(front), FE::kSelectNormal);
    EXPECT_EQ(click(0, 70, 50), 0);

    // The first point pick only switches the filter off.
    point[0] = -1;
    EXPECT_EQ(click(2, 70, 50), 0);
    EXPECT_EQ(feGetFilterFlag(0), 0);
    EXPECT_EQ(point[0], -1);
    float copied[4];
    feGetCopiedColor(copied);
    EXPECT_EQ(copied[2], 0.0f);
    EXPECT_EQ(click(2, 70, 50), 1);
    feGetCopiedColor(copied);
    EXPECT_EQ(copied[2], 1.0f);
}

TEST_F(FigurePicking, TheAlphaSwitchAloneFiltersNothing) {
    const float seeThrough[4] = {0, 0, 1, 0.5f};
    dqSetColor(front, 0, const_cast<float*>(seeThrough));
    feSetFilterFlag(1, 1); // compare alpha too, but the colour filter is off
    EXPECT_EQ(click(0, 70, 50), 1);
    EXPECT_EQ(typeOf(front), 4u);
}

TEST_F(FigurePicking, ARectangleBeyondTheWindowTakesEverythingInIt) {
    EXPECT_EQ(pick(0, INT_MIN, INT_MAX, INT_MAX, INT_MIN), 1);
    EXPECT_EQ(typeOf(front), 4u);
    EXPECT_EQ(typeOf(back), 4u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FigurePicking, AnEmptyWindowPicksNothing) {
    const int position = FE::pickCycle().position;
    EXPECT_EQ(fePickFigure(0, 50, 50, 50, 50, 0, -100, centre, size, point), 0);
    EXPECT_EQ(fePickFigure(0, 50, 50, 50, 50, 100, 0, centre, size, point), 0);
    EXPECT_EQ(typeOf(front), FE::kSelectNormal);
    EXPECT_EQ(FE::pickCycle().position, position);
}

} // namespace
