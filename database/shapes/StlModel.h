// STL models as the checks see them: the triangles of the model's buffer,
// drawn in part.
#pragma once

#include "korvex.h"
#include "shapes/TriangleBuffer.h"

#include <cstddef>
#include <cstdint>

namespace DQ {

// The model's triangles and their count (the buffer's count, held to the
// bytes the payload really has); null when tag is no STL model with data.
const TriangleRecord* stlTriangles(unsigned tag, std::size_t* count);

// Draws the listed triangles of the model as dqDrawSTL draws the whole of
// it (colour, placement, body bracket), with an empty pre-draw list.
void drawStlTriangles(unsigned tag, gqCOpenGL& gl, const std::uint32_t* indices, std::size_t n);

} // namespace DQ
