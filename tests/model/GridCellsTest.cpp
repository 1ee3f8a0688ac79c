// The preset and chord sequence grid cells: pick lists, field value -> shown text, chosen text ->
// stored value and rebuilt line.

#include "ModelTestSupport.h"

#include "model/GridCells.h"

#include <gtest/gtest.h>

using namespace zolt;
using namespace zolt::test;

namespace {

// The values of a device line: what lies between its marker's '-' and the closing '>'.
std::string ValuesOf(const std::string& line) {
    const size_t from = line.find('-') + 1;
    return line.substr(from, line.size() - from - 1);
}

// ---------------------------------------------------------------------------------------------
// Pick lists

TEST(PickLists, HaveTheirLengthsEndsAndSymbols) {
    namespace pl = picklists;
    const struct {
        const PickList& list;
        size_t size;
        const char *first, *last;
    } cases[] = {
        {pl::ChannelPort(), 112, "01 -  All", "16 - DIN B"},
        {pl::Trigger(), 19, "\u25BA None", "\u25CF\u25CF\u25CF\u25CF \u2588\u258C \u2588\u2588\u258C"},
        {pl::Shape(), 47, "Sine", "Patt 40"},
        {pl::Rate(), 107, "0.4s", "48 Beats"},
        {pl::Destination(), 159, "GlobalKey", "CC 127"},
        {pl::ModSource(), 13, "Off", "AfterTouch"},
        {pl::Percent(), 101, "0%", "100%"},
        {pl::Key(), 12, "C ", "F "},
        {pl::Mode(), 15, "Major", "Tonic 6ths"},
        {pl::QuarterNotes(), 33, "0.0", "16.0"},
        {pl::Repeats(), 9, ":\u2551 0", ":\u2551 8"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.list.size(), c.size) << c.first;
        EXPECT_EQ(c.list.front(), c.first);
        EXPECT_EQ(c.list.back(), c.last);
    }
    EXPECT_EQ(pl::ChannelPort()[8], "02 - USB 1");
    EXPECT_EQ(pl::Trigger()[16], "\u25CF\u25CF\u25CF\u25CF \u2588\u2590\u2590\u2590");
    EXPECT_EQ(pl::Trigger()[17], "\u25CF\u25CF\u25CF\u25CF | \u2588 \u2588\u2588\u258C");
    EXPECT_EQ(pl::Rate()[23], "5.0s");
    EXPECT_EQ(pl::Rate()[24], "6.0s");
    EXPECT_EQ(pl::Rate()[59], "1 Beat");
    EXPECT_EQ(pl::Destination()[31], "MotsHumn");
    EXPECT_EQ(pl::Destination()[151], "CC 120");
    EXPECT_EQ(pl::QuarterNotes()[5], "2.5");
    EXPECT_EQ(DestValueList(0),
              (PickList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}));
    EXPECT_EQ(DestValueList(151), pl::ChannelPort());
    EXPECT_TRUE(DestValueList(-1).empty());
}

// ---------------------------------------------------------------------------------------------
// Field value -> shown text

struct Shown {
    Grid grid;
    int row, column;
    int32_t value;
    const char* text;
};

int32_t& PresetValue(TPreset& p, Grid g, int row, int column) {
    // The fields the cases below set, named by their cell.
    switch (g) {
    case Grid::PreDrone:
        return column == 1 ? p.Drone.Channel : column == 3 ? p.Drone.Position : p.Drone.Trigger;
    case Grid::PrePad:
        return column == 4 ? p.Pad.Strum : p.Pad.Velocity;
    case Grid::PreMotif: {
        TMotif& m = row == 1 ? p.Motif1 : p.Motif2;
        return column == 10   ? m.RhythmLength
               : column == 11 ? m.ClockDiv
               : column == 12 ? m.Accent
                              : m.Humanise;
    }
    case Grid::PreLFO:
        return column == 2 ? p.LFOs[row].Rate : p.LFOs[row].Probability;
    default:
        return column == 3 ? p.Mods[row].Destination : p.Mods[row].Offset;
    }
}

TEST(PresetCells, ShowTheEntryOfTheFieldValue) {
    const Shown cases[] = {
        {Grid::PreDrone, 1, 3, 4, "4"},
        {Grid::PreDrone, 1, 1, 0, "01 -  All"},
        {Grid::PreDrone, 1, 1, 111, "16 - DIN B"},
        {Grid::PreDrone, 1, 5, 19, "\u25CF\u25CF\u25CF\u25CF \u2588\u258C \u2588\u2588\u258C"},
        {Grid::PrePad, 1, 4, 1, "None"},
        {Grid::PreMotif, 1, 10, 8, "8"},
        {Grid::PreMotif, 2, 11, 3, "\u00F74"},
        {Grid::PreMotif, 1, 12, 0, "RhymVel"},
        {Grid::PreMotif, 1, 13, 7, "70%"},
        {Grid::PreMotif, 2, 13, 7, ""}, // the shared value shows in row 1 only
        {Grid::PreLFO, 1, 2, 1, "0.4s"},
        {Grid::PreLFO, 2, 2, 24, "5.0s"},
        {Grid::PreLFO, 3, 2, 25, "6.0s"},
        {Grid::PreLFO, 1, 2, 60, "1 Beat"},
        {Grid::PreLFO, 1, 2, 107, "48 Beats"},
        {Grid::PreLFO, 3, 3, 37, "100%"},
        {Grid::PreMod, 1, 3, 151, "CC 120"},
        // Values with no entry (range checking off) show blank.
        {Grid::PreDrone, 1, 3, 1, ""},
        {Grid::PreDrone, 1, 1, 112, ""},
        {Grid::PrePad, 1, 10, -1, ""},
        {Grid::PreLFO, 1, 2, 108, ""},
    };
    for (const Shown& c : cases) {
        TPreset p(0);
        PresetValue(p, c.grid, c.row, c.column) = c.value;
        EXPECT_EQ(CellText(p, c.grid, c.row, c.column), c.text)
            << Shape(c.grid).Name << " " << c.row << "," << c.column << " = " << c.value;
    }
}

TEST(PresetCells, DestValShowsTheClampedTargetOrTheChannelPort) {
    const struct {
        int32_t destination, offset;
        const char* text;
    } cases[] = {
        {0, 0, "1"}, // "GlobalKey" 1-13: 0 is clamped to the first entry
        {0, 5, "5"},
        {0, 40, "13"},           // clamped to the last
        {4, 50, "50"},           // "PadPosi" 1-100
        {151, 10, "02 - USB 3"}, // "CC 120": the channel/port entry of the offset
        {151, 120, ""},          // a controller offset beyond the 112 texts
        {-1, 3, ""},
    };
    for (const auto& c : cases) {
        TPreset p(0);
        p.Mods[2].Destination = c.destination;
        p.Mods[2].Offset = c.offset;
        EXPECT_EQ(CellText(p, Grid::PreMod, 2, 4), c.text) << c.destination << " / " << c.offset;
    }
}

// ---------------------------------------------------------------------------------------------
// Chosen text -> stored value and rebuilt line

struct Chosen {
    Grid grid;
    int row, column;
    const char* text;
    int layer, pos; // where the value travels in the preset's lines
    int32_t stored;
};

TEST(PresetCells, ChoosingAnEntryStoresItsValueAndRebuildsTheLines) {
    const Chosen cases[] = {
        {Grid::PreDrone, 1, 3, "6", 3, 1, 6},
        {Grid::PreDrone, 1, 1, "16 - DIN B", 2, 9, 111},
        {Grid::PrePad, 1, 4, "1/8T", 1, 3, 4},
        {Grid::PrePad, 1, 9, "None", 6, 11, 3},
        {Grid::PreMotif, 1, 10, "32", 9, 9, 32},
        {Grid::PreMotif, 2, 11, "\u00F71", 10, 7, 1},
        {Grid::PreMotif, 1, 12, "MotfVel", 9, 10, 2},
        {Grid::PreMotif, 2, 8, "Randm", 10, 4, 6},
        {Grid::PreMotif, 1, 5, "40", 8, 10,
         40}, // shared: the line carries it although Motif2 is written last
        {Grid::PreMotif, 1, 13, "30%", 1, 10, 3},
        {Grid::PreLFO, 2, 3, "55%", 8, 8, 55},
        {Grid::PreLFO, 3, 1, "Patt 01", 7, 8, 7},
        {Grid::PreMod, 5, 1, "AfterTouch", 1, 6, 12},
        {Grid::PreMod, 2, 2, "75%", 4, 4, 75},
        {Grid::PreMod, 1, 4, "77", 6, 4, 77}, // "PadPosi": the number shown is stored
        {Grid::PreMod, 1, 3, "CC 1", 5, 4, 32},
    };
    for (const Chosen& c : cases) {
        TPreset p(0);
        const CellChoice choice = ChooseCellText(p, c.grid, c.row, c.column, c.text);
        EXPECT_TRUE(choice.Accepted) << c.text << ": " << choice.Message;
        EXPECT_EQ(choice.CellText, c.text);
        EXPECT_EQ(Split(ValuesOf(p.Layers[c.layer - 1].Line))[c.pos - 1], c.stored) << c.text;
        TPreset reread(0);
        for (int l = 0; l < PresetLayerCount; ++l)
            reread.Layers[l].Line = p.Layers[l].Line;
        reread.ParseLine(true);
        EXPECT_EQ(CellText(reread, c.grid, c.row, c.column), c.text) << "the rebuilt lines show it again";
    }
}

TEST(PresetCells, ADestinationChangeResetsTheOffsetAndShowsTheFirstTarget) {
    TPreset p(0);
    p.Mods[4].Destination = 6; // "PadVelo"
    p.Mods[4].Source = 3;
    p.Mods[4].Amount = 60;
    p.Mods[4].Offset = 99;
    ASSERT_TRUE(ChooseCellText(p, Grid::PreMod, 4, 3, "Mode").Accepted);
    EXPECT_EQ(p.Mods[4].Destination, 1);
    EXPECT_EQ(p.Mods[4].Offset, 0) << "stored as 0 although \"Mode\" starts at 1";
    EXPECT_EQ(p.Mods[4].Source, 3);
    EXPECT_EQ(p.Mods[4].Amount, 60);
    EXPECT_EQ(CellText(p, Grid::PreMod, 4, 4), "1");
    EXPECT_EQ(Split(ValuesOf(p.Layers[7].Line))[4], 0) << "MOD 4's offset travels in layer 8";

    ASSERT_TRUE(ChooseCellText(p, Grid::PreMod, 4, 3, "CC 120").Accepted);
    EXPECT_EQ(CellPickList(p, Grid::PreMod, 4, 4), picklists::ChannelPort());
    EXPECT_EQ(CellText(p, Grid::PreMod, 4, 4), "01 -  All");
    ASSERT_TRUE(ChooseCellText(p, Grid::PreMod, 4, 4, "02 - USB 1").Accepted);
    EXPECT_EQ(p.Mods[4].Offset, 8);
}

TEST(PresetCells, ChoosingTheDestinationAlreadySetKeepsTheTargetValue) {
    const struct {
        int32_t destination, offset;
        const char* shownDest;
        const char* shownValue;
    } cases[] = {
        {6, 99, "PadVelo", "99"},         // a parameter
        {151, 8, "CC 120", "02 - USB 1"}, // a controller: the channel/port
        {0, 0, "GlobalKey", "1"},         // an offset held to the parameter's range keeps its value
    };
    for (const auto& c : cases) {
        TPreset p(0);
        p.Mods[4].Destination = c.destination;
        p.Mods[4].Offset = c.offset;
        p.ObjectsToLines();
        p.BuildLine();
        std::array<std::string, PresetLayerCount> before;
        for (int l = 0; l < PresetLayerCount; ++l)
            before[l] = p.Layers[l].Line;
        ASSERT_EQ(CellText(p, Grid::PreMod, 4, 3), c.shownDest);
        const CellChoice choice = ChooseCellText(p, Grid::PreMod, 4, 3, c.shownDest);
        EXPECT_TRUE(choice.Accepted) << c.shownDest;
        EXPECT_EQ(p.Mods[4].Offset, c.offset) << c.shownDest;
        EXPECT_EQ(CellText(p, Grid::PreMod, 4, 4), c.shownValue) << c.shownDest;
        for (int l = 0; l < PresetLayerCount; ++l)
            EXPECT_EQ(p.Layers[l].Line, before[l]) << c.shownDest << " layer " << l + 1;
    }
}

TEST(PresetCells, RefusedChoicesLeaveThePresetUnchanged) {
    const struct {
        Grid grid;
        int row, column;
        const char* text;
        bool special;
        const char *message, *cellAfter;
    } cases[] = {
        {Grid::PreMotif, 2, 5, "40", true, "Velocity-Low has a single value for both Motifs..", ""},
        {Grid::PreMotif, 2, 13, "10%", true, "Accent Humanize has a single value for both Motifs..", ""},
        {Grid::PreLFO, 3, 3, "50%", true, "LFO 3 Probability is always 100%.", "100%"},
        {Grid::PreDrone, 1, 3, "7", false,
         "\"7\" is not in the list of \"Octave\"; it takes \"2\", \"3\", \"4\", \"5\", \"6\".", "4"},
        {Grid::PreLFO, 1, 2, "fast", false,
         "\"fast\" is not in the list of \"Rate\"; it takes \"0.4s\", \"0.6s\" ... \"48 Beats\" (107 "
         "entries).",
         "5.0s"},
        {Grid::PreMod, 1, 4, "0", false, nullptr, "50"}, // "PadPosi" takes 1-100
    };
    for (const auto& c : cases) {
        TPreset p(0);
        std::array<std::string, PresetLayerCount> before;
        for (int l = 0; l < PresetLayerCount; ++l)
            before[l] = p.Layers[l].Line;
        const int32_t offset = p.Mods[1].Offset;
        const CellChoice choice = ChooseCellText(p, c.grid, c.row, c.column, c.text);
        EXPECT_FALSE(choice.Accepted) << c.text;
        EXPECT_EQ(choice.SpecialCell, c.special) << c.text;
        if (c.message) {
            EXPECT_EQ(choice.Message, c.message);
        }
        EXPECT_EQ(choice.CellText, c.cellAfter) << c.text;
        for (int l = 0; l < PresetLayerCount; ++l)
            EXPECT_EQ(p.Layers[l].Line, before[l]) << c.text;
        EXPECT_EQ(p.Mods[1].Offset, offset);
        EXPECT_EQ(p.Drone.Position, 4);
    }
}

TEST(PickLists, TextsMatchExactlyOrElseTrimmed) {
    EXPECT_EQ(FindEntry(picklists::ChordType(), " 7ths"), 2);
    EXPECT_EQ(FindEntry(picklists::ChordType(), "7ths"), 2);
    EXPECT_EQ(FindEntry(picklists::Key(), "C"), 0);
    EXPECT_EQ(FindEntry(picklists::Key(), " F "), 11);
    EXPECT_EQ(FindEntry(picklists::ChannelPort(), "01 - All"), std::nullopt) << "inner blanks count";
    EXPECT_EQ(FindEntry(picklists::Key(), "c"), std::nullopt);
    EXPECT_EQ(FindEntry(picklists::Key(), ""), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Chord sequences

TEST(ChordSeqCells, ShowAndChooseAsTheGridsDo) {
    TChordSeq s(2);
    TChordChange& a1 = s.Sections[0].Changes[0];
    a1.Key = 7;
    a1.ChordType = 1;
    a1.Length = 5;
    EXPECT_EQ(CellText(s, Grid::ChordChange, 1, 2), "F#");
    EXPECT_EQ(CellText(s, Grid::ChordChange, 1, 5), "Triad");
    EXPECT_EQ(CellText(s, Grid::ChordChange, 1, 6), "2.5");

    const struct {
        int row, column;
        const char* text;
        int position; // in the line
        int32_t stored;
    } cases[] = {
        {1, 2, "Bb", 4, 11},   {1, 5, " 7ths", 3, 3},
        {1, 6, "16.0", 1, 32}, {7, 3, "Dorian", 35, 2}, // row 7: section B change 1
        {18, 4, "vii", 87, 7},                          // row 18: section C change 6
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ChooseCellText(s, Grid::ChordChange, c.row, c.column, c.text).Accepted) << c.text;
        EXPECT_EQ(Split(ValuesOf(s.StrLine.Line))[c.position - 1], c.stored) << c.text;
    }
    EXPECT_EQ(s.StrLine.Line.rfind("<CSeq3-", 0), 0u);
}

TEST(ChordSeqCells, ChangesWithoutLengthAndRowsWithoutSectionShowBlank) {
    TChordSeq s(0);
    s.Sections[1].Changes[2].Length = 0;
    for (int column = 2; column <= 6; ++column)
        EXPECT_EQ(CellText(s, Grid::ChordChange, 9, column), "");
    // A value chosen there is stored, and the row stays blank.
    ASSERT_TRUE(ChooseCellText(s, Grid::ChordChange, 9, 3, "Dorian").Accepted);
    EXPECT_EQ(s.Sections[1].Changes[2].Mode, 2);
    EXPECT_EQ(CellText(s, Grid::ChordChange, 9, 3), "");

    s.Structure[3].Section = 0;
    s.Structure[3].Repeats = 5;
    EXPECT_EQ(CellText(s, Grid::Structure, 4, 1), "");
    EXPECT_EQ(CellText(s, Grid::Structure, 4, 2), "");
    ASSERT_TRUE(ChooseCellText(s, Grid::Structure, 4, 1, "B").Accepted);
    EXPECT_EQ(s.Structure[3].Section, 2);
    EXPECT_EQ(CellText(s, Grid::Structure, 4, 2), ":\u2551 5");

    const std::string line = s.StrLine.Line;
    const CellChoice refused = ChooseCellText(s, Grid::Structure, 4, 2, ":| 9");
    EXPECT_FALSE(refused.Accepted);
    EXPECT_EQ(refused.CellText, ":\u2551 5");
    EXPECT_EQ(s.StrLine.Line, line);
    EXPECT_EQ(s.Structure[3].Repeats, 5) << "no -1 ever reaches a value";
}

TEST(CellNames, NameEveryCellOnce) {
    EXPECT_EQ(PresetCellNames().size(), 5u + 10u + 28u + 9u + 32u);
    EXPECT_EQ(ChordSeqCellNames().size(), 90u + 16u);
    const struct {
        const char* name;
        bool preset;
        Grid grid;
        int row, column;
    } found[] = {
        {"drone.5", true, Grid::PreDrone, 1, 5},        {"motif2.14", true, Grid::PreMotif, 2, 14},
        {"lfo3.1", true, Grid::PreLFO, 3, 1},           {"mod8.4", true, Grid::PreMod, 8, 4},
        {"b1.2", false, Grid::ChordChange, 7, 2},       {"c6.6", false, Grid::ChordChange, 18, 6},
        {"structure8.2", false, Grid::Structure, 8, 2},
    };
    for (const auto& f : found) {
        const auto ref = f.preset ? PresetCellByName(f.name) : ChordSeqCellByName(f.name);
        ASSERT_TRUE(ref) << f.name;
        EXPECT_EQ(ref->grid, f.grid);
        EXPECT_EQ(ref->row, f.row);
        EXPECT_EQ(ref->column, f.column);
    }
    for (const char* bad : {"drone.0", "drone.6", "motif3.1", "mod9.1", "mod1.", "mod1.x", "a1.1", "drone",
                            "lfo1.02x", "structure1.3"})
        EXPECT_FALSE(PresetCellByName(bad) || ChordSeqCellByName(bad)) << bad;
}

} // namespace
