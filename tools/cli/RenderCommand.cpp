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
    std::fprintf(out,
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
    return std::sscanf(text, "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

bool hideParts(const char* list) {
    std::string s = list;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = s.find(',', from);
        const std::string part = s.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (part == "cutter") feSetCutterFlag(0);
        else if (part == "holder") feSetHolderFlag(0);
        else if (part == "spindle") feSetSpindleFlag(0);
        else if (part == "origin") feSetOriginFlag(0);
        else {
            std::fprintf(stderr, "orvane-cli: --hide: unknown part '%s' (cutter, holder, spindle, origin)\n",
                         part.c_str());
            return false;
        }
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

} // namespace

int runRender(int argc, char** argv) {
    ToolOptions tool;
    std::string out;
    int width = 1280, height = 800;
    const NamedView* view = &kViews[7];
    double viewSize = 0, traceRate = -1;
    bool triad = true, gradation = true;
    const char* hide = nullptr;
    std::vector<std::string> files;
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        const int toolOption = parseToolOption(argc, argv, i, tool);
        if (toolOption < 0) return 2;
        if (toolOption > 0) continue;
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(a, "-h") || !std::strcmp(a, "--help")) {
            usage(stdout);
            return 0;
        } else if (!std::strcmp(a, "-o") && hasValue) {
            out = argv[++i];
        } else if (!std::strcmp(a, "--size") && hasValue) {
            if (!parseSize(argv[++i], width, height)) {
                std::fprintf(stderr, "orvane-cli: --size needs WIDTHxHEIGHT in pixels, e.g. 1280x800\n");
                return 2;
            }
        } else if (!std::strcmp(a, "--view") && hasValue) {
            const char* name = argv[++i];
            view = nullptr;
            for (const NamedView& v : kViews)
                if (!std::strcmp(v.name, name)) view = &v;
            if (!view) {
                std::fprintf(stderr, "orvane-cli: --view: unknown view '%s'\n", name);
                return 2;
            }
        } else if (!std::strcmp(a, "--fit")) {
            viewSize = 0;
        } else if (!std::strcmp(a, "--view-size") && hasValue) {
            if (!parseNumber(argv[++i], viewSize) || viewSize <= 0) {
                std::fprintf(stderr, "orvane-cli: --view-size needs a positive number\n");
                return 2;
            }
        } else if (!std::strcmp(a, "--trace") && hasValue) {
            if (!parseNumber(argv[++i], traceRate) || traceRate < 0 || traceRate > 1) {
                std::fprintf(stderr, "orvane-cli: --trace needs a rate from 0 to 1\n");
                return 2;
            }
        } else if (!std::strcmp(a, "--no-triad")) {
            triad = false;
        } else if (!std::strcmp(a, "--no-gradation")) {
            gradation = false;
        } else if (!std::strcmp(a, "--hide") && hasValue) {
            hide = argv[++i];
        } else if (a[0] == '-' && a[1] != '\0') {
            std::fprintf(stderr, "orvane-cli: render: unknown option or missing value: %s\n", a);
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty() || out.empty()) {
        usage(stderr);
        return 2;
    }

    CliScene scene(tool);
    for (const std::string& f : files)
        if (!scene.load(f)) return 2;
    feSetCoorSysFlag(triad ? 1 : 0);
    feSetBackGradationFlag(gradation ? 1 : 0);
    if (hide && !hideParts(hide)) return 2;
    if (traceRate >= 0) {
        if (scene.paths().empty()) {
            std::fprintf(stderr, "orvane-cli: --trace needs an NC program\n");
            return 2;
        }
        // As a trace in the viewer: start, jump to the rate, put the tool
        // at the trace point.
        feStartCLTrace(scene.paths().front());
        feSetCLTraceRate(traceRate);
        double position[6];
        if (feGetCLTrace(position, nullptr)) feSetToolPos(position);
    }

    orvane::HeadlessContext gl(width, height);
    if (!gl.ok()) {
        std::fprintf(stderr, "orvane-cli: no OpenGL context to render in: %s\n", gl.error().c_str());
        return 2;
    }
    // The session is new to this context: no display list exists yet, so the
    // first frame builds them all from the scene as it stands.
    feRefreshFigure();
    feFreeRefreshedFigure();
    glViewport(0, 0, width, height);
    glMatrixMode(GL_MODELVIEW);
    feInitializeView(view->base);
    for (const ViewTurn& t : view->turns) feRotateView(t.x, t.y, t.z, t.angle);

    double centre[2] = {0, 0};
    double size = 2.0;
    feFitView(centre, &size);
    if (viewSize > 0) size = viewSize;
    feDrawView(width, -height, centre, size);
    glFinish();
    if (!writePng(out, width, height, gl.readColor())) {
        std::fprintf(stderr, "orvane-cli: cannot write %s\n", out.c_str());
        return 2;
    }
    return 0;
}
