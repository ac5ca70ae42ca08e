// The exports of the block, the cone and the sphere.
#include "korvex.h"
#include "shapes/FigureDrawing.h"
#include "shapes/MeshDrawing.h"
#include "shapes/SimpleShapes.h"
#include "store/SettingsLists.h"
#include "store/TypedList.h"

namespace DQ {

// Builds a figure in a fixed order: it copies the record into new data, adds the figure, then
// attaches the colour child, the optional tolerance list and an identity placement. It returns 0
// if either the data or the figure cannot be made, and in that case no children are attached.
unsigned createShape(dqCClassEnum cls, const void* record, unsigned bytes, bool withTolerance) {
    void* data = dqCreateData(record, bytes);
    if (!data) return 0;
    unsigned tag = addFigure(cls, data);
    if (!tag) return 0;
    // A missing session colour leaves a colour child without data, so the
    // figure keeps its slot and simply draws without a material.
    dqAllocChild(tag, 0, 0, dqCClassColor, sessionColor(dqCColorSettingModel));
    // Only the cone and the sphere pass true. Their draw functions read a tolerance back through
    // toleranceOf, while the block is drawn from fixed triangles and needs none.
    if (withTolerance) {
        const double t = realSetting(dqCRealSettingShapeTolerance);
        // The tolerance is copied from the current setting when the figure is made, so later
        // changes to that setting do not reach existing figures.
        dqSetChild(tag, 0, 0, dqCClassRealList, newRealList(1, &t));
    }
    // Every simple shape starts at the identity placement, whereas an STL model starts at the work
    // origin.
    const Placement place = Placement::identity();
    dqAllocChild(tag, 0, 0, dqCClassPlacement, &place);
    return tag;
}

namespace {

// The pointer may be null. In that case fieldOf returns 0.0 and the draw callbacks draw nothing.
template <class Record> const Record* recordOf(unsigned tag) {
    return static_cast<const Record*>(payload(tag, sizeof(Record)));
}

// Replaces the record of a figure of class cls; an element of another
// class is left alone, since its size rule would not fit the record.
template <class Record> void replaceRecord(unsigned tag, dqCClassEnum cls, const Record& record) {
    // Tag 0 and figures of any other class are ignored without a report.
    if (tag == 0 || dqGetClass(tag) != cls) return;
    // If the new data cannot be made, the old record stays in place.
    if (void* data = dqCreateData(&record, sizeof record)) dqSetData(tag, data);
}

// For example, fieldOf(tag, &ConeRecord::height) reads the height member of the cone record, or
// returns 0.0 when there is no record.
template <class Record> double fieldOf(unsigned tag, double Record::*member) {
    const Record* r = recordOf<Record>(tag);
    return r ? r->*member : 0.0;
}

} // namespace
} // namespace DQ

using namespace DQ;

// --- block ---

DQ_API unsigned int dqCreateBlock(double width, double length, double height) {
    // Invalid dimensions make no figure and return 0, like any other failure.
    if (!validBlock(width, length, height)) return 0;
    const BlockRecord block{width, length, height};
    return createShape(dqCClassBlock, &block, sizeof block, false);
}

DQ_API void dqSetBlock(unsigned int tag, double width, double length, double height) {
    // An invalid size is dropped silently, so the figure keeps its previous dimensions.
    if (validBlock(width, length, height))
        replaceRecord(tag, dqCClassBlock, BlockRecord{width, length, height});
}

DQ_API double dqGetBlockWidth(unsigned int tag) { return fieldOf(tag, &BlockRecord::width); }
DQ_API double dqGetBlockLength(unsigned int tag) { return fieldOf(tag, &BlockRecord::length); }
DQ_API double dqGetBlockHeight(unsigned int tag) { return fieldOf(tag, &BlockRecord::height); }

DQ_API void dqDrawBlock(unsigned int tag, unsigned int preList, gqCOpenGL& gl) {
    // The record is fetched before drawFigure runs. drawFigure then calls the lambda with the
    // figure's placement, and the lambda reads the record through a reference.
    const BlockRecord* block = recordOf<BlockRecord>(tag);
    drawFigure(tag, preList, gl, [&](const Placement& place) {
        if (!block) return;
        // The triangles are rebuilt from the record on every draw rather than stored.
        auto buffer = makeTriangleBuffer(blockTriangles(*block));
        drawTriangleBuffer(buffer.data(), buffer.size() * 8, place, gl);
    });
}

// --- cone ---

DQ_API unsigned int dqCreateCone(double top, double bottom, double height) {
    if (!validCone(top, bottom, height)) return 0;
    const ConeRecord cone{top, bottom, height};
    return createShape(dqCClassCone, &cone, sizeof cone, true);
}

DQ_API void dqSetCone(unsigned int tag, double top, double bottom, double height) {
    if (validCone(top, bottom, height))
        replaceRecord(tag, dqCClassCone, ConeRecord{top, bottom, height});
}

DQ_API double dqGetConeTopDiameter(unsigned int tag) { return fieldOf(tag, &ConeRecord::top); }
DQ_API double dqGetConeBottomDiameter(unsigned int tag) {
    return fieldOf(tag, &ConeRecord::bottom);
}
DQ_API double dqGetConeHeight(unsigned int tag) { return fieldOf(tag, &ConeRecord::height); }

DQ_API void dqDrawCone(unsigned int tag, unsigned int preList, gqCOpenGL& gl) {
    const ConeRecord* cone = recordOf<ConeRecord>(tag);
    // The tolerance is read once per draw. For the sphere it sets both the profile's resolution
    // and how the profile is drawn.
    const double t = toleranceOf(tag);
    drawFigure(tag, preList, gl, [&](const Placement& place) {
        if (cone) drawProfile(coneProfile(*cone), t, place, gl);
    });
}

// --- sphere ---

DQ_API unsigned int dqCreateSphere(double diameter) {
    if (!validSphere(diameter)) return 0;
    const SphereRecord sphere{diameter};
    return createShape(dqCClassSphere, &sphere, sizeof sphere, true);
}

DQ_API void dqSetSphere(unsigned int tag, double diameter) {
    if (validSphere(diameter)) replaceRecord(tag, dqCClassSphere, SphereRecord{diameter});
}

DQ_API double dqGetSphereDiameter(unsigned int tag) {
    return fieldOf(tag, &SphereRecord::diameter);
}

DQ_API void dqDrawSphere(unsigned int tag, unsigned int preList, gqCOpenGL& gl) {
    const SphereRecord* sphere = recordOf<SphereRecord>(tag);
    const double t = toleranceOf(tag);
    drawFigure(tag, preList, gl, [&](const Placement& place) {
        if (sphere) drawProfile(sphereProfile(sphere->diameter, t), t, place, gl);
    });
}
