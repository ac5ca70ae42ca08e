// Small helpers shared by the store tests.
#pragma once

#include "korvex.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace storetest {

// A fresh session for every test, destroyed afterwards so no journal file
// is left behind.
struct FreshSession {
    FreshSession() { dqCreateSession(); }
    ~FreshSession() { dqDestroySession(); }
};

template <class T> void* block(const T& value) { return dqCreateData(&value, sizeof value); }

inline std::vector<std::uint8_t> bytesOf(const void* p, std::size_t n) {
    auto* b = static_cast<const std::uint8_t*>(p);
    return {b, b + n};
}

// An element record as files hold it: class, byte count, the data bytes.
inline std::vector<std::uint8_t> record(std::uint32_t cls, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> r(8);
    const std::uint32_t n = static_cast<std::uint32_t>(data.size());
    std::memcpy(r.data(), &cls, 4);
    std::memcpy(r.data() + 4, &n, 4);
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

// Appends an object of the given class with its child-list head, as every
// creator of the system does.
inline unsigned addObject(dqCClassEnum cls, void* data) {
    unsigned tag = dqAddData(cls, 0, data);
    dqAddData(dqCClassChildHead, 0, dqCreateData(&tag, 4));
    return tag;
}

} // namespace storetest
