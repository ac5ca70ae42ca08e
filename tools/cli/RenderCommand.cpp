// orvane-cli render [options] FILE... -o OUT.png: loads NC programs, STL
// models and scene files into a fresh session and renders one frame of the
// view, as the viewer would show it, into a PNG.
#include "CliScene.h"
#include "Commands.h"
#include "HeadlessContext.h"
#include "PngFile.h"

#include "fendal.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void usage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: orvane-cli render [options] FILE... -o OUT.png\n"
        "Renders NC programs (*.nc), STL models (*.stl) and scene files (*.mcv) to a PNG.\n"
        "options:\n"
        "  -o OUT.png            the picture to write (required)\n"
        "  --size WxH            picture size in pixels (default 1280x800)\n"
        "  --view NAME           top, front, left, right, back, bottom, tool or iso\n"
        "                        (default iso)\n"
        "  --fit                 fit the whole scene into the picture (default)\n"
        "  --view-size S         show S program units of half-width plus half-height\n"
        "                        about the scene's centre instead\n"
        "  --trace RATE          trace the first program to RATE (0..1) of its length\n"
        "                        and put the tool there\n"
        "  --no-triad            no axis triad\n"
        "  --no-gradation        plain background\n"
        "  --hide PARTS          hide any of cutter,holder,spindle,origin\n"
        "%s",
        toolOptionsUsage());
}

struct ViewTurn {
    double x, y, z, angle;
};

struct NamedView {
    const char* name;
    unsigned base; // feInitializeView
    std::vector<ViewTurn> turns;
};

// The viewer's standard views, and an isometric one: the front view turned
// 45 degrees about the vertical and tipped to look down the cube diagonal.
const NamedView kViews[] = {
    {"top", 0, {}},
    {"front", 0, {{1, 0, 0, -90}}},
    {"left", 0, {{1, 0, 0, -90}, {0, 1, 0, 90}}},
    {"right", 0, {{1, 0, 0, -90}, {0, 1, 0, -90}}},
    {"back", 0, {{1, 0, 0, -90}, {0, 1, 0, 180}}},
    {"bottom", 0, {{1, 0, 0, 180}}},
    {"tool", 2, {}},
    {"iso", 0, {{1, 0, 0, -90}, {0, 1, 0, -45}, {1, 0, 0, 35.264389682754654}}},
};

bool parseSize(const char* text, int& w, int& h) {
    char tail = 0;
    return std::sscanf(text, "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0 && w <= 16384 &&
           h <= 16384;
}

bool hideParts(const char* list) {
    std::string s = list;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = s.find(',', from);
        const std::string part =
            s.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (part == "cutter")
            feSetCutterFlag(0);
        else if (part == "holder")
            feSetHolderFlag(0);
        else if (part == "spindle")
            feSetSpindleFlag(0);
        else if (part == "origin")
            feSetOriginFlag(0);
        else {
            std::fprintf(
                stderr, "orvane-cli: --hide: unknown part '%s' (cutter, holder, spindle, origin)\n",
                part.c_str());
            return false;
        }
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

// What the command line asks for.
struct RenderRequest {
    ToolOptions tool;
    std::string out;
    int width = 1280, height = 800;
    const NamedView* view = &kViews[7];
    double viewSize = 0, traceRate = -1;
    bool triad = true, gradation = true;
    const char* hide = nullptr;
    std::vector<std::string> files;
};

// One option of render: its name, whether a value follows it, and what it
// sets; apply is false, having said why, when the value is not usable.
struct RenderOption {
    const char* name;
    bool takesValue;
    bool (*apply)(RenderRequest& r, const char* value);
};

const RenderOption kRenderOptions[] = {
    {"-o", true,
     [](RenderRequest& r, const char* v) {
         r.out = v;
         return true;
     }},
    {"--size", true,
     [](RenderRequest& r, const char* v) {
         if (!parseSize(v, r.width, r.height)) {
             std::fprintf(stderr,
                          "orvane-cli: --size needs WIDTHxHEIGHT in pixels, e.g. 1280x800\n");
             return false;
         }
         return true;
     }},
    {"--view", true,
     [](RenderRequest& r, const char* v) {
         r.view = nullptr;
         for (const NamedView& named : kViews)
             if (!std::strcmp(named.name, v)) r.view = &named;
         if (r.view) return true;
         std::fprintf(stderr, "orvane-cli: --view: unknown view '%s'\n", v);
         return false;
     }},
    {"--fit", false,
     [](RenderRequest& r, const char*) {
         r.viewSize = 0;
         return true;
     }},
    {"--view-size", true,
     [](RenderRequest& r, const char* v) {
         if (!parseNumber(v, r.viewSize) || r.viewSize <= 0) {
             std::fprintf(stderr, "orvane-cli: --view-size needs a positive number\n");
             return false;
         }
         return true;
     }},
    {"--trace", true,
     [](RenderRequest& r, const char* v) {
         if (!parseNumber(v, r.traceRate) || r.traceRate < 0 || r.traceRate > 1) {
             std::fprintf(stderr, "orvane-cli: --trace needs a rate from 0 to 1\n");
             return false;
         }
         return true;
     }},
    {"--no-triad", false,
     [](RenderRequest& r, const char*) {
         r.triad = false;
         return true;
     }},
    {"--no-gradation", false,
     [](RenderRequest& r, const char*) {
         r.gradation = false;
         return true;
     }},
    {"--hide", true,
     [](RenderRequest& r, const char* v) {
         r.hide = v;
         return true;
     }},
};

// Reads the command line into r: -1 to go on, else the exit status (0 after
// the help, 2 after a complaint).
int parseRenderArguments(int argc, char** argv, RenderRequest& r) {
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        const int toolOption = parseToolOption(argc, argv, i, r.tool);
        if (toolOption < 0) return 2;
        if (toolOption > 0) continue;
        if (!std::strcmp(a, "-h") || !std::strcmp(a, "--help")) {
            usage(stdout);
            return 0;
        }
        const bool hasValue = i + 1 < argc;
        const RenderOption* option = nullptr;
        for (const RenderOption& o : kRenderOptions)
            if (!std::strcmp(a, o.name) && (hasValue || !o.takesValue)) option = &o;
        if (option) {
            if (!option->apply(r, option->takesValue ? argv[++i] : nullptr)) return 2;
        } else if (a[0] == '-' && a[1] != '\0') {
            std::fprintf(stderr, "orvane-cli: render: unknown option or missing value: %s\n", a);
            return 2;
        } else {
            r.files.push_back(a);
        }
    }
    if (r.files.empty() || r.out.empty()) {
        usage(stderr);
        return 2;
    }
    return -1;
}

// The switches of the picture, and the trace when one is asked for; false
// after a complaint.
bool setUpScene(const CliScene& scene, const RenderRequest& r) {
    feSetCoorSysFlag(r.triad ? 1 : 0);
    feSetBackGradationFlag(r.gradation ? 1 : 0);
    if (r.hide && !hideParts(r.hide)) return false;
    if (r.traceRate >= 0) {
        if (scene.paths().empty()) {
            std::fprintf(stderr, "orvane-cli: --trace needs an NC program\n");
            return false;
        }
        // As a trace in the viewer: start, jump to the rate, put the tool
        // at the trace point.
        feStartCLTrace(scene.paths().front());
        feSetCLTraceRate(r.traceRate);
        double position[6];
        if (feGetCLTrace(position, nullptr)) feSetToolPos(position);
    }
    return true;
}

// Renders one frame of the session's view into the PNG: the exit status.
int renderToPng(const RenderRequest& r) {
    orvane::HeadlessContext gl(r.width, r.height);
    if (!gl.ok()) {
        std::fprintf(stderr, "orvane-cli: no OpenGL context to render in: %s\n",
                     gl.error().c_str());
        return 2;
    }
    // The session is new to this context: no display list exists yet, so the
    // first frame builds them all from the scene as it stands.
    feRefreshFigure();
    feFreeRefreshedFigure();
    glViewport(0, 0, r.width, r.height);
    glMatrixMode(GL_MODELVIEW);
    feInitializeView(r.view->base);
    for (const ViewTurn& t : r.view->turns) feRotateView(t.x, t.y, t.z, t.angle);

    double centre[2] = {0, 0};
    double size = 2.0;
    feFitView(centre, &size);
    if (r.viewSize > 0) size = r.viewSize;
    feDrawView(r.width, -r.height, centre, size);
    glFinish();
    if (!writePng(r.out, r.width, r.height, gl.readColor())) {
        std::fprintf(stderr, "orvane-cli: cannot write %s\n", r.out.c_str());
        return 2;
    }
    return 0;
}

} // namespace

int runRender(int argc, char** argv) {
    RenderRequest request;
    if (const int status = parseRenderArguments(argc, argv, request); status >= 0) return status;
    CliScene scene(request.tool);
    for (const std::string& f : request.files)
        if (!scene.load(f)) return 2;
    if (!setUpScene(scene, request)) return 2;
    return renderToPng(request);
}
