// Binary STL files of a height field over a square, for tests and benchmarks
// that need a large triangle buffer with a known surface.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace orvane_testing {

// Writes cells x cells squares (two triangles each, facing +Z) over
// [x0, x0 + side] x [y0, y0 + side] with heights z = height(x, y).
// False when the file cannot be written.
template <class Height>
bool writeHeightFieldStl(const std::string& path, double x0, double y0, double side, int cells,
                         Height height) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    char header[80] = "height field";
    const std::uint32_t count = 2u * cells * cells;
    std::fwrite(header, 1, 80, f);
    std::fwrite(&count, 4, 1, f);
    auto corner = [&](int i, int j, float* out) {
        const double x = x0 + side * i / cells, y = y0 + side * j / cells;
        out[0] = float(x);
        out[1] = float(y);
        out[2] = float(height(x, y));
    };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            float v[4][3];
            corner(i, j, v[0]);
            corner(i + 1, j, v[1]);
            corner(i + 1, j + 1, v[2]);
            corner(i, j + 1, v[3]);
            for (const auto& t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
                unsigned char record[50] = {};
                float values[12] = {0, 0, 1};
                for (int k = 0; k < 3; ++k) std::memcpy(&values[3 + 3 * k], v[t[k]], 12);
                std::memcpy(record, values, 48);
                std::fwrite(record, 1, 50, f);
            }
        }
    return std::fclose(f) == 0;
}

} // namespace orvane_testing
