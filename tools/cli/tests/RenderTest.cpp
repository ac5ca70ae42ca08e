// orvane-cli render on the samples: the picture shows what the scene holds,
// checked by probe pixels at world points whose place in the picture
// follows from the view (top view, explicit view size about the scene box's
// middle): the background, the path's colour, the models' colour.
#include "CliTestSupport.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using namespace clitest;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb; // top row first

    const std::uint8_t* at(int x, int y) const { return &rgb[3 * (std::size_t(y) * width + x)]; }
};

Picture readPng(const fs::path& path) {
    Picture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    image.format = PNG_FORMAT_RGB;
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return Picture{};
    p.width = int(image.width);
    p.height = int(image.height);
    return p;
}

enum class Expect { Background, Dark, Light, Path, Model };

const char* nameOf(Expect e) {
    switch (e) {
    case Expect::Background: return "black background";
    case Expect::Dark: return "dark gradation";
    case Expect::Light: return "light gradation";
    case Expect::Path: return "path blue";
    case Expect::Model: return "model cyan";
    }
    return "";
}

bool looksLike(const std::uint8_t* c, Expect e) {
    const int r = c[0], g = c[1], b = c[2];
    switch (e) {
    case Expect::Background: return r == 0 && g == 0 && b == 0;
    case Expect::Dark: return r < 60 && g < 60 && b < 60;
    case Expect::Light: return r > 190 && g > 190 && b > 190;
    case Expect::Path: return r < 40 && g < 40 && b > 215;                // drawn unlit
    case Expect::Model: return r < 40 && g > 100 && std::abs(g - b) < 25; // lit cyan
    }
    return false;
}

struct Probe {
    double x, y; // a world point, or x one of the corner marks below
    Expect expect;
};

constexpr double kCornerTopLeft = 1e9, kCornerBottomRight = -1e9;

struct Case {
    const char* what;
    std::vector<std::string> args; // files and options besides the view
    double viewSize;
    double centreX, centreY; // the middle of the scene's box, across and up the picture
    std::vector<Probe> probes;
    const char* view = "top";
    // How many pixels about a probe's point are looked at: the fit puts the
    // box's middle within a pixel of its own, coarser projection, which at
    // a close view is a few pixels of the picture.
    int reach = 2;
};

// Renders the case at 400 x 300 with the tool hidden and looks at its
// probes.
void expectProbes(const Case& c) {
    constexpr int kW = 400, kH = 300;
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::string> args = {"render",
                                     "--view",
                                     c.view,
                                     "--size",
                                     "400x300",
                                     "--hide",
                                     "cutter,holder,spindle,origin",
                                     "--view-size",
                                     std::to_string(c.viewSize),
                                     "-o",
                                     (dir / "out.png").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = runCli(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const Picture picture = readPng(dir / "out.png");
    ASSERT_EQ(picture.width, kW);
    ASSERT_EQ(picture.height, kH);
    // half-width + half-height = view size, square pixels.
    const double mmPerPixel = c.viewSize * kW / (kW + kH) / (kW / 2.0);
    for (const Probe& p : c.probes) {
        int px, py;
        if (p.x == kCornerTopLeft) {
            px = 2, py = 2;
        } else if (p.x == kCornerBottomRight) {
            px = kW - 3, py = kH - 3;
        } else {
            px = int(std::floor(kW / 2.0 + (p.x - c.centreX) / mmPerPixel));
            py = int(std::floor(kH / 2.0 - (p.y - c.centreY) / mmPerPixel));
        }
        // A line is one pixel wide and the fit rounds to whole pixels: the
        // probe looks at the pixels around the point.
        bool found = false;
        std::string seen;
        for (int dy = -c.reach; dy <= c.reach && !found; ++dy)
            for (int dx = -c.reach; dx <= c.reach && !found; ++dx) {
                const int x = std::clamp(px + dx, 0, kW - 1), y = std::clamp(py + dy, 0, kH - 1);
                const std::uint8_t* colour = picture.at(x, y);
                found = looksLike(colour, p.expect);
                if (dx == 0 && dy == 0)
                    seen = std::to_string(colour[0]) + "," + std::to_string(colour[1]) + "," +
                           std::to_string(colour[2]);
            }
        EXPECT_TRUE(found) << nameOf(p.expect) << " expected at (" << p.x << ", " << p.y
                           << ") = pixel (" << px << ", " << py << "), seen " << seen;
    }
}

TEST(Render, SamplesShowTheirModelsAndPathsWhereTheyAre) {
    const Case cases[] = {
        // Box of the three-axis program and the part: x -58..58 (facing
        // turns), y -55..40 (the contour's lead-in and the part).
        {"three-axis program over its workpiece",
         {(kSamples / "mill-3axis.nc").string(), (kSamples / "workpiece.stl").string(),
          "--no-gradation"},
         120,
         0,
         -7.5,
         {{kCornerTopLeft, 0, Expect::Background},
          {-58, -8, Expect::Path}, // the facing pass turning left of the part
          {30, 0, Expect::Model},  // the rim's top beside the pocket
          {0, -12, Expect::Model}, // the pocket floor
          {0, -50, Expect::Background}}},
        // Box of the vise and the five-axis program: x -110..110 (the
        // deburring pass), y -110..90 (the vise bed).
        {"five-axis program in the vise",
         {(kSamples / "mill-5axis.nc").string(), (kSamples / "workpiece.stl").string(),
          (kSamples / "vise.stl").string(), "--shift-type", "3"},
         280,
         0,
         -10,
         {{kCornerTopLeft, 0, Expect::Light},
          {kCornerBottomRight, 0, Expect::Dark},
          {46.6213, 0, Expect::Path},  // the chamfer pass along the +X side
          {0, -95, Expect::Model},     // the fixed jaw
          {75, 60, Expect::Model},     // the bed beside the moving jaw
          {-100, -43, Expect::Path}}}, // the deburring pass beyond the jaw
    };
    for (const Case& c : cases) expectProbes(c);
}

TEST(Render, FullCirclesAreDrawnAsWholeTurns) {
    const fs::path golden = fs::path(ORVANE_TEST_DIR) / "golden";
    const std::string circles = (golden / "full-circle" / "program.nc").string();
    const std::string helices = (golden / "full-circle-helix" / "program.nc").string();
    // full-circle: two turns of radius 30 about the origin in XY at Z -5,
    // one of radius 10 about X 20, Z -5 in ZX; its box is x -30..30,
    // y -30..30, z -15..5. full-circle-helix: two helical turns of radius
    // 10 about the origin falling from Z 0 to -4, and one of radius 5 about
    // Y 0, Z 1 in YZ running from X 10 to -4; its box is x -10..10,
    // y -10..10, z -4..6. A side view is symmetric about its middle.
    const Case cases[] = {
        {"circles from above",
         {circles, "--no-gradation"},
         80,
         0,
         0,
         {{0, 30, Expect::Path},
          {-30, 0, Expect::Path},
          {0, -30, Expect::Path},
          {21, 21, Expect::Path},
          {-15, 15, Expect::Background},
          {0, 0, Expect::Background}},
         "top",
         6},
        {"the circle in ZX from the front",
         {circles, "--no-gradation"},
         80,
         0,
         -5,
         {{20, 5, Expect::Path},
          {27.071, 2.071, Expect::Path},
          {-20, -5, Expect::Path}, // the circles in XY, edge on
          {20, -15, Expect::Path},
          {20, 0, Expect::Background},
          {-15, 0, Expect::Background}},
         "front",
         6},
        {"helical turns from above",
         {helices, "--no-gradation"},
         25,
         0,
         0,
         {{0, 10, Expect::Path},
          {-10, 0, Expect::Path},
          {0, -10, Expect::Path},
          {-7.071, -7.071, Expect::Path},
          {-3, 7, Expect::Background}},
         "top",
         6},
        {"the helix in YZ along its axis",
         {helices, "--no-gradation"},
         30,
         0,
         1,
         {{0, 6, Expect::Path},
          {5, 1, Expect::Path},
          {-5, 1, Expect::Path},
          {0, 1, Expect::Background},
          {0, 8, Expect::Background}},
         "left",
         6},
    };
    for (const Case& c : cases) expectProbes(c);
}

TEST(Render, ATracedToolStandsAtItsTracePoint) {
    // A straight path along X: traced to its end, the tool stands there;
    // without a trace it waits at the start position over the middle.
    TempDir dir;
    writeFile(dir / "line.nc", "G90 G01 X-40. Y0. Z0.\nX40.\n");
    auto render = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"render",
                                         "--view",
                                         "top",
                                         "--size",
                                         "200x100",
                                         "--view-size",
                                         "75",
                                         "--no-gradation",
                                         "--hide",
                                         "origin,spindle",
                                         "-o",
                                         (dir / "out.png").string(),
                                         (dir / "line.nc").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun run = runCli(dir, args);
        EXPECT_EQ(run.status, 0) << run.err;
        return readPng(dir / "out.png");
    };
    const Picture start = render({});
    const Picture traced = render({"--trace", "1"});
    ASSERT_EQ(start.width, 200);
    ASSERT_EQ(traced.width, 200);
    // 0.5 mm a pixel. The box is the path (x -40..40) and the holder
    // (radius 15) about the tool: at the start over (0, 0), traced at
    // (40, 0), which moves the box's middle to x 7.5. Probes 5 mm beside the
    // path's line, inside the holder's outline.
    auto tool = [](const Picture& p, double x, double centreX) {
        const std::uint8_t* c = p.at(int(100 + (x - centreX) / 0.5), 40);
        return !looksLike(c, Expect::Background) && !looksLike(c, Expect::Path);
    };
    EXPECT_TRUE(tool(start, 0, 0));
    EXPECT_FALSE(tool(start, 40, 0));
    EXPECT_TRUE(tool(traced, 40, 7.5));
    EXPECT_FALSE(tool(traced, 0, 7.5));
}

} // namespace
