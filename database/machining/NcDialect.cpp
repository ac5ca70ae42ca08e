#include "machining/NcDialect.h"

#include <cstring>
#include <initializer_list>
#include <strings.h>

namespace DQ {

NcDialect dialectOfFileName(const char* path) {
    if (!path) return NcDialect::Iso;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    if (!dot) return NcDialect::Iso;
    for (const char* ext : {".ngc", ".gcode", ".gc", ".tap"})
        if (!strcasecmp(dot, ext)) return NcDialect::LinuxCnc;
    return NcDialect::Iso;
}

namespace {

bool isLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// The word being copied: its address and what its number has shown so far.
struct OpenWord {
    unsigned char address = 0; // 0 before the first word
    bool number = false;       // a digit, '.', '-' or dropped '+' has come
    bool digits = false;
    bool dot = false;
    bool plus = false;         // a '+' was dropped as its sign
    std::size_t digitsEnd = 0; // where in out its last digit ends
};

class Rewriter {
public:
    explicit Rewriter(char* out) : out_(out) {}

    void put(char c) { out_[n_++] = c; }

    // A whole number at an address other than G and M is a length or an
    // angle: the point makes the scanner read it as one.
    void closeWord() {
        if (w_.address && w_.address != 'G' && w_.address != 'M' && w_.digits && !w_.dot) {
            std::memmove(out_ + w_.digitsEnd + 1, out_ + w_.digitsEnd, n_ - w_.digitsEnd);
            out_[w_.digitsEnd] = '.';
            ++n_;
        }
    }

    void address(unsigned char c) {
        const bool bare = w_.address && isLetter(w_.address) && !w_.number;
        closeWord();
        // Every LinuxCNC word has a number: a letter after a letter is an
        // o-word keyword (sub, call, if, while...) or a function name.
        if (bare && isLetter(c)) put('#');
        w_ = OpenWord{};
        w_.address = isLetter(c) ? static_cast<unsigned char>(c & ~0x20) : c;
        put(static_cast<char>(w_.address));
    }

    void digit(char c) {
        put(c);
        w_.number = w_.digits = true;
        w_.digitsEnd = n_;
    }
    void dot() {
        put('.');
        w_.number = true;
        w_.dot = true;
    }
    void minus() {
        if (w_.plus && !w_.digits && !w_.dot) put('-'); // "+-": two signs
        put('-');
        w_.number = true;
    }
    void plus() {
        if (w_.address && !w_.number) {
            w_.number = w_.plus = true;
            return;
        }
        put('-'); // anywhere else a sign error, as a misplaced '-'
        put('-');
    }

    std::size_t finish() {
        closeWord();
        put('\n');
        std::memset(out_ + n_, 0, kRewrittenLineRoom - n_);
        return n_;
    }

    std::size_t size() const { return n_; }

private:
    char* out_;
    std::size_t n_ = 0;
    OpenWord w_;
};

} // namespace

std::size_t rewriteLinuxCncLine(const char* text, std::size_t length, char* out,
                                std::size_t& stop) {
    if (length > 256) length = 256;
    Rewriter r(out);
    std::size_t i = 0;
    for (; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\0' || c == ';') break;
        if (c == '(') {
            // Copied as it is, up to its ')' or the end of the line, where the
            // scanner finds it open.
            for (; i < length && text[i] != '\n' && text[i] != '\0'; ++i) {
                r.put(text[i]);
                if (text[i] == ')') break;
            }
            if (i == length || text[i] != ')') break;
            continue;
        }
        if (c >= '0' && c <= '9')
            r.digit(static_cast<char>(c));
        else if (c == ' ' || c == '\t' || c == '\r')
            r.put(' '); // blanks, as a tab or the CR of a CRLF line are here
        else if (c == '.')
            r.dot();
        else if (c == '-')
            r.minus();
        else if (c == '+')
            r.plus();
        else if (c == '<' || c == '>')
            r.put('#'); // a named parameter or o-word
        else
            r.address(c);
    }
    stop = i;
    return r.finish();
}

} // namespace DQ
