/*
 * Checks how loading an NC program builds a CL path element in the store. The element sits at its
 * tag, with a child head at tag+1, and has eight children in a fixed class order. Settings, cutter
 * and origin are copied from the session when the path loads, and fallbacks are used where entries
 * are missing. The tests also check the starting trace cursor, and that replaying the journal back
 * to a mark brings the deleted path's buffer back byte for byte. Each test uses the `load` and
 * `session()` helpers of nctest::SessionTest.
 */
#include "NcTestSupport.h"

#include "machining/ClRecord.h"
#include "machining/TraceCursor.h"
#include "store/Session.h"
#include "store/TypedList.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

using namespace DQ;
using nctest::bufferOf;

namespace {

// The path's real list holds angles in radians, so the expectations convert degrees here; deg(10)
// is about 0.1745.
constexpr double deg(double d) { return d * std::numbers::pi / 180.0; }

class ClPath : public nctest::SessionTest {};

// Walks the children in store order; `it` carries the iteration state from one call to the next,
// and a returned tag of 0 ends the walk.
std::vector<unsigned> childClasses(unsigned tag) {
    std::vector<unsigned> out;
    unsigned it;
    for (unsigned c = dqGetFirstChildTag(tag, 0, &it); c; c = dqGetNextChildTag(&it))
        out.push_back(dqGetClass(c));
    return out;
}

TEST_F(ClPath, LoadMakesTheElementWithItsEightChildren) {
    nctest::TempFile file("G01 X1. Y2.\n");
    double progress = 0;
    unsigned tag = dqCreateCLFromNCFile(file.path(), &progress);
    ASSERT_NE(tag, 0u);
    EXPECT_EQ(dqGetClass(tag), dqCClassClPath);
    // The element right after the path is its child head, whose data is the owning path's tag.
    EXPECT_EQ(dqGetClass(tag + 1), dqCClassChildHead);
    EXPECT_EQ(*static_cast<unsigned*>(dqGetData(tag + 1)), tag);
    EXPECT_EQ(childClasses(tag),
              (std::vector<unsigned>{1000, 1016, 1013, 1013, 1017, 1001, 1018, 1007}));

    void* data;
    dqGetChild(tag, 0, 0, dqCClassFilePath, &data);
    EXPECT_STREQ(static_cast<char*>(data), file.path());

    unsigned ints = dqGetChild(tag, 0, 0, dqCClassIntList, nullptr);
    std::vector<unsigned> iv;
    // The loop condition tests the element pointer, so it stops at the first index with no entry
    // and `iv` ends up as long as the list.
    for (unsigned i = 0; dqGetIntListElem(ints, i); ++i) iv.push_back(*dqGetIntListElem(ints, i));
    // The session's cutter and origin, when the set-up makes them (0 otherwise).
    unsigned cutter = dqGetParamTag(22);
    // Entry 1 of the cutter's int list is the shift type the path copies (the next test gets 3
    // from {1, 3}); with no cutter, `shift` and `gauge` are null and the expectations fall back to
    // 0.
    const unsigned* shift = dqGetIntListElem(dqGetChild(cutter, 0, 0, dqCClassIntList, nullptr), 1);
    const double* gauge = dqGetRealListElem(dqGetChild(cutter, 0, 0, dqCClassRealList, nullptr), 1);
    const double* origin =
        dqGetParamTag(7) ? static_cast<double*>(dqGetData(dqGetParamTag(7))) : nullptr;
    // Ten entries: entry 1 defaults to 1, and the last one carries the cutter's shift type.
    EXPECT_EQ(iv, (std::vector<unsigned>{0, 1, 0, 0, 0, 0, 0, 0, 0, shift ? *shift : 0}));

    // Double child 0 is copied from real settings entry 0 (2.5 in the next test); child 1 stays at
    // 3.0.
    dqGetChild(tag, 0, 0, dqCClassDouble, &data);
    EXPECT_EQ(*static_cast<double*>(data), 1.0);
    dqGetChild(tag, 0, 1, dqCClassDouble, &data);
    EXPECT_EQ(*static_cast<double*>(data), 3.0);

    unsigned reals = dqGetChild(tag, 0, 0, dqCClassRealList, nullptr);
    double expect[21] = {deg(10), deg(10), 0.01, deg(0.01), deg(0.01), deg(50), 0,
                         0,       1,       0,    5.0,       0,         0,       0,
                         0,       0,       0,    0,         0,         0.01,    50.0};
    // Entries 11 to 16 take the six origin values, and 17 and 18 both take the cutter's gauge; the
    // rest are the defaults above.
    for (int i = 0; i < 6 && origin; ++i) expect[11 + i] = origin[i];
    expect[17] = expect[18] = gauge ? *gauge : 0.0;
    for (unsigned i = 0; i < 21; ++i) {
        ASSERT_NE(dqGetRealListElem(reals, i), nullptr) << i;
        EXPECT_DOUBLE_EQ(*dqGetRealListElem(reals, i), expect[i]) << i;
    }
    // The list holds exactly 21 entries, so index 21 yields null.
    EXPECT_EQ(dqGetRealListElem(reals, 21), nullptr);

    dqGetChild(tag, 0, 0, dqCClassColor, &data);
    const float blue[4] = {0, 0, 1, 1};
    // Colours are four floats, RGBA, so 16 bytes are compared.
    EXPECT_EQ(std::memcmp(data, blue, 16), 0);
    unsigned colours = dqGetChild(tag, 0, 0, dqCClassColorList, nullptr);
    const float list[3][4] = {{0.1f, 0.1f, 0.1f, 1}, {1, 0.5f, 0.25f, 1}, {1, 0, 0, 1}};
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(dqGetColorListElem(colours, i), list[i], 16), 0) << i;

    const TraceCursor* c = findCursor(tag);
    ASSERT_NE(c, nullptr);
    // The first record after the buffer's 8-byte lead starts at offset 8. A new cursor starts
    // there, with its base at the buffer's end.
    EXPECT_EQ(c->current, 8u);
    EXPECT_EQ(c->base, bufferOf(tag).size());
    // Pose order is X Y Z A B C I J K, so both poses start at Z 100 with K 100.
    const double pose[9] = {0, 0, 100, 0, 0, 0, 0, 0, 100};
    EXPECT_EQ(std::memcmp(c->currentPose.v, pose, sizeof pose), 0);
    EXPECT_EQ(std::memcmp(c->basePose.v, pose, sizeof pose), 0);
    EXPECT_EQ(progress, 1.0);
}

TEST_F(ClPath, ChildrenAreCopiedFromTheSessionAtLoadTime) {
    // Params 36, 37 and 38 are the int, real and colour settings lists copied into the path.
    dqSetIntListElem(dqGetParamTag(36), 0, 1);
    dqSetIntListElem(dqGetParamTag(36), 1, 0);
    dqSetRealListElem(dqGetParamTag(37), 0, 2.5);
    dqSetRealListElem(dqGetParamTag(37), 24, 7.0);
    const float red[4] = {1, 0, 0, 1};
    dqSetColorListElem(dqGetParamTag(38), 2, red);

    // An origin and a cutter with its lists, as the session set-up will make them.
    const double origin[6] = {1, 2, 3, 4, 5, 6};
    unsigned o = dqAddData(dqCClassOrigin, 0, dqCreateData(origin, sizeof origin));
    session().setParamTag(dqCParamOrigin, o);
    unsigned cutter = dqAddData(dqCClassCutter, 0, dqCreateData(nullptr, 96));
    unsigned head = cutter;
    // The cutter gets a child head holding its own tag, just as the path's head at tag+1 holds the
    // path's tag.
    dqAddData(dqCClassChildHead, 0, dqCreateData(&head, 4));
    const unsigned cutterInts[2] = {1, 3};
    const double cutterReals[2] = {0.01, 42.5};
    dqSetChild(cutter, 0, 0, dqCClassIntList, newIntList(2, cutterInts));
    dqSetChild(cutter, 0, 0, dqCClassRealList, newRealList(2, cutterReals));
    session().setParamTag(dqCParamCutter, cutter);

    unsigned tag = load("X1\n");
    ASSERT_NE(tag, 0u);
    unsigned ints = dqGetChild(tag, 0, 0, dqCClassIntList, nullptr);
    EXPECT_EQ(*dqGetIntListElem(ints, 0), 1u);
    EXPECT_EQ(*dqGetIntListElem(ints, 1), 0u);
    EXPECT_EQ(dqGetCLCutterShiftType(tag), 3u);
    void* data;
    dqGetChild(tag, 0, 0, dqCClassDouble, &data);
    EXPECT_EQ(*static_cast<double*>(data), 2.5);
    unsigned reals = dqGetChild(tag, 0, 0, dqCClassRealList, nullptr);
    // Real settings entry 24 lands at the path's real entry 10.
    EXPECT_EQ(*dqGetRealListElem(reals, 10), 7.0);
    // Entries 17 and 18 both come from the cutter's real entry 1 (42.5).
    EXPECT_EQ(*dqGetRealListElem(reals, 17), 42.5);
    EXPECT_EQ(*dqGetRealListElem(reals, 18), 42.5);
    const double* stored = dqGetCLOrigin(tag);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::vector<double>(stored, stored + 6), std::vector<double>(origin, origin + 6));
    dqGetChild(tag, 0, 0, dqCClassColor, &data);
    // Colour settings entry 2 becomes the path's single colour.
    EXPECT_EQ(std::memcmp(data, red, 16), 0);

    // Later changes of the session leave the loaded path alone.
    const double moved[6] = {9, 9, 9, 9, 9, 9};
    // The origin element's data and the cutter's shift entry are overwritten; the path still
    // reports 1.0 and 3, so load copied them.
    dqAllocData(o, moved);
    dqSetIntListElem(dqGetChild(cutter, 0, 0, dqCClassIntList, nullptr), 1, 2);
    EXPECT_EQ(dqGetCLOrigin(tag)[0], 1.0);
    EXPECT_EQ(dqGetCLCutterShiftType(tag), 3u);
}

TEST_F(ClPath, MissingSettingsGiveTheFallbacks) {
    // Settings lists cut down to one entry: every other source is missing.
    dqSetData(dqGetParamTag(36), newIntList(1, nullptr));
    dqSetData(dqGetParamTag(37), newRealList(1, nullptr));
    dqSetData(dqGetParamTag(38), newColorList(1, nullptr));
    unsigned tag = load("X10\n");
    ASSERT_NE(tag, 0u);
    std::vector<unsigned char> buf = bufferOf(tag);
    // Offset 32 lies in the initial 88-byte record, which starts at offset 8.
    EXPECT_EQ(loadF64(&buf[32]), 100.0); // start Z
    // Offset 104 is the first value of the move record at offset 96. X10 written without a decimal
    // point is stored as 10 × 0.0001 = 0.001.
    EXPECT_EQ(loadF64(&buf[104]), 10 * 0.0001);
    unsigned ints = dqGetChild(tag, 0, 0, dqCClassIntList, nullptr);
    EXPECT_EQ(*dqGetIntListElem(ints, 1), 1u);
    void* data;
    dqGetChild(tag, 0, 1, dqCClassDouble, &data);
    EXPECT_EQ(*static_cast<double*>(data), 3.0);
    unsigned reals = dqGetChild(tag, 0, 0, dqCClassRealList, nullptr);
    EXPECT_DOUBLE_EQ(*dqGetRealListElem(reals, 5), deg(50));
    EXPECT_EQ(*dqGetRealListElem(reals, 20), 50.0);
    dqGetChild(tag, 0, 0, dqCClassColor, &data);
    const float blue[4] = {0, 0, 1, 1}, black[4] = {0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(data, blue, 16), 0);
    unsigned colours = dqGetChild(tag, 0, 0, dqCClassColorList, nullptr);
    // Missing colour-list entries turn black, but the single colour falls back to blue.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(dqGetColorListElem(colours, i), black, 16), 0);
}

// A path loaded with empty settings lists is the path a fresh session gives:
// every missing entry falls back on its default (the colour list aside,
// whose missing entries turn black).
TEST_F(ClPath, EveryMissingSettingFallsBackOnItsDefault) {
    const unsigned fresh = load("X10 A5\n");
    ASSERT_NE(fresh, 0u);
    // Empty lists, unlike the one-entry lists of the previous test, give no entry at all, so every
    // value must come from a default.
    dqSetData(dqGetParamTag(dqCParamIntSettings), newIntList(0, nullptr));
    dqSetData(dqGetParamTag(dqCParamRealSettings), newRealList(0, nullptr));
    const unsigned bare = load("X10 A5\n");
    ASSERT_NE(bare, 0u);

    EXPECT_EQ(bufferOf(bare), bufferOf(fresh));
    for (dqCClassEnum cls : {dqCClassIntList, dqCClassRealList}) {
        void* a = nullptr;
        void* b = nullptr;
        dqGetChild(fresh, 0, 0, cls, &a);
        dqGetChild(bare, 0, 0, cls, &b);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Compares 4 + 4×10 = 44 bytes of the int list and 8 + 8×21 = 176 bytes of the real list:
        // the ten and twenty-one entries seen above, plus a leading word.
        const unsigned size = cls == dqCClassIntList ? 4 + 4 * 10 : 8 + 8 * 21;
        EXPECT_EQ(std::memcmp(a, b, size), 0) << cls;
    }
    for (unsigned index : {0u, 1u}) {
        void* a = nullptr;
        void* b = nullptr;
        dqGetChild(fresh, 0, index, dqCClassDouble, &a);
        dqGetChild(bare, 0, index, dqCClassDouble, &b);
        EXPECT_EQ(*static_cast<double*>(b), *static_cast<double*>(a)) << index;
    }
}

TEST_F(ClPath, UndoThroughTheJournalBringsTheBufferBackByteForByte) {
    dqSetMark();
    unsigned tag = load("G90 G17\nG01 X1. Y2.\nG02 X3. I1. J1.\nA30. B-20. C400.\n");
    ASSERT_NE(tag, 0u);
    std::vector<unsigned char> loaded = bufferOf(tag);
    // Marked after the load but before the trace step, so replaying to this mark keeps the loaded
    // buffer and the cursor's starting position.
    unsigned afterLoad = dqSetMark();
    dqStartCLTrace(tag);
    dqGoCLNextTrace(tag);
    dqSetMark();
    dqDeleteTag(tag);
    dqSetMark();
    // After the delete the tag has no data, so the later match shows the replay restored the
    // buffer.
    EXPECT_EQ(dqGetData(tag), nullptr);

    int count = 0;
    dqDoToMark(afterLoad, 0, &count, nullptr); // through the journal file
    EXPECT_EQ(bufferOf(tag), loaded);
    const TraceCursor* c = findCursor(tag);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->current, 8u); // the trace step came after the mark
}

} // namespace
