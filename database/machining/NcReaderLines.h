// The lines of an NC program straight out of a large read buffer: the same
// cuts as fgets with a 256-byte buffer, without copying each line.
#pragma once

#include "machining/NcBlock.h"
#include "machining/WordScannerCore.h"

#include <cstdio>
#include <cstring>

namespace DQ {

// A line is at most 255 characters; a longer physical line is read as
// several lines (what fgets with a 256-byte buffer does), so a word may be
// split in two.
constexpr std::size_t kLineMax = 255;

// One line: the text from its first character, up to kLineMax characters
// of the stream (avail) followed by at least scan::kPadding readable bytes,
// and the part the scanner is given: up to and with its newline when that
// lies within reach (scanned by the unchecked fast path), else all of it (a
// line cut at 255 characters, or the last one without a newline).
struct NcLine {
    const char* text;
    std::size_t avail;
    std::size_t length;
    LineBuffer buffer;
};

// The line at text, where `rest` characters of the stream (at least one)
// remain from it.
inline NcLine lineAt(const char* text, std::size_t rest) {
    NcLine line;
    line.text = text;
    line.avail = rest < kLineMax ? rest : kLineMax;
    const void* newline = std::memchr(text, '\n', line.avail);
    line.length = newline ? static_cast<const char*>(newline) - text + 1 : line.avail;
    line.buffer = newline ? LineBuffer::Terminated : LineBuffer::Padded;
    return line;
}

// The length of the line, given where a scan of it stopped (at its newline,
// at a zero byte, or at its end): what fgets with a 256-byte buffer would
// have read. It runs to the newline within reach or, without one, to the cut
// at 255 characters (or the stream's end): so the position after a newline
// always starts a line, whatever came before.
inline std::size_t lineLength(const NcLine& line, std::size_t stop) {
    if (stop < line.avail && line.text[stop] == '\n') return stop + 1;
    if (stop >= line.avail) return line.avail;
    // a zero byte ended the scan; the line still runs to its newline
    const void* nl = std::memchr(line.text + stop, '\n', line.avail - stop);
    return nl ? static_cast<const char*>(nl) - line.text + 1 : line.avail;
}

// Reads from the stream into buf[have..size) until it is full or the
// stream ends; returns the new fill. At the end of the stream sets atEnd, and
// failed when it ended on a read error.
inline std::size_t fillFrom(std::FILE* file, char* buf, std::size_t have, std::size_t size,
                            bool& atEnd, bool& failed) {
    while (have < size && !atEnd) {
        std::size_t got = std::fread(buf + have, 1, size - have, file);
        have += got;
        if (got == 0) {
            atEnd = true;
            failed = std::ferror(file) != 0;
        }
    }
    return have;
}

// The lines of a stream, read in large chunks.
class LineSource {
public:
    static constexpr std::size_t kChunk = std::size_t(1) << 16;

    // Zeroed once so the padding past the data is always initialised.
    explicit LineSource(std::FILE* file) : file_(file) { std::memset(buf_, 0, sizeof buf_); }

    // The next line; false at the end of the stream or on a read error (see
    // failed()).
    bool next(NcLine& line) {
        if (have_ - at_ <= kLineMax && !eof_) refill();
        if (at_ == have_) return false;
        line = lineAt(buf_ + at_, have_ - at_);
        return true;
    }
    // Consumes the line, given where a scan of it stopped; returns its length.
    std::size_t take(const NcLine& line, std::size_t stop) {
        std::size_t length = lineLength(line, stop);
        at_ += length;
        return length;
    }
    bool failed() const { return error_; }

private:
    void refill() {
        char* buf = buf_;
        std::memmove(buf, buf + at_, have_ - at_);
        have_ -= at_;
        at_ = 0;
        have_ = fillFrom(file_, buf, have_, kChunk, eof_, error_);
    }

    std::FILE* file_;
    // Lines handed out are followed by at least scan::kPadding readable
    // bytes (the scanner's eight-at-a-time reads).
    char buf_[kChunk + scan::kPadding];
    std::size_t have_ = 0, at_ = 0;
    bool eof_ = false, error_ = false;
};

} // namespace DQ
