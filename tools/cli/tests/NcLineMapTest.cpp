// The line map against the NC reader itself: on random programs whose
// lines mix move words with comments, lower-case words and words without
// moves, every move record maps to the line its X value names.
#include "NcLineMap.h"

#include "korvex.h"

#include "CliTestSupport.h"

#include <random>

namespace {

using namespace clitest;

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
    // The count ranges from 0 to 3, so a noise line may be empty; each piece is followed by a
    // space.
    std::uniform_int_distribution<int> pick(0, int(std::size(pieces)) - 1), count(0, 3);
    std::string s;
    for (int k = count(rng); k > 0; --k) s += std::string(pieces[pick(rng)]) + " ";
    return s;
}

TEST(NcLineMap, MovesMapToTheLinesTheReaderTookThemFrom) {
    // A fixed seed makes every run build the same 20 programs, and a failed check prints the
    // program.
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
            // Every third line, starting with the first generated one, ends in CRLF; the check on
            // map.line(1) below looks for a leftover carriage return.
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
        // The walk without a callback yields the count of move records. valid() holds only when
        // that count equals the count the map found in the text; otherwise line() gives null for
        // every index.
        map.expectMoves(dqWalkCLMoves(tag, nullptr, nullptr));
        ASSERT_TRUE(map.valid()) << program;
        struct Seen {
            const NcLineMap* map;
            std::vector<unsigned> lines;
            std::vector<double> xs;
        } seen{&map, {}, {}};
        // For each move record this collects its mapped line (0 when unmapped) and its end X, read
        // as the first of the last six values in steps.
        dqWalkCLMoves(
            tag,
            [](const gqCCLMove* m, void* user) {
                auto* s = static_cast<Seen*>(user);
                const NcLine* l = s->map->line(m->index);
                s->lines.push_back(l ? l->number : 0);
                s->xs.push_back(m->steps[6 * (m->count - 1)]);
                return 0;
            },
            &seen);
        // Count and order must match exactly; a split line gives two equal entries in a row.
        ASSERT_EQ(seen.lines, moveLines);
        for (std::size_t i = 0; i < seen.xs.size(); ++i) EXPECT_DOUBLE_EQ(seen.xs[i], moveLines[i]);
        const NcLine* first = map.line(1);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->text.find('\r'), std::string::npos);
        // Move indices start at 1, so index 0 and one past the last move map to no line.
        EXPECT_EQ(map.line(0), nullptr);
        EXPECT_EQ(map.line(unsigned(moveLines.size()) + 1), nullptr);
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
    EXPECT_EQ(map.line(4000), map.line(1)); // one entry for the line
    EXPECT_EQ(map.line(1)->text.size(), kMaxText);
    EXPECT_EQ(map.line(4001)->number, 3u);
    EXPECT_EQ(map.line(4001)->text, "X2.");
}

TEST(NcLineMap, AMismatchedPathMapsNoLine) {
    TempDir dir;
    writeFile(dir / "p.nc", "G90 X1.\nX2.\n");
    NcLineMap map;
    ASSERT_TRUE(map.read((dir / "p.nc").string()));
    // The file has two moves, so expecting three makes the map invalid; expecting two again
    // restores every lookup.
    map.expectMoves(3);
    EXPECT_FALSE(map.valid());
    EXPECT_EQ(map.line(1), nullptr);
    map.expectMoves(2);
    ASSERT_NE(map.line(2), nullptr);
    EXPECT_EQ(map.line(2)->text, "X2.");
    EXPECT_FALSE(map.read((dir / "missing.nc").string()));
}

} // namespace
