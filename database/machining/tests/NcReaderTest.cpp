#include "NcTestSupport.h"

#include "machining/ClRecord.h"
#include "machining/NcBlock.h"
#include "machining/NcReader.h"
#include "machining/WordScannerCore.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <vector>

using namespace DQ;
using nctest::bufferOf;
using nctest::TempFile;

namespace {

struct Record {
    std::uint32_t offset;
    std::int32_t code;
    std::vector<double> values;
};

// The records after the initial one, read by the stored layout.
std::vector<Record> movesOf(const std::vector<unsigned char>& buf) {
    std::vector<Record> out;
    ClBuffer b(buf.data(), buf.size());
    std::uint32_t at = kClFirstMove;
    std::int32_t code;
    while (b.recordAt(at, code)) {
        Record r{at, code, {}};
        for (std::uint32_t s = 1; s + 1 < recordSlots(code); ++s)
            r.values.push_back(loadF64(&buf[at + 8 * s]));
        EXPECT_EQ(loadI32(&buf[at + recordBytes(code) - 8]), code) << "tail of record at " << at;
        out.push_back(r);
        at += recordBytes(code);
    }
    EXPECT_EQ(at, buf.size()) << "records must fill the buffer exactly";
    return out;
}

class NcReader : public nctest::SessionTest {};

TEST_F(NcReader, BufferLayoutOfARapidMove) {
    unsigned tag = load("G00 X10 Y20\n");
    ASSERT_NE(tag, 0u);
    std::vector<unsigned char> buf = bufferOf(tag);
    ASSERT_EQ(buf.size(), 128u);

    auto word = [&](std::size_t at) { return loadI32(&buf[at]); };
    EXPECT_EQ(word(0), 128);
    EXPECT_EQ(word(4), 0);
    // Initial record: start pose 0, 0, 100, the same as centre, A B C in degrees.
    EXPECT_EQ(word(8), 77700);
    EXPECT_EQ(word(12), 0);
    const double initial[9] = {0, 0, 100, 0, 0, 100, 0, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(loadF64(&buf[16 + 8 * i]), initial[i]) << i;
    EXPECT_EQ(word(88), 77700);
    EXPECT_EQ(word(92), 0);
    // Integers are counts: 10 and 20 counts of 0.0001.
    EXPECT_EQ(word(96), 40000);
    EXPECT_EQ(word(100), 0);
    EXPECT_EQ(loadF64(&buf[104]), 10 * 0.0001);
    EXPECT_EQ(loadF64(&buf[112]), 20 * 0.0001);
    EXPECT_EQ(word(120), 40000);
    EXPECT_EQ(word(124), 0);
}

TEST_F(NcReader, BlocksBecomeRecords) {
    struct Case {
        const char* program;
        std::vector<std::int32_t> codes;
        std::vector<double> lastValues;
    };
    const Case cases[] = {
        {"G00 X10. Y20.\n", {40000}, {10.0, 20.0}},
        {"X10.Z5.\n", {60000}, {5.0, 10.0}}, // digit 6: Z before X
        {"X100\n", {10000}, {100 * 0.0001}},
        {"X100.\n", {10000}, {100.0}},
        {"X-.5\n", {10000}, {-0.5}},
        {"X+10\n", {10000}, {0.0}},
        {"x10\n", {}, {}},
        {"G91 X1.\nX1.\n", {10000, 10000}, {2.0}},
        // G90 in the middle of a block rules the words after it.
        {"G91 X1. G90 Y5.\nG91 X1. Y1. G90 Z3.\n", {40000, 70000}, {2.0, 6.0, 3.0}},
        {"G02 X10. Y0 I5.\n", {41002}, {10.0, 0.0, 5.0}},
        {"G03 X1. Y2. Z-3. I4. J5. K6.\n",
         {77003},
         {1, 2, -3, 4, 5, 106}}, // K relative to the start Z 100
        {"G18 G01 Z-5. X2. K1.\n", {63021}, {-5, 2, 101}},
        {"G19 G1 Y1. A10. B20. C30.\n", {20711}, {1, 10, 20, 30}},
        {"B10. C20.\n", {500}, {10, 20}},
        {"A10. C20.\n", {600}, {20, 10}}, // digit 6: C before A
        {"F100 S2000 M03\nN10\nG90\n(comment)\n", {}, {}},
        {"X1 (a) Y2 (b)\n", {40000}, {0.0001, 0.0002}},
        {"G1.0 X1.\n", {10000}, {1.0}}, // G1.0 is raw 10: no motion change
        {"G17 G2 G1 X1.\n", {10001}, {1.0}},
        {"G01 X0 X1.\n", {10001}, {1.0}}, // the last word of an axis wins
        {"G0 R5. X1.\n", {10000}, {1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        unsigned tag = load(c.program);
        ASSERT_NE(tag, 0u);
        std::vector<Record> moves = movesOf(bufferOf(tag));
        std::vector<std::int32_t> codes;
        for (const Record& r : moves) codes.push_back(r.code);
        EXPECT_EQ(codes, c.codes);
        if (!moves.empty()) {
            EXPECT_EQ(moves.back().values, c.lastValues);
        }
    }
}

TEST_F(NcReader, RefusesWhatCannotBeRead) {
    TempFile empty;
    mkdir("/tmp/ORncdir", 0700);
    char missing[] = "/tmp/ORnc-does-not-exist.nc";
    char dir[] = "/tmp/ORncdir";
    unsigned before = dqGetHighestTag();
    for (char* path : {static_cast<char*>(nullptr), empty.path(), missing, dir}) {
        SCOPED_TRACE(path ? path : "null");
        double progress = 0.5;
        EXPECT_EQ(dqCreateCLFromNCFile(path, &progress), 0u);
        EXPECT_EQ(progress, 0.0);
    }
    rmdir(dir);
    EXPECT_EQ(dqGetHighestTag(), before);
}

TEST_F(NcReader, RefusesFilesOfTwoGibibytes) {
    TempFile big;
    int fd = open(big.path(), O_WRONLY);
    ASSERT_EQ(ftruncate(fd, off_t(kNcFileLimit)), 0); // sparse: no disk space used
    close(fd);
    double progress = 0;
    EXPECT_EQ(dqCreateCLFromNCFile(big.path(), &progress), 0u);
}

TEST_F(NcReader, WordErrorsFailTheWholeFile) {
    const char* programs[] = {
        "G0 X1.\n1234\n",        "G0 X1.\nX1.2.\n", "G0 X1.\nX1-2\n",
        "G0 X1.\nX1 (comment\n", "G0 X1.\nX--1\n",  "G0 X1.\n.5\n",
    };
    for (const char* p : programs) {
        SCOPED_TRACE(p);
        unsigned before = dqGetHighestTag();
        double progress = 0;
        EXPECT_EQ(load(p, &progress), 0u);
        EXPECT_EQ(dqGetHighestTag(), before);
        // The last fraction written stays: the line with the error was read.
        EXPECT_GT(progress, 0.0);
        EXPECT_LE(progress, 1.0);
    }
}

TEST_F(NcReader, ProgramsWithoutMovesHoldOnlyTheInitialRecord) {
    for (const char* p : {"\n\n\n", "   \n", "%\nO1000\nM30\n%\n", "\r\n"}) {
        SCOPED_TRACE(p);
        double progress = 0;
        unsigned tag = load(p, &progress);
        ASSERT_NE(tag, 0u);
        EXPECT_EQ(bufferOf(tag).size(), 96u);
        EXPECT_EQ(progress, 1.0);
    }
}

TEST_F(NcReader, CrlfReadsLikeLf) {
    const std::string lf = "G90 G17\nG01 X1. Y2.(a)\nG02 X3. I1.\n";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(bufferOf(load(lf)), bufferOf(load(crlf)));
}

TEST_F(NcReader, LongLinesAreCutAfter255Characters) {
    // X1 ends exactly at character 255; Y2 is read as the next block.
    std::string cut = std::string(253, ' ') + "X1Y2\n";
    std::vector<Record> moves = movesOf(bufferOf(load(cut)));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].code, 10000);
    EXPECT_EQ(moves[1].code, 20000);
    // A number split by the cut leaves digits at the start of a line: error 1.
    EXPECT_EQ(load(std::string(252, ' ') + "X1234\n"), 0u);
    // A comment may not cross the cut either.
    EXPECT_EQ(load("(" + std::string(300, 'c') + ")\n"), 0u);
}

TEST_F(NcReader, SettingsGiveResolutionsAndStartPose) {
    unsigned reals = dqGetParamTag(37);
    dqSetRealListElem(reals, 2, 0.001);
    dqSetRealListElem(reals, 3, 0.01);
    dqSetRealListElem(reals, 6, 1.5);
    dqSetRealListElem(reals, 11, 3.14159265358979323846 / 2); // C start: 90 degrees
    std::vector<unsigned char> buf = bufferOf(load("G91 X10 C10\n"));
    ASSERT_EQ(buf.size(), 96u + 32u);
    EXPECT_EQ(loadF64(&buf[16]), 1.5);
    EXPECT_DOUBLE_EQ(loadF64(&buf[80]), 90.0);
    // Start counts are the pose rounded to the resolution; incremental words add.
    EXPECT_EQ(loadI32(&buf[96]), 10300);
    EXPECT_DOUBLE_EQ(loadF64(&buf[104]), 1.5 + 10 * 0.001);
    EXPECT_DOUBLE_EQ(loadF64(&buf[112]), 90.0 + 10 * 0.01);
}

TEST_F(NcReader, UnusableResolutionsFallBackToTheDefault) {
    for (double bad : {0.0, -1.0, std::nan("")}) {
        SCOPED_TRACE(bad);
        dqSetRealListElem(dqGetParamTag(37), 2, bad);
        std::vector<Record> moves = movesOf(bufferOf(load("X10\n")));
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].values[0], 10 * 0.0001);
    }
}

TEST_F(NcReader, SumsPastTheCountRangeSaturate) {
    std::vector<Record> moves =
        movesOf(bufferOf(load("G91 X9223372036854775807\nX9223372036854775807\nX-1\n"
                              "G90 Z-99999999999999999999\nG91 Z-5\n")));
    ASSERT_EQ(moves.size(), 5u);
    const double top = 9223372036854775807.0 * 0.0001;
    EXPECT_EQ(moves[1].values[0], top);
    EXPECT_EQ(moves[2].values[0], 9223372036854775806.0 * 0.0001);
    EXPECT_EQ(moves[4].values[0], -9223372036854775807.0 * 0.0001 - 0.0); // pinned at the bottom
}

TEST_F(NcReader, DenseProgramsGrowTheBufferAndFitIt) {
    // "X" alone is a word worth 24 bytes from 2 bytes of text: twelve times the
    // first allocation's guess.
    const int lines = 200000;
    std::string program;
    for (int i = 0; i < lines; ++i) program += "X\n";
    double progress = 0;
    unsigned tag = load(program, &progress);
    ASSERT_NE(tag, 0u);
    EXPECT_EQ(bufferOf(tag).size(), 96u + 24u * lines);
    EXPECT_EQ(progress, 1.0);
}

TEST_F(NcReader, ZeroBytesEndALine) {
    std::string program = std::string("X1\0Y2\nZ3\n", 9);
    std::vector<Record> moves = movesOf(bufferOf(load(program)));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].code, 10000);
    EXPECT_EQ(moves[1].code, 30000);
}

// A large program for the stop tests, written once.
const std::string& bigProgram() {
    static const std::string text = [] {
        std::string t;
        for (int i = 0; t.size() < (40u << 20); ++i)
            t += "N" + std::to_string(i) + " G01 X" + std::to_string(i % 1000) + ".5 Y-2.25 F500\n";
        return t;
    }();
    return text;
}

// Another thread that keeps asking the reader to stop once reading has begun
// (the reader writes 0 first, then the fraction read as it goes), until it
// goes out of scope.
class StopRequester {
public:
    explicit StopRequester(double& progress)
        : thread_([this, &progress] {
              std::atomic_ref<double> cell(progress);
              while (!done_) {
                  double v = cell.load(std::memory_order_relaxed);
                  if (v > 0.0 && v < 1.0) cell.store(-2.0, std::memory_order_relaxed);
                  std::this_thread::yield();
              }
          }) {}
    ~StopRequester() {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST_F(NcReader, StopRequestFromAnotherThreadCreatesNothing) {
    TempFile file(bigProgram());
    // On a loaded machine the other thread may not run before the whole file
    // is read; such a run proves nothing and is tried again.
    bool stoppedOnce = false;
    for (int attempt = 0; attempt < 5 && !stoppedOnce; ++attempt) {
        unsigned before = dqGetHighestTag();
        double progress = 0;
        unsigned tag;
        {
            StopRequester stopper(progress);
            tag = dqCreateCLFromNCFile(file.path(), &progress);
        }
        if (tag) continue; // read to the end before the request came
        stoppedOnce = true;
        EXPECT_EQ(dqGetHighestTag(), before);
        EXPECT_EQ(progress, -2.0);
    }
    EXPECT_TRUE(stoppedOnce);
}

TEST_F(NcReader, MinusOneDoesNotStopTheReading) {
    TempFile file(bigProgram());
    double progress = 0;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        std::atomic_ref<double> cell(progress);
        while (!done) cell.store(-1.0, std::memory_order_relaxed);
    });
    unsigned tag = dqCreateCLFromNCFile(file.path(), &progress);
    done = true;
    writer.join();
    EXPECT_NE(tag, 0u);
}

// Programs of a few megabytes, enough for the two-thread read: CAM-like
// blocks mixed with what stresses the line cutting and the modal state
// (distance modes switched inside blocks, planes, comments, CRLF, lines
// past 255 characters, zero bytes, dense one-word lines, long digit runs).
std::string generatedProgram(unsigned seed, std::size_t bytes) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto num = [&](bool dot) {
        std::string v = std::to_string(pick(400000) - 200000);
        if (dot) v.insert(v.size() - std::min<std::size_t>(v.size() - (v[0] == '-'), 4), ".");
        return v;
    };
    static const char* const kAddresses[] = {"X", "Y", "Z", "A", "B", "C", "I", "J",
                                             "K", "F", "N", "S", "Q", "L", "P", "U"};
    // Also the words that make a block no plain move: dwell, data setting,
    // a new frame, returns home, machine coordinates, inches and back.
    static const char* const kGs[] = {"G0",  "G01", "G2",   "G03", "G17", "G18", "G19",
                                      "G90", "G91", "G1.0", "G40", "G4",  "G10", "G92",
                                      "G28", "G53", "G20",  "G21", "G98", "G99", "G2.0"};
    // Canned cycles, each ended by G80 (pecks and repeats stay few), and
    // arcs by a radius no chord of the program can outgrow.
    static const char* const kCycles[] = {
        "G81 X%s Y%s Z-5. R2.\nX%s\nG80",
        "G99 G83 X%s Z%s R1. Q2. K3\nG80",
        "G91 G73 X%s Y%s Z-9. R-1. Q1. L2\nG80",
        "G98 G84 Z%s R2.\nY%s\nX%s G80",
        "G87 X%s Z%s R-30.\nG80",
        "G19 G82 Y%s X-1. R%s\nG17 G80",
        "G02 X%s Y%s R999999999999999999",
        "G03 X%s Y%s R-999999999999999999",
    };
    std::string t;
    while (t.size() < bytes) {
        std::string line;
        switch (pick(20)) {
        case 0: line = "(" + std::string(std::size_t(pick(60)), 'c') + ")"; break;
        case 1: line = std::string(std::size_t(255 + pick(20)), ' ') + "Y" + num(true); break;
        case 2: line = "X" + num(false) + std::string(1, '\0') + "Y1."; break;
        case 3: line = "X"; break;
        case 4: line = "Z" + std::string(std::size_t(15 + pick(30)), '9') + "."; break;
        case 5: {
            std::string form = kCycles[pick(8)];
            for (std::size_t at; (at = form.find("%s")) != std::string::npos;)
                form.replace(at, 2, num(true));
            line = form;
            break;
        }
        default:
            for (int w = pick(8); w >= 0; --w) {
                line +=
                    pick(4) ? kAddresses[pick(16)] + num(pick(3) != 0) : std::string(kGs[pick(21)]);
                if (pick(3)) line += ' ';
            }
        }
        t += line + (pick(10) ? "\n" : "\r\n");
    }
    return t;
}

// The effects of many lines at once, against each line cut as fgets with a
// 256-byte buffer cuts it and scanned on its own from an exact copy (no
// padding, so by the word scanner's checked paths).
using Effects = std::vector<std::tuple<std::int64_t, std::uint32_t, std::uint32_t>>;

Effects effectsLineByLine(const std::string& text, const Resolutions& res) {
    Effects all;
    std::vector<NcWordEffect> e(kMaxLineEffects);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t newline = text.find('\n', at);
        std::size_t length = std::min<std::size_t>(
            {255, text.size() - at, newline == std::string::npos ? text.size() : newline - at + 1});
        std::vector<char> line(text.begin() + std::ptrdiff_t(at),
                               text.begin() + std::ptrdiff_t(at + length));
        std::size_t count = 0;
        int st = scanBlockEffects(line.data(), line.size(), res, e.data(), count);
        if (st != 0) {
            all.emplace_back(st, kEffectLineError, 0);
            break;
        }
        for (std::size_t k = 0; k < count; ++k)
            all.emplace_back(e[k].value, e[k].slot, e[k].scaled);
        all.emplace_back(std::int64_t(length), kEffectLineEnd, text[at + length - 1] != '\n');
        at += length;
    }
    return all;
}

TEST(NcLineScan, ManyLinesAtOnceScanAsEachLineAlone) {
    std::mt19937 rng(23);
    // Lines of every kind the scan of a whole text takes apart: the common
    // shape, digit runs from 1 to 20, lines of 250 to 260 characters, CR,
    // zero bytes and comments, errors, the last line without a newline.
    const char* const words[] = {"X",
                                 "Y-",
                                 "Z.",
                                 "A1",
                                 "N12345678",
                                 "G01",
                                 "G91",
                                 "F1200.",
                                 "I-0.5",
                                 "J12345678901234.5",
                                 "K1234567.1234567",
                                 "X-.25",
                                 "x1",
                                 "\r",
                                 " ",
                                 "  ",
                                 "(c)",
                                 "9",
                                 "-",
                                 ".",
                                 "B1.2.3",
                                 "C99999999999999999999",
                                 "R-2.5",
                                 "Q1",
                                 "L3.",
                                 "G81",
                                 "G4",
                                 "G2.0",
                                 "P1000"};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int l = int(rng() % 40); l >= 0; --l) {
            std::string line;
            if (rng() % 10 == 0) {
                line = std::string(250 + rng() % 11, 'X');
            } else {
                for (int w = int(rng() % 10); w >= 0; --w) {
                    const char* word = words[rng() % (round % 2 ? 29 : 14)];
                    line += word;
                    if (rng() % 3 == 0)
                        line +=
                            std::to_string(rng() % 100000) + "." + std::to_string(rng() % 10000);
                }
            }
            if (rng() % 50 == 0) line += std::string(1, '\0') + "Y2";
            text += line + (rng() % 8 ? "\n" : "");
        }
        SCOPED_TRACE(text);
        for (Resolutions res : {Resolutions(), Resolutions(0.001, 0.01), Resolutions(3e-5, 0.1)}) {
            std::vector<char> padded(text.begin(), text.end());
            padded.resize(text.size() + scan::kPadding, '7');
            std::vector<NcWordEffect> e(text.size() + text.size() / 255 + 2);
            std::size_t n = scanLinesToEffects(padded.data(), text.size(), res, e.data());
            Effects got;
            for (std::size_t k = 0; k < n; ++k)
                got.emplace_back(e[k].value, e[k].slot, e[k].scaled);
            ASSERT_EQ(got, effectsLineByLine(text, res));
        }
    }
}

std::vector<unsigned char> readWith(const char* path, NcReadPlan plan, double& progress,
                                    NcReadNotes* notes = nullptr,
                                    NcDialect dialect = NcDialect::Iso) {
    const double start[6] = {1, 2, 100, 0.1, 0, 0};
    progress = 0.5;
    NcReadOptions options;
    options.dialect = dialect;
    ClBufferBlock block =
        readNcFile(path, Resolutions(0.001, 0.01), start, &progress, plan, options, notes);
    std::vector<unsigned char> bytes(block.data, block.data + block.size);
    std::free(block.data);
    return bytes;
}

// A generated program as a LinuxCNC/Grbl program could write it: letters
// of either case, '+' signs, ';' comments (some holding '(' or words).
// The ISO program's R arcs of a radius beyond every chord are left out:
// as lengths their radius is bounded like every number with a point, and
// the program's positions run far past it.
std::string linuxCncFlavoured(std::string iso, unsigned seed) {
    for (const char* huge : {" R-999999999999999999", " R999999999999999999"}) {
        std::string kept;
        std::size_t from = 0;
        for (std::size_t at; (at = iso.find(huge, from)) != std::string::npos;) {
            kept.append(iso, from, at - from);
            from = at + std::strlen(huge);
        }
        iso = kept + iso.substr(from);
    }
    std::mt19937 rng(seed);
    std::string t;
    t.reserve(iso.size() + iso.size() / 8);
    for (std::size_t i = 0; i < iso.size(); ++i) {
        const char c = iso[i];
        if (c == '\n' && rng() % 7 == 0) t += rng() % 2 ? " ; note (x" : ";X1 y2";
        t += c >= 'A' && c <= 'Z' && rng() % 2 ? char(c + 32) : c;
        const char next = i + 1 < iso.size() ? iso[i + 1] : '\0';
        if (c >= 'A' && c <= 'Z' && next >= '0' && next <= '9' && rng() % 11 == 0) t += '+';
    }
    return t;
}

void expectSameNotes(const NcReadNotes& a, const NcReadNotes& b) {
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.lineText, b.lineText);
    for (unsigned n = 0; n < kNoticeCount; ++n) {
        EXPECT_EQ(a.counts[n], b.counts[n]) << n;
        EXPECT_EQ(a.firstLines[n], b.firstLines[n]) << n;
    }
}

TEST(NcReadPlans, TwoThreadsReadExactlyLikeOne) {
    for (NcDialect dialect : {NcDialect::Iso, NcDialect::LinuxCnc}) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(testing::Message() << "dialect " << int(dialect) << " seed " << seed);
            std::string program = generatedProgram(seed, (2u << 20) + seed * 100000);
            if (dialect == NcDialect::LinuxCnc) program = linuxCncFlavoured(program, seed);
            TempFile file(program);
            double p1, p2;
            NcReadNotes n1, n2;
            std::vector<unsigned char> one =
                readWith(file.path(), NcReadPlan::OneThread, p1, &n1, dialect);
            std::vector<unsigned char> two =
                readWith(file.path(), NcReadPlan::TwoThreads, p2, &n2, dialect);
            ASSERT_GT(one.size(), 96u) << n1.status << " line " << n1.line << ": " << n1.lineText;
            EXPECT_TRUE(one == two);
            EXPECT_EQ(p1, 1.0);
            EXPECT_EQ(p2, 1.0);
            expectSameNotes(n1, n2);
            // The generated programs say G20; their lower case (LinuxCNC
            // only) is read, not ignored.
            EXPECT_GT(n1.counts[kNoticeInches], 0u);
            EXPECT_EQ(n1.counts[kNoticeLowerCase], 0u);
        }
    }
}

TEST(NcReadPlans, TheFirstBadLineEndsBothReadsAlike) {
    const std::string body = generatedProgram(7, 3u << 20);
    // Where the bad line goes: first, inside, as the second part of a line
    // cut at 255 characters (the first part is read), as the very last line
    // without a newline.
    struct Case {
        std::size_t at;
        std::string bad;
        std::size_t readOfIt; // characters of the inserted text read before the error
    };
    const Case cases[] = {
        {0, "1234\nX1.\n", 0},
        {body.size() / 3, "X1.2.\nX1.\n", 0},
        {body.size() / 2, std::string(250, ' ') + "X12345\nX1.\n", 255},
        {body.size() - 1, "X1 (open", 0},
        // An arc whose radius cannot reach its end point fails where it is
        // applied, not where it is scanned: after the line before it.
        {body.size() / 4, "G90 G17 G0 X0 Y0\nG02 X10. R1.\nX1.\n", 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        std::string program = body;
        std::size_t lineStart = program.find('\n', c.at) + 1;
        program.insert(lineStart, c.bad);
        TempFile file(program);
        double p1, p2;
        NcReadNotes n1, n2;
        EXPECT_TRUE(readWith(file.path(), NcReadPlan::OneThread, p1, &n1).empty());
        EXPECT_TRUE(readWith(file.path(), NcReadPlan::TwoThreads, p2, &n2).empty());
        // Both stop where the bad line starts, every line before it counted.
        EXPECT_EQ(p1, double(lineStart + c.readOfIt) / double(program.size()));
        EXPECT_EQ(p2, p1);
        // Both name it by its line as an editor counts them (a line cut at
        // 255 characters still one), with its text.
        const std::size_t failedAt = lineStart + c.readOfIt;
        EXPECT_EQ(n1.line,
                  1 + std::uint64_t(std::count(program.begin(),
                                               program.begin() + std::ptrdiff_t(failedAt), '\n')));
        EXPECT_EQ(n1.lineText,
                  program.substr(failedAt, std::min<std::size_t>(255, program.find('\n', failedAt) -
                                                                          failedAt)));
        expectSameNotes(n1, n2);
    }
}

// A stop written once, as a cancel button writes it, must not be lost: once
// the cell holds it the reader may not write a fraction over it, and a read
// that fails leaves it there.
TEST(NcReadPlans, AStopWrittenOnceIsNeverOverwritten) {
    TempFile file(bigProgram());
    const double start[6] = {0, 0, 100, 0, 0, 0};
    for (NcReadPlan plan : {NcReadPlan::OneThread, NcReadPlan::TwoThreads}) {
        SCOPED_TRACE(int(plan));
        double progress = 0;
        std::atomic<bool> done{false}, overwritten{false};
        std::thread canceller([&] {
            std::atomic_ref<double> cell(progress);
            for (;;) {
                if (done) return;
                double v = cell.load(std::memory_order_relaxed);
                if (v > 0.05 && v < 0.5) break;
                std::this_thread::yield();
            }
            cell.store(-2.0, std::memory_order_relaxed);
            while (!done) {
                double v = cell.load(std::memory_order_relaxed);
                if (v != -2.0 && v != 1.0) overwritten = true; // 1.0: the read had ended
                std::this_thread::yield();
            }
        });
        ClBufferBlock block = readNcFile(file.path(), Resolutions(), start, &progress, plan);
        done = true;
        canceller.join();
        EXPECT_FALSE(overwritten);
        if (!block.data) {
            EXPECT_EQ(progress, -2.0);
        }
        std::free(block.data);
    }
}

TEST(NcReadPlans, StopRequestEndsEitherRead) {
    TempFile file(bigProgram());
    const double start[6] = {0, 0, 100, 0, 0, 0};
    for (NcReadPlan plan : {NcReadPlan::OneThread, NcReadPlan::TwoThreads}) {
        SCOPED_TRACE(int(plan));
        bool stoppedOnce = false;
        for (int attempt = 0; attempt < 5 && !stoppedOnce; ++attempt) {
            double progress = 0;
            ClBufferBlock block;
            {
                StopRequester stopper(progress);
                block = readNcFile(file.path(), Resolutions(), start, &progress, plan);
            }
            if (block.data) { // read to the end before the request came
                std::free(block.data);
                continue;
            }
            stoppedOnce = true;
            EXPECT_EQ(progress, -2.0);
        }
        EXPECT_TRUE(stoppedOnce);
    }
}

} // namespace
