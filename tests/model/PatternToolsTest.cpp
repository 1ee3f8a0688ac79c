/*
 * Checks the editing helpers for patterns: note names for steps, the change of pitch type,
 * inversion and the limits that depend on the type. The tests set PitchType and Steps directly and
 * read the result from the same pattern; no device line is involved. Types 1, 2 and 3 allow steps
 * up to 20, 40 and 60.
 */
#include "model/PatternTools.h"

#include <gtest/gtest.h>

using namespace zolt;

namespace {

// The octave is the step divided by the notes per octave, 3, 7 or 12 for types 1 to 3, and the
// remainder picks the note. Step 20 of type 1 gives 20 / 3 = 6, remainder 2: "G6". Type 3 pads
// natural notes with a blank, so "C 5" is as wide as "C#2".
TEST(PatternNoteNames, NameAndOctaveDigitPerPitchType) {
    const struct {
        int32_t step, type;
        const char* name;
    } cases[] = {
        {12, 1, "C4"},  {13, 1, "E4"},  {20, 1, "G6"},  {0, 1, "C0"},   {9, 2, "E1"},
        {40, 2, "A5"},  {6, 2, "B0"},   {60, 3, "C 5"}, {25, 3, "C#2"}, {0, 3, "C 0"},
        {11, 3, "B 0"}, {15, 3, "Eb1"}, {4, 0, "E1"}, // a type outside 1-3 (range checking off) reads as
                                                      // Chords
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoteName(c.step, c.type), c.name) << c.step << " type " << c.type;
}

// Step 13 gives octave 13 / 4 = 3 and remainder 1, which is E.
TEST(PatternNoteNames, SeventhRowCountsFourPerOctave) {
    EXPECT_EQ(SeventhName(13), "E3");
    EXPECT_EQ(SeventhName(3), "Bb0");
    EXPECT_EQ(SeventhName(20), "C5");
}

// Steps and limits are scaled by new type / old type and lose the remainder: 59 becomes 59 / 3 =
// 19, and going back gives 57, not 59. In the last case the limit 60 would double to 120 and is
// capped at 40.
TEST(PatternPitchType, ChangeKeepsTheShapeAndRescalesTheLimits) {
    const struct {
        const char* name;
        int32_t from, to;
        std::vector<int32_t> steps, result;
        RandomLimits limits, newLimits;
    } cases[] = {
        {"Chromatic to Chords", 3, 1, {59, 60}, {19, 20}, {59, 60}, {19, 20}},
        {"Chords back to Chromatic", 1, 3, {19, 20}, {57, 60}, {19, 20}, {57, 60}},
        {"Chromatic to Scale", 3, 2, {9, 30}, {6, 20}, {0, 60}, {0, 40}},
        {"same type", 2, 2, {7, 40}, {7, 40}, {3, 40}, {3, 40}},
        {"a stale max capped at the new upper value", 1, 2, {0, 20}, {0, 40}, {0, 60}, {0, 40}},
    };
    for (const auto& c : cases) {
        TPattern p(0);
        p.PitchType = c.from;
        for (size_t i = 0; i < 16; ++i)
            p.Steps[i] = c.steps[i % c.steps.size()];
        // ChangePitchType writes to the limits it is given, and the case table is const.
        RandomLimits limits = c.limits;
        ChangePitchType(p, c.to, limits);
        EXPECT_EQ(p.PitchType, c.to) << c.name;
        EXPECT_EQ(p.Steps[0], c.result[0]) << c.name;
        EXPECT_EQ(p.Steps[1], c.result[1]) << c.name;
        EXPECT_EQ(limits.Min, c.newLimits.Min) << c.name;
        EXPECT_EQ(limits.Max, c.newLimits.Max) << c.name;
    }
}

// Type 0 offers no ratio to scale by, so 15 stays 15, while the limit of 60 is still reduced to
// the 40 of the new type.
TEST(PatternPitchType, AnUnknownOldTypeKeepsTheStepsAndClampsTheLimits) {
    TPattern p(0);
    p.PitchType = 0; // a line starting with 10, read with range checking off
    p.Steps.fill(15);
    RandomLimits limits{0, 60};
    ChangePitchType(p, 2, limits);
    EXPECT_EQ(p.PitchType, 2);
    EXPECT_EQ(p.Steps[0], 15);
    EXPECT_EQ(limits.Max, 40);
}

// An inverted step is the upper value minus the step: 20 - 5 = 15 for type 1 and 60 - 5 = 55 for
// type 3.
TEST(PatternInvert, TurnsSelectedStepsUpsideDown) {
    TPattern chords(0);
    chords.PitchType = 1;
    chords.Steps.fill(5);
    InvertSteps(chords, 1);
    EXPECT_EQ(chords.Steps[0], 15);

    TPattern chromatic(0);
    chromatic.PitchType = 3;
    chromatic.Steps.fill(5);
    InvertSteps(chromatic, 2);
    EXPECT_EQ(chromatic.Steps[0], 5); // odd steps are not selected
    EXPECT_EQ(chromatic.Steps[1], 55);
}

// The bar factor equals one octave of the type, 3, 7 or 12 steps; the factor for the limits
// differs from it for types 2 and 3.
TEST(PatternRulesFor, OctaveJumpsAndUpperValue) {
    TPattern p(0);
    const struct {
        int32_t type, upper;
        int barFactor, limitFactor;
    } cases[] = {{1, 20, 3, 3}, {2, 40, 7, 6}, {3, 60, 12, 9}};
    for (const auto& c : cases) {
        p.PitchType = c.type;
        EXPECT_EQ(PatternUpper(p), c.upper);
        EXPECT_EQ(PatternRules(p).High, c.upper);
        EXPECT_EQ(PatternRules(p).CtrlJump, c.barFactor);
        EXPECT_EQ(PatternBarCtrlFactor(p), c.barFactor);
        EXPECT_EQ(PatternLimitCtrlFactor(p), c.limitFactor);
    }
}

} // namespace
