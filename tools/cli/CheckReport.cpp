#include "CheckReport.h"

#include <cstdio>

namespace {

const char* const kAxes[6] = {"X", "Y", "Z", "A", "B", "C"};

struct Kind {
    CheckKind bit;
    const char* name;
};
constexpr Kind kKinds[] = {
    {kCheckHolder, "holder"}, {kCheckShank, "shank"}, {kCheckRapidCut, "rapid-cut"}};

std::string checkNames(unsigned checks) {
    std::string s;
    for (const Kind& k : kKinds)
        if (checks & k.bit) s += (s.empty() ? "" : ",") + std::string(k.name);
    return s;
}

unsigned countOf(const PathCheckResult& r, CheckKind bit) {
    unsigned n = 0;
    for (const MoveFinding& f : r.findings) n += (f.checks & bit) != 0;
    return n;
}

std::string format(const char* fmt, double v) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, v);
    return text;
}

// A JSON string: quotes, backslashes and control characters escaped; bytes
// of 0x80 and above pass as they are (NC programs are ASCII or UTF-8).
std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Characters that would garble a terminal table line become '?'.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) out += c < 0x20 || c == 0x7F ? '?' : char(c);
    return out;
}

} // namespace

std::string formatCheckTable(const CheckReportInput& in) {
    const PathCheckResult& r = *in.result;
    std::string out;
    if (!r.findings.empty()) {
        char head[160];
        std::snprintf(head, sizeof head, "%6s  %-16s %10s %10s %10s %9s %9s %9s  %s\n", "LINE",
                      "CHECK", "X", "Y", "Z", "A", "B", "C", "BLOCK");
        out += head;
        for (const MoveFinding& f : r.findings) {
            const NcLine* line = in.lines ? in.lines->line(f.index) : nullptr;
            char row[200];
            std::snprintf(row, sizeof row, "%6s  %-16s %10.4f %10.4f %10.4f %9.4f %9.4f %9.4f  ",
                          line ? std::to_string(line->number).c_str() : "?",
                          checkNames(f.checks).c_str(), f.position[0], f.position[1], f.position[2],
                          f.position[3], f.position[4], f.position[5]);
            out += row;
            out += line ? printable(line->text) : "(move " + std::to_string(f.index) + ")";
            out += '\n';
        }
    }
    char summary[256];
    if (r.findings.empty())
        std::snprintf(summary, sizeof summary, "%s: %u moves checked, no interference\n",
                      in.program.c_str(), r.moves);
    else
        std::snprintf(
            summary, sizeof summary,
            "%s: %u moves checked, %zu interfering (holder %u, shank %u, rapid into material %u)\n",
            in.program.c_str(), r.moves, r.findings.size(), countOf(r, kCheckHolder),
            countOf(r, kCheckShank), countOf(r, kCheckRapidCut));
    return out + summary;
}

std::string formatCheckJson(const CheckReportInput& in) {
    const PathCheckResult& r = *in.result;
    std::string out = "{\"program\":" + jsonString(in.program) + ",\"models\":[";
    for (std::size_t i = 0; i < in.models.size(); ++i)
        out += (i ? "," : "") + jsonString(in.models[i]);
    out += "],\"moves\":" + std::to_string(r.moves) +
           ",\"interfering\":" + std::to_string(r.findings.size());
    out += ",\"counts\":{\"holder\":" + std::to_string(countOf(r, kCheckHolder)) +
           ",\"shank\":" + std::to_string(countOf(r, kCheckShank)) +
           ",\"rapid-cut\":" + std::to_string(countOf(r, kCheckRapidCut)) + "},\"findings\":[";
    for (std::size_t i = 0; i < r.findings.size(); ++i) {
        const MoveFinding& f = r.findings[i];
        const NcLine* line = in.lines ? in.lines->line(f.index) : nullptr;
        out += i ? "," : "";
        out += "{\"line\":" + (line ? std::to_string(line->number) : std::string("null"));
        out += ",\"block\":" + (line ? jsonString(line->text) : std::string("null"));
        out += ",\"move\":" + std::to_string(f.index) +
               ",\"rapid\":" + (f.motion == 0 ? "true" : "false");
        out += ",\"checks\":[";
        bool first = true;
        for (const Kind& k : kKinds)
            if (f.checks & k.bit) {
                out += (first ? "\"" : ",\"") + std::string(k.name) + "\"";
                first = false;
            }
        out += "],\"position\":{";
        for (int a = 0; a < 6; ++a)
            out +=
                (a ? ",\"" : "\"") + std::string(kAxes[a]) + "\":" + format("%.4f", f.position[a]);
        out += "}}";
    }
    return out + "]}\n";
}
