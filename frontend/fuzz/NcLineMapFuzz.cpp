// Any bytes as an NC program: whenever the reader makes a path of them, the
// line map either finds as many move blocks as the path has move records,
// every mapped line lying in the file, or (where a block makes other than
// one record, as a canned cycle does) maps no record at all.
#include "NcLineMap.h"

#include "korvex.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void crash(const char* why) {
    std::fprintf(stderr, "nc_line_map_fuzz: %s\n", why);
    std::abort();
}

const std::string& scratchFile() {
    static const std::string path = [] {
        char name[] = "/tmp/ORfuzzXXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) crash("no temporary file");
        close(fd);
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static unsigned runs = 0;
    // A fresh session now and then keeps the store from growing without end.
    if (runs++ % 512 == 0) dqCreateSession();
    std::string path = scratchFile();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) crash("cannot write the scratch file");
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    double progress = 0;
    const unsigned tag = dqCreateCLFromNCFile(path.data(), &progress);
    if (!tag) return 0;
    NcLineMap map;
    if (!map.read(path)) crash("the reader read a file the map cannot");
    const unsigned moves = dqWalkCLMoves(tag, nullptr, nullptr);
    map.expectMoves(moves);
    if (!map.valid()) {
        for (unsigned i = 1; i <= moves && i <= 64; ++i)
            if (map.line(i)) crash("a map that disagrees with the path maps a move");
        dqDeleteTag(tag);
        return 0;
    }
    unsigned lines = 1;
    for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n';
    for (unsigned i = 1; i <= moves; ++i) {
        const std::optional<NcLine> line = map.line(i);
        if (!line || line->number == 0 || line->number > lines)
            crash("a move maps outside the file");
        if (line->text.size() > kMaxText) crash("a line is shown uncut");
    }
    dqDeleteTag(tag);
    return 0;
}
