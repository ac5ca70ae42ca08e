// Any bytes as an STL file: a model or nothing, never a crash, and never an
// allocation beyond a small multiple of the file.
#include "korvex.h"
#include "shapes/StlReader.h"
#include "shapes/TriangleBuffer.h"

#include "LargestAllocation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvane_testing::LargestAllocation::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::string path = [] {
        char name[] = "/tmp/orvane-fuzz-stl-XXXXXX";
        close(mkstemp(name));
        return std::string(name);
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    DQ::StlBuffer stl;
    double progress = 0;
    bool ok = false;
    const std::size_t largest = orvane_testing::LargestAllocation::during(
        [&] { ok = DQ::readStl(path.c_str(), &progress, stl); });
    // The ASCII buffer starts at 8 KiB and doubles; the line block holds a
    // small file whole; the stream has its own buffer.
    if (largest > 4 * size + 64 * 1024) std::abort();
    if (ok) {
        const DQ::TriangleBufferHeader* h = DQ::bufferHeader(stl.data);
        if (DQ::triangleBufferBytes(h->count) != stl.bytes) std::abort();
        // A triangle takes at least 50 bytes of a file and 96 of the buffer.
        if (stl.bytes > 2 * size + 56) std::abort();
        std::free(stl.data);
    }
    return 0;
}
