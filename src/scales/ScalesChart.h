#pragma once
// The scales and chords chart: for a seven-tone scale and a key, the seven modes of the scale as note
// names or semitone intervals, the name of every mode the tables know, and the seventh chords of one
// chosen mode. Plain C++: the "  Scales " page and `zoltctl scales` both show what Chart() returns.
// Texts are UTF-8 ("º", "ø").

#include <array>
#include <string>

namespace zolt::scales {

constexpr int ChartColumns = 15; // column 0 the row labels, 1-7 the first octave, 8-14 the second
constexpr int ChartRows = 13;    // row 0 the titles, row 1 the intervals, rows 2-12 modes and chords
constexpr int ScaleCount = 15;
constexpr int KeyCount = 12;
constexpr int ModeCount = 7;

using Semitones = std::array<int, 7>;

struct NamedSemitones {
    const char* name;
    Semitones semitones;
};

struct ChordType {
    int third, fifth, seventh; // semitones above the chord root
    const char* name;
};

// The scale table in drop-down order; the names are the ones the chart gives a mode with that pattern.
extern const std::array<NamedSemitones, ScaleCount> ScaleTable;
// Mode names, searched before the scale table.
extern const std::array<NamedSemitones, 10> ModeNameTable;
extern const std::array<ChordType, 10> ChordTypeTable;
// The key lists: the letter first, then "b", "#" or a blank.
extern const std::array<const char*, KeyCount> FlatKeys;
extern const std::array<const char*, KeyCount> SharpKeys;
// Row 0 of the chart.
extern const std::array<const char*, ChartColumns> ColumnTitles;
// Column 0 texts of the interval row and of the four chord rows.
extern const char* const IntervalLabel;
extern const char* const ChordTypeLabel;
extern const char* const SeventhLabel;
extern const char* const FifthLabel;
extern const char* const ThirdLabel;
// What a mode or chord that no table names is called.
extern const char* const Unnamed;

// The drop-down's text for a scale (the table name, but "Leading Whole-tone" for position 12).
std::string DropDownName(int scale);

// How the painter colours a row's text. Rows 0 and 1 keep the grid's own colours.
enum class RowColour { Default, Green, Red, Blue, Black };
const char* ColourName(RowColour colour); // "default", "green", "red", "blue", "black"

struct ChartChoice {
    int scale = 0;         // position in the scale table, 0-14
    int key = 0;           // position in the key list, 0-11 ("C" first)
    bool sharp = false;    // the key list: false the flat names, true the sharp names
    bool interval = false; // false: note names; true: semitones from the root
    int chordsOf = 0;      // the mode whose chords are shown, 0-6 (I-VII)
};

struct ChartGrid {
    std::array<std::array<std::string, ChartColumns>, ChartRows> cells; // [row][column]; "" when empty
    std::array<RowColour, ChartRows> colours{};
};

// The whole chart for a choice. Positions out of range are clamped to the nearest valid one.
ChartGrid Chart(const ChartChoice& choice);

} // namespace zolt::scales
