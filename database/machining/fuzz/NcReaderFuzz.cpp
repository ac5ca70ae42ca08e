// Any bytes as an NC program: the reader must give a well-formed CL buffer
// or nothing, the same with one thread or two, the fast word scanner must
// agree with its reference loop, and the walk and the trace must stay inside
// the buffer it gives. The same
// bytes taken as a (damaged) CL buffer, as a journal file could hand one
// back, must walk and trace without reading outside them.
#include "machining/ClRecord.h"
#include "machining/ClTrace.h"
#include "machining/ClWalk.h"
#include "machining/NcReader.h"
#include "machining/WordScannerCore.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace DQ;

namespace {

void crash(const char* why) {
    std::fprintf(stderr, "nc_reader_fuzz: %s\n", why);
    std::abort();
}

// Counts the records a walk visits, checking each lies inside the buffer.
struct Counter final : ClWalkVisitor {
    std::uint32_t total;
    unsigned records = 0;
    void visit(const ClWalkStep& s) override {
        if (s.end > total || s.offset >= s.end) crash("walk left the buffer");
        ++records;
    }
};

// Buffers past this size get one walk instead of a walk per cursor step:
// canned cycles let a few kilobytes of program make megabytes of moves,
// and a walk per step would then take the fuzzer's time without reaching
// any other code.
constexpr std::uint32_t kStepWalksUpTo = 1u << 20;

void exerciseTrace(const ClBuffer& buffer, const std::uint8_t* data, std::size_t size) {
    TraceCursor cursor = freshCursor(buffer);
    Counter counter;
    counter.total = buffer.total();
    walkClPath(buffer, walkRange(nullptr, buffer), &counter);
    if (buffer.total() > kStepWalksUpTo) return;
    for (std::size_t i = 0; i < size && i < 16; ++i) {
        std::int8_t n = static_cast<std::int8_t>(data[i]);
        switch (data[i] % 4) {
        case 0: stepBy(buffer, cursor, n); break;
        case 1: jumpToRate(buffer, cursor, n / 100.0); break;
        case 2:
            cursor.base = cursor.current;
            cursor.basePose = cursor.currentPose;
            break;
        default: stepBy(buffer, cursor, -n); break;
        }
        if (cursor.current > buffer.total() && cursor.current != kClFirstRecord)
            crash("cursor beyond the end");
        walkClPath(buffer, walkRange(&cursor, buffer), &counter);
    }
}

void compareScanners(const char* text, std::size_t size) {
    Resolutions res;
    for (std::size_t at = 0; at < size;) {
        std::size_t length = size - at < 255 ? size - at : 255;
        const void* nl = std::memchr(text + at, '\n', length);
        if (nl) length = static_cast<const char*>(nl) - (text + at) + 1;
        // The padded copy continues with digits that must never be read in.
        char padded[255 + scan::kPadding];
        std::memcpy(padded, text + at, length);
        std::memset(padded + length, '9', scan::kPadding);
        // A line that ends with its newline also goes through the unchecked
        // path the reader uses for such lines.
        const bool terminated = nl != nullptr;
        std::size_t p1 = 0, p2 = 0, p3 = 0, p4 = 0;
        for (int words = 0; words < 300; ++words) {
            NcWord a, b, c, d;
            ScanStatus s1 = scan::scanWord<true>(text + at, length, p1, res, a);
            ScanStatus s2 = scan::scanWord<false>(text + at, length, p2, res, b);
            ScanStatus s3 = scan::scanWord<true, true>(padded, length, p3, res, c);
            ScanStatus s4 =
                terminated ? scan::scanWord<true, true, true>(padded, length, p4, res, d) : s2;
            if (s1 != s2 || s3 != s2 || s4 != s2)
                crash("scanner status differs from the reference");
            if (s1 != kScanWord) break;
            if (p1 != p2 || a.address != b.address || a.raw != b.raw || a.counts != b.counts)
                crash("scanner word differs from the reference");
            if (p3 != p2 || c.address != b.address || c.raw != b.raw || c.counts != b.counts)
                crash("padded scanner word differs from the reference");
            if (terminated &&
                (p4 != p2 || d.address != b.address || d.raw != b.raw || d.counts != b.counts))
                crash("terminated scanner word differs from the reference");
        }
        at += length;
    }
}

// The two-thread read must give the same bytes and leave the same progress.
// A failed read names a line of the input (lines from 1, at most one per
// newline and one more) unless it failed for want of memory; a read that
// succeeded names none, and each of its notices has a first line in the
// input.
void checkNotes(const NcReadNotes& notes, const ClBufferBlock& block, const std::uint8_t* data,
                std::size_t size) {
    const std::uint64_t lines = 1 + std::uint64_t(std::count(data, data + size, '\n'));
    if ((block.data != nullptr) != (notes.status == 0)) crash("status disagrees with the result");
    if (block.data && notes.line) crash("a read that succeeded names a failing line");
    if (!block.data && notes.status != kReadNoMemory && (notes.line == 0 || notes.line > lines))
        crash("a failed read names no line of the input");
    if (notes.lineText.size() > 255) crash("the failing line's text is longer than a line");
    for (unsigned n = 0; n < kNoticeCount && block.data; ++n)
        if ((notes.counts[n] == 0) != (notes.firstLines[n] == 0) || notes.firstLines[n] > lines)
            crash("a notice without its first line, or past the input");
}

void compareWithTwoThreads(const std::uint8_t* data, std::size_t size, const ClBufferBlock& one,
                           double oneProgress, const NcReadOptions& options,
                           const NcReadNotes& oneNotes) {
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!f || !size) {
        if (f) std::fclose(f);
        return;
    }
    const double start[6] = {0, 0, 100, 0, 0, 0};
    double progress = 0;
    NcReadNotes notes;
    ClBufferBlock two = readNcStream(f, size, Resolutions(), start, &progress,
                                     NcReadPlan::TwoThreads, options, &notes);
    std::fclose(f);
    if (notes.status != oneNotes.status || notes.line != oneNotes.line ||
        notes.lineText != oneNotes.lineText ||
        !std::equal(notes.counts, notes.counts + kNoticeCount, oneNotes.counts) ||
        !std::equal(notes.firstLines, notes.firstLines + kNoticeCount, oneNotes.firstLines))
        crash("two-thread read reports otherwise");
    if ((one.data == nullptr) != (two.data == nullptr) || one.size != two.size ||
        (one.data && std::memcmp(one.data, two.data, one.size) != 0))
        crash("two-thread read differs from the one-thread read");
    if (progress != oneProgress) crash("two-thread read leaves another progress");
    std::free(two.data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    compareScanners(reinterpret_cast<const char*>(data), size);

    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (f) {
        const double start[6] = {0, 0, 100, 0, 0, 0};
        double progress = 0;
        // Inch programs read both ways, and both dialects: the last byte
        // chooses (a newline, the usual last byte, keeps the defaults).
        NcReadOptions options;
        options.keepUnits = size && (data[size - 1] & 1);
        options.dialect = size && (data[size - 1] & 4) ? NcDialect::LinuxCnc : NcDialect::Iso;
        NcReadNotes notes;
        ClBufferBlock block = size ? readNcStream(f, size, Resolutions(), start, &progress,
                                                  NcReadPlan::Automatic, options, &notes)
                                   : ClBufferBlock();
        std::fclose(f);
        if (size) checkNotes(notes, block, data, size);
        compareWithTwoThreads(data, size, block, progress, options, notes);
        if (block.data) {
            std::uint32_t total;
            std::memcpy(&total, block.data, 4);
            if (total != block.size || total < kClFirstMove) crash("bad total length");
            if (progress != 1.0) crash("progress not 1.0 after success");
            ClBuffer buffer(block.data, block.size);
            // Every record of a reader-made buffer is whole, head equal to tail.
            std::uint32_t at = kClFirstRecord;
            std::int32_t code;
            while (buffer.recordAt(at, code)) {
                if (loadI32(block.data + at + recordBytes(code) - 8) != code) crash("tail differs");
                at += recordBytes(code);
            }
            if (at != total) crash("records do not fill the buffer");
            exerciseTrace(buffer, data, size);
            std::free(block.data);
        }
    }

    // The bytes themselves as a damaged CL buffer, its first word as given.
    if (size >= 4) exerciseTrace(ClBuffer(data, size), data, size);
    return 0;
}
