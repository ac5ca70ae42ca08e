// STL files, ASCII and binary, and the model made from them.
#include "shapes/StlReader.h"
#include "korvex.h"
#include "shapes/TriangleBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Opens a session for the plain TESTs that create models, and closes it when the scope ends, even
// after a failed assertion returns early.
struct Session {
    Session() { dqCreateSession(); }
    ~Session() { dqDestroySession(); }
};

// Each case reads a real file: bytes go into a new mkstemp file, and the destructor unlinks it. An
// empty string leaves the file empty.
class TempFile {
public:
    explicit TempFile(const std::string& bytes) {
        char name[] = "/tmp/orvane-stl-XXXXXX";
        int fd = mkstemp(name);
        path_ = name;
        if (!bytes.empty()) {
            EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        }
        close(fd);
    }
    ~TempFile() { unlink(path_.c_str()); }
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};

// Lays out a binary STL: the header padded with spaces or cut to 80 bytes, the declared count as 4
// bytes in host byte order, then the given number of records, each 12 floats and a 2-byte
// attribute field, so 50 bytes. Count and records are passed separately so the reader's size
// checks can be driven. The default record's last float is its index, so records differ; given
// values are copied into every record.
std::string binaryStl(const std::string& header, std::uint32_t count, std::uint32_t records,
                      const float* values = nullptr) {
    std::string s = header;
    s.resize(80, ' ');
    s.append(reinterpret_cast<const char*>(&count), 4);
    for (std::uint32_t i = 0; i < records; ++i) {
        float v[12] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, float(i)};
        if (values) std::memcpy(v, values, sizeof v);
        s.append(reinterpret_cast<const char*>(v), sizeof v);
        s.append("\0\0", 2);
    }
    return s;
}

// One well-formed facet, to append after a solid line.
const char* kTriangle = "facet normal 0 0 1\n"
                        " outer loop\n"
                        "  vertex 0 0 0\n"
                        "  vertex 1 0 0\n"
                        "  vertex 0 1 0\n"
                        " endloop\n"
                        "endfacet\n";

struct Read {
    bool ok;
    DQ::StlBuffer stl;
};

// The temporary file lives only for the read. On success the progress value must end at exactly
// 1.0.
Read read(const std::string& bytes) {
    TempFile f(bytes);
    Read r;
    double progress = 0;
    r.ok = DQ::readStl(f.path(), &progress, r.stl);
    if (r.ok) {
        EXPECT_EQ(progress, 1.0);
    }
    return r;
}

// The triangle count lives in the header at the start of the buffer.
std::uint32_t countOf(const DQ::StlBuffer& b) { return DQ::bufferHeader(b.data)->count; }

TEST(StlReader, AsciiWithIndentationAndTabs) {
    std::string text = "solid part\n"
                       "\tfacet   normal\t0.5 -0.5\t0.7071\n"
                       "\t\touter  loop\n"
                       "\t\t\tvertex\t1.5e1   -2 +3\n"
                       "    vertex 4 5 6\n"
                       "vertex .5 5. 0\n"
                       "  endloop\n"
                       "  endfacet\n"
                       "endsolid part\n";
    Read r = read(text);
    ASSERT_TRUE(r.ok);
    EXPECT_STREQ(r.stl.name, "part\n");
    ASSERT_EQ(countOf(r.stl), 1u);
    EXPECT_EQ(r.stl.bytes, 56u + 96u);
    const DQ::TriangleRecord& t = DQ::bufferTriangles(r.stl.data)[0];
    EXPECT_EQ(t.normal[0], 0.5);
    EXPECT_EQ(t.normal[2], 0.7071);
    EXPECT_EQ(t.vertex[0][0], 15.0);
    EXPECT_EQ(t.vertex[0][2], 3.0);
    EXPECT_EQ(t.vertex[2][0], 0.5);
    const DQ::TriangleBufferHeader* h = DQ::bufferHeader(r.stl.data);
    EXPECT_EQ(std::vector<double>(h->minimum, h->minimum + 3), (std::vector<double>{0.5, -2, 0}));
    EXPECT_EQ(std::vector<double>(h->maximum, h->maximum + 3), (std::vector<double>{15, 5, 6}));
}

// endsolid is optional, a bare solid line gives an empty name, and CR stays in the name. A blank
// line between facets, no facets at all, a vertex with two numbers or a misspelt first word
// refuses the whole file.
TEST(StlReader, AsciiCases) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        unsigned count;
        const char* modelName;
    } cases[] = {
        {"no endsolid", std::string("solid x\n") + kTriangle + kTriangle, true, 2, "x\n"},
        {"solid alone", std::string("solid\n") + kTriangle, true, 1, ""},
        {"CRLF line ends",
         "solid c\r\nfacet normal 0 0 1\r\nouter loop\r\nvertex 0 0 0\r\n"
         "vertex 1 0 0\r\nvertex 0 1 0\r\nendloop\r\nendfacet\r\nendsolid\r\n",
         true, 1, "c\r\n"},
        {"blank line between facets", std::string("solid x\n") + kTriangle + "\n" + kTriangle,
         false, 0, ""},
        {"no facets", "solid x\nendsolid x\n", false, 0, ""},
        {"a vertex short of numbers",
         "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
         "endloop\nendfacet\n",
         false, 0, ""},
        {"not solid", std::string("sold x\n") + kTriangle, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r = read(c.text);
        ASSERT_EQ(r.ok, c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(countOf(r.stl), c.count);
        EXPECT_STREQ(r.stl.name, c.modelName);
    }
}

// The binary name is the header cut to 79 characters, trailing spaces included. The bounds come
// from the vertices (1,2,3), (-1,5,0) and (4,-2,9), giving (-1,-2,0) to (4,5,9). The zero normal
// is kept and not recomputed.
TEST(StlReader, BinaryCases) {
    const float zeroNormal[12] = {0, 0, 0, 1, 2, 3, -1, 5, 0, 4, -2, 9};
    Read one = read(binaryStl("a binary part", 1, 1, zeroNormal));
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(std::string(one.stl.name).substr(0, 13), "a binary part");
    EXPECT_EQ(std::strlen(one.stl.name), 79u);
    const DQ::TriangleBufferHeader* h = DQ::bufferHeader(one.stl.data);
    EXPECT_EQ(std::vector<double>(h->minimum, h->minimum + 3), (std::vector<double>{-1, -2, 0}));
    EXPECT_EQ(std::vector<double>(h->maximum, h->maximum + 3), (std::vector<double>{4, 5, 9}));
    EXPECT_EQ(DQ::bufferTriangles(one.stl.data)[0].normal[2], 0.0); // stored as read

    // A header that begins with "solid" fails as ASCII at its second line.
    Read solid = read(binaryStl("solid but binary", 3, 3));
    ASSERT_TRUE(solid.ok);
    EXPECT_EQ(countOf(solid.stl), 3u);

    // A count of 0 is refused even with a record present, as is a count of 3 with only 2 records,
    // or a file cut to 80 header bytes plus 3 of the 4 count bytes. Records beyond the count are
    // accepted.
    EXPECT_FALSE(read(binaryStl("zero", 0, 1)).ok);
    EXPECT_FALSE(read(binaryStl("short", 3, 2)).ok);
    EXPECT_FALSE(read(binaryStl("head only", 1, 0).substr(0, 83)).ok);
    // A count far beyond the file fails before allocating (under the address
    // sanitizer a 400 GB allocation attempt would abort the test).
    EXPECT_FALSE(read(binaryStl("huge", 0xFFFFFFFFu, 2)).ok);
    EXPECT_TRUE(read(binaryStl("extra data ignored", 2, 3)).ok);
    EXPECT_FALSE(read("").ok);
}

// scanDouble must accept exactly the texts that sscanf with %lf accepts, yield the same value and
// advance p by the length %n reports. NaN is checked with isnan because NaN never compares equal.
TEST(StlReader, ScanDoubleReadsWhatPercentLfReads) {
    for (const char* text : {"1",         "-2.5",
                             "+3",        " \t4e2",
                             "1e999",     "-1e999",
                             "1e-999",    "0x1p3",
                             "-0X10",     "inf",
                             "-Infinity", "nan",
                             ".5",        "5.",
                             "1e",        "1.5x",
                             "  7 8",     "abc",
                             "+-1",       "-",
                             "",          " ",
                             "e5",        ".",
                             "0x",        "12345678901234567890"}) {
        SCOPED_TRACE(text);
        double expected = 0;
        int n = 0;
        bool libc = std::sscanf(text, "%lf%n", &expected, &n) == 1;
        const char* p = text;
        double got = 0;
        bool ours = DQ::scanDouble(p, text + std::strlen(text), got);
        ASSERT_EQ(ours, libc);
        if (!libc) continue;
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(got, expected);
        EXPECT_EQ(p - text, n);
    }
    // Numbers as files write them, and digit strings of every length and
    // exponent: the same bits and the same length as "%lf".
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> digit(0, 9), count(1, 24), exponent(-40, 40), form(0, 4);
    std::uniform_real_distribution<double> real(-1e4, 1e4);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        char b[64];
        switch (form(rng)) {
        case 0:
            std::snprintf(b, sizeof b, "%.*e", count(rng) % 18, real(rng));
            text = b;
            break;
        case 1:
            std::snprintf(b, sizeof b, "%.*g", count(rng), real(rng));
            text = b;
            break;
        case 2:
            std::snprintf(b, sizeof b, "%.*f", count(rng) % 12, real(rng));
            text = b;
            break;
        default: {
            if (digit(rng) < 3) text += '-';
            int n = count(rng), point = std::uniform_int_distribution<int>(0, n)(rng);
            for (int k = 0; k < n; ++k) {
                if (k == point) text += '.';
                text += char('0' + digit(rng));
            }
            if (digit(rng) < 6) text += "e" + std::to_string(exponent(rng));
        }
        }
        text += digit(rng) < 5 ? " " : "\n";
        SCOPED_TRACE(text);
        double expected = 0, got = 0;
        int n = 0;
        ASSERT_EQ(std::sscanf(text.c_str(), "%lf%n", &expected, &n), 1);
        const char* p = text.c_str();
        ASSERT_TRUE(DQ::scanDouble(p, text.c_str() + text.size(), got));
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << got << " " << expected;
        EXPECT_EQ(p - text.c_str(), n);
        // Stops at the first failure rather than reporting up to 20000 of them.
        if (HasFailure()) return;
    }
}

// The ASCII reader as the format defines it, line by line: fgets into a
// 1024-byte buffer, the line normalised, the numbers read by sscanf. The
// real reader must give the same result on any text.
bool referenceAsciiRead(const char* path, std::vector<DQ::TriangleRecord>& tris,
                        std::string& name) {
    // A line longer than 1023 bytes comes out of fgets in pieces, and each piece is matched as a
    // line of its own. Every line is passed through dqChangeLinedString before the prefix tests.
    std::FILE* f = std::fopen(path, "r");
    if (!f) return false;
    char line[1024];
    auto next = [&] {
        if (!std::fgets(line, sizeof line, f)) return false;
        dqChangeLinedString(line);
        return true;
    };
    auto fail = [&] {
        std::fclose(f);
        return false;
    };
    if (!next() || std::strncmp(line, "solid", 5) != 0) return fail();
    std::size_t len = std::strlen(line);
    // The name starts after "solid" and one more character and holds at most 79 characters. "solid
    // x\n" gives "x\n", while "solid\n", six characters, gives "".
    name.assign(len > 6 ? line + 6 : "", len > 6 ? std::min<std::size_t>(len - 6, 79) : 0);
    // An endsolid line or the end of the file ends the read. Any other line must open a complete
    // seven-line facet, or the whole file fails.
    while (next()) {
        if (std::strncmp(line, "endsolid", 8) == 0) break;
        DQ::TriangleRecord t;
        if (std::strncmp(line, "facet normal ", 13) != 0 ||
            std::sscanf(line + 13, "%lf %lf %lf", &t.normal[0], &t.normal[1], &t.normal[2]) != 3)
            return fail();
        if (!next() || std::strncmp(line, "outer loop", 10) != 0) return fail();
        for (auto& v : t.vertex)
            if (!next() || std::strncmp(line, "vertex ", 7) != 0 ||
                std::sscanf(line + 7, "%lf %lf %lf", &v[0], &v[1], &v[2]) != 3)
                return fail();
        if (!next() || std::strncmp(line, "endloop", 7) != 0) return fail();
        if (!next() || std::strncmp(line, "endfacet", 8) != 0) return fail();
        tris.push_back(t);
    }
    std::fclose(f);
    // A file without a single facet is refused.
    return !tris.empty();
}

// Random ASCII STL texts, mostly well-formed, with the variations that the
// line rules decide: runs of blanks and tabs, other white space, CR line
// ends, NUL bytes, lines longer than the line buffer, numbers in every
// notation "%lf" knows or almost knows, misspelt and missing keywords.
std::string randomAsciiStl(std::mt19937& rng) {
    // Draws a Bernoulli outcome with probability p from the shared generator.
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    auto pick = [&](std::initializer_list<const char*> options) {
        return std::string(*(options.begin() + std::uniform_int_distribution<std::size_t>(
                                                   0, options.size() - 1)(rng)));
    };
    // One to three blanks or tabs, at 3 percent followed by vertical tab, form feed or CR. At 1
    // percent 1100 spaces are put in front, so the line outgrows one fgets buffer and the
    // reference splits it.
    auto gap = [&] {
        std::string g;
        int n = std::uniform_int_distribution<int>(1, 3)(rng);
        for (int i = 0; i < n; ++i) g += chance(0.5) ? ' ' : '\t';
        if (chance(0.03)) g += pick({"\v", "\f", "\r"});
        if (chance(0.01)) g.insert(0, std::string(1100, ' ')); // beyond one fgets buffer
        return g;
    };
    auto indent = [&] { return chance(0.5) ? std::string() : gap(); };
    auto end = [&] { return std::string(chance(0.1) ? "\r\n" : "\n"); };
    // At 98 percent a random real in one printf form, hex float included. Otherwise a fixed edge
    // token: overflow, underflow, a partial number, a stray sign, an empty string or a control
    // byte.
    auto number = [&] {
        if (chance(0.98)) {
            std::uniform_real_distribution<double> d(-1000, 1000);
            char b[64];
            std::snprintf(b, sizeof b, pick({"%g", "%e", "%.17g", "%f", "%a"}).c_str(), d(rng));
            return std::string(b);
        }
        return pick({"+3", "1e999", "-1e-999", ".5", "5.", "inf", "-nan", "0x1P-2", "1e", "1.5x",
                     "abc", "-", "", "1,5", "\x01"});
    };
    auto three = [&] { return number() + gap() + number() + gap() + number(); };
    auto keyword = [&](const std::string& k) {
        // Each keyword is misspelt at 0.5 percent, which tests the prefix matching.
        if (chance(0.005)) return pick({"Facet", "vertx", "endlop", "outerloop", "facetnormal"});
        return k;
    };
    std::string t = indent() + pick({"solid", "solid part", "solid\tpart  name", "sol"}) + end();
    // Zero facets may be drawn, which exercises the refusal of files without facets.
    int facets = std::uniform_int_distribution<int>(0, 6)(rng);
    for (int i = 0; i < facets; ++i) {
        t += indent() + keyword("facet") + gap() + keyword("normal") + gap() + three() + end();
        t += indent() + keyword("outer") + gap() + keyword("loop") + end();
        for (int k = 0; k < 3; ++k) t += indent() + keyword("vertex") + gap() + three() + end();
        t += indent() + keyword("endloop") + (chance(0.1) ? " extra" : "") + end();
        t += indent() + keyword("endfacet") + end();
        if (chance(0.01)) t += end(); // a blank line
    }
    if (chance(0.7)) t += indent() + "endsolid" + (chance(0.5) ? " part" : "") + end();
    // At 5 percent each, a NUL byte is inserted or the text is cut at a random position, so files
    // that end or break mid-facet occur.
    if (chance(0.05))
        t.insert(std::uniform_int_distribution<std::size_t>(0, t.size())(rng), 1, '\0');
    if (chance(0.05)) t.resize(std::uniform_int_distribution<std::size_t>(0, t.size())(rng));
    return t;
}

// For 3000 random texts the real reader and the reference must agree on acceptance. When a text is
// accepted they must also agree on the name, the count, the buffer size and every triangle. The
// progress scale is the text length in bytes.
TEST(StlReader, AsciiReaderMatchesTheLineByLineDefinition) {
    std::mt19937 rng(1234);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text = randomAsciiStl(rng);
        TempFile f(text);
        SCOPED_TRACE(testing::Message() << "case " << i << ":\n" << text);
        std::vector<DQ::TriangleRecord> expected;
        std::string expectedName;
        bool expectedOk = referenceAsciiRead(f.path(), expected, expectedName);
        DQ::StlBuffer stl;
        double progress = 0;
        bool ok = DQ::readAsciiStl(f.path(), double(text.size()), &progress, stl);
        ASSERT_EQ(ok, expectedOk);
        if (!ok) continue;
        ++accepted;
        EXPECT_EQ(progress, 1.0);
        EXPECT_EQ(std::string(stl.name), expectedName);
        ASSERT_EQ(countOf(stl), expected.size());
        ASSERT_EQ(stl.bytes, DQ::triangleBufferBytes(countOf(stl)));
        // Bit for bit, NaNs included.
        EXPECT_EQ(std::memcmp(DQ::bufferTriangles(stl.data), expected.data(),
                              expected.size() * sizeof(DQ::TriangleRecord)),
                  0);
        // The test frees the buffer itself with std::free once each case is checked.
        std::free(stl.data);
        if (HasFailure()) return;
    }
    EXPECT_GT(accepted, 300); // the cases are not all refused
}

// A new model gets children for the file path, the name (newline kept), the cyan colour and a
// placement. The placement holds nine doubles: the position, then the directions (0,0,1) and
// (1,0,0).
TEST(StlModel, ChildrenAndPlacementAtTheWorkOrigin) {
    Session session;
    TempFile f(std::string("solid model\n") + kTriangle);
    double progress = 0;
    unsigned tag = dqCreateSTLFromFile(f.path(), &progress);
    ASSERT_NE(tag, 0u);
    EXPECT_EQ(progress, 1.0);
    EXPECT_EQ(dqGetClass(tag), dqCClassStl);
    EXPECT_EQ(dqGetClass(tag + 1), dqCClassChildHead);
    void* data = nullptr;
    dqGetChild(tag, 0, 0, dqCClassFilePath, &data);
    EXPECT_STREQ(static_cast<char*>(data), f.path());
    dqGetChild(tag, 0, 0, dqCClassName, &data);
    EXPECT_STREQ(static_cast<char*>(data), "model\n");
    dqGetChild(tag, 0, 0, dqCClassColor, &data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<float>(static_cast<float*>(data), static_cast<float*>(data) + 4),
              (std::vector<float>{0, 1, 1, 1}));
    dqGetChild(tag, 0, 0, dqCClassPlacement, &data);
    ASSERT_NE(data, nullptr);
    auto* place = static_cast<double*>(data);
    double zero[6] = {}, machine[6];
    // The position must equal the machine position that dqGetMachinePos gives for work coordinates
    // zero.
    dqGetMachinePos(zero, machine);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(place[k], machine[k]);
    EXPECT_EQ(std::vector<double>(place + 3, place + 9), (std::vector<double>{0, 0, 1, 1, 0, 0}));
}

// A parse error, a missing file and a null path each return 0. The unchanged highest tag shows
// that no partial figure was stored.
TEST(StlModel, FailedReadsCreateNothing) {
    Session session;
    unsigned high = dqGetHighestTag();
    TempFile bad("solid x\nnonsense\n");
    EXPECT_EQ(dqCreateSTLFromFile(bad.path(), nullptr), 0u);
    EXPECT_EQ(dqCreateSTLFromFile("/nonexistent/file.stl", nullptr), 0u);
    EXPECT_EQ(dqCreateSTLFromFile(nullptr, nullptr), 0u);
    EXPECT_EQ(dqGetHighestTag(), high);
}

TEST(StlModel, AStopRequestDuringTheBinaryReadGivesNothing) {
    Session session;
    // 400000 records of 50 bytes, about 20 MB, keep the read busy long enough for the stop request
    // to arrive.
    TempFile big(binaryStl("big", 400000, 400000));
    unsigned high = dqGetHighestTag();
    double progress = 0;
    std::atomic<bool> done{false};
    // Writing -2.0 into the shared progress value asks the reader to stop. atomic_ref makes the
    // writes from this thread atomic on the plain double.
    std::thread stopper([&] {
        // Keep asking to stop until the reader gives up; the binary reader
        // writes 0 when it starts, so a single early write would be lost.
        while (!done.load())
            std::atomic_ref<double>(progress).store(-2.0, std::memory_order_relaxed);
    });
    unsigned tag = dqCreateSTLFromFile(big.path(), &progress);
    done = true;
    stopper.join();
    EXPECT_EQ(tag, 0u);
    // A stopped read returns 0 and leaves no model or child behind.
    EXPECT_EQ(dqGetHighestTag(), high);
}

} // namespace
