#include "RecordLines.h"

#include <fendal.h>

namespace {

// The front end keeps a path's map after its first question, so asking it
// record by record costs a lookup each.
class PathRecordLines : public RecordLines {
public:
    PathRecordLines(unsigned pathTag, unsigned count) : m_path(pathTag), m_count(count) {}
    unsigned lineOf(unsigned record) const override {
        return record <= m_count ? feGetCLRecordLine(m_path, record, nullptr, 0) : 0;
    }
    unsigned recordCount() const override { return m_count; }

private:
    unsigned m_path;
    unsigned m_count;
};

} // namespace

std::unique_ptr<RecordLines> readRecordLines(unsigned pathTag, unsigned moveCount) {
    // A map that does not match the path answers 0 for every record.
    if (moveCount == 0 || feGetCLRecordLine(pathTag, 1, nullptr, 0) == 0) return nullptr;
    return std::make_unique<PathRecordLines>(pathTag, moveCount);
}

unsigned lastRecordUpToLine(const RecordLines& lines, unsigned line) {
    unsigned low = 0, high = lines.recordCount(); // records low..high; answer in [0, count]
    while (low < high) {
        const unsigned middle = low + (high - low + 1) / 2;
        if (lines.lineOf(middle) <= line)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}
