// Any bytes as a command-list file and as a question's default text: the
// parsers must neither crash nor hand out a name that leaves the Commands
// folder, and every slider value must be a number.
#include "../CommandListFile.h"
#include "../QuestionInput.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const CommandListEntry& entry : parseCommandList(text)) {
        if (entry.name.empty() || entry.name.size() > kCommandNameMax ||
            entry.name.find('/') != std::string::npos || entry.name.front() == '/' ||
            entry.config.size() > kCommandLineMax) {
            std::fprintf(stderr, "bad entry\n");
            std::abort();
        }
    }
    for (int kind : {4, 7, 8}) {
        const SliderInput input = parseSlider(kind, text);
        for (int p : {0, 1, 1799, 1800, 2700, 3600}) {
            const double v = sliderValue(input, p);
            if (!std::isfinite(v)) std::abort();
            if (formatSliderValue(v, input.decimals).size() > 400) std::abort();
        }
        const int start = initialSliderPosition(input);
        if (start < 0 || start > kSliderMax) std::abort();
    }
    parseChoices(text);
    return 0;
}
