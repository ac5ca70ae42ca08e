// The headless OpenGL context of the tests (orvane::HeadlessContext, shared
// with orvane-cli) and helpers to look at what was drawn into it.
#pragma once

#include "HeadlessContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvane_testing {

// EGL on Mesa's surfaceless platform, compatibility profile, RGBA8 and a
// 24-bit depth buffer; see HeadlessContext.h.
using HeadlessGL = orvane::HeadlessContext;

// An RGBA image read back from the colour buffer.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int x, int y) const { return &rgba[4 * (std::size_t(y) * width + x)]; }
    // A pixel differs from the background colour (first three channels).
    bool covered(int x, int y, const std::uint8_t* background) const;
};

// The extent of the pixels that differ from the background: columns
// [x0, x1] and rows [y0, y1] (inclusive); empty when none.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
    int width() const { return empty() ? 0 : x1 - x0 + 1; }
    int height() const { return empty() ? 0 : y1 - y0 + 1; }
};

// A projection of one unit a pixel with the origin in the middle of a size x
// size window, depth from -depth to depth, and an identity modelview (the
// matrix mode is left at modelview).
void loadPixelView(int size, double depth);

Image readImage(const HeadlessGL& gl);
PixelBox coveredBox(const Image& image, const std::uint8_t* background);
// Covered pixels in row y: the leftmost and rightmost (x0, x1); empty when
// none.
PixelBox coveredRow(const Image& image, int y, const std::uint8_t* background);

// The depths of the OpenGL stacks and the pending error, to check that a
// call leaves the state as it found it.
struct StackDepths {
    int modelView = 0, projection = 0, attrib = 0, clientAttrib = 0;
    bool operator==(const StackDepths&) const = default;
};
StackDepths stackDepths();

// Writes a binary PPM for looking at a failure by eye (best effort).
void writePpm(const Image& image, const std::string& path);

} // namespace orvane_testing
