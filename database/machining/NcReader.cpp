#include "machining/NcReader.h"

#include "machining/ClRecord.h"
#include "machining/NcBlock.h"
#include "machining/NcDialect.h"
#include "machining/NcReaderLines.h"
#include "machining/NcReaderScanStage.h"
#include "store/ProgressCell.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <numbers>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace DQ {
namespace {

// Round half away from zero into counts, pinned to the 64-bit range.
std::int64_t toCounts(double value, double resolution) {
    double q = std::round(value / resolution);
    if (!(q == q)) return 0;
    if (q >= 9.2233720368547758e18) return INT64_MAX;
    if (q <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<std::int64_t>(q);
}

// A resolution that is zero, negative or not a number would make every count
// meaningless (and divide by zero); such settings read as the default.
double usable(double resolution) {
    return std::isfinite(resolution) && resolution > 0 ? resolution : 0.0001;
}

struct Growable {
    unsigned char* data = nullptr;
    std::uint64_t used = 0, capacity = 0;

    // Room for n more bytes. Grows by half of what is held (at least the
    // 4096 bytes beyond the need): dense input (one short axis word a line)
    // can produce ten times its size, and fixed small steps would copy the
    // whole buffer again every few thousand lines.
    bool reserve(std::uint64_t n) {
        if (used + n <= capacity) return true;
        if (used + n > 0xFFFFFFFFu) return false; // the total length is 32 bits
        std::uint64_t want = used + n + 4096;
        if (want < used + used / 2) want = used + used / 2;
        if (want > 0xFFFFFFFFu) want = 0xFFFFFFFFu;
        void* bigger = std::realloc(data, want);
        if (!bigger) return false;
        data = static_cast<unsigned char*>(bigger);
        capacity = want;
        return true;
    }

    // Room for the largest record, as a pointer to write it to: straight
    // into the buffer, or near the 4 GiB limit, where that room may be
    // missing, into spare. commit() then makes the record part of the buffer.
    unsigned char* recordSpace(unsigned char* spare) {
        direct = reserve(kMaxRecordBytes);
        return direct ? data + used : spare;
    }
    bool commit(const unsigned char* spare, std::uint32_t bytes) {
        if (!direct && bytes) {
            if (!reserve(bytes)) return false;
            std::memcpy(data + used, spare, bytes);
        }
        used += bytes;
        return true;
    }
    // The records of a block that made several, after its single record.
    bool append(const std::vector<unsigned char>& more) {
        if (!reserve(more.size())) return false;
        std::memcpy(data + used, more.data(), more.size());
        used += more.size();
        return true;
    }
    bool direct = false;
};

void putSlotI32(unsigned char* p, std::int32_t v) {
    std::memset(p, 0, 8);
    std::memcpy(p, &v, 4);
}

// Below this size a read stays on the calling thread. Measured on the reader
// benchmark's programs cut short: from 1 MiB two threads take half the time
// of one (also on a busy machine), below a few hundred kilobytes starting the
// second thread and handing batches over cost about as much as they save.
constexpr std::uint64_t kTwoThreadsFrom = std::uint64_t(1) << 20;

// One read in progress: the modal state, the buffer being filled and the
// bookkeeping of position and progress. The two ways of reading share it and
// differ only in where the words of a line come from.
class ClBuilder {
public:
    ClBuilder(std::uint64_t size, const Resolutions& res, const double start[6], double* progress,
              const NcReadOptions& options, NcReadNotes* notes)
        : size_(size ? double(size) : 1.0), res_(res), progress_(progress),
          published_(loadProgress(progress)), notes_(notes), dialect_(options.dialect) {
        // Power-on modal state: absolute distance mode and rapid motion until
        // the program says otherwise, as milling controls come up (see NcState).
        for (int i = 0; i < 3; ++i) {
            state_.axis[i] = toCounts(start[i], res.linear);
            state_.axis[3 + i] = toCounts(start[3 + i] * 180.0 / std::numbers::pi, res.angular);
        }
        std::memcpy(state_.home, state_.axis, sizeof state_.home);
        state_.keepUnits = options.keepUnits;
        if (notes_) *notes_ = NcReadNotes();
        // Sized up front for typical CAM output (a record is rarely more than
        // twice its line) so that the usual load never reallocates.
        std::uint64_t first = kClFirstMove + 2 * size;
        if (first > 0xFFFFFFFFu) first = 0xFFFFFFFFu;
        out_.data = static_cast<unsigned char*>(std::malloc(first));
        if (!out_.data) {
            status_ = kReadNoMemory;
            return;
        }
        out_.capacity = first;
        // No huge-page hint here, although huge pages fault in a quarter of
        // the time when they are at hand: a 2 MiB block mostly comes from
        // memory the system has not used for a while, which on a virtual
        // machine whose host takes back free guest memory costs the host's
        // backing of it again. In the reader benchmark (a 100 MB program, each
        // load in a fresh process) that made one load in three or four take
        // twice as long, and the hint lost more than it won.

        // The initial record holds the start pose itself, not quantised.
        unsigned char* p = out_.data + kClFirstRecord;
        putSlotI32(p, kClInitialCode);
        const double initial[9] = {start[0],
                                   start[1],
                                   start[2],
                                   start[0],
                                   start[1],
                                   start[2],
                                   start[3] * 180.0 / std::numbers::pi,
                                   start[4] * 180.0 / std::numbers::pi,
                                   start[5] * 180.0 / std::numbers::pi};
        std::memcpy(p + 8, initial, sizeof initial);
        putSlotI32(p + 80, kClInitialCode);
        out_.used = kClFirstMove;
    }
    ~ClBuilder() { std::free(out_.data); }
    ClBuilder(const ClBuilder&) = delete;
    ClBuilder& operator=(const ClBuilder&) = delete;

    bool ready() const { return out_.data != nullptr; }

    // One line on the calling thread: false on a stop request or a word
    // error, which end the read.
    bool readLine(LineSource& lines, const NcLine& line) {
        if (stopRequested(progress_)) return stopped();
        NcBlockOut out{out_.recordSpace(spare_), 0, &more_};
        std::size_t stop;
        int st;
        if (dialect_ == NcDialect::LinuxCnc) [[unlikely]] {
            const std::size_t length = rewriteLinuxCncLine(line.text, line.length, iso_, stop);
            st = interpretBlock(iso_, length, res_, state_, out, LineBuffer::Terminated);
        } else {
            st = interpretBlock(line.text, line.length, res_, state_, out, line.buffer, &stop);
        }
        if (st != 0) return failedLine(st);
        const std::size_t length = lines.take(line, stop);
        return lineDone(length, out.bytes, line.text[length - 1] != '\n');
    }

    // The lines of a scanned batch: the same, from the words' effects.
    bool readBatch(const NcScanStage::Batch& batch) {
        const NcWordEffect* e = batch.effects.get();
        NcBlockOut out{nullptr, 0, &more_};
        int status;
        for (std::size_t i = 0, n = batch.count; i < n;) {
            if (stopRequested(progress_)) return stopped();
            out.record = out_.recordSpace(spare_);
            // A line with a word error has no effects before its mark, and
            // the record of nothing is dropped with the whole read.
            std::size_t end = i + applyBlockEffects(e + i, res_, state_, out, status);
            if (e[end].slot == kEffectLineError) return failedLine(int(e[end].value));
            if (status != 0) return failedLine(status);
            if (!lineDone(std::uint64_t(e[end].value), out.bytes, e[end].scaled)) return false;
            i = end + 1;
        }
        return true;
    }

    // The finished buffer, sized exactly; null data when no memory is left.
    ClBufferBlock finish() {
        if (out_.capacity != out_.used) {
            void* exact = std::realloc(out_.data, out_.used);
            if (!exact) {
                status_ = kReadNoMemory;
                return ClBufferBlock();
            }
            out_.data = static_cast<unsigned char*>(exact);
        }
        std::uint32_t total = static_cast<std::uint32_t>(out_.used);
        std::memcpy(out_.data, &total, 4);
        std::memset(out_.data + 4, 0, 4);
        storeProgress(progress_, 1.0);
        ClBufferBlock block{out_.data, total};
        out_.data = nullptr;
        return block;
    }

private:
    // The progress cell gets the fraction read every kPublishEvery bytes, not
    // after every line: each store has to make sure it does not wipe out a
    // stop request (see publishProgress), which costs more than the rest of
    // a short line, and a display cannot tell the difference. The stop
    // request itself is still looked for before every line.
    static constexpr std::uint64_t kPublishEvery = std::uint64_t(1) << 16;

    // cut: the line ended without its newline (cut at 255 characters, or
    // the last line), so the next one goes on with the same line number.
    bool lineDone(std::uint64_t length, std::uint32_t bytes, unsigned cut) {
        position_ += length;
        newlines_ += cut ^ 1u;
        if (position_ >= publishAt_ && !publish()) return stopped();
        if (!out_.commit(spare_, bytes)) return outOfMemory();
        if (state_.attention) [[unlikely]]
            return attend(newlines_ + cut);
        return true;
    }

    // What a block asked the reader to look at: the records of a block
    // that made several, after its single one, and the first line of each
    // notice.
    bool attend(std::uint64_t line) {
        state_.attention = false;
        for (unsigned n = 0; n < kNoticeCount; ++n)
            if (state_.notices[n] && !firstLines_[n]) firstLines_[n] = line;
        if (more_.empty()) return true;
        const bool appended = out_.append(more_);
        more_.clear();
        return appended || outOfMemory();
    }

    // False when a stop request was found in the cell.
    bool publish() {
        publishAt_ = position_ + kPublishEvery;
        return publishProgress(progress_, published_, double(position_) / size_);
    }

    // A line with a word error ends the read; the cell is left with the
    // fraction of the lines before it.
    bool failedLine(int status) {
        status_ = status;
        failedLine_ = newlines_ + 1;
        publish();
        return false;
    }
    bool stopped() {
        status_ = kReadStopped;
        return false;
    }
    bool outOfMemory() {
        status_ = kReadNoMemory;
        return false;
    }

    Growable out_;
    NcState state_;
    std::uint64_t position_ = 0, publishAt_ = kPublishEvery;
    const double size_;
    const Resolutions res_;
    double* progress_;
    double published_; // the value this read last wrote to the cell
    unsigned char spare_[kMaxRecordBytes];
    std::vector<unsigned char> more_; // the records of a block that makes several
    NcReadNotes* notes_;
    const NcDialect dialect_;
    std::uint64_t newlines_ = 0;
    std::uint64_t firstLines_[kNoticeCount] = {};
    char iso_[kRewrittenLineRoom]; // a LinuxCNC line rewritten (see NcDialect.h)

public:
    // Why the read ended without a buffer, and on which line (0 for none);
    // the byte offset of that line is failedAt().
    int status_ = 0;
    std::uint64_t failedLine_ = 0;
    std::uint64_t failedAt() const { return position_; }

    // What the read noticed, into notes (status and line are the caller's).
    void tell(NcReadNotes& notes) const {
        for (unsigned n = 0; n < kNoticeCount; ++n) {
            notes.counts[n] = state_.notices[n];
            notes.firstLines[n] = firstLines_[n];
        }
        notes.pointSeen = state_.pointSeen;
        notes.inches = state_.sawInches;
        notes.inchesLine = firstLines_[kNoticeInches];
    }
};

ClBufferBlock readOnThisThread(ClBuilder& cl, std::FILE* file) {
    LineSource lines(file);
    NcLine line;
    while (lines.next(line))
        if (!cl.readLine(lines, line)) return ClBufferBlock();
    if (lines.failed()) {
        cl.status_ = kReadFailed;
        return ClBufferBlock();
    }
    return cl.finish();
}

ClBufferBlock readWithTwoThreads(ClBuilder& cl, NcScanStage& scanner) {
    for (;;) {
        const NcScanStage::Batch& batch = scanner.take();
        if (!cl.readBatch(batch)) return ClBufferBlock();
        if (batch.last) {
            if (!batch.readFailed) return cl.finish();
            cl.status_ = kReadFailed;
            return ClBufferBlock();
        }
        scanner.release();
    }
}

// The text of the line at offset of the stream, as the reader cut it,
// without its newline; empty when the stream cannot go back there.
std::string lineTextAt(std::FILE* file, std::uint64_t offset) {
    if (offset > std::uint64_t(LONG_MAX) || std::fseek(file, long(offset), SEEK_SET) != 0)
        return std::string();
    char text[kLineMax + 1];
    const std::size_t got = std::fread(text, 1, kLineMax, file);
    std::size_t n = 0;
    while (n < got && text[n] != '\n' && text[n] != '\0') ++n;
    if (n && text[n - 1] == '\r') --n;
    return std::string(text, n);
}

ClBufferBlock readWith(ClBuilder& cl, std::FILE* file, const Resolutions& res, NcReadPlan plan,
                       const NcReadOptions& options, std::uint64_t size) {

    bool twoThreads = plan == NcReadPlan::TwoThreads ||
                      (plan == NcReadPlan::Automatic && size >= kTwoThreadsFrom);
    std::optional<NcScanStage> scanner;
    if (twoThreads) {
        // Without a thread (or the memory for its batches) the read simply
        // stays on this one; nothing has been read yet.
        try {
            scanner.emplace(file, res, options.dialect);
        } catch (const std::exception&) {
            scanner.reset();
        }
    }
    // The records of a block that makes several are collected before they
    // join the buffer; running out of memory there ends the read like any
    // other allocation failure.
    try {
        return scanner ? readWithTwoThreads(cl, *scanner) : readOnThisThread(cl, file);
    } catch (const std::bad_alloc&) {
        cl.status_ = kReadNoMemory;
        return ClBufferBlock();
    }
}

} // namespace

ClBufferBlock readNcStream(std::FILE* file, std::uint64_t size, const Resolutions& given,
                           const double start[6], double* progress, NcReadPlan plan,
                           const NcReadOptions& options, NcReadNotes* notes) {
    if (notes) *notes = NcReadNotes();
    if (!file) {
        if (notes) notes->status = kReadNoFile;
        return ClBufferBlock();
    }
    Resolutions res{usable(given.linear), usable(given.angular)};
    ClBuilder cl(size, res, start, progress, options, notes);
    ClBufferBlock block =
        cl.ready() ? readWith(cl, file, res, plan, options, size) : ClBufferBlock();
    if (notes) {
        // What a failed read noticed on the way depends on how far each
        // way of reading got into the bad line: only the failure is told.
        if (block.data) cl.tell(*notes);
        notes->status = block.data ? 0 : cl.status_ ? cl.status_ : kReadNoMemory;
        if (cl.failedLine_) {
            notes->line = cl.failedLine_;
            notes->lineText = lineTextAt(file, cl.failedAt());
        }
    }
    return block;
}

ClBufferBlock readNcFile(const char* path, const Resolutions& res, const double start[6],
                         double* progress, NcReadPlan plan, const NcReadOptions& options,
                         NcReadNotes* notes) {
    storeProgress(progress, 0.0);
    auto refuse = [notes](int status) {
        if (notes) {
            *notes = NcReadNotes();
            notes->status = status;
        }
        return ClBufferBlock();
    };
    if (!path) return refuse(kReadNoFile);
    struct stat st;
    if (::stat(path, &st) != 0) return refuse(kReadNoFile);
    if (st.st_size < 1) return refuse(kReadEmpty);
    if (std::uint64_t(st.st_size) >= kNcFileLimit) return refuse(kReadTooLarge);
    std::FILE* file = std::fopen(path, "r");
    if (!file) return refuse(kReadNoFile);
    ClBufferBlock block =
        readNcStream(file, std::uint64_t(st.st_size), res, start, progress, plan, options, notes);
    std::fclose(file);
    return block;
}

} // namespace DQ
