/*
 * Builds the default integer, real and colour lists from the tables in SettingsLists.h and reads
 * single entries back from the session's lists, falling back on those same tables. It also maps a
 * file-type index to its wildcard pattern and keeps the scene title as the root element's data.
 * The readers find the lists through the parameter tags that session set-up records, so they work
 * only after dqCreateSession.
 */
#include "store/SettingsLists.h"

#include "korvex.h"
#include "store/Session.h"
#include "store/TypedList.h"

#include <cstring>

namespace DQ {
namespace {

// Indexed by file type, with one pattern per type up to kFileTypeCount, so type 2 gives "*.cl".
constexpr const char* kPatterns[kFileTypeCount] = {
    "*.stl;*.bstl", "*.nc;O*.*", "*.cl",  "*.3ds",  "*.ply",  "*.obj", "*.off",
    "*.ptx",        "*.dae",     "*.v3d", "*.pts",  "*.apts", "*.xyz", "*.gts",
    "*.tri",        "*.asc",     "*.x3d", "*.x3dv", "*.wrl",  "*.aln", "*.pdb",
};

} // namespace

void* newDefaultIntSettings() {
    unsigned values[dqCIntSettingCount];
    // Each row's entry is its index, and the header's static_asserts make the rows cover every
    // entry exactly once, so every slot of values is filled.
    for (const auto& row : kIntSettings) values[row.entry] = row.value;
    return newIntList(dqCIntSettingCount, values);
}

void* newDefaultRealSettings() {
    double values[dqCRealSettingCount];
    for (const auto& row : kRealSettings) values[row.entry] = row.value;
    return newRealList(dqCRealSettingCount, values);
}

void* newDefaultColorSettings() {
    float values[dqCColorSettingCount][4];
    for (const auto& row : kColorSettings)
        for (int c = 0; c < 4; ++c) values[row.entry][c] = row.rgba[c];
    return newColorList(dqCColorSettingCount, &values[0][0]);
}

unsigned intSetting(dqCIntSettingEnum entry) {
    const unsigned* v = dqGetIntListElem(dqGetParamTag(dqCParamIntSettings), entry);
    // The fallback applies when the parameter tag is 0 or the lookup gives null, such as a list
    // loaded from a scene file with fewer entries.
    return v ? *v : kIntSettings[entry].value;
}

double realSetting(dqCRealSettingEnum entry) {
    const double* v = dqGetRealListElem(dqGetParamTag(dqCParamRealSettings), entry);
    return v ? *v : kRealSettings[entry].value;
}

const char* fileTypePattern(unsigned type) {
    return type < kFileTypeCount ? kPatterns[type] : nullptr;
}

} // namespace DQ

DQ_API void dqSetTitle(const char* title) {
    DQ::Session& s = DQ::session();
    // A count below 2 means set-up has not yet written the root and tag 1.
    if (!title || !s.hasTable() || s.count() < 2) return;
    // The root is changed directly: titles are not part of the undo history.
    void* copy = dqCreateData(title, static_cast<unsigned>(std::strlen(title) + 1));
    // The root's link and class are kept, and only its data is replaced.
    s.setDirect(0, s.linkOf(0), s.classOf(0), copy);
}

DQ_API const char* dqGetTitle(void) {
    DQ::Session& s = DQ::session();
    if (!s.hasTable() || s.count() < 2) return nullptr;
    return static_cast<const char*>(s.dataOf(0));
}
