/*
 * Turns a path check result into text: either a fixed-width table of the findings followed by a
 * one-line summary, or one JSON object ending in a newline. Both formats take check names and
 * their order from kKinds, so the table's CHECK column and the JSON "checks" arrays agree, and
 * both take their per-check totals from countOf. A finding whose line is 0 has no NC text: the
 * table shows "?" and the move number, and the JSON gives null for line and block.
 */
#include "CheckReport.h"

#include <cstdio>

namespace {

const char* const kAxes[6] = {"X", "Y", "Z", "A", "B", "C"};

struct Kind {
    feCLCheckKind bit;
    const char* name;
};
constexpr Kind kKinds[] = {
    {feCLCheckHolder, "holder"}, {feCLCheckShank, "shank"}, {feCLCheckRapidCut, "rapid-cut"}};

// Joins the names of the set bits in kKinds order, comma-separated with no spaces: holder plus
// rapid-cut gives "holder,rapid-cut", and 0 gives an empty string.
std::string checkNames(unsigned checks) {
    std::string s;
    for (const Kind& k : kKinds)
        if (checks & k.bit) s += (s.empty() ? "" : ",") + std::string(k.name);
    return s;
}

// A finding that fired two checks counts under both, so the three counts can add up to more than
// the number of interfering moves.
unsigned countOf(const PathCheckResult& r, feCLCheckKind bit) {
    unsigned n = 0;
    for (const MoveFinding& f : r.findings) n += (f.move.checks & bit) != 0;
    return n;
}

// Formats one double into a 64-character buffer; the JSON positions use "%.4f", so 1.5 is written
// as 1.5000.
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
    // Tabs count as well, since any control character would shift the table's columns.
    for (unsigned char c : s) out += c < 0x20 || c == 0x7F ? '?' : char(c);
    return out;
}

} // namespace

std::string formatCheckTable(const CheckReportInput& in) {
    const PathCheckResult& r = *in.result;
    std::string out;
    if (!r.findings.empty()) {
        char head[160];
        // The header widths match the row format below, so the names sit over their columns.
        std::snprintf(head, sizeof head, "%6s  %-16s %10s %10s %10s %9s %9s %9s  %s\n", "LINE",
                      "CHECK", "X", "Y", "Z", "A", "B", "C", "BLOCK");
        out += head;
        for (const MoveFinding& finding : r.findings) {
            const feCLCheckFinding& f = finding.move;
            char row[200];
            // The to_string temporary lives until the end of the full expression, so its c_str
            // pointer stays valid for this snprintf call.
            std::snprintf(row, sizeof row, "%6s  %-16s %10.4f %10.4f %10.4f %9.4f %9.4f %9.4f  ",
                          finding.line ? std::to_string(finding.line).c_str() : "?",
                          checkNames(f.checks).c_str(), f.position[0], f.position[1], f.position[2],
                          f.position[3], f.position[4], f.position[5]);
            out += row;
            out +=
                finding.line ? printable(finding.block) : "(move " + std::to_string(f.move) + ")";
            out += '\n';
        }
    }
    char summary[256];
    // With no findings only the summary line is returned, without a header.
    if (r.findings.empty())
        std::snprintf(summary, sizeof summary, "%s: %u moves checked, no interference\n",
                      in.program.c_str(), r.moves);
    else
        std::snprintf(
            summary, sizeof summary,
            "%s: %u moves checked, %zu interfering (holder %u, shank %u, rapid into material %u)\n",
            in.program.c_str(), r.moves, r.findings.size(), countOf(r, feCLCheckHolder),
            countOf(r, feCLCheckShank), countOf(r, feCLCheckRapidCut));
    return out + summary;
}

std::string formatCheckJson(const CheckReportInput& in) {
    const PathCheckResult& r = *in.result;
    std::string out = "{\"program\":" + jsonString(in.program) + ",\"models\":[";
    for (std::size_t i = 0; i < in.models.size(); ++i)
        out += (i ? "," : "") + jsonString(in.models[i]);
    out += "],\"moves\":" + std::to_string(r.moves) +
           ",\"interfering\":" + std::to_string(r.findings.size());
    out += ",\"counts\":{\"holder\":" + std::to_string(countOf(r, feCLCheckHolder)) +
           ",\"shank\":" + std::to_string(countOf(r, feCLCheckShank)) +
           ",\"rapid-cut\":" + std::to_string(countOf(r, feCLCheckRapidCut)) + "},\"findings\":[";
    for (std::size_t i = 0; i < r.findings.size(); ++i) {
        const MoveFinding& finding = r.findings[i];
        const feCLCheckFinding& f = finding.move;
        out += i ? "," : "";
        // Line and block are both null when the line is 0, so a reader can test either one.
        out += "{\"line\":" + (finding.line ? std::to_string(finding.line) : std::string("null"));
        out += ",\"block\":" + (finding.line ? jsonString(finding.block) : std::string("null"));
        out += ",\"move\":" + std::to_string(f.move) +
               ",\"rapid\":" + (f.motion == 0 ? "true" : "false");
        out += ",\"checks\":[";
        bool first = true;
        for (const Kind& k : kKinds)
            if (f.checks & k.bit) {
                out += (first ? "\"" : ",\"") + std::string(k.name) + "\"";
                first = false;
            }
        out += "],\"position\":{";
        // Writes the six axes as keys X to C, each with four decimals.
        for (int a = 0; a < 6; ++a)
            out +=
                (a ? ",\"" : "\"") + std::string(kAxes[a]) + "\":" + format("%.4f", f.position[a]);
        out += "}}";
    }
    return out + "]}\n";
}
