// Handler of the whole-program check.
#include "../frame/CMainFrame.h"
#include "../frame/ProgramCheck.h"
#include "CommandHandlers.h"

namespace handlers {

void programCheck(CMainFrame& frame, int) { frame.programCheck().start(); }

} // namespace handlers
