// The first half of a two-thread NC read: a thread of its own reads the
// stream, cuts it into lines and scans their words into batches of word
// effects (see scanBlockEffects), which the reading thread takes in order and
// applies to the modal state. Scanning is the larger part of a read and needs
// no state, so on a second core it overlaps the interpretation and the
// writing of the records.
#pragma once

#include "machining/NcBlock.h"
#include "machining/NcReaderLines.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

namespace DQ {

// The marks after a line's effects in a batch: its end (value: the length of
// the line read, as LineSource::take gives it), or a word error that ends the
// read (value: the scanner status).
constexpr std::uint32_t kEffectLineEnd = 100;
constexpr std::uint32_t kEffectLineError = 101;

class NcScanStage {
public:
    struct Batch {
        std::unique_ptr<NcWordEffect[]> effects;
        std::size_t count = 0;
        bool last = false;       // nothing follows this batch
        bool readFailed = false; // with last: the stream ended on a read error
    };

    // Starts the scanning thread on the stream, which it reads to its end (or
    // to the first word error). Throws what std::thread or the allocation of
    // the batches throws, before anything is read.
    NcScanStage(std::FILE* file, const Resolutions& res);
    // Stops the thread (unless it has finished) and waits for it.
    ~NcScanStage();
    NcScanStage(const NcScanStage&) = delete;
    NcScanStage& operator=(const NcScanStage&) = delete;

    // The next batch in stream order, waiting for it. Every line in it ends
    // with a mark; it stays valid until release().
    const Batch& take();
    // Hands the batch of the last take() back for reuse.
    void release();

private:
    void run();
    bool fill(Batch& batch);

    static constexpr std::size_t kBatches = 4;
    // Effects a batch holds: a few thousand lines, so that the hand-over is
    // rare and a batch still fits the cache.
    static constexpr std::size_t kBatchEffects = std::size_t(1) << 14;

    LineSource lines_;
    const Resolutions res_;
    Batch batches_[kBatches];
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t filled_ = 0, taken_ = 0; // batches handed over and handed back
    bool cancel_ = false;
    std::thread thread_; // last: started once everything above is set up
};

} // namespace DQ
