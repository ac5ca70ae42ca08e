// The reduced copy of a CL path's drawing, drawn in its place while the
// view moves: the path's own drawing captured once, its line strips thinned
// to the fewest vertices that stay within a tolerance of every drawn vertex
// and kept as segments, each only once where the path goes over the same
// ground again, and its points to one per cell of the tolerance's size. With the
// tolerance half a pixel of the view it was built for, what the copy draws
// lies within a pixel of the full drawing however the view turns (the view
// is orthographic), at a small part of the vertices of a dense program.
#pragma once

#include "korvex.h"

#include <cstddef>
#include <vector>

namespace DQ {

class ClReducedPath {
public:
    // One primitive of the drawing as captured (a line strip becomes
    // GL_LINES): its pass's colour (when the pass set one), line width and
    // point size, and its vertices.
    struct Run {
        GLenum primitive = GL_POINTS;
        bool coloured = false;
        float colour[4] = {};
        float lineWidth = 1, pointSize = 1;
        std::size_t first = 0, count = 0; // vertices in xyz()
    };

    // Captures dqDrawCL of the path (without its pre-draw list) and reduces
    // it to within `tolerance` model units. False when the path has no
    // drawing or memory ran out (the copy is then empty).
    bool build(unsigned tag, double tolerance);
    // Draws the copy as dqDrawCL draws the path, each pass between
    // PushCallList(preList) and PopMatrix, the OpenGL state left as found.
    void draw(unsigned preList) const;

    double tolerance() const { return tolerance_; }
    std::size_t vertexCount() const { return xyz_.size() / 3; }
    // How many vertices the full drawing has.
    std::size_t fullVertexCount() const { return full_; }
    const std::vector<Run>& runs() const { return runs_; }
    const float* xyz() const { return xyz_.data(); }

private:
    std::vector<Run> runs_;
    std::vector<float> xyz_;
    double tolerance_ = 0;
    std::size_t full_ = 0;
};

// The scene's reduced copies, one per CL path, built when first drawn.
// Draws the path's copy for a view where one model unit is `pixelsPerUnit`
// pixels, building it anew when the view has been zoomed in by more than
// twice since it was built; falls back to the path's display list when no
// copy can be built.
void drawReducedPath(unsigned tag, unsigned preList, double pixelsPerUnit);
// Drops the copy of one path (its drawing changed) or of all.
void forgetReducedPath(unsigned tag);
void forgetReducedPaths();

// Half a pixel: the tolerance a copy is built with for a view.
inline double reducedTolerance(double pixelsPerUnit) { return 0.5 / pixelsPerUnit; }

} // namespace DQ
