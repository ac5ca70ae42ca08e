// dqCreateSession: the empty store becomes a ready scene.
#include "korvex.h"
#include "machining/ClReducedPath.h"
#include "shapes/MachineAxis.h"
#include "shapes/MachineChain.h"
#include "store/Session.h"
#include "store/SettingsLists.h"

#include <cstring>

namespace DQ {
namespace {

// The machine carries the tool on Z, then X, then Y, then the rotary axes.
constexpr unsigned kDefaultChain[6] = {2, 0, 1, 3, 4, 5};

// Hangs the machine, its six axes, the view split, the three settings lists and one text pattern
// per file type under the root. Each tag that dqGetParamTag must later find is recorded in the
// session; the file-type patterns are not.
void buildRootChildren(Session& s) {
    s.setParamTag(dqCParamMachine,
                  dqSetChild(0, 0, 0, dqCClassMachine, newMachineRecord(6, kDefaultChain)));
    static constexpr char kAxes[] = "XYZABC";
    // Axis i gets its letter from kAxes, so i = 2 makes the Z axis at child index 2 with tag
    // dqCParamAxisX + 2.
    for (unsigned i = 0; i < 6; ++i)
        s.setParamTag(static_cast<dqCParamEnum>(dqCParamAxisX + i),
                      dqSetChild(0, 0, i, dqCClassAxis, newAxisRecord(kAxes[i])));
    unsigned viewList = 2;
    s.setParamTag(dqCParamViewSplit, dqSetChild(0, 0, 0, dqCClassUInt, dqCreateData(&viewList, 4)));
    s.setParamTag(dqCParamIntSettings,
                  dqSetChild(0, 0, 0, dqCClassIntList, newDefaultIntSettings()));
    s.setParamTag(dqCParamRealSettings,
                  dqSetChild(0, 0, 0, dqCClassRealList, newDefaultRealSettings()));
    s.setParamTag(dqCParamColorSettings,
                  dqSetChild(0, 0, 0, dqCClassColorList, newDefaultColorSettings()));
    for (unsigned i = 0; i < kFileTypeCount; ++i) {
        const char* pattern = fileTypePattern(i);
        dqSetChild(0, 0, i, dqCClassText,
                   dqCreateData(pattern, static_cast<unsigned>(std::strlen(pattern) + 1)));
    }
}

// The default objects, then the machine put where the settings say.
void buildStandardObjects(Session& s) {
    s.setParamTag(dqCParamOrigin, dqCreateDefaultOrigin());
    s.setParamTag(dqCParamCutter, dqCreateDefaultCutter());
    s.setParamTag(dqCParamHolder, dqCreateDefaultHolder());
    s.setParamTag(dqCParamSpindle, dqCreateDefaultSpindle());
    dqSetToolPosition();
    // This needs the real-settings tag that buildRootChildren stored, so buildRootChildren must
    // run first.
    const unsigned reals = dqGetParamTag(dqCParamRealSettings);
    for (unsigned i = 0; i < 6; ++i) {
        // StartX..StartC are consecutive entries, so i = 2 reads start Z, whose default is 100. A
        // null entry leaves that axis unchanged.
        const double* value = dqGetRealListElem(reals, dqCRealSettingStartX + i);
        if (value) dqSetMachAxisValue(i, *value);
    }
}

} // namespace
} // namespace DQ

DQ_API void dqCreateSession(void) {
    DQ::Session& s = DQ::session();
    // Any earlier store and its tags are dropped first, so if allocation fails the session is left
    // empty with every parameter tag 0.
    s.destroy();
    s.clearParamTags();
    // The reduced copies of the old scene's paths go with it.
    DQ::forgetReducedPaths();
    if (!s.allocateTable()) return;
    s.setDirect(0, 0, dqCClassRoot, nullptr);
    s.setDirect(1, 1, dqCClassChildHead, nullptr);
    DQ::buildRootChildren(s);
    DQ::buildStandardObjects(s);
    // The journal opens only after the scene is built. recordContent returns early while there is
    // no journal, so the set-up is never part of the undo history.
    s.openJournal();
}

DQ_API void dqDestroySession(void) {
    DQ::Session& s = DQ::session();
    s.destroy();
    s.clearParamTags();
    DQ::forgetReducedPaths();
}
