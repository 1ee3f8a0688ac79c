// Arbitrary device lines through each element kind. The first byte picks the kind and the range
// checking; the rest is the line text (a preset's ten lines separated by LF). A line the element has
// built itself must always parse again.

#include "FuzzSupport.h"
#include "model/Session.h"

#include <memory>
#include <string>

using namespace zolt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::unique_ptr<TElement> element;
    switch (selector % 4) {
    case 0:
        element = std::make_unique<TPreset>(selector / 8 % 8);
        break;
    case 1:
        element = std::make_unique<TPattern>(selector / 8 % 20);
        break;
    case 2:
        element = std::make_unique<TRhythm>(selector / 8 % 20);
        break;
    default:
        element = std::make_unique<TChordSeq>(selector / 8 % 5);
        break;
    }
    element->RangeCheck = (selector & 4) != 0;
    element->Messages = [](const std::string& message) { FUZZ_CHECK(!message.empty()); };

    const auto lines = element->LineObjects();
    size_t start = 0;
    for (TStrLine* line : lines) {
        const size_t end = lines.size() == 1 ? std::string::npos : text.find('\n', start);
        line->Line = text.substr(std::min(start, text.size()),
                                 end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    // The line codec alone, then the whole element.
    for (TStrLine* line : lines) {
        TStrLine copy = *line;
        try {
            copy.Parse();
        } catch (const ConvertError& e) {
            FUZZ_CHECK(!e.field().empty() || std::string(e.what()) == "\"\" is an invalid integer");
        }
    }
    try {
        element->ParseLine(false);
    } catch (const ConvertError&) {
    }
    element->BuildLine();
    element->ParseLine(true); // throws (and so fails) if a built line does not parse
    return 0;
}
