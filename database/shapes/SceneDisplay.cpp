// Building and refreshing the scene's display lists (naming in
// DisplayLists.h).
#include "korvex.h"
#include "shapes/DisplayLists.h"
#include "shapes/SelectType.h"
#include "store/Session.h"

#include <GL/gl.h>

using namespace DQ;

DQ_API unsigned int dqCreateDisplayList(void) {
    bringListsUpToDate();
    // Returns 1 whatever the rebuild did.
    return 1;
}

DQ_API void dqDrawReducedScene(void) { drawReducedScene(); }

DQ_API void dqRefreshFigure(unsigned int count, unsigned int* names) {
    if (!names) return;
    // Lists are compiled in the plain drawing mode, whatever mode the context was left in.
    session().drawingContext.SetMode(gqCOpenGL::Draw);
    const unsigned highest = dqGetHighestTag();
    bool axisChanged = false;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned name = names[i];
        // Each nonzero name's own list is dropped first, before its class decides what is rebuilt.
        if (name) glDeleteLists(name, 1);
        // A name at or past the highest tag has no class to rebuild from, so the scene list is
        // dropped instead.
        if (name >= highest) {
            glDeleteLists(kSceneList, 1);
        } else if (dqGetClass(name) == dqCClassChildHead) {
            // Only a figure's own head holds a pre-draw list; the root's
            // head is list 1 itself, deleted above.
            if (name > 0 && isFigureClass(dqGetClass(name - 1))) compilePreDrawList(name - 1);
        } else if (isFigureClass(dqGetClass(name))) {
            compileGeometryList(name);
        } else if (isMachineAxis(name)) {
            compileAxisList(name);
            axisChanged = true;
        } else if (name == machineListName() || name == viewListName()) {
            if (name == machineListName()) compileMachineList();
            if (name == viewListName()) compileViewList();
        } else {
            glDeleteLists(kSceneList, 1);
        }
    }
    // Changed axes are only noted inside the loop, so the machine and view lists are compiled once
    // after it, however many axes changed.
    if (axisChanged) {
        compileMachineList();
        compileViewList();
    }
}
