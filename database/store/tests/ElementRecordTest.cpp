// The element record: the unit of the journal and of scene files.
#include "StoreTestSupport.h"
#include "store/Element.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

using namespace storetest;
using Bytes = std::vector<std::uint8_t>;

// The largest array allocation made while watching is on: the record reader
// allocates its blocks with new (std::nothrow) char[n].
namespace {
// gLargest holds the biggest array size seen while gWatching is set; each test resets both around
// the single read it measures.
bool gWatching = false;
std::size_t gLargest = 0;
// Asking malloc for 1 byte when n is 0 keeps a zero-length new[] from returning null, which the
// throwing operator below would turn into bad_alloc.
void* watchedAllocation(std::size_t n) {
    if (gWatching && n > gLargest) gLargest = n;
    return std::malloc(n ? n : 1);
}
} // namespace

// Both array forms of new are replaced so the reader's nothrow new char[n] is seen. The deletes
// below use free, to match the malloc underneath.
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return watchedAllocation(n); }
void* operator new[](std::size_t n) {
    if (void* p = watchedAllocation(n)) return p;
    throw std::bad_alloc();
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// The element goes to a temporary file, and the bytes found there become the result. The test also
// checks that write's return value equals the number of bytes it actually put in the file.
Bytes written(const DQ::Element& e) {
    std::FILE* f = std::tmpfile();
    long n = e.write(f);
    Bytes out(static_cast<std::size_t>(std::ftell(f)));
    std::rewind(f);
    EXPECT_EQ(std::fread(out.data(), 1, out.size(), f), out.size());
    std::fclose(f);
    EXPECT_EQ(n, static_cast<long>(out.size()));
    return out;
}

// Reads one record from the bytes, from a regular file or from a memory
// stream (which has no size to ask for).
long readFrom(const Bytes& bytes, DQ::Element& e, bool regular) {
    // For the memory stream, keep is static so its buffer lives while the stream uses it. An empty
    // input still needs a 1-byte buffer, and that byte is read off with fgetc so the stream starts
    // at its end.
    std::FILE* f;
    if (regular) {
        f = std::tmpfile();
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
    } else {
        static Bytes keep;
        keep = bytes;
        keep.push_back(0); // fmemopen needs a non-empty buffer
        f = fmemopen(keep.data(), bytes.size() ? bytes.size() : 1, "rb");
        if (bytes.empty()) std::fgetc(f);
    }
    long n = e.read(f);
    std::fclose(f);
    return n;
}

// Each record is a class word, then a byte-count word, then the data: the double case counts 8 and
// the text case 3, for "ab" and its zero. Both a regular file and a memory stream must read each
// record back.
TEST(ElementRecord, GoldenLayouts) {
    double v = 1.5;
    char text[] = "ab";
    struct Case {
        const char* name;
        unsigned cls;
        void* data;
        Bytes bytes;
    } cases[] = {
        {"double", dqCClassDouble, &v, {0xF5, 3, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
        {"text", dqCClassFilePath, text, {0xE8, 3, 0, 0, 3, 0, 0, 0, 'a', 'b', 0}},
        {"null data", dqCClassColor, nullptr, {0xE9, 3, 0, 0, 0, 0, 0, 0}},
        {"head (size 0)", dqCClassChildHead, &v, {0xD1, 7, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DQ::Element e(c.cls, c.data);
        EXPECT_EQ(written(e), c.bytes);
        for (bool regular : {true, false}) {
            DQ::Element back;
            EXPECT_EQ(readFrom(c.bytes, back, regular), static_cast<long>(c.bytes.size()));
            EXPECT_EQ(back.getClass(), c.cls);
            // A child-list head writes a size of 0, so reading it back restores only the class;
            // its data cannot match the source.
            if (c.cls != dqCClassChildHead) {
                EXPECT_TRUE(back == e);
            }
        }
    }
    // An empty element writes only its class word, 4 bytes with no size word after it.
    EXPECT_EQ(written(DQ::Element()), (Bytes{0x9F, 0x86, 1, 0})); // 99999: empty
}

// Each class word here is followed by a size word of 8, yet only the class word's 4 bytes are
// consumed. The element, which started as a double, ends up empty.
TEST(ElementRecord, EmptyAndUnknownRecordsConsumeOneWord) {
    for (std::uint32_t cls : {99999u, 1005u, 1008u, 2002u, 9u, 3000u}) {
        SCOPED_TRACE(cls);
        Bytes bytes(4);
        std::memcpy(bytes.data(), &cls, 4);
        bytes.insert(bytes.end(), {8, 0, 0, 0});
        DQ::Element e(dqCClassDouble, nullptr);
        EXPECT_EQ(readFrom(bytes, e, true), 4);
        EXPECT_TRUE(e.isEmpty());
    }
}

// Every proper prefix, including zero bytes, must fail with -1, whichever kind of stream is read.
TEST(ElementRecord, EveryTruncationIsAShortRecord) {
    double v = 2.0;
    Bytes whole = written(DQ::Element(dqCClassDouble, &v));
    for (std::size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        for (bool regular : {true, false}) {
            DQ::Element e;
            EXPECT_EQ(readFrom(Bytes(whole.begin(), whole.begin() + n), e, regular), -1);
        }
    }
}

// A text record (class 1000) whose size word claims `size` bytes while only
// two data bytes follow.
Bytes textRecordClaiming(std::uint32_t size) {
    // The layout is the class word, the claimed size word, then 'a' and its zero, so the file
    // holds 10 bytes whatever the size word says.
    Bytes bytes = {0xE8, 3, 0, 0};
    bytes.resize(8);
    std::memcpy(bytes.data() + 4, &size, 4);
    bytes.insert(bytes.end(), {'a', 0});
    return bytes;
}

// Even a size of 1000000, far past the 2 data bytes present, must fail with -1 rather than be
// trusted.
TEST(ElementRecord, AHugeSizeWordFailsWithoutAllocatingIt) {
    // Under the address sanitizer an attempt to allocate this would abort.
    for (std::uint32_t size : {0xFFFFFFF0u, 0x7FFFFFFFu, 1000000u}) {
        SCOPED_TRACE(size);
        const Bytes bytes = textRecordClaiming(size);
        for (bool regular : {true, false}) {
            DQ::Element e;
            EXPECT_EQ(readFrom(bytes, e, regular), -1);
        }
    }
}

// The largest allocation during the read must stay below the claimed size, which shows the reader
// never allocated the count the word asked for. This is checked for every size and for both stream
// kinds.
TEST(ElementRecord, ASizeWordBeyondTheFileAllocatesNothingOfThatSize) {
    // Small and large counts, from a regular file and from a memory stream:
    // the two data bytes that are there are all the file holds.
    for (std::uint32_t size : {3u, 100u, 4000u, 4097u, 70000u, 1000000u}) {
        SCOPED_TRACE(size);
        const Bytes bytes = textRecordClaiming(size);
        for (bool regular : {true, false}) {
            DQ::Element e;
            gLargest = 0;
            gWatching = true;
            long n = readFrom(bytes, e, regular);
            gWatching = false;
            EXPECT_EQ(n, -1);
            EXPECT_LT(gLargest, size) << (regular ? "regular file" : "memory stream");
        }
    }
}

// Each record is consumed to its end, so the return equals its byte count, yet the element it
// fills is left empty because its data disagrees with its class's size rule.
TEST(ElementRecord, ABlockThatDisagreesWithItsOwnSizeLoadsEmpty) {
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"list count too big", record(dqCClassIntList, {5, 0, 0, 0, 1, 0, 0, 0})},
        {"list shorter than its count word", record(dqCClassIntList, {1, 0})},
        {"text without its zero", record(dqCClassText, {'a', 'b'})},
        {"text with an inner zero", record(dqCClassText, {'a', 0, 'b', 0})},
        {"fixed size wrong", record(dqCClassDouble, {1, 2, 3, 4})},
        {"path length word differs", record(dqCClassClPath, {100, 0, 0, 0, 0, 0, 0, 0})},
        {"mesh count does not fit", record(dqCClassStl, Bytes(56, 0xFF))},
        {"body count does not fit", record(dqCClassHolder, Bytes(32, 0x10))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DQ::Element e(dqCClassDouble, nullptr);
        EXPECT_EQ(readFrom(c.bytes, e, true), static_cast<long>(c.bytes.size()));
        EXPECT_TRUE(e.isEmpty());
    }
}

// The class must match and then only classSize bytes are compared. Two nulls of one class are
// equal, but a null double is not the default, empty element.
TEST(ElementRecord, EqualityComparesBytesOfTheClassSize) {
    double a = 1, b = 1, c = 2;
    EXPECT_TRUE(DQ::Element(dqCClassDouble, &a) == DQ::Element(dqCClassDouble, &b));
    EXPECT_TRUE(DQ::Element(dqCClassDouble, &a) != DQ::Element(dqCClassDouble, &c));
    EXPECT_TRUE(DQ::Element(dqCClassDouble, &a) != DQ::Element(dqCClassColor, &a));
    EXPECT_TRUE(DQ::Element(dqCClassDouble, nullptr) == DQ::Element(dqCClassDouble, nullptr));
    EXPECT_TRUE(DQ::Element(dqCClassDouble, nullptr) != DQ::Element());
    EXPECT_TRUE(DQ::Element() == DQ::Element());
    // Heads have size 0: any two blocks of the class are equal.
    EXPECT_TRUE(DQ::Element(dqCClassChildHead, &a) == DQ::Element(dqCClassChildHead, &c));
}

} // namespace
