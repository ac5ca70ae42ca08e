// Handlers of the commands that change what the views show: display
// toggles, pick filters, mouse modes, standard views, screen turns and the
// trace keys.
#include "../frame/CMainFrame.h"
#include "../view/COrvaneView.h"
#include "CommandHandlers.h"
#include "CommandIds.h"

#include <fendal.h>

namespace handlers {

void toggleDisplay(CMainFrame& frame, int id) {
    struct Toggle {
        int command;
        int (*get)();
        void (*set)(int);
    };
    static constexpr Toggle kToggles[] = {
        {cmd::ShowCutter, feGetCutterFlag, feSetCutterFlag},
        {cmd::ShowHolder, feGetHolderFlag, feSetHolderFlag},
        {cmd::ShowSpindle, feGetSpindleFlag, feSetSpindleFlag},
        {cmd::ShowOrigin, feGetOriginFlag, feSetOriginFlag},
        {cmd::ShowCoordinateSystem, feGetCoorSysFlag, feSetCoorSysFlag},
        {cmd::ShowGradation, feGetBackGradationFlag, feSetBackGradationFlag},
        {cmd::ShowViewSize, feGetViewSizeFlag, feSetViewSizeFlag},
    };
    for (const Toggle& t : kToggles)
        if (t.command == id) t.set(!t.get());
    frame.updateAllViews();
}

void toggleFilter(CMainFrame& frame, int id) {
    struct Filter {
        int command, index;
    };
    static constexpr Filter kFilters[] = {
        {cmd::FilterShapes, 2}, {cmd::FilterPaths, 3},  {cmd::FilterCutter, 5},
        {cmd::FilterHolder, 6}, {cmd::FilterOrigin, 4}, {cmd::FilterSpindle, 7},
        {cmd::FilterColour, 0},
    };
    for (const Filter& f : kFilters)
        if (f.command == id) feSetFilterFlag(f.index, !feGetFilterFlag(f.index));
    frame.updateAllViews();
}

void mouseMode(CMainFrame& frame, int id) {
    frame.setMouseMode(id == cmd::MouseMove     ? 1
                       : id == cmd::MouseRotate ? 2
                       : id == cmd::MouseZoom   ? 3
                                                : 0);
    frame.updateAllViews();
}

void standardView(CMainFrame& frame, int id) {
    if (COrvaneView* view = frame.activeView()) view->standardView(id);
}

void screenRotation(CMainFrame& frame, int id) {
    if (COrvaneView* view = frame.activeView()) view->rotateScreen(id);
}

void trace(CMainFrame& frame, int id) {
    if (COrvaneView* view = frame.activeView()) view->traceCommand(id);
}

} // namespace handlers
