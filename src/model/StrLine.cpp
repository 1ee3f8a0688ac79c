#include "model/StrLine.h"

#include "model/Texts.h"

#include <limits>

namespace zolt {

ConvertError::ConvertError(const std::string& field) : std::runtime_error(texts::InvalidInteger(field)), m_field(field) {}

int32_t StrToInt(const std::string& field) {
    size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    if (i == field.size())
        throw ConvertError(field);
    // Accumulate as a negative number so that INT32_MIN is representable.
    int64_t value = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c < '0' || c > '9')
            throw ConvertError(field);
        value = value * 10 + (c - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            throw ConvertError(field);
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        throw ConvertError(field);
    return static_cast<int32_t>(value);
}

TStrLine::TStrLine(int count, int startPos) : Values(count > 0 ? count : 0, 0), Count(count), StartPos(startPos) {}

void TStrLine::Parse() {
    if (Count < 0)
        Count = 0;
    if (Values.size() != size_t(Count))
        Values.resize(Count, 0);
    std::string text;
    if (StartPos >= 1 && Line.size() >= size_t(StartPos))
        text = Line.substr(StartPos - 1);
    if (!text.empty())
        text.erase(0, 1); // the '-' that ends the marker
    const size_t close = text.find('>');
    text = close == std::string::npos ? std::string() : text.substr(0, close);
    text += ',';

    size_t pos = 0;
    for (int i = 0; i < Count; ++i) {
        const size_t comma = text.find(',', pos);
        Values[i] = StrToInt(text.substr(pos, comma - pos));
        pos = comma + 1;
        if (text.find(',', pos) == std::string::npos)
            break;
    }
}

void TStrLine::Build(const std::string& marker) {
    std::string line = marker;
    line.reserve(marker.size() + Values.size() * 4 + 1);
    for (size_t i = 0; i < Values.size(); ++i) {
        if (i)
            line += ',';
        line += std::to_string(Values[i]);
    }
    line += '>';
    Line = std::move(line);
}

} // namespace zolt
