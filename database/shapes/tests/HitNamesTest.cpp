// Picking in OpenGL selection mode: which figures dqGetHitNames reports, in
// which order, and how its options filter them.
#include "SceneFixture.h"
#include "shapes/FigureData.h"

#include <GL/glu.h>

#include <algorithm>
#include <set>

using namespace scene_testing;

namespace {

// kRed is the default pick colour, and the blocks are drawn in these colours.
const float kRed[4] = {1, 0, 0, 1};
const float kBlue[4] = {0, 0, 1, 1};

// Holds the tags copied out of the buffer and the depth, which stays -1 unless dqGetHitNames
// writes it.
struct Pick {
    std::vector<unsigned> tags;
    double depth = -1;
};

class HitNamesTest : public SceneFixture {
protected:
    // A 5 x 5 pixel pick at scene point (x, y), as the front end sets it up.
    Pick pick(double x, double y, std::vector<unsigned> options, const float* colour = kRed,
              GLsizei room = 4096) {
        // Pads the options with zeros to ten entries, the same size as the arrays passed directly
        // elsewhere, so a case names only its leading options.
        options.resize(10);
        // The buffer is refilled for each pick so that nothing from an earlier pick remains in it.
        buffer.assign(std::size_t(room), 0xDEADBEEF);
        glSelectBuffer(room, buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        // A name is pushed so the name stack is not empty, because glLoadName on an empty stack is
        // an OpenGL error.
        glPushName(0);
        GLint viewport[4] = {0, 0, kSize, kSize};
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Limits the projection to a 5 x 5 pixel region around the point, converted to pixels by
        // px. The ortho then spans kSize pixels of scene, centred on 0.
        gluPickMatrix(px(x), px(y), 5, 5, viewport);
        glOrtho(-kSize / 2.0, kSize / 2.0, -kSize / 2.0, kSize / 2.0, -kDepthRange, kDepthRange);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        Pick result;
        // If the call never writes count, this value fails the check below and no tags are copied.
        unsigned count = 0xFFFFFFFF;
        dqGetHitNames(options.data(), const_cast<float*>(colour), &count, buffer.data(),
                      &result.depth);
        EXPECT_NE(count, 0xFFFFFFFF);
        if (count != 0xFFFFFFFF) result.tags.assign(buffer.begin(), buffer.begin() + count);
        GLint mode = 0;
        glGetIntegerv(GL_RENDER_MODE, &mode);
        EXPECT_EQ(mode, GL_RENDER);
        // The pick matrix replaced the projection, so the fixture's drawing projection is set
        // again.
        projectScene();
        return result;
    }

    std::vector<GLuint> buffer;
};

} // namespace

TEST_F(HitNamesTest, OverlappingBlocksBothHitNearerFirstWhenSorting) {
    unsigned back = block(-10, 0, 0, 40, 40, 10, kRed);   // top at z 5
    unsigned front = block(10, 0, 30, 40, 40, 10, kBlue); // top at z 35
    const std::vector<unsigned> anyColour = {0, 0, 1, 1};

    // A first option of 1 sorts nearest first: front, whose top is at z 35, comes before back. The
    // depth is taken from that nearest record.
    Pick sorted = pick(0, 0, {1, 0, 1, 1});
    EXPECT_EQ(sorted.tags, (std::vector<unsigned>{front, back}));
    EXPECT_NEAR(sorted.depth, depthAt(35), 1e-5);
    Pick unsorted = pick(0, 0, anyColour);
    EXPECT_EQ(unsorted.tags, (std::vector<unsigned>{back, front})); // as OpenGL reported them

    // back spans x -30 to 10 and front spans -10 to 30, so only back lies under x -25. The point
    // (40, 40) is outside both in y.
    EXPECT_EQ(pick(-25, 0, anyColour).tags, std::vector<unsigned>{back});
    Pick none = pick(40, 40, anyColour);
    EXPECT_TRUE(none.tags.empty());
    EXPECT_EQ(none.depth, -1); // no hit leaves the depth alone

    // The model-view matrix is left moved to the work origin's position.
    double values[6] = {5, 6, 7, 0, 0, 0};
    // Moves the work origin to (5, 6, 7) and sets Z to 0. The Z axis figure is then refreshed
    // before the pick.
    dqSetOrigin(dqGetParamTag(7), values);
    dqSetMachAxisValue(2, 0);
    unsigned axisZ = dqGetParamTag(27);
    dqRefreshFigure(1, &axisZ);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    buffer.assign(64, 0);
    glSelectBuffer(64, buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    unsigned count = 0;
    unsigned opts[10] = {0, 0, 1, 1};
    // Null colour and depth pointers are passed, and only the matrix left behind is checked.
    dqGetHitNames(opts, nullptr, &count, buffer.data(), nullptr);
    double m[16];
    // Column-major: the translation sits in elements 12 to 14.
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    EXPECT_NEAR(m[12], 5, 1e-9);
    EXPECT_NEAR(m[13], 6, 1e-9);
    EXPECT_NEAR(m[14], 7, 1e-9);
}

TEST_F(HitNamesTest, HiddenFiguresAreNotPicked) {
    const unsigned spindle = dqGetParamTag(39);
    EXPECT_TRUE(pick(0, 0, {0, 0, 1, 1}).tags.empty());
    // Type 2 shows the spindle, and rebuilding list 1 makes it pickable. The last pick sees it
    // hidden again under type 1 without an explicit refresh.
    select(spindle, 2);
    unsigned one = 1;
    dqRefreshFigure(1, &one);
    EXPECT_EQ(pick(0, 0, {0, 0, 1, 1}).tags, std::vector<unsigned>{spindle});
    select(spindle, 1);
    EXPECT_TRUE(pick(0, 0, {0, 0, 1, 1}).tags.empty());
}

TEST_F(HitNamesTest, EachOptionFiltersWhatItSays) {
    // The two colours differ only in alpha, so an RGB filter passes both and an alpha filter
    // separates them.
    const float shapeColour[4] = {0.2f, 0.4f, 0.6f, 1};
    const float mountedColour[4] = {0.2f, 0.4f, 0.6f, 0.5f};
    const float other[4] = {0.9f, 0.9f, 0.9f, 1};
    const unsigned shape = block(0, 0, 0, 10, 10, 10, shapeColour);
    const unsigned mounted = block(0, 0, 0, 10, 10, 10, mountedColour);
    mount(mounted, 0);
    const unsigned path = DQ::addFigure(dqCClassClPath, nullptr);
    dqSetColor(path, 0, const_cast<float*>(other));
    const unsigned origin = dqGetParamTag(7), cutter = dqGetParamTag(22),
                   holder = dqGetParamTag(24), spindle = dqGetParamTag(39);
    for (unsigned t : {origin, cutter, holder, spindle}) {
        dqSetColor(t, 0, const_cast<float*>(other));
        select(t, 2);
    }
    dqCreateDisplayList();
    // Every figure draws a square over the pick point, so what is reported
    // depends on the filters alone.
    const unsigned all[] = {shape, mounted, path, origin, cutter, holder, spindle};
    double z = 0;
    // Each figure's list is replaced by a square at its own depth, z 10, 20, ... 70.
    for (unsigned t : all) sentinel(t, 0, 0, z += 10, 5, 1, 1, 1);

    using Set = std::set<unsigned>;
    struct Case {
        const char* what;
        std::vector<unsigned> options;
        const float* colour;
        Set expected;
        // Cases that give 4 and 5 make shape selected and path a candidate. Every case sets both
        // types again because earlier cases change them.
        unsigned selectedShape = 2, candidatePath = 2; // select types during the pick
    } cases[] = {
        {"colour ignored: everything", {0, 0, 1, 1}, kRed, Set(all, all + 7)},
        {"4 no shapes but the mounted",
         {0, 0, 1, 1, 1},
         kRed,
         {mounted, path, origin, cutter, holder, spindle}},
        {"5 no paths", {0, 0, 1, 1, 0, 1}, kRed, {shape, mounted, origin, cutter, holder, spindle}},
        {"6 no origins",
         {0, 0, 1, 1, 0, 0, 1},
         kRed,
         {shape, mounted, path, cutter, holder, spindle}},
        {"7 no cutter",
         {0, 0, 1, 1, 0, 0, 0, 1},
         kRed,
         {shape, mounted, path, origin, holder, spindle}},
        {"8 no holders",
         {0, 0, 1, 1, 0, 0, 0, 0, 1},
         kRed,
         {shape, mounted, path, origin, cutter, spindle}},
        {"9 no spindles nor mounted shapes",
         {0, 0, 1, 1, 0, 0, 0, 0, 0, 1},
         kRed,
         {shape, path, origin, cutter, holder}},
        {"4 and 9: no shapes at all",
         {0, 0, 1, 1, 1, 0, 0, 0, 0, 1},
         kRed,
         {path, origin, cutter, holder}},
        {"colour filter on red, green, blue", {0, 0, 0, 1}, shapeColour, {shape, mounted}},
        {"colour filter with alpha", {0, 0, 0, 0}, shapeColour, {shape}},
        {"alpha alone", {0, 0, 1, 0}, mountedColour, {mounted}},
        {"null colour passes nothing filtered", {0, 0, 0, 1}, nullptr, {}},
        {"selecting skips selected and candidates",
         {0, 0, 1, 1},
         kRed,
         {mounted, origin, cutter, holder, spindle},
         4,
         5},
        {"deselecting: only selected and candidates", {0, 1, 1, 1}, kRed, {shape, path}, 4, 5},
        {"deselecting ignores the colour filter", {0, 1, 0, 0}, kRed, {shape}, 4},
    };
    // Option 2 at 1 skips the RGB check and option 3 at 1 skips the alpha check. Options 4 to 9
    // each exclude one kind, and option 1 at 1 picks only selected figures and candidates.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(shape, c.selectedShape);
        select(path, c.candidatePath);
        Pick p = pick(0, 0, c.options, c.colour);
        EXPECT_EQ(Set(p.tags.begin(), p.tags.end()), c.expected);
        EXPECT_TRUE(std::is_sorted(p.tags.begin(), p.tags.end())); // unsorted: tag order
    }
}

TEST_F(HitNamesTest, RepeatedRecordsOfOneFigureKeepTheNearest) {
    // Figure a reports two records: a far square, then (after naming itself
    // again) a near one; figure b lies between them.
    unsigned a = block(0, 0, 0, 1, 1, 1, kRed);
    // b's square at z 20 lies between a's squares at z 10 and z 30.
    unsigned b = block(0, 0, 0, 1, 1, 1, kBlue);
    dqCreateDisplayList();
    glNewList(a, GL_COMPILE);
    glBegin(GL_QUADS);
    glVertex3d(-5, -5, 10), glVertex3d(5, -5, 10), glVertex3d(5, 5, 10), glVertex3d(-5, 5, 10);
    glEnd();
    // In selection mode, loading a name ends the current hit record, so a reports two records that
    // sit next to each other.
    glLoadName(a);
    glBegin(GL_QUADS);
    glVertex3d(-5, -5, 30), glVertex3d(5, -5, 30), glVertex3d(5, 5, 30), glVertex3d(-5, 5, 30);
    glEnd();
    glEndList();
    sentinel(b, 0, 0, 20, 5, 1, 1, 1);

    // The two records of a form one run. The nearer one, at z 30, is kept and sorts ahead of b at
    // z 20, so a appears only once.
    Pick sorted = pick(0, 0, {1, 0, 1, 1});
    EXPECT_EQ(sorted.tags, (std::vector<unsigned>{a, b}));
    EXPECT_NEAR(sorted.depth, depthAt(30), 1e-5);
    // Unsorted, a's kept record still precedes b's, so the order is the same.
    EXPECT_EQ(pick(0, 0, {0, 0, 1, 1}).tags, (std::vector<unsigned>{a, b}));
}

TEST_F(HitNamesTest, OverflowLeavesTheOutputsAlone) {
    block(0, 0, 0, 10, 10, 10, kRed);
    block(0, 0, 20, 10, 10, 10, kRed);
    buffer.assign(5, 0);
    // Two blocks at different z produce more than these 5 words hold, so glRenderMode reports an
    // overflow.
    glSelectBuffer(5, buffer.data()); // room for one record of one name
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    unsigned count = 77;
    double depth = -3;
    unsigned options[10] = {1, 0, 1, 1};
    // On overflow, count and depth keep their prior values, yet selection mode is still left.
    dqGetHitNames(options, nullptr, &count, buffer.data(), &depth);
    EXPECT_EQ(count, 77u);
    EXPECT_EQ(depth, -3);
    GLint mode = 0;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    EXPECT_EQ(mode, GL_RENDER);
}
