// The output of orvane-cli check: a table of the interfering moves with a
// summary line for people, or one JSON document for programs.
#pragma once

#include "fendal.h"

#include <string>
#include <vector>

// A move where a check fired, with the NC line it came from.
struct MoveFinding {
    feCLCheckFinding move{};
    unsigned line = 0; // 0 when not known
    std::string block; // the line's text
};

struct PathCheckResult {
    unsigned moves = 0;
    std::vector<MoveFinding> findings;
};

struct CheckReportInput {
    std::string program;
    std::vector<std::string> models;
    const PathCheckResult* result = nullptr;
};

std::string formatCheckTable(const CheckReportInput& in);
std::string formatCheckJson(const CheckReportInput& in);
