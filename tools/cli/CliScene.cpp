/*
 * Reads the tool and NC-reading options from the command line and builds the session a subcommand
 * works in. parseToolOption hands the option at argv[i] to its parser, which checks the values,
 * stores them in ToolOptions and leaves i on the last argument it used. The CliScene constructor
 * then starts a session and writes each option that was set into the session's cutter, holder and
 * integer settings. load checks a file by its name and on disk, loads it through the front end,
 * prints the NC reading messages and records the CL paths that appear.
 */
#include "CliScene.h"

#include "NcReportText.h"

#include "fendal.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// strtod must consume the whole text and give a finite value in range: "12" passes, while "12mm",
// "" and "1e999" fail, and value is left untouched on failure.
bool parseNumber(const char* text, double& value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // errno is cleared first so that ERANGE reflects only this conversion.
    errno = 0;
    const double v = std::strtod(text, &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
    value = v;
    return true;
}

namespace {

bool positive(const char* text, double& value) { return parseNumber(text, value) && value > 0; }

// Prints "orvane-cli: OPTION WHY" and returns -1, the error result of the option parsers.
int fail(const char* option, const char* why) {
    std::fprintf(stderr, "orvane-cli: %s %s\n", option, why);
    return -1;
}

int parseCutter(int argc, char** argv, int& i, ToolOptions& tool) {
    const char* option = argv[i];
    // The type and the diameter are both required, so two more arguments must exist.
    if (i + 2 >= argc) return fail(option, "needs a type (ball, flat, corner) and a diameter");
    const char* type = argv[i + 1];
    if (!std::strcmp(type, "ball"))
        tool.cutterType = 1;
    else if (!std::strcmp(type, "flat"))
        tool.cutterType = 2;
    else if (!std::strcmp(type, "corner"))
        tool.cutterType = 3;
    else
        return fail(option, "type must be ball, flat or corner");
    if (!positive(argv[i + 2], tool.diameter))
        return fail(option, "diameter must be a positive number");
    i += 2;
    // Only the corner type takes a radius, read right after the diameter.
    if (tool.cutterType == 3) {
        if (i + 1 >= argc || !positive(argv[i + 1], tool.cornerR))
            return fail(option, "corner needs a positive corner radius after the diameter");
        // The radius may be at most half the diameter, with 1e-9 of slack for rounding: diameter
        // 10 allows radius 5 and rejects 5.1.
        if (2 * tool.cornerR > tool.diameter + 1e-9)
            return fail(option, "corner radius must not exceed half the diameter");
        ++i;
    }
    // The length is optional: taken when the next argument is a number (a
    // file name never is).
    double length;
    // A number here is always taken as the length, so a negative one is rejected instead of being
    // left to the caller.
    if (i + 1 < argc && parseNumber(argv[i + 1], length)) {
        if (length <= 0) return fail(option, "length must be a positive number");
        tool.length = length;
        ++i;
    }
    return 1;
}

int parseHolder(int argc, char** argv, int& i, ToolOptions& tool) {
    const char* option = argv[i];
    if (i + 1 >= argc)
        return fail(option, "needs radius,height pairs, e.g. 10,0,10,20,20,20,20,40");
    std::vector<double> values;
    std::string text = argv[++i];
    std::size_t from = 0;
    for (;;) {
        // Splits at commas; an empty piece, as in "10,,20" or after a trailing comma, fails
        // parseNumber and rejects the whole option.
        const std::size_t comma = text.find(',', from);
        const std::string item =
            text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        double v;
        if (!parseNumber(item.c_str(), v))
            return fail(option, "values must be numbers separated by commas");
        values.push_back(v);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // At least four values and an even count: "10,0,10" is rejected.
    if (values.size() < 4 || values.size() % 2)
        return fail(option, "needs at least two radius,height pairs");
    for (std::size_t k = 0; k < values.size(); k += 2) {
        if (values[k] < 0) return fail(option, "radii must not be negative");
        // Each height is compared with the previous pair's height, so 10,0,10,20,20,20,20,40
        // passes with heights 0, 20, 20, 40, since equal heights are allowed.
        if (k && values[k + 1] < values[k - 1]) return fail(option, "heights must not decrease");
    }
    tool.holder = values;
    return 1;
}

} // namespace

int parseToolOption(int argc, char** argv, int& i, ToolOptions& tool) {
    const char* a = argv[i];
    if (!std::strcmp(a, "--cutter")) return parseCutter(argc, argv, i, tool);
    if (!std::strcmp(a, "--holder")) return parseHolder(argc, argv, i, tool);
    if (!std::strcmp(a, "--flute")) {
        if (i + 1 >= argc || !positive(argv[i + 1], tool.flute))
            return fail(a, "needs a positive length");
        ++i;
        return 1;
    }
    if (!std::strcmp(a, "--keep-units")) {
        tool.keepUnits = true;
        return 1;
    }
    if (!std::strcmp(a, "--dialect")) {
        if (i + 1 >= argc || (tool.dialect = ncDialectOption(argv[i + 1])) < 0)
            return fail(a, "needs iso, linuxcnc or auto");
        ++i;
        return 1;
    }
    if (!std::strcmp(a, "--shift-type")) {
        double v;
        // Only whole values from 0 to 3 pass: "2.0" is accepted, while 1.5, -1 and 4 are not.
        if (i + 1 >= argc || !parseNumber(argv[i + 1], v) || v < 0 || v > 3 || v != std::floor(v))
            return fail(a, "needs 0, 1, 2 or 3");
        tool.shiftType = int(v);
        ++i;
        return 1;
    }
    return 0;
}

const char* toolOptionsUsage() {
    return "  --cutter ball|flat|corner D [R] [L]   cutter type, diameter, corner radius\n"
           "                                        (corner only) and length\n"
           "  --flute E                             cutting length (default: the whole length)\n"
           "  --holder R0,H0,R1,H1,...              holder outline, radius/height pairs upwards\n"
           "  --shift-type 0|1|2|3                  what the program's positions name (default 1:\n"
           "                                        the tool reference point, axes as programmed;\n"
           "                                        3: the tool point through the kinematics)\n"
           "  --keep-units                          read inch (G20) programs in inches instead of\n"
           "                                        converting them to millimetres\n"
           "  --dialect iso|linuxcnc|auto           how NC programs are read (default auto: .ngc,\n"
           "                                        .gcode, .gc, .tap LinuxCNC/Grbl, others ISO)\n";
}

// Type and diameter are set before the length. A length also resets the effective length, and
// flute is applied after it, so --flute wins wherever it stands on the command line.
CliScene::CliScene(const ToolOptions& tool) {
    // No scene file: the viewer's working scene stays untouched.
    feViewStart(nullptr);
    const unsigned cutter = dqGetParamTag(dqCParamCutter);
    if (tool.cutterType) {
        dqSetCutterType(cutter, unsigned(tool.cutterType));
        dqSetCutterDiameter(cutter, tool.diameter);
        if (tool.cutterType == 3) dqSetCutterCornerR(cutter, tool.cornerR);
    }
    if (tool.length > 0) {
        dqSetCutterLength(cutter, tool.length);
        // A new length cuts along all of it unless told otherwise, as the
        // default cutter does.
        dqSetCutterEffectiveLength(cutter, tool.length);
    }
    if (tool.flute > 0) dqSetCutterEffectiveLength(cutter, tool.flute);
    if (!tool.holder.empty())
        dqSetRotation(dqGetParamTag(dqCParamHolder), unsigned(tool.holder.size() / 2),
                      tool.holder.data());
    if (tool.shiftType >= 0) dqSetCutterShiftType(cutter, unsigned(tool.shiftType));
    if (tool.keepUnits)
        dqSetIntListElem(dqGetParamTag(dqCParamIntSettings), dqCIntSettingNcUnits, 1);
    // The dialect is always written; the default 0 reads NC programs by file type.
    dqSetIntListElem(dqGetParamTag(dqCParamIntSettings), dqCIntSettingNcDialect,
                     unsigned(tool.dialect));
    // The cutter and holder placements and the gauge offset follow the new
    // tool; paths loaded afterwards record that gauge offset.
    dqSetToolPosition();
    dqSetMark();
}

CliScene::~CliScene() { feViewEnd(nullptr); }

bool CliScene::load(const std::string& path) {
    struct stat st;
    // stat, the folder test and the fopen probe each print their own reason, so a missing file, a
    // folder and a file without permission are told apart before loading.
    if (stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "orvane-cli: cannot read %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "orvane-cli: cannot read %s: it is a folder\n", path.c_str());
        return false;
    }
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
    } else {
        std::fprintf(stderr, "orvane-cli: cannot read %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    std::string name = path;
    const char* what = nullptr;
    // A scene name is recognised first, and NC handling below excludes it again.
    if (feCheckTypeFileName(name.c_str(), "*.mcv")) {
        what = "a scene file";
    } else {
        switch (feGetFileType(name.c_str())) {
        case dqCFileNc: what = "an NC program"; break;
        case dqCFileStl: what = "an STL model"; break;
        default:
            std::fprintf(stderr,
                         "orvane-cli: %s: not an NC program (*.nc, O*, *.ngc, *.tap, *.gcode...), "
                         "STL model (*.stl, *.bstl) or scene file (*.mcv) by its name\n",
                         path.c_str());
            return false;
        }
    }
    // The highest tag before loading marks where the scan for new CL paths starts.
    const unsigned before = dqGetHighestTag();
    double progress = 0;
    const bool loaded = feAddLoadFile(name.data(), &progress) == 0;
    // NC programs report their own warnings or failing line; the generic message below is only for
    // the other file types.
    if (feGetFileType(name.c_str()) == dqCFileNc && !feCheckTypeFileName(name.c_str(), "*.mcv")) {
        dqCNcFileReport report{};
        feGetNCFileReport(name.c_str(), &report);
        const std::string text =
            loaded ? ncWarningsText(path, report) : ncFailureText(path, report);
        // Every line of the text ends with a newline, so each line gets its own "orvane-cli: "
        // prefix.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at) + 1;
            std::fprintf(stderr, "orvane-cli: %s", text.substr(at, end - at).c_str());
            at = end;
        }
        if (!loaded) return false;
    }
    if (!loaded) {
        std::fprintf(stderr,
                     "orvane-cli: %s is not %s that can be read (empty, damaged or malformed)\n",
                     path.c_str(), what);
        return false;
    }
    // Scans from the tag noted before loading up to the current highest tag and keeps the CL paths
    // in creation order.
    for (unsigned tag = before; tag < dqGetHighestTag(); ++tag)
        if (dqGetClass(tag) == dqCClassClPath) paths_.push_back(tag);
    return true;
}
