// The largest single allocation made while a reader runs, for fuzz targets
// that hold a reader to a small multiple of its input's size. Built on the
// sanitizer allocator's hooks, so only for sanitized (fuzz) builds.
#pragma once

#include <sanitizer/allocator_interface.h>

#include <cstddef>

namespace orvane_testing {

class LargestAllocation {
public:
    // Once per process, before the first watch (LLVMFuzzerInitialize).
    static void install() { __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree); }

    // The largest size that f allocated in one piece while it ran.
    template <class F> static std::size_t during(F&& f) {
        largest_ = 0;
        watching_ = true;
        f();
        watching_ = false;
        return largest_;
    }

private:
    static void onMalloc(const volatile void*, std::size_t n) {
        if (watching_ && n > largest_) largest_ = n;
    }
    static void onFree(const volatile void*) {}

    static inline std::size_t largest_ = 0;
    static inline bool watching_ = false;
};

} // namespace orvane_testing
