#include "NcLineMap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The reader takes a line in pieces of at most this many characters.
constexpr std::size_t kBlockChars = 255;

bool isMoveWord(char c) { return c && std::strchr("XYZABCIJK", c); }

// Whether a block carries a move word. Everything but blanks, digits, '-'
// and '.' starts a word, so every upper-case axis letter outside a comment
// is one (lower-case letters are words the reader ignores). The block ends
// at the end of the text or at a zero byte, as the reader's scan does.
bool carriesMove(const char* block, std::size_t size) {
    bool comment = false;
    for (std::size_t i = 0; i < size && block[i] != '\0' && block[i] != '\n'; ++i) {
        const char c = block[i];
        if (comment) {
            comment = c != ')';
        } else if (c == '(') {
            comment = true;
        } else if (isMoveWord(c)) {
            return true;
        }
    }
    return false;
}

std::string withoutLineEnd(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

} // namespace

bool NcLineMap::read(const std::string& path) {
    moves_.clear();
    valid_ = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string all;
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) all.append(chunk, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return false;

    unsigned number = 0;
    for (std::size_t begin = 0; begin < all.size();) {
        std::size_t end = all.find('\n', begin);
        end = end == std::string::npos ? all.size() : end + 1;
        ++number;
        const std::string text = withoutLineEnd(all.substr(begin, end - begin));
        for (std::size_t at = begin; at < end; at += kBlockChars)
            if (carriesMove(all.data() + at, std::min(kBlockChars, end - at)))
                moves_.push_back(NcLine{number, text});
        begin = end;
    }
    return true;
}

const NcLine* NcLineMap::line(unsigned index) const {
    if (!valid_ || index == 0 || index > moves_.size()) return nullptr;
    return &moves_[index - 1];
}
