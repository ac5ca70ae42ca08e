// A command library of lines told apart by their configuration texts.
// The kit's four entry points (LineCommand.cpp, linked into the library)
// find the line the program names and hand it to the library's own
// functions, which the library gives in its definition of kit::command.
#pragma once

#include "CommandKit.h"

#include <span>

namespace kit {

struct LineCommand {
    // A library of one line has it whatever the configuration text says.
    std::span<const Line> lines;
    // Whether the lines are offered in mode with the selection counts
    // (orCountCount ints, or null).
    bool (*applies)(int mode, const int* counts);
    // Writes the default text of the line's question (defaultText is empty
    // on the way in) and returns the input kind.
    int (*ask)(const Line& line, char* defaultText);
    // Runs the line with what the user answered (Run's arguments); returns
    // an orCommandResult.
    int (*run)(const Line& line, int argc, void** argv);
    // The text of the list line when it says more than the title; null:
    // the title.
    std::string (*title)(const Line& line) = nullptr;
};

// Defined by each library.
extern const LineCommand command;

} // namespace kit
