// orvane-cli dump [--keep-units] [--dialect iso|linuxcnc|auto] FILE: loads an
// NC program into a fresh session and prints its CL path record by record;
// the warnings of the reading, or the line that could not be read, go to
// stderr.
#include "ClDump.h"
#include "Commands.h"
#include "NcReportText.h"

#include "korvex.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: orvane-cli dump [--keep-units] [--dialect iso|linuxcnc|auto] FILE.nc\n");
    return 2;
}

} // namespace

int runDump(int argc, char** argv) {
    bool keepUnits = false;
    int dialect = dqCNcDialectByFileType;
    int i = 0;
    for (; i < argc - 1; ++i) {
        if (!std::strcmp(argv[i], "--keep-units")) {
            keepUnits = true;
        } else if (!std::strcmp(argv[i], "--dialect") && i + 2 < argc) {
            dialect = ncDialectOption(argv[++i]);
            if (dialect < 0) {
                std::fprintf(stderr, "orvane-cli: --dialect takes iso, linuxcnc or auto\n");
                return 2;
            }
        } else {
            return usage();
        }
    }
    if (i != argc - 1) return usage();
    char* path = argv[i];
    // The library answers every failure with tag 0; looking first tells the
    // user whether the file was unreadable or its content did not parse.
    if (std::FILE* probe = std::fopen(path, "r")) {
        std::fclose(probe);
    } else {
        std::fprintf(stderr, "orvane-cli: cannot read %s: %s\n", path, std::strerror(errno));
        return 1;
    }

    dqCreateSession();
    const unsigned ints = dqGetParamTag(dqCParamIntSettings);
    if (keepUnits) dqSetIntListElem(ints, dqCIntSettingNcUnits, 1);
    dqSetIntListElem(ints, dqCIntSettingNcDialect, unsigned(dialect));
    double progress = 0.0;
    unsigned tag = dqCreateCLFromNCFile(path, &progress);
    dqCNcFileReport report{};
    dqGetNCFileReport(path, &report);
    int status = 0;
    if (!tag) {
        std::fprintf(stderr, "orvane-cli: %s", ncFailureText(path, report).c_str());
        status = 1;
    } else {
        const std::string warnings = ncWarningsText(path, report);
        for (std::size_t at = 0; at < warnings.size();) {
            const std::size_t end = warnings.find('\n', at) + 1;
            std::fprintf(stderr, "orvane-cli: %s", warnings.substr(at, end - at).c_str());
            at = end;
        }
        std::string text = formatClDump(dqGetData(tag));
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0) {
            std::fprintf(stderr, "orvane-cli: cannot write the dump: %s\n", std::strerror(errno));
            status = 1;
        }
    }
    dqDestroySession(); // removes the session's journal file
    return status;
}
