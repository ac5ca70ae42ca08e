// Which line of an NC program stopped its reading. The reader leaves the
// fraction of the lines before the bad one in its progress cell; this turns
// that fraction back into the line's number and text, so the user is told
// where to look instead of only that the program could not be read.
#pragma once

#include <optional>
#include <string>

struct NcErrorLine {
    long number = 0;  // from 1
    std::string text; // the line as written, cut to a readable length
};

// The line at fraction of the file at path; nothing when the fraction is not
// one of a line start inside the file (an empty or vanished file, a reading
// that failed before its first line for another reason).
std::optional<NcErrorLine> ncErrorLine(const std::string& path, double fraction);
