// What orvane-cli says about the reading of an NC program: the line that
// could not be read and why, or the warnings of a program that was read,
// one line each, as a compiler names a place ("NAME:LINE: ...").
#pragma once

#include "korvex.h"

#include <string>

// The failure, one line with its newline.
std::string ncFailureText(const std::string& name, const dqCNcFileReport& report);
// One line per warning that came up (none for a clean program).
std::string ncWarningsText(const std::string& name, const dqCNcFileReport& report);
// The dialect named on the command line: "iso", "linuxcnc" (also "grbl") or
// "auto" (by file type); -1 for anything else.
int ncDialectOption(const char* text);
