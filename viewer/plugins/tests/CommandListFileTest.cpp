// The command-list file's lines: names, configuration texts, comments and
// the lines that must never name a library.
#include "plugins/CommandListFile.h"

#include <gtest/gtest.h>

namespace {

// One parse input with the (name, config) pairs it must give, in file order.
struct Case {
    const char* what;
    std::string text;
    std::vector<std::pair<std::string, std::string>> expected; // name, config
};

TEST(CommandListFile, ParsesNamesAndConfigurationTexts) {
    // Names of exactly kCommandNameMax characters are accepted, and one more character rejects the
    // line.
    const std::string longName(kCommandNameMax, 'n');
    const std::string tooLong(kCommandNameMax + 1, 'n');
    // The expected configuration is kCommandLineMax minus the five characters of "tool|", so the
    // whole line, name and bar included, is held to kCommandLineMax.
    const std::string longConfig(2000, 'c');
    const Case cases[] = {
        {"name and config", "trace|start\n", {{"trace", "start"}}},
        {"only the first bar splits", "tool|a|b\n", {{"tool", "a|b"}}},
        {"no bar: the whole line names", "checks\n", {{"checks", ""}}},
        {"empty config", "checks|\n", {{"checks", ""}}},
        {"last line without line end", "a|1\nb|2", {{"a", "1"}, {"b", "2"}}},
        {"CRLF line ends", "a|1\r\nb|2\r\n", {{"a", "1"}, {"b", "2"}}},
        {"a comment line is ignored", "/trace|start\ntool|d\n", {{"tool", "d"}}},
        {"a comment with only a slash", "/\n", {}},
        {"lines without a name", "\n|config\n\r\n", {}},
        {"file order kept", "b|\na|\nc|\n", {{"b", ""}, {"a", ""}, {"c", ""}}},
        {"longest name", longName + "|x\n", {{longName, "x"}}},
        {"too long a name is skipped", tooLong + "|x\n", {}},
        {"a path is no name", "../evil|x\nsub/lib|x\n..|x\n.|x\n", {}},
        {"a zero byte is no name", std::string("a\0b|x\n", 6), {}},
        {"blank name kept as written", " a|x\n", {{" a", "x"}}},
        // A long line is cut; its rest does not become a plug-in of its own.
        {"long line cut, rest dropped",
         "tool|" + longConfig + "\nnext|\n",
         {{"tool", longConfig.substr(0, kCommandLineMax - 5)}, {"next", ""}}},
        {"empty file", "", {}},
    };
    // SCOPED_TRACE puts the case's description on every failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<CommandListEntry> entries = parseCommandList(c.text);
        // ASSERT ends the case on a count mismatch, before the loop below can index past either
        // list.
        ASSERT_EQ(entries.size(), c.expected.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].name, c.expected[i].first);
            EXPECT_EQ(entries[i].config, c.expected[i].second);
        }
    }
}

TEST(CommandListFile, NumbersLinesAsTheFileHasThem) {
    const auto entries = parseCommandList("/comment\n\na|\r\nb|\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].line, 3);
    EXPECT_EQ(entries[1].line, 4);
}

TEST(CommandListFile, ReadsAtMostTheLimit) {
    // A file that cannot be opened gives an empty text, not an error.
    EXPECT_TRUE(readCommandListFile("/nonexistent/ORCommands.txt").empty());
    const std::string path = ::testing::TempDir() + "ORCommands-limit.txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    const std::string text(10000, 'x');
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    // The limit caps the bytes read, 4096 of 10000 here, while the default limit reads all 10000
    // bytes.
    EXPECT_EQ(readCommandListFile(path, 4096).size(), 4096u);
    EXPECT_EQ(readCommandListFile(path).size(), 10000u);
    // Deletes the temporary file so later runs start without it.
    std::remove(path.c_str());
}

} // namespace
