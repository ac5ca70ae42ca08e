#include "RecordLines.h"

#include "NcLineMap.h"

#include <QFile>

namespace {

// The map the command-line check reports its moves with: the program is
// read once more by the reader's own rule for what makes a move record.
class NcRecordLines : public RecordLines {
public:
    explicit NcRecordLines(NcLineMap map, unsigned count) : m_map(std::move(map)), m_count(count) {}
    unsigned lineOf(unsigned record) const override {
        const NcLine* line = m_map.line(record);
        return line ? line->number : 0;
    }
    unsigned recordCount() const override { return m_count; }

private:
    NcLineMap m_map;
    unsigned m_count;
};

} // namespace

std::unique_ptr<RecordLines> readRecordLines(const QString& path, unsigned moveCount) {
    NcLineMap map;
    if (!map.read(QFile::encodeName(path).toStdString())) return nullptr;
    map.expectMoves(moveCount);
    if (!map.valid()) return nullptr;
    return std::make_unique<NcRecordLines>(std::move(map), moveCount);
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
