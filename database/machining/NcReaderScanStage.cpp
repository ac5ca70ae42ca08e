#include "machining/NcReaderScanStage.h"

namespace DQ {

NcScanStage::NcScanStage(std::FILE* file, const Resolutions& res) : lines_(file), res_(res) {
    for (Batch& b : batches_) b.effects.reset(new NcWordEffect[kBatchEffects]);
    thread_ = std::thread([this] { run(); });
}

NcScanStage::~NcScanStage() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancel_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

const NcScanStage::Batch& NcScanStage::take() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return filled_ > taken_; });
    return batches_[taken_ % kBatches];
}

void NcScanStage::release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++taken_;
    }
    changed_.notify_all();
}

void NcScanStage::run() {
    for (std::uint64_t n = 0;; ++n) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return cancel_ || n - taken_ < kBatches; });
            if (cancel_) return;
        }
        // The batch is this thread's alone until it is counted as filled.
        Batch& batch = batches_[n % kBatches];
        bool more = fill(batch);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            filled_ = n + 1;
        }
        changed_.notify_all();
        if (!more) return;
    }
}

// Scans lines into the batch until it has no room for one more line; false
// when the stream has ended, on a read error or after a word error.
bool NcScanStage::fill(Batch& batch) {
    NcWordEffect* e = batch.effects.get();
    std::size_t n = 0;
    batch.last = false;
    batch.readFailed = false;
    NcLine line;
    while (n + kMaxLineEffects + 1 <= kBatchEffects) {
        if (!lines_.next(line)) {
            batch.last = true;
            batch.readFailed = lines_.failed();
            break;
        }
        std::size_t count, stop;
        int st = scanBlockEffects(line.text, line.length, res_, e + n, count, line.buffer, &stop);
        if (st != 0) {
            e[n++] = NcWordEffect{st, kEffectLineError};
            batch.last = true;
            break;
        }
        n += count;
        e[n++] = NcWordEffect{std::int64_t(lines_.take(line, stop)), kEffectLineEnd};
    }
    batch.count = n;
    return !batch.last;
}

} // namespace DQ
