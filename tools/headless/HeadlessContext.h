// A headless OpenGL context: EGL on Mesa's surfaceless platform, a
// compatibility-profile context (fixed function, display lists) and a
// pbuffer of the wanted size with RGBA8 colour and a 24-bit depth buffer.
// Needs no X server and no environment variable. Mesa's llvmpipe renders on
// the CPU, so pixels are reproducible.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

class HeadlessContext {
public:
    // Creates the context and makes it current on the calling thread. Check
    // ok() (and error() for why) before drawing.
    HeadlessContext(int width, int height);
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    bool makeCurrent();

    // Colour buffer as RGBA bytes, row 0 at the bottom (OpenGL's order).
    std::vector<std::uint8_t> readColor() const;
    // Depth buffer as window depths in [0, 1], row 0 at the bottom.
    std::vector<float> readDepth() const;

private:
    bool ok_ = false;
    std::string error_;
    int width_ = 0, height_ = 0;
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
};

} // namespace orvane
