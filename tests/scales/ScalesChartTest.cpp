// The scales and chords chart: layout, spelling from the key, mode names, chords and row colours.

#include "scales/ScalesChart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zolt::scales;

namespace {

using Cells = std::vector<std::string>;

// Cells [from, from + count) of a row.
Cells Row(const ChartGrid& g, int row, int from, int count = 7) {
    // The caller must keep from + count within the row, as the iterators are not checked. The
    // default of 7 is the number of notes in a mode.
    return Cells(g.cells[row].begin() + from, g.cells[row].begin() + from + count);
}

// With mode one's chords shown, rows 0 and 1 are the headings, rows 2 to 5 the chord block and
// rows 6 to 12 the seven modes. A mode counted from 0 as m starts in column m + 1, under the
// degree on which its rotation of the scale begins.
TEST(ScalesChart, MajorInCShowsItsModesAndTheChordsOfModeOne) {
    const ChartGrid g = Chart({});
    EXPECT_EQ(Row(g, 0, 0, 15), (Cells{"", "I", "II", "III", "IV", "V", "VI", "VII", " I", "II", "III", "IV",
                                       "V", "Vi", "VII"}));
    EXPECT_EQ(Row(g, 1, 0, 15), (Cells{"Interval", "0", "2", "4", "5", "7", "9", "11", "12", "14", "16", "17",
                                       "19", "21", "23"}));
    // The chord rows stand above the first mode's row.
    EXPECT_EQ(g.cells[2][0], "Chord Type");
    EXPECT_EQ(g.cells[3][0], "7th");
    EXPECT_EQ(g.cells[4][0], "5th");
    EXPECT_EQ(g.cells[5][0], "3rd");
    // A chord stacks every second scale note on the note of its column. Column 1 is C, E, G, B and
    // so Maj7; column 2 is D, F, A, C and so m7. Rows 5, 4 and 3 hold the upper three notes, read
    // from the bottom up.
    EXPECT_EQ(Row(g, 2, 1), (Cells{"Maj7", "m7", "m7", "Maj7", "7th", "m7", "ø 7"}));
    EXPECT_EQ(Row(g, 3, 1), (Cells{"B", "C", "D", "E", "F", "G", "A"}));
    EXPECT_EQ(Row(g, 4, 1), (Cells{"G", "A", "B", "C", "D", "E", "F"}));
    EXPECT_EQ(Row(g, 5, 1), (Cells{"E", "F", "G", "A", "B", "C", "D"}));
    EXPECT_EQ(g.cells[2][8], "") << "only the seven chords of the mode";

    EXPECT_EQ(g.cells[6][0], "Major-Ionian");
    EXPECT_EQ(Row(g, 6, 1), (Cells{"C", "D", "E", "F", "G", "A", "B"}));
    EXPECT_EQ(g.cells[6][8], "");
    // The next mode starts one column further right and is spelled from the same key.
    EXPECT_EQ(g.cells[7][0], "Dorian");
    EXPECT_EQ(g.cells[7][1], "");
    EXPECT_EQ(Row(g, 7, 2), (Cells{"C", "D", "Eb", "F", "G", "A", "Bb"}));
    Cells names;
    for (int row = 6; row <= 12; ++row)
        names.push_back(g.cells[row][0]);
    EXPECT_EQ(names, (Cells{"Major-Ionian", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Minor-Aeolian",
                            "Locrian"}));
    // The seventh mode starts at interval 11 of the major scale. Taking 11 from 11, 12, 14, 16,
    // 17, 19, 21 gives 0, 1, 3, 5, 6, 8, 10, which from C are these notes.
    EXPECT_EQ(Row(g, 12, 7), (Cells{"C", "Db", "Eb", "F", "Gb", "Ab", "Bb"}));

    EXPECT_EQ(g.colours[0], RowColour::Default);
    EXPECT_EQ(g.colours[1], RowColour::Default);
    EXPECT_EQ(g.colours[2], RowColour::Green);
    for (int row : {3, 4, 5})
        EXPECT_EQ(g.colours[row], RowColour::Red) << row;
    EXPECT_EQ(g.colours[6], RowColour::Blue);
    for (int row = 7; row <= 12; ++row)
        EXPECT_EQ(g.colours[row], RowColour::Black) << row;
}

// The first mode row spelled from a key, with the accidentals the spelling needs.
struct SpellingCase {
    const char* what;
    int scale;
    // Counted in semitones above C: 3 is D sharp, 6 is F sharp or G flat, 11 is B.
    int key;
    // Chooses between the two names of a key such as 6. B has a plain name, so its row still
    // contains sharps although the flag is false there.
    bool sharp;
    Cells first;
    const char* chordOfOne = nullptr; // the chord type on the first degree, where the case names one
};

class Spelling : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(Spelling, FirstModeRow) {
    const SpellingCase& c = GetParam();
    ChartChoice choice;
    choice.scale = c.scale;
    choice.key = c.key;
    choice.sharp = c.sharp;
    const ChartGrid g = Chart(choice);
    EXPECT_EQ(Row(g, 6, 1), c.first);
    // Most cases leave the pointer null and so check no chord. Where it is set, the type follows
    // from the notes: C, E, Gb, Bb lie at 0, 4, 6, 10, which is b5b7.
    if (c.chordOfOne) {
        EXPECT_EQ(g.cells[2][1], c.chordOfOne);
    }
}

// Each expected row uses all seven letters once, and the accidentals follow from that. The third
// of D sharp major is therefore Fx, F raised twice, and not G; the sixth of D flat harmonic minor
// is Bbb and not A.
INSTANTIATE_TEST_SUITE_P(
    ScalesChart, Spelling,
    ::testing::Values(
        SpellingCase{"FSharpMajor", 0, 6, true, {"F#", "G#", "A#", "B", "C#", "D#", "E#"}},
        SpellingCase{"GFlatMajor", 0, 6, false, {"Gb", "Ab", "Bb", "Cb", "Db", "Eb", "F"}},
        SpellingCase{"DSharpMajorDoubleSharps", 0, 3, true, {"D#", "E#", "Fx", "G#", "A#", "B#", "Cx"}},
        SpellingCase{"DFlatHarmonicMinorDoubleFlat", 1, 1, false, {"Db", "Eb", "Fb", "Gb", "Ab", "Bbb", "C"}},
        SpellingCase{"BEnigmatic", 7, 11, false, {"B", "C", "D#", "E#", "Fx", "Gx", "A#"}},
        SpellingCase{"CDoubleHarmonic", 6, 0, false, {"C", "Db", "E", "F", "G", "Ab", "B"}, "Maj7"},
        SpellingCase{"CMajorLocrian", 9, 0, false, {"C", "D", "E", "F", "Gb", "Ab", "Bb"}, "b5b7"}),
    [](const ::testing::TestParamInfo<SpellingCase>& info) { return std::string(info.param.what); });

// Mode rows restart at 0 on their own root, but chord tones are counted from the root of the mode
// and not of the chord. On the second degree, at 2, the third, fifth and seventh read 5, 9 and 12
// rather than 3, 7 and 10.
TEST(ScalesChart, IntervalDisplayShowsSemitonesAndTheChordTonesAboveTheModeRoot) {
    ChartChoice choice;
    choice.interval = true;
    choice.key = 6; // ignored for intervals
    const ChartGrid g = Chart(choice);
    EXPECT_EQ(Row(g, 6, 1), (Cells{"0", "2", "4", "5", "7", "9", "11"}));
    EXPECT_EQ(Row(g, 7, 2), (Cells{"0", "2", "3", "5", "7", "9", "10"}));
    EXPECT_EQ(Row(g, 2, 1), (Cells{"Maj7", "m7", "m7", "Maj7", "7th", "m7", "ø 7"}));
    EXPECT_EQ(Row(g, 3, 1), (Cells{"11", "12", "14", "16", "17", "19", "21"}));
    EXPECT_EQ(Row(g, 4, 1), (Cells{"7", "9", "11", "12", "14", "16", "17"}));
    EXPECT_EQ(Row(g, 5, 1), (Cells{"4", "5", "7", "9", "11", "12", "14"}));
}

TEST(ScalesChart, ARotationNoTableNamesIsADashAndScaleNamesComeAfterModeNames) {
    ChartChoice choice;
    choice.scale = 1; // Harmonic Minor
    const ChartGrid g = Chart(choice);
    EXPECT_EQ(g.cells[6][0], "Harmonic Minor");
    EXPECT_EQ(g.cells[7][0], " - ");
    // Its seventh chords include the diminished and the minor-major ones.
    EXPECT_EQ(Row(g, 2, 1), (Cells{"m#7", "ø 7", "#5#7", "m7", "7th", "Maj7", "º 7"}));
}

// chordsOf counts from 0, so 2 is the third mode. The chord block moves down with it: the two
// modes before it rise to rows 2 and 3, and the later ones keep the rows they have when mode one
// is chosen.
TEST(ScalesChart, ChordsOfModeThreeStandDirectlyAboveTheThirdModesRow) {
    ChartChoice choice;
    choice.chordsOf = 2;
    const ChartGrid g = Chart(choice);
    EXPECT_EQ(g.cells[2][0], "Major-Ionian");
    EXPECT_EQ(g.cells[3][0], "Dorian");
    EXPECT_EQ(g.cells[4][0], "Chord Type");
    EXPECT_EQ(g.cells[5][0], "7th");
    EXPECT_EQ(g.cells[6][0], "5th");
    EXPECT_EQ(g.cells[7][0], "3rd");
    EXPECT_EQ(g.cells[8][0], "Phrygian");
    EXPECT_EQ(g.cells[12][0], "Locrian");
    // Phrygian from C, and its chords in the same columns.
    EXPECT_EQ(Row(g, 8, 3), (Cells{"C", "Db", "Eb", "F", "G", "Ab", "Bb"}));
    EXPECT_EQ(Row(g, 4, 3), (Cells{"m7", "Maj7", "7th", "m7", "ø 7", "Maj7", "m7"}));
    EXPECT_EQ(Row(g, 7, 3), (Cells{"Eb", "F", "G", "Ab", "Bb", "C", "Db"}));
    // The third mode starts in column 3, so its chord rows are blank to the left of it.
    EXPECT_EQ(g.cells[4][2], "");

    // Comparing the whole list also fixes the number of rows at 13: two headings, four chord rows
    // and seven modes.
    const std::vector<RowColour> expected = {
        RowColour::Default, RowColour::Default, RowColour::Black, RowColour::Black, RowColour::Green,
        RowColour::Red,     RowColour::Red,     RowColour::Red,   RowColour::Blue,  RowColour::Black,
        RowColour::Black,   RowColour::Black,   RowColour::Black};
    EXPECT_EQ(std::vector<RowColour>(g.colours.begin(), g.colours.end()), expected);
}

// Indices count from 0, so 12 is the thirteenth scale. The chart takes its text from ScaleTable,
// and the two wordings must stay apart.
TEST(ScalesChart, TheDropDownNamesTheThirteenthScaleDifferentlyFromTheChart) {
    EXPECT_EQ(DropDownName(12), "Leading Whole-tone");
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(ScaleTable[12].name, "Lead Whole-tone");
    EXPECT_EQ(DropDownName(0), "Major (Ionian)");
    EXPECT_EQ(DropDownName(14), "Locrian #2");
    ChartChoice choice;
    choice.scale = 12;
    EXPECT_EQ(Chart(choice).cells[6][0], "Lead Whole-tone");
}

} // namespace
