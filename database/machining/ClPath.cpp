#include "machining/ClPath.h"

#include "korvex.h"
#include "machining/ClRecord.h"
#include "machining/NcFileReport.h"
#include "machining/TraceCursor.h"
#include "store/SettingsLists.h"
#include "store/TypedList.h"

#include <cstdlib>
#include <cstring>

namespace DQ {
namespace {

constexpr unsigned kPathInts = 10;
constexpr unsigned kPathReals = 21;
constexpr unsigned kPathColors = 3;

// A colour settings entry, or the fallback when the entry is missing.
void colorSetting(dqCColorSettingEnum entry, const float fallback[4], float out[4]) {
    const float* v = dqGetColorListElem(dqGetParamTag(dqCParamColorSettings), entry);
    std::memcpy(out, v ? v : fallback, 16);
}

// The session's cutter and its typed-list children; 0 when missing.
unsigned cutterList(dqCClassEnum cls) {
    unsigned cutter = dqGetParamTag(dqCParamCutter);
    if (!cutter || dqGetClass(cutter) != dqCClassCutter) return 0;
    return dqGetChild(cutter, 0, 0, cls, nullptr);
}

void buildInts(unsigned out[kPathInts]) {
    std::memset(out, 0, sizeof(unsigned) * kPathInts);
    out[0] = intSetting(dqCIntSettingPathRapids);
    out[1] = intSetting(dqCIntSettingPathEndPoints);
    const unsigned* shift = dqGetIntListElem(cutterList(dqCClassIntList), 1);
    out[9] = shift ? *shift : 0;
}

void buildReals(double out[kPathReals]) {
    out[0] = realSetting(dqCRealSettingArcStep);
    out[1] = realSetting(dqCRealSettingRotaryStep);
    out[2] = realSetting(dqCRealSettingShortMove);
    out[3] = realSetting(dqCRealSettingShortRotaryMove);
    out[4] = realSetting(dqCRealSettingRotaryTooLittle);
    out[5] = realSetting(dqCRealSettingRotaryTooMuch);
    out[6] = realSetting(dqCRealSettingPlaneNormalX);
    out[7] = realSetting(dqCRealSettingPlaneNormalY);
    out[8] = realSetting(dqCRealSettingPlaneNormalZ);
    out[9] = realSetting(dqCRealSettingPlaneOffset);
    out[10] = realSetting(dqCRealSettingMarkerSize);
    // The origin as it is now, so a trace can put the scene back the way it
    // was when the path was loaded.
    unsigned origin = dqGetParamTag(dqCParamOrigin);
    const void* o = origin && dqGetClass(origin) == dqCClassOrigin ? dqGetData(origin) : nullptr;
    if (o)
        std::memcpy(out + 11, o, 6 * sizeof(double));
    else
        for (int i = 11; i <= 16; ++i) out[i] = 0.0;
    const double* gauge = dqGetRealListElem(cutterList(dqCClassRealList), 1);
    out[17] = out[18] = gauge ? *gauge : 0.0;
    out[19] = realSetting(dqCRealSettingLinearTooLittle);
    out[20] = realSetting(dqCRealSettingLinearTooMuch);
}

} // namespace

Resolutions sessionResolutions() {
    return Resolutions{realSetting(dqCRealSettingLinearResolution),
                       realSetting(dqCRealSettingAngularResolution)};
}

void sessionStartPose(double start[6]) {
    for (unsigned i = 0; i < 6; ++i)
        start[i] = realSetting(static_cast<dqCRealSettingEnum>(dqCRealSettingStartX + i));
}

unsigned createClPath(ClBufferBlock block, const char* path) {
    if (!block.data) return 0;
    unsigned tag = dqAddData(dqCClassClPath, 0, block.data);
    if (!tag) {
        std::free(block.data); // never reached the store
        return 0;
    }
    unsigned* owner = static_cast<unsigned*>(dqCreateData(&tag, sizeof tag));
    if (!owner || !dqAddData(dqCClassChildHead, 0, owner)) {
        // Without its head the path could hold no children; an element left
        // with data but nothing else would pass for a loaded path, so the
        // data is detached and the load fails.
        dqAllocData(tag, nullptr);
        return 0;
    }

    dqAllocChild(tag, 0, 0, dqCClassFilePath, path ? path : "");

    unsigned ints[kPathInts];
    buildInts(ints);
    if (void* list = newIntList(kPathInts, ints)) dqSetChild(tag, 0, 0, dqCClassIntList, list);

    double width = realSetting(dqCRealSettingPathLineWidth);
    double size = realSetting(dqCRealSettingPathPointSize);
    dqAllocChild(tag, 0, 0, dqCClassDouble, &width);
    dqAllocChild(tag, 0, 1, dqCClassDouble, &size);

    double reals[kPathReals];
    buildReals(reals);
    if (void* list = newRealList(kPathReals, reals)) dqSetChild(tag, 0, 0, dqCClassRealList, list);

    float colour[4];
    colorSetting(dqCColorSettingPath, kColorSettings[dqCColorSettingPath].rgba, colour);
    dqAllocChild(tag, 0, 0, dqCClassColor, colour);

    // Unlike the path colour, a missing entry of these three does not fall
    // back on its default but on black.
    static constexpr float kBlack[4] = {0, 0, 0, 1};
    float colours[kPathColors][4];
    colorSetting(dqCColorSettingPathRapids, kBlack, colours[0]);
    colorSetting(dqCColorSettingPathEndPoints, kBlack, colours[1]);
    colorSetting(dqCColorSettingAlarm, kBlack, colours[2]); // markers
    if (void* list = newColorList(kPathColors, &colours[0][0]))
        dqSetChild(tag, 0, 0, dqCClassColorList, list);

    TraceCursor cursor = freshCursor(ClBuffer::fromStore(block.data));
    dqAllocChild(tag, 0, 0, dqCClassTraceCursor, &cursor);
    return tag;
}

} // namespace DQ

using namespace DQ;

DQ_API unsigned int dqCreateCLFromNCFile(char* path, double* progress) {
    Resolutions res = sessionResolutions();
    double start[6];
    sessionStartPose(start);
    NcReadOptions options;
    options.keepUnits = intSetting(dqCIntSettingNcUnits) == 1;
    options.dialect = sessionDialect(path);
    // The report of the reading is kept for the front end, which asks for
    // it after the load; the notes are gathered on the way at no cost.
    NcReadNotes notes;
    ClBufferBlock block;
    try {
        block = readNcFile(path, res, start, progress, NcReadPlan::Automatic, options, &notes);
        keepNcFileReport(path, makeNcFileReport(notes, options.dialect));
    } catch (...) {
        std::free(block.data); // no memory left for the report: the load fails as a whole
        return 0;
    }
    if (!block.data) return 0;
    return createClPath(block, path);
}

DQ_API double* dqGetCLOrigin(unsigned int tag) {
    if (!pathBuffer(tag).valid()) return nullptr;
    unsigned list = dqGetChild(tag, 0, 0, dqCClassRealList, nullptr);
    if (!dqGetRealListElem(list, 16)) return nullptr; // all six entries or none
    return dqGetRealListElem(list, 11);
}

DQ_API unsigned int dqGetCLCutterShiftType(unsigned int tag) {
    if (!pathBuffer(tag).valid()) return 0;
    const unsigned* v = dqGetIntListElem(dqGetChild(tag, 0, 0, dqCClassIntList, nullptr), 9);
    return v ? *v : 0;
}
