#include "scales/ScalesChart.h"

#include <algorithm>

namespace zolt::scales {

const std::array<NamedSemitones, ScaleCount> ScaleTable = {{
    {"Major (Ionian)", {0, 2, 4, 5, 7, 9, 11}},
    {"Harmonic Minor", {0, 2, 3, 5, 7, 8, 11}},
    {"Super Locrian", {0, 1, 3, 4, 6, 8, 10}},
    {"Neapolitan Minor", {0, 1, 3, 5, 7, 8, 11}},
    {"Neapolitan Major", {0, 1, 3, 5, 7, 9, 11}},
    {"Oriental", {0, 1, 4, 5, 6, 9, 10}},
    // Double Harmonic ends on the major seventh (C Db E F G Ab B), Major Locrian on the minor
    // seventh (C D E F Gb Ab Bb), as their names say.
    {"Double Harmonic", {0, 1, 4, 5, 7, 8, 11}},
    {"Enigmatic", {0, 1, 4, 6, 8, 10, 11}},
    {"Hungarian Minor", {0, 2, 3, 6, 7, 8, 11}},
    {"Major Locrian", {0, 2, 4, 5, 6, 8, 10}},
    {"Lydian Minor", {0, 2, 4, 6, 7, 8, 10}},
    {"Overtone", {0, 2, 4, 6, 7, 9, 10}},
    {"Lead Whole-tone", {0, 2, 4, 6, 8, 10, 11}},
    {"Hungarian Major", {0, 3, 4, 6, 7, 9, 10}},
    {"Locrian #2", {0, 2, 3, 5, 6, 8, 10}},
}};

const std::array<NamedSemitones, 10> ModeNameTable = {{
    {"Major-Ionian", {0, 2, 4, 5, 7, 9, 11}},
    {"Dorian", {0, 2, 3, 5, 7, 9, 10}},
    {"Phrygian", {0, 1, 3, 5, 7, 8, 10}},
    {"Lydian", {0, 2, 4, 6, 7, 9, 11}},
    {"Mixolydian", {0, 2, 4, 5, 7, 9, 10}},
    {"Minor-Aeolian", {0, 2, 3, 5, 7, 8, 10}},
    {"Locrian", {0, 1, 3, 5, 6, 8, 10}},
    {"Gypsy Min", {0, 2, 3, 6, 7, 8, 11}},
    {"Harmonic Minor", {0, 2, 3, 5, 7, 8, 11}},
    {"Minor Pentatonic", {0, 0, 3, 5, 7, 7, 10}},
}};

const std::array<ChordType, 10> ChordTypeTable = {{
    {4, 7, 11, "Maj7"},
    {4, 7, 10, "7th"},
    {3, 7, 10, "m7"},
    {3, 6, 11, "ºMaj7"},
    {3, 6, 10, "ø 7"},
    {3, 6, 9, "º 7"},
    {3, 7, 11, "m#7"},
    {4, 8, 10, "Aug7"},
    {4, 8, 11, "#5#7"},
    {4, 6, 10, "b5b7"},
}};

const std::array<const char*, KeyCount> FlatKeys = {"C ", "Db", "D ", "Eb", "E ", "F ",
                                                    "Gb", "G ", "Ab", "A ", "Bb", "B "};
const std::array<const char*, KeyCount> SharpKeys = {"C ", "C#", "D ", "D#", "E ", "F ",
                                                     "F#", "G ", "G#", "A ", "A#", "B "};

const std::array<const char*, ChartColumns> ColumnTitles = {"",   "I",  "II",  "III", "IV", "V",  "VI", "VII",
                                                            " I", "II", "III", "IV",  "V",  "Vi", "VII"};

const char* const IntervalLabel = "Interval";
const char* const ChordTypeLabel = "Chord Type";
const char* const SeventhLabel = "7th";
const char* const FifthLabel = "5th";
const char* const ThirdLabel = "3rd";
const char* const Unnamed = " - ";

namespace {

// Two octaves of letters with their natural semitones above C.
constexpr std::array<char, 14> Letters = {'C', 'D', 'E', 'F', 'G', 'A', 'B',
                                          'C', 'D', 'E', 'F', 'G', 'A', 'B'};
constexpr std::array<int, 14> Naturals = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23};
// The accidental for a deviation of -6 to +6 semitones from the natural letter.
const std::array<const char*, 13> Accidentals = {"b6", "b5", "b4", "b3", "bb", "b", "",
                                                 "#",  "x",  "#3", "#4", "#5", "#6"};
constexpr const char* LetterOrder = "CDEFGAB";

std::string Accidental(int deviation) {
    // The scale tables keep every deviation within the list; anything else is shown as unknown.
    if (deviation < -6 || deviation > 6) return "?";
    return Accidentals[deviation + 6];
}

const char* NameOf(const std::array<int, 14>& a) {
    auto matches = [&](const Semitones& s) { return std::equal(s.begin(), s.end(), a.begin()); };
    for (const NamedSemitones& m : ModeNameTable)
        if (matches(m.semitones)) return m.name;
    for (const NamedSemitones& m : ScaleTable)
        if (matches(m.semitones)) return m.name;
    return Unnamed;
}

const char* ChordName(int third, int fifth, int seventh) {
    for (const ChordType& c : ChordTypeTable)
        if (c.third == third && c.fifth == fifth && c.seventh == seventh) return c.name;
    return Unnamed;
}

} // namespace

std::string DropDownName(int scale) {
    if (scale == 12) return "Leading Whole-tone";
    return ScaleTable[std::clamp(scale, 0, ScaleCount - 1)].name;
}

const char* ColourName(RowColour colour) {
    switch (colour) {
    case RowColour::Green:
        return "green";
    case RowColour::Red:
        return "red";
    case RowColour::Blue:
        return "blue";
    case RowColour::Black:
        return "black";
    case RowColour::Default:
        break;
    }
    return "default";
}

ChartGrid Chart(const ChartChoice& choice) {
    ChartGrid g;
    auto& cells = g.cells;
    const Semitones& scale = ScaleTable[std::clamp(choice.scale, 0, ScaleCount - 1)].semitones;
    const std::string key = (choice.sharp ? SharpKeys : FlatKeys)[std::clamp(choice.key, 0, KeyCount - 1)];
    const int c = std::clamp(choice.chordsOf, 0, ModeCount - 1);

    for (int col = 0; col < ChartColumns; ++col)
        cells[0][col] = ColumnTitles[col];

    // The interval row: the scale's degrees, then the same an octave up.
    std::array<int, ChartColumns> interval{};
    cells[1][0] = IntervalLabel;
    for (int a = 1; a < ChartColumns; ++a) {
        interval[a] = a <= 7 ? scale[a - 1] : scale[a - 8] + 12;
        cells[1][a] = std::to_string(interval[a]);
    }

    // The key: letter position L with its natural semitone N, and the key's own accidental k.
    const int L = int(std::string(LetterOrder).find(key[0]));
    const int N = Naturals[L];
    const int k = key[1] == '#' ? 1 : key[1] == 'b' ? -1 : 0;

    cells[c + 2][0] = ChordTypeLabel;
    cells[c + 3][0] = SeventhLabel;
    cells[c + 4][0] = FifthLabel;
    cells[c + 5][0] = ThirdLabel;

    for (int m = 0; m < ModeCount; ++m) {
        const int row = m < c ? m + 2 : m + 6;
        // The mode's semitones above its own first degree, over two octaves.
        std::array<int, 14> A{};
        const int b = interval[m + 1];
        for (int i = 0; i < 7; ++i) {
            A[i] = interval[m + 1 + i] - b;
            A[i + 7] = A[i] + 12;
        }
        cells[row][0] = NameOf(A);
        // Every mode is spelled from the chosen key, each row one column further right.
        for (int i = 0; i < 7; ++i) {
            std::string& cell = cells[row][m + 1 + i];
            if (choice.interval)
                cell = std::to_string(A[i]);
            else
                cell = std::string(1, Letters[L + i]) + Accidental(A[i] - (Naturals[L + i] - N) + k);
        }
        if (m != c) continue;
        for (int j = 0; j < 7; ++j) {
            const int r = A[j];
            int t = A[j + 2];
            if (t < r) t += 12;
            int f = A[j + 4];
            if (f < t) f += 12;
            int s = A[j + 6];
            if (s < f) s += 12;
            const int col = m + 1 + j;
            cells[c + 2][col] = ChordName(t - r, f - r, s - r);
            if (choice.interval) {
                cells[c + 3][col] = std::to_string(s);
                cells[c + 4][col] = std::to_string(f);
                cells[c + 5][col] = std::to_string(t);
            } else {
                // The chord's notes are the mode's own: its 3rd, 5th and 7th degree from j.
                cells[c + 3][col] = cells[row][m + 1 + (j + 6) % 7];
                cells[c + 4][col] = cells[row][m + 1 + (j + 4) % 7];
                cells[c + 5][col] = cells[row][m + 1 + (j + 2) % 7];
            }
        }
    }

    // Colours: the chord-type row green, the three note rows below it red, the row of the mode whose
    // chords they are blue, every other chart row black.
    g.colours[0] = g.colours[1] = RowColour::Default;
    for (int row = 2; row < ChartRows; ++row) {
        const int d = row - (c + 2);
        g.colours[row] = d == 0             ? RowColour::Green
                         : d >= 1 && d <= 3 ? RowColour::Red
                         : d == 4           ? RowColour::Blue
                                            : RowColour::Black;
    }
    return g;
}

} // namespace zolt::scales
