// The two-thread NC read: the stream is read in large batches of whole lines,
// each batch is scanned into the effects of its words (see scanBlockEffects),
// and the reading thread applies those to the modal state in order. Scanning
// is the larger part of a read and needs no state, so the batches are
// scanned by whichever thread is free: a second thread reads and scans ahead,
// and the reading thread scans a later batch itself whenever its next one is
// still being scanned, so that both cores stay busy.
#pragma once

#include "machining/NcBlock.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

namespace DQ {

class NcScanStage {
public:
    struct Batch {
        std::unique_ptr<NcWordEffect[]> effects;
        std::size_t count = 0;
        bool last = false;       // nothing follows this batch
        bool readFailed = false; // with last: the stream ended on a read error

    private:
        friend class NcScanStage;
        enum class State { Free, Read, Scanning, Scanned };
        State state = State::Free;
        std::unique_ptr<char[]> text;
        std::size_t length = 0; // of the whole lines in text
    };

    // Starts the second thread on the stream, which is read to its end.
    // Throws what std::thread or the allocation of the batches throws, before
    // anything is read.
    NcScanStage(std::FILE* file, const Resolutions& res, NcDialect dialect = NcDialect::Iso);
    // Stops the second thread (unless it has finished) and waits for it.
    ~NcScanStage();
    NcScanStage(const NcScanStage&) = delete;
    NcScanStage& operator=(const NcScanStage&) = delete;

    // The next batch in stream order, scanned; every line in it ends with a
    // mark, and a word error ends it. It stays valid until release().
    const Batch& take();
    // Hands the batch of the last take() back for reuse.
    void release();

private:
    static constexpr std::size_t kBatches = 6;
    // Text a batch holds: large enough that the hand-overs are rare, small
    // enough that a batch and its effects stay in the cache.
    static constexpr std::size_t kText = std::size_t(1) << 16;
    // At most one effect per character, and one more per line without a
    // newline (each but the stream's last is 255 characters long).
    static constexpr std::size_t kEffects = kText + kText / 255 + 2;

    void run();
    void read(Batch& batch);
    void scan(Batch& batch) const;
    // With the lock held: a batch read but not claimed for scanning, the
    // oldest first, or null.
    Batch* unclaimed();
    // Scans the batch (claimed by this thread) with the lock released.
    void scanClaimed(Batch& batch, std::unique_lock<std::mutex>& lock);

    std::FILE* file_;
    const Resolutions res_;
    const NcDialect dialect_;
    // The start of a line left over at the end of the last batch read: less
    // than a line (second thread only).
    char carry_[256];
    std::size_t carried_ = 0;
    bool atEnd_ = false; // the stream has been read (second thread only)

    Batch batches_[kBatches];
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t read_ = 0, taken_ = 0; // batches read, and handed back
    bool readAll_ = false;               // the last batch has been read
    bool cancel_ = false;
    std::thread thread_; // last: started once everything above is set up
};

} // namespace DQ
