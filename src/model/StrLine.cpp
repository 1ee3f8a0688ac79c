#include "model/StrLine.h"

#include "model/Texts.h"

#include <algorithm>
#include <limits>

namespace zolt {

ConvertError::ConvertError(const std::string& field)
    : std::runtime_error(texts::InvalidInteger(field)), m_field(field) {}

int32_t StrToInt(std::string_view field) {
    size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    if (i == field.size()) throw ConvertError(std::string(field));
    // Accumulate as a negative number so that INT32_MIN is representable.
    int64_t value = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c < '0' || c > '9') throw ConvertError(std::string(field));
        value = value * 10 + (c - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) throw ConvertError(std::string(field));
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) throw ConvertError(std::string(field));
    return static_cast<int32_t>(value);
}

TStrLine::TStrLine(int count, int startPos)
    : Values(count > 0 ? count : 0, 0), Count(count), StartPos(startPos) {}

void TStrLine::Parse() {
    if (Count < 0) Count = 0;
    if (Values.size() != size_t(Count)) Values.resize(Count, 0);
    // The fields are read in place: every line of every element goes through here at each load.
    std::string_view text;
    if (StartPos >= 1 && Line.size() >= size_t(StartPos)) text = std::string_view(Line).substr(StartPos - 1);
    if (!text.empty()) text.remove_prefix(1); // the '-' that ends the marker
    const size_t close = text.find('>');
    text = close == std::string_view::npos ? std::string_view() : text.substr(0, close);

    // Each field ends at a comma or at the end of the text; a missing field stops the reading.
    // A field of up to nine digits (nearly all of them) is read as it is found; any other goes to
    // StrToInt, which reads the rest and says what is wrong.
    size_t pos = 0;
    for (int i = 0; i < Count; ++i) {
        size_t end = pos;
        int32_t value = 0;
        while (end < text.size() && end - pos < 9 && unsigned(text[end] - '0') < 10)
            value = value * 10 + (text[end++] - '0');
        if (end == pos || (end < text.size() && text[end] != ',')) {
            end = std::min(text.find(',', pos), text.size());
            value = StrToInt(text.substr(pos, end - pos));
        }
        Values[i] = value;
        if (end >= text.size()) break;
        pos = end + 1;
    }
}

void TStrLine::Build(const std::string& marker) {
    std::string line = marker;
    line.reserve(marker.size() + Values.size() * 4 + 1);
    for (size_t i = 0; i < Values.size(); ++i) {
        if (i) line += ',';
        line += std::to_string(Values[i]);
    }
    line += '>';
    Line = std::move(line);
}

} // namespace zolt
