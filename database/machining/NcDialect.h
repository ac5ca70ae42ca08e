// The dialects the NC reader reads. ISO is the Fanuc-style reading: whole
// numbers are counts of the resolution, letters are upper case, '+' is an
// address of its own and ';' ends a block like any other word. LinuxCNC (and
// Grbl) programs write whole numbers as lengths, letters of either case, '+'
// as a sign and ';' to start a comment. Such a line is rewritten into the
// ISO text with the same meaning before it is scanned, so that one scanner,
// and one block interpreter, serve both.
#pragma once

#include <cstddef>

namespace DQ {

enum class NcDialect : int { Iso = 1, LinuxCnc = 2 };

// The dialect a program's file name stands for: .ngc, .gcode, .gc and .tap
// (any case) are LinuxCNC/Grbl programs, everything else (.nc, O-numbers)
// ISO.
NcDialect dialectOfFileName(const char* path);

// Room for a rewritten line: every character turns into at most two, then
// the newline and the scanner's padding.
constexpr std::size_t kRewrittenLineRoom = 2 * 256 + 2 + 32;

// Rewrites one line of a LinuxCNC/Grbl program, text[0..length) as the
// reader cut it, into ISO text at out (kRewrittenLineRoom bytes): letters in
// upper case, a '.' after every whole number that is a length or an angle
// (all words but G and M, whose codes stay as written), a leading '+' of a
// number dropped, a misplaced '+' turned into "--" (a sign error), what
// follows ';' left out. Named parameters, o-word keywords and other words
// without a number become '#', which the scanner refuses as program flow.
// Comments in parentheses are copied as they are. The result ends with a
// newline followed by zero bytes (a line the scanner reads with no bounds
// checks); its length, the newline included, is returned. stop receives
// where the line's reading ended in text: its newline, a zero byte, the ';'
// or length.
std::size_t rewriteLinuxCncLine(const char* text, std::size_t length, char* out, std::size_t& stop);

} // namespace DQ
