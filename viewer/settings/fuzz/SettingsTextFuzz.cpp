// Any bytes as the text of every settings entry: no parser may crash or
// read past the text, and a value one accepts must be written back as a
// text that it accepts again as the same value.
#include "../SettingsText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Entry {
    const char* name;
    std::optional<settings::Numbers> (*parse)(std::string_view);
    std::string (*format)(const settings::Numbers&);
};

const Entry kEntries[] = {
    {"WindowPos", settings::parseWindowPos, settings::formatWindowPos},
    {"ViewMenu", settings::parseViewMenu, settings::formatViewMenu},
    {"SelectionFilter", settings::parseSelectionFilter, settings::formatSelectionFilter},
    {"CopiedColor", settings::parseCopiedColor, settings::formatCopiedColor},
    {"ViewMatrix", settings::parseViewMatrix, settings::formatViewMatrix},
    {"DialogPos", settings::parseDialogPos, settings::formatDialogPos},
    {"CColorDialog", settings::parseCustomColors, settings::formatCustomColors},
};

void crash(const char* entry, const char* why) {
    std::fprintf(stderr, "settings_text_fuzz: %s: %s\n", entry, why);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const Entry& entry : kEntries) {
        const auto value = entry.parse(text);
        if (!value) continue;
        const std::string written = entry.format(*value);
        const auto back = entry.parse(written);
        if (!back) crash(entry.name, "a value read is written as a text that does not read");
        if (entry.format(*back) != written) crash(entry.name, "a second trip changes the text");
    }
    using settings::Field;
    for (const Field field :
         {settings::Field::AnyBaseInt, settings::Field::DecimalInt, settings::Field::Real}) {
        const settings::Numbers n = settings::readFields(text, 16, field);
        if (n.count < 0 || n.count > 16) crash("fields", "count out of range");
    }
    return 0;
}
