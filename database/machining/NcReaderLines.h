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

// One line as handed out: the text from its first character, up to kLineMax
// characters with more of the stream after it, and the part the scanner is
// given: up to and with its newline when that lies within reach (scanned by
// the unchecked fast path), else all of it (a line cut at 255 characters, or
// the last one without a newline).
struct NcLine {
    const char* text;
    std::size_t avail;
    std::size_t length;
    LineBuffer buffer;
};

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
        line.avail = have_ - at_ < kLineMax ? have_ - at_ : kLineMax;
        line.text = buf_ + at_;
        const void* newline = std::memchr(line.text, '\n', line.avail);
        line.length = newline ? static_cast<const char*>(newline) - line.text + 1 : line.avail;
        line.buffer = newline ? LineBuffer::Terminated : LineBuffer::Padded;
        return true;
    }
    // The length of the line, given where a scan of it stopped (at its
    // newline, at a zero byte, or at its end), and consumes it: what fgets
    // with a 256-byte buffer would have read.
    std::size_t take(const NcLine& line, std::size_t stop) {
        std::size_t length;
        if (stop < line.avail && line.text[stop] == '\n') {
            length = stop + 1;
        } else if (stop >= line.avail) {
            length = line.avail;
        } else { // a zero byte ended the scan; the line still runs to its newline
            const void* nl = std::memchr(line.text + stop, '\n', line.avail - stop);
            length = nl ? static_cast<const char*>(nl) - line.text + 1 : line.avail;
        }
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
        while (have_ < kChunk && !eof_) {
            std::size_t got = std::fread(buf + have_, 1, kChunk - have_, file_);
            have_ += got;
            if (got == 0) {
                eof_ = true;
                error_ = std::ferror(file_) != 0;
            }
        }
    }

    std::FILE* file_;
    // Lines handed out are followed by at least scan::kPadding readable
    // bytes (the scanner's eight-at-a-time reads).
    char buf_[kChunk + scan::kPadding];
    std::size_t have_ = 0, at_ = 0;
    bool eof_ = false, error_ = false;
};

} // namespace DQ
