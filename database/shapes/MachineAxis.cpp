/*
 * Builds the 64-byte axis records and turns one into the OpenGL transform of its axis, or the
 * inverse of that transform. newAxisRecord fills a record from its letter and dqCreateAxis stores
 * it. Each draw function reads the record back through axisRecordOf and does nothing when the tag
 * holds none. dqDrawAxis and dqDrawRevAxis cancel each other when called back to back in either
 * order, and so do the two translate-only functions.
 */
#include "shapes/MachineAxis.h"

#include "korvex.h"
#include "shapes/FigureData.h"

#include <GL/gl.h>

#include <cstring>

namespace DQ {

void* newAxisRecord(char letter) {
    static constexpr char kLetters[] = "XYZABC";
    // A zero letter is rejected first, because strchr would match the string's terminator and give
    // index 6.
    const char* at = letter ? std::strchr(kLetters, letter) : nullptr;
    if (!at) return nullptr;
    int index = static_cast<int>(at - kLetters);
    AxisRecord axis{};
    axis.name[0] = letter;
    // Example: 'B' is found at index 4, so it is rotary, and 4 % 3 = 1 puts its direction along y.
    axis.name[1] = index < 3 ? 'M' : 'R';
    axis.direction[index % 3] = 1.0; // X and A along x, Y and B along y, Z and C along z
    return dqCreateData(&axis, sizeof axis);
}

const AxisRecord* axisRecordOf(unsigned tag) {
    return static_cast<const AxisRecord*>(payload(tag, sizeof(AxisRecord)));
}

} // namespace DQ

namespace DQ {
namespace {

// Rotary values are stored in radians, but glRotated takes degrees.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

} // namespace
} // namespace DQ

using namespace DQ;

DQ_API unsigned int dqCreateAxis(char letter) {
    void* record = newAxisRecord(letter);
    return record ? dqAddData(dqCClassAxis, 0, record) : 0;
}

DQ_API void dqDrawAxis(unsigned int tag) {
    const AxisRecord* a = axisRecordOf(tag);
    if (!a) return;
    const double* d = a->direction;
    if (isRotary(*a))
        glRotated(a->value * kDegrees, d[0], d[1], d[2]);
    else
        glTranslated(d[0] * a->value, d[1] * a->value, d[2] * a->value);
    // Issued after the motion, so vertices are first shifted by minus the pivot and then moved
    // along, or turned about, the direction.
    glTranslated(-a->pivot[0], -a->pivot[1], -a->pivot[2]);
}

DQ_API void dqDrawRevAxis(unsigned int tag) {
    const AxisRecord* a = axisRecordOf(tag);
    if (!a) return;
    const double* d = a->direction;
    glTranslated(a->pivot[0], a->pivot[1], a->pivot[2]);
    if (isRotary(*a))
        glRotated(-a->value * kDegrees, d[0], d[1], d[2]);
    else
        glTranslated(-d[0] * a->value, -d[1] * a->value, -d[2] * a->value);
}

DQ_API void dqDrawTranslateAxis(unsigned int tag) {
    if (const AxisRecord* a = axisRecordOf(tag))
        glTranslated(-a->pivot[0], -a->pivot[1], -a->pivot[2]);
}

DQ_API void dqDrawTranslateRevAxis(unsigned int tag) {
    if (const AxisRecord* a = axisRecordOf(tag))
        glTranslated(a->pivot[0], a->pivot[1], a->pivot[2]);
}
