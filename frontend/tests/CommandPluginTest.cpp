// A command plug-in built against the public headers, loaded with dlopen
// into a program that links only the shared Fendal and Korvex: it starts a
// trace on the marked path, and the program's timer steps it to the end.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "fendal.h"

namespace {

using CheckFn = int (*)(int, int*);
using GetTitleFn = int (*)(const char*, char*, float*);
using GetMessageFn = int (*)(const char*, char*, char*);
using RunFn = int (*)(int, void**);

using Pose = std::array<double, 6>;

void expectPose(const Pose& actual, const Pose& expected) {
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "index " << i;
}

Pose toolPos() {
    Pose p{};
    feGetToolPos(p.data());
    return p;
}

class CommandPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        feViewStart(nullptr);
        handle_ = dlopen(TRACE_COMMAND_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        check_ = reinterpret_cast<CheckFn>(dlsym(handle_, "Check"));
        getTitle_ = reinterpret_cast<GetTitleFn>(dlsym(handle_, "GetTitle"));
        getMessage_ = reinterpret_cast<GetMessageFn>(dlsym(handle_, "GetMessage"));
        run_ = reinterpret_cast<RunFn>(dlsym(handle_, "Run"));
        ASSERT_TRUE(check_ && getTitle_ && getMessage_ && run_);
    }
    void TearDown() override {
        feEndCLTrace();
        if (handle_) dlclose(handle_);
        feViewEnd(nullptr);
    }

    int run(const char* value, int intermediate) {
        std::string text = value;
        void* argv[2] = {text.data(), &intermediate};
        return run_(2, argv);
    }

    void* handle_ = nullptr;
    CheckFn check_ = nullptr;
    GetTitleFn getTitle_ = nullptr;
    GetMessageFn getMessage_ = nullptr;
    RunFn run_ = nullptr;
};

TEST_F(CommandPlugin, StartsATraceThatTheTimerStepsToTheEnd) {
    std::string nc = std::string(ORVANE_TEST_DIR) + "/data/square.nc";
    ASSERT_EQ(feAddLoadFile(nc.data(), nullptr), 0);
    unsigned path = 0;
    for (unsigned t = 1; t < unsigned(feGetHighestTag()); ++t)
        if (dqGetClass(t) == dqCClassClPath) path = t;
    ASSERT_NE(path, 0u);
    dqSetIntListElem(dqGetParamTag(36), 2, 1); // one move per tick

    // Offered only once the path is marked for the command.
    int counts[6];
    feGetSelectedTypes(counts);
    EXPECT_NE(check_(0, counts), 0);
    feSelectFigures(1, &path);
    feClearSelectColor();
    feGetSelectedTypes(counts);
    EXPECT_EQ(check_(0, counts), 0);
    EXPECT_NE(check_(2, counts), 0); // not while a trace runs

    char title[1024] = {}, prompt[1024] = {}, defaultText[1024] = {};
    float colour[3] = {};
    getTitle_("40", title, colour);
    EXPECT_STRNE(title, "");
    ASSERT_EQ(getMessage_("40", prompt, defaultText), 4);
    EXPECT_STREQ(defaultText, "0;0;100;1");

    ASSERT_EQ(run("50", 0), 2);
    EXPECT_EQ(feGetStatusType(), 2);
    EXPECT_EQ(feGetMSecTimer(), 40);
    Pose point{};
    int steps = 0;
    ASSERT_EQ(feGetCLTrace(point.data(), &steps), path);
    EXPECT_EQ(steps, 1);
    EXPECT_GT(feGetCLTraceRate(), 0.5);
    EXPECT_LT(feGetCLTraceRate(), 1.0);
    expectPose(toolPos(), point);
    EXPECT_EQ(dqGetSelectType(path, nullptr), 4u); // shown as selected

    // The program's timer: step, read the point, move the tool.
    int ticks = 0;
    while (feGoCLNextTrace() == 0 && ticks < 100) {
        ++ticks;
        feGetCLTrace(point.data(), &steps);
        feSetToolPos(point.data());
    }
    EXPECT_GT(ticks, 0);
    EXPECT_DOUBLE_EQ(feGetCLTraceRate(), 1.0);
    expectPose(toolPos(), {0, 0, 5, 0, 0, 0}); // the square's last move

    feEndCLTrace();
    EXPECT_EQ(feGetCLTrace(nullptr, nullptr), 0u);
    expectPose(toolPos(), {0, 0, 100, 0, 0, 0}); // the start position
    // Dragging the slider with no trace running starts nothing.
    EXPECT_EQ(run("20", 1), 0);
    EXPECT_EQ(feGetCLTrace(nullptr, nullptr), 0u);
}

} // namespace
