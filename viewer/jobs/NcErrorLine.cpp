#include "NcErrorLine.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {
constexpr std::size_t kShownLength = 80;
}

std::optional<NcErrorLine> ncErrorLine(const std::string& path, double fraction) {
    if (!(fraction >= 0.0 && fraction < 1.0)) return std::nullopt;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
    const long size = std::ftell(file.get());
    if (size <= 0) return std::nullopt;
    // The reader divides the byte offset by the size in doubles; the
    // product is within far less than a byte of the offset it started from.
    const long offset = std::lround(fraction * double(size));
    if (offset >= size || std::fseek(file.get(), 0, SEEK_SET) != 0) return std::nullopt;
    NcErrorLine line;
    line.number = 1;
    char buffer[65536];
    long left = offset;
    while (left > 0) {
        const std::size_t want = std::size_t(std::min<long>(left, long(sizeof buffer)));
        const std::size_t got = std::fread(buffer, 1, want, file.get());
        if (got == 0) return std::nullopt;
        for (std::size_t i = 0; i < got; ++i) line.number += buffer[i] == '\n';
        left -= long(got);
    }
    // The fraction names a line start: the byte before it ends a line.
    if (offset > 0) {
        if (std::fseek(file.get(), offset - 1, SEEK_SET) != 0 || std::fgetc(file.get()) != '\n')
            return std::nullopt;
    }
    for (int c; (c = std::fgetc(file.get())) != EOF && c != '\n';) {
        if (c == '\r') continue;
        if (line.text.size() < kShownLength) line.text += char(c);
    }
    return line;
}
