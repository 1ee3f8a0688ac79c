#pragma once
// The cells of the preset and chord sequence editors as plain data: every pick list, and for every
// grid column the two directions between a field value and the pick-list entry it shows. The
// grids on the pages and the zoltctl get/edit commands both work through these functions, so a
// cell reads and changes the same way on either face.
//
// Rows and columns count as on the grids: row 0 is the title row and column 0 (chord changes: 0
// and 1) the fixed column, so the first value cell is (1, 1) (chord changes: (1, 2)).

#include "model/ChordSeq.h"
#include "model/Preset.h"

#include <optional>
#include <string>
#include <vector>

namespace zolt {

using PickList = std::vector<std::string>;

// The pick lists, built once on first use.
namespace picklists {
const PickList& ChannelPort();  // 112: "01 -  All", "01 - USB 1" ... "16 - DIN B"
const PickList& OffOn();        // "Off", "On"
const PickList& Trigger();      // 19, with their symbols
const PickList& Shape();        // 47: "Sine" ... "Random", "Patt 01" ... "Patt 40"
const PickList& Rate();         // 107: "0.4s" ... "40.0s", "1 Beat", "2 Beats" ... "48 Beats"
const PickList& Destination();  // 159: the 32 parameters, then "CC 1" ... "CC 127"
const PickList& ModSource();    // 13: "Off" ... "AfterTouch"
const PickList& Percent();      // "0%" ... "100%"
const PickList& Key();          // 12, circle of fifths: "C ", "G " ... "F "
const PickList& Mode();         // 15: "Major" ... "Tonic 6ths"
const PickList& Degree();       // "I" ... "vii"
const PickList& ChordType();    // "Triad", " 6ths" ... " Alt2"
const PickList& QuarterNotes(); // 33: "0.0", "0.5" ... "16.0"
const PickList& Section();      // "-", "A", "B", "C"
const PickList& Repeats();      // ":║ 0" ... ":║ 8"
} // namespace picklists

// The target values a MOD row offers for its destination d: the channel/port texts for a
// controller (d >= 32), the numbers from the parameter's minimum to its maximum otherwise, and
// nothing for a destination below 0 (possible only with range checking off).
PickList DestValueList(int32_t destination);

enum class Grid { PreDrone, PrePad, PreMotif, PreLFO, PreMod, ChordChange, Structure };

struct GridColumn {
    int Column; // grid column number
    const char* Title;
    const PickList* List; // nullptr: the row's target-value list (MOD "Dest Val")
    int32_t Offset;       // entry i shows value i + Offset
};

struct GridShape {
    Grid Id;
    const char* Name;                  // the grid's object name ("sgPreDrone")
    const char* Caption;               // top-left fixed cell ("DRONE"; empty for the chord sequence grids)
    int Rows;                          // value rows (1 .. Rows)
    int FixedColumns;                  // 1, or 2 for the chord changes (section letter, change number)
    std::vector<std::string> RowNames; // how zoltctl names the rows, in row order
    std::vector<GridColumn> Columns;   // in column order
    // The fixed cells of value row r (1-based), one text per fixed column.
    std::vector<std::string> FixedTexts(int row) const;
    const GridColumn* ColumnAt(int column) const;
};

const GridShape& Shape(Grid grid);
// The five preset grids and the two chord sequence grids, in page order.
const std::vector<Grid>& PresetGrids();
const std::vector<Grid>& ChordSeqGrids();
bool IsPresetGrid(Grid grid);

// The text a cell shows: its pick-list entry, or "" for a blank cell (a chord change without
// length, a structure row without section, motif row 2 of the shared columns, a value with no entry).
std::string CellText(const TPreset& preset, Grid grid, int row, int column);
std::string CellText(const TChordSeq& seq, Grid grid, int row, int column);

// The drop-down list of a cell (for "Dest Val", the list of the row's destination).
PickList CellPickList(const TPreset& preset, Grid grid, int row, int column);
PickList CellPickList(const TChordSeq& seq, Grid grid, int row, int column);

// The entry of list that text names: exactly, or else after trimming blanks at both ends of both.
std::optional<int> FindEntry(const PickList& list, const std::string& text);

struct CellChoice {
    bool Accepted = false;
    std::string Message;      // refused: what the user is told
    bool SpecialCell = false; // refused because the cell holds no value of its own (its message box)
    std::string CellText;     // refused: what the cell goes back to
};

// The user chose text in a cell. Accepted: the field(s) hold the stored value and the lines are
// rebuilt (ObjectsToLines and BuildLine for a preset; BuildLine for a chord sequence). Refused: the
// element is unchanged. Choosing the entry already held changes nothing (no field, no line). A MOD
// destination change also sets the row's Offset to 0.
CellChoice ChooseCellText(TPreset& preset, Grid grid, int row, int column, const std::string& text);
CellChoice ChooseCellText(TChordSeq& seq, Grid grid, int row, int column, const std::string& text);

// A cell as zoltctl names it: ROW.COLUMN ("mod3.4", "b2.5", "structure1.2").
struct CellRef {
    Grid grid;
    int row, column;
};
std::optional<CellRef> PresetCellByName(const std::string& name);
std::optional<CellRef> ChordSeqCellByName(const std::string& name);
// Every cell name with its column title, in grid order.
std::vector<std::pair<std::string, std::string>> PresetCellNames();
std::vector<std::pair<std::string, std::string>> ChordSeqCellNames();

} // namespace zolt
