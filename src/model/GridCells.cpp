/*
 * Presents the fields of presets and chord sequences as grid cells with pick lists, and writes a
 * chosen entry back. A shape table gives each grid its rows, columns, lists and offsets, while
 * accessor functions turn a row and column into a pointer to the field. Showing subtracts the
 * column's offset from the stored value to find the list entry; choosing looks the text up, adds
 * the offset, stores the result and rebuilds the lines. The accessors index without checks, so the
 * public functions test the grid, row and column first. The fourth MOD column departs from this,
 * because its list depends on the chosen destination.
 */
#include "model/GridCells.h"

#include "model/Texts.h"

#include <algorithm>
#include <cstdio>

namespace zolt {

namespace {

std::string TwoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Both ends are included, and the list is empty when from is greater than to.
PickList Numbers(int from, int to) {
    PickList list;
    for (int n = from; n <= to; ++n)
        list.push_back(std::to_string(n));
    return list;
}

// The step has to be above zero or the loop would not end. Percents(10) gives eleven entries, "0%"
// to "100%".
PickList Percents(int step) {
    PickList list;
    for (int n = 0; n <= 100; n += step)
        list.push_back(std::to_string(n) + "%");
    return list;
}

// "x.y" from tenths.
std::string Tenths(int tenths) {
    // Meant for values from zero up: 25 gives "2.5" and 60 gives "6.0".
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// The list is built on the first call and then lives until the program ends. The shape table keeps
// pointers to such lists, so these functions must return the static object and not a temporary.
const PickList& Numbers0to10() {
    static const PickList l = Numbers(0, 10);
    return l;
}
const PickList& Numbers0to99() {
    static const PickList l = Numbers(0, 99);
    return l;
}
const PickList& Numbers0to127() {
    static const PickList l = Numbers(0, 127);
    return l;
}
const PickList& Numbers1to100() {
    static const PickList l = Numbers(1, 100);
    return l;
}
const PickList& Numbers1to40() {
    static const PickList l = Numbers(1, 40);
    return l;
}
const PickList& Numbers1to16() {
    static const PickList l = Numbers(1, 16);
    return l;
}
const PickList& Numbers1to4() {
    static const PickList l = Numbers(1, 4);
    return l;
}
const PickList& Numbers2to6() {
    static const PickList l = Numbers(2, 6);
    return l;
}
const PickList& Numbers4to32() {
    static const PickList l = Numbers(4, 32);
    return l;
}
const PickList& Humanise() {
    static const PickList l = Percents(10);
    return l;
}

// The order of the entries is part of the data: position plus column offset is the stored number.
// With the offset 1 of the Notes column, "1 - 5 - x" at position 2 is stored as 3, so moving an
// entry would change what existing lines mean.
const PickList& DroneNotes() {
    static const PickList l = {"1 - x - x", "1 - x - 8", "1 - 5 - x", "1 - 5 - 8"};
    return l;
}
const PickList& Strum() {
    static const PickList l = {"None", "1/32", "1/16", "1/8T", "3+1/8T", "1/8", "3+1/8"};
    return l;
}
const PickList& Spread() {
    static const PickList l = {"3rds", "Rt+Open+Clo", "Root+Closed", "70% Chance", "1+(1&5)", "1+(3&7)"};
    return l;
}
const PickList& Quantize() {
    static const PickList l = {"1/4", "1/8", "None"};
    return l;
}
const PickList& Variation() {
    static const PickList l = {"--->", "<----", "<--->", "|<->|", "Od,Ev", "Randm"};
    return l;
}
const PickList& ClockDiv() {
    static const PickList l = {"÷1", "÷2", "÷4", "÷8", "÷3", "÷6"};
    return l;
}
const PickList& Accent() {
    static const PickList l = {"RhymVel",  "HumnVel",  "MotfVel", "0...0...", "..0...0.",
                               "0.0.0.0.", ".0.0.0.0", "00..0.0", ".0.00.00", "....0000"};
    return l;
}
const PickList& MotifOffset() {
    static const PickList l = {"0", "1/16", "1/8", "3/16"};
    return l;
}

// ---- which field a cell holds

// The field a value cell holds (row and column checked by the caller).
int32_t* DroneField(TPreset& p, int, int col) {
    TDrone& d = p.Drone;
    // The pointers stand in the order of the column numbers in MakeShapes, column 1 first. A
    // column added or moved there has to be added or moved here too; the other accessors follow
    // the same rule.
    int32_t* const f[] = {&d.Channel, &d.OnOff, &d.Position, &d.DroneType, &d.Trigger};
    return f[col - 1];
}
int32_t* PadField(TPreset& p, int, int col) {
    TPad& d = p.Pad;
    int32_t* const f[] = {&d.Channel, &d.OnOff,        &d.Position,    &d.Strum,    &d.Range,
                          &d.Spread,  &d.PolyChannels, &d.ChordInvert, &d.Quantize, &d.Velocity};
    return f[col - 1];
}
int32_t* MotifField(TPreset& p, int row, int col) {
    // Any row but 1 means Motif2; the callers have already limited the row to 1 or 2.
    TMotif& m = row == 1 ? p.Motif1 : p.Motif2;
    int32_t* const f[] = {&m.Channel,    &m.OnOff,         &m.Position,  &m.Velocity,  &m.MinVelocity,
                          &m.PatternNum, &m.PatternLength, &m.Variation, &m.RhythmNum, &m.RhythmLength,
                          &m.ClockDiv,   &m.Accent,        &m.Humanise,  &m.Offset};
    return f[col - 1];
}
int32_t* LFOField(TPreset& p, int row, int col) {
    // The row is the index itself here and in ModField, without the "- 1" that the chord sequence
    // accessors need.
    TLFO& l = p.LFOs[row];
    int32_t* const f[] = {&l.Shape, &l.Rate, &l.Probability};
    return f[col - 1];
}
int32_t* ModField(TPreset& p, int row, int col) {
    TMod& m = p.Mods[row];
    int32_t* const f[] = {&m.Source, &m.Amount, &m.Destination, &m.Offset};
    return f[col - 1];
}
int32_t* ChangeField(TChordSeq& s, int row, int col) {
    // Rows run through the sections one after another: row 8 gives 7 / 6 = 1 and 7 % 6 = 1, the
    // second change of section B.
    TChordChange& c = s.Sections[(row - 1) / ChangesPerSection].Changes[(row - 1) % ChangesPerSection];
    // This is the order on screen, with the length last; in the line the length comes first. The
    // grid's first value column is 2, hence the "- 2" below.
    int32_t* const f[] = {&c.Key, &c.Mode, &c.Degree, &c.ChordType, &c.Length};
    return f[col - 2];
}
int32_t* StructureField(TChordSeq& s, int row, int col) {
    return col == 1 ? &s.Structure[row - 1].Section : &s.Structure[row - 1].Repeats;
}

int32_t* PresetField(TPreset& p, Grid g, int row, int col) {
    switch (g) {
    case Grid::PreDrone:
        return DroneField(p, row, col);
    case Grid::PrePad:
        return PadField(p, row, col);
    case Grid::PreMotif:
        return MotifField(p, row, col);
    case Grid::PreLFO:
        return LFOField(p, row, col);
    // Whatever is not named above is taken for the MOD grid, so a chord sequence grid must be
    // turned away before this call.
    default:
        return ModField(p, row, col);
    }
}

int32_t* SeqField(TChordSeq& s, Grid g, int row, int col) {
    return g == Grid::ChordChange ? ChangeField(s, row, col) : StructureField(s, row, col);
}

// ---- the grids

std::vector<std::string> Numbered(const std::string& stem, int from, int to) {
    std::vector<std::string> names;
    for (int n = from; n <= to; ++n)
        names.push_back(stem + std::to_string(n));
    return names;
}

// Shape uses the Grid value as an index into this vector, so the shapes must be added in the order
// of the enumeration. The last number of a column is its offset, the stored value of the list's
// first entry.
std::vector<GridShape> MakeShapes() {
    namespace pl = picklists;
    std::vector<GridShape> s;
    s.push_back({Grid::PreDrone,
                 "sgPreDrone",
                 "DRONE",
                 1,
                 1,
                 {"drone"},
                 {{1, "Midi", &pl::ChannelPort(), 0},
                  {2, "On", &pl::OffOn(), 0},
                  {3, "Octave", &Numbers2to6(), 2},
                  {4, "Notes", &DroneNotes(), 1},
                  {5, "Trigger", &pl::Trigger(), 1}}});
    s.push_back({Grid::PrePad,
                 "sgPrePad",
                 "PAD",
                 1,
                 1,
                 {"pad"},
                 {{1, "Midi", &pl::ChannelPort(), 0},
                  {2, "On", &pl::OffOn(), 0},
                  {3, "Position", &Numbers1to100(), 1},
                  {4, "Strum", &Strum(), 1},
                  {5, "Range", &Numbers1to100(), 1},
                  {6, "Spread", &Spread(), 1},
                  {7, "Poly", &Numbers1to4(), 1},
                  {8, "Invert", &pl::OffOn(), 0},
                  {9, "Quantize", &Quantize(), 1},
                  {10, "Velocity", &Numbers0to127(), 0}}});
    // The second "Len" column starts at 4 with offset 4, so a stored 16 is entry 12 and shows
    // "16". "Clk Div" is not in numeric order: a stored 5 is entry 4, "÷3".
    s.push_back({Grid::PreMotif,
                 "sgPreMotif",
                 "MOTIF",
                 2,
                 1,
                 {"motif1", "motif2"},
                 {{1, "Midi", &pl::ChannelPort(), 0},
                  {2, "On", &pl::OffOn(), 0},
                  {3, "Pos", &Numbers0to10(), 0},
                  {4, "Vel-Hi", &Numbers0to127(), 0},
                  {5, " Low", &Numbers0to99(), 0},
                  {6, "Patt", &Numbers1to40(), 1},
                  {7, "Len", &Numbers1to16(), 1},
                  {8, "Vari", &Variation(), 1},
                  {9, "Rhym", &Numbers1to40(), 1},
                  {10, "Len", &Numbers4to32(), 4},
                  {11, "Clk Div", &ClockDiv(), 1},
                  {12, "Accent", &Accent(), 0},
                  {13, "Vari", &Humanise(), 0},
                  {14, "Offset", &MotifOffset(), 0}}});
    s.push_back({Grid::PreLFO,
                 "sgPreLFO",
                 "LFO",
                 3,
                 1,
                 Numbered("lfo", 1, 3),
                 {{1, "Shape", &pl::Shape(), 0},
                  {2, "Rate", &pl::Rate(), 1},
                  {3, "Probability", &pl::Percent(), 0}}});
    // "Dest Val" has no list because it depends on the row's destination. Code that follows the
    // List pointer must deal with this column first, as CellText and CellPickList do.
    s.push_back({Grid::PreMod,
                 "sgPreMod",
                 "MOD",
                 8,
                 1,
                 Numbered("mod", 1, 8),
                 {{1, "Source", &pl::ModSource(), 0},
                  {2, "Mod Amt", &pl::Percent(), 0},
                  {3, "Destination", &pl::Destination(), 0},
                  {4, "Dest Val", nullptr, 0}}});
    // Gives "a1" to "a6", then "b1" to "b6" and "c1" to "c6", the same order in which ChangeField
    // counts its rows.
    std::vector<std::string> changes;
    for (const char* section : {"a", "b", "c"})
        for (const std::string& n : Numbered(section, 1, ChangesPerSection))
            changes.push_back(n);
    s.push_back({Grid::ChordChange,
                 "sgChordChange",
                 "",
                 18,
                 2,
                 changes,
                 {{2, "Key", &pl::Key(), 1},
                  {3, "Mode", &pl::Mode(), 1},
                  {4, "Degree", &pl::Degree(), 1},
                  {5, "Type", &pl::ChordType(), 1},
                  {6, "1/4 Notes", &pl::QuarterNotes(), 0}}});
    s.push_back({Grid::Structure,
                 "sgStructure",
                 "",
                 StructureRows,
                 1,
                 Numbered("structure", 1, StructureRows),
                 {{1, "Sect.", &pl::Section(), 0}, {2, "Repeat", &pl::Repeats(), 0}}});
    return s;
}

const std::vector<GridShape>& Shapes() {
    static const std::vector<GridShape> s = MakeShapes();
    return s;
}

// A value outside the list shows as blank text instead of reading past the end. The entry is 64
// bits wide so that taking an offset from a very small 32-bit value cannot overflow.
std::string EntryText(const PickList& list, int64_t entry) {
    return entry >= 0 && entry < int64_t(list.size()) ? list[size_t(entry)] : std::string();
}

// Rows count from 1, and only columns that hold values pass; a column of fixed text has no entry
// in Columns and is refused.
bool InGrid(Grid g, int row, int column) {
    const GridShape& s = Shape(g);
    return row >= 1 && row <= s.Rows && s.ColumnAt(column);
}

// The cells that hold no value of their own: motif row 2 of the shared columns (the value is row
// 1's) and LFO 3's probability (always 100 on the device).
struct SpecialCell {
    Grid grid;
    int row, column;
    const char* shown;
    // A function and not a finished string, so the message is made only when a choice is refused.
    std::string (*message)();
};
const SpecialCell SpecialCells[] = {
    {Grid::PreMotif, 2, 5, "", texts::SharedVelocityLow},
    {Grid::PreMotif, 2, 13, "", texts::SharedHumanise},
    {Grid::PreLFO, 3, 3, "100%", texts::LFO3Probability},
};

const SpecialCell* FindSpecial(Grid g, int row, int column) {
    for (const SpecialCell& c : SpecialCells)
        if (c.grid == g && c.row == row && c.column == column) return &c;
    return nullptr;
}

// Strips spaces only, no tabs or line breaks. Text made of nothing but spaces becomes empty.
std::string Trimmed(const std::string& s) {
    const size_t from = s.find_first_not_of(' ');
    if (from == std::string::npos) return {};
    return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

CellChoice Refuse(std::string message, std::string shown, bool special = false) {
    CellChoice c;
    c.Message = std::move(message);
    c.CellText = std::move(shown);
    c.SpecialCell = special;
    return c;
}

} // namespace

// ---- pick lists

namespace picklists {

const PickList& ChannelPort() {
    static const PickList l = [] {
        static const char* const ports[] = {" All", "USB 1", "USB 2", "USB 3", "USB 4", "DIN A", "DIN B"};
        PickList list;
        // The channel is the outer loop, so an entry is (channel - 1) * 7 + port: "01 - USB 1" is
        // entry 1 and "02 - USB 1" is entry 8, out of 112 in all.
        for (int c = 1; c <= 16; ++c)
            for (const char* port : ports)
                list.push_back(TwoDigits(c) + " - " + port);
        return list;
    }();
    return l;
}

const PickList& OffOn() {
    static const PickList l = {"Off", "On"};
    return l;
}

const PickList& Trigger() {
    static const PickList l = {"► None",       "► On 1",      "► On 1&2",     "► On 1&3",   "► On 2&4",
                               "► All 4",      "► On 1of3",   "► On 1of5",    "●●●● None",  "●●●● On 1",
                               "●●●● On 1&2",  "●●●● On 1&3", "●●●● On 2&4",  "●●●● All 4", "●●●● On 1of3",
                               "●●●● On 1of5", "●●●● █▐▐▐",   "●●●● | █ ██▌", "●●●● █▌ ██▌"};
    return l;
}

const PickList& Shape() {
    static const PickList l = [] {
        // The seven wave shapes are entries 0 to 6, and the patterns follow: "Patt 01" is entry 7
        // and "Patt 40" entry 46.
        PickList list = {"Sine", "Triangle", "Saw", "Inv Saw", "Square", "Pulse", "Random"};
        for (int n = 1; n <= 40; ++n)
            list.push_back("Patt " + TwoDigits(n));
        return list;
    }();
    return l;
}

const PickList& Rate() {
    static const PickList l = [] {
        PickList list;
        // Three scales follow each other: 24 entries from 0.4s to 5.0s, 35 whole seconds from 6.0s
        // to 40.0s, then 48 counts of beats. With the column's offset 1, "6.0s" is stored as 25
        // and "1 Beat" as 60.
        for (int t = 4; t <= 50; t += 2)
            list.push_back(Tenths(t) + "s");
        for (int s = 6; s <= 40; ++s)
            list.push_back(std::to_string(s) + ".0s");
        list.push_back("1 Beat");
        for (int b = 2; b <= 48; ++b)
            list.push_back(std::to_string(b) + " Beats");
        return list;
    }();
    return l;
}

const PickList& Destination() {
    static const PickList l = [] {
        PickList list;
        // The named parameters come before the controllers, which is why a destination of
        // ModDestParamCount or more is treated as a controller elsewhere.
        for (const TModDestParam& d : ModDestParams)
            list.push_back(d.Name);
        for (int cc = 1; cc <= 127; ++cc)
            list.push_back("CC " + std::to_string(cc));
        return list;
    }();
    return l;
}

const PickList& ModSource() {
    static const PickList l = {"Off",   "LFO 1", "LFO 2",    "LFO 3",     "MOD 1",    "MOD 2",     "MOD 3",
                               "MOD 4", "MOD 5", "Velocity", "PitchBend", "ModWheel", "AfterTouch"};
    return l;
}

const PickList& Percent() {
    static const PickList l = Percents(1);
    return l;
}

const PickList& Key() {
    // The one-letter keys carry a trailing space; FindEntry ignores it, so "C" is accepted for "C
    // ".
    static const PickList l = {"C ", "G ", "D ", "A ", "E ", "B ", "F#", "Db", "Ab", "Eb", "Bb", "F "};
    return l;
}

const PickList& Mode() {
    static const PickList l = {"Major",     "Dorian",     "Phrygian",   "Lydian",         "Mixolydian",
                               "Minor",     "Locrian",    "Gypsy Min",  "Harmonic Minor", "Minor Pentatonic",
                               "Wholetone", "Tonic 2nds", "Tonic 3rds", "Tonic 4ths",     "Tonic 6ths"};
    return l;
}

const PickList& Degree() {
    static const PickList l = {"I", "ii", "iii", "IV", "V", "vi", "vii"};
    return l;
}

const PickList& ChordType() {
    static const PickList l = {"Triad", " 6ths", " 7ths", " Sus2", " Sus4", " Alt1", " Alt2"};
    return l;
}

const PickList& QuarterNotes() {
    static const PickList l = [] {
        PickList list;
        // The stored length counts half quarter notes: 3 gives 15 tenths, "1.5", and 24 gives
        // "12.0".
        for (int half = 0; half <= 32; ++half)
            list.push_back(Tenths(half * 5));
        return list;
    }();
    return l;
}

const PickList& Section() {
    // "-" can be picked to empty a structure row, but CellText then shows the row blank and not as
    // "-".
    static const PickList l = {"-", "A", "B", "C"};
    return l;
}

const PickList& Repeats() {
    static const PickList l = [] {
        PickList list;
        for (int n = 0; n <= 8; ++n)
            list.push_back(":║ " + std::to_string(n));
        return list;
    }();
    return l;
}

} // namespace picklists

// A controller destination is answered with the channel and port list, a negative one with an
// empty list. Both tests must come before the lookup, since they keep the index inside
// ModDestParams.
PickList DestValueList(int32_t destination) {
    if (destination >= ModDestParamCount) return picklists::ChannelPort();
    if (destination < 0) return {};
    return Numbers(ModDestParams[destination].Min, ModDestParams[destination].Max);
}

// ---- shapes

std::vector<std::string> GridShape::FixedTexts(int row) const {
    switch (Id) {
    case Grid::PreMotif:
        return {"    " + std::to_string(row)};
    case Grid::PreLFO:
    case Grid::PreMod:
        return {"  " + std::to_string(row)};
    case Grid::ChordChange: {
        const int change = (row - 1) % ChangesPerSection;
        const char* letters[] = {"A", "B", "C"};
        // The letter appears only beside a section's first change: row 7 gives "B" and "1", row 8
        // an empty text and "2".
        return {change == 0 ? letters[(row - 1) / ChangesPerSection] : "", std::to_string(change + 1)};
    }
    case Grid::Structure:
        return {std::to_string(row)};
    default:
        return {""};
    }
}

// Searches by column number and not by position, because the chord change grid starts at column 2.
// Null means that the column holds no value.
const GridColumn* GridShape::ColumnAt(int column) const {
    for (const GridColumn& c : Columns)
        if (c.Column == column) return &c;
    return nullptr;
}

const GridShape& Shape(Grid grid) {
    return Shapes()[size_t(grid)];
}

const std::vector<Grid>& PresetGrids() {
    static const std::vector<Grid> g = {Grid::PreDrone, Grid::PrePad, Grid::PreMotif, Grid::PreLFO,
                                        Grid::PreMod};
    return g;
}

const std::vector<Grid>& ChordSeqGrids() {
    static const std::vector<Grid> g = {Grid::ChordChange, Grid::Structure};
    return g;
}

bool IsPresetGrid(Grid grid) {
    return grid != Grid::ChordChange && grid != Grid::Structure;
}

// ---- shown texts

std::string CellText(const TPreset& preset, Grid grid, int row, int column) {
    if (!IsPresetGrid(grid) || !InGrid(grid, row, column)) return {};
    if (const SpecialCell* special = FindSpecial(grid, row, column)) return special->shown;
    TPreset& p = const_cast<TPreset&>(preset); // the field accessors serve both directions
    const int32_t v = *PresetField(p, grid, row, column);
    if (grid == Grid::PreMod && column == 4) {
        // For a controller the stored number is the list entry itself. For a parameter it is
        // relative, and the lower limit marks entry 0: with limits -4 and 6, a stored 2 shows
        // entry 6, and a stored 9 is clamped to 6 and shows entry 10. Only the shown text is
        // clamped, not the field.
        const int32_t d = preset.Mods[row].Destination;
        if (d >= ModDestParamCount) return EntryText(picklists::ChannelPort(), v);
        const int32_t min = preset.ModOffsetLimit(row, false), max = preset.ModOffsetLimit(row, true);
        return EntryText(DestValueList(d), int64_t(std::clamp(v, min, max)) - min);
    }
    const GridColumn& c = *Shape(grid).ColumnAt(column);
    return EntryText(*c.List, int64_t(v) - c.Offset);
}

std::string CellText(const TChordSeq& seq, Grid grid, int row, int column) {
    if (IsPresetGrid(grid) || !InGrid(grid, row, column)) return {};
    TChordSeq& s = const_cast<TChordSeq&>(seq);
    // A change without length and a structure row without section show blank.
    if (grid == Grid::ChordChange && *ChangeField(s, row, 6) == 0) return {};
    if (grid == Grid::Structure && s.Structure[row - 1].Section == 0) return {};
    const GridColumn& c = *Shape(grid).ColumnAt(column);
    return EntryText(*c.List, int64_t(*SeqField(s, grid, row, column)) - c.Offset);
}

// Returns a copy, since the list for a MOD target value is put together for each call. The special
// cells still get their column's list here; it is ChooseCellText that refuses them.
PickList CellPickList(const TPreset& preset, Grid grid, int row, int column) {
    if (!IsPresetGrid(grid) || !InGrid(grid, row, column)) return {};
    if (grid == Grid::PreMod && column == 4) return DestValueList(preset.Mods[row].Destination);
    return *Shape(grid).ColumnAt(column)->List;
}

PickList CellPickList(const TChordSeq&, Grid grid, int row, int column) {
    if (IsPresetGrid(grid) || !InGrid(grid, row, column)) return {};
    return *Shape(grid).ColumnAt(column)->List;
}

// An exact match anywhere in the list wins over one that differs in outer spaces. Upper and lower
// case must agree, and of several equal entries the first is taken: "6ths" finds " 6ths" at entry
// 1.
std::optional<int> FindEntry(const PickList& list, const std::string& text) {
    const auto exact = std::find(list.begin(), list.end(), text);
    if (exact != list.end()) return int(exact - list.begin());
    const std::string wanted = Trimmed(text);
    for (size_t i = 0; i < list.size(); ++i)
        if (Trimmed(list[i]) == wanted) return int(i);
    return std::nullopt;
}

// ---- choosing an entry

CellChoice ChooseCellText(TPreset& preset, Grid grid, int row, int column, const std::string& text) {
    if (!IsPresetGrid(grid) || !InGrid(grid, row, column)) return Refuse(texts::NoSuchCell(), {});
    // Has to come before the lookup: the field behind such a cell exists and would otherwise be
    // written.
    if (const SpecialCell* special = FindSpecial(grid, row, column))
        return Refuse(special->message(), special->shown, true);
    const PickList list = CellPickList(preset, grid, row, column);
    const std::optional<int> entry = FindEntry(list, text);
    const GridColumn& c = *Shape(grid).ColumnAt(column);
    if (!entry) return Refuse(texts::NotInPickList(text, c.Title, list), CellText(preset, grid, row, column));
    // Reverses the calculation in CellText. A parameter target with lower limit -4 turns entry 6
    // into 2; for a controller the column's offset of 0 leaves the entry as it is.
    int32_t stored = *entry + c.Offset;
    if (grid == Grid::PreMod && column == 4 && preset.Mods[row].Destination < ModDestParamCount)
        stored = *entry + preset.ModOffsetLimit(row, false);
    CellChoice done;
    done.Accepted = true;
    // The entry already held is no change: fields and lines stay as they are (a MOD destination keeps
    // its target value; lines holding values the show clamped are not rewritten).
    const bool shared = grid == Grid::PreMotif && (column == 5 || column == 13);
    // For a shared value both motifs must already agree. If only Motif1 holds the chosen value,
    // the choice goes on, so that Motif2's copy is brought into line.
    if (*PresetField(preset, grid, row, column) == stored &&
        (!shared || *PresetField(preset, grid, 2, column) == stored)) {
        done.CellText = CellText(preset, grid, row, column);
        return done;
    }
    // A new destination starts its target value at 0; the cell then shows the list's first entry.
    if (grid == Grid::PreMod && column == 3) preset.Mods[row].Offset = 0;
    *PresetField(preset, grid, row, column) = stored;
    // The shared motif values live in both sub-records; the lines carry Motif2's copy, written last.
    if (shared) *PresetField(preset, grid, 2, column) = stored;
    // The lines are rebuilt only after the reset target value and both motif copies are in place,
    // so that no half-made change reaches the text.
    preset.ObjectsToLines();
    preset.BuildLine();
    // Read back from the field rather than echoed, so the caller gets the list's own spelling,
    // outer spaces included.
    done.CellText = CellText(preset, grid, row, column);
    return done;
}

// Needs no test for special cells, as those in the table all belong to preset grids.
CellChoice ChooseCellText(TChordSeq& seq, Grid grid, int row, int column, const std::string& text) {
    if (IsPresetGrid(grid) || !InGrid(grid, row, column)) return Refuse(texts::NoSuchCell(), {});
    const GridColumn& c = *Shape(grid).ColumnAt(column);
    const std::optional<int> entry = FindEntry(*c.List, text);
    if (!entry) return Refuse(texts::NotInPickList(text, c.Title, *c.List), CellText(seq, grid, row, column));
    CellChoice done;
    done.Accepted = true;
    int32_t& field = *SeqField(seq, grid, row, column);
    if (field != *entry + c.Offset) { // the entry already held changes nothing
        field = *entry + c.Offset;
        seq.BuildLine();
    }
    // Can be blank although the choice was accepted: a key chosen for a change of length 0 is
    // stored, but stays hidden until the change has a length.
    done.CellText = CellText(seq, grid, row, column);
    return done;
}

// ---- cell names

namespace {

// Takes names such as "motif2.6", a row name and a column number. The name is split at the first
// dot, and case matters. Nothing is returned for an unknown row or a column without a value.
std::optional<CellRef> CellByName(const std::vector<Grid>& grids, const std::string& name) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string rowName = name.substr(0, dot), columnText = name.substr(dot + 1);
    // One or two digits only, so the conversion below can neither throw nor overflow. A leading
    // zero is allowed: "05" is column 5.
    if (columnText.empty() || columnText.size() > 2 ||
        !std::all_of(columnText.begin(), columnText.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return std::nullopt;
    const int column = std::stoi(columnText);
    for (Grid g : grids) {
        const GridShape& s = Shape(g);
        const auto at = std::find(s.RowNames.begin(), s.RowNames.end(), rowName);
        if (at != s.RowNames.end() && s.ColumnAt(column))
            return CellRef{g, int(at - s.RowNames.begin()) + 1, column};
    }
    return std::nullopt;
}

// Pairs each cell name with its column title, grid by grid and row by row. Titles can repeat, as
// "Len" does for motif columns 7 and 10, so only the name identifies a cell. Special cells such as
// "lfo3.3" are listed too, though they refuse a choice.
std::vector<std::pair<std::string, std::string>> CellNames(const std::vector<Grid>& grids) {
    std::vector<std::pair<std::string, std::string>> names;
    for (Grid g : grids) {
        const GridShape& s = Shape(g);
        for (const std::string& row : s.RowNames)
            for (const GridColumn& c : s.Columns)
                names.emplace_back(row + "." + std::to_string(c.Column), c.Title);
    }
    return names;
}

} // namespace

// Searches the preset grids only, so a chord change name such as "a1.2" finds nothing here.
std::optional<CellRef> PresetCellByName(const std::string& name) {
    return CellByName(PresetGrids(), name);
}
std::optional<CellRef> ChordSeqCellByName(const std::string& name) {
    return CellByName(ChordSeqGrids(), name);
}
std::vector<std::pair<std::string, std::string>> PresetCellNames() {
    return CellNames(PresetGrids());
}
std::vector<std::pair<std::string, std::string>> ChordSeqCellNames() {
    return CellNames(ChordSeqGrids());
}

} // namespace zolt
