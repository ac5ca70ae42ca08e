// The NC reader proper: one pass over an NC program, producing its CL
// buffer.
#pragma once

#include "machining/WordScanner.h"

#include <cstdint>
#include <cstdio>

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
};

// What a read noticed that a user may not expect; filled on success.
struct NcReadNotes {
    bool inches = false;          // some block said G20
    std::uint64_t inchesLine = 0; // the first such line, from 1 (lines as the reader cuts them)
};

// Reads the NC program at path. start holds the start pose X, Y, Z (program
// units) and A, B, C (radians). progress may be null; otherwise it is the
// shared progress cell (see store/ProgressCell.h) and must stay valid for the call.
// Returns a block with data null on any failure: null path, no status, an
// empty file or one of 2 GiB or more, no access, a read error, a word error,
// a stop request, a buffer past 4 GiB, or no memory.
// options and notes as above; notes may be null.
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
