// orvane-cli check as the real program: the planted collision of the
// five-axis sample and nothing else on the samples, sweeps that find what
// lies between two free end positions, and bad input answered with exit
// code 2 and one line naming the file.
#include "CliTestSupport.h"

namespace {

using namespace clitest;

std::string sample(const char* name) { return (kSamples / name).string(); }

unsigned countOf(const std::string& text, const std::string& what) {
    unsigned n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(Check, FiveAxisSampleHitsTheViseWithItsHolderOnceAtThePlantedLine) {
    TempDir dir;
    const CliRun run = runCli(dir, {"check", "--json", "--shift-type", "3", sample("mill-5axis.nc"),
                                    sample("workpiece.stl"), sample("vise.stl")});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("\"interfering\":1,"), std::string::npos) << run.out;
    EXPECT_EQ(countOf(run.out, "\"line\":"), 1u) << run.out;
    EXPECT_NE(run.out.find("{\"line\":37,\"block\":\"N310 G01 X-110. F2000.\""), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"checks\":[\"holder\"]"), std::string::npos) << run.out;

    // The table says the same for people.
    const CliRun table = runCli(dir, {"check", "--shift-type", "3", sample("mill-5axis.nc"),
                                      sample("workpiece.stl"), sample("vise.stl")});
    EXPECT_EQ(table.status, 1);
    EXPECT_NE(table.out.find("    37  holder"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("N310 G01 X-110. F2000.\n"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("1 interfering (holder 1, shank 0, rapid into material 0)"),
              std::string::npos)
        << table.out;
}

TEST(Check, ThreeAxisSampleIsClean) {
    TempDir dir;
    const CliRun run =
        runCli(dir, {"check", "--cutter", "flat", "10", "30", "--flute", "20",
                     sample("mill-3axis.nc"), sample("workpiece.stl"), sample("vise.stl")});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("moves checked, no interference"), std::string::npos) << run.out;
}

TEST(Check, LinuxCncSampleIsCleanAndWarningsGoToStderr) {
    TempDir dir;
    CliRun run = runCli(dir, {"check", "--cutter", "flat", "6", "30", "--flute", "20",
                              sample("rim-finish.ngc"), sample("vise.stl")});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("22 moves checked, no interference"), std::string::npos) << run.out;

    // An ISO program that is read but holds lower case: checked, and told.
    writeFile(dir / "warn.nc", "G90 G01 X1. Y1. Z1.\nx5.\nM98 P1\n");
    writeFile(dir / "ok.stl", boxesStl({{20, 21, 20, 21, 0, 1}}));
    run = runCli(dir, {"check", (dir / "warn.nc").string(), (dir / "ok.stl").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(countOf(run.err, "warning"), 2u) << run.err;
    EXPECT_NE(run.err.find("warn.nc:2: warning: words in lower case"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("warn.nc:3: warning: subprogram calls"), std::string::npos) << run.err;
}

TEST(Check, MovesAreSweptFromStartToEnd) {
    // The default tool: ball of 6 on a cutter of 18, positions naming the
    // ball's centre; the holder widens from radius 5 at 18 above the tip to
    // 15 between 38 and 43.
    const struct {
        const char* what;
        Box block;
        const char* program;
        int status;
        const char* found; // the check and the line of the finding, or none
    } cases[] = {
        {"holder through a pillar between free ends",
         {-5, 5, -5, 5, 25, 60},
         "G90 G00 X-60. Y0. Z0.\nG01 X60. F1000.\nG00 Z100.\n",
         1,
         "     2  holder"},
        {"rapid through a block between free ends",
         {-5, 5, -30, 30, -20, 0},
         "G90 G00 X-30. Y0. Z-5.\nX30.\nZ100.\n",
         1,
         "     2  rapid-cut"},
        {"the same at feed is a cut",
         {-5, 5, -30, 30, -20, 0},
         "G90 G01 X-30. Y0. Z-5. F500.\nX30.\nZ100.\n",
         0,
         nullptr},
        {"an arc around the pillar sweeps through it",
         {25, 35, -5, 5, 25, 60},
         "G90 G01 X0. Y-30. Z0. F500.\nG03 X0. Y30. I0. J30.\nG00 Z100.\n",
         1,
         "     2  holder"},
        {"a program far from the models",
         {-5, 5, -5, 5, -20, 0},
         "G90 G00 X200. Y200. Z50.\nG01 Z0. F500.\nX300.\nG02 X300. Y300. I0. J50.\nG00 Z100.\n",
         0,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(dir / "block.stl", boxesStl({c.block}));
        writeFile(dir / "program.nc", c.program);
        const CliRun run =
            runCli(dir, {"check", (dir / "program.nc").string(), (dir / "block.stl").string()});
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        if (c.found) {
            EXPECT_NE(run.out.find(c.found), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("1 interfering"), std::string::npos) << run.out;
        } else {
            EXPECT_NE(run.out.find("no interference"), std::string::npos) << run.out;
        }
    }
}

TEST(Check, AWholeTurnIsSweptAllTheWayRound) {
    // A bore of radius 30 about the origin, cut as one block that ends where
    // it starts. The blocks stand on its far side, away from where the turn
    // begins, so only the turn itself can reach them.
    const char* turn = "G90 G00 X30. Y0. Z100.\nG01 Z0. F500.\nG03 I-30.\nG00 Z100.\n";
    const char* helix = "G90 G00 X30. Y0. Z100.\nG01 Z0. F500.\nG03 Z-2. I-30.\nG00 Z100.\n";
    const char* halves =
        "G90 G00 X30. Y0. Z100.\nG01 Z0. F500.\nG03 X-30. I-30.\nX30. I30.\nG00 Z100.\n";
    const Box pillar{-5, 5, 25, 35, 25, 60}; // where the holder passes
    const Box low{-5, 5, 31, 40, 3, 8};      // beside the shank, under the holder
    const Box away{-5, 5, 60, 70, 25, 60};   // beyond the holder's reach
    const struct {
        const char* what;
        const char* program;
        Box block;
        std::vector<std::string> options;
        const char* found; // the line and checks of the finding, or none
    } cases[] = {
        {"the holder meets a pillar", turn, pillar, {}, "     3  holder"},
        {"a helical turn too", helix, pillar, {}, "     3  holder"},
        {"the same circle as two halves", halves, pillar, {}, "     3  holder"},
        {"the shank meets a low block", turn, low, {"--flute", "6"}, "     3  shank "},
        {"nothing with the pillar moved away", turn, away, {}, nullptr},
        {"nor with the low block moved away",
         turn,
         {-5, 5, 60, 70, 3, 8},
         {"--flute", "6"},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(dir / "block.stl", boxesStl({c.block}));
        writeFile(dir / "program.nc", c.program);
        std::vector<std::string> args = {"check"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back((dir / "program.nc").string());
        args.push_back((dir / "block.stl").string());
        const CliRun run = runCli(dir, args);
        EXPECT_EQ(run.status, c.found ? 1 : 0) << run.out << run.err;
        if (c.found) {
            EXPECT_NE(run.out.find(c.found), std::string::npos) << run.out;
            EXPECT_NE(run.out.find(" 1 interfering"), std::string::npos) << run.out;
        } else {
            EXPECT_NE(run.out.find("no interference"), std::string::npos) << run.out;
        }
    }
}

TEST(Check, CannedCycleHoleSweepsTheHolderDownTheHole) {
    // A G81 hole 30 deep at the origin: at the bottom the holder (radius 5
    // from 18 above the tip, 15 from 38 up) reaches X 10 at Z -2, into a
    // clamp standing beside the hole; moved away, the clamp is missed. The
    // rapid over the hole and down to R stay clear of it either way.
    const char* program = "G90 G17 G00 X0 Y0 Z50.\n"
                          "G98 G81 X0 Y0 Z-30. R2. F200\n"
                          "G80\n";
    const struct {
        Box clamp;
        int status;
    } cases[] = {
        {{8, 20, -5, 5, -20, 0}, 1},
        {{40, 52, -5, 5, -20, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clamp.x0);
        TempDir dir;
        writeFile(dir / "clamp.stl", boxesStl({c.clamp}));
        writeFile(dir / "program.nc", program);
        const CliRun run =
            runCli(dir, {"check", (dir / "program.nc").string(), (dir / "clamp.stl").string()});
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        if (c.status) {
            EXPECT_NE(run.out.find("holder"), std::string::npos) << run.out;
            EXPECT_EQ(run.out.find("rapid-cut"), std::string::npos) << run.out;
        } else {
            EXPECT_NE(run.out.find("no interference"), std::string::npos) << run.out;
        }
    }
}

TEST(Check, SwitchedOffChecksFindNothing) {
    TempDir dir;
    const CliRun run =
        runCli(dir, {"check", "--no-holder", "--shift-type", "3", sample("mill-5axis.nc"),
                     sample("workpiece.stl"), sample("vise.stl")});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
}

TEST(Check, BadInputExitsTwoWithOneLineNamingTheFile) {
    TempDir dir;
    writeFile(dir / "ok.nc", "G90 G01 X1. Y1. Z1.\n");
    writeFile(dir / "ok.stl", boxesStl({{0, 1, 0, 1, 0, 1}}));
    writeFile(dir / "malformed.nc", "G90 X1. (a comment that never closes\n");
    writeFile(dir / "empty.nc", "");
    writeFile(dir / "empty.stl", "");
    writeFile(dir / "garbage.stl", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 1 2\n");
    writeFile(dir / "model.obj", "v 0 0 0\n");
    const std::string ok = (dir / "ok.nc").string(), okStl = (dir / "ok.stl").string();
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"check", (dir / "missing.nc").string(), okStl}, (dir / "missing.nc").string()},
        {{"check", ok, (dir / "missing.stl").string()}, (dir / "missing.stl").string()},
        {{"check", (dir / "malformed.nc").string(), okStl}, (dir / "malformed.nc").string()},
        {{"check", (dir / "empty.nc").string(), okStl}, (dir / "empty.nc").string()},
        {{"check", ok, (dir / "empty.stl").string()}, (dir / "empty.stl").string()},
        {{"check", ok, (dir / "garbage.stl").string()}, (dir / "garbage.stl").string()},
        {{"check", ok, (dir / "model.obj").string()}, (dir / "model.obj").string()},
        {{"check", ok, dir.path().string()}, dir.path().string()},
        {{"check", okStl, okStl}, okStl}, // no program first
        {{"render", (dir / "malformed.nc").string(), "-o", (dir / "out.png").string()},
         (dir / "malformed.nc").string()},
        {{"render", ok, "-o", (dir / "no-such-folder" / "out.png").string()},
         (dir / "no-such-folder" / "out.png").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        const CliRun run = runCli(dir, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(countOf(run.err, "\n"), 1u) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    }
}

TEST(Check, UsageErrorsExitTwo) {
    TempDir dir;
    const std::vector<std::string> cases[] = {
        {"check"},
        {"check", "only.nc"},
        {"check", "--cutter", "cone", "6", "a.nc", "b.stl"},
        {"check", "--cutter", "corner", "6", "a.nc", "b.stl"}, // no corner radius
        {"check", "--holder", "10,0,5", "a.nc", "b.stl"},
        {"check", "--shift-type", "4", "a.nc", "b.stl"},
        {"check", "--frobnicate", "a.nc", "b.stl"},
        {"render", "a.nc"}, // no -o
        {"render", "--size", "0x10", "a.nc", "-o", "x.png"},
        {"render", "--view", "sideways", "a.nc", "-o", "x.png"},
        {"render", "--trace", "1.5", "a.nc", "-o", "x.png"},
        {"render", "--hide", "table", "a.nc", "-o", "x.png"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(runCli(dir, args).status, 2);
    }
}

} // namespace
