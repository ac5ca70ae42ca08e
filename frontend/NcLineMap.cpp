#include "NcLineMap.h"

#include <cstdio>
#include <cstring>
#include <sys/types.h>

namespace {

// The reader takes a line in pieces of at most this many characters, its
// line end included.
constexpr std::size_t kBlockChars = 255;

bool isMoveWord(char c) { return c && std::strchr("XYZABCIJK", c); }

} // namespace

bool NcLineMap::read(const std::string& path, bool linuxCnc) {
    path_ = path;
    lines_.clear();
    moves_.clear();
    valid_ = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;

    unsigned number = 1;         // the physical line being read
    std::uint64_t lineStart = 0; // its offset
    std::uint64_t offset = 0;    // of the character being read
    bool lineListed = false;     // it has an entry in lines_
    std::size_t blockLength = 0;
    bool comment = false, stopped = false, move = false;

    // Everything but blanks, digits, '-' and '.' starts a word, so every
    // upper-case axis letter outside a comment is a move word (lower-case
    // letters are words the reader ignores). A zero byte ends the block's
    // text for the reader's scan.
    auto endBlock = [&] {
        if (move) {
            if (!lineListed) {
                lines_.push_back(Start{number, lineStart});
                lineListed = true;
            }
            moves_.push_back(unsigned(lines_.size() - 1));
        }
        blockLength = 0;
        comment = stopped = move = false;
    };

    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        for (std::size_t i = 0; i < n; ++i, ++offset) {
            const char c = chunk[i];
            if (blockLength == kBlockChars) endBlock();
            ++blockLength;
            if (c == '\n') {
                endBlock();
                lineListed = false;
                ++number;
                lineStart = offset + 1;
                continue;
            }
            if (stopped) continue;
            if (c == '\0' || (linuxCnc && c == ';' && !comment))
                stopped = true;
            else if (comment)
                comment = c != ')';
            else if (c == '(')
                comment = true;
            else if (isMoveWord(c) || (linuxCnc && isMoveWord(char(c & ~0x20)) && c >= 'a'))
                move = true;
        }
    }
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) {
        lines_.clear();
        moves_.clear();
        return false;
    }
    if (blockLength > 0) endBlock();
    return true;
}

std::optional<NcLine> NcLineMap::line(unsigned index) const {
    if (!valid_ || index == 0 || index > moves_.size()) return std::nullopt;
    const Start& start = lines_[moves_[index - 1]];
    char text[kMaxText];
    std::size_t n = 0;
    if (std::FILE* f = std::fopen(path_.c_str(), "rb")) {
        if (fseeko(f, off_t(start.offset), SEEK_SET) == 0) n = std::fread(text, 1, sizeof text, f);
        std::fclose(f);
    }
    NcLine line{start.number, std::string(text, n)};
    if (const std::size_t end = line.text.find('\n'); end != std::string::npos)
        line.text.resize(end);
    while (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    return line;
}
