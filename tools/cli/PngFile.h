// PNG files of rendered frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes an RGBA image whose row 0 is the bottom row (OpenGL's order) as an
// RGB PNG with the top row first. false when the file cannot be written.
bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgbaBottomUp);
