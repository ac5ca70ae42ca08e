// Handlers of the window commands: panes, split view, styles.
#include "../frame/CMainFrame.h"
#include "CommandHandlers.h"
#include "CommandIds.h"

namespace handlers {

void togglePane(CMainFrame& frame, int id) { frame.togglePane(id); }
void splitView(CMainFrame& frame, int) { frame.setSplit(!frame.isSplit()); }
void switchPane(CMainFrame& frame, int id) { frame.switchPane(id == cmd::NextPane ? 1 : -1); }
void visualStyle(CMainFrame& frame, int id) { frame.setVisualStyle(id); }

} // namespace handlers
