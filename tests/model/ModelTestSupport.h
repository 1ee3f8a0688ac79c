#pragma once
// Helpers shared by the model tests: a message sink that records what the user would see, and
// small conversions between value lists and line texts.

#include "model/Element.h"
#include "model/StrLine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace zolt::test {

// Collects every range message in order. Hand sink() to an element or a session.
struct MessageLog {
    std::vector<std::string> texts;
    MessageSink sink() {
        return [this](const std::string& text) { texts.push_back(text); };
    }
};

inline std::string Join(const std::vector<int32_t>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

// "1,2,3" -> {1, 2, 3}; test data only, so no error handling.
inline std::vector<int32_t> Split(const std::string& text) {
    std::vector<int32_t> out;
    std::stringstream in(text);
    std::string field;
    while (std::getline(in, field, ','))
        out.push_back(static_cast<int32_t>(std::stol(field)));
    return out;
}

// marker + values + ">" as a device line.
inline std::string LineOf(const std::string& marker, const std::vector<int32_t>& values) {
    return marker + Join(values) + ">";
}

// Parses a line and returns the text of the field that failed, or "<no error>".
inline std::string ConvertErrorFieldOf(TStrLine& line) {
    try {
        line.Parse();
    } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "\"" + e.field() + "\" is an invalid integer");
        return e.field();
    }
    return "<no error>";
}

// Case names for ctest: letters, digits and '_' only.
inline std::string CaseName(const std::string& text) {
    std::string out;
    for (char c : text)
        out += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return out;
}

} // namespace zolt::test
