// The sweep mode of the drawing context has two paths that draw the same
// pixels: the fast one (the default) carries a figure's vertices to their
// reference position with one affine map per figure body, draws only the cap
// of a triangle whose two positions coincide, and skips swept solids that lie
// wholly outside the view volume (a run of a triangle buffer at a time where
// the run's box lies outside); the reference path projects and unprojects
// every vertex and emits every side. Tests and benchmarks switch between them
// to show the depth buffers agree.
#pragma once

#include "korvex.h"

#include <cstddef>

namespace DQ {

struct Placement;
struct TriangleRecord;

void setSweepFastPath(bool on);
bool sweepFastPath();

// Whether the fast path may skip whole runs of triangles in gl's current
// body (sweep mode, a body open, affine matrices, no list being compiled).
bool sweepMayCull(const gqCOpenGL& gl);

// True when every one of the count triangles, placed by place, would be
// skipped by the fast path's own per-triangle test: they all lie, at both
// their positions, beyond one plane of the view volume. Then drawing them
// changes no pixel and they can be left out without being looked at one by
// one. False whenever that is not certain.
bool sweepCullsTriangles(const gqCOpenGL& gl, const Placement& place, const TriangleRecord* tris,
                         std::size_t count);

} // namespace DQ
