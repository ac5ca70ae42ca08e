// The LinuxCNC/Grbl dialect: its lines rewritten into ISO text, programs
// read against the same program written for ISO, and the reports of a read.
#include "NcTestSupport.h"

#include "machining/ClRecord.h"
#include "machining/NcDialect.h"
#include "machining/NcReader.h"
#include "machining/WordScannerCore.h"

#include <random>
#include <string>
#include <vector>

using namespace DQ;
using nctest::TempFile;

namespace {

std::string rewritten(const std::string& line, std::size_t* stopOut = nullptr) {
    char out[kRewrittenLineRoom];
    std::size_t stop = 0;
    const std::size_t n = rewriteLinuxCncLine(line.data(), line.size(), out, stop);
    EXPECT_EQ(out[n - 1], '\n');
    for (std::size_t k = n; k < n + scan::kPadding; ++k) EXPECT_EQ(out[k], '\0');
    if (stopOut) *stopOut = stop;
    return std::string(out, n - 1);
}

TEST(NcDialect, LinuxCncLinesAreRewrittenIntoIsoText) {
    struct Case {
        const char* line;
        const char* iso;
    };
    const Case cases[] = {
        {"g1 x10 y-2.5 z+3", "G1 X10. Y-2.5 Z3."}, // whole numbers are lengths; '+' a sign
        {"G01X10Y20", "G01X10.Y20."},              // G and M codes stay as written
        {"g81 r2 z-5 l3 f100", "G81 R2. Z-5. L3. F100."},
        {"m98 p100 m3", "M98 P100. M3"},
        {"x1 0 (c)y 2", "X1 0. (c)Y 2."}, // blanks and comments inside numbers
        {"x1(c)0", "X1(c)0."},
        {"x10 ; rest (is x5 comment", "X10. "}, // ';' ends the line
        {"(a ; b) x1", "(a ; b) X1."},          // but not inside parentheses
        {"x1 (open", "X1. (open"},              // the scanner finds it open
        {"x1+2", "X1--2."},                     // a misplaced '+' is a sign error
        {"+x1", "--X1."},
        {"x+-1", "X--1."}, // two signs
        {"x-.5", "X-.5"},
        {"o100 sub", "O100. S#U#B"}, // keywords become program flow
        {"o<name> call", "O##N#A#M#E# #C#A#L#L"},
        {"#1 = 5", "#1. = 5."},
        {"x[1+2]", "X[1--2.]"},
        {"\tx1\r", " X1. "},
        {"n10 g0 x.5", "N10. G0 X.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(rewritten(c.line), c.iso) << c.line;

    std::size_t stop;
    rewritten("x1 ; y2\n", &stop);
    EXPECT_EQ(stop, 3u);
    rewritten("x1\ny2", &stop);
    EXPECT_EQ(stop, 2u);
    rewritten(std::string("x1\0y2", 5), &stop);
    EXPECT_EQ(stop, 2u);
    // A line of the worst kind still fits the room.
    EXPECT_EQ(rewritten(std::string(255, '+')).size(), 2 * 255u);
    EXPECT_EQ(rewritten(std::string(255, 'x')).size(), 255u + 254u);
}

TEST(NcDialect, FileNamesChooseTheDialect) {
    for (const char* name : {"a.ngc", "dir.nc/A.GCODE", "x.gc", "y.Tap"})
        EXPECT_EQ(dialectOfFileName(name), NcDialect::LinuxCnc) << name;
    for (const char* name : {"a.nc", "O1234", "a.ngc/b.nc", "a.cnc", "ngc", ".ngcx"})
        EXPECT_EQ(dialectOfFileName(name), NcDialect::Iso) << name;
    EXPECT_EQ(dialectOfFileName(nullptr), NcDialect::Iso);
}

struct Read {
    std::vector<unsigned char> bytes;
    NcReadNotes notes;
};

Read readText(const std::string& text, NcDialect dialect, NcReadPlan plan = NcReadPlan::OneThread) {
    TempFile file(text);
    const double start[6] = {0, 0, 100, 0, 0, 0};
    NcReadOptions options;
    options.dialect = dialect;
    Read r;
    ClBufferBlock block =
        readNcFile(file.path(), Resolutions(), start, nullptr, plan, options, &r.notes);
    r.bytes.assign(block.data, block.data + block.size);
    std::free(block.data);
    return r;
}

// Random programs written twice, as a LinuxCNC post-processor writes them
// (lower case, whole numbers, '+' signs, ';' comments) and as the ISO model
// of the same program (upper case, every length with a point): both readings
// must give the same CL buffer byte for byte.
TEST(NcDialect, LinuxCncProgramsReadAsTheirIsoModel) {
    std::mt19937 rng(11);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int round = 0; round < 200; ++round) {
        std::string lcnc = "g21 g90 g17\n", iso = "G21 G90 G17\n";
        for (int line = pick(30); line >= 0; --line) {
            static const char* const kCodes[] = {"0", "1", "2", "3", "91", "90", "81", "80", "18"};
            const char* code = kCodes[pick(9)];
            lcnc += std::string(pick(2) ? "g" : "G") + code;
            iso += std::string("G") + code;
            for (int w = pick(4); w >= 0; --w) {
                const char address = "XYZABCIJKRQF"[pick(12)];
                const int whole = pick(2000) - 1000;
                const bool point = pick(3) == 0;
                const int fraction = pick(1000);
                std::string value = std::to_string(whole);
                if (point) value += "." + std::to_string(fraction);
                std::string signedValue = value;
                if (whole >= 0 && pick(4) == 0) signedValue = "+" + value;
                lcnc += std::string(" ") + char(pick(2) ? address + 32 : address) + signedValue;
                // 0.5 as -0 + .5 would differ; keep the model exact.
                iso += std::string(" ") + address + value + (point ? "" : ".");
            }
            if (pick(5) == 0) lcnc += pick(2) ? " ; x99 (note" : " (c) ;";
            lcnc += '\n';
            iso += '\n';
        }
        lcnc += "m2\n";
        iso += "M2\n";
        SCOPED_TRACE(lcnc);
        const Read a = readText(lcnc, NcDialect::LinuxCnc);
        const Read b = readText(iso, NcDialect::Iso);
        ASSERT_EQ(a.notes.status, b.notes.status) << a.notes.lineText;
        EXPECT_TRUE(a.bytes == b.bytes);
        EXPECT_TRUE(readText(lcnc, NcDialect::LinuxCnc, NcReadPlan::TwoThreads).bytes == a.bytes);
    }
}

// Whole numbers are only worth a warning in an ISO program that also writes
// points, and never when their value is 0; lines are counted as an editor
// counts them, a line cut at 255 characters being one.
TEST(NcDialect, NoticesNameTheirFirstLine) {
    const std::string cut(300, ' ');
    const Read mixed =
        readText("G90 X0 Y0\nX1.\n" + cut + "Y20\nx1 +2 M98 M99 M3\n", NcDialect::Iso);
    ASSERT_EQ(mixed.notes.status, 0);
    EXPECT_TRUE(mixed.notes.pointSeen);
    EXPECT_EQ(mixed.notes.counts[kNoticeWholeNumbers], 1u);
    EXPECT_EQ(mixed.notes.firstLines[kNoticeWholeNumbers], 3u);
    EXPECT_EQ(mixed.notes.counts[kNoticeLowerCase], 1u);
    EXPECT_EQ(mixed.notes.firstLines[kNoticeLowerCase], 4u);
    EXPECT_EQ(mixed.notes.counts[kNoticePlus], 1u);
    EXPECT_EQ(mixed.notes.counts[kNoticeSubprogram], 2u);
    EXPECT_EQ(mixed.notes.firstLines[kNoticeSubprogram], 4u);

    const Read counts = readText("G90 X100 Y200\nG91 X0 Z-50\n", NcDialect::Iso);
    EXPECT_FALSE(counts.notes.pointSeen); // all counts, as meant: the report drops them
    EXPECT_EQ(counts.notes.counts[kNoticeWholeNumbers], 3u);

    const Read lcnc = readText("g90 x100 y2.5\n", NcDialect::LinuxCnc);
    EXPECT_EQ(lcnc.notes.counts[kNoticeWholeNumbers], 0u);
    EXPECT_EQ(lcnc.notes.counts[kNoticeLowerCase], 0u);
}

TEST(NcDialect, FailuresNameTheLineAndWhy) {
    struct Case {
        const char* text;
        NcDialect dialect;
        int status;
        std::uint64_t line;
        const char* lineText;
    };
    const Case cases[] = {
        {"G0 X1.\r\nIF[#1GT0]GOTO10\r\n", NcDialect::Iso, kScanProgramFlow, 2, "IF[#1GT0]GOTO10"},
        {"G0 X1.\nG1 X[1+2]\n", NcDialect::Iso, kScanProgramFlow, 2, "G1 X[1+2]"},
        {"G0 X1.\nN20 GOTO10\n", NcDialect::Iso, kScanProgramFlow, 2, "N20 GOTO10"},
        {"G0 X1.\n\nWHILE\n", NcDialect::Iso, kScanProgramFlow, 3, "WHILE"},
        {"g0 x1\no100 if [#1 gt 0]\n", NcDialect::LinuxCnc, kScanProgramFlow, 2,
         "o100 if [#1 gt 0]"},
        {"g0 x1\n#<depth> = 2\n", NcDialect::LinuxCnc, kScanProgramFlow, 2, "#<depth> = 2"},
        {"x1 ; (\nx2 (\n", NcDialect::LinuxCnc, kScanOpenComment, 2, "x2 ("},
        {"x1\nx2..\n", NcDialect::LinuxCnc, kScanMisplacedDot, 2, "x2.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (NcReadPlan plan : {NcReadPlan::OneThread, NcReadPlan::TwoThreads}) {
            const Read r = readText(c.text, c.dialect, plan);
            EXPECT_TRUE(r.bytes.empty());
            EXPECT_EQ(r.notes.status, c.status);
            EXPECT_EQ(r.notes.line, c.line);
            EXPECT_EQ(r.notes.lineText, c.lineText);
        }
    }
    TempFile empty;
    NcReadNotes notes;
    const double start[6] = {0, 0, 100, 0, 0, 0};
    EXPECT_EQ(readNcFile(empty.path(), Resolutions(), start, nullptr, NcReadPlan::OneThread,
                         NcReadOptions(), &notes)
                  .data,
              nullptr);
    EXPECT_EQ(notes.status, kReadEmpty);
    EXPECT_EQ(notes.line, 0u);
    readNcFile("/nonexistent/x.nc", Resolutions(), start, nullptr, NcReadPlan::OneThread,
               NcReadOptions(), &notes);
    EXPECT_EQ(notes.status, kReadNoFile);
}

// The load keeps its report: asking afterwards reads nothing (the file may
// be gone), and the dialect follows setting 7 before the file type.
class NcFileReports : public nctest::SessionTest {};

TEST_F(NcFileReports, TheLoadKeepsItsReportAndTheSettingChoosesTheDialect) {
    const std::string name = std::string(TempFile().path()) + ".ngc";
    {
        std::FILE* f = std::fopen(name.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("g90 x10 y2.5\nm98 p1\n", f);
        std::fclose(f);
    }
    std::vector<char> path(name.begin(), name.end());
    path.push_back('\0');
    double progress = 0;
    const unsigned tag = dqCreateCLFromNCFile(path.data(), &progress);
    ASSERT_NE(tag, 0u);
    std::remove(name.c_str());
    dqCNcFileReport report{};
    ASSERT_EQ(dqGetNCFileReport(name.c_str(), &report), 1);
    EXPECT_EQ(report.status, dqCNcRead);
    EXPECT_EQ(report.dialect, dqCNcDialectLinuxCnc);
    EXPECT_EQ(report.warningCounts[dqCNcWarnSubprogram], 1u);
    EXPECT_EQ(report.warningLines[dqCNcWarnSubprogram], 2u);
    // X10 of the .ngc file is 10 mm.
    const auto bytes = nctest::bufferOf(tag);
    double x;
    std::memcpy(&x, bytes.data() + kClFirstMove + 8, 8);
    EXPECT_EQ(x, 10.0);

    // Never loaded: read now, nothing created. An ISO reading by setting.
    TempFile other("G90 X10 Y2.5\n");
    const unsigned highest = dqGetHighestTag();
    dqSetIntListElem(dqGetParamTag(dqCParamIntSettings), dqCIntSettingNcDialect, dqCNcDialectIso);
    ASSERT_EQ(dqGetNCFileReport(other.path(), &report), 1);
    EXPECT_EQ(dqGetHighestTag(), highest);
    EXPECT_EQ(report.dialect, dqCNcDialectIso);
    EXPECT_EQ(report.warningCounts[dqCNcWarnWholeNumbers], 1u);
    EXPECT_EQ(dqGetNCFileReport("/nonexistent/x.nc", &report), 1);
    EXPECT_EQ(report.status, dqCNcNoFile);
    EXPECT_EQ(dqGetNCFileReport(nullptr, &report), 0);
    EXPECT_STRNE(dqGetNCStatusText(dqCNcProgramFlow), "");
    EXPECT_STREQ(dqGetNCWarningText(99), "");
}

} // namespace
