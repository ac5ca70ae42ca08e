// Any bytes as an NC program, in either dialect: whenever the reader makes a
// path of them, the line map either finds as many move blocks as the path
// has move records, every mapped line lying in the file, or (where a block
// makes other than one record, as a canned cycle does) maps no record at all.
//
// The reader is called beneath the store: the store keeps every data block
// for the life of the process, so paths made through it would pile up over
// a long fuzzing run, while a buffer read here is freed after each input.
#include "NcLineMap.h"

#include "machining/ClWalk.h"
#include "machining/NcReader.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace DQ;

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

// Counts the move records, the initial record aside, as the path's move
// walk does.
struct MoveCounter final : ClWalkVisitor {
    unsigned moves = 0;
    void visit(const ClWalkStep& step) override { moves += !step.initial; }
};

struct FreeBlock {
    void operator()(unsigned char* data) const { std::free(data); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = scratchFile();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) crash("cannot write the scratch file");
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    // The last byte chooses the dialect (a newline, the usual last byte,
    // keeps ISO).
    NcReadOptions options;
    options.dialect = size && (data[size - 1] & 4) ? NcDialect::LinuxCnc : NcDialect::Iso;
    const double start[6] = {0, 0, 100, 0, 0, 0};
    double progress = 0;
    const ClBufferBlock block =
        readNcFile(path.c_str(), Resolutions(), start, &progress, NcReadPlan::Automatic, options);
    const std::unique_ptr<unsigned char, FreeBlock> kept(block.data);
    if (!block.data) return 0;
    MoveCounter counter;
    const ClBuffer buffer(block.data, block.size);
    walkClPath(buffer, walkRange(nullptr, buffer), &counter);
    const unsigned moves = counter.moves;

    NcLineMap map;
    if (!map.read(path, options.dialect == NcDialect::LinuxCnc))
        crash("the reader read a file the map cannot");
    map.expectMoves(moves);
    if (!map.valid()) {
        for (unsigned i = 1; i <= moves && i <= 64; ++i)
            if (map.line(i)) crash("a map that disagrees with the path maps a move");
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
    return 0;
}
