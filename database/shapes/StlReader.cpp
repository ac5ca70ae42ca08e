#include "shapes/StlReader.h"

#include "korvex.h"
#include "shapes/TriangleBuffer.h"
#include "store/HugePages.h"
#include "store/ProgressCell.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace DQ {
namespace {

constexpr double kBoundStart = 1.0e9;

void startBounds(TriangleBufferHeader& h) {
    for (int k = 0; k < 3; ++k) {
        h.minimum[k] = kBoundStart;
        h.maximum[k] = -kBoundStart;
    }
}

// std::min/max compile to branch-free instructions; the coordinates of a
// mesh come in no order a branch predictor could follow.
void widen(TriangleBufferHeader& h, const double* v) {
    for (int k = 0; k < 3; ++k) {
        h.minimum[k] = std::min(v[k], h.minimum[k]);
        h.maximum[k] = std::max(v[k], h.maximum[k]);
    }
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool startsWith(const char* line, const char* prefix, std::size_t n) {
    return std::strncmp(line, prefix, n) == 0;
}

// The lines of the file as fgets with a 1024-byte buffer gives them: up to
// and including the next '\n', at most 1023 bytes. They are cut from large
// blocks read at once, so no line costs a call into the stream, and are
// matched where they lie, without a copy.
class LineReader {
public:
    explicit LineReader(std::FILE* file) : file_(file) {}
    ~LineReader() { std::free(data_); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The block holds the whole of a small file (and never less than two
    // lines), so a small file costs no more than its size.
    bool open(double fileSize) {
        block_ = fileSize + 1 < double(kBlock) ? std::size_t(fileSize) + 1 : kBlock;
        if (block_ < 2 * kLine) block_ = 2 * kLine;
        data_ = static_cast<char*>(std::malloc(block_));
        return data_ != nullptr;
    }
    bool next() {
        if (static_cast<std::size_t>(end_ - pos_) < kLine && !eof_) refill();
        if (pos_ == end_) return false;
        const std::size_t avail = std::min<std::size_t>(end_ - pos_, kLine);
        const void* nl = std::memchr(pos_, '\n', avail);
        const std::size_t length = nl ? static_cast<const char*>(nl) - pos_ + 1 : avail;
        line_ = pos_;
        lineEnd_ = pos_ + length;
        pos_ += length;
        consumed_ += static_cast<double>(length);
        return true;
    }
    const char* line() const { return line_; }
    const char* lineEnd() const { return lineEnd_; }
    // Bytes of the file taken so far: the file position after the line.
    double consumed() const { return consumed_; }

private:
    static constexpr std::size_t kLine = 1023;
    static constexpr std::size_t kBlock = std::size_t(1) << 18;

    void refill() {
        const std::size_t kept = end_ - pos_;
        if (kept) std::memmove(data_, pos_, kept);
        std::size_t filled = kept;
        while (filled < block_ && !eof_) {
            const std::size_t got = std::fread(data_ + filled, 1, block_ - filled, file_);
            filled += got;
            if (got == 0) eof_ = true;
        }
        pos_ = data_;
        end_ = data_ + filled;
    }

    std::FILE* file_;
    std::size_t block_ = 0;
    char* data_ = nullptr;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    const char* line_ = nullptr;
    const char* lineEnd_ = nullptr;
    bool eof_ = false;
    double consumed_ = 0;
};

// Matching a raw line as if it had been normalised first (leading blanks and
// tabs dropped, every run of them made one blank). A NUL ends a normalised
// line; here it simply matches no expected character, and the number parser
// stops at it as well.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

const char* skipBlanks(const char* p, const char* e) {
    while (p < e && isBlank(*p)) ++p;
    return p;
}

// The word at p, then moves p past it.
bool word(const char*& p, const char* e, const char* w, std::size_t n) {
    if (static_cast<std::size_t>(e - p) < n || std::memcmp(p, w, n) != 0) return false;
    p += n;
    return true;
}

// At least one blank or tab (the one blank of the normalised line), then
// moves p past the whole run.
bool blank(const char*& p, const char* e) {
    if (p >= e || !isBlank(*p)) return false;
    p = skipBlanks(p, e);
    return true;
}

// "%lf %lf %lf": three numbers, white space allowed before each.
bool scanThree(const char* p, const char* e, double* out) {
    for (int k = 0; k < 3; ++k)
        if (!scanDouble(p, e, out[k])) return false;
    return true;
}

// "facet normal " followed by three numbers.
bool facetLine(const char* p, const char* e, double* normal) {
    p = skipBlanks(p, e);
    return word(p, e, "facet", 5) && blank(p, e) && word(p, e, "normal", 6) && blank(p, e) &&
           scanThree(p, e, normal);
}

// "vertex " followed by three numbers.
bool vertexLine(const char* p, const char* e, double* v) {
    p = skipBlanks(p, e);
    return word(p, e, "vertex", 6) && blank(p, e) && scanThree(p, e, v);
}

// A line that begins with "outer loop".
bool outerLoopLine(const char* p, const char* e) {
    p = skipBlanks(p, e);
    return word(p, e, "outer", 5) && blank(p, e) && word(p, e, "loop", 4);
}

// A line that begins with the word w.
bool keywordLine(const char* p, const char* e, const char* w, std::size_t n) {
    p = skipBlanks(p, e);
    return word(p, e, w, n);
}

// The growing ASCII buffer: doubled on demand so that files of short lines
// do not copy the used part again and again; trimmed once at the end.
struct GrowingBuffer {
    unsigned char* data = nullptr;
    std::size_t capacity = 0; // bytes
    bool reserve(std::size_t bytes) {
        if (bytes <= capacity) return true;
        std::size_t grown = capacity * 2 > bytes ? capacity * 2 : bytes;
        void* p = std::realloc(data, grown);
        if (!p) return false;
        data = static_cast<unsigned char*>(p);
        preferHugePages(data, grown);
        capacity = grown;
        return true;
    }
};

} // namespace

bool scanDouble(const char*& p, const char* end, double& value) {
    const char* s = p;
    while (s < end && isSpace(*s)) ++s;
    const char* digits = s + (s < end && (*s == '+' || *s == '-'));
    bool hex = digits + 1 < end && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if (!hex && s < end && *s != '+') {
        // The common case: a plain decimal number, which from_chars reads
        // exactly as strtod does, without looking at the locale.
        auto [next, ec] = std::from_chars(s, end, value, std::chars_format::general);
        if (ec == std::errc::invalid_argument) return false;
        char after = next < end ? *next : 0;
        bool plain = ec == std::errc() && !(after == 'e' || after == 'E' || after == '.' ||
                                            after == '+' || after == '-');
        if (plain) {
            p = next;
            return true;
        }
    }
    // Everything else (a '+' sign, hexadecimal, out of range, or a dangling
    // exponent that "%lf" swallows) goes to the C library itself, in the C
    // locale so that the decimal point is always '.'.
    // The text is copied so that it ends at end whether or not a NUL
    // stands there; "%lf" never reads a number longer than a line.
    char text[1024];
    const std::size_t n = std::min<std::size_t>(end - p, sizeof text - 1);
    std::memcpy(text, p, n);
    text[n] = 0;
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    locale_t previous = uselocale(c);
    int used = 0;
    bool ok = std::sscanf(text, "%lf%n", &value, &used) == 1;
    uselocale(previous);
    if (!ok) return false;
    p += used;
    return true;
}

bool readAsciiStl(const char* path, double fileSize, double* progress, StlBuffer& out) {
    std::FILE* f = std::fopen(path, "r");
    if (!f) return false;
    LineReader in(f);
    GrowingBuffer buffer;
    auto fail = [&] {
        std::free(buffer.data);
        std::fclose(f);
        return false;
    };
    if (!in.open(fileSize) || !in.next()) return fail();
    // The first line is normalised as a whole: the model name is taken from
    // the normalised text after "solid" and one blank, line end included,
    // cut to 79 bytes.
    char first[1024];
    const std::size_t firstLength = in.lineEnd() - in.line();
    std::memcpy(first, in.line(), firstLength);
    first[firstLength] = 0;
    dqChangeLinedString(first);
    if (!startsWith(first, "solid", 5)) return fail();
    std::size_t len = std::strlen(first);
    std::size_t nameLength = len > 6 ? std::min(len - 6, sizeof out.name - 1) : 0;
    std::memcpy(out.name, first + 6, nameLength);
    out.name[nameLength] = 0;

    // Start at one 8-byte unit per 10 bytes of file, at least 1024 units.
    std::size_t units = static_cast<std::size_t>(fileSize / 10);
    if (!buffer.reserve(8 * (units > 1024 ? units : 1024))) return fail();
    TriangleBufferHeader header{};
    startBounds(header);
    std::size_t n = 0;
    while (in.next()) {
        if (stopRequested(progress)) return fail();
        storeProgress(progress, in.consumed() / fileSize);
        if (keywordLine(in.line(), in.lineEnd(), "endsolid", 8)) break;
        if (!buffer.reserve(triangleBufferBytes(static_cast<std::uint32_t>(n + 1)))) return fail();
        TriangleRecord t;
        if (!facetLine(in.line(), in.lineEnd(), t.normal)) return fail();
        if (!in.next() || !outerLoopLine(in.line(), in.lineEnd())) return fail();
        for (auto& v : t.vertex) {
            if (!in.next() || !vertexLine(in.line(), in.lineEnd(), v)) return fail();
            widen(header, v);
        }
        if (!in.next() || !keywordLine(in.line(), in.lineEnd(), "endloop", 7)) return fail();
        if (!in.next() || !keywordLine(in.line(), in.lineEnd(), "endfacet", 8)) return fail();
        if (n >= 0xFFFFFFFFu) return fail();
        std::memcpy(buffer.data + triangleBufferBytes(static_cast<std::uint32_t>(n)), &t, sizeof t);
        ++n;
    }
    std::fclose(f);
    if (n == 0) {
        std::free(buffer.data);
        return false;
    }
    header.count = static_cast<std::uint32_t>(n);
    std::memcpy(buffer.data, &header, sizeof header);
    out.bytes = triangleBufferBytes(header.count);
    void* exact = std::realloc(buffer.data, out.bytes);
    out.data = exact ? exact : buffer.data;
    storeProgress(progress, 1.0);
    return true;
}

bool readBinaryStl(const char* path, double fileSize, double* progress, StlBuffer& out) {
    storeProgress(progress, 0.0);
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    unsigned char head[84];
    std::uint32_t n = 0;
    if (std::fread(head, 1, 84, f) != 84 || (std::memcpy(&n, head + 80, 4), n == 0) ||
        84.0 + 50.0 * n > fileSize) {
        // A count the file cannot hold fails before anything is allocated.
        std::fclose(f);
        return false;
    }
    std::size_t bytes = triangleBufferBytes(n);
    if (bytes > 0xFFFFFFFFu) {
        std::fclose(f);
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(std::malloc(bytes));
    if (!buffer) {
        std::fclose(f);
        return false;
    }
    // The hint stays here, unlike in the NC reader: a mesh buffer is twice
    // the size of its file, so its first touch weighs more than the parsing.
    // Measured with the STL benchmark (1 000 000 triangles, 96 MB buffer),
    // each load as the first of a fresh process, also right after another
    // process had written and freed 4 GB: with huge pages the load took
    // 45 to 52 ms of CPU, with small pages 70 to 77 ms and up to twice that
    // in wall time, as the host backs every small page of freed memory on
    // its own. The slow loads seen without huge pages are that cost of small
    // pages; the buffer is already allocated once at its exact size, and
    // faulting it in with one call (MADV_POPULATE_WRITE) saved nothing.
    preferHugePages(buffer, bytes);
    TriangleBufferHeader header{};
    startBounds(header);
    header.count = n;
    auto* triangles = reinterpret_cast<TriangleRecord*>(buffer + sizeof header);

    // Records are read in batches; the progress still moves record by record.
    constexpr std::uint32_t kBatch = 4096;
    static thread_local unsigned char chunk[kBatch * 50];
    double consumed = 84;
    const double perByte = 1.0 / fileSize;
    for (std::uint32_t done = 0; done < n;) {
        std::uint32_t want = n - done < kBatch ? n - done : kBatch;
        std::size_t got = std::fread(chunk, 50, want, f);
        for (std::size_t r = 0; r < got; ++r, ++done) {
            consumed += 50;
            if (stopRequested(progress)) {
                std::free(buffer);
                std::fclose(f);
                return false;
            }
            storeProgress(progress, consumed * perByte);
            float values[12];
            std::memcpy(values, chunk + 50 * r, sizeof values);
            TriangleRecord& t = triangles[done];
            for (int k = 0; k < 3; ++k) t.normal[k] = values[k];
            for (int v = 0; v < 3; ++v) {
                for (int k = 0; k < 3; ++k) t.vertex[v][k] = values[3 + 3 * v + k];
                widen(header, t.vertex[v]);
            }
        }
        if (got < want) {
            std::free(buffer);
            std::fclose(f);
            return false;
        }
    }
    std::fclose(f);
    std::memcpy(buffer, &header, sizeof header);
    std::memcpy(out.name, head, 79);
    out.name[79] = 0;
    out.data = buffer;
    out.bytes = bytes;
    storeProgress(progress, 1.0);
    return true;
}

bool readStl(const char* path, double* progress, StlBuffer& out) {
    storeProgress(progress, 0.0);
    struct stat st;
    if (!path || stat(path, &st) != 0 || st.st_size < 1) return false;
    double size = static_cast<double>(st.st_size);
    return readAsciiStl(path, size, progress, out) || readBinaryStl(path, size, progress, out);
}

} // namespace DQ
