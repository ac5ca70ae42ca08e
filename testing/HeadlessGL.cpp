/*
 * Helpers for looking at what the headless OpenGL context drew. readImage wraps the context's
 * colour read in an Image of its size; covered compares one pixel's RGB with a background;
 * coveredBox and coveredRow reduce the covered pixels to an inclusive extent. loadPixelView sets a
 * centred one-unit-a-pixel view, stackDepths takes a snapshot of four stack depths to compare
 * before and after a call, and writePpm dumps an image to a file.
 */
#include "HeadlessGL.h"

#include <GL/gl.h>

#include <cstdio>

namespace orvane_testing {

// Alpha is ignored, so a pixel that differs only in transparency counts as background.
bool Image::covered(int x, int y, const std::uint8_t* background) const {
    const std::uint8_t* p = at(x, y);
    return p[0] != background[0] || p[1] != background[1] || p[2] != background[2];
}

void loadPixelView(int size, double depth) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // On a size x size viewport this maps world units to pixels one to one: size 200 spans x from
    // -100 to 100 across 200 pixels.
    glOrtho(-size / 2.0, size / 2.0, -size / 2.0, size / 2.0, -depth, depth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

Image readImage(const HeadlessGL& gl) { return Image{gl.width(), gl.height(), gl.readColor()}; }

PixelBox coveredBox(const Image& image, const std::uint8_t* background) {
    PixelBox box;
    box.x0 = image.width;
    box.y0 = image.height;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.covered(x, y, background)) {
                if (x < box.x0) box.x0 = x;
                if (x > box.x1) box.x1 = x;
                if (y < box.y0) box.y0 = y;
                if (y > box.y1) box.y1 = y;
            }
    // x1 starts at -1 from PixelBox and only grows on a covered pixel, so a negative x1 means none
    // was found; the default box is returned instead of one with x0 = width.
    if (box.x1 < 0) return PixelBox{};
    return box;
}

PixelBox coveredRow(const Image& image, int y, const std::uint8_t* background) {
    PixelBox row;
    row.y0 = row.y1 = y;
    row.x0 = image.width;
    row.x1 = -1;
    for (int x = 0; x < image.width; ++x)
        if (image.covered(x, y, background)) {
            if (x < row.x0) row.x0 = x;
            row.x1 = x;
        }
    if (row.x1 < 0) return PixelBox{};
    return row;
}

StackDepths stackDepths() {
    StackDepths d;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &d.modelView);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &d.projection);
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &d.attrib);
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &d.clientAttrib);
    return d;
}

void writePpm(const Image& image, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", image.width, image.height);
    // Image rows run bottom first, as the colour buffer is read, while PPM rows run top first, so
    // rows are written in reverse.
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) std::fwrite(image.at(x, y), 1, 3, f);
    std::fclose(f);
}

} // namespace orvane_testing
