// Any bytes as a scene file merged into a fresh session, then saved again:
// no crash, no allocation beyond a small multiple of the file, and whatever
// loaded can be written.
#include "korvex.h"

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
    static std::string dir = [] {
        // tmpfs keeps the fsync of every save cheap.
        char name[] = "/dev/shm/orvane-fuzz-mcv-XXXXXX";
        return std::string(mkdtemp(name));
    }();
    std::string in = dir + "/in.mcv", out = dir + "/out.mcv";
    std::FILE* f = std::fopen(in.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    dqCreateSession();
    dqSetMark();
    double progress = 0;
    int failed = 0;
    const std::size_t largest = orvane_testing::LargestAllocation::during(
        [&] { failed = dqLoadMCVFile(in.c_str(), &progress); });
    // Blocks are at most the file's size; the tag table, which starts at
    // 1024 entries, grows with the records (each a few tags with its
    // journal records, and no record shorter than one word).
    if (largest > 64 * size + 256 * 1024) std::abort();
    if (failed == 0) {
        dqSetMark();
        dqSaveMCVFile(out.c_str());
        int count;
        dqDoToMark(dqGetUndoMark(), 0, &count, nullptr);
    }
    dqDestroySession();
    return 0;
}
