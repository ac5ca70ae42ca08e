#include "PngFile.h"

#include <png.h>

bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * height * 4) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    // The alpha is dropped: a frame is opaque on screen whatever its alpha
    // channel holds.
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i)
        for (int c = 0; c < 3; ++c) rgb[3 * i + c] = rgba[4 * i + c];
    image.format = PNG_FORMAT_RGB;
    // A negative row stride walks the buffer from its last row, so the
    // bottom-up frame comes out top row first.
    const png_int_32 stride = -png_int_32(width * 3);
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), stride, nullptr))
        return false;
    png_image_free(&image);
    return true;
}
