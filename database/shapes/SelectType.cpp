/*
 * Works out how a figure is shown from its children: a select-record child gives a state code, and
 * a colour child or a session colour gives the colour. colorState walks list 0 once to find both
 * children and falls back to the session base colour. selectState reads only the select child and
 * yields no colour for the plain codes. dqSelectFigure writes or removes select children on
 * figures only and stamps each record with the session's selection serial, which rises once per
 * call.
 */
#include "shapes/SelectType.h"

#include "shapes/FigureData.h"
#include "store/Session.h"

namespace DQ {
namespace {

// The select type of a class-1004 child, or -1 when it has no record.
long selectTypeOf(unsigned child) {
    if (!child) return -1;
    // A child whose block is smaller than a SelectRecord counts as having no record, the same as
    // having no child.
    const auto* record = static_cast<const SelectRecord*>(payload(child, sizeof(SelectRecord)));
    return record ? long(record->type) : -1;
}

// The walk of dqGetColor: the index-th colour child and the first select
// child of list 0, stopping as soon as both are known.
void findColourAndSelect(unsigned tag, unsigned index, unsigned* colourChild,
                         unsigned* selectChild) {
    *colourChild = 0;
    *selectChild = 0;
    unsigned seen = 0;
    unsigned it = 0;
    for (unsigned child = dqGetFirstChildTag(tag, 0, &it); child; child = dqGetNextChildTag(&it)) {
        dqCClassEnum cls = dqGetClass(child);
        // seen counts colour children only and stops counting once one is taken, so index 1 picks
        // the second colour child even with other classes between them.
        if (cls == dqCClassColor && !*colourChild && seen++ == index) *colourChild = child;
        if (cls == dqCClassSelect && !*selectChild) *selectChild = child;
        // The walk ends early once both are found; otherwise it runs to the end of the list and
        // leaves 0 for whatever is missing.
        if (*colourChild && *selectChild) return;
    }
}

} // namespace

unsigned colorState(unsigned tag, unsigned index, const float** colour) {
    unsigned colourChild, selectChild;
    findColourAndSelect(tag, index, &colourChild, &selectChild);
    const float* own =
        colourChild ? static_cast<const float*>(payload(colourChild, 4 * sizeof(float))) : nullptr;
    const float* shown = sessionColor(dqCColorSettingBase);
    unsigned code;
    switch (selectTypeOf(selectChild)) {
    case -1: // normal
        // Without a select record, the code says whether the figure has its own colour: 3 with
        // one, 2 on the base colour.
        code = own ? 3 : 2;
        if (own) shown = own;
        break;
    case 0: code = 0; break;
    case 1: code = 1; break;
    case 4:
        code = 4;
        shown = sessionColor(dqCColorSettingSelected);
        break;
    case 5:
        code = 5;
        shown = sessionColor(dqCColorSettingCandidate);
        break;
    case 6: // marked for a command, drawn as it is
        code = 3;
        if (own) shown = own;
        break;
    case 7:
        code = 7;
        shown = sessionColor(dqCColorSettingAlarm);
        break;
    // Unknown types give code 0 and keep the base colour.
    default: code = 0; break;
    }
    if (colour) *colour = shown;
    return code;
}

unsigned selectState(unsigned tag, const float** colour) {
    // A tag at or past the highest tag is treated as having no select child, so it gets code 2.
    unsigned child = tag < dqGetHighestTag() ? dqGetChild(tag, 0, 0, dqCClassSelect, nullptr) : 0;
    const float* shown = nullptr;
    unsigned code;
    switch (selectTypeOf(child)) {
    case -1: code = 2; break;
    case 0: code = 0; break;
    case 1: code = 1; break;
    case 4:
        code = 4;
        shown = sessionColor(dqCColorSettingSelected);
        break;
    case 5:
        code = 5;
        shown = sessionColor(dqCColorSettingCandidate);
        break;
    // Type 6 maps to code 3 as in colorState, but no own colour is looked up, so the colour stays
    // null.
    case 6: code = 3; break;
    case 7:
        code = 7;
        shown = sessionColor(dqCColorSettingAlarm);
        break;
    default: code = 0; break;
    }
    if (colour) *colour = shown;
    return code;
}

} // namespace DQ

using namespace DQ;

DQ_API unsigned int dqGetColor(unsigned int tag, unsigned int index, float** colour) {
    const float* shown = nullptr;
    unsigned code = colorState(tag, index, &shown);
    // The const is dropped only to fit the exported signature.
    if (colour) *colour = const_cast<float*>(shown);
    return code;
}

DQ_API unsigned int dqGetSelectType(unsigned int tag, float** colour) {
    const float* shown = nullptr;
    unsigned code = selectState(tag, &shown);
    if (colour) *colour = const_cast<float*>(shown);
    return code;
}

DQ_API void dqSelectFigure(unsigned int count, unsigned int* tags, unsigned int type) {
    if (count == 0 || !tags) return;
    Session& s = session();
    // Types 0, 1 and 4 to 7 are written as a record; 2, 3 or anything above 7 removes the select
    // child instead.
    const bool kept = type <= 1 || (type >= 4 && type <= 7);
    // Every figure in one call gets the same serial, and the serial is raised after the loop even
    // when no tag was a figure.
    const SelectRecord record{type, s.selectionSerial};
    for (unsigned i = 0; i < count; ++i) {
        // Only figures carry a select type: the root, too, owns a child
        // list, but a select record there would make it look selected.
        if (!isFigureClass(dqGetClass(tags[i]))) continue;
        if (kept)
            dqAllocChild(tags[i], 0, 0, dqCClassSelect, &record);
        else
            dqSetChild(tags[i], 0, 0, dqCClassSelect, nullptr);
    }
    ++s.selectionSerial;
}

DQ_API void dqSetColor(unsigned int tag, unsigned int index, float* rgba) {
    // Unlike dqSelectFigure, any tag below the highest, even one that is not a figure, may get a
    // colour child at the given index.
    if (!rgba || tag >= dqGetHighestTag()) return;
    dqAllocChild(tag, 0, index, dqCClassColor, rgba);
}
