/*
 * Builds compiler-style messages from an NC reading report and maps dialect names to the session's
 * dialect setting values.
 */
#include "NcReportText.h"

#include <cstring>

std::string ncFailureText(const std::string& name, const dqCNcFileReport& report) {
    std::string text = name;
    if (report.line) text += ':' + std::to_string(report.line);
    text += ": cannot be read: ";
    text += dqGetNCStatusText(report.status);
    if (report.line) {
        text += ": ";
        text += report.lineText;
    }
    return text + '\n';
}

std::string ncWarningsText(const std::string& name, const dqCNcFileReport& report) {
    std::string text;
    for (int w = 0; w < dqCNcWarningCount; ++w) {
        const unsigned long long count = report.warningCounts[w];
        if (!count) continue;
        text += name + ':' + std::to_string(report.warningLines[w]) +
                ": warning: " + dqGetNCWarningText(w);
        // A warning counted 3 times gets " (3 times, first here)" after the message for its first
        // line.
        if (count > 1) text += " (" + std::to_string(count) + " times, first here)";
        text += '\n';
    }
    return text;
}

int ncDialectOption(const char* text) {
    if (!std::strcmp(text, "auto")) return dqCNcDialectByFileType;
    if (!std::strcmp(text, "iso")) return dqCNcDialectIso;
    // "grbl" is accepted as another name for the LinuxCNC dialect.
    if (!std::strcmp(text, "linuxcnc") || !std::strcmp(text, "grbl")) return dqCNcDialectLinuxCnc;
    return -1;
}
