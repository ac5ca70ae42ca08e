#include "machining/NcReaderScanStage.h"

#include "machining/NcReaderLines.h"

#include <cstring>

namespace DQ {

NcScanStage::NcScanStage(std::FILE* file, const Resolutions& res, NcDialect dialect)
    : file_(file), res_(res), dialect_(dialect) {
    for (Batch& b : batches_) {
        b.effects.reset(new NcWordEffect[kEffects]);
        // Zeroed so that the padding read past the text is always initialised.
        b.text.reset(new char[kText + scan::kPadding]());
    }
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

NcScanStage::Batch* NcScanStage::unclaimed() {
    for (std::uint64_t n = taken_; n < read_; ++n)
        if (batches_[n % kBatches].state == Batch::State::Read) return &batches_[n % kBatches];
    return nullptr;
}

void NcScanStage::scanClaimed(Batch& batch, std::unique_lock<std::mutex>& lock) {
    batch.state = Batch::State::Scanning;
    lock.unlock();
    scan(batch);
    lock.lock();
    batch.state = Batch::State::Scanned;
    changed_.notify_all();
}

const NcScanStage::Batch& NcScanStage::take() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        Batch& next = batches_[taken_ % kBatches];
        if (taken_ < read_) {
            if (next.state == Batch::State::Scanned) return next;
            if (next.state == Batch::State::Read) {
                scanClaimed(next, lock);
                return next;
            }
        }
        // The next batch is still being read or scanned by the other thread:
        // scan a later one meanwhile.
        if (Batch* later = unclaimed()) {
            scanClaimed(*later, lock);
            continue;
        }
        changed_.wait(lock);
    }
}

void NcScanStage::release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batches_[taken_ % kBatches].state = Batch::State::Free;
        ++taken_;
    }
    changed_.notify_all();
}

// Reads ahead while there is a free batch, and scans the oldest batch read
// but not claimed; ends when everything is read and claimed.
void NcScanStage::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (cancel_) return;
        if (!readAll_ && read_ - taken_ < kBatches) {
            // Only this thread reads, so the batch stays free meanwhile.
            Batch& batch = batches_[read_ % kBatches];
            lock.unlock();
            read(batch);
            lock.lock();
            batch.state = Batch::State::Read;
            ++read_;
            readAll_ = batch.last;
            changed_.notify_all();
        } else if (Batch* batch = unclaimed()) {
            scanClaimed(*batch, lock);
        } else if (readAll_) {
            return;
        } else {
            changed_.wait(lock);
        }
    }
}

// Fills the batch with whole lines: what was carried over, then the stream.
// Where the stream goes on, the batch ends after the last newline in it and
// the 255-character lines that follow it; the rest starts the next batch.
void NcScanStage::read(Batch& batch) {
    char* text = batch.text.get();
    std::memcpy(text, carry_, carried_);
    bool failed = false;
    const std::size_t have = fillFrom(file_, text, carried_, kText, atEnd_, failed);
    std::size_t whole = have;
    if (!atEnd_) {
        const void* newline = memrchr(text, '\n', have);
        std::size_t tail = newline ? static_cast<const char*>(newline) - text + 1 : 0;
        whole = tail + (have - tail) / kLineMax * kLineMax;
    }
    carried_ = have - whole;
    std::memcpy(carry_, text + whole, carried_);
    batch.length = whole;
    batch.last = atEnd_;
    batch.readFailed = failed;
}

// Cuts the batch's text into lines and scans them; a word error ends it.
void NcScanStage::scan(Batch& batch) const {
    batch.count =
        scanLinesToEffects(batch.text.get(), batch.length, res_, batch.effects.get(), dialect_);
}

} // namespace DQ
