#include "ModelTestSupport.h"

#include "model/ChordSeq.h"

#include <gtest/gtest.h>

#include <climits>

using namespace zolt;
using namespace zolt::test;

// Local to this file, so that the case types of different test files never clash.
namespace {

const std::string DefaultLine = "<CSeq1-24,2,1,12,15,16,3,2,2,2,26,3,3,3,3,4,4,4,4,4,5,5,5,5,5,10,1,3,6,6,9,"
                                "1,1,7,10,8,1,1,8,12,9,2,5,9,12,10,"
                                "3,3,10,10,11,4,4,11,11,21,6,3,12,12,13,1,1,1,13,14,7,7,2,14,15,1,1,3,15,16,"
                                "2,2,4,1,17,3,3,5,2,4,6,3,6,3,1,4,2,"
                                "7,3,6,2,5,1,4,1,3,2,2,3,2>";

std::vector<int32_t> DefaultValues() {
    return Split(DefaultLine.substr(7, DefaultLine.size() - 8));
}

struct CheckedSeq {
    explicit CheckedSeq(int index) : seq(index) {
        seq.Messages = log.sink();
        seq.RangeCheck = true;
    }
    TChordSeq seq;
    MessageLog log;
};

class ChordSeqSlot : public ::testing::TestWithParam<int> {};

TEST_P(ChordSeqSlot, CreatedWithTheSharedDefaultLine) {
    const int slot = GetParam();
    TChordSeq s(slot);
    EXPECT_EQ(s.Number(), slot + 1);
    EXPECT_EQ(s.Name, "Chord Seq " + std::to_string(slot + 1));
    EXPECT_EQ(s.DumpHeader, "Dump Chord Sequence:");
    EXPECT_EQ(s.StrLine.Line, DefaultLine); // "<CSeq1-" in every slot until rebuilt
    EXPECT_EQ(s.StrLine.Count, 106);
    EXPECT_EQ(s.StrLine.StartPos, 7);
    EXPECT_EQ(s.StrLine.Values, DefaultValues());
    EXPECT_EQ(s.MarkerText(), "<CSeq" + std::to_string(slot + 1) + "-");
    EXPECT_FALSE(s.RangeCheck);
}

INSTANTIATE_TEST_SUITE_P(Slots, ChordSeqSlot, ::testing::Values(0, 1, 2, 3, 4),
                         [](const auto& info) { return "Slot" + std::to_string(info.param); });

TEST(ChordSeq, DefaultRecords) {
    TChordSeq s(0);
    const TChordChange& first = s.Sections[0].Changes[0];
    EXPECT_EQ(first.Length, 24);
    EXPECT_EQ(first.Degree, 2);
    EXPECT_EQ(first.ChordType, 1);
    EXPECT_EQ(first.Key, 12);
    EXPECT_EQ(first.Mode, 15);
    const TChordChange& last = s.Sections[2].Changes[5];
    EXPECT_EQ(last.Length, 4);
    EXPECT_EQ(last.Degree, 6);
    EXPECT_EQ(last.ChordType, 3);
    EXPECT_EQ(last.Key, 6);
    EXPECT_EQ(last.Mode, 3);
    // A x4, B x7, C x6, B x5, A x4, A x3, B x2, C x2
    const int32_t sections[8] = {1, 2, 3, 2, 1, 1, 2, 3};
    const int32_t repeats[8] = {4, 7, 6, 5, 4, 3, 2, 2};
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(s.Structure[r].Number, r);
        EXPECT_EQ(s.Structure[r].Section, sections[r]) << r;
        EXPECT_EQ(s.Structure[r].Repeats, repeats[r]) << r;
    }
    for (int sec = 0; sec < 3; ++sec) {
        EXPECT_EQ(s.Sections[sec].Number, sec);
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(s.Sections[sec].Changes[c].Number, c);
    }
}

TEST(ChordSeq, DefaultValuesAreAllInRange) {
    CheckedSeq cs(2);
    cs.seq.ParseLine(false);
    EXPECT_TRUE(cs.log.texts.empty());
    EXPECT_EQ(cs.seq.StrLine.Line, DefaultLine); // not rebuilt, so still "<CSeq1-"
}

TEST(ChordSeq, EveryValueLandsInItsField) {
    TChordSeq s(0);
    std::vector<int32_t> values(106);
    for (int i = 0; i < 106; ++i)
        values[i] = 1000 + i + 1; // the 1-based position, recognisable
    s.StrLine.Line = LineOf("<CSeq1-", values);
    s.ParseLine(false);
    for (int sec = 0; sec < 3; ++sec)
        for (int c = 0; c < 6; ++c) {
            const TChordChange& ch = s.Sections[sec].Changes[c];
            const int p = 30 * sec + 5 * c + 1;
            EXPECT_EQ(ch.Length, 1000 + p);
            EXPECT_EQ(ch.Degree, 1000 + p + 1);
            EXPECT_EQ(ch.ChordType, 1000 + p + 2);
            EXPECT_EQ(ch.Key, 1000 + p + 3);
            EXPECT_EQ(ch.Mode, 1000 + p + 4);
        }
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(s.Structure[r].Section, 1000 + 91 + 2 * r);
        EXPECT_EQ(s.Structure[r].Repeats, 1000 + 92 + 2 * r);
    }
    // And back: the same values with the slot's marker.
    s.StrLine.Values.assign(106, 0);
    s.BuildLine();
    EXPECT_EQ(s.StrLine.Line, LineOf("<CSeq1-", values));
}

TEST(ChordSeq, BuildLineUsesTheSlotsMarker) {
    TChordSeq s(3);
    ASSERT_EQ(s.StrLine.Line.substr(0, 7), "<CSeq1-");
    s.Sections[1].Changes[2].Key = 7;
    s.BuildLine();
    EXPECT_EQ(s.StrLine.Line.substr(0, 7), "<CSeq4-");
    EXPECT_EQ(s.StrLine.Values[30 + 10 + 3], 7);
    auto expected = DefaultValues();
    expected[43] = 7;
    EXPECT_EQ(s.StrLine.Line, LineOf("<CSeq4-", expected));
}

TEST(ChordSeq, LineWithoutStructureLeavesTheRowsAsTheyWere) {
    TChordSeq s(0);
    std::vector<int32_t> values = DefaultValues();
    values.resize(90);
    values[0] = 2;
    s.StrLine.Line = LineOf("<CSeq1-", values);
    s.ParseLine(false);
    EXPECT_EQ(s.Sections[0].Changes[0].Length, 2);
    EXPECT_EQ(s.Structure[1].Section, 2);
    EXPECT_EQ(s.Structure[1].Repeats, 7);
    EXPECT_EQ(s.Structure[7].Section, 3);
}

struct PositionRangeCase {
    int first, last; // 1-based positions
    int step;
    int32_t min, max;
};

std::string FieldName(int firstPosition) {
    static const char* const names[] = {"Length", "Degree", "ChordType", "Key", "Mode"};
    if (firstPosition <= 5) return names[firstPosition - 1];
    return firstPosition == 91 ? "Section" : "Repeats";
}

class ChordSeqPositionRange : public ::testing::TestWithParam<PositionRangeCase> {};

TEST_P(ChordSeqPositionRange, MatchesTheFieldsRange) {
    const auto& c = GetParam();
    for (int p = c.first; p <= c.last; p += c.step) {
        EXPECT_EQ(TChordSeq::PositionMin(p), c.min) << p;
        EXPECT_EQ(TChordSeq::PositionMax(p), c.max) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, ChordSeqPositionRange,
                         ::testing::Values(PositionRangeCase{1, 86, 5, 0, 32},   // Length
                                           PositionRangeCase{2, 87, 5, 1, 7},    // Degree
                                           PositionRangeCase{3, 88, 5, 1, 7},    // ChordType
                                           PositionRangeCase{4, 89, 5, 1, 12},   // Key
                                           PositionRangeCase{5, 90, 5, 1, 15},   // Mode
                                           PositionRangeCase{91, 105, 2, 0, 3},  // Section
                                           PositionRangeCase{92, 106, 2, 0, 8}), // Repeats
                         [](const auto& info) { return FieldName(info.param.first); });

struct SeqRangeCase {
    const char* name;
    int slot;
    int pos; // 1-based
    int32_t value, expected;
    bool quiet;
    std::string message; // empty: none
};

void PrintTo(const SeqRangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ChordSeqRange : public ::testing::TestWithParam<SeqRangeCase> {};

TEST_P(ChordSeqRange, ParseLineCorrectsReportsAndRebuilds) {
    const auto& c = GetParam();
    CheckedSeq cs(c.slot);
    auto values = DefaultValues();
    values[c.pos - 1] = c.value;
    const std::string foreign = LineOf("<CSeq1-", values);
    cs.seq.StrLine.Line = foreign;
    cs.seq.ParseLine(c.quiet);
    EXPECT_EQ(cs.seq.StrLine.Values[c.pos - 1], c.expected);
    if (c.message.empty())
        EXPECT_TRUE(cs.log.texts.empty());
    else
        EXPECT_EQ(cs.log.texts, std::vector<std::string>{c.message});
    values[c.pos - 1] = c.expected;
    EXPECT_EQ(cs.seq.StrLine.Line, c.value != c.expected ? LineOf(cs.seq.MarkerText(), values) : foreign);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChordSeqRange,
    ::testing::Values(
        SeqRangeCase{"LengthTooHigh", 0, 1, 33, 32, false,
                     "Error in Seq 1, Data: 1\r\nThe maximum allowed is 32, but the value is 33\r\n"
                     "Reseting the value to the maximum allowed."},
        SeqRangeCase{"KeyZero", 0, 4, 0, 1, false,
                     "Error in Seq 1, Data: 4\r\nThe minimum allowed is 1, but the value is 0\r\n"
                     "Reseting the value to the minimum allowed."},
        SeqRangeCase{"SectionFour", 4, 91, 4, 3, false,
                     "Error in Seq 5, Data: 91\r\nThe maximum allowed is 3, but the value is 4\r\n"
                     "Reseting the value to the maximum allowed."},
        SeqRangeCase{"RepeatsNine", 3, 106, 9, 8, false,
                     "Error in Seq 4, Data: 106\r\nThe maximum allowed is 8, but the value is 9\r\n"
                     "Reseting the value to the maximum allowed."},
        SeqRangeCase{"LastModeTooHigh", 1, 90, 16, 15, false,
                     "Error in Seq 2, Data: 90\r\nThe maximum allowed is 15, but the value is 16\r\n"
                     "Reseting the value to the maximum allowed."},
        SeqRangeCase{"NegativeLength", 0, 31, -1, 0, false,
                     "Error in Seq 1, Data: 31\r\nThe minimum allowed is 0, but the value is -1\r\n"
                     "Reseting the value to the minimum allowed."},
        SeqRangeCase{"SectionNoneIsValid", 0, 93, 0, 0, false, ""},
        SeqRangeCase{"EmptyChangeIsValid", 0, 26, 0, 0, false, ""},
        SeqRangeCase{"QuietDegree", 0, 32, 0, 1, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChordSeqValidate, EveryPositionInOrderWhenAllAreWrong) {
    CheckedSeq cs(0);
    cs.seq.StrLine.Values.assign(106, 100);
    EXPECT_TRUE(cs.seq.Validate(false));
    ASSERT_EQ(cs.log.texts.size(), 106u);
    for (int p = 1; p <= 106; ++p) {
        const std::string head = "Error in Seq 1, Data: " + std::to_string(p) + "\r\n";
        EXPECT_EQ(cs.log.texts[p - 1].substr(0, head.size()), head) << p;
        EXPECT_EQ(cs.seq.StrLine.Values[p - 1], TChordSeq::PositionMax(p));
    }
}

} // namespace
