/*
 * Checks how a marked line of text becomes a list of integers and how such a list is written back.
 * Parse skips a marker of fixed length, reads comma-separated fields up to the '>' and stores them
 * in Values; Build writes the same form. Several tests put a filler into Values first, so that
 * slots Parse never reached can be told from those it wrote. A bad field raises ConvertError,
 * which carries the field's text.
 */
#include "model/StrLine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zolt;

namespace {

// The 8 is the length of a marker such as <Patt21-, so the first field begins at the ninth
// character. No line parsed through this helper has 99 as a field, which makes it a clear sign of
// an unwritten slot.
TStrLine PatternLine(const std::string& text, int32_t fill = 99) {
    TStrLine l(17, 8);
    l.Values.assign(17, fill);
    l.Line = text;
    return l;
}

// Returns the field named by the error, after checking that the message quotes it. Many bad lines
// expect an empty field, so the empty string returned at the end could not reveal a missing
// exception; ADD_FAILURE does that.
std::string ConvertErrorField(TStrLine& l) {
    try {
        l.Parse();
    } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "\"" + e.field() + "\" is an invalid integer");
        return e.field();
    }
    ADD_FAILURE() << "no ConvertError for " << l.Line;
    return {};
}

TEST(StrLine, CreatedWithPlaceholderTextAndZeroValues) {
    TStrLine l(20, 8);
    EXPECT_EQ(l.Line, "Line");
    EXPECT_EQ(l.Values, std::vector<int32_t>(20, 0));
}

TEST(StrLine, ShortLineUpdatesOnlyLeadingValues) {
    auto l = PatternLine("<Patt21-1,2,3>");
    l.Parse();
    EXPECT_EQ(l.Values[0], 1);
    EXPECT_EQ(l.Values[2], 3);
    for (int i = 3; i < 17; ++i)
        EXPECT_EQ(l.Values[i], 99) << i;
}

TEST(StrLine, ExtraFieldsAndTextAfterTerminatorAreIgnored) {
    TStrLine l(3, 8);
    l.Line = "<Rhym21-1,2,3,4,5>abc,7";
    l.Parse();
    EXPECT_EQ(l.Values, (std::vector<int32_t>{1, 2, 3}));
}

TEST(StrLine, MarkerCharactersAreNeverExamined) {
    TStrLine l(3, 8);
    l.Line = "xxxxxxx-7,8,9>";
    l.Parse();
    EXPECT_EQ(l.Values, (std::vector<int32_t>{7, 8, 9}));
}

struct BadLineCase {
    const char* line;
    const char* field;
    int32_t firstValueAfter; // Values[0] once the error was raised
};

class StrLineBadLine : public ::testing::TestWithParam<BadLineCase> {};

// Fields are stored as they are read, so an error keeps the earlier ones: 20,,5 leaves 20 in
// Values[0]. A line without '>' fails before anything is stored, even though its first field is a
// valid 20.
TEST_P(StrLineBadLine, RaisesConvertErrorNamingTheField) {
    auto l = PatternLine(GetParam().line);
    EXPECT_EQ(ConvertErrorField(l), GetParam().field);
    EXPECT_EQ(l.Values[0], GetParam().firstValueAfter);
    EXPECT_EQ(l.Values[1], 99);
}

// googletest wants unique test names made of letters, digits and underscores, so cases are named
// by index and not by their text.
INSTANTIATE_TEST_SUITE_P(Cases, StrLineBadLine,
                         ::testing::Values(BadLineCase{"<Patt21-20,1,2", "", 99},  // no '>'
                                           BadLineCase{"<Patt21-20,,5>", "", 20},  // empty second field
                                           BadLineCase{"<Patt2", "", 99},          // shorter than StartPos
                                           BadLineCase{"", "", 99},                // empty line
                                           BadLineCase{"<Patt21->", "", 99},       // no values at all
                                           BadLineCase{"<Patt21-12a>", "12a", 99}, // not a number
                                           BadLineCase{"<Patt21-1,123456789a>", "123456789a", 1},
                                           BadLineCase{"<Patt21-4294967296>", "4294967296", 99},
                                           BadLineCase{"<Patt21- 5>", " 5", 99},     // blanks are not allowed
                                           BadLineCase{"<Patt21-0x10>", "0x10", 99}, // no radix prefixes
                                           BadLineCase{"<Patt21-+>", "+", 99},       // a sign alone
                                           BadLineCase{"<Patt21-2147483648>", "2147483648", 99},
                                           BadLineCase{"<Patt21--2147483649>", "-2147483649", 99},
                                           BadLineCase{"<Patt21-99999999999999999999>",
                                                       "99999999999999999999", 99}),
                         [](const auto& info) { return "Line" + std::to_string(info.index); });

struct FieldCase {
    const char* field;
    int32_t value;
};

class StrToIntAccepts : public ::testing::TestWithParam<FieldCase> {};

TEST_P(StrToIntAccepts, PlainSignedDecimal) {
    EXPECT_EQ(StrToInt(GetParam().field), GetParam().value);
    // A line reads its fields as StrToInt does, first, in the middle and last.
    const std::string field = GetParam().field;
    TStrLine l = PatternLine("<Patt21-" + field + ",3," + field + ">");
    l.Parse();
    EXPECT_EQ(l.Values[0], GetParam().value);
    EXPECT_EQ(l.Values[1], 3);
    EXPECT_EQ(l.Values[2], GetParam().value);
    EXPECT_EQ(l.Values[3], 99) << "a field past the last is left as it was";
}

// Both ends of the 32-bit range must be accepted. The lowest is written as -2147483647 - 1 because
// the literal 2147483648 does not fit a 32-bit int before the minus is applied.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntAccepts,
                         ::testing::Values(FieldCase{"0", 0}, FieldCase{"-0", 0}, FieldCase{"+5", 5},
                                           FieldCase{"-5", -5}, FieldCase{"007", 7},
                                           FieldCase{"123456789", 123456789},
                                           FieldCase{"1234567890", 1234567890},
                                           FieldCase{"2147483647", 2147483647},
                                           FieldCase{"-2147483648", -2147483647 - 1}),
                         [](const auto& info) { return "Field" + std::to_string(info.index); });

TEST(StrLine, BuildWritesCountMinusOneCommasAndNegatives) {
    TStrLine l(4, 8);
    l.Values = {20, -5, 0, 7};
    l.Build("<Patt21-");
    EXPECT_EQ(l.Line, "<Patt21-20,-5,0,7>");
    // Overwrites the numbers, so the comparison below passes only if Parse really reads them back
    // from the built text.
    l.Values.assign(4, 1);
    l.Parse();
    EXPECT_EQ(l.Values, (std::vector<int32_t>{20, -5, 0, 7}));
}

TEST(StrLine, ParseAdaptsValuesWhenCountWasChanged) {
    TStrLine l(12, 8);
    // The constructor sized Values for 12. Parse has to go by the current Count and bring the
    // vector to 20 entries, although the line holds only two fields.
    l.Count = 20; // a copy may bring another Count along with the text
    l.Line = "<PreL01-1,2>";
    l.Parse();
    ASSERT_EQ(l.Values.size(), 20u);
    EXPECT_EQ(l.Values[1], 2);
}

} // namespace
