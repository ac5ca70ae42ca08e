// What the window says about the reading of an NC program, from the
// front end's report of the load (feGetNCFileReport): the line that could
// not be read and why, or the warnings of a program that was read.
#pragma once

#include "fendal.h"

#include <string>
#include <vector>

// Why the program could not be read: "<n> 行目を読めません (<why>): <line>"
// when a line is to blame, else why; empty for a program that was read.
std::string ncFailureReason(const dqCNcFileReport& report);
// One text per warning that came up: "<n> 行目: <what> (<count> 件)".
std::vector<std::string> ncWarningTexts(const dqCNcFileReport& report);
