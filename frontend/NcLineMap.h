// Which line of an NC program each move record of its CL path came from.
// Only feGetCLRecordLine uses it, so another way of finding the lines (the
// reader noting them as it goes) can take its place behind that export.
// The path keeps no line numbers, so the program is read once more with
// the reader's own rule for what makes a record: a block (a line of at most
// 255 characters; a longer line is read as several blocks) that carries one
// of the words X, Y, Z, A, B, C, I, J, K outside parenthesised comments.
// The map keeps where each such line starts, not its text: a program of
// millions of moves would otherwise be held in memory a second time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct NcLine {
    unsigned number = 0; // 1-based line of the file
    std::string text;    // that line without its line end, cut after kMaxText characters
};

// Lines are shown up to this many characters: a program may hold one huge
// line, and a report needs no more to name the block.
constexpr std::size_t kMaxText = 512;

class NcLineMap {
public:
    // Reads the program in one pass with a bounded buffer; false (and an
    // empty map) when it cannot be read. linuxCnc: the program was read in
    // the LinuxCNC/Grbl dialect, where lower-case axis letters are move
    // words too and ';' starts a comment to the end of the line.
    bool read(const std::string& path, bool linuxCnc = false);
    // The line of move record index (1 for the first move record), its
    // text read from the program again (empty when the file cannot be read
    // now); nothing when there is none or the map does not match the path:
    // when the program holds a different number of moves than the path has
    // records (the file changed since it was loaded), no record is mapped.
    std::optional<NcLine> line(unsigned index) const;
    // Fixes the number of move records of the loaded path; a different
    // count from what the program text says disables the map.
    void expectMoves(unsigned count) { valid_ = count == moves_.size(); }
    bool valid() const { return valid_; }

private:
    struct Start {
        unsigned number;      // 1-based line of the file
        std::uint64_t offset; // byte offset of its first character
    };
    std::string path_;
    std::vector<Start> lines_;    // the lines that gave moves, in order
    std::vector<unsigned> moves_; // for each move record, its entry in lines_
    bool valid_ = false;
};
