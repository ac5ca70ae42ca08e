/*
 * Splits the command-list file's text into named entries with their line numbers, and reads the
 * file itself in bounded chunks.
 */
#include "CommandListFile.h"

#include <algorithm>
#include <cstdio>

namespace {

bool plainFileName(std::string_view name) {
    if (name == "." || name == "..") return false;
    // "." and ".." are refused whole; other names pass unless they hold a "/" or a zero byte, so
    // "..x" is accepted.
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

} // namespace

std::vector<CommandListEntry> parseCommandList(std::string_view text) {
    std::vector<CommandListEntry> entries;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line needs no line end: npos empties the text and the loop stops after it.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        // A CRLF file reads as its lines: the carriage return belongs to the
        // line end, not to the configuration text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Cut only after the carriage return is gone, so the limit counts just the line's own
        // bytes.
        if (line.size() > kCommandLineMax) line = line.substr(0, kCommandLineMax);

        const std::size_t bar = line.find('|');
        const std::string_view name = line.substr(0, bar);
        // With no "|", the whole line is the name and config stays empty.
        if (name.empty() || name.front() == '/') continue;
        if (name.size() > kCommandNameMax || !plainFileName(name)) continue;
        CommandListEntry entry;
        entry.name = std::string(name);
        if (bar != std::string_view::npos) entry.config = std::string(line.substr(bar + 1));
        entry.line = number;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string readCommandListFile(const std::string& path, std::size_t maxBytes) {
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return text;
    char buffer[4096];
    while (text.size() < maxBytes) {
        // Each read asks for no more than is left of maxBytes, so a larger file is cut at exactly
        // maxBytes.
        const std::size_t want = std::min(sizeof buffer, maxBytes - text.size());
        const std::size_t got = std::fread(buffer, 1, want, file);
        // Zero means end of file or a read error; either way the text read so far is returned.
        if (got == 0) break;
        text.append(buffer, got);
    }
    std::fclose(file);
    return text;
}
