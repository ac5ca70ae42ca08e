// The output of orvane-cli check: a table of the interfering moves with a
// summary line for people, or one JSON document for programs.
#pragma once

#include "NcLineMap.h"
#include "PathCheck.h"

#include <string>
#include <vector>

struct CheckReportInput {
    std::string program;
    std::vector<std::string> models;
    const PathCheckResult* result = nullptr;
    const NcLineMap* lines = nullptr;
};

std::string formatCheckTable(const CheckReportInput& in);
std::string formatCheckJson(const CheckReportInput& in);
