// Which NC line each move record of a CL path came from, for reports that
// name the block a user has to look at. The map of the last path asked
// about is kept: a report asks for many records of one path in a row.
#include "NcLineMap.h"
#include "fendal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct LastMap {
    unsigned tag = 0;
    std::string file;
    NcLineMap map;
};

LastMap& lastMap() {
    static LastMap last;
    return last;
}

} // namespace

FE_API unsigned int feGetCLRecordLine(unsigned int pathTag, unsigned int record, char* block,
                                      unsigned int size) {
    if (block && size) block[0] = '\0';
    if (pathTag == 0 || dqGetClass(pathTag) != dqCClassClPath) return 0;
    void* data = nullptr;
    dqGetChild(pathTag, 0, 0, dqCClassFilePath, &data);
    const char* file = static_cast<const char*>(data);
    if (!file || !*file) return 0;

    LastMap& last = lastMap();
    if (last.tag != pathTag || last.file != file) {
        last.tag = pathTag;
        last.file = file;
        // A file that cannot be read maps nothing: its move count is 0. The
        // words are those of the dialect the path was read in, which the
        // report its load kept names.
        dqCNcFileReport report{};
        const bool linuxCnc =
            dqGetNCFileReport(file, &report) && report.dialect == dqCNcDialectLinuxCnc;
        last.map.read(last.file, linuxCnc);
        last.map.expectMoves(dqWalkCLMoves(pathTag, nullptr, nullptr));
    }
    const std::optional<NcLine> line = last.map.line(record);
    if (!line) return 0;
    if (block && size) {
        const std::size_t n = std::min<std::size_t>(line->text.size(), size - 1);
        std::memcpy(block, line->text.data(), n);
        block[n] = '\0';
    }
    return line->number;
}
