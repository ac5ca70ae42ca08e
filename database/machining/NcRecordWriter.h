// Writing one move record of the CL buffer from counts: the block
// interpreter's plain path and the moves the reader works out itself
// (canned cycles, returns to the reference position) share it.
#pragma once

#include "machining/ClRecord.h"
#include "machining/WordScanner.h"

#include <cstdint>
#include <cstring>

namespace DQ {

// The values of a group in the order of its digit (digit 6: third, then
// first), from its counts and its presence mask (bit 0 first, bit 2 third).
// Three values are always written and the pointer moves past the ones the
// record carries (the next group or the tail overwrites the rest; the record
// space has room for them): no loop whose length changes from line to line,
// whose end the processor would keep mispredicting.
[[gnu::always_inline]] inline unsigned char*
putGroup(unsigned char* out, unsigned mask, const std::int64_t* counts, double resolution) {
    static constexpr unsigned char kOrder[8][3] = {
        {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 0, 0}, {1, 2, 0}, {0, 1, 2},
    };
    static constexpr unsigned char kCount[8] = {0, 1, 1, 2, 1, 2, 2, 3};
    const unsigned char* o = kOrder[mask];
    for (int k = 0; k < 3; ++k) {
        double value = double(counts[o[k]]) * resolution;
        std::memcpy(out + 8 * k, &value, 8);
    }
    return out + 8 * kCount[mask];
}

// Writes a record to out (room for kMaxRecordBytes) and returns its length.
// Masks: bit 0 X (I, A), bit 1 Y (J, B), bit 2 Z (K, C); xyz and abc point
// at three counts each, centre too (read only when its mask is not 0).
[[gnu::always_inline]] inline std::uint32_t
writeMoveRecord(unsigned char* out, unsigned mXyz, unsigned mIjk, unsigned mAbc,
                const std::int64_t* xyz, const std::int64_t* centre, const std::int64_t* abc,
                int plane, int motion, const Resolutions& res) {
    std::int32_t code = joinMoveCode(groupDigitOfMask(mXyz), groupDigitOfMask(mIjk),
                                     groupDigitOfMask(mAbc), plane, motion);
    unsigned char* p = out;
    std::memset(p, 0, 8);
    std::memcpy(p, &code, 4);
    p += 8;
    p = putGroup(p, mXyz, xyz, res.linear);
    // Most blocks have no arc centre, and three-axis programs no A B C.
    if (mIjk) p = putGroup(p, mIjk, centre, res.linear);
    if (mAbc) p = putGroup(p, mAbc, abc, res.angular);
    std::memset(p, 0, 8);
    std::memcpy(p, &code, 4);
    p += 8;
    return static_cast<std::uint32_t>(p - out);
}

} // namespace DQ
