// Integer, real and colour lists: byte layouts, growth and copy-on-write.
#include "store/TypedList.h"
#include "StoreTestSupport.h"
#include "store/ClassSize.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace storetest;

namespace {

// Each test starts from a FreshSession; the helpers fetch the list tags held in parameter slots
// 36, 37 and 38, and word reads the i-th 32-bit word of a tag's data block, so word(tag, 0) is the
// stored count.
class TypedList : public ::testing::Test {
protected:
    FreshSession session;
    static unsigned intList() { return dqGetParamTag(36); }
    static unsigned realList() { return dqGetParamTag(37); }
    static unsigned colorList() { return dqGetParamTag(38); }
    static std::uint32_t word(unsigned tag, int i) {
        std::uint32_t w;
        // memcpy reads the word without assuming the block's alignment or type.
        std::memcpy(&w, static_cast<char*>(dqGetData(tag)) + 4 * i, 4);
        return w;
    }
};

// The lists are stored byte for byte in the journal and in scene files.
TEST_F(TypedList, GoldenByteLayouts) {
    const unsigned ints[2] = {7, 0x01020304};
    const double reals[1] = {1.5};
    const float colour[4] = {1.0f, 0.5f, 0.0f, 0.25f};
    struct Case {
        const char* name;
        void* block;
        dqCClassEnum cls;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"integer", DQ::newIntList(2, ints), dqCClassIntList, {2, 0, 0, 0, 7, 0, 0, 0, 4, 3, 2, 1}},
        {"real",
         DQ::newRealList(1, reals),
         dqCClassRealList,
         {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
        {"colour", DQ::newColorList(1, colour), dqCClassColorList, {1,    0, 0, 0, 0,    0,   0x80,
                                                                    0x3F, 0, 0, 0, 0x3F, 0,   0,
                                                                    0,    0, 0, 0, 0x80, 0x3E}},
        {"empty integer", DQ::newIntList(0, nullptr), dqCClassIntList, {0, 0, 0, 0}},
    };
    // Each case is added as a new tag, and only its first c.bytes.size() bytes are compared;
    // SCOPED_TRACE names the failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned t = dqAddData(c.cls, 0, c.block);
        ASSERT_NE(dqGetData(t), nullptr);
        EXPECT_EQ(bytesOf(dqGetData(t), c.bytes.size()), c.bytes);
    }
}

// A fresh real list holds 27 elements, so index 26 is its last and 27 is the first past the count;
// index 11 lies beyond the colour list, as setting it later raises the count to 12.
TEST_F(TypedList, GettersStopAtTheCount) {
    ASSERT_NE(dqGetRealListElem(realList(), 26), nullptr);
    EXPECT_EQ(*dqGetRealListElem(realList(), 26), 50.0);
    EXPECT_EQ(dqGetRealListElem(realList(), 27), nullptr);
    EXPECT_EQ(dqGetIntListElem(intList(), dqCIntSettingCount), nullptr);
    EXPECT_EQ(dqGetColorListElem(colorList(), 11), nullptr);
    // A tag of another kind is not read as a list.
    EXPECT_EQ(dqGetIntListElem(realList(), 0), nullptr);
    // A tag past the highest in the session also yields null.
    EXPECT_EQ(dqGetIntListElem(dqGetHighestTag() + 3, 0), nullptr);
}

// Writing inside the count leaves word 0 alone; writing at index 9 raises it to 9 + 1 = 10, while
// the first seven elements keep their values across the new block.
TEST_F(TypedList, SettingInsideKeepsTheCountAndBeyondGrowsIt) {
    dqSetIntListElem(intList(), 2, 25);
    EXPECT_EQ(word(intList(), 0), unsigned(dqCIntSettingCount));
    EXPECT_EQ(*dqGetIntListElem(intList(), 2), 25u);

    dqSetIntListElem(intList(), 9, 99);
    EXPECT_EQ(word(intList(), 0), 10u);
    const unsigned expected[7] = {0, 1, 25, 0, 0, 0, 0};
    for (unsigned i = 0; i < 7; ++i) EXPECT_EQ(*dqGetIntListElem(intList(), i), expected[i]) << i;
    EXPECT_EQ(*dqGetIntListElem(intList(), 9), 99u);

    const float red[4] = {1, 0, 0, 1};
    dqSetColorListElem(colorList(), 11, red);
    EXPECT_EQ(word(colorList(), 0), 12u);
    // The size is 4 bytes of count plus 12 colours of four 4-byte floats: 4 + 192 = 196.
    EXPECT_EQ(DQ::classSize(dqCClassColorList, dqGetData(colorList())), 196u);

    dqSetRealListElem(realList(), 29, 4.0);
    EXPECT_EQ(word(realList(), 0), 30u);
    // Growth rewrites only word 0: writing index 29 sets it to 30, while word 1 stays 27.
    EXPECT_EQ(word(realList(), 1), 27u); // the second word keeps the count it was made with
}

TEST_F(TypedList, RunsCopyValuesAndARunPastTheCountStillReplacesTheBlock) {
    const double values[3] = {7, 8, 9};
    // Three values from index 25 end at 27, so the count becomes 28.
    dqSetRealListElems(realList(), 25, 3, values);
    EXPECT_EQ(word(realList(), 0), 28u);
    EXPECT_EQ(*dqGetRealListElem(realList(), 27), 9.0);

    void* before = dqGetData(intList());
    // Even a zero-length run starting past the count grows it and replaces the block, so a pointer
    // taken earlier no longer points at the list.
    dqSetIntListElems(intList(), 12, 0, nullptr); // grows to 12, writes nothing
    EXPECT_NE(dqGetData(intList()), before);
    EXPECT_EQ(word(intList(), 0), 12u);
}

// A change writes a new block, so the old pointer still reads 10; the marks bracket the change,
// and undoing to the undo mark brings 10 back.
TEST_F(TypedList, OldPointersKeepOldValuesAndUndoRestores) {
    unsigned* old = dqGetIntListElem(intList(), 2);
    ASSERT_EQ(*old, 10u);
    dqSetMark();
    dqSetIntListElem(intList(), 2, 11);
    dqSetMark();
    EXPECT_EQ(*old, 10u);
    EXPECT_EQ(*dqGetIntListElem(intList(), 2), 11u);
    int count;
    dqDoToMark(dqGetUndoMark(), 0, &count, nullptr);
    EXPECT_EQ(*dqGetIntListElem(intList(), 2), 10u);
}

// A list tag added without data stays without it: setting an element creates no block, and the
// getter returns null.
TEST_F(TypedList, ListWithoutDataIsLeftAlone) {
    unsigned t = dqAddData(dqCClassIntList, 0, nullptr);
    dqSetIntListElem(t, 0, 5);
    EXPECT_EQ(dqGetData(t), nullptr);
    EXPECT_EQ(dqGetIntListElem(t, 0), nullptr);
}

} // namespace
