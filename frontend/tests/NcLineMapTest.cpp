// The line map against the NC reader itself: on random programs whose
// lines mix move words with comments, lower-case words and words without
// moves, every move record maps to the line its X value names; and the
// export that hands a record's line to reports.
#include "NcLineMap.h"

#include "FendalTestSupport.h"
#include "fendal.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// A folder of its own per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "ORlinemapXXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : "";
        EXPECT_FALSE(path_.empty());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// A line that carries no move, made of pieces the reader ignores.
std::string noise(std::mt19937& rng) {
    static const char* pieces[] = {"N10",
                                   "G01",
                                   "F1200.",
                                   "S8000 M03",
                                   "(X10. IN A COMMENT)",
                                   "x5. y5.",
                                   "(NOTE: Z IS NO WORD HERE)",
                                   "T1 M06",
                                   "%",
                                   ";comment",
                                   "/",
                                   "R5.",
                                   "G90"};
    std::uniform_int_distribution<int> pick(0, int(std::size(pieces)) - 1), count(0, 3);
    std::string s;
    for (int k = count(rng); k > 0; --k) s += std::string(pieces[pick(rng)]) + " ";
    return s;
}

TEST(NcLineMap, MovesMapToTheLinesTheReaderTookThemFrom) {
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> kind(0, 5);
    for (int round = 0; round < 20; ++round) {
        TempDir dir;
        std::string program = "G90 G01\n";
        std::vector<unsigned> moveLines; // the line of each move, in order
        unsigned line = 1;
        for (int i = 0; i < 60; ++i) {
            ++line;
            std::string text = noise(rng);
            switch (kind(rng)) {
            case 0:
            case 1: break; // no move
            case 2:
                // A line past 255 characters is two blocks: a move in each.
                text = std::string(250, ' ') + "X" + std::to_string(line) + ". " +
                       std::string(10, ' ') + "X" + std::to_string(line) + ". Y1.";
                moveLines.push_back(line);
                moveLines.push_back(line);
                break;
            case 3:
                text += "(CUT) Z-1. X" + std::to_string(line) + ".";
                moveLines.push_back(line);
                break;
            default:
                text = "X" + std::to_string(line) + ". " + text;
                moveLines.push_back(line);
                break;
            }
            program += text + (i % 3 ? "\n" : "\r\n");
        }
        writeFile(dir / "p.nc", program);
        dqCreateSession();
        std::string path = (dir / "p.nc").string();
        double progress = 0;
        const unsigned tag = dqCreateCLFromNCFile(path.data(), &progress);
        ASSERT_NE(tag, 0u);

        NcLineMap map;
        ASSERT_TRUE(map.read(path));
        map.expectMoves(dqWalkCLMoves(tag, nullptr, nullptr));
        ASSERT_TRUE(map.valid()) << program;
        struct Seen {
            const NcLineMap* map;
            std::vector<unsigned> lines;
            std::vector<double> xs;
        } seen{&map, {}, {}};
        dqWalkCLMoves(
            tag,
            [](const gqCCLMove* m, void* user) {
                auto* s = static_cast<Seen*>(user);
                const std::optional<NcLine> l = s->map->line(m->index);
                s->lines.push_back(l ? l->number : 0);
                s->xs.push_back(m->steps[6 * (m->count - 1)]);
                return 0;
            },
            &seen);
        ASSERT_EQ(seen.lines, moveLines);
        for (std::size_t i = 0; i < seen.xs.size(); ++i) EXPECT_DOUBLE_EQ(seen.xs[i], moveLines[i]);
        const std::optional<NcLine> first = map.line(1);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->text.find('\r'), std::string::npos);
        EXPECT_FALSE(map.line(0));
        EXPECT_FALSE(map.line(unsigned(moveLines.size()) + 1));
        dqDestroySession();
    }
}

TEST(NcLineMap, AHugeLineGivesAMoveABlockAndIsShownCut) {
    // 4000 blocks of 255 characters on one line, each with a move word.
    TempDir dir;
    std::string block = "X1." + std::string(252, ' ');
    std::string line;
    for (int i = 0; i < 4000; ++i) line += block;
    writeFile(dir / "p.nc", "G90\n" + line + "\nX2.\n");
    NcLineMap map;
    ASSERT_TRUE(map.read((dir / "p.nc").string()));
    map.expectMoves(4001);
    ASSERT_TRUE(map.valid());
    EXPECT_EQ(map.line(1)->number, 2u);
    EXPECT_EQ(map.line(4000)->number, 2u); // every block of the line names it
    EXPECT_EQ(map.line(1)->text.size(), kMaxText);
    EXPECT_EQ(map.line(1)->text, line.substr(0, kMaxText));
    EXPECT_EQ(map.line(4001)->number, 3u);
    EXPECT_EQ(map.line(4001)->text, "X2.");
}

TEST(NcLineMap, AMismatchedPathMapsNoLine) {
    TempDir dir;
    writeFile(dir / "p.nc", "G90 X1.\nX2.\n");
    NcLineMap map;
    ASSERT_TRUE(map.read((dir / "p.nc").string()));
    map.expectMoves(3);
    EXPECT_FALSE(map.valid());
    EXPECT_FALSE(map.line(1));
    map.expectMoves(2);
    ASSERT_TRUE(map.line(2));
    EXPECT_EQ(map.line(2)->text, "X2.");
    EXPECT_FALSE(map.read((dir / "missing.nc").string()));
}

TEST(NcLineMap, LinuxCncProgramsMoveInLowerCaseAndCommentAfterSemicolons) {
    TempDir dir;
    writeFile(dir / "p.ngc", "g90 x1 ; y2\n; x3\n(x4) g1\nX5 (;) y6\n");
    NcLineMap map;
    ASSERT_TRUE(map.read((dir / "p.ngc").string(), true));
    map.expectMoves(2);
    ASSERT_TRUE(map.valid());
    EXPECT_EQ(map.line(1)->number, 1u);
    EXPECT_EQ(map.line(2)->number, 4u);
    // Read as ISO the same text has one move only.
    ASSERT_TRUE(map.read((dir / "p.ngc").string()));
    map.expectMoves(1);
    ASSERT_TRUE(map.valid());
    EXPECT_EQ(map.line(1)->number, 4u);
}

// The export on a loaded program: the line and its text for each record,
// cut to the caller's buffer, and nothing for what it cannot know.
class RecordLines : public fendal_testing::SessionTest {};

TEST_F(RecordLines, ARecordGivesItsLineAndBlockAndNothingElseDoes) {
    std::string path = tempPath("p.nc");
    writeFile(path, "%\nO1\nG90 G01 X1. (FIRST)\r\nF100\nY2.\n");
    double progress = 0;
    ASSERT_EQ(feAddLoadFile(path.data(), &progress), 0);
    const std::vector<unsigned> paths = fendal_testing::tagsOfClass(dqCClassClPath);
    ASSERT_EQ(paths.size(), 1u);
    const unsigned tag = paths[0];

    const struct {
        unsigned tag, record, size;
        unsigned line;
        const char* block;
    } cases[] = {
        {tag, 1, 64, 3, "G90 G01 X1. (FIRST)"},
        {tag, 2, 64, 5, "Y2."},
        {tag, 1, 4, 3, "G90"}, // cut to the buffer
        {tag, 1, 1, 3, ""},
        {tag, 0, 64, 0, ""},
        {tag, 3, 64, 0, ""},
        {tag + 1, 1, 64, 0, ""}, // not a path
        {0, 1, 64, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tag) + " " + std::to_string(c.record) + " " +
                     std::to_string(c.size));
        char block[64];
        std::fill(block, block + 64, 'x');
        EXPECT_EQ(feGetCLRecordLine(c.tag, c.record, block, c.size), c.line);
        EXPECT_STREQ(block, c.block);
    }
    EXPECT_EQ(feGetCLRecordLine(tag, 2, nullptr, 0), 5u);

    // A program that no longer matches its path names no line; the map of
    // another path is read afresh.
    writeFile(path, "X1.\nY1.\nZ1.\n");
    std::string other = tempPath("q.nc");
    writeFile(other, "X5.\n\nY6.\n");
    ASSERT_EQ(feAddLoadFile(other.data(), &progress), 0);
    const unsigned second = fendal_testing::tagsOfClass(dqCClassClPath).back();
    EXPECT_EQ(feGetCLRecordLine(second, 2, nullptr, 0), 3u);
    fs::remove(other);
    char block[8] = "x";
    EXPECT_EQ(feGetCLRecordLine(second, 2, block, sizeof block), 3u); // kept from the first call
    EXPECT_STREQ(block, "");                                          // the text is gone
    EXPECT_EQ(feGetCLRecordLine(tag, 1, nullptr, 0), 0u);
}

} // namespace
