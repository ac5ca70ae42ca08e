// Tags, links, child rings, deletion and table growth.
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

using namespace storetest;

namespace {

// The fixture gives every test its own fresh session, created before the test and destroyed after
// it.
class TagStore : public ::testing::Test {
protected:
    FreshSession session;
};

TEST_F(TagStore, HighestTagIsOnePastTheLastEntry) {
    unsigned high = dqGetHighestTag();
    // There must be at least 34 tags, because the root's children alone take tags 0 to 33.
    EXPECT_GE(high, 34u);
    EXPECT_EQ(dqGetClass(high), dqCClassInvalid);
    // The link of an out-of-range tag is reported as the Invalid class value, cast to unsigned.
    EXPECT_EQ(dqGetLinkTag(high), unsigned(dqCClassInvalid));
    EXPECT_NE(dqGetClass(high - 1), dqCClassInvalid);
}

// A link of 0 makes the new element link to itself. Any other link is stored unchanged, and a null
// data pointer is kept as null.
TEST_F(TagStore, AddWithLinkZeroLinksToItself) {
    double v = 1.5;
    unsigned t = dqAddData(dqCClassDouble, 0, block(v));
    // New elements are appended, so the returned tag is always the last one in the table.
    EXPECT_EQ(t, dqGetHighestTag() - 1);
    EXPECT_EQ(dqGetLinkTag(t), t);
    EXPECT_EQ(dqGetClass(t), dqCClassDouble);
    EXPECT_EQ(*static_cast<double*>(dqGetData(t)), 1.5);
    unsigned u = dqAddData(dqCClassDouble, 5, nullptr);
    EXPECT_EQ(dqGetLinkTag(u), 5u);
    EXPECT_EQ(dqGetData(u), nullptr);
}

TEST_F(TagStore, DataBeyondTheHighestTagIsTheTitle) {
    dqSetTitle("scene");
    // Any tag beyond the highest returns the title. The highest tag itself returns the same data
    // as tag 0.
    EXPECT_STREQ(static_cast<const char*>(dqGetData(dqGetHighestTag() + 7)), "scene");
    EXPECT_EQ(dqGetData(dqGetHighestTag()), dqGetData(0));
}

// None of these setters may act on a tag at or beyond the highest, and none may grow the table.
TEST_F(TagStore, SettersIgnoreTagsBeyondTheHighest) {
    unsigned high = dqGetHighestTag();
    double v = 2;
    dqSetData(high, block(v));
    dqAllocData(high, &v);
    dqSetLinkTag(high, 3);
    EXPECT_EQ(dqGetHighestTag(), high);
}

TEST_F(TagStore, LinkOfTheRootCannotBeChanged) {
    dqSetLinkTag(0, 5);
    EXPECT_EQ(dqGetLinkTag(0), 0u);
}

// dqCreateData copies into a new block of the given size. A size of 0 gives null.
TEST_F(TagStore, CreateDataCopiesAndRefusesZero) {
    EXPECT_EQ(dqCreateData("abc", 0), nullptr);
    char text[] = "abc";
    auto* copy = static_cast<char*>(dqCreateData(text, 4));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, "abc");
}

// addObject puts the child-list head at obj + 1. An empty ring is a head that links to itself. An
// index of 0xFFFFFFFF appends the child, and each append is placed just before the head.
TEST_F(TagStore, ChildrenRunInTagOrderAroundARing) {
    double a = 1, b = 2, c = 3;
    unsigned obj = addObject(dqCClassBlock, nullptr);
    unsigned head = obj + 1;
    EXPECT_EQ(dqGetLinkTag(head), head); // empty ring
    unsigned it;
    EXPECT_EQ(dqGetFirstChildTag(obj, 0, &it), 0u);

    unsigned ca = dqAllocChild(obj, 0, 0xFFFFFFFF, dqCClassDouble, &a);
    unsigned cb = dqAllocChild(obj, 0, 0xFFFFFFFF, dqCClassDouble, &b);
    unsigned cc = dqAllocChild(obj, 0, 0xFFFFFFFF, dqCClassColor, nullptr);
    ASSERT_TRUE(ca && cb && cc);
    EXPECT_EQ(dqGetLinkTag(head), ca);
    EXPECT_EQ(dqGetLinkTag(ca), cb);
    EXPECT_EQ(dqGetLinkTag(cb), cc);
    EXPECT_EQ(dqGetLinkTag(cc), head);

    std::vector<unsigned> seen;
    for (unsigned t = dqGetFirstChildTag(obj, 0, &it); t; t = dqGetNextChildTag(&it))
        seen.push_back(t);
    EXPECT_EQ(seen, (std::vector<unsigned>{ca, cb, cc}));

    void* data = nullptr;
    EXPECT_EQ(dqGetChild(obj, 0, 1, dqCClassDouble, &data), cb);
    EXPECT_EQ(*static_cast<double*>(data), 2.0);
    data = &c;
    // dqGetChild clears the output pointer when it finds nothing. It is preset to &c so the test
    // can see that it was overwritten.
    EXPECT_EQ(dqGetChild(obj, 0, 2, dqCClassDouble, &data), 0u);
    EXPECT_EQ(data, nullptr);
    // Lists other than 0 do not exist; a head has no children of its own.
    EXPECT_EQ(dqGetFirstChildTag(obj, 1, &it), 0u);
    EXPECT_EQ(dqGetFirstChildTag(head, 0, &it), 0u);
    EXPECT_EQ(dqAllocChild(obj, 1, 0, dqCClassDouble, &a), 0u);
}

// An existing index keeps the child's tag but gives it a fresh copy of the data. Index 0xFFFFFFFF
// always adds a new tag.
TEST_F(TagStore, AllocChildReplacesTheIndexedChildWithACopy) {
    double a = 1, b = 2;
    unsigned obj = addObject(dqCClassBlock, nullptr);
    unsigned first = dqAllocChild(obj, 0, 0, dqCClassDouble, &a);
    void* before = dqGetData(first);
    EXPECT_EQ(dqAllocChild(obj, 0, 0, dqCClassDouble, &b), first);
    EXPECT_NE(dqGetData(first), before);
    EXPECT_EQ(*static_cast<double*>(dqGetData(first)), 2.0);
    EXPECT_EQ(*static_cast<double*>(before), 1.0); // old blocks are never freed
    EXPECT_NE(dqAllocChild(obj, 0, 0xFFFFFFFF, dqCClassDouble, &b), first);
}

// Setting index 3 on an empty ring fills positions 0 to 2 with children whose data is null. Those
// children still have tags, so dqGetChild returns nonzero for them.
TEST_F(TagStore, SetChildBeyondTheCountPadsWithEmptyChildren) {
    double a = 7;
    unsigned obj = addObject(dqCClassBlock, nullptr);
    unsigned t = dqAllocChild(obj, 0, 3, dqCClassDouble, &a);
    for (unsigned i = 0; i < 3; ++i) {
        void* data = &a;
        EXPECT_NE(dqGetChild(obj, 0, i, dqCClassDouble, &data), 0u);
        EXPECT_EQ(data, nullptr);
    }
    EXPECT_EQ(dqGetChild(obj, 0, 3, dqCClassDouble, nullptr), t);
}

// Deletion marks the object, its head and its children as Empty but leaves their links in place.
// Walking by links still works, but dqGetFirstChildTag refuses, because the head is no longer of
// the head class.
TEST_F(TagStore, DeleteEmptiesObjectHeadsAndMembersButKeepsLinks) {
    double a = 1;
    unsigned outer = addObject(dqCClassBlock, nullptr);
    unsigned inner = dqAllocChild(outer, 0, 0xFFFFFFFF, dqCClassDouble, &a);
    unsigned second = dqAllocChild(outer, 0, 0xFFFFFFFF, dqCClassColor, nullptr);
    dqDeleteTag(outer);
    for (unsigned t : {outer, outer + 1, inner, second}) EXPECT_EQ(dqGetClass(t), dqCClassEmpty);
    EXPECT_EQ(dqGetLinkTag(outer + 1), inner);
    EXPECT_EQ(dqGetLinkTag(inner), second);
    // The ring still runs through the emptied children.
    unsigned it;
    EXPECT_EQ(dqGetFirstChildTag(outer, 0, &it), 0u); // the head is no longer a head
    it = outer + 1;
    EXPECT_EQ(dqGetNextChildTag(&it), inner);
    EXPECT_EQ(dqGetNextChildTag(&it), second);

    unsigned mark = dqSetMark();
    // An unchanged highest tag shows that none of these deletions added anything, such as a
    // journal record.
    unsigned high = dqGetHighestTag();
    dqDeleteTag(outer); // already empty
    dqDeleteTag(0);     // the root
    dqDeleteTag(1);     // a head
    dqDeleteTag(mark);  // a mark
    EXPECT_EQ(dqGetHighestTag(), high);
    EXPECT_EQ(dqGetClass(0), dqCClassRoot);
    EXPECT_EQ(dqGetClass(1), dqCClassChildHead);
    EXPECT_EQ(dqGetClass(mark), dqCClassMark);
}

// Adding a head right after the child, with the child's tag as its data, turns the child into an
// object, just as addObject does. Deletion must then follow that inner ring too.
TEST_F(TagStore, DeletionReachesNestedRings) {
    unsigned outer = addObject(dqCClassBlock, nullptr);
    unsigned child = dqAllocChild(outer, 0, 0xFFFFFFFF, dqCClassCone, nullptr);
    // A child that is itself an object with a ring of its own.
    unsigned head = dqAddData(dqCClassChildHead, 0, dqCreateData(&child, 4));
    ASSERT_EQ(head, child + 1);
    double a = 3;
    unsigned grandchild = dqAllocChild(child, 0, 0xFFFFFFFF, dqCClassDouble, &a);
    dqDeleteTag(outer);
    EXPECT_EQ(dqGetClass(child), dqCClassEmpty);
    EXPECT_EQ(dqGetClass(head), dqCClassEmpty);
    EXPECT_EQ(dqGetClass(grandchild), dqCClassEmpty);
}

// Every existing and new tag's link and data pointer are recorded, then checked after 3000
// appends. The data pointers must stay the same while the table grows. The links use i % 7, so 0
// makes a self-link and 1 to 6 are stored as given.
TEST_F(TagStore, GrowingTheTableKeepsEveryEntry) {
    struct Seen {
        unsigned tag, link;
        void* data;
    };
    std::vector<Seen> seen;
    for (unsigned t = 0; t < dqGetHighestTag(); ++t)
        seen.push_back({t, dqGetLinkTag(t), dqGetData(t)});
    for (int i = 0; i < 3000; ++i) {
        double v = i;
        unsigned t = dqAddData(dqCClassDouble, i % 7, block(v));
        seen.push_back({t, dqGetLinkTag(t), dqGetData(t)});
    }
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.tag);
        EXPECT_EQ(dqGetLinkTag(s.tag), s.link);
        EXPECT_EQ(dqGetData(s.tag), s.data);
    }
    EXPECT_EQ(*static_cast<double*>(dqGetData(seen.back().tag)), 2999.0);
}

TEST_F(TagStore, ParamTagsOutsideTheTableAreZero) {
    // Unmapped parameter numbers give 0, and so do negative numbers and numbers far past the
    // table.
    for (int n : {-1, 0, 1, 6, 8, 21, 23, 31, 32, 35, 40, 1000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(dqGetParamTag(n), 0u);
    }
}

// The session is destroyed first, so every call runs with no session. Each one returns 0, null or
// Invalid, and dqDoToMark sets its count to 0.
TEST(TagStoreWithoutSession, EveryCallSeesNoEntries) {
    dqDestroySession();
    EXPECT_EQ(dqGetHighestTag(), 0u);
    EXPECT_EQ(dqAddData(dqCClassDouble, 0, nullptr), 0u);
    EXPECT_EQ(dqGetData(0), nullptr);
    EXPECT_EQ(dqGetClass(0), dqCClassInvalid);
    EXPECT_EQ(dqSetMark(), 0u);
    EXPECT_EQ(dqGetTitle(), nullptr);
    int count = 5;
    EXPECT_EQ(dqDoToMark(0, 0, &count, nullptr), 0);
    EXPECT_EQ(count, 0);
}

} // namespace
