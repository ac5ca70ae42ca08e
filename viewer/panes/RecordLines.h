// Which line of its program each move record of a CL path came from. The
// program pane needs only this one question answered; where the answer
// comes from stays behind it.
#pragma once

#include <memory>

class RecordLines {
public:
    virtual ~RecordLines() = default;
    // The 1-based line of move record (1 for the first move), 0 when the
    // record has none.
    virtual unsigned lineOf(unsigned record) const = 0;
    virtual unsigned recordCount() const = 0;
};

// The map of the CL path pathTag of moveCount move records, as the front
// end reads it from the path's program; null when the program cannot be
// read or no longer gives that many moves (it changed since it was loaded).
std::unique_ptr<RecordLines> readRecordLines(unsigned pathTag, unsigned moveCount);

// The last record whose line is at or before line (lines grow with the
// records), 0 when none is.
unsigned lastRecordUpToLine(const RecordLines& lines, unsigned line);
