#include "model/Preset.h"

#include "model/Texts.h"

#include <algorithm>

namespace zolt {
namespace {

struct RawParam {
    int layer, pos;
    const char* label;
    int32_t min, max, def;
};

// The device's layer parameters: label, range and default of every layer position.
const RawParam RawLayerParams[] = {
    // layer 1
    {1, 1, "Pad Pos", 1, 100, 50},       // Pad.Position
    {1, 2, "not used", 0, 0, 0},         // carried only
    {1, 3, "Pad Strum", 1, 7, 1},        // Pad.Strum
    {1, 4, "MOD Source1", 0, 12, 0},     // Mods[1].Source
    {1, 5, "MOD Source3", 0, 12, 0},     // Mods[3].Source
    {1, 6, "MOD Source5", 0, 12, 0},     // Mods[5].Source
    {1, 7, "MOD Source7", 0, 12, 0},     // Mods[7].Source
    {1, 8, "LFO1 Rate", 1, 107, 24},     // LFOs[1].Rate
    {1, 9, "Pad Midi Chan", 0, 111, 26}, // Pad.Channel
    {1, 10, "Humanise", 0, 10, 0},       // Motif1.Humanise, Motif2.Humanise
    {1, 11, "Global Load", 0, 8, 0},     // carried only
    {1, 12, "Chord Degree", 0, 12, 0},   // carried only
    {1, 13, "Load Sequence", 0, 5, 0},   // carried only
    {1, 14, "Menu 2  1", 0, 0, 0},       // carried only
    {1, 15, "Menu 3  1", 0, 0, 0},       // carried only
    {1, 16, "Cntlr screen", 1, 7, 1},    // carried only
    {1, 17, "Pattern Load", 1, 40, 1},   // carried only
    {1, 18, "Rhythm Load", 1, 40, 1},    // carried only
    {1, 19, "Menu 4  1", 1, 10, 1},      // carried only
    {1, 20, "Menu 5  1", 1, 10, 1},      // carried only
    // layer 2
    {2, 1, "Pad Range", 1, 100, 10},      // Pad.Range
    {2, 2, "not used", 0, 0, 0},          // carried only
    {2, 3, "Pad Spread", 1, 6, 2},        // Pad.Spread
    {2, 4, "MOD Amount 1", 0, 100, 0},    // Mods[1].Amount
    {2, 5, "MOD Amount 3", 0, 100, 0},    // Mods[3].Amount
    {2, 6, "MOD Amount 5", 0, 100, 0},    // Mods[5].Amount
    {2, 7, "MOD Amount 7", 0, 100, 0},    // Mods[7].Amount
    {2, 8, "LFO2 Rate", 1, 107, 29},      // LFOs[2].Rate
    {2, 9, "Drone Chan", 0, 111, 19},     // Drone.Channel
    {2, 10, "Clock In/Out", 0, 1, 0},     // carried only
    {2, 11, "Polychn Num", 1, 4, 1},      // Pad.PolyChannels
    {2, 12, "Chord Type", 0, 6, 0},       // carried only
    {2, 13, "Seq Chord", 0, 5, 1},        // carried only
    {2, 14, "Menu 2  2", 0, 0, 0},        // carried only
    {2, 15, "Menu 3  2", 0, 0, 0},        // carried only
    {2, 16, "Cntlr - Val1", 0, 127, 100}, // carried only
    {2, 17, "Pat Direct", 1, 6, 1},       // carried only
    {2, 18, "Rhy  Direct", 1, 6, 1},      // carried only
    {2, 19, "Menu 4  2", 1, 10, 2},       // carried only
    {2, 20, "Menu 5  2", 1, 10, 2},       // carried only
    // layer 3
    {3, 1, "Drone Position", 2, 6, 4},    // Drone.Position
    {3, 2, "Drone Type", 1, 4, 1},        // Drone.DroneType
    {3, 3, "Drone Trig", 1, 19, 10},      // Drone.Trigger
    {3, 4, "MOD Source 2", 0, 12, 0},     // Mods[2].Source
    {3, 5, "MOD Source 4", 0, 12, 0},     // Mods[4].Source
    {3, 6, "MOD Source 6", 0, 12, 0},     // Mods[6].Source
    {3, 7, "MOD Source 8", 0, 12, 0},     // Mods[8].Source
    {3, 8, "LFO3 Rate", 1, 107, 75},      // LFOs[3].Rate
    {3, 9, "Motif1 MidiChan", 0, 111, 5}, // Motif1.Channel
    {3, 10, "Clk Out PPQ", 0, 3, 1},      // carried only
    {3, 11, "Clock Source", 0, 7, 0},     // carried only
    {3, 12, "Drone On/Off", 0, 1, 0},     // Drone.OnOff
    {3, 13, "Choose Section", 1, 18, 1},  // carried only
    {3, 14, "Menu 2  3", 0, 0, 0},        // carried only
    {3, 15, "Menu 3  3", 0, 0, 0},        // carried only
    {3, 16, "Cntlr - Val2", 0, 127, 100}, // carried only
    {3, 17, "Pat Rhy Sel", 1, 40, 1},     // carried only
    {3, 18, "Rhy Pat Sel", 1, 40, 1},     // carried only
    {3, 19, "Menu 4  3", 1, 10, 3},       // carried only
    {3, 20, "Menu 5  3", 1, 10, 3},       // carried only
    // layer 4
    {4, 1, "Tempo", 10, 300, 90},          // carried only
    {4, 2, "Key", 1, 13, 1},               // carried only
    {4, 3, "Mode", 1, 15, 1},              // carried only
    {4, 4, "MOD Amount 2", 0, 100, 0},     // Mods[2].Amount
    {4, 5, "MOD Amount 4", 0, 100, 0},     // Mods[4].Amount
    {4, 6, "MOD Amount 6", 0, 100, 0},     // Mods[6].Amount
    {4, 7, "MOD Amount 8", 0, 100, 0},     // Mods[8].Amount
    {4, 8, "LFO1 Prob", 0, 100, 100},      // LFOs[1].Probability
    {4, 9, "Motif2 MidiChan", 0, 111, 12}, // Motif2.Channel
    {4, 10, "Out Clk Div", 0, 6, 0},       // carried only
    {4, 11, "PAD Chrd Invert", 0, 1, 1},   // Pad.ChordInvert
    {4, 12, "Pad - On/Off", 0, 1, 0},      // Pad.OnOff
    {4, 13, "Seq Song Sectn", 1, 16, 1},   // carried only
    {4, 14, "Menu 2 4", 0, 0, 0},          // carried only
    {4, 15, "Menu 3 4", 0, 0, 0},          // carried only
    {4, 16, "Cntlr - Val2", 0, 127, 63},   // carried only
    {4, 17, "Pat Step Sel", 0, 16, 1},     // carried only
    {4, 18, "Rhy Beat Sel", 0, 33, 1},     // carried only
    {4, 19, "Menu 4 4", 1, 10, 4},         // carried only
    {4, 20, "Menu 5 4", 1, 10, 4},         // carried only
    // layer 5
    {5, 1, "Motif Pos", 0, 20, 8},        // carried only
    {5, 2, "not used", 0, 0, 0},          // carried only
    {5, 3, "Pat Length", 1, 16, 8},       // carried only
    {5, 4, "MOD Destin 1", 0, 158, 4},    // Mods[1].Destination
    {5, 5, "MOD Destin 3", 0, 158, 12},   // Mods[3].Destination
    {5, 6, "MOD Destin 5", 0, 158, 21},   // Mods[5].Destination
    {5, 7, "MOD Destin 7", 0, 158, 8},    // Mods[7].Destination
    {5, 8, "LFO1 Shape", 0, 46, 1},       // LFOs[1].Shape
    {5, 9, "Cntrl MidiChan", 1, 16, 15},  // carried only
    {5, 10, "Pad Velocity", 0, 127, 127}, // Pad.Velocity
    {5, 11, "Global Save", 1, 8, 1},      // carried only
    {5, 12, "Motif1 On/Off", 0, 1, 0},    // Motif1.OnOff
    {5, 13, "Sequence Save", 1, 5, 1},    // carried only
    {5, 14, "Menu 2 5", 0, 0, 0},         // carried only
    {5, 15, "Menu 3 5", 0, 0, 0},         // carried only
    {5, 16, "Cntlr - n/a", 0, 127, 63},   // carried only
    {5, 17, "Pattern Save", 21, 40, 21},  // carried only
    {5, 18, "Rhythm Save", 21, 40, 21},   // carried only
    {5, 19, "Menu 4 5", 1, 10, 5},        // carried only
    {5, 20, "Menu 5 5", 1, 10, 5},        // carried only
    // layer 6
    {6, 1, "Motif Vari", 1, 6, 1},          // carried only
    {6, 2, "not used", 0, 0, 0},            // carried only
    {6, 3, "Motif Pat", 1, 40, 1},          // carried only
    {6, 4, "MOD Offset 1", 0, 111, 50},     // Mods[1].Offset
    {6, 5, "MOD Offset 3", 0, 111, 20},     // Mods[3].Offset
    {6, 6, "MOD Offset 5", 0, 111, 20},     // Mods[5].Offset
    {6, 7, "MOD Offset 7", 0, 111, 6},      // Mods[7].Offset
    {6, 8, "LFO2 Shape", 0, 46, 2},         // LFOs[2].Shape
    {6, 9, "Transpose Chan", 1, 16, 16},    // carried only
    {6, 10, "Motif 1 VEL", 0, 127, 127},    // Motif1.Velocity
    {6, 11, "PAD Quatize", 1, 3, 1},        // Pad.Quantize
    {6, 12, "Motif1 - On/Off", 0, 1, 0},    // Motif2.OnOff
    {6, 13, "Seq Chord Attr", 0, 10, 1},    // carried only
    {6, 14, "Menu 2 6", 0, 0, 0},           // carried only
    {6, 15, "Menu 3 6", 0, 0, 0},           // carried only
    {6, 16, "Cntlr Mot1 Vol", 0, 127, 100}, // carried only
    {6, 17, "Pat Clk Div", 1, 6, 3},        // carried only
    {6, 18, "Rhy Clk Div", 1, 6, 3},        // carried only
    {6, 19, "Menu 4 6", 1, 10, 6},          // carried only
    {6, 20, "Menu 5 6", 1, 10, 6},          // carried only
    // layer 7
    {7, 1, "Motif Clk Div", 1, 6, 3},       // carried only
    {7, 2, "not used", 0, 0, 0},            // carried only
    {7, 3, "Motif Rhy Len", 4, 32, 8},      // carried only
    {7, 4, "MOD Destin 2", 0, 158, 5},      // Mods[2].Destination
    {7, 5, "MOD Destin 4", 0, 158, 13},     // Mods[4].Destination
    {7, 6, "MOD Destin 6", 0, 158, 22},     // Mods[6].Destination
    {7, 7, "MOD Destin 8", 0, 158, 9},      // Mods[8].Destination
    {7, 8, "LFO3 Shape", 0, 46, 4},         // LFOs[3].Shape
    {7, 9, "Chord \"CNTL\"", 0, 3, 1},      // carried only
    {7, 10, "Motif2 Vel", 0, 127, 127},     // Motif2.Velocity
    {7, 11, "Volca Vel", 0, 32, 0},         // carried only
    {7, 12, "11th layer", 0, 1, 0},         // carried only
    {7, 13, "Seq \"Arm\"", 0, 1, 1},        // carried only
    {7, 14, "Menu 2", 0, 0, 0},             // carried only
    {7, 15, "Menu 3", 0, 0, 0},             // carried only
    {7, 16, "Cntlr Mot2 Vol", 0, 127, 100}, // carried only
    {7, 17, "Pat Length", 1, 16, 8},        // carried only
    {7, 18, "Rhy Length", 4, 32, 8},        // carried only
    {7, 19, "Menu 4", 1, 10, 7},            // carried only
    {7, 20, "Menu 5", 1, 10, 7},            // carried only
    // layer 8
    {8, 1, "Motif Accent", 0, 9, 0},      // carried only
    {8, 2, "Motif Rhythm", 1, 40, 1},     // carried only
    {8, 3, "Motif Offset", 0, 3, 0},      // carried only
    {8, 4, "MOD Offset 2", 0, 111, 50},   // Mods[2].Offset
    {8, 5, "MOD Offset 4", 0, 111, 16},   // Mods[4].Offset
    {8, 6, "MOD Offset 6", 0, 111, 16},   // Mods[6].Offset
    {8, 7, "MOD Offset 8", 0, 111, 4},    // Mods[8].Offset
    {8, 8, "LFO2 Prob", 0, 100, 100},     // LFOs[2].Probability
    {8, 9, "Start/Stop Port", 0, 9, 1},   // carried only
    {8, 10, "Motif min Vel", 0, 99, 75},  // Motif1.MinVelocity, Motif2.MinVelocity
    {8, 11, "FW Ver Ser Num", 0, 100, 0}, // carried only
    {8, 12, "OPEN 11th layer", 0, 1, 0},  // carried only
    {8, 13, "Seq: Edit Song", 1, 8, 1},   // carried only
    {8, 14, "Menu 2", 0, 0, 0},           // carried only
    {8, 15, "Menu 3", 0, 0, 0},           // carried only
    {8, 16, "Cntlr - CC2", 0, 127, 63},   // carried only
    {8, 17, "Pat Step val", 0, 20, 0},    // carried only
    {8, 18, "Rhy Beat val", 0, 129, 0},   // carried only
    {8, 19, "Menu 4", 1, 10, 8},          // carried only
    {8, 20, "Menu 5", 1, 10, 8},          // carried only
    // layer 9
    {9, 1, "Motif1 Position", 0, 10, 8}, // Motif1.Position
    {9, 2, "Motif1 NOT USED", 0, 0, 0},  // carried only
    {9, 3, "Motif1 Patt Len", 1, 16, 8}, // Motif1.PatternLength
    {9, 4, "Motif1 Vari", 1, 6, 1},      // Motif1.Variation
    {9, 5, "Motif1 NOT USED", 0, 0, 0},  // carried only
    {9, 6, "Motif1 Pat Num", 1, 40, 1},  // Motif1.PatternNum
    {9, 7, "Motif1 Clik Div", 1, 6, 3},  // Motif1.ClockDiv
    {9, 8, "Motif1 NOT USED", 0, 0, 0},  // carried only
    {9, 9, "Motif1 Rhy Len", 4, 32, 8},  // Motif1.RhythmLength
    {9, 10, "Motif1 Accent", 0, 9, 0},   // Motif1.Accent
    {9, 11, "Motif1 Rhy Num", 1, 40, 1}, // Motif1.RhythmNum
    {9, 12, "Motif1 Offset", 0, 3, 0},   // Motif1.Offset
    // layer 10
    {10, 1, "Motif2 Position", 0, 10, 6},  // Motif2.Position
    {10, 2, "Motif2 NOT USED", 0, 0, 0},   // carried only
    {10, 3, "Motif2 Patt Len", 1, 16, 8},  // Motif2.PatternLength
    {10, 4, "Motif2 Vari", 1, 6, 2},       // Motif2.Variation
    {10, 5, "Motif2 NOT USED", 0, 0, 0},   // carried only
    {10, 6, "Motif2 Pat Num", 1, 40, 2},   // Motif2.PatternNum
    {10, 7, "Motif2 Clik Div", 1, 6, 3},   // Motif2.ClockDiv
    {10, 8, "Motif2 NOT USED", 0, 0, 0},   // carried only
    {10, 9, "Motif2 Rhy Len", 4, 32, 8},   // Motif2.RhythmLength
    {10, 10, "Motif2 Accent", 0, 9, 0},    // Motif2.Accent
    {10, 11, "Motif2 Rhy Num", 1, 40, 14}, // Motif2.RhythmNum
    {10, 12, "Motif2 Offset", 0, 3, 0},    // Motif2.Offset
};

int LabelWidth(int layer) {
    return (layer == 1 || layer == 2 || layer == 5 || layer == 7) ? 14 : 15;
}

std::string Padded(std::string label, size_t width) {
    if (label.size() < width) label.append(width - label.size(), ' ');
    return label;
}

std::array<std::array<TLayerParam, LayerParamRows>, PresetLayerCount> MakeLayerParams() {
    std::array<std::array<TLayerParam, LayerParamRows>, PresetLayerCount> t{};
    for (int l = 1; l <= PresetLayerCount; ++l)
        for (int p = 1; p <= LayerParamRows; ++p)
            t[l - 1][p - 1] = {Padded("N/A Small Line", LabelWidth(l)), 0, 0, 0};
    for (const RawParam& r : RawLayerParams)
        t[r.layer - 1][r.pos - 1] = {Padded(r.label, LabelWidth(r.layer)), r.min, r.max, r.def};
    return t;
}

// Calls f(layer, position, field) for every typed field, in the order Drone, Pad, Motif1, Motif2,
// Mods[1..8], LFOs[1..3]. The order matters when writing back: the motifs share "Humanise" (1/10)
// and "Motif min Vel" (8/10), and Motif2's copy, written last, is the one the line carries.
template <class P, class F> void ForEachField(P& p, F&& f) {
    f(2, 9, p.Drone.Channel);
    f(3, 12, p.Drone.OnOff);
    f(3, 1, p.Drone.Position);
    f(3, 2, p.Drone.DroneType);
    f(3, 3, p.Drone.Trigger);

    f(1, 9, p.Pad.Channel);
    f(4, 12, p.Pad.OnOff);
    f(1, 1, p.Pad.Position);
    f(1, 3, p.Pad.Strum);
    f(2, 1, p.Pad.Range);
    f(2, 3, p.Pad.Spread);
    f(2, 11, p.Pad.PolyChannels);
    f(4, 11, p.Pad.ChordInvert);
    f(6, 11, p.Pad.Quantize);
    f(5, 10, p.Pad.Velocity);

    auto motif = [&](auto& m, int chanLayer, int onOffLayer, int velLayer, int layer) {
        f(chanLayer, 9, m.Channel);
        f(onOffLayer, 12, m.OnOff);
        f(layer, 1, m.Position);
        f(velLayer, 10, m.Velocity);
        f(8, 10, m.MinVelocity);
        f(layer, 6, m.PatternNum);
        f(layer, 4, m.Variation);
        f(layer, 3, m.PatternLength);
        f(layer, 11, m.RhythmNum);
        f(layer, 9, m.RhythmLength);
        f(layer, 7, m.ClockDiv);
        f(layer, 10, m.Accent);
        f(1, 10, m.Humanise);
        f(layer, 12, m.Offset);
    };
    motif(p.Motif1, 3, 5, 6, 9);
    motif(p.Motif2, 4, 6, 7, 10);

    // Routing n sits at position 4 + (n-1)/2 of layers 1, 5, 6, 2 (odd n) or 3, 7, 8, 4 (even n).
    for (int n = 1; n <= 8; ++n) {
        const int pos = 4 + (n - 1) / 2;
        const bool odd = n % 2 == 1;
        f(odd ? 1 : 3, pos, p.Mods[n].Source);
        f(odd ? 5 : 7, pos, p.Mods[n].Destination);
        f(odd ? 6 : 8, pos, p.Mods[n].Offset);
        f(odd ? 2 : 4, pos, p.Mods[n].Amount);
    }

    for (int k = 1; k <= 3; ++k) {
        f(k, 8, p.LFOs[k].Rate);
        f(4 + k, 8, p.LFOs[k].Shape);
    }
    f(4, 8, p.LFOs[1].Probability);
    f(8, 8, p.LFOs[2].Probability);
}

} // namespace

const std::array<std::array<TLayerParam, LayerParamRows>, PresetLayerCount> LayerParams = MakeLayerParams();

const std::array<TModDestParam, ModDestParamCount> ModDestParams = {{
    {"GlobalKey", 1, 13}, {"Mode", 1, 15},       {"ChrdDegree", 0, 6},  {"ChrdType", 0, 6},
    {"PadPosi", 1, 100},  {"PadRange", 1, 100},  {"PadVelo", 0, 127},   {"PadOn/Off", 0, 1},
    {"DronePosi", 2, 6},  {"DroneType", 1, 4},   {"DroneTrig", 1, 19},  {"DroneOn/Off", 0, 1},
    {"Mot1Posi", 0, 10},  {"Mot1PatLen", 1, 16}, {"Mot1Vari", 1, 6},    {"Mot1Patn", 1, 40},
    {"Mot1ClkDiv", 1, 6}, {"Mot1Acct", 0, 9},    {"Mot1Rhy", 1, 40},    {"MotiVelo", 0, 127},
    {"Mot1On/Off", 0, 1}, {"Mot2Posi", 0, 10},   {"Mot2PatLen", 1, 16}, {"Mot2Vari", 1, 6},
    {"Mot2Patn", 1, 40},  {"Mot2ClkDiv", 1, 6},  {"Mot2Acct", 0, 9},    {"Mot2Rhy", 1, 40},
    {"Mot2Velo", 0, 127}, {"Mot2On/Off", 0, 1},  {"MotsVelLow", 1, 13}, {"MotsHumn", 1, 13},
}};

int LayerValueCount(int layer) {
    return layer <= 8 ? 20 : 12;
}

std::string PresetLayerMarker(int layer) {
    return std::string("<PreL") + (layer < 10 ? "0" : "") + std::to_string(layer) + "-";
}

namespace {
std::array<TStrLine, PresetLayerCount> MakeLayers() {
    return {TStrLine(20, 8), TStrLine(20, 8), TStrLine(20, 8), TStrLine(20, 8), TStrLine(20, 8),
            TStrLine(20, 8), TStrLine(20, 8), TStrLine(20, 8), TStrLine(12, 8), TStrLine(12, 8)};
}
} // namespace

TPreset::TPreset(int index) : TElement(index), Layers(MakeLayers()) {
    Name = DefaultName();
    ResetDumpHeader();
    for (int l = 1; l <= PresetLayerCount; ++l) {
        TStrLine& line = Layers[l - 1];
        for (int p = 1; p <= line.Count; ++p)
            line.Values[p - 1] = LayerParams[l - 1][p - 1].Default;
        line.Build(PresetLayerMarker(l));
        line.Values.assign(line.Count, 0);
    }
    ParseLine(false);
}

std::vector<TStrLine*> TPreset::LineObjects() {
    std::vector<TStrLine*> out;
    for (TStrLine& l : Layers)
        out.push_back(&l);
    return out;
}

std::string TPreset::Marker(size_t i) const {
    return PresetLayerMarker(int(i) + 1);
}

void TPreset::ResetDumpHeader() {
    DumpHeader = "Dump RAW Preset:" + std::to_string(Index + 1);
}

void TPreset::LinesToObjects() {
    ForEachField(*this, [this](int layer, int pos, int32_t& field) {
        const TStrLine& l = Layers[layer - 1];
        if (pos - 1 < int(l.Values.size())) field = l.Values[pos - 1];
    });
    LFOs[3].Probability = 100; // the device has no probability for LFO 3
}

void TPreset::ObjectsToLines() {
    ForEachField(*this, [this](int layer, int pos, int32_t& field) {
        TStrLine& l = Layers[layer - 1];
        if (pos - 1 < int(l.Values.size())) l.Values[pos - 1] = field;
    });
}

bool TPreset::Validate(bool Quiet) {
    if (!RangeCheck) return false;
    bool changed = false;
    for (int L = 1; L <= PresetLayerCount; ++L) {
        TStrLine& line = Layers[L - 1];
        const int count = std::min<int>(LayerValueCount(L), int(line.Values.size()));
        for (int P = 1; P <= count; ++P) {
            int32_t& v = line.Values[P - 1];
            // A MOD offset aimed at one of the device's parameters is held to that parameter's range,
            // silently: the destination in the layer above has already been corrected.
            if ((L == 6 || L == 8) && P >= 4 && P <= 7) {
                const TStrLine& destLine = Layers[L - 2];
                const int32_t d = P - 1 < int(destLine.Values.size()) ? destLine.Values[P - 1] : 0;
                if (d >= 0 && d < ModDestParamCount) {
                    if (v > ModDestParams[d].Max)
                        v = ModDestParams[d].Max;
                    else if (v < ModDestParams[d].Min)
                        v = ModDestParams[d].Min;
                    continue;
                }
            }
            const TLayerParam& param = LayerParams[L - 1][P - 1];
            if (v > param.Max) {
                Say(Quiet, [&] { return texts::PresetTooHigh(Index + 1, L, P, param.Label, param.Max, v); });
                v = param.Max;
                changed = true;
            } else if (v < param.Min) {
                Say(Quiet, [&] { return texts::PresetTooLow(Index + 1, L, P, param.Label, param.Min, v); });
                v = param.Min;
                changed = true;
            }
        }
    }
    return changed;
}

int32_t TPreset::ModOffsetLimit(int ModNum, bool WantMax) const {
    if (ModNum < 1 || ModNum > 8) {
        Say(false, [&] { return texts::BadModNum(ModNum); });
        return 1;
    }
    const int32_t d = Mods[ModNum].Destination;
    if (d >= ModDestParamCount || d < 0) // controllers (and anything not a parameter) take 0-127
        return WantMax ? 127 : 0;
    return WantMax ? ModDestParams[d].Max : ModDestParams[d].Min;
}

} // namespace zolt
