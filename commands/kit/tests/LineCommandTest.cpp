// The kit's entry points for a library of lines, with a library of two
// lines whose own functions record what they were handed.
#include "kit/LineCommand.h"

#include <gtest/gtest.h>

namespace {

std::string g_longTitle(3 * OR_COMMAND_TEXT_SIZE, 'x');
const kit::Line kLines[] = {
    {"short", "短い", {0.1f, 0.2f, 0.3f}},
    {"long", g_longTitle.c_str(), {0.4f, 0.5f, 0.6f}},
};

struct Seen {
    int asked = 0, ran = 0;
    const kit::Line* line = nullptr;
    int argc = -1;
} g_seen;

int ask(const kit::Line& line, char* defaultText) {
    ++g_seen.asked;
    g_seen.line = &line;
    kit::copyText(defaultText, std::string("default of ") + line.config);
    return orInputText;
}

int run(const kit::Line& line, int argc, void**) {
    ++g_seen.ran;
    g_seen.line = &line;
    g_seen.argc = argc;
    return orResultMark;
}

std::string title(const kit::Line& line) { return std::string(line.title) + " (on)"; }

bool applies(int mode, const int* counts) { return mode == orModeIdle && counts && counts[1] > 0; }

struct Texts {
    char prompt[OR_COMMAND_TEXT_SIZE];
    char defaultText[OR_COMMAND_TEXT_SIZE];
};

} // namespace

const kit::LineCommand kit::command = {
    .lines = kLines, .applies = applies, .ask = ask, .run = run, .title = title};

TEST(LineCommand, CheckAsksTheLibrary) {
    int none[orCountCount] = {}, paths[orCountCount] = {0, 2};
    EXPECT_EQ(Check(orModeIdle, paths), 0);
    EXPECT_EQ(Check(orModeIdle, none), 1);
    EXPECT_EQ(Check(orModeTraceRunning, paths), 1);
    EXPECT_EQ(Check(orModeIdle, nullptr), 1);
}

TEST(LineCommand, TitlesComeFromTheLineTheConfigurationNames) {
    char text[OR_COMMAND_TEXT_SIZE];
    float colour[3] = {9, 9, 9};
    GetTitle("short", text, colour);
    EXPECT_STREQ(text, "短い (on)");
    EXPECT_EQ(colour[2], 0.3f);
    // A configuration text of no line: a "?" line in the colour the
    // program gave.
    for (const char* config : {"", "shor", "short ", static_cast<const char*>(nullptr)}) {
        colour[0] = 9;
        GetTitle(config, text, colour);
        EXPECT_STREQ(text, "?");
        EXPECT_EQ(colour[0], 9.0f);
    }
    // A title longer than the buffer is cut, with its zero.
    GetTitle("long", text, colour);
    EXPECT_EQ(std::strlen(text), std::size_t(OR_COMMAND_TEXT_SIZE - 1));
}

TEST(LineCommand, RunAnswersTheLineAskedLast) {
    Texts t;
    g_seen = {};
    EXPECT_EQ(GetMessage("long", t.prompt, t.defaultText), orInputText);
    EXPECT_EQ(g_seen.line, &kLines[1]);
    EXPECT_EQ(std::strlen(t.prompt), std::size_t(OR_COMMAND_TEXT_SIZE - 1));
    EXPECT_EQ(GetMessage("short", t.prompt, t.defaultText), orInputText);
    EXPECT_STREQ(t.prompt, "短い");
    EXPECT_STREQ(t.defaultText, "default of short");
    char answer[] = "1";
    int intermediate = 0;
    void* argv[2] = {answer, &intermediate};
    EXPECT_EQ(::Run(2, argv), orResultMark);
    EXPECT_EQ(g_seen.line, &kLines[0]);
    EXPECT_EQ(g_seen.argc, 2);

    // A question of no line asks nothing, and Run then runs nothing.
    g_seen = {};
    std::strcpy(t.defaultText, "left over");
    EXPECT_EQ(GetMessage("gone", t.prompt, t.defaultText), orInputNone);
    EXPECT_STREQ(t.prompt, "");
    EXPECT_STREQ(t.defaultText, "");
    EXPECT_EQ(::Run(2, argv), orResultNothing);
    EXPECT_EQ(g_seen.asked + g_seen.ran, 0);
}
