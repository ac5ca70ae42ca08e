// Small RAII brackets for OpenGL state, so that no early return can leave a
// pushed attribute or matrix behind. In builds with assertions each bracket
// also checks, as it closes, that OpenGL raised no error inside it, so that
// an error is reported at the bracket it happened in rather than at some
// later caller's check.
#pragma once

#include "korvex.h"

#include <GL/gl.h>

#ifndef NDEBUG
#include <cassert>
#include <cstdio>
#endif

namespace DQ {

// Where a bracket was opened, for the message of the check. Taken from the
// builtins that std::source_location is made of, as not every compiler we
// build with offers it yet.
struct BracketSite {
    const char* file;
    unsigned line;
};

// Asserts, without NDEBUG only, that no OpenGL error is pending; `opened`
// names the bracket in the message. glGetError clears the flag it returns,
// so this runs only where an error would be a fault of our own drawing.
inline void checkNoGlError([[maybe_unused]] const BracketSite& opened) {
#ifndef NDEBUG
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    std::fprintf(stderr, "OpenGL error 0x%04x inside the bracket opened at %s:%u\n",
                 unsigned(error), opened.file, opened.line);
    assert(error == GL_NO_ERROR && "OpenGL error inside a state bracket");
#endif
}

// glPushAttrib(mask) ... glPopAttrib.
class AttribGuard {
public:
    explicit AttribGuard(GLbitfield mask,
                         BracketSite opened = {__builtin_FILE(), unsigned(__builtin_LINE())})
        : opened_(opened) {
        glPushAttrib(mask);
    }
    ~AttribGuard() {
        glPopAttrib();
        checkNoGlError(opened_);
    }
    AttribGuard(const AttribGuard&) = delete;
    AttribGuard& operator=(const AttribGuard&) = delete;

private:
    BracketSite opened_;
};

// glPushClientAttrib(mask) ... glPopClientAttrib. Client state is never
// compiled into a display list; this bracket acts at once even inside one.
class ClientAttribGuard {
public:
    explicit ClientAttribGuard(GLbitfield mask,
                               BracketSite opened = {__builtin_FILE(), unsigned(__builtin_LINE())})
        : opened_(opened) {
        glPushClientAttrib(mask);
    }
    ~ClientAttribGuard() {
        glPopClientAttrib();
        checkNoGlError(opened_);
    }
    ClientAttribGuard(const ClientAttribGuard&) = delete;
    ClientAttribGuard& operator=(const ClientAttribGuard&) = delete;

private:
    BracketSite opened_;
};

// gl.PushCallList(preList) ... gl.PopMatrix: one body of a figure, drawn
// under the machine transformation that the pre-draw list supplies.
class BodyGuard {
public:
    BodyGuard(gqCOpenGL& gl, unsigned preList,
              BracketSite opened = {__builtin_FILE(), unsigned(__builtin_LINE())})
        : gl_(gl), opened_(opened) {
        gl_.PushCallList(preList);
    }
    ~BodyGuard() {
        gl_.PopMatrix();
        checkNoGlError(opened_);
    }
    BodyGuard(const BodyGuard&) = delete;
    BodyGuard& operator=(const BodyGuard&) = delete;

private:
    gqCOpenGL& gl_;
    BracketSite opened_;
};

// glPushMatrix ... glPopMatrix on the stack of `mode` (GL_MODELVIEW,
// GL_PROJECTION or GL_TEXTURE), whatever mode the bracket's body selects in
// between; the matrix mode found on opening is selected again on closing,
// and `mode` is current inside the bracket.
//
// Compiled into a display list, the mode "found" is the one current when
// the list is compiled (a query is never compiled): compile such a list with
// the mode selected that it is meant to leave.
class MatrixGuard {
public:
    explicit MatrixGuard(GLenum mode,
                         BracketSite opened = {__builtin_FILE(), unsigned(__builtin_LINE())})
        : mode_(mode), opened_(opened) {
        GLint found = GLint(mode);
        glGetIntegerv(GL_MATRIX_MODE, &found);
        found_ = GLenum(found);
        glMatrixMode(mode_);
        glPushMatrix();
    }
    ~MatrixGuard() {
        glMatrixMode(mode_);
        glPopMatrix();
        if (found_ != mode_) glMatrixMode(found_);
        checkNoGlError(opened_);
    }
    MatrixGuard(const MatrixGuard&) = delete;
    MatrixGuard& operator=(const MatrixGuard&) = delete;

private:
    GLenum mode_;
    GLenum found_;
    BracketSite opened_;
};

} // namespace DQ
