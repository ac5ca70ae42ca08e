// STL models: a triangle buffer read from a file, placed at the work origin.
#include "shapes/StlModel.h"
#include "korvex.h"
#include "shapes/FigureData.h"
#include "shapes/FigureDrawing.h"
#include "shapes/MeshDrawing.h"
#include "shapes/Origin.h"
#include "shapes/Placement.h"
#include "shapes/StlReader.h"
#include "store/SettingsLists.h"

#include <cstdlib>
#include <cstring>

// Returns 0 if reading fails, or if dqGetHighestTag returns 0; in that second case the read buffer
// is freed first. Otherwise the buffer becomes the figure's data.
DQ_API unsigned int dqCreateSTLFromFile(const char* path, double* progress) {
    DQ::StlBuffer stl;
    if (!DQ::readStl(path, progress, stl)) return 0;
    if (!dqGetHighestTag()) {
        std::free(stl.data);
        return 0;
    }
    unsigned tag = DQ::addFigure(dqCClassStl, stl.data);
    if (!tag) return 0;
    dqAllocChild(tag, 0, 0, dqCClassFilePath, path);
    dqAllocChild(tag, 0, 0, dqCClassName, stl.name);
    const float* color = DQ::sessionColor(dqCColorSettingModel);
    // Unlike the simple shapes, a missing session colour falls back to the colour table's default
    // for models, so the colour child always has data.
    dqAllocChild(tag, 0, 0, dqCClassColor,
                 color ? color : DQ::kColorSettings[dqCColorSettingModel].rgba);

    // New models stand at the machine position of the current work origin.
    double origin[6];
    DQ::originValues(origin);
    double machine[6];
    dqGetMachinePos(origin, machine);
    DQ::Placement place = DQ::Placement::identity();
    // Only as many leading values of machine as place.position holds are copied. The rest of the
    // placement stays identity.
    std::memcpy(place.position, machine, sizeof place.position);
    dqAllocChild(tag, 0, 0, dqCClassPlacement, &place);
    return tag;
}

DQ_API void dqDrawSTL(unsigned int tag, unsigned int preList, gqCOpenGL& gl) {
    DQ::drawFigure(tag, preList, gl, [&](const DQ::Placement& place) {
        // The class check keeps data belonging to another figure from being drawn as a triangle
        // buffer.
        if (dqGetClass(tag) != dqCClassStl) return;
        if (const void* buffer = DQ::payload(tag, 56))
            DQ::drawTriangleBuffer(buffer, DQ::payloadSize(tag), place, gl);
    });
}

namespace DQ {

// The count is held to what fits. For example, if the header claims 100 triangles but the payload
// has room for only 40, *count becomes 40. The count pointer may be null.
const TriangleRecord* stlTriangles(unsigned tag, std::size_t* count) {
    if (dqGetClass(tag) != dqCClassStl) return nullptr;
    const void* buffer = payload(tag, sizeof(TriangleBufferHeader));
    if (!buffer) return nullptr;
    const std::size_t room =
        (payloadSize(tag) - sizeof(TriangleBufferHeader)) / sizeof(TriangleRecord);
    const std::size_t n = bufferHeader(buffer)->count;
    if (count) *count = n < room ? n : room;
    return bufferTriangles(buffer);
}

// A pre-draw list of 0 is passed, and only the n triangles named in indices are drawn.
void drawStlTriangles(unsigned tag, gqCOpenGL& gl, const std::uint32_t* indices, std::size_t n) {
    drawFigure(tag, 0, gl, [&](const Placement& place) {
        if (dqGetClass(tag) != dqCClassStl) return;
        if (const void* buffer = payload(tag, 56))
            drawTriangleSubset(buffer, payloadSize(tag), indices, n, place, gl);
    });
}

} // namespace DQ
