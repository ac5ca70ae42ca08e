/*
 * Tests the NC dump two ways. In process, each golden case's program is loaded into a fresh
 * session with the options the case names, and the formatted CL dump and warnings are compared
 * with files beside it. As the built command run through the shell, the tests check stdout, stderr
 * lines and exit status. Each load creates and destroys its own session, so cases share no session
 * state.
 */
#include "ClDump.h"
#include "NcReportText.h"

#include "korvex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const fs::path kGolden = fs::path(ORVANE_TEST_DIR) / "golden";

// What loading a program into a fresh default session gives: its dump, or
// the line naming what could not be read; and its warnings. options: the
// orvane-cli dump options the case names (--keep-units, --dialect D).
struct Loaded {
    std::string dump, warnings;
};

// Options are found by substring. For --dialect, the word after it up to a space or newline is
// taken, so an options file of "--dialect linuxcnc\n" selects linuxcnc. An unknown name fails the
// expectation.
Loaded load(const fs::path& program, const std::string& options) {
    dqCreateSession();
    const unsigned ints = dqGetParamTag(dqCParamIntSettings);
    if (options.find("--keep-units") != std::string::npos)
        dqSetIntListElem(ints, dqCIntSettingNcUnits, 1);
    if (const std::size_t at = options.find("--dialect "); at != std::string::npos) {
        // The offset of 10 skips the ten characters of "--dialect ", including the space.
        std::string name = options.substr(at + 10);
        name = name.substr(0, name.find_first_of(" \n"));
        const int dialect = ncDialectOption(name.c_str());
        EXPECT_GE(dialect, 0) << name;
        dqSetIntListElem(ints, dqCIntSettingNcDialect, unsigned(dialect));
    }
    std::string path = program.string();
    double progress = 0;
    // A zero tag means the program could not be read, and the report's failure line stands in for
    // the dump. The report is fetched by the same path in either case, for the warnings.
    unsigned tag = dqCreateCLFromNCFile(path.data(), &progress);
    dqCNcFileReport report{};
    EXPECT_EQ(dqGetNCFileReport(path.c_str(), &report), 1);
    const std::string name = program.filename().string();
    Loaded loaded{tag ? formatClDump(dqGetData(tag)) : ncFailureText(name, report),
                  ncWarningsText(name, report)};
    dqDestroySession();
    return loaded;
}

// The program of a golden case: its one file named program.*.
fs::path programOf(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().stem() == "program") return entry.path();
    // When no entry has the stem program, this fallback does not exist, and the caller's ASSERT
    // fails the case.
    return dir / "program.nc";
}

// A missing options or warnings file reads as empty: no options, and no warnings expected.
std::string readIfThere(const fs::path& p) { return fs::exists(p) ? readFile(p) : ""; }

TEST(Dump, GoldenCases) {
    int cases = 0;
    for (const auto& entry : fs::directory_iterator(kGolden)) {
        if (!entry.is_directory()) continue;
        SCOPED_TRACE(entry.path().filename().string() + ": " + readFile(entry.path() / "README"));
        const fs::path program = programOf(entry.path());
        ASSERT_TRUE(fs::exists(program));
        // A case may name options of the dump command in a file of that
        // name, and the warnings it gives in another.
        const Loaded loaded = load(program, readIfThere(entry.path() / "options"));
        EXPECT_EQ(loaded.dump, readFile(entry.path() / "expected"));
        EXPECT_EQ(loaded.warnings, readIfThere(entry.path() / "warnings"));
        ++cases;
    }
    // Requiring ten cases makes a wrong golden path or an emptied folder fail, instead of passing
    // with nothing checked.
    EXPECT_GE(cases, 10);
}

struct CliRun {
    int status;
    std::string out, err;
};

// Goes through std::system, so args is shell text: callers single-quote paths themselves, and
// empty args runs the program bare. mkstemp creates each file so that parallel tests never pick
// the same name before the redirect truncates it.
CliRun runCli(const std::string& args) {
    // Unique names: ctest runs the cases of this file side by side.
    auto unique = [] {
        char name[] = "/tmp/ORcliXXXXXX";
        close(mkstemp(name));
        return std::string(name);
    };
    std::string out = unique(), err = unique();
    std::string cmd =
        std::string("'") + ORVANE_BIN_DIR + "/orvane-cli' " + args + " >" + out + " 2>" + err;
    int raw = std::system(cmd.c_str());
    // A status of -1 marks a child that did not exit normally, for example one killed by a signal.
    CliRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
    fs::remove(out);
    fs::remove(err);
    return r;
}

TEST(Dump, ProgramPrintsTheDumpAndExitsZero) {
    fs::path c = kGolden / "xyz-digits";
    CliRun r = runCli("dump '" + (c / "program.nc").string() + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, readFile(c / "expected"));
    EXPECT_EQ(r.err, "");
}

TEST(Dump, KeepUnitsOptionReadsInchProgramsAsWritten) {
    fs::path c = kGolden / "inch-kept";
    CliRun r = runCli("dump --keep-units '" + (c / "program.nc").string() + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, readFile(c / "expected"));
    // Without it the same program is read in millimetres.
    EXPECT_EQ(runCli("dump '" + (c / "program.nc").string() + "'").out,
              readFile(kGolden / "inch-converted" / "expected"));
}

TEST(Dump, WarningsAndTheFailingLineGoToStderrAndTheDialectOptionChoosesTheReading) {
    const fs::path warn = kGolden / "warnings-iso" / "program.nc";
    CliRun r = runCli("dump '" + warn.string() + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, readFile(kGolden / "warnings-iso" / "expected"));
    // Each warning line of the golden case, named by the path as given.
    std::istringstream lines(readFile(kGolden / "warnings-iso" / "warnings"));
    std::string expected;
    for (std::string line; std::getline(lines, line);)
        expected += "orvane-cli: " + warn.parent_path().string() + "/" + line + "\n";
    EXPECT_EQ(r.err, expected);

    const fs::path iso = kGolden / "dialect-iso" / "program.nc";
    r = runCli("dump --dialect linuxcnc '" + iso.string() + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, readFile(kGolden / "dialect-linuxcnc" / "expected"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(runCli("dump --dialect auto '" + iso.string() + "'").out,
              readFile(kGolden / "dialect-iso" / "expected"));
    EXPECT_EQ(runCli("dump --dialect fanuc '" + iso.string() + "'").status, 2);

    const fs::path flow = kGolden / "error7-program-flow" / "program.nc";
    r = runCli("dump '" + flow.string() + "'");
    // A program that is found but cannot be read exits 1, not the 2 of other failures.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "orvane-cli: " + flow.string() + ":2: cannot be read: " +
                         dqGetNCStatusText(dqCNcProgramFlow) + ": #100=5.\n");
}

TEST(Dump, FailuresExitNonZeroWithOneLine) {
    const std::string cases[] = {
        "dump '" + (kGolden / "error5-open-comment" / "program.nc").string() + "'",
        "dump /nonexistent/program.nc",
        "dump",
        "frobnicate",
        "",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        CliRun r = runCli(args);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        // The runs "dump" alone, "frobnicate" and the empty one may print several usage lines. So
        // only runs naming a file must print a single line.
        if (args.rfind("dump ", 0) == 0) {
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        }
    }
}

} // namespace
