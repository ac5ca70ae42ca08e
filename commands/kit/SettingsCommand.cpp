/*
 * Exports the program's four entry points for a settings-list library, driven by the table in
 * kit::settingsList. GetMessage finds the setting by its configuration text, writes its current
 * value as the default text and remembers it in active; Run then reads the answer and writes it
 * back to the scene's settings list or to a figure's colour. Numbers are shown multiplied by scale
 * and stored divided by it, so the user edits the shown unit while the list keeps the stored one.
 */
#include "SettingsCommand.h"

namespace {

// The setting whose question was asked last: the one Run writes.
const kit::Setting* active = nullptr;

// A Colour setting points into the colour settings list, and a FigureColour setting into the
// colour child of the figure that dqGetParamTag gives for its index. Any other store, or a figure
// with no tag or no colour child, gives null.
const float* colourOf(const kit::Setting& s) {
    if (s.store == kit::Store::Colour) return dqGetColorListElem(kit::colorSettings(), s.index);
    if (s.store != kit::Store::FigureColour) return nullptr;
    float* colour = nullptr;
    const unsigned tag = dqGetParamTag(int(s.index));
    return tag && dqGetChild(tag, 0, 0, dqCClassColor, reinterpret_cast<void**>(&colour)) ? colour
                                                                                          : nullptr;
}

// Values entries before rotaryFrom are shown unscaled. For example, with rotaryFrom 3 and scale 2,
// entries 0 to 2 use factor 1 and entries from 3 on use factor 2; other stores always use scale.
double shownScale(const kit::Setting& s, unsigned i) {
    return s.store == kit::Store::Values ? (i >= s.rotaryFrom ? s.scale : 1.0) : s.scale;
}

int writeColour(const kit::Setting& s, int argc, void** argv) {
    float rgba[4];
    // The old colour supplies the alpha, or 1 when there is none. A call without three colour
    // arguments changes nothing.
    if (!kit::readColour(argc, argv, colourOf(s), rgba)) return orResultNothing;
    if (s.store == kit::Store::Colour) {
        dqSetColorListElem(kit::colorSettings(), s.index, rgba);
        feSetRefreshedFigure(1);
    } else {
        const unsigned tag = dqGetParamTag(int(s.index));
        dqSetColor(tag, 0, rgba);
        kit::redraw(tag);
    }
    return orResultFinished;
}

} // namespace

OR_COMMAND_EXPORT int Check(int mode, int*) { return mode == kit::settingsList.mode ? 0 : 1; }

OR_COMMAND_EXPORT int GetTitle(const char* config, char* title, float* colour) {
    const kit::Setting* s = kit::byConfig(kit::settingsList.settings, config);
    kit::copyText(title, s ? s->title : "?");
    const float shade[3] = {0.8f, 0.8f, 0.9f};
    std::memcpy(colour, shade, sizeof shade);
    // A colour's line shows the colour it edits.
    if (const float* c = s ? colourOf(*s) : nullptr) std::memcpy(colour, c, 3 * sizeof(float));
    return 0;
}

OR_COMMAND_EXPORT int GetMessage(const char* config, char* prompt, char* defaultText) {
    active = kit::byConfig(kit::settingsList.settings, config);
    kit::copyText(prompt, active ? active->title : "");
    kit::copyText(defaultText, "");
    if (!active) return orInputNone;
    switch (active->store) {
    case kit::Store::Int:
        kit::copyText(defaultText, std::to_string(kit::intSetting(active->index, 0)) + ";" +
                                       kit::number(active->minimum, 0) + ";2;0");
        return orInputScaleSlider;
    case kit::Store::Real:
        kit::copyText(defaultText,
                      kit::number(kit::realSetting(active->index, 0) * active->scale, 6) + ";" +
                          kit::number(active->minimum, 6) + ";2;6");
        return orInputScaleSlider;
    case kit::Store::Colour:
    case kit::Store::FigureColour: return orInputColor;
    case kit::Store::Values: {
        std::string text;
        for (unsigned i = 0; i < active->count; ++i)
            text += (i ? "," : "") +
                    kit::number(kit::realSetting(active->index + i, 0) * shownScale(*active, i), 6);
        kit::copyText(defaultText, text);
        return orInputTextApply;
    }
    }
    return orInputNone;
}

OR_COMMAND_EXPORT int Run(int argc, void** argv) {
    if (!active) return orResultNothing;
    if (active->store == kit::Store::Colour || active->store == kit::Store::FigureColour)
        return writeColour(*active, argc, argv);
    const char* text = kit::textArgument(argc, argv);
    if (!text) return orResultNothing;
    if (active->store == kit::Store::Values) {
        std::vector<double> values;
        // Exactly count numbers are needed: with count 3, "1,2,3" is taken but "1,2" or "1,2,3,4"
        // asks again.
        if (!kit::readNumbers(text, active->count, &values)) return orResultRetry;
        for (unsigned i = 0; i < active->count; ++i)
            dqSetRealListElem(kit::realSettings(), active->index + i,
                              values[i] / shownScale(*active, i));
        return orResultFinished;
    }
    double value = 0;
    // A text that is not a number, or a value below minimum, asks again. An Int value is capped at
    // 1e9 and rounded before the cast to unsigned.
    if (!kit::readNumber(text, &value) || value < active->minimum) return orResultRetry;
    if (active->store == kit::Store::Int)
        dqSetIntListElem(kit::intSettings(), active->index,
                         unsigned(std::lround(std::fmin(value, 1e9))));
    else
        dqSetRealListElem(kit::realSettings(), active->index, value / active->scale);
    feSetRefreshedFigure(1);
    return orResultFinished;
}
