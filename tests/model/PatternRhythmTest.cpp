/*
 * Exercises the objects that hold one device line each: what a new slot contains, how a line is
 * parsed, corrected and rebuilt, how a centre value is derived and how a line is given another
 * slot's marker. The usual path is to put text into StrLine.Line, call ParseLine, and compare the
 * numeric values, typed fields, recorded messages and text. Parsing alone leaves the text as it
 * came; it is rewritten after a correction, or by BuildLine and Renumber. Slots count from 0,
 * while the device numbers of patterns and rhythms start at 21.
 */
#include "ModelTestSupport.h"

#include "model/ChordSeq.h"
#include "model/Pattern.h"
#include "model/Rhythm.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using namespace zolt;
using namespace zolt::test;

// Local to this file, so that the case types of different test files never clash.
namespace {

// Seventeen values: the pitch type times 20, then the 16 steps. The leading 20 therefore stands
// for pitch type 1, and dropping the first three characters ("20,") leaves the steps alone.
const std::string PatternDefaults = "20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0";
// One value per beat, 32 in all. Beat 13 holds 128, a tie, and beat 20 holds 0, a rest, so the
// defaults touch both ends of the allowed range and their centre is 64.
const std::string RhythmDefaults =
    "10,20,30,40,50,60,70,80,90,100,110,120,128,40,50,60,70,80,90,0,19,18,17,16,15,14,13,12,11,10,9,8";

// Pairs an element that has range checking on with the log it reports to. The sink keeps a pointer
// to log, so an instance has to stay where it was constructed: a copied element would still report
// into the original's log.
template <class E> struct Checked {
    explicit Checked(int index) : element(index) {
        element.Messages = log.sink();
        element.RangeCheck = true;
    }
    E element;
    MessageLog log;
};

// A name generator for a parameterized suite must return std::string, and GoogleTest accepts just
// letters, digits and underscores, with no name repeated in a suite. New rows in the case tables
// must keep to that.
std::string Named(const char* name) {
    return name;
}

// ---------------------------------------------------------------------------------------------
// Creation: each slot starts with its kind's default line under its own number

struct CreationCase {
    char kind; // 'P' pattern, 'R' rhythm
    int slot;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// case type. Without it a failing case would be shown as raw bytes.
void PrintTo(const CreationCase& c, std::ostream* os) {
    *os << c.kind << c.slot;
}

class ElementSlot : public ::testing::TestWithParam<CreationCase> {};

// Builds both kinds for the slot and inspects the one the case asks for through the common base
// class. Slot 0 must give number 21 and slot 19 number 40. The name carries this device number
// ("Pattern 21"), whereas range messages count the same slot from 1 ("Pattern 1").
TEST_P(ElementSlot, IsCreatedWithTheDefaultLineForItsNumber) {
    const auto& c = GetParam();
    const bool pattern = c.kind == 'P';
    const std::string number = std::to_string(c.slot + 21);
    const std::string defaults = pattern ? PatternDefaults : RhythmDefaults;
    TPattern p(c.slot);
    TRhythm r(c.slot);
    // The cast gives the conditional a common type: TPattern and TRhythm do not convert to each
    // other, but both bind to a reference to the base.
    const TSingleLineElement& e = pattern ? static_cast<const TSingleLineElement&>(p) : r;
    EXPECT_EQ(e.Number(), c.slot + 21);
    EXPECT_EQ(e.Name, (pattern ? "Pattern " : "Rhythm ") + number);
    EXPECT_EQ(e.DumpHeader, pattern ? "Dump Patterns:" : "Dump Rhythm:");
    EXPECT_EQ(e.StrLine.Line, (pattern ? "<Patt" : "<Rhym") + number + "-" + defaults + ">");
    EXPECT_EQ(e.StrLine.Count, pattern ? 17 : 32);
    // The marker "<Patt21-" or "<Rhym21-" takes up indexes 0 to 7, so the first value starts at
    // index 8.
    EXPECT_EQ(e.StrLine.StartPos, 8);
    EXPECT_FALSE(e.RangeCheck);
    if (pattern) {
        EXPECT_EQ(p.PitchType, 1);
        EXPECT_EQ(std::vector<int32_t>(p.Steps.begin(), p.Steps.end()), Split(defaults.substr(3)));
        EXPECT_EQ(p.Center, 0); // until the first UpdateCenter
    } else {
        EXPECT_EQ(std::vector<int32_t>(r.Beats.begin(), r.Beats.end()), Split(defaults));
        EXPECT_EQ(r.Center, 0);
    }
}

// The first, an inner and the last slot of each kind, so that an error in the offset of 21 shows
// at both ends of the range.
INSTANTIATE_TEST_SUITE_P(Slots, ElementSlot,
                         ::testing::Values(CreationCase{'P', 0}, CreationCase{'P', 5}, CreationCase{'P', 19},
                                           CreationCase{'R', 0}, CreationCase{'R', 10},
                                           CreationCase{'R', 19}),
                         [](const auto& info) {
                             return std::string(info.param.kind == 'P' ? "Pattern" : "Rhythm") + "Slot" +
                                    std::to_string(info.param.slot);
                         });

// ---------------------------------------------------------------------------------------------
// Pattern validation

struct PatternRangeCase {
    const char* name;
    int slot;
    std::string values; // the 17 values of the line
    // When true, corrections are still made but nothing is sent to the message sink.
    bool quiet;
    std::string expected; // values after the parse
    // The type after correction, which is the first expected value divided by 20.
    int32_t pitchType;
    std::vector<std::string> messages;
};

void PrintTo(const PatternRangeCase& c, std::ostream* os) {
    *os << c.name;
}

class PatternRange : public ::testing::TestWithParam<PatternRangeCase> {};

// Feeds one line through ParseLine and compares all that it may touch. The expected text depends
// on whether a value was corrected, which is found by comparing the two value strings; the tables
// must therefore write numbers just as Join does, without blanks or leading zeros.
TEST_P(PatternRange, ParseLineCorrectsReportsAndRebuilds) {
    const auto& c = GetParam();
    Checked<TPattern> cp(c.slot);
    // Number 33 belongs to slot 12, which no case uses. A rebuilt line thus differs from the
    // original in its marker, and a rebuild without a correction would be noticed.
    const std::string foreign = "<Patt33-" + c.values + ">";
    cp.element.StrLine.Line = foreign;
    cp.element.ParseLine(c.quiet);
    EXPECT_EQ(Join(cp.element.StrLine.Values), c.expected);
    EXPECT_EQ(cp.element.PitchType, c.pitchType);
    EXPECT_EQ(cp.log.texts, c.messages);
    const bool changed = c.expected != c.values;
    // A correction rebuilds the line with the slot's own marker; otherwise the text stays as it came.
    EXPECT_EQ(cp.element.StrLine.Line, changed ? cp.element.MarkerText() + c.expected + ">" : foreign);
}

// Runs the same rows with checking off, so even a type of 30 or a step of 2147483647 must come
// through unchanged and without a message.
TEST_P(PatternRange, RangeCheckOffLeavesValuesAsTheyCame) {
    const auto& c = GetParam();
    Checked<TPattern> cp(c.slot);
    cp.element.RangeCheck = false;
    cp.element.StrLine.Line = "<Patt33-" + c.values + ">";
    cp.element.ParseLine(false);
    EXPECT_EQ(Join(cp.element.StrLine.Values), c.values);
    EXPECT_TRUE(cp.log.texts.empty());
}

// The first value sets the upper limit of the steps: 20, 40 or 60, with 0 as the lower limit. Step
// numbers in messages leave out the type, so in "40,1,2,3,5,41" the 41 is step 5. A reported type
// error ends the pass: in the first case 30 becomes 20 while the 35 at step 15 stays. Step errors
// do not end it, so three bad steps give three messages in line order.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternRange,
    ::testing::Values(
        PatternRangeCase{
            "TypeMessageEndsThePass",
            0,
            "30,1,2,3,5,7,9,10,12,14,17,18,8,10,9,35,0",
            false,
            "20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,35,0",
            1,
            {"Error in Pattern 1, Data \r\nType should be one of 20, 40 or 60, but Type is 30\r\n"
             "Reseting the value to \"Chords\" (20), the most common value."}},
        PatternRangeCase{"TypeZero",
                         3,
                         "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                         false,
                         "20,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                         1,
                         {"Error in Pattern 4, Data \r\nType should be one of 20, 40 or 60, but Type is 0\r\n"
                          "Reseting the value to \"Chords\" (20), the most common value."}},
        PatternRangeCase{
            "ScaleStepAboveMaximum",
            0,
            "40,1,2,3,5,41,9,10,12,14,17,18,8,10,9,20,0",
            false,
            "40,1,2,3,5,40,9,10,12,14,17,18,8,10,9,20,0",
            2,
            {"Error in Pattern 1, Step:5\r\nThe maximum value allowed is 40, but the value is 41\r\n"
             "Reseting the value to the maximum allowed."}},
        PatternRangeCase{
            "NegativeStep",
            0,
            "20,-3,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0",
            false,
            "20,0,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0",
            1,
            {"Error in Pattern 1, Step:1\r\nThe minimum value allowed is 0, but the value is -3\r\n"
             "Reseting the value to the minimum allowed."}},
        PatternRangeCase{
            "SixteenthStep",
            0,
            "60,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,61",
            false,
            "60,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,60",
            3,
            {"Error in Pattern 1, Step:16\r\nThe maximum value allowed is 60, but the value is 61\r\n"
             "Reseting the value to the maximum allowed."}},
        PatternRangeCase{
            "LastSlotNamesSlotNumber",
            19,
            "20,1,21,3,5,7,9,10,12,14,17,18,8,10,9,20,0",
            false,
            "20,1,20,3,5,7,9,10,12,14,17,18,8,10,9,20,0",
            1,
            {"Error in Pattern 20, Step:2\r\nThe maximum value allowed is 20, but the value is 21\r\n"
             "Reseting the value to the maximum allowed."}},
        PatternRangeCase{
            "SeveralStepsInOrder",
            1,
            "20,1,2,99,5,7,9,-1,12,14,17,18,8,10,9,20,2147483647",
            false,
            "20,1,2,20,5,7,9,0,12,14,17,18,8,10,9,20,20",
            1,
            {"Error in Pattern 2, Step:3\r\nThe maximum value allowed is 20, but the value is 99\r\n"
             "Reseting the value to the maximum allowed.",
             "Error in Pattern 2, Step:7\r\nThe minimum value allowed is 0, but the value is -1\r\n"
             "Reseting the value to the minimum allowed.",
             "Error in Pattern 2, Step:16\r\nThe maximum value allowed is 20, but the value is "
             "2147483647\r\nReseting the value to the maximum allowed."}},
        PatternRangeCase{"QuietCorrectsSilently",
                         0,
                         "30,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0",
                         true,
                         "20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0",
                         1,
                         {}},
        PatternRangeCase{"ChromaticLimitsAreKept",
                         0,
                         "60,0,60,3,5,7,9,10,12,14,17,18,8,10,9,20,0",
                         false,
                         "60,0,60,3,5,7,9,10,12,14,17,18,8,10,9,20,0",
                         3,
                         {}}),
    [](const auto& info) { return Named(info.param.name); });

// The first parse corrects type 30 to 20, rebuilds the line and leaves the 35 at step 15. Because
// the rebuilt text already holds 20, the second parse gets past the type and reduces that step to
// 20. A user thus sees one message per pass here.
TEST(PatternValidate, StepsHiddenByATypeCorrectionAreReportedInTheNextPass) {
    Checked<TPattern> cp(0);
    cp.element.StrLine.Line = "<Patt21-30,1,2,3,5,7,9,10,12,14,17,18,8,10,9,35,0>";
    cp.element.ParseLine(false);
    ASSERT_EQ(cp.log.texts.size(), 1u);
    cp.element.ParseLine(false);
    ASSERT_EQ(cp.log.texts.size(), 2u);
    EXPECT_EQ(cp.log.texts[1],
              "Error in Pattern 1, Step:15\r\nThe maximum value allowed is 20, but the value is 35\r\n"
              "Reseting the value to the maximum allowed.");
    EXPECT_EQ(cp.element.StrLine.Line, "<Patt21-20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0>");
}

// Shows that a type which is no multiple of 20 is lost at the next build: 30 / 20 gives pitch type
// 1, and BuildLine writes 1 * 20 = 20. Until then the text still shows the 30.
TEST(PatternValidate, WithoutRangeCheckTypeIsDividedAndLineKeepsItUntilBuilt) {
    TPattern p(0);
    p.StrLine.Line = "<Patt21-30,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0>";
    p.ParseLine(false);
    EXPECT_EQ(p.PitchType, 1);
    EXPECT_EQ(p.StrLine.Line, "<Patt21-30,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0>");
    p.BuildLine();
    EXPECT_EQ(p.StrLine.Line, "<Patt21-20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0>");
}

// The division drops the remainder toward zero, so 59 gives 2 and -39 gives -1 rather than -2.
// Range checking is off on a new pattern, otherwise these first values would be corrected before
// the division. A line with a single value is accepted.
TEST(PatternValidate, PitchTypeIsTheFirstValueDividedByTwentyTruncated) {
    TPattern p(0);
    for (auto [first, type] :
         std::vector<std::pair<int32_t, int32_t>>{{59, 2}, {60, 3}, {19, 0}, {-39, -1}}) {
        p.StrLine.Line = "<Patt21-" + std::to_string(first) + ">";
        p.ParseLine(false);
        EXPECT_EQ(p.PitchType, type) << first;
    }
}

// BuildLine works from PitchType and Steps and ignores the old text, even when that is malformed.
// It does not check ranges either: the first step is 0 * 4 - 2 = -2 and is written as such. Slot 7
// gives the marker number 28.
TEST(Pattern, BuildLineWritesTypeTimesTwentyAndStepsWithSlotMarker) {
    TPattern p(7);
    p.StrLine.Line = "<Patt21-garbage";
    p.PitchType = 3;
    for (int i = 0; i < 16; ++i)
        p.Steps[i] = i * 4 - 2;
    p.BuildLine();
    EXPECT_EQ(p.StrLine.Line, "<Patt28-60,-2,2,6,10,14,18,22,26,30,34,38,42,46,50,54,58>");
}

// INT32_MAX * 20 does not fit in 32 bits. Multiplied as unsigned it wraps in a defined way, to
// 4294967276, which reads as -20 when converted back; a signed multiplication would be undefined
// behaviour.
TEST(Pattern, WildPitchTypeDoesNotOverflow) {
    TPattern p(0);
    p.PitchType = INT32_MAX;
    p.BuildLine(); // wraps modulo 2^32; the sanitizer run checks that nothing overflows
    EXPECT_EQ(p.StrLine.Values[0], static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX) * 20u));
}

// Both kinds have markers of eight characters, so a rhythm line is read from the right place. The
// pattern takes its 17 values and ignores the other 15. The first value, 10, gives type 10 / 20 =
// 0, and the second, 20, becomes the first step.
TEST(Pattern, RhythmLineDecodesInAPatternLineObject) {
    TPattern p(0);
    p.StrLine.Line = "<Rhym21-" + RhythmDefaults + ">";
    p.ParseLine(false);
    EXPECT_EQ(Join(p.StrLine.Values), "10,20,30,40,50,60,70,80,90,100,110,120,128,40,50,60,70");
    EXPECT_EQ(p.PitchType, 0);
    EXPECT_EQ(p.Steps[0], 20);
}

// ---------------------------------------------------------------------------------------------
// Centres: the midpoint of the smallest and largest step (pattern) or beat (rhythm)

struct CenterCase {
    const char* name;
    char kind;                   // 'P' pattern (16 steps), 'R' rhythm (32 beats)
    std::vector<int32_t> values; // repeated over the steps or beats; empty: the defaults
    int32_t expected;
};

void PrintTo(const CenterCase& c, std::ostream* os) {
    *os << c.name;
}

class ElementCenter : public ::testing::TestWithParam<CenterCase> {};

// Sets the typed fields directly and calls UpdateCenter, which needs no parse or build beforehand.
// The defaults of a new object remain in place when the case lists no values.
TEST_P(ElementCenter, IsTheMidpointOfTheSmallestAndLargestValue) {
    const auto& c = GetParam();
    // A generic lambda, as it has to fill 16 steps or 32 beats. Short lists are repeated by the
    // modulo; an empty list has to return first, because the modulo would otherwise divide by
    // zero.
    auto fill = [&](auto& values) {
        if (c.values.empty()) return;
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = c.values[i % c.values.size()];
    };
    if (c.kind == 'P') {
        TPattern p(0);
        fill(p.Steps);
        p.UpdateCenter();
        EXPECT_EQ(p.Center, c.expected);
    } else {
        TRhythm r(0);
        fill(r.Beats);
        r.UpdateCenter();
        EXPECT_EQ(r.Center, c.expected);
    }
}

// When the two ends have an odd sum, the lower neighbour is expected: 1 and 4 give 2, and -3 and 0
// give -2. This agrees with smallest + (largest - smallest) / 2. For INT32_MIN and INT32_MAX the
// difference needs more than a signed 32-bit number, and the result is -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ElementCenter,
    ::testing::Values(
        CenterCase{"PatternAllSeven", 'P', {7}, 7},
        CenterCase{"PatternZeroToTwenty", 'P', {0, 20, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 10},
        CenterCase{"PatternOneAndFour", 'P', {1, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 2},
        CenterCase{"PatternTruncatesTowardZero", 'P', {-3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -2},
        // The walk starts from 200, so steps all above it pivot between 200 and the largest.
        CenterCase{"PatternAllAboveTwoHundred", 'P', {250}, 225},
        CenterCase{"PatternWholeIntegerRange",
                   'P',
                   {INT32_MIN, INT32_MAX, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                   -1},
        CenterCase{"RhythmDefaults", 'R', {}, 64}, CenterCase{"RhythmAllTies", 'R', {128}, 128},
        CenterCase{"RhythmRestAndNote", 'R', {0, 5}, 2},
        CenterCase{"RhythmExtremes", 'R', {INT32_MAX, INT32_MIN}, -1}),
    [](const auto& info) { return Named(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Rhythm validation

struct RhythmRangeCase {
    const char* name;
    int slot;
    std::vector<std::pair<int, int32_t>> beats; // beat number (1-32), value, over the defaults
    bool quiet;
    // Beats left out here must keep the value they were given, so an empty list means that nothing
    // is corrected.
    std::vector<std::pair<int, int32_t>> expected; // beat number, value after the parse
    std::vector<std::string> messages;
};

void PrintTo(const RhythmRangeCase& c, std::ostream* os) {
    *os << c.name;
}

class RhythmRange : public ::testing::TestWithParam<RhythmRangeCase> {};

// Lays the case's beats over the defaults, parses the line and checks the values, the typed beats,
// the messages and the text. Marker number 39 belongs to slot 18, which no case uses, so a rebuild
// can be told from an untouched line.
TEST_P(RhythmRange, ParseLineCorrectsReportsAndRebuilds) {
    const auto& c = GetParam();
    Checked<TRhythm> cr(c.slot);
    std::vector<int32_t> values = Split(RhythmDefaults);
    for (auto [beat, value] : c.beats)
        values[beat - 1] = value;
    const std::string foreign = LineOf("<Rhym39-", values);
    cr.element.StrLine.Line = foreign;
    cr.element.ParseLine(c.quiet);
    std::vector<int32_t> after = values;
    for (auto [beat, value] : c.expected)
        after[beat - 1] = value;
    EXPECT_EQ(cr.element.StrLine.Values, after);
    const std::vector<int32_t> beats(cr.element.Beats.begin(), cr.element.Beats.end());
    EXPECT_EQ(beats, after);
    EXPECT_EQ(cr.log.texts, c.messages);
    EXPECT_EQ(cr.element.StrLine.Line, after != values ? LineOf(cr.element.MarkerText(), after) : foreign);
}

// Expects the number as the message prints it, counted from 1: the case for slot 2 passes 3.
std::string BeatHigh(int slot, int beat, int32_t value) {
    return "Error in Rhythm " + std::to_string(slot) + ", Beat:" + std::to_string(beat) +
           "\r\nThe maximum velocity allowed is 128, but the value is " + std::to_string(value) +
           "\r\nReseting the value to the maximum allowed.";
}

// Beats run from 0 (rest) to 128 (tie), both included, so 129 is the first value to be reduced.
// Three bad beats give three messages in beat order, and the line is compared once, after all of
// them are corrected.
INSTANTIATE_TEST_SUITE_P(
    Cases, RhythmRange,
    ::testing::Values(
        RhythmRangeCase{
            "BeatAboveTieBecomesTie",
            0,
            {{4, 129}},
            false,
            {{4, 128}},
            {"Error in Rhythm 1, Beat:4\r\nThe maximum velocity allowed is 128, but the value is 129\r\n"
             "Reseting the value to the maximum allowed."}},
        RhythmRangeCase{
            "NegativeBeatBecomesRest",
            19,
            {{32, -1}},
            false,
            {{32, 0}},
            {"Error in Rhythm 20, Beat:32\r\nThe minimum value allowed is 0, but the value is -1\r\n"
             "Reseting the value to the minimum allowed."}},
        RhythmRangeCase{"TieAndRestAreValid", 0, {{1, 128}, {2, 0}}, false, {}, {}},
        RhythmRangeCase{"ThreeBeatsThreeMessagesOneRebuild",
                        2,
                        {{1, 200}, {16, 129}, {30, 1000}},
                        false,
                        {{1, 128}, {16, 128}, {30, 128}},
                        {BeatHigh(3, 1, 200), BeatHigh(3, 16, 129), BeatHigh(3, 30, 1000)}},
        RhythmRangeCase{
            "QuietCorrectsSilently", 0, {{7, 300}, {8, INT32_MIN}}, true, {{7, 128}, {8, 0}}, {}}),
    [](const auto& info) { return Named(info.param.name); });

// The -7 at index 5 shows that building copies the beats without checking them; correction is left
// to a parse with range checking on.
TEST(Rhythm, BuildLineWritesBeatsWithSlotMarker) {
    TRhythm r(19);
    for (int i = 0; i < 32; ++i)
        r.Beats[i] = i == 5 ? -7 : i;
    r.BuildLine();
    EXPECT_EQ(r.StrLine.Line,
              "<Rhym40-0,1,2,3,4,-7,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,"
              "28,29,30,31>");
}

// ---------------------------------------------------------------------------------------------
// Renumber (pattern, rhythm and chord sequence)

struct RenumberCase {
    const char* name;
    char kind; // 'P' pattern, 'R' rhythm, 'C' chord sequence
    int slot;
    std::string before, after;
};

void PrintTo(const RenumberCase& c, std::ostream* os) {
    *os << c.name;
}

// Returns the base type so that one test body can call Renumber on all three kinds. Any letter
// other than 'P' or 'R' creates a chord sequence.
std::unique_ptr<TSingleLineElement> MakeElement(char kind, int slot) {
    switch (kind) {
    case 'P':
        return std::make_unique<TPattern>(slot);
    case 'R':
        return std::make_unique<TRhythm>(slot);
    default:
        return std::make_unique<TChordSeq>(slot);
    }
}

class Renumber : public ::testing::TestWithParam<RenumberCase> {};

// Sets the text alone and keeps a copy of the values from before. Afterwards the values still
// belong to the old text, so a caller who needs them must parse the line.
TEST_P(Renumber, GivesTheLineTheSlotsMarker) {
    const auto& c = GetParam();
    auto e = MakeElement(c.kind, c.slot);
    const auto valuesBefore = e->StrLine.Values;
    e->StrLine.Line = c.before;
    e->Renumber();
    EXPECT_EQ(e->StrLine.Line, c.after);
    EXPECT_EQ(e->StrLine.Values, valuesBefore); // text only; nothing is parsed
}

// The old marker ends at the first dash, so in "<Patt30--5,3>" the second dash survives as the
// minus sign of -5. Without a dash the whole text is kept behind the new marker, and an empty line
// becomes the bare marker. Chord sequences are numbered from 1 without padding, so "<CSeq12-" is
// longer than "<CSeq1-" and a cut at a fixed position would fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, Renumber,
    ::testing::Values(RenumberCase{"PatternFromOtherSlot", 'P', 0, "<Patt23-1,2,3>", "<Patt21-1,2,3>"},
                      RenumberCase{"LastPattern", 'P', 19, "<Patt21-20,0>", "<Patt40-20,0>"},
                      RenumberCase{"NegativeFirstValue", 'P', 0, "<Patt30--5,3>", "<Patt21--5,3>"},
                      RenumberCase{"NoDashKeepsWholeLine", 'P', 0, "20,1,2>", "<Patt21-20,1,2>"},
                      RenumberCase{"EmptyLine", 'P', 2, "", "<Patt23-"},
                      RenumberCase{"RhythmLine", 'R', 4, "<Rhym21-10>", "<Rhym25-10>"},
                      RenumberCase{"PatternLineIntoRhythm", 'R', 0, "<Patt33-7,8>", "<Rhym21-7,8>"},
                      RenumberCase{"ChordSeqDefault", 'C', 3, "<CSeq1-24,2>", "<CSeq4-24,2>"},
                      RenumberCase{"ChordSeqFromLongerMarker", 'C', 0, "<CSeq12-1>", "<CSeq1-1>"}),
    [](const auto& info) { return Named(info.param.name); });

} // namespace
