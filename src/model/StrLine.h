#pragma once
// One device line ("<Patt21-20,1,2,...>") and its decoded integer values.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zolt {

// A line field that is not a plain signed 32-bit decimal integer. The model never catches it:
// it reaches whoever asked for the parse (fetch, file load) and from there the general error report.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const std::string& field);
    const std::string& field() const { return m_field; }

private:
    std::string m_field;
};

// Converts one field: optional '+' or '-', then decimal digits only, within the signed 32-bit range.
// "+5" gives 5 and "-0" gives 0; blanks, radix prefixes and empty text raise ConvertError.
int32_t StrToInt(std::string_view field);

class TStrLine {
public:
    TStrLine(int count, int startPos);

    std::string Line = "Line";   // the text as last set or built
    std::vector<int32_t> Values; // Count values, all 0 at creation
    int Count;
    int StartPos; // 1-based position of the '-' that ends the marker (= marker length)

    // Decodes Line into Values. Only the leading fields present are updated; fields beyond Count and
    // text after the first '>' are ignored. Throws ConvertError on a bad field: values decoded
    // before it keep their new contents.
    void Parse();
    // Line := marker + values separated by commas + ">".
    void Build(const std::string& marker);
};

} // namespace zolt
