/*
 * Exports the program's four entry points for a library of lines, each handing the named line to
 * the functions in kit::command. GetMessage stores its line in active and Run answers that one, so
 * GetMessage must come first; an unknown configuration clears active, and Run then does nothing.
 */
#include "LineCommand.h"

namespace {

// The line whose question was asked last: the one Run answers.
const kit::Line* active = nullptr;

const kit::Line* lineOf(const char* config) {
    // With a single line the configuration text is not looked at, so even a null or unknown one
    // finds it.
    if (kit::command.lines.size() == 1) return &kit::command.lines.front();
    return kit::byConfig(kit::command.lines, config);
}

} // namespace

OR_COMMAND_EXPORT int Check(int mode, int* counts) {
    return kit::command.applies(mode, counts) ? 0 : 1;
}

OR_COMMAND_EXPORT int GetTitle(const char* config, char* title, float* colour) {
    const kit::Line* line = lineOf(config);
    if (!line) {
        kit::copyText(title, "?");
        return 0;
    }
    kit::copyText(title, kit::command.title ? kit::command.title(*line) : line->title);
    std::memcpy(colour, line->colour, sizeof line->colour);
    return 0;
}

OR_COMMAND_EXPORT int GetMessage(const char* config, char* prompt, char* defaultText) {
    active = lineOf(config);
    kit::copyText(prompt, active ? active->title : "");
    kit::copyText(defaultText, "");
    return active ? kit::command.ask(*active, defaultText) : orInputNone;
}

OR_COMMAND_EXPORT int Run(int argc, void** argv) {
    return active ? kit::command.run(*active, argc, argv) : orResultNothing;
}
