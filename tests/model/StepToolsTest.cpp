/*
 * Checks step selection, bar arithmetic, random limits and the transforms that rewrite a row of
 * step values. Most tests walk a table in one loop, with the inputs and the expected results side
 * by side. The transform tests fill a vector, hand it over through View and then compare the
 * vector itself, since the functions change it in place. The random tests pass a RandomSource
 * through one call after another, so its state carries on and the order of those calls is part of
 * the test.
 */
#include "ModelTestSupport.h"

#include "model/StepTools.h"

#include <gtest/gtest.h>

#include <set>

using namespace zolt;
using namespace zolt::test;

namespace {

// Both ends are included, so Range(1, 16) gives 16 values, each equal to its position counted from
// 1.
std::vector<int32_t> Range(int from, int to) {
    std::vector<int32_t> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

// Takes the vector by reference because the view keeps a raw pointer into it: a by-value parameter
// would be destroyed on return and leave that pointer dangling. Resizing the vector could do the
// same, so the tests build a fresh view for each call.
StepView View(std::vector<int32_t>& v) {
    return StepView(v.data(), int(v.size()));
}

// The second number is the upper limit and the third the step taken with Ctrl. Under ScaleRules,
// Ctrl down takes 40 to 33, and Ctrl up on 35 would reach 42, which is past 40.
const StepRules ChordsRules{0, 20, 3, false, false};
const StepRules ScaleRules{0, 40, 7, false, false};
// Under these rules 0 is a rest and 128 a tie. Neither is a pitch, so stepping and contrast pass
// over them and move only the notes in between.
const StepRules Beats = BeatRules();

// ---------------------------------------------------------------------------------------------
// Selection and bar arithmetic

TEST(StepSelection, EveryNthPositionIsAMultipleOfN) {
    const struct {
        int every;
        std::vector<int> selected; // among 1 ... 16
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {2, {2, 4, 6, 8, 10, 12, 14, 16}},
        {3, {3, 6, 9, 12, 15}},
        {7, {7, 14}},
    };
    for (const auto& c : cases) {
        std::vector<int> got;
        // Positions count from 1, so with every 3 the first hit is the third step. The transforms
        // select the same way: index i in a vector is position i + 1.
        for (int n = 1; n <= 16; ++n)
            if (IsSelected(n, c.every)) got.push_back(n);
        EXPECT_EQ(got, c.selected) << "every " << c.every;
    }
}

// Truncation goes toward zero in both directions: -119 / 120 gives 0, where rounding down would
// give -1 and let part of a notch move the bar. A divisor of 0 has to be caught before dividing.
TEST(StepBarArithmetic, WheelUnitsTruncateAndADivisorOfZeroMovesNothing) {
    const struct {
        int delta, divisor, units;
    } cases[] = {
        {120, 120, 1},  {240, 120, 2}, {-120, 120, -1}, {60, 120, 0},
        {-119, 120, 0}, {120, 10, 12}, {120, 0, 0},     {-240, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WheelUnits(c.delta, c.divisor), c.units) << c.delta << " / " << c.divisor;
}

// The expected value is shown plus units, multiplied by factor only with Ctrl, then held between 0
// and max. So 38 + 1 * 7 = 45 becomes 40. The last row starts at 120 with a max of 60, which shows
// that a start outside the range is pulled in as well.
TEST(StepBarArithmetic, StepAppliesTheCtrlFactorAndClamps) {
    const struct {
        int32_t shown;
        int units;
        bool ctrl;
        int factor;
        int32_t max, result;
    } cases[] = {
        {10, 1, false, 7, 40, 11},      // one notch on a Scale bar
        {10, 1, true, 7, 40, 17},       // with Ctrl: one octave of the scale
        {38, 1, true, 7, 40, 40},       // stops at the maximum, not 45
        {0, -1, false, 10, 127, 0},     // right click on a rest stays a rest
        {5, -1, true, 10, 127, 0},      // Ctrl jump below 0 clamps
        {100, 12, false, 10, 127, 112}, // divisor 10: one notch is 12 units
        {120, 1, true, 12, 60, 60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepBarValue(c.shown, c.units, c.ctrl, c.factor, c.max), c.result)
            << c.shown << " + " << c.units << (c.ctrl ? " ctrl" : "");
}

// The table fits max minus the rounded y * max / 187, held between 0 and max. For y 94 and max 127
// the rounded part is 64, and 127 - 64 = 63, the value expected in that row.
TEST(StepBarArithmetic, ShiftPaintingMapsThePointerOntoTheBar) {
    const struct {
        int y;
        int32_t max, value;
    } cases[] = {
        {0, 20, 20},   // top of the bar: the maximum
        {187, 20, 0},  // end of the span: 0
        {189, 127, 0}, // below the span at the bottom edge: 0, never negative
        {-4, 40, 40},  // above the bar: the maximum, never more
        {93, 20, 10},  // 93 * 20 / 187 = 9.95 rounds to 10
        {94, 127, 63}, // 63.84 rounds to 64
        {1, 127, 126}, // 0.68 rounds to 1
        {50, 0, 0},    // a bar without range stays 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShiftPaintValue(c.y, c.max), c.value) << "y " << c.y << " max " << c.max;
}

// ---------------------------------------------------------------------------------------------
// Randomise limits

TEST(RandomLimitArithmetic, LimitsStayOrderedAndWithinTheUpperValue) {
    // Only the limit picked by isMin moves, by units times factor, and it stops at the other one:
    // 10 + 5 would be 15 but ends at 12. In the last row 3 + 50 is cut to the upper value 20,
    // while the max of 40 stays as it was even though it exceeds upper.
    const struct {
        const char* name;
        RandomLimits start;
        bool isMin;
        int units, factor;
        int32_t upper;
        RandomLimits result;
    } cases[] = {
        {"min rises to the max and stops", {10, 12}, true, 5, 1, 20, {12, 12}},
        {"max falls to the min and stops", {10, 12}, false, -5, 1, 20, {10, 10}},
        {"min never below 0", {0, 12}, true, -1, 1, 20, {0, 12}},
        {"max never above upper", {0, 20}, false, 1, 1, 20, {0, 20}},
        {"Ctrl on a Chromatic max adds 9", {0, 30}, false, 1, 9, 60, {0, 39}},
        {"Ctrl on the rhythm max adds 10", {0, 110}, false, 1, 10, 128, {0, 120}},
        {"Ctrl on the rhythm max stops at 128", {0, 127}, false, 1, 10, 128, {0, 128}},
        {"min capped by upper before the max", {3, 40}, true, 50, 1, 20, {20, 40}},
    };
    for (const auto& c : cases) {
        const RandomLimits r = AdjustRandomLimit(c.start, c.isMin, c.units, c.factor, c.upper);
        EXPECT_EQ(r.Min, c.result.Min) << c.name;
        EXPECT_EQ(r.Max, c.result.Max) << c.name;
    }
}

// When both limits lie above the range they collapse onto the upper value, which keeps min from
// exceeding max. A pair already inside passes through unchanged.
TEST(RandomLimitArithmetic, ClampPullsStaleLimitsIntoTheShownRange) {
    RandomLimits r = ClampRandomLimits({59, 60}, 20);
    EXPECT_EQ(r.Min, 20);
    EXPECT_EQ(r.Max, 20);
    r = ClampRandomLimits({3, 15}, 20);
    EXPECT_EQ(r.Min, 3);
    EXPECT_EQ(r.Max, 15);
}

// LimitText puts a blank on either side of the number, so LimitNumber has to take padded text as
// well as bare digits. Text that is blank or not a number reads as 0 and raises nothing.
TEST(RandomLimitArithmetic, LabelTextsRoundTrip) {
    EXPECT_EQ(LimitText(12), " 12 ");
    EXPECT_EQ(LimitNumber(" 12 "), 12);
    EXPECT_EQ(LimitNumber("128"), 128);
    EXPECT_EQ(LimitNumber("  "), 0);
    EXPECT_EQ(LimitNumber("x1"), 0);
}

// ---------------------------------------------------------------------------------------------
// Transforms

TEST(StepTransforms, RollMovesAllValuesCyclically) {
    // Ctrl rolls by four places instead of one, and values pushed off one end come back in at the
    // other.
    const struct {
        bool right, ctrl;
        std::vector<int32_t> result;
    } cases[] = {
        {true, false, {16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {true, true, {13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {false, false, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1}},
        {false, true, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        auto v = Range(1, 16);
        RollSteps(View(v), c.right, c.ctrl);
        EXPECT_EQ(v, c.result) << (c.right ? "right" : "left") << (c.ctrl ? " ctrl" : "");
    }
    // The Ctrl distance does not grow with the row: 32 steps also move by four, so 1 goes from
    // index 0 to index 4 and 29 comes round to the front.
    auto beats = Range(1, 32);
    RollSteps(View(beats), true, true);
    EXPECT_EQ(beats[0], 29);
    EXPECT_EQ(beats[4], 1);
    EXPECT_EQ(beats[31], 28);
}

// A single selected value that would leave the range stops the whole press: 1, 35, 2, 0 stays as
// it is although only 35 + 7 breaks the limit. Values outside the selection are not tested, so 0,
// 5, 0, 5 can go down with every 2. A beat of 1 cannot go down, because 0 would turn the note into
// a rest.
TEST(StepTransforms, IncDecRefusesAsAWholeOrChangesEverySelectedValue) {
    const struct {
        const char* name;
        std::vector<int32_t> start;
        StepRules rules;
        bool up, ctrl;
        int every;
        std::vector<int32_t> result;
        const char* refusal;
    } cases[] = {
        {"down from 0 is refused", {0, 5, 20, 3}, ChordsRules, false, false, 1, {0, 5, 20, 3}, "Min value"},
        {"up by one", {0, 5, 19, 3}, ChordsRules, true, false, 1, {1, 6, 20, 4}, ""},
        {"Scale Ctrl up with 35 is refused",
         {1, 35, 2, 0},
         ScaleRules,
         true,
         true,
         1,
         {1, 35, 2, 0},
         "Max value"},
        {"Ctrl down by an octave", {7, 8, 40, 14}, ScaleRules, false, true, 1, {0, 1, 33, 7}, ""},
        {"every 2nd leaves the odd ones", {0, 5, 0, 5}, ChordsRules, false, false, 2, {0, 4, 0, 4}, ""},
        {"beats: ties and rests stay", {128, 0, 127, 50}, Beats, false, false, 1, {128, 0, 126, 49}, ""},
        {"beats: every 2nd, only even notes",
         {50, 50, 0, 128, 60, 60},
         Beats,
         true,
         false,
         2,
         {50, 51, 0, 128, 60, 61},
         ""},
        {"beats: 125 with Ctrl up", {125, 0}, Beats, true, true, 1, {125, 0}, "Max value"},
        {"beats: a note of 1 down", {1, 128}, Beats, false, false, 1, {1, 128}, "Min value"},
    };
    for (const auto& c : cases) {
        auto v = c.start;
        const StepOutcome out = IncDecSteps(View(v), c.rules, c.up, c.ctrl, c.every);
        EXPECT_EQ(v, c.result) << c.name;
        EXPECT_EQ(out.Message, c.refusal) << c.name;
        // An empty refusal in the table stands for success, so the expected flag is derived from
        // the text.
        EXPECT_EQ(out.Refused, *c.refusal != '\0') << c.name;
        EXPECT_EQ(out.Changed, !out.Refused) << c.name;
    }
}

// Each press computes the row anew from the backup and the running contrast. After two presses up,
// 0 and 20 are still at their limits through clamping; two presses down bring the contrast to 0
// and the backup values back, whereas stepping the clamped values would end at 2 and 18. Pattern
// rules clamp and only report the limit. Beat rules refuse instead, leaving both the notes and the
// contrast alone.
TEST(StepTransforms, ContrastWorksFromTheBackupAroundItsCentre) {
    const struct {
        const char* name;
        std::vector<int32_t> backup; // also the current values
        StepRules rules;
        std::vector<bool> presses; // true = up (expand)
        std::vector<int32_t> result;
        int32_t contrast;
        const char* message;
        bool refused;
    } cases[] = {
        {"pattern down pulls in and warns",
         {0, 20, 0, 20},
         ChordsRules,
         {false},
         {1, 19, 1, 19},
         -1,
         "Min value",
         false},
        {"pattern up clamps and warns",
         {0, 20, 0, 20},
         ChordsRules,
         {true},
         {0, 20, 0, 20},
         1,
         "Max value",
         false},
        {"all equal to the centre move down on up", {7, 7, 7}, ChordsRules, {true}, {6, 6, 6}, 1, "", false},
        {"repeated presses keep values lost to clamping",
         {0, 10, 20},
         ChordsRules,
         {true, true, false, false},
         {0, 10, 20},
         0,
         "Min value",
         false},
        {"rhythm refuses and keeps the contrast",
         {1, 128, 64},
         Beats,
         {false},
         {1, 128, 64},
         0,
         "Min value",
         true},
        {"rhythm spreads notes only", {10, 0, 128, 100}, Beats, {true}, {9, 0, 128, 101}, 1, "", false},
    };
    for (const auto& c : cases) {
        auto v = c.backup;
        const int32_t center = CenterOf(c.backup);
        // ContrastSteps updates this variable, so it must live outside the press loop. The backup
        // and its centre stay fixed during all presses of a case.
        int32_t contrast = 0;
        StepOutcome out;
        // The outcome is overwritten on each pass, so the message and flag checked below belong to
        // the last press.
        for (bool up : c.presses)
            out = ContrastSteps(View(v), c.rules, up, c.backup.data(), center, contrast);
        EXPECT_EQ(v, c.result) << c.name;
        EXPECT_EQ(contrast, c.contrast) << c.name;
        EXPECT_EQ(out.Message, c.message) << c.name;
        EXPECT_EQ(out.Refused, c.refused) << c.name;
    }
}

TEST(StepTransforms, ReverseAndEqualFirst) {
    auto v = Range(1, 16);
    ReverseSteps(View(v));
    EXPECT_EQ(v.front(), 16);
    EXPECT_EQ(v.back(), 1);

    std::vector<int32_t> steps{4, 1, 2, 3, 5, 6};
    // Positions 2, 4 and 6 take the first value, 4, while the 2 and the 5 between them stay.
    EqualFirstSteps(View(steps), 2);
    EXPECT_EQ(steps, (std::vector<int32_t>{4, 4, 2, 4, 5, 4}));
    std::vector<int32_t> beats{128, 1, 2};
    EqualFirstSteps(View(beats), 1); // a tie on the first beat is copied too
    EXPECT_EQ(beats, (std::vector<int32_t>{128, 128, 128}));
}

TEST(StepRandomise, DrawsStayWithinTheLimitsAndFollowTheSeed) {
    RandomSource a(42), b(42);
    // The filler 99 lies outside the limits 2 to 9, so a step left undrawn would fail the bound
    // checks below.
    std::vector<int32_t> x(16, 99), y(16, 99);
    RandomiseSteps(View(x), {2, 9}, 1, a);
    RandomiseSteps(View(y), {2, 9}, 1, b);
    EXPECT_EQ(x, y);
    std::set<int32_t> seen(x.begin(), x.end());
    EXPECT_GE(*seen.begin(), 2);
    EXPECT_LE(*seen.rbegin(), 9);
    EXPECT_GT(seen.size(), 2u);

    // The next press draws on: a generator seeded once does not repeat the last press.
    RandomiseSteps(View(y), {2, 9}, 1, b);
    EXPECT_NE(x, y);

    std::vector<int32_t> eq(16, 0);
    // With equal limits 3 is the only possible draw, so the result is known whatever state the
    // generator is in by now.
    RandomiseSteps(View(eq), {3, 3}, 3, a);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(eq[i], IsSelected(i + 1, 3) ? 3 : 0) << i;
}

TEST(StepRandomise, BeatsDrawTiesAndRests) {
    RandomSource random(7);
    std::vector<int32_t> beats(32, 50);
    RandomiseBeats(View(beats), {5, 5}, 1, random, 0, 128);
    EXPECT_EQ(beats, std::vector<int32_t>(32, 128)); // equal limits tie every beat

    // Limits 0 and 1: a first draw of 1 ties, of 0 rests; nothing else is possible.
    std::vector<int32_t> many(32 * 20, 77);
    RandomiseBeats(View(many), {0, 1}, 2, random, 0, 128);
    std::set<int32_t> even, odd;
    // An odd index is an even position, which every 2 selects. The other half must still hold the
    // filler 77.
    for (size_t i = 0; i < many.size(); ++i)
        (i % 2 ? even : odd).insert(many[i]);
    EXPECT_EQ(even, (std::set<int32_t>{0, 128}));
    EXPECT_EQ(odd, (std::set<int32_t>{77}));

    // Limits 0 and 127: ties, rests and notes, never 128 from the second draw.
    std::vector<int32_t> wide(32 * 50, 0);
    RandomiseBeats(View(wide), {0, 127}, 1, random, 0, 128);
    for (int32_t v : wide)
        EXPECT_TRUE(v >= 0 && v <= 128);
}

TEST(StepRandomise, UptoCoversTheWholeRange) {
    RandomSource random(1);
    std::set<int32_t> seen;
    // Upto includes its argument, so five different values are expected from Upto(4), and 400
    // draws leave ample room for each to turn up.
    for (int i = 0; i < 400; ++i)
        seen.insert(random.Upto(4));
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(random.Upto(0), 0);
}

} // namespace
