/*
 * Builds an offscreen OpenGL context in a fixed sequence: find the surfaceless display through the
 * EGL extension entry point, initialise it, bind desktop OpenGL, choose an RGBA8 and depth-24
 * pbuffer config, create the pbuffer at the wanted size, create the context, make it current and
 * set the viewport. Any step that fails stores a message in error_ and returns at once, leaving
 * ok_ false. Each handle is stored only once it exists, and the destructor releases just the
 * stored ones. The two read functions wait for drawing to end and copy the whole buffer with rows
 * tightly packed.
 */
#include "HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

namespace orvane {

namespace {

EGLDisplay surfacelessDisplay() {
    // eglGetPlatformDisplayEXT is an extension and may not be exported directly, so it is looked
    // up at run time; a null result means the EGL library lacks it.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

} // namespace

HeadlessContext::HeadlessContext(int width, int height) : width_(width), height_(height) {
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY) {
        error_ = "no surfaceless EGL display";
        return;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error_ = "eglInitialize failed";
        return;
    }
    // display_ is set only after a successful initialise, so a failure before this point leaves
    // the destructor nothing to release.
    display_ = display;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error_ = "eglBindAPI(EGL_OPENGL_API) failed";
        return;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_DEPTH_SIZE,
                                    24,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // Only the first matching config is taken; the call can succeed and still match none, which
    // found < 1 catches.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &found) || found < 1) {
        error_ = "no RGBA8 + depth 24 pbuffer config";
        return;
    }
    // The pbuffer has exactly the size the reads use, so readColor and readDepth cover the whole
    // surface and nothing more.
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (surface == EGL_NO_SURFACE) {
        error_ = "eglCreatePbufferSurface failed";
        return;
    }
    surface_ = surface;
    const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        error_ = "eglCreateContext (compatibility profile) failed";
        return;
    }
    context_ = context;
    if (!makeCurrent()) {
        error_ = "eglMakeCurrent failed";
        return;
    }
    // The viewport covers the whole pbuffer, bottom-left at (0, 0), matching the row order of the
    // reads.
    glViewport(0, 0, width, height);
    ok_ = true;
}

HeadlessContext::~HeadlessContext() {
    if (!display_) return;
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    // Unbinds first so that the context and surface are no longer current when they are destroyed,
    // and their destruction is not deferred.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
    if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    // The display stays initialised: other contexts of the process may
    // share it, and EGL reference-counts nothing here.
}

// Binds the single pbuffer as both draw and read surface; the constructor relies on this, and
// callers can use it to rebind on the current thread.
bool HeadlessContext::makeCurrent() {
    return eglMakeCurrent(static_cast<EGLDisplay>(display_), static_cast<EGLSurface>(surface_),
                          static_cast<EGLSurface>(surface_),
                          static_cast<EGLContext>(context_)) == EGL_TRUE;
}

std::vector<std::uint8_t> HeadlessContext::readColor() const {
    // Four bytes per pixel; the size is computed in std::size_t, so 400 x 300 gives 480000 bytes
    // without int arithmetic.
    std::vector<std::uint8_t> pixels(std::size_t(width_) * height_ * 4);
    glFinish();
    // Rows are read with no padding, so the buffer's size above is exactly what glReadPixels
    // writes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<float> HeadlessContext::readDepth() const {
    // One float per pixel, with rows packed as in readColor.
    std::vector<float> depth(std::size_t(width_) * height_);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth;
}

} // namespace orvane
