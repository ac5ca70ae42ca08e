// The command-list file "ORCommands.txt": one plug-in a line, its library
// name before the first "|" and its configuration text after it. The file
// sits in the program's folder and names libraries the program loads, so
// every line is read as hostile input: a name must be a plain file name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CommandListEntry {
    std::string name;   // the library "Commands/<name>.so" and picture "<name>.jpg"
    std::string config; // the text after the first "|", handed to the plug-in
    int line = 0;       // 1-based line number, for messages
};

// Longest line kept (bytes, without its line end); the rest of a longer
// line is dropped with it, never read as a line of its own.
constexpr std::size_t kCommandLineMax = 1023;
// Longest library name (bytes).
constexpr std::size_t kCommandNameMax = 259;

// The plug-in lines of the file's text in file order. Skipped: comments
// (the name begins with "/"), lines without a name, names longer than
// kCommandNameMax, names that are not a plain file name (containing "/",
// a zero byte, or "." / ".."). Line ends may be "\n" or "\r\n".
std::vector<CommandListEntry> parseCommandList(std::string_view text);

// The file's text, at most maxBytes of it; empty when it cannot be read.
std::string readCommandListFile(const std::string& path, std::size_t maxBytes = 1 << 20);
