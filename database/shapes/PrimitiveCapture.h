// The capture mode of the drawing context: primitives and colours handed to
// a sink in memory instead of OpenGL, so that a figure's drawing can be
// kept and reworked (the reduced copy of a CL path drawn while the view
// moves) without a second walk written for it.
#pragma once

#include "korvex.h"

namespace DQ {

// gqCOpenGL::mode value of the capture mode; the sink is the one installed
// by the CaptureScope in force. Matrix calls still reach OpenGL, as in
// every mode.
constexpr unsigned kCaptureMode = 5;

class PrimitiveSink {
public:
    virtual void begin(GLenum primitive) = 0;
    virtual void vertex(const double* v) = 0;
    virtual void end() = 0;
    virtual void colour(const float* rgba) = 0;

protected:
    ~PrimitiveSink() = default;
};

// The sink for the context's capture mode while it lives.
class CaptureScope {
public:
    CaptureScope(gqCOpenGL& context, PrimitiveSink& sink);
    ~CaptureScope();
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;

private:
    gqCOpenGL& context_;
    unsigned mode_;
    PrimitiveSink* previous_;
};

// The installed sink, or null.
PrimitiveSink* captureSink();

} // namespace DQ
