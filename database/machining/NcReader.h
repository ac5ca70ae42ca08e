// The NC reader proper: one pass over an NC program, producing its CL
// buffer.
#pragma once

#include "machining/NcBlock.h"
#include "machining/WordScanner.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace DQ {

// A CL buffer owned by the caller: a malloc'd block of exactly `size`
// bytes (its first word holds the same size). Released with std::free.
struct ClBufferBlock {
    unsigned char* data = nullptr;
    std::uint32_t size = 0;
};

// Files this large are refused: their offsets and the buffer's 32-bit total
// length could no longer be trusted.
constexpr std::uint64_t kNcFileLimit = std::uint64_t(1) << 31;

// How a read uses the machine: files of a megabyte or more are read with a
// second thread that shares the scanning while this one interprets the lines
// in order (NcReaderScanStage.h), smaller ones on this thread alone. The
// result is the same byte for byte; the tests choose the way to compare them.
enum class NcReadPlan { Automatic, OneThread, TwoThreads };

// How a program is read beyond its text.
struct NcReadOptions {
    // A G20 (inch) program's lengths are read as millimetres (25.4 times
    // their value) unless this is set: then they stay as written, for a
    // shop whose tools and models are in inches.
    bool keepUnits = false;
    NcDialect dialect = NcDialect::Iso;
};

// Why a read ended without a buffer, beyond the scanner's word errors
// (ScanStatus 1, 2, 3, 5, 7) and kBlockArcRadius.
enum NcReadFailure : int {
    kReadNoFile = 10,   // no path, or the file cannot be examined or opened
    kReadEmpty = 11,    // 0 bytes
    kReadTooLarge = 12, // kNcFileLimit or more
    kReadStopped = 13,  // a stop request in the progress cell
    kReadNoMemory = 14, // or a buffer past 4 GiB
    kReadFailed = 15,   // the stream ended on a read error
};

// What a read found: on failure why and where (and nothing else), on
// success what a user may not expect (the NcNotice counts, each with the
// first line it came up on).
// Lines are counted as an editor counts them, from 1: a line the reader
// cuts at 255 characters is still one line.
struct NcReadNotes {
    bool inches = false;          // some block said G20
    std::uint64_t inchesLine = 0; // the first such line
    int status = 0;               // 0, a word error, kBlockArcRadius or an NcReadFailure
    std::uint64_t line = 0;       // with a word or block error: its line
    std::string lineText;         // and that line's text (as the reader cut it, no newline)
    std::uint64_t counts[kNoticeCount] = {};
    std::uint64_t firstLines[kNoticeCount] = {};
    // Whole numbers are only noted where some length or angle has a point.
    bool pointSeen = false;
};

// Reads the NC program at path. start holds the start pose X, Y, Z (program
// units) and A, B, C (radians). progress may be null; otherwise it is the
// shared progress cell (see store/ProgressCell.h) and must stay valid for the call.
// Returns a block with data null on any failure: null path, no status, an
// empty file or one of 2 GiB or more, no access, a read error, a word error,
// a stop request, a buffer past 4 GiB, or no memory.
// options and notes as above; notes may be null, and is filled on success
// and on failure.
ClBufferBlock readNcFile(const char* path, const Resolutions& res, const double start[6],
                         double* progress, NcReadPlan plan = NcReadPlan::Automatic,
                         const NcReadOptions& options = NcReadOptions(),
                         NcReadNotes* notes = nullptr);

// The same over an open stream of `size` bytes (size drives the progress
// fraction and the first allocation; the stream is read to its end). The
// stream stays open.
ClBufferBlock readNcStream(std::FILE* file, std::uint64_t size, const Resolutions& res,
                           const double start[6], double* progress,
                           NcReadPlan plan = NcReadPlan::Automatic,
                           const NcReadOptions& options = NcReadOptions(),
                           NcReadNotes* notes = nullptr);

} // namespace DQ
