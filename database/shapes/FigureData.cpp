/*
 * Every read of store data goes through a tag-range check and a size check against classSize of
 * the stored block, so callers get null or zero instead of a read past a block. Child lookups use
 * list 0 of the tag. realListEntry and toleranceOf layer defaults over those lookups. addFigure
 * pairs each new object with a child-list head whose data is the object's own tag.
 */
#include "shapes/FigureData.h"

#include "store/ClassSize.h"

#include <cstring>

namespace DQ {

std::size_t payloadSize(unsigned tag) {
    // The size is measured by classSize of the tag's own class, not taken from the record the
    // caller expects.
    if (tag == 0 || tag >= dqGetHighestTag()) return 0;
    const void* data = dqGetData(tag);
    return data ? classSize(dqGetClass(tag), data) : 0;
}

const void* payload(unsigned tag, std::size_t size) {
    // A zero size is refused as well, so a caller never gets a pointer it may read nothing from.
    if (payloadSize(tag) < size || size == 0) return nullptr;
    return dqGetData(tag);
}

const void* childData(unsigned tag, dqCClassEnum cls, std::size_t size) {
    if (tag == 0 || tag >= dqGetHighestTag()) return nullptr;
    void* data = nullptr;
    unsigned child = dqGetChild(tag, 0, 0, cls, &data);
    // A child tag whose data is null, or too small for the record asked for, gives null just like
    // no child at all.
    if (!child || !data || classSize(cls, data) < size) return nullptr;
    return data;
}

unsigned childTag(unsigned tag, dqCClassEnum cls) {
    if (tag == 0 || tag >= dqGetHighestTag()) return 0;
    return dqGetChild(tag, 0, 0, cls, nullptr);
}

double realListEntry(unsigned tag, unsigned index, double fallback) {
    unsigned list = childTag(tag, dqCClassRealList);
    const double* value = list ? dqGetRealListElem(list, index) : nullptr;
    return value ? *value : fallback;
}

// A figure with no real-list child, or with no entry 0 in it, gets 0.01.
double toleranceOf(unsigned tag) { return realListEntry(tag, 0, 0.01); }

const float* sessionColor(unsigned k) {
    unsigned list = dqGetParamTag(dqCParamColorSettings);
    return list ? dqGetColorListElem(list, k) : nullptr;
}

unsigned addFigure(dqCClassEnum cls, void* data) {
    unsigned tag = dqAddData(cls, 0, data);
    if (!tag) return 0;
    unsigned owner = tag;
    // The head block stores the new object's tag. If it cannot be added, dqAllocData(tag, nullptr)
    // is called on the object and 0 is returned.
    if (!dqAddData(dqCClassChildHead, 0, dqCreateData(&owner, sizeof owner))) {
        dqAllocData(tag, nullptr);
        return 0;
    }
    return tag;
}

} // namespace DQ
