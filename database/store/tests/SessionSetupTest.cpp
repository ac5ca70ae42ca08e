// What dqCreateSession builds: the root's children with their tags.
#include "StoreTestSupport.h"
#include "shapes/MachineAxis.h"
#include "shapes/MachineChain.h"
#include "store/Session.h"
#include "store/SettingsLists.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <string>

using namespace storetest;

namespace {

// A fresh session puts the root at tag 0 and its child-list head at tag 1. Parameter numbers map
// to fixed tags: 33 to tag 2, and 25 to 30 to tags 3 to 8. For example, i = 5 reads parameter 30
// and expects tag 8.
TEST(SessionSetup, RootChildrenHaveTheirStandardTags) {
    FreshSession session;
    EXPECT_EQ(dqGetClass(0), dqCClassRoot);
    EXPECT_EQ(dqGetClass(1), dqCClassChildHead);
    EXPECT_EQ(dqGetParamTag(33), 2u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dqGetParamTag(25 + i), 3u + i);
    EXPECT_EQ(dqGetParamTag(34), 9u);
    EXPECT_EQ(dqGetParamTag(36), 10u);
    EXPECT_EQ(dqGetParamTag(37), 11u);
    EXPECT_EQ(dqGetParamTag(38), 12u);
    void* pattern = nullptr;
    // The child index is not the ring position. Position 1 of the ring 2..33 is tag 3, yet text
    // index 1 yields tag 14. dqGetChild also writes the child's data pointer through the last
    // argument.
    EXPECT_EQ(dqGetChild(0, 0, 20, dqCClassText, &pattern), 33u);
    EXPECT_STREQ(static_cast<char*>(pattern), "*.pdb");
    EXPECT_EQ(dqGetChild(0, 0, 1, dqCClassText, &pattern), 14u);
    EXPECT_STREQ(static_cast<char*>(pattern), "*.nc;O*.*");

    // The ring of the root runs 2..33 in order.
    unsigned it, expected = 2;
    // dqGetFirstChildTag and dqGetNextChildTag share their position through `it` and return 0 at
    // the end of the ring. Ending with expected at 34 proves there are exactly 32 children, with
    // no gaps or repeats.
    for (unsigned t = dqGetFirstChildTag(0, 0, &it); t; t = dqGetNextChildTag(&it))
        EXPECT_EQ(t, expected++);
    EXPECT_EQ(expected, 34u);
    // Tag 9, which parameter 34 names, holds an unsigned value whose default is 2.
    EXPECT_EQ(*static_cast<unsigned*>(dqGetData(9)), 2u);
}

// Parameter 33 holds the machine record, with six axes in the order 2, 0, 1, 3, 4, 5. Each axis
// record has a two-character name with no terminator, so only two bytes are compared.
TEST(SessionSetup, MachineAndAxisRecords) {
    FreshSession session;
    auto* machine = static_cast<DQ::MachineRecord*>(dqGetData(dqGetParamTag(33)));
    EXPECT_EQ(machine->count, 6u);
    const unsigned order[6] = {2, 0, 1, 3, 4, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(machine->order[i], order[i]);
    const char* names[6] = {"XM", "YM", "ZM", "AR", "BR", "CR"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(names[i]);
        auto* axis = static_cast<DQ::AxisRecord*>(dqGetData(dqGetParamTag(25 + i)));
        EXPECT_EQ(std::string(axis->name, 2), names[i]);
        for (int k = 0; k < 3; ++k) {
            // Each axis direction is a unit vector along coordinate i % 3, and its pivot is at the
            // origin. For example, "BR" (i = 4) has 4 % 3 = 1, so its direction is (0, 1, 0), the
            // same as "YM".
            EXPECT_EQ(axis->direction[k], k == i % 3 ? 1.0 : 0.0);
            EXPECT_EQ(axis->pivot[k], 0.0);
        }
        // The six reserved bytes must all be zero, because they are written out as they stand.
        EXPECT_EQ(std::string(axis->reserved, 6), std::string(6, '\0'));
    }
}

// This test spot-checks the default values in the three settings lists. Indices that are not
// listed here are covered by the table-driven test below.
TEST(SessionSetup, DefaultSettings) {
    FreshSession session;
    const unsigned ints[7] = {0, 1, 10, 0, 0, 0, 0};
    for (unsigned i = 0; i < 7; ++i)
        EXPECT_EQ(*dqGetIntListElem(dqGetParamTag(36), i), ints[i]) << i;
    struct Real {
        unsigned index;
        double value;
    } reals[] = {{2, 0.0001},
                 {4, 0.17453292519943295},
                 {8, 100.0},
                 {14, 0.1},
                 {17, 0.00017453292519943296},
                 {19, 0.8726646259971648},
                 {24, 5.0},
                 {26, 50.0}};
    for (const Real& r : reals)
        EXPECT_DOUBLE_EQ(*dqGetRealListElem(dqGetParamTag(37), r.index), r.value) << r.index;
    // Index 27 is past the end of the real list, so the getter returns null rather than reading
    // beyond it.
    EXPECT_EQ(dqGetRealListElem(dqGetParamTag(37), 27), nullptr);
    const float* grey = dqGetColorListElem(dqGetParamTag(38), 3);
    EXPECT_EQ(grey[0], 0.1f);
    EXPECT_EQ(grey[3], 1.0f);
    // Colour entry 10 is opaque pure red, and all four components are compared at once.
    const float* alarm = dqGetColorListElem(dqGetParamTag(38), 10);
    EXPECT_EQ(std::vector<float>(alarm, alarm + 4), (std::vector<float>{1, 0, 0, 1}));
}

// The one table of defaults is what a fresh session's lists hold, entry by
// entry and with nothing beyond it.
TEST(SessionSetup, SettingsListsHoldTheDefaultsTable) {
    FreshSession session;
    const unsigned ints = dqGetParamTag(dqCParamIntSettings);
    for (const auto& row : DQ::kIntSettings) {
        SCOPED_TRACE(row.name);
        // The ASSERT stops this row before the null pointer would be dereferenced on the next
        // line.
        ASSERT_NE(dqGetIntListElem(ints, row.entry), nullptr);
        EXPECT_EQ(*dqGetIntListElem(ints, row.entry), row.value);
    }
    // Asking at the count index must give null. This proves the list ends exactly where the table
    // does, with no extra entries.
    EXPECT_EQ(dqGetIntListElem(ints, dqCIntSettingCount), nullptr);

    const unsigned reals = dqGetParamTag(dqCParamRealSettings);
    for (const auto& row : DQ::kRealSettings) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(dqGetRealListElem(reals, row.entry), nullptr);
        // The comparison is exact rather than approximate, because the list must hold the table's
        // values unchanged.
        EXPECT_EQ(*dqGetRealListElem(reals, row.entry), row.value);
    }
    EXPECT_EQ(dqGetRealListElem(reals, dqCRealSettingCount), nullptr);

    const unsigned colours = dqGetParamTag(dqCParamColorSettings);
    for (const auto& row : DQ::kColorSettings) {
        SCOPED_TRACE(row.name);
        const float* c = dqGetColorListElem(colours, row.entry);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(std::vector<float>(c, c + 4), std::vector<float>(row.rgba, row.rgba + 4));
    }
    EXPECT_EQ(dqGetColorListElem(colours, dqCColorSettingCount), nullptr);
}

// Each named parameter number gives an element of the class it names.
TEST(SessionSetup, ParameterNumbersNameTheirElements) {
    FreshSession session;
    const struct {
        dqCParamEnum param;
        dqCClassEnum cls;
    } cases[] = {
        {dqCParamOrigin, dqCClassOrigin},           {dqCParamCutter, dqCClassCutter},
        {dqCParamHolder, dqCClassHolder},           {dqCParamSpindle, dqCClassSpindle},
        {dqCParamMachine, dqCClassMachine},         {dqCParamViewSplit, dqCClassUInt},
        {dqCParamIntSettings, dqCClassIntList},     {dqCParamRealSettings, dqCClassRealList},
        {dqCParamColorSettings, dqCClassColorList},
    };
    // Each parameter's tag must hold an element of the class named with it in cases.
    for (const auto& c : cases) EXPECT_EQ(dqGetClass(dqGetParamTag(c.param)), c.cls) << c.param;
    const dqCParamEnum axes[6] = {dqCParamAxisX, dqCParamAxisY, dqCParamAxisZ,
                                  dqCParamAxisA, dqCParamAxisB, dqCParamAxisC};
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(dqGetClass(dqGetParamTag(axes[i])), dqCClassAxis) << i;
        auto* axis = static_cast<DQ::AxisRecord*>(dqGetData(dqGetParamTag(axes[i])));
        // Each axis parameter picks the axis whose name begins with the matching letter of
        // "XYZABC".
        EXPECT_EQ(axis->name[0], "XYZABC"[i]);
    }
}

// Counts the directory entries whose names start with "OR". rfind with position 0 only matches at
// the start, so it acts as a prefix test.
int journalFilesIn(const std::string& dir) {
    int n = 0;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d)) n += std::string(e->d_name).rfind("OR", 0) == 0;
    closedir(d);
    return n;
}

// TMPDIR is set before the first dqCreateSession, which is why FreshSession is not used here.
// Creating the session again without destroying it resets it: the highest tag returns to its first
// value, the mark is cleared, and there is still only one journal file.
TEST(SessionSetup, RecreatingGivesTheSameTagsAndOneJournalFile) {
    char dir[] = "/tmp/orvane-journal-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    setenv("TMPDIR", dir, 1);
    dqCreateSession();
    unsigned high = dqGetHighestTag();
    dqAddData(dqCClassDouble, 0, nullptr);
    dqSetMark();
    dqCreateSession();
    EXPECT_EQ(dqGetHighestTag(), high);
    EXPECT_EQ(dqGetLastMark(), 0u);
    EXPECT_EQ(journalFilesIn(dir), 1);
    dqDestroySession();
    // Destroying the session removes the journal file, so the directory is empty and the rmdir
    // below can succeed.
    EXPECT_EQ(journalFilesIn(dir), 0);
    // TMPDIR is unset so that later tests do not write into this removed directory.
    unsetenv("TMPDIR");
    rmdir(dir);
}

TEST(SessionSetup, AProcessThatExitsWithoutDestroyingLeavesNoJournal) {
    char dir[] = "/tmp/orvane-exit-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // The forked child ends without calling dqDestroySession. Its exit code reports whether
    // exactly one journal file existed after the two creates: 0 if so, 3 otherwise. The parent
    // then checks that the file was gone once the child exited.
    pid_t child = fork();
    if (child == 0) {
        // setenv runs only in the child, so the parent's TMPDIR is left unchanged.
        setenv("TMPDIR", dir, 1);
        dqCreateSession();
        dqCreateSession();
        std::exit(journalFilesIn(dir) == 1 ? 0 : 3); // no dqDestroySession
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "one journal file while the session lives";
    EXPECT_EQ(journalFilesIn(dir), 0);
    rmdir(dir);
}

} // namespace

namespace {

// The standard objects follow the 34 root-child tags: origin at 34, cutter at 38, holder at 46 and
// spindle at 52. The last tag used is 58. Any change in how many tags one of these objects takes
// shifts every tag after it.
TEST(SessionSetup, StandardObjectsFollowTheRootChildren) {
    FreshSession session;
    EXPECT_EQ(dqGetParamTag(7), 34u);
    EXPECT_EQ(dqGetClass(34), dqCClassOrigin);
    EXPECT_EQ(dqGetParamTag(22), 38u);
    EXPECT_EQ(dqGetClass(38), dqCClassCutter);
    EXPECT_EQ(dqGetParamTag(24), 46u);
    EXPECT_EQ(dqGetClass(46), dqCClassHolder);
    EXPECT_EQ(dqGetParamTag(39), 52u);
    EXPECT_EQ(dqGetClass(52), dqCClassSpindle);
    EXPECT_EQ(dqGetHighestTag(), 59u);
    // The set-up makes no journal records and no marks.
    for (unsigned t = 0; t < dqGetHighestTag(); ++t) {
        unsigned cls = dqGetClass(t);
        EXPECT_TRUE(cls != dqCClassDataJournal && cls != dqCClassLinkJournal && cls != dqCClassMark)
            << t;
    }
    EXPECT_EQ(dqGetLastMark(), 0u);
}

// Any change of a stored layout or of a default shows up here: the scene file
// of a fresh session, byte for byte.
TEST(SessionSetup, FreshSessionSavesTheGoldenSceneFile) {
    // The scene is saved into a temporary directory and compared byte for byte with a stored
    // golden file.
    FreshSession session;
    char dir[] = "/tmp/orvane-golden-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/fresh.mcv";
    dqSaveMCVFile(path.c_str());
    auto slurp = [](const std::string& p) {
        std::FILE* f = std::fopen(p.c_str(), "rb");
        std::vector<unsigned char> bytes;
        // A file that cannot be opened reads as empty.
        if (!f) return bytes;
        for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
        return bytes;
    };
    std::vector<unsigned char> golden =
        slurp(std::string(ORVANE_TEST_DIR) + "/data/fresh-session.mcv");
    // Without this check, a missing golden file and a failed save would both read as empty and
    // compare equal.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(slurp(path), golden);
    unlink(path.c_str());
    rmdir(dir);
}

} // namespace
