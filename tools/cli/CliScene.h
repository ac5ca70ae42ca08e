// The scene a subcommand works on: a fresh session of its own (the viewer's
// working scene file is never read or written), the tool set up from the
// command line, and the files loaded through the front end exactly as the
// viewer loads them.
#pragma once

#include <string>
#include <vector>

// The tool as the command line gives it; unset values keep the session's
// default tool.
struct ToolOptions {
    int cutterType = 0; // 1 ball, 2 flat, 3 corner radius; 0 keeps the default
    double diameter = 0;
    double cornerR = 0;
    double length = 0;          // 0 keeps the cutter's length
    double flute = 0;           // effective (cutting) length; 0 means the whole length
    std::vector<double> holder; // radius, height pairs, bottom to top; empty keeps the default
    int shiftType = -1;         // 0..3; -1 keeps the default
    bool keepUnits = false;     // read inch programs in inches (NC units setting 1)
    int dialect = 0;            // NC dialect setting: 0 by file type, 1 ISO, 2 LinuxCNC/Grbl
};

// Reads the tool options (and the session's reading options) at argv[i] (and the values after it),
// advancing i past them. Returns 1 when argv[i] is one of them, 0 when it is not, -1 (with a
// message on stderr) when its values are missing or wrong.
int parseToolOption(int argc, char** argv, int& i, ToolOptions& tool);
// The usage lines of the tool options.
const char* toolOptionsUsage();

class CliScene {
public:
    // Opens a fresh session with the default scene and sets the tool up.
    explicit CliScene(const ToolOptions& tool);
    // Destroys the session (and its journal file).
    ~CliScene();
    CliScene(const CliScene&) = delete;
    CliScene& operator=(const CliScene&) = delete;

    // Loads one file by its name (NC program, STL model or MCV scene).
    // false, with one message naming the file on stderr, when it is
    // missing, unreadable, of a type that cannot be loaded here, or its
    // reader refuses it (for an NC program: the line and why). The
    // warnings of an NC program that was read go to stderr too.
    bool load(const std::string& path);
    // The CL paths loaded so far, in loading order.
    const std::vector<unsigned>& paths() const { return paths_; }

private:
    std::vector<unsigned> paths_;
};

// Whether a text is a whole finite number; value receives it.
bool parseNumber(const char* text, double& value);
