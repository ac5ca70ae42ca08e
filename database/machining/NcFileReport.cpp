/*
 * Turns the notes of an NC program reading into the exported report, keeps the latest report of
 * each path, and answers the exported queries for reports and their texts. sessionDialect picks
 * the dialect, makeNcFileReport builds the report, and keepNcFileReport stores it in a bounded
 * list behind a mutex. dqGetNCFileReport searches that same list under the same mutex, and reads
 * the file again when the path is not there. The static_asserts tie the reader's constants to the
 * exported ones, so values are copied across without any mapping.
 */
#include "machining/NcFileReport.h"

#include "machining/ClPath.h"
#include "store/SettingsLists.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

namespace DQ {

// Notice indices equal warning indices, which lets makeNcFileReport copy counts and first lines
// slot for slot.
static_assert(int(kNoticeWholeNumbers) == dqCNcWarnWholeNumbers &&
              int(kNoticeLowerCase) == dqCNcWarnLowerCase && int(kNoticePlus) == dqCNcWarnPlus &&
              int(kNoticeSubprogram) == dqCNcWarnSubprogram &&
              int(kNoticeInches) == dqCNcWarnInches && int(kNoticeCount) == dqCNcWarningCount);
constexpr bool sameStatus(int reader, int exported) { return reader == exported; }
static_assert(sameStatus(kScanDigitFirst, dqCNcDigitFirst) &&
              sameStatus(kScanMisplacedDot, dqCNcMisplacedDot) &&
              sameStatus(kScanMisplacedMinus, dqCNcMisplacedSign) &&
              sameStatus(kScanOpenComment, dqCNcOpenComment) &&
              sameStatus(kBlockArcRadius, dqCNcArcRadius) &&
              sameStatus(kScanProgramFlow, dqCNcProgramFlow));
// Read failures pass through unchanged as the report's status, like the scan and block statuses
// above.
static_assert(sameStatus(kReadNoFile, dqCNcNoFile) && sameStatus(kReadEmpty, dqCNcEmpty) &&
              sameStatus(kReadTooLarge, dqCNcTooLarge) && sameStatus(kReadStopped, dqCNcStopped) &&
              sameStatus(kReadNoMemory, dqCNcNoMemory) && sameStatus(kReadFailed, dqCNcReadError));

namespace {

// Enough for every program a user loads in one go; older reports are
// dropped first (asking for one again reads the file).
constexpr std::size_t kKeptReports = 64;

// The one list of kept reports, shared by keepNcFileReport and dqGetNCFileReport; every access
// holds its mutex.
struct KeptReports {
    std::mutex mutex;
    std::deque<std::pair<std::string, dqCNcFileReport>> reports; // newest last
};

// A function-local static, built on first use.
KeptReports& kept() {
    static KeptReports k;
    return k;
}

} // namespace

// A setting naming a dialect overrides the file name; any other value falls back to the extension.
NcDialect sessionDialect(const char* path) {
    switch (intSetting(dqCIntSettingNcDialect)) {
    case dqCNcDialectIso: return NcDialect::Iso;
    case dqCNcDialectLinuxCnc: return NcDialect::LinuxCnc;
    default: return dialectOfFileName(path);
    }
}

dqCNcFileReport makeNcFileReport(const NcReadNotes& notes, NcDialect dialect) {
    dqCNcFileReport r{};
    r.status = notes.status;
    r.dialect = dialect == NcDialect::LinuxCnc ? dqCNcDialectLinuxCnc : dqCNcDialectIso;
    // Only statuses above zero and below dqCNcNoFile carry a line; file-level failures have none.
    // A longer text is cut to one byte under the field's size, so the terminating zero always
    // fits.
    if (notes.line && notes.status > 0 && notes.status < dqCNcNoFile) {
        r.line = notes.line;
        const std::size_t n = std::min(notes.lineText.size(), sizeof r.lineText - 1);
        std::memcpy(r.lineText, notes.lineText.data(), n);
        r.lineText[n] = '\0';
    }
    for (unsigned w = 0; w < dqCNcWarningCount; ++w) {
        r.warningCounts[w] = notes.counts[w];
        r.warningLines[w] = notes.firstLines[w];
    }
    // Whole numbers are counts by design in an ISO program that writes no
    // point at all; only beside points are they the sign of a mistake.
    if (!notes.pointSeen || dialect != NcDialect::Iso) {
        r.warningCounts[dqCNcWarnWholeNumbers] = 0;
        r.warningLines[dqCNcWarnWholeNumbers] = 0;
    }
    return r;
}

void keepNcFileReport(const char* path, const dqCNcFileReport& report) {
    if (!path) return;
    KeptReports& k = kept();
    std::lock_guard<std::mutex> lock(k.mutex);
    auto& list = k.reports;
    // Any earlier entry for the path goes first, so each path has at most one entry. With 64
    // entries held, a known path shrinks the list to 63 and nothing is dropped; a new path drops
    // the oldest.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [path](const auto& entry) { return entry.first == path; }),
               list.end());
    if (list.size() >= kKeptReports) list.pop_front();
    list.emplace_back(path, report);
}

} // namespace DQ

using namespace DQ;

// Returns 0 only for a null argument; otherwise 1, with any failure given in report->status.
DQ_API int dqGetNCFileReport(const char* path, dqCNcFileReport* report) {
    if (!path || !report) return 0;
    try {
        {
            KeptReports& k = kept();
            std::lock_guard<std::mutex> lock(k.mutex);
            for (auto it = k.reports.rbegin(); it != k.reports.rend(); ++it)
                if (it->first == path) {
                    *report = it->second;
                    return 1;
                }
        }
        // The report made here is not kept, so asking again for a path that was never loaded reads
        // its file again. Only the notes are wanted: the buffer is freed at once, and freeing a
        // null pointer after a failed read is harmless.
        const NcDialect dialect = sessionDialect(path);
        NcReadOptions options;
        // A units setting of 1 makes the reading keep the program's units.
        options.keepUnits = intSetting(dqCIntSettingNcUnits) == 1;
        options.dialect = dialect;
        double start[6];
        sessionStartPose(start);
        NcReadNotes notes;
        std::free(readNcFile(path, sessionResolutions(), start, nullptr, NcReadPlan::Automatic,
                             options, &notes)
                      .data);
        *report = makeNcFileReport(notes, dialect);
        return 1;
    } catch (...) {
        *report = dqCNcFileReport{};
        report->status = dqCNcNoMemory;
        return 1;
    }
}

// An unknown code gives an empty string, not null.
DQ_API const char* dqGetNCStatusText(int status) {
    switch (status) {
    case dqCNcRead: return "read";
    case dqCNcDigitFirst: return "a digit before any address character";
    case dqCNcMisplacedDot: return "a misplaced '.' (a second one, or one before the address)";
    case dqCNcMisplacedSign: return "a misplaced sign ('-' after a digit or '.', twice, or first)";
    case dqCNcOpenComment: return "a comment '(' not closed on its line";
    case dqCNcArcRadius: return "an R arc whose radius is shorter than half the way to its end";
    case dqCNcProgramFlow:
        return "parameters, expressions and program flow (#, [ ], IF, WHILE, GOTO, O-word "
               "subroutines) are not read";
    case dqCNcNoFile: return "the file cannot be opened";
    case dqCNcEmpty: return "the file is empty";
    case dqCNcTooLarge: return "the file is 2 GiB or larger";
    case dqCNcStopped: return "the reading was stopped";
    case dqCNcNoMemory: return "memory ran out (or the path would pass 4 GiB)";
    case dqCNcReadError: return "the file could not be read to its end";
    default: return "";
    }
}

DQ_API const char* dqGetNCWarningText(int warning) {
    switch (warning) {
    // makeNcFileReport clears this count unless the program is ISO and writes points.
    case dqCNcWarnWholeNumbers:
        return "whole numbers read as counts of the resolution (X100 is 0.01 with the default "
               "resolution) in a program that also writes decimal points";
    case dqCNcWarnLowerCase: return "words in lower case are ignored";
    case dqCNcWarnPlus: return "'+' is read as a word of its own (X+10 is X0)";
    case dqCNcWarnSubprogram: return "subprogram calls (M98/M99) are not followed";
    case dqCNcWarnInches: return "an inch program (G20)";
    default: return "";
    }
}
