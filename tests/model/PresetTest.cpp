/*
 * Checks a preset, which keeps the same data in three forms: ten lines of text, the numeric Values
 * of each layer, and typed fields such as Pad, Motif1 and Mods. ParseLine goes from text to
 * Values, validates them and then fills the typed fields; BuildLine goes the other way.
 * LinesToObjects and ObjectsToLines cover just the step between Values and typed fields, and
 * Validate works on Values alone. A change made in one form is therefore invisible in the others
 * until the matching call is made. Layers and positions count from 1 in the case tables and
 * messages, while the containers of layers and values start at 0.
 */
#include "ModelTestSupport.h"

#include "model/Preset.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

using namespace zolt;
using namespace zolt::test;

// Local to this file, so that the case types of different test files never clash.
namespace {

const std::string CRLF = "\r\n";

// A preset with range checking on whose messages go to log.
struct CheckedPreset {
    // The sink keeps a pointer to the log in this object, so the object has to stay where it was
    // constructed. Messages and RangeCheck are set after creation because a new preset starts with
    // checking off.
    explicit CheckedPreset(int index = 0) : preset(index) {
        preset.Messages = log.sink();
        preset.RangeCheck = true;
    }
    TPreset preset;
    MessageLog log;
};

// Takes the layer and position as messages count them, both from 1. at() throws for a position the
// layer lacks, so a wrong row in a case table fails instead of reading other memory. The reference
// lets tests write through it.
int32_t& ValueAt(TPreset& p, int layer, int pos) {
    return p.Layers.at(layer - 1).Values.at(pos - 1);
}

// A value that names its layer and position, so that a field read from the wrong place shows.
int32_t Code(int layer, int pos) {
    // Layer 2, position 9 gives 2009. With at most 20 positions per layer, no two places share a
    // code.
    return 1000 * layer + pos;
}

// Changes Values alone; the text and the typed fields keep the defaults. Tests that need the codes
// in the typed fields must call LinesToObjects next.
void FillWithCodes(TPreset& p) {
    for (int l = 1; l <= PresetLayerCount; ++l)
        for (int pos = 1; pos <= p.Layers[l - 1].Count; ++pos)
            ValueAt(p, l, pos) = Code(l, pos);
}

// ---------------------------------------------------------------------------------------------
// Creation and defaults

TEST(Preset, CreatedWithSlotNameDumpHeaderAndRangeCheckOff) {
    // Preset numbers are the slot plus 1, so slot 4 is preset 5 in the name as well as in the dump
    // header.
    TPreset p(4);
    EXPECT_EQ(p.Index, 4);
    EXPECT_EQ(p.Number(), 5);
    EXPECT_EQ(p.Name, "Preset 5");
    EXPECT_EQ(p.DumpHeader, "Dump RAW Preset:5");
    EXPECT_FALSE(p.RangeCheck);
}

// Puts the header of another preset in place first, so the result must come from the slot: 7 + 1 =
// 8.
TEST(Preset, ResetDumpHeaderRestoresTheStandardHeader) {
    TPreset p(7);
    p.DumpHeader = "Dump RAW Preset:3";
    p.ResetDumpHeader();
    EXPECT_EQ(p.DumpHeader, "Dump RAW Preset:8");
}

// Layers 9 and 10 are the short ones. The layer number is written with two digits, which keeps the
// marker at eight characters for layer 10 too and lets all layers share one start position.
TEST(Preset, LayersHaveTheirCountsAndMarkerLength) {
    TPreset p(0);
    for (int l = 1; l <= PresetLayerCount; ++l) {
        EXPECT_EQ(p.Layers[l - 1].Count, l <= 8 ? 20 : 12) << l;
        EXPECT_EQ(p.Layers[l - 1].StartPos, 8) << l;
        EXPECT_EQ(LayerValueCount(l), l <= 8 ? 20 : 12) << l;
    }
    EXPECT_EQ(PresetLayerMarker(1), "<PreL01-");
    EXPECT_EQ(PresetLayerMarker(10), "<PreL10-");
}

struct DefaultLayerCase {
    int layer;
    const char* line;
};

class PresetDefaultLayer : public ::testing::TestWithParam<DefaultLayerCase> {};

// Runs for two slots because the marker names the layer, not the preset: the lines of slot 0 and
// slot 7 must be identical.
TEST_P(PresetDefaultLayer, LineHoldsTheLayerDefaults) {
    const auto& c = GetParam();
    for (int index : {0, 7}) {
        TPreset p(index);
        EXPECT_EQ(p.Layers[c.layer - 1].Line, c.line);
        // substr(8) removes the marker but leaves the closing ">". That does no harm in Split,
        // since std::stol stops at the first character that is not part of the number and reads
        // "1>" as 1.
        EXPECT_EQ(p.Layers[c.layer - 1].Values, Split(std::string(c.line).substr(8)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layers, PresetDefaultLayer,
    ::testing::Values(DefaultLayerCase{1, "<PreL01-50,0,1,0,0,0,0,24,26,0,0,0,0,0,0,1,1,1,1,1>"},
                      DefaultLayerCase{2, "<PreL02-10,0,2,0,0,0,0,29,19,0,1,0,1,0,0,100,1,1,2,2>"},
                      DefaultLayerCase{3, "<PreL03-4,1,10,0,0,0,0,75,5,1,0,0,1,0,0,100,1,1,3,3>"},
                      DefaultLayerCase{4, "<PreL04-90,1,1,0,0,0,0,100,12,0,1,0,1,0,0,63,1,1,4,4>"},
                      DefaultLayerCase{5, "<PreL05-8,0,8,4,12,21,8,1,15,127,1,0,1,0,0,63,21,21,5,5>"},
                      DefaultLayerCase{6, "<PreL06-1,0,1,50,20,20,6,2,16,127,1,0,1,0,0,100,3,3,6,6>"},
                      DefaultLayerCase{7, "<PreL07-3,0,8,5,13,22,9,4,1,127,0,0,1,0,0,100,8,8,7,7>"},
                      DefaultLayerCase{8, "<PreL08-0,1,0,50,16,16,4,100,1,75,0,0,1,0,0,63,0,0,8,8>"},
                      DefaultLayerCase{9, "<PreL09-8,0,8,1,0,1,3,0,8,0,1,0>"},
                      DefaultLayerCase{10, "<PreL10-6,0,8,2,0,2,3,0,8,0,14,0>"}),
    [](const auto& info) { return "Layer" + std::to_string(info.param.layer); });

// The typed fields of a new preset must agree with its default lines without a call to ParseLine.
// Pad.Velocity, for example, is 127 because that is position 10 of layer 5.
TEST(Preset, DefaultTypedFields) {
    TPreset p(0);
    EXPECT_EQ(p.Drone.Channel, 19);
    EXPECT_EQ(p.Drone.OnOff, 0);
    EXPECT_EQ(p.Drone.Position, 4);
    EXPECT_EQ(p.Drone.DroneType, 1);
    EXPECT_EQ(p.Drone.Trigger, 10);
    EXPECT_EQ(p.Pad.Channel, 26);
    EXPECT_EQ(p.Pad.Position, 50);
    EXPECT_EQ(p.Pad.Range, 10);
    EXPECT_EQ(p.Pad.Spread, 2);
    EXPECT_EQ(p.Pad.ChordInvert, 1);
    EXPECT_EQ(p.Pad.Velocity, 127);
    EXPECT_EQ(p.Motif1.Channel, 5);
    EXPECT_EQ(p.Motif1.Position, 8);
    EXPECT_EQ(p.Motif1.MinVelocity, 75);
    EXPECT_EQ(p.Motif2.Channel, 12);
    EXPECT_EQ(p.Motif2.Position, 6);
    EXPECT_EQ(p.Motif2.Variation, 2);
    EXPECT_EQ(p.Motif2.PatternNum, 2);
    EXPECT_EQ(p.Motif2.RhythmNum, 14);
    EXPECT_EQ(p.Motif2.MinVelocity, 75);
    // Index 0 is a filler, because Mods is used from 1 to 8 here. The numbers alternate between
    // two layers: odd MODs take their destinations from layer 5 (4, 12, 21, 8) and even ones from
    // layer 7 (5, 13, 22, 9). The offsets come from layers 6 and 8 in the same way.
    const int32_t destinations[9] = {0, 4, 5, 12, 13, 21, 22, 8, 9};
    const int32_t offsets[9] = {0, 50, 50, 20, 16, 20, 16, 6, 4};
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(p.Mods[n].Source, 0) << n;
        EXPECT_EQ(p.Mods[n].Destination, destinations[n]) << n;
        EXPECT_EQ(p.Mods[n].Offset, offsets[n]) << n;
        EXPECT_EQ(p.Mods[n].Amount, 0) << n;
    }
    EXPECT_EQ(p.LFOs[1].Rate, 24);
    EXPECT_EQ(p.LFOs[2].Rate, 29);
    EXPECT_EQ(p.LFOs[3].Rate, 75);
    EXPECT_EQ(p.LFOs[1].Shape, 1);
    EXPECT_EQ(p.LFOs[2].Shape, 2);
    EXPECT_EQ(p.LFOs[3].Shape, 4);
    EXPECT_EQ(p.LFOs[1].Probability, 100);
    EXPECT_EQ(p.LFOs[2].Probability, 100);
    EXPECT_EQ(p.LFOs[3].Probability, 100);
}

// ---------------------------------------------------------------------------------------------
// Parameter tables

TEST(PresetTables, ShortLayersReserveEmptyRows) {
    // The short layers have 12 values, yet their table rows go on to position 20, so that the
    // table has the same width for each layer. Both indexes into LayerParams start at 0, hence the
    // two subtractions.
    for (int l : {9, 10})
        for (int pos = 13; pos <= 20; ++pos) {
            const TLayerParam& row = LayerParams[l - 1][pos - 1];
            EXPECT_EQ(row.Label, "N/A Small Line ");
            EXPECT_EQ(row.Min, 0);
            EXPECT_EQ(row.Max, 0);
            EXPECT_EQ(row.Default, 0);
        }
}

struct ModDestCase {
    int destination;
    const char* name;
    int32_t min, max;
};

class PresetModDest : public ::testing::TestWithParam<ModDestCase> {};

// The destination number is itself the index into ModDestParams. Name is compared as a C string,
// since plain equality could compare two pointers.
TEST_P(PresetModDest, NameAndRange) {
    const auto& c = GetParam();
    const TModDestParam& row = ModDestParams.at(c.destination);
    EXPECT_STREQ(row.Name, c.name);
    EXPECT_EQ(row.Min, c.min);
    EXPECT_EQ(row.Max, c.max);
}

// Samples from both ends and the middle of destinations 0 to 31, the ones that stand for a preset
// parameter with its own range. The validation cases below rely on several of these rows, such as
// 12 with 0 to 10 and 8 with 2 to 6.
INSTANTIATE_TEST_SUITE_P(
    Rows, PresetModDest,
    ::testing::Values(ModDestCase{0, "GlobalKey", 1, 13}, ModDestCase{1, "Mode", 1, 15},
                      ModDestCase{4, "PadPosi", 1, 100}, ModDestCase{6, "PadVelo", 0, 127},
                      ModDestCase{8, "DronePosi", 2, 6}, ModDestCase{12, "Mot1Posi", 0, 10},
                      ModDestCase{19, "MotiVelo", 0, 127}, ModDestCase{21, "Mot2Posi", 0, 10},
                      ModDestCase{29, "Mot2On/Off", 0, 1}, ModDestCase{30, "MotsVelLow", 1, 13},
                      ModDestCase{31, "MotsHumn", 1, 13}),
    [](const auto& info) { return "Destination" + std::to_string(info.param.destination); });

// ---------------------------------------------------------------------------------------------
// Typed fields <-> layer positions

struct FieldCase {
    const char* name;
    int layer, pos;
    // Returns a reference so that one row serves both reading and writing. It is a plain function
    // pointer, so the lambdas in the table cannot capture anything.
    int32_t& (*field)(TPreset&);
    bool reachesLine; // false for Motif1's copy of a shared value: Motif2's copy is written last
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

// Written from the device's layer tables, independently of the model's own mapping.
const FieldCase FieldCases[] = {
    {"Drone_Channel", 2, 9, [](TPreset& p) -> int32_t& { return p.Drone.Channel; }, true},
    {"Drone_OnOff", 3, 12, [](TPreset& p) -> int32_t& { return p.Drone.OnOff; }, true},
    {"Drone_Position", 3, 1, [](TPreset& p) -> int32_t& { return p.Drone.Position; }, true},
    {"Drone_DroneType", 3, 2, [](TPreset& p) -> int32_t& { return p.Drone.DroneType; }, true},
    {"Drone_Trigger", 3, 3, [](TPreset& p) -> int32_t& { return p.Drone.Trigger; }, true},
    {"Pad_Channel", 1, 9, [](TPreset& p) -> int32_t& { return p.Pad.Channel; }, true},
    {"Pad_OnOff", 4, 12, [](TPreset& p) -> int32_t& { return p.Pad.OnOff; }, true},
    {"Pad_Position", 1, 1, [](TPreset& p) -> int32_t& { return p.Pad.Position; }, true},
    {"Pad_Strum", 1, 3, [](TPreset& p) -> int32_t& { return p.Pad.Strum; }, true},
    {"Pad_Range", 2, 1, [](TPreset& p) -> int32_t& { return p.Pad.Range; }, true},
    {"Pad_Spread", 2, 3, [](TPreset& p) -> int32_t& { return p.Pad.Spread; }, true},
    {"Pad_PolyChannels", 2, 11, [](TPreset& p) -> int32_t& { return p.Pad.PolyChannels; }, true},
    {"Pad_ChordInvert", 4, 11, [](TPreset& p) -> int32_t& { return p.Pad.ChordInvert; }, true},
    {"Pad_Quantize", 6, 11, [](TPreset& p) -> int32_t& { return p.Pad.Quantize; }, true},
    {"Pad_Velocity", 5, 10, [](TPreset& p) -> int32_t& { return p.Pad.Velocity; }, true},
    {"Motif1_Channel", 3, 9, [](TPreset& p) -> int32_t& { return p.Motif1.Channel; }, true},
    {"Motif1_OnOff", 5, 12, [](TPreset& p) -> int32_t& { return p.Motif1.OnOff; }, true},
    {"Motif1_Position", 9, 1, [](TPreset& p) -> int32_t& { return p.Motif1.Position; }, true},
    {"Motif1_Velocity", 6, 10, [](TPreset& p) -> int32_t& { return p.Motif1.Velocity; }, true},
    {"Motif1_MinVelocity", 8, 10, [](TPreset& p) -> int32_t& { return p.Motif1.MinVelocity; }, false},
    {"Motif1_PatternNum", 9, 6, [](TPreset& p) -> int32_t& { return p.Motif1.PatternNum; }, true},
    {"Motif1_Variation", 9, 4, [](TPreset& p) -> int32_t& { return p.Motif1.Variation; }, true},
    {"Motif1_PatternLength", 9, 3, [](TPreset& p) -> int32_t& { return p.Motif1.PatternLength; }, true},
    {"Motif1_RhythmNum", 9, 11, [](TPreset& p) -> int32_t& { return p.Motif1.RhythmNum; }, true},
    {"Motif1_RhythmLength", 9, 9, [](TPreset& p) -> int32_t& { return p.Motif1.RhythmLength; }, true},
    {"Motif1_ClockDiv", 9, 7, [](TPreset& p) -> int32_t& { return p.Motif1.ClockDiv; }, true},
    {"Motif1_Accent", 9, 10, [](TPreset& p) -> int32_t& { return p.Motif1.Accent; }, true},
    {"Motif1_Humanise", 1, 10, [](TPreset& p) -> int32_t& { return p.Motif1.Humanise; }, false},
    {"Motif1_Offset", 9, 12, [](TPreset& p) -> int32_t& { return p.Motif1.Offset; }, true},
    {"Motif2_Channel", 4, 9, [](TPreset& p) -> int32_t& { return p.Motif2.Channel; }, true},
    {"Motif2_OnOff", 6, 12, [](TPreset& p) -> int32_t& { return p.Motif2.OnOff; }, true},
    {"Motif2_Position", 10, 1, [](TPreset& p) -> int32_t& { return p.Motif2.Position; }, true},
    {"Motif2_Velocity", 7, 10, [](TPreset& p) -> int32_t& { return p.Motif2.Velocity; }, true},
    {"Motif2_MinVelocity", 8, 10, [](TPreset& p) -> int32_t& { return p.Motif2.MinVelocity; }, true},
    {"Motif2_PatternNum", 10, 6, [](TPreset& p) -> int32_t& { return p.Motif2.PatternNum; }, true},
    {"Motif2_Variation", 10, 4, [](TPreset& p) -> int32_t& { return p.Motif2.Variation; }, true},
    {"Motif2_PatternLength", 10, 3, [](TPreset& p) -> int32_t& { return p.Motif2.PatternLength; }, true},
    {"Motif2_RhythmNum", 10, 11, [](TPreset& p) -> int32_t& { return p.Motif2.RhythmNum; }, true},
    {"Motif2_RhythmLength", 10, 9, [](TPreset& p) -> int32_t& { return p.Motif2.RhythmLength; }, true},
    {"Motif2_ClockDiv", 10, 7, [](TPreset& p) -> int32_t& { return p.Motif2.ClockDiv; }, true},
    {"Motif2_Accent", 10, 10, [](TPreset& p) -> int32_t& { return p.Motif2.Accent; }, true},
    {"Motif2_Humanise", 1, 10, [](TPreset& p) -> int32_t& { return p.Motif2.Humanise; }, true},
    {"Motif2_Offset", 10, 12, [](TPreset& p) -> int32_t& { return p.Motif2.Offset; }, true},
    {"Mod1_Source", 1, 4, [](TPreset& p) -> int32_t& { return p.Mods[1].Source; }, true},
    {"Mod1_Destination", 5, 4, [](TPreset& p) -> int32_t& { return p.Mods[1].Destination; }, true},
    {"Mod1_Offset", 6, 4, [](TPreset& p) -> int32_t& { return p.Mods[1].Offset; }, true},
    {"Mod1_Amount", 2, 4, [](TPreset& p) -> int32_t& { return p.Mods[1].Amount; }, true},
    {"Mod2_Source", 3, 4, [](TPreset& p) -> int32_t& { return p.Mods[2].Source; }, true},
    {"Mod2_Destination", 7, 4, [](TPreset& p) -> int32_t& { return p.Mods[2].Destination; }, true},
    {"Mod2_Offset", 8, 4, [](TPreset& p) -> int32_t& { return p.Mods[2].Offset; }, true},
    {"Mod2_Amount", 4, 4, [](TPreset& p) -> int32_t& { return p.Mods[2].Amount; }, true},
    {"Mod3_Source", 1, 5, [](TPreset& p) -> int32_t& { return p.Mods[3].Source; }, true},
    {"Mod3_Destination", 5, 5, [](TPreset& p) -> int32_t& { return p.Mods[3].Destination; }, true},
    {"Mod3_Offset", 6, 5, [](TPreset& p) -> int32_t& { return p.Mods[3].Offset; }, true},
    {"Mod3_Amount", 2, 5, [](TPreset& p) -> int32_t& { return p.Mods[3].Amount; }, true},
    {"Mod4_Source", 3, 5, [](TPreset& p) -> int32_t& { return p.Mods[4].Source; }, true},
    {"Mod4_Destination", 7, 5, [](TPreset& p) -> int32_t& { return p.Mods[4].Destination; }, true},
    {"Mod4_Offset", 8, 5, [](TPreset& p) -> int32_t& { return p.Mods[4].Offset; }, true},
    {"Mod4_Amount", 4, 5, [](TPreset& p) -> int32_t& { return p.Mods[4].Amount; }, true},
    {"Mod5_Source", 1, 6, [](TPreset& p) -> int32_t& { return p.Mods[5].Source; }, true},
    {"Mod5_Destination", 5, 6, [](TPreset& p) -> int32_t& { return p.Mods[5].Destination; }, true},
    {"Mod5_Offset", 6, 6, [](TPreset& p) -> int32_t& { return p.Mods[5].Offset; }, true},
    {"Mod5_Amount", 2, 6, [](TPreset& p) -> int32_t& { return p.Mods[5].Amount; }, true},
    {"Mod6_Source", 3, 6, [](TPreset& p) -> int32_t& { return p.Mods[6].Source; }, true},
    {"Mod6_Destination", 7, 6, [](TPreset& p) -> int32_t& { return p.Mods[6].Destination; }, true},
    {"Mod6_Offset", 8, 6, [](TPreset& p) -> int32_t& { return p.Mods[6].Offset; }, true},
    {"Mod6_Amount", 4, 6, [](TPreset& p) -> int32_t& { return p.Mods[6].Amount; }, true},
    {"Mod7_Source", 1, 7, [](TPreset& p) -> int32_t& { return p.Mods[7].Source; }, true},
    {"Mod7_Destination", 5, 7, [](TPreset& p) -> int32_t& { return p.Mods[7].Destination; }, true},
    {"Mod7_Offset", 6, 7, [](TPreset& p) -> int32_t& { return p.Mods[7].Offset; }, true},
    {"Mod7_Amount", 2, 7, [](TPreset& p) -> int32_t& { return p.Mods[7].Amount; }, true},
    {"Mod8_Source", 3, 7, [](TPreset& p) -> int32_t& { return p.Mods[8].Source; }, true},
    {"Mod8_Destination", 7, 7, [](TPreset& p) -> int32_t& { return p.Mods[8].Destination; }, true},
    {"Mod8_Offset", 8, 7, [](TPreset& p) -> int32_t& { return p.Mods[8].Offset; }, true},
    {"Mod8_Amount", 4, 7, [](TPreset& p) -> int32_t& { return p.Mods[8].Amount; }, true},
    {"LFO1_Rate", 1, 8, [](TPreset& p) -> int32_t& { return p.LFOs[1].Rate; }, true},
    {"LFO2_Rate", 2, 8, [](TPreset& p) -> int32_t& { return p.LFOs[2].Rate; }, true},
    {"LFO3_Rate", 3, 8, [](TPreset& p) -> int32_t& { return p.LFOs[3].Rate; }, true},
    {"LFO1_Shape", 5, 8, [](TPreset& p) -> int32_t& { return p.LFOs[1].Shape; }, true},
    {"LFO2_Shape", 6, 8, [](TPreset& p) -> int32_t& { return p.LFOs[2].Shape; }, true},
    {"LFO3_Shape", 7, 8, [](TPreset& p) -> int32_t& { return p.LFOs[3].Shape; }, true},
    {"LFO1_Probability", 4, 8, [](TPreset& p) -> int32_t& { return p.LFOs[1].Probability; }, true},
    {"LFO2_Probability", 8, 8, [](TPreset& p) -> int32_t& { return p.LFOs[2].Probability; }, true},
};

// Runs two tests per row, one for each direction. In the table, odd MODs use layers 1, 2, 5 and 6
// for source, amount, destination and offset, and even ones layers 3, 4, 7 and 8. Each pair shares
// a position: MOD 1 and 2 use 4, MOD 7 and 8 use 7.
class PresetField : public ::testing::TestWithParam<FieldCase> {};

// After the codes are copied into the typed fields, the value of a field tells where it was read.
// Drone_Channel must hold 2009; 2010 would mean that it came from the neighbouring position.
TEST_P(PresetField, IsReadFromItsLayerPosition) {
    const auto& c = GetParam();
    TPreset p(0);
    FillWithCodes(p);
    p.LinesToObjects();
    EXPECT_EQ(c.field(p), Code(c.layer, c.pos));
}

// Loading the codes into the typed fields first is essential: ObjectsToLines writes all mapped
// fields, and those still at their defaults would overwrite codes elsewhere. The -777 matches no
// code, so it may show up at the field's own place and nowhere else. For the two shared Motif1
// fields even that place keeps its code, because Motif2 still holds it.
TEST_P(PresetField, IsWrittenToItsLayerPositionOnly) {
    const auto& c = GetParam();
    TPreset p(0);
    FillWithCodes(p);
    p.LinesToObjects();
    c.field(p) = -777;
    p.ObjectsToLines();
    for (int l = 1; l <= PresetLayerCount; ++l)
        for (int pos = 1; pos <= p.Layers[l - 1].Count; ++pos) {
            const bool here = l == c.layer && pos == c.pos && c.reachesLine;
            EXPECT_EQ(ValueAt(p, l, pos), here ? -777 : Code(l, pos)) << l << "/" << pos;
        }
}

INSTANTIATE_TEST_SUITE_P(Fields, PresetField, ::testing::ValuesIn(FieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Collects the distinct places named in the field table and compares them with the places
// ObjectsToLines really writes. Of the 8 * 20 + 2 * 12 = 184 values, 81 are typed and the other
// 103 must be left alone. A field added to the model without a row in the table makes this test
// fail, provided it writes to a new place.
TEST(Preset, ObjectsToLinesWritesExactlyTheTypedPositions) {
    std::set<std::pair<int, int>> typed;
    for (const FieldCase& c : FieldCases)
        typed.insert({c.layer, c.pos});
    EXPECT_EQ(typed.size(), 81u); // 83 fields, two of them shared by the motifs

    TPreset p(0);
    FillWithCodes(p);
    p.LinesToObjects();
    // Clears Values after the typed fields have taken the codes. A place that shows its code again
    // was written, and one that still holds -1 was not.
    for (auto& layer : p.Layers)
        layer.Values.assign(layer.Count, -1);
    const std::string lineBefore = p.Layers[0].Line;
    p.ObjectsToLines();
    for (int l = 1; l <= PresetLayerCount; ++l)
        for (int pos = 1; pos <= p.Layers[l - 1].Count; ++pos)
            EXPECT_EQ(ValueAt(p, l, pos), typed.count({l, pos}) ? Code(l, pos) : -1) << l << "/" << pos;
    EXPECT_EQ(p.Layers[0].Line, lineBefore); // Values only; the text waits for a build
}

// Position 10 of layer 1 and position 10 of layer 8 each feed one field in both motifs, so reading
// must fill both copies.
TEST(Preset, LinesToObjectsGivesBothMotifsTheSharedValues) {
    TPreset p(0);
    ValueAt(p, 1, 10) = 7;
    ValueAt(p, 8, 10) = 66;
    p.LinesToObjects();
    EXPECT_EQ(p.Motif1.Humanise, 7);
    EXPECT_EQ(p.Motif2.Humanise, 7);
    EXPECT_EQ(p.Motif1.MinVelocity, 66);
    EXPECT_EQ(p.Motif2.MinVelocity, 66);
}

// With different copies in the two motifs, the line gets the values of Motif2: 5 rather than 3,
// and 60 rather than 90. Code that edits such a shared value has to set it in Motif2, or the
// change is lost at the next build.
TEST(Preset, SecondMotifsCopyOfASharedValueIsTheOneTheLineCarries) {
    TPreset p(0);
    p.Motif1.Humanise = 3;
    p.Motif2.Humanise = 5;
    p.Motif1.MinVelocity = 90;
    p.Motif2.MinVelocity = 60;
    p.BuildLine();
    EXPECT_EQ(ValueAt(p, 1, 10), 5);
    EXPECT_EQ(ValueAt(p, 8, 10), 60);
    EXPECT_EQ(p.Layers[0].Line, "<PreL01-50,0,1,0,0,0,0,24,26,5,0,0,0,0,0,1,1,1,1,1>");
}

// The third LFO has no position for its probability in any layer. Reading therefore sets it to
// 100, replacing the 7, and writing leaves all layers as they were, whatever the field holds.
TEST(Preset, ThirdLfoProbabilityIsAlwaysHundred) {
    TPreset p(0);
    FillWithCodes(p);
    p.LFOs[3].Probability = 7;
    p.LinesToObjects();
    EXPECT_EQ(p.LFOs[3].Probability, 100);

    p.LFOs[3].Probability = 55; // written nowhere
    std::vector<std::vector<int32_t>> before;
    for (auto& layer : p.Layers)
        before.push_back(layer.Values);
    p.ObjectsToLines();
    for (int l = 0; l < PresetLayerCount; ++l)
        EXPECT_EQ(p.Layers[l].Values, before[l]) << l + 1;
}

// Starts from changes to typed fields and expects them in the text, which shows that BuildLine
// first copies the fields into Values. Position 7 of layer 4 carries the amount of MOD 8; its -5
// is below that layer's minimum of 0 but is written as it is, because building does not validate.
// The broken text of layer 3 is replaced from its values.
TEST(Preset, BuildLineWritesEveryLayerWithItsMarker) {
    TPreset p(3);
    p.Pad.Position = 77;
    p.Mods[8].Amount = -5;
    p.Layers[2].Line = "garbage";
    p.BuildLine();
    EXPECT_EQ(p.Layers[0].Line, "<PreL01-77,0,1,0,0,0,0,24,26,0,0,0,0,0,0,1,1,1,1,1>");
    EXPECT_EQ(p.Layers[2].Line, "<PreL03-4,1,10,0,0,0,0,75,5,1,0,0,1,0,0,100,1,1,3,3>");
    EXPECT_EQ(p.Layers[3].Line, "<PreL04-90,1,1,0,0,0,-5,100,12,0,1,0,1,0,0,63,1,1,4,4>");
    EXPECT_EQ(p.Layers[9].Line, "<PreL10-6,0,8,2,0,2,3,0,8,0,14,0>");
}

// ---------------------------------------------------------------------------------------------
// Validation

struct Setting {
    // Both count from 1, as in ValueAt.
    int layer, pos;
    int32_t value;
};

struct PresetRangeCase {
    const char* name;
    int index;
    std::vector<Setting> settings; // applied to the default values in order
    int layer, pos;                // the value looked at afterwards
    int32_t expected;
    bool quiet;
    // What Validate must return. It covers reported kinds of correction, so it is false when an
    // offset was merely fitted to the parameter it controls, even though the value itself did
    // change.
    bool changed;
    std::vector<std::string> messages;
};

void PrintTo(const PresetRangeCase& c, std::ostream* os) {
    *os << c.name;
}

class PresetRange : public ::testing::TestWithParam<PresetRangeCase> {};

// Writes into Values and calls Validate directly, so neither text nor typed fields play a part.
// Quiet suppresses the message but not the return value: a tempo of 5 becomes 10 and still counts
// as a change.
TEST_P(PresetRange, ValidateCorrectsTheValue) {
    const auto& c = GetParam();
    CheckedPreset cp(c.index);
    for (const Setting& s : c.settings)
        ValueAt(cp.preset, s.layer, s.pos) = s.value;
    EXPECT_EQ(cp.preset.Validate(c.quiet), c.changed);
    EXPECT_EQ(ValueAt(cp.preset, c.layer, c.pos), c.expected);
    EXPECT_EQ(cp.log.texts, c.messages);
}

// The copy of all layers is taken after the bad values are set. Comparing each layer with it,
// rather than the one place of the case, also shows that the silent offset corrections are skipped
// when checking is off.
TEST_P(PresetRange, RangeCheckOffChangesNothing) {
    const auto& c = GetParam();
    CheckedPreset cp(c.index);
    cp.preset.RangeCheck = false;
    for (const Setting& s : c.settings)
        ValueAt(cp.preset, s.layer, s.pos) = s.value;
    const auto before = cp.preset.Layers;
    EXPECT_FALSE(cp.preset.Validate(false));
    for (int l = 0; l < PresetLayerCount; ++l)
        EXPECT_EQ(cp.preset.Layers[l].Values, before[l].Values);
    EXPECT_TRUE(cp.log.texts.empty());
}

// The preset number is the printed one, slot plus 1. The label must include the trailing blanks of
// the parameter table, which pads to 14 or 15 characters depending on the row, because the message
// takes it over unchanged.
std::string TooHigh(int preset, int layer, int pos, const std::string& paddedLabel, int max, int value) {
    return "Error in Preset " + std::to_string(preset) + ", Layer " + std::to_string(layer) +
           ", Data offset: " + std::to_string(pos) + CRLF + paddedLabel + " parameter is too high!" + CRLF +
           "The maximum allowed is " + std::to_string(max) + ", but the value is " + std::to_string(value) +
           CRLF + "Reseting the value to the maximum allowed.";
}

// MOD offsets follow one of two rules, chosen by the destination. For destinations 0 to 31 the
// parameter's own range applies silently: destination 12 allows 0 to 10, so 20 becomes 10, while
// destination 6 allows 127 although the layer's limit is 111. From 32 to 158 the layer's range
// applies and is reported. The destination is corrected before its offset, so 200 becomes 158 and
// the offset 120 is then reported and cut to 111; likewise -3 becomes 0 and the offset 16 silently
// drops to 13.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetRange,
    ::testing::Values(
        PresetRangeCase{
            "TempoTooLow",
            0,
            {{4, 1, 5}},
            4,
            1,
            10,
            false,
            true,
            {"Error in Preset 1, Layer 4, Data offset: 1\r\nTempo           parameter is too low!\r\n"
             "The minimum allowed is 10, but the value is 5\r\nReseting the value to the minimum allowed."}},
        PresetRangeCase{
            "TempoTooHigh",
            2,
            {{4, 1, 301}},
            4,
            1,
            300,
            false,
            true,
            {"Error in Preset 3, Layer 4, Data offset: 1\r\nTempo           parameter is too high!\r\n"
             "The maximum allowed is 300, but the value is 301\r\nReseting the value to the maximum "
             "allowed."}},
        PresetRangeCase{"TempoAtLimitIsKept", 0, {{4, 1, 300}}, 4, 1, 300, false, false, {}},
        PresetRangeCase{"QuietCorrectsWithoutMessage", 0, {{4, 1, 5}}, 4, 1, 10, true, true, {}},
        PresetRangeCase{"FourteenCharacterLabel",
                        7,
                        {{1, 10, 11}},
                        1,
                        10,
                        10,
                        false,
                        true,
                        {TooHigh(8, 1, 10, "Humanise      ", 10, 11)}},
        PresetRangeCase{"FifteenCharacterLabel",
                        0,
                        {{3, 9, 112}},
                        3,
                        9,
                        111,
                        false,
                        true,
                        {TooHigh(1, 3, 9, "Motif1 MidiChan", 111, 112)}},
        PresetRangeCase{"QuotesInLabel",
                        0,
                        {{7, 9, 4}},
                        7,
                        9,
                        3,
                        false,
                        true,
                        {TooHigh(1, 7, 9, "Chord \"CNTL\"  ", 3, 4)}},
        PresetRangeCase{"NotUsedMustBeZero",
                        0,
                        {{2, 2, 1}},
                        2,
                        2,
                        0,
                        false,
                        true,
                        {TooHigh(1, 2, 2, "not used      ", 0, 1)}},
        PresetRangeCase{"ShortLayerLastPosition",
                        0,
                        {{9, 12, 4}},
                        9,
                        12,
                        3,
                        false,
                        true,
                        {TooHigh(1, 9, 12, "Motif1 Offset  ", 3, 4)}},
        PresetRangeCase{"SecondShortLayer",
                        1,
                        {{10, 11, 41}},
                        10,
                        11,
                        40,
                        false,
                        true,
                        {TooHigh(2, 10, 11, "Motif2 Rhy Num ", 40, 41)}},
        PresetRangeCase{"ControllerOffsetTooHighOddRouting",
                        0,
                        {{5, 4, 40}, {6, 4, 120}},
                        6,
                        4,
                        111,
                        false,
                        true,
                        {TooHigh(1, 6, 4, "MOD Offset 1   ", 111, 120)}},
        PresetRangeCase{
            "ControllerOffsetTooLowEvenRouting",
            0,
            {{7, 7, 158}, {8, 7, -4}},
            8,
            7,
            0,
            false,
            true,
            {"Error in Preset 1, Layer 8, Data offset: 7\r\nMOD Offset 8    parameter is too low!\r\n"
             "The minimum allowed is 0, but the value is -4\r\nReseting the value to the minimum "
             "allowed."}},
        PresetRangeCase{"ParameterOffsetClampedSilentlyHigh", 0, {{6, 5, 20}}, 6, 5, 10, false, false, {}},
        PresetRangeCase{
            "ParameterOffsetClampedSilentlyLow", 0, {{7, 4, 8}, {8, 4, 0}}, 8, 4, 2, false, false, {}},
        PresetRangeCase{
            "ParameterRangeWinsOverLineRange", 0, {{5, 4, 6}, {6, 4, 127}}, 6, 4, 127, false, false, {}},
        PresetRangeCase{"LastParameterDestination", 0, {{7, 6, 31}, {8, 6, 99}}, 8, 6, 13, false, false, {}},
        PresetRangeCase{"FirstControllerDestination",
                        0,
                        {{7, 6, 32}, {8, 6, 112}},
                        8,
                        6,
                        111,
                        false,
                        true,
                        {TooHigh(1, 8, 6, "MOD Offset 6   ", 111, 112)}},
        PresetRangeCase{
            "DestinationCorrectedBeforeItsOffset",
            0,
            {{5, 6, 200}, {6, 6, 120}},
            6,
            6,
            111,
            false,
            true,
            {TooHigh(1, 5, 6, "MOD Destin 5  ", 158, 200), TooHigh(1, 6, 6, "MOD Offset 5   ", 111, 120)}},
        PresetRangeCase{
            "NegativeDestinationBecomesGlobalKey",
            0,
            {{7, 5, -3}, {8, 5, 16}},
            8,
            5,
            13,
            false,
            true,
            {"Error in Preset 1, Layer 7, Data offset: 5\r\nMOD Destin 4   parameter is too low!\r\n"
             "The minimum allowed is 0, but the value is -3\r\nReseting the value to the minimum "
             "allowed."}},
        PresetRangeCase{
            "ExtremeValues",
            0,
            {{3, 8, INT32_MIN}},
            3,
            8,
            1,
            false,
            true,
            {"Error in Preset 1, Layer 3, Data offset: 8\r\nLFO3 Rate       parameter is too low!\r\n"
             "The minimum allowed is 1, but the value is -2147483648\r\nReseting the value to the "
             "minimum allowed."}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two default offsets of 20 exceed the 0 to 10 allowed by their destinations 12 and 21. Parsing
// lowers them to 10 in Values and in the typed fields without a message, but the text still shows
// 20 until it is built again. Text and values may thus differ after a parse that reported nothing.
TEST(PresetValidate, DefaultPresetNeedsOnlyTheTwoSilentOffsetCorrections) {
    CheckedPreset cp;
    const std::string layer6 = cp.preset.Layers[5].Line;
    ASSERT_EQ(layer6, "<PreL06-1,0,1,50,20,20,6,2,16,127,1,0,1,0,0,100,3,3,6,6>");
    cp.preset.ParseLine(false);
    EXPECT_TRUE(cp.log.texts.empty());
    EXPECT_EQ(cp.preset.Layers[5].Line, layer6); // no reported change, so no rebuild
    EXPECT_EQ(ValueAt(cp.preset, 6, 5), 10);     // MOD 3 -> Mot1Posi (0-10)
    EXPECT_EQ(ValueAt(cp.preset, 6, 6), 10);     // MOD 5 -> Mot2Posi (0-10)
    EXPECT_EQ(cp.preset.Mods[3].Offset, 10);
    EXPECT_EQ(cp.preset.Mods[5].Offset, 10);
    EXPECT_EQ(cp.preset.Mods[1].Offset, 50);

    cp.preset.BuildLine(); // the next build shows the corrected offsets
    EXPECT_EQ(cp.preset.Layers[5].Line, "<PreL06-1,0,1,50,10,10,6,2,16,127,1,0,1,0,0,100,3,3,6,6>");
}

// The parser skips the first eight characters without checking them, so "<XXXX99-" and "garbage-"
// both pass as markers. The tempo of 5 is reported and raised to 10, and that one change causes
// all layers to be written again, including layer 1, whose values were fine.
TEST(PresetValidate, ReportedChangeRebuildsAllLayersWithTheirMarkers) {
    CheckedPreset cp(5);
    cp.preset.Layers[3].Line = "<XXXX99-5,1,1,0,0,0,0,100,12,0,1,0,1,0,0,63,1,1,4,4>";
    cp.preset.Layers[0].Line = "garbage-50,0,1,0,0,0,0,24,26,0,0,0,0,0,0,1,1,1,1,1>";
    cp.preset.ParseLine(false);
    ASSERT_EQ(cp.log.texts.size(), 1u);
    EXPECT_EQ(cp.preset.Layers[3].Line, "<PreL04-10,1,1,0,0,0,0,100,12,0,1,0,1,0,0,63,1,1,4,4>");
    EXPECT_EQ(cp.preset.Layers[0].Line, "<PreL01-50,0,1,0,0,0,0,24,26,0,0,0,0,0,0,1,1,1,1,1>");
    // The rebuild also shows the silent corrections made in the same pass.
    EXPECT_EQ(cp.preset.Layers[5].Line, "<PreL06-1,0,1,50,10,10,6,2,16,127,1,0,1,0,0,100,3,3,6,6>");
}

// The two ranges for a controller differ: ModOffsetLimit offers up to 127, while layer 6 accepts
// up to 111. An offset set to the offered maximum is therefore cut by 16 when the line is built
// and parsed again. BuildLine is needed in between, because ParseLine reads the text and would
// otherwise overwrite the edited fields with the old ones.
TEST(PresetValidate, EditorControllerOffsetAboveLineRangeIsSetBackWithMessage) {
    CheckedPreset cp(0);
    cp.preset.Mods[1].Destination = 40;
    cp.preset.Mods[1].Offset = cp.preset.ModOffsetLimit(1, true);
    EXPECT_EQ(cp.preset.Mods[1].Offset, 127);
    cp.preset.BuildLine();
    cp.preset.ParseLine(false);
    EXPECT_EQ(cp.preset.Mods[1].Offset, 111);
    EXPECT_EQ(cp.log.texts, std::vector<std::string>{TooHigh(1, 6, 4, "MOD Offset 1   ", 111, 127)});
}

// A short layer takes its 12 values and leaves the rest of the text unread, so the 999s cause
// neither messages nor a larger Values. Since no value was corrected, the long text also stays as
// it was.
TEST(PresetValidate, ShortLayerValuesBeyondTwelveAreNeverExamined) {
    CheckedPreset cp;
    cp.preset.Layers[8].Line = "<PreL09-8,0,8,1,0,1,3,0,8,0,1,0,999,999,999,999,999,999,999,999>";
    cp.preset.ParseLine(false);
    EXPECT_TRUE(cp.log.texts.empty());
    EXPECT_EQ(cp.preset.Layers[8].Values.size(), 12u);
    EXPECT_EQ(cp.preset.Layers[8].Line, "<PreL09-8,0,8,1,0,1,3,0,8,0,1,0,999,999,999,999,999,999,999,999>");
}

// 5000 is above the maximum of each position, unused ones included, as those allow just 0. That
// makes 8 * 20 + 2 * 12 = 184 messages, which also shows that a preset's pass does not end at the
// first error.
TEST(PresetValidate, EveryValueOutOfRangeGivesOneMessageEach) {
    CheckedPreset cp(1);
    for (auto& layer : cp.preset.Layers)
        layer.Values.assign(layer.Count, 5000);
    // Offsets aimed at parameters are corrected silently: layers 5 and 7 hold destination 158
    // after their own correction, so every offset is aimed at a controller and reported too.
    EXPECT_TRUE(cp.preset.Validate(false));
    EXPECT_EQ(cp.log.texts.size(), 8u * 20u + 2u * 12u);
    // Compares with the model's own table, so this confirms that values land on the table's
    // maximum, not that the table is right. The layer range cases below check the numbers
    // themselves.
    for (int l = 1; l <= PresetLayerCount; ++l)
        for (int pos = 1; pos <= cp.preset.Layers[l - 1].Count; ++pos)
            EXPECT_EQ(ValueAt(cp.preset, l, pos), LayerParams[l - 1][pos - 1].Max) << l << "/" << pos;
}

// Each layer's minima and maxima as the device documents them, written out here so that a range
// changed in the code's own table shows.
struct LayerRangeCase {
    int layer;
    // Comma-separated, one number per position, and as many as the layer has values: 20 or 12.
    const char* minima;
    const char* maxima;
};

void PrintTo(const LayerRangeCase& c, std::ostream* os) {
    *os << "layer " << c.layer;
}

class PresetLayerRange : public ::testing::TestWithParam<LayerRangeCase> {};

// Sets a whole layer to each bound and then one step beyond it. Values on a bound must pass
// without a change or message; values beyond it must return to the bound with one message per
// position. A fresh preset is used for each pass, so earlier corrections cannot hide later ones.
TEST_P(PresetLayerRange, EveryPositionIsHeldToItsDocumentedRange) {
    const auto& c = GetParam();
    const std::vector<int32_t> minima = Split(c.minima), maxima = Split(c.maxima);
    const size_t count = size_t(LayerValueCount(c.layer));
    // These have to stop the test on a mismatch, because the loops below index both lists up to
    // count.
    ASSERT_EQ(minima.size(), count);
    ASSERT_EQ(maxima.size(), count);
    const struct {
        const char* what;
        const std::vector<int32_t>& bound;
        // 0 keeps the value on the bound; 1 or -1 moves it just outside.
        int32_t past; // added to the bound to set the value
    } passes[] = {{"at the maximum", maxima, 0},
                  {"at the minimum", minima, 0},
                  {"above the maximum", maxima, 1},
                  {"below the minimum", minima, -1}};
    for (const auto& pass : passes) {
        CheckedPreset cp(3);
        // Every MOD aimed at a controller: its offset is then held to its layer's range, not to a
        // parameter's.
        for (int pos = 4; pos <= 7; ++pos)
            ValueAt(cp.preset, 5, pos) = ValueAt(cp.preset, 7, pos) = 40;
        // Runs after the destinations are set to 40, so for layers 5 and 7 it replaces them with
        // the bound under test. Offsets in layers 6 and 8 may then be fitted silently, for example
        // when a destination becomes 0, but that adds no message and does not alter the result of
        // Validate.
        for (size_t pos = 1; pos <= count; ++pos)
            ValueAt(cp.preset, c.layer, int(pos)) = pass.bound[pos - 1] + pass.past;
        EXPECT_EQ(cp.preset.Validate(false), pass.past != 0) << pass.what;
        for (size_t pos = 1; pos <= count; ++pos)
            EXPECT_EQ(ValueAt(cp.preset, c.layer, int(pos)), pass.bound[pos - 1])
                << pass.what << ", position " << pos;
        EXPECT_EQ(cp.log.texts.size(), pass.past != 0 ? count : 0u) << pass.what;
    }
}

// These lists have to be changed together with the model's table whenever a range changes. Layer
// 4, position 1, for instance, runs from 10 to 300, the tempo limits also used in the single-value
// cases. Where both lists hold 0, the position is unused and accepts nothing else.
INSTANTIATE_TEST_SUITE_P(
    Layers, PresetLayerRange,
    ::testing::Values(LayerRangeCase{1, "1,0,1,0,0,0,0,1,0,0,0,0,0,0,0,1,1,1,1,1",
                                     "100,0,7,12,12,12,12,107,111,10,8,12,5,0,0,7,40,40,10,10"},
                      LayerRangeCase{2, "1,0,1,0,0,0,0,1,0,0,1,0,0,0,0,0,1,1,1,1",
                                     "100,0,6,100,100,100,100,107,111,1,4,6,5,0,0,127,6,6,10,10"},
                      LayerRangeCase{3, "2,1,1,0,0,0,0,1,0,0,0,0,1,0,0,0,1,1,1,1",
                                     "6,4,19,12,12,12,12,107,111,3,7,1,18,0,0,127,40,40,10,10"},
                      LayerRangeCase{4, "10,1,1,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,1,1",
                                     "300,13,15,100,100,100,100,100,111,6,1,1,16,0,0,127,16,33,10,10"},
                      LayerRangeCase{5, "0,0,1,0,0,0,0,0,1,0,1,0,1,0,0,0,21,21,1,1",
                                     "20,0,16,158,158,158,158,46,16,127,8,1,5,0,0,127,40,40,10,10"},
                      LayerRangeCase{6, "1,0,1,0,0,0,0,0,1,0,1,0,0,0,0,0,1,1,1,1",
                                     "6,0,40,111,111,111,111,46,16,127,3,1,10,0,0,127,6,6,10,10"},
                      LayerRangeCase{7, "1,0,4,0,0,0,0,0,0,0,0,0,0,0,0,0,1,4,1,1",
                                     "6,0,32,158,158,158,158,46,3,127,32,1,1,0,0,127,16,32,10,10"},
                      LayerRangeCase{8, "0,1,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,1,1",
                                     "9,40,3,111,111,111,111,100,9,99,100,1,8,0,0,127,20,129,10,10"},
                      LayerRangeCase{9, "0,0,1,1,0,1,1,0,4,0,1,0", "10,0,16,6,0,40,6,0,32,9,40,3"},
                      LayerRangeCase{10, "0,0,1,1,0,1,1,0,4,0,1,0", "10,0,16,6,0,40,6,0,32,9,40,3"}),
    [](const auto& info) { return "Layer" + std::to_string(info.param.layer); });

// Values are stored one by one while a line is read, so an error does not undo what came before
// it. Layer 1 already holds 61 and layer 3 its first two numbers when "x" throws, and layer 4 is
// not reached. After a ConvertError, Values is thus a mixture of new and old, while the typed
// fields still describe the preset as it was before the call.
TEST(PresetParse, ConversionErrorKeepsEarlierLayersAndLeavesTypedFields) {
    TPreset p(0);
    p.Layers[0].Line = "<PreL01-61,0,1>";
    p.Layers[2].Line = "<PreL03-3,2,x,1>";
    p.Layers[3].Line = "<PreL04-120>";
    try {
        p.ParseLine(false);
        FAIL() << "no ConvertError";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.field(), "x");
        EXPECT_STREQ(e.what(), "\"x\" is an invalid integer");
    }
    EXPECT_EQ(ValueAt(p, 1, 1), 61);
    EXPECT_EQ(ValueAt(p, 3, 1), 3);
    EXPECT_EQ(ValueAt(p, 3, 2), 2);
    EXPECT_EQ(ValueAt(p, 3, 3), 10); // the failing field and everything after keep their old values
    EXPECT_EQ(ValueAt(p, 4, 1), 90); // later layers are not parsed
    EXPECT_EQ(p.Pad.Position, 50);   // typed fields are filled only after a complete parse
}

// "<PreL0" has six characters, fewer than the eight of a marker, so there is no text where the
// first value should start. This is reported as a conversion error with an empty field, and the
// default 8 stays in place.
TEST(PresetParse, LayerShorterThanItsMarkerFailsCleanly) {
    TPreset p(0);
    p.Layers[4].Line = "<PreL0";
    EXPECT_EQ(ConvertErrorFieldOf(p.Layers[4]), "");
    EXPECT_EQ(p.Layers[4].Values[0], 8);
}

// ---------------------------------------------------------------------------------------------
// ModOffsetLimit

struct ModLimitCase {
    // Used as the test name, so it must be unique and free of blanks or punctuation.
    const char* name;
    int modNum;
    int32_t destination; // set on Mods[modNum] when modNum is 1 to 8
    // True asks for the upper end of the offset range, false for the lower end.
    bool wantMax;
    int32_t expected;
    const char* message; // nullptr: none
};

void PrintTo(const ModLimitCase& c, std::ostream* os) {
    *os << c.name;
}

class PresetModOffsetLimit : public ::testing::TestWithParam<ModLimitCase> {};

// Reads the limit straight from the typed Destination, so no build or parse is needed after
// changing it. Messages about a bad MOD number arrive even though range checking is off.
TEST_P(PresetModOffsetLimit, FollowsTheDestination) {
    const auto& c = GetParam();
    CheckedPreset cp;
    cp.preset.RangeCheck = false; // the limit does not depend on range checking
    // Guards the access to Mods: the cases with numbers 0, 9 and -1 are there to test the
    // function's own check and must not index the container here.
    if (c.modNum >= 1 && c.modNum <= 8) cp.preset.Mods[c.modNum].Destination = c.destination;
    EXPECT_EQ(cp.preset.ModOffsetLimit(c.modNum, c.wantMax), c.expected);
    if (c.message)
        EXPECT_EQ(cp.log.texts, std::vector<std::string>{c.message});
    else
        EXPECT_TRUE(cp.log.texts.empty());
}

// An invalid MOD number yields 1 for either end, together with a message. Destinations up to 31
// give the limits of their row in ModDestParams, such as 1 and 100 for destination 4. From 32 to
// 158 the answer is 0 or 127, which is wider than the 0 to 111 that validation applies to those
// offsets.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetModOffsetLimit,
    ::testing::Values(
        ModLimitCase{"ModNumZero", 0, 0, true, 1, "The Mod num should be between 1 and 8 this value is 0"},
        ModLimitCase{"ModNumNine", 9, 0, false, 1, "The Mod num should be between 1 and 8 this value is 9"},
        ModLimitCase{"ModNumNegative", -1, 0, true, 1,
                     "The Mod num should be between 1 and 8 this value is -1"},
        ModLimitCase{"PadPosiMax", 1, 4, true, 100, nullptr},
        ModLimitCase{"PadPosiMin", 1, 4, false, 1, nullptr},
        ModLimitCase{"GlobalKeyMax", 2, 0, true, 13, nullptr},
        ModLimitCase{"DronePosiMin", 3, 8, false, 2, nullptr},
        ModLimitCase{"MotsHumnMax", 4, 31, true, 13, nullptr},
        ModLimitCase{"Mot1PosiMax", 5, 12, true, 10, nullptr},
        ModLimitCase{"FirstControllerMax", 6, 32, true, 127, nullptr},
        ModLimitCase{"FirstControllerMin", 6, 32, false, 0, nullptr},
        ModLimitCase{"LastControllerMax", 7, 158, true, 127, nullptr},
        ModLimitCase{"DroneTypeMax", 8, 9, true, 4, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
