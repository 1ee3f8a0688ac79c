#pragma once
// A preset: ten layer lines and the typed records the preset editor works on.

#include "model/Element.h"

#include <array>
#include <cstdint>
#include <string>

namespace zolt {

struct TDrone {
    int32_t Channel = 0, OnOff = 0, Position = 0, DroneType = 0, Trigger = 0;
};

struct TPad {
    int32_t Channel = 0, OnOff = 0, Position = 0, Strum = 0, Range = 0, Spread = 0, PolyChannels = 0,
            ChordInvert = 0, Quantize = 0, Velocity = 0;
};

struct TMotif {
    int32_t Channel = 0, OnOff = 0, Position = 0, Velocity = 0, MinVelocity = 0, PatternNum = 0,
            Variation = 0, PatternLength = 0, RhythmNum = 0, RhythmLength = 0, ClockDiv = 0, Accent = 0,
            Humanise = 0, Offset = 0;
};

struct TMod {
    int32_t Source = 0, Destination = 0, Offset = 0, Amount = 0;
};

struct TLFO {
    int32_t Shape = 0, Rate = 0, Probability = 0;
};

struct TLayerParam {
    std::string Label; // blank-padded to 14 (layers 1, 2, 5, 7) or 15 characters (the others)
    int32_t Min, Max, Default;
};

constexpr int PresetLayerCount = 10;
constexpr int LayerParamRows = 20; // layers 9 and 10 carry 12 values; rows 13-20 are "N/A Small Line"

// LayerParams[layer-1][pos-1]
extern const std::array<std::array<TLayerParam, LayerParamRows>, PresetLayerCount> LayerParams;
int LayerValueCount(int layer); // 20 for layers 1-8, 12 for layers 9 and 10

struct TModDestParam {
    const char* Name;
    int32_t Min, Max;
};
constexpr int ModDestParamCount = 32; // destinations 32-158 are MIDI controllers "CC 1" to "CC 127"
extern const std::array<TModDestParam, ModDestParamCount> ModDestParams;

class TPreset : public TElement {
public:
    explicit TPreset(int index);

    std::array<TStrLine, PresetLayerCount> Layers; // Layers[0] is layer 1 ("<PreL01-")
    TDrone Drone;
    TPad Pad;
    TMotif Motif1, Motif2;
    std::array<TMod, 9> Mods; // routings 1-8; [0] unused so that Mods[n] is routing n
    std::array<TLFO, 4> LFOs; // LFO 1-3; [0] unused

    bool Validate(bool Quiet) override;
    std::vector<TStrLine*> LineObjects() override;
    using TElement::LineObjects;
    std::string Marker(size_t i) const override;
    int Number() const override { return Index + 1; }
    std::string DefaultName() const override { return "Preset " + std::to_string(Number()); }

    void ResetDumpHeader();
    void LinesToObjects();
    void ObjectsToLines();
    // Smallest (WantMax false) or largest offset routing ModNum (1-8) may take for its destination.
    int32_t ModOffsetLimit(int ModNum, bool WantMax) const;

protected:
    void ValuesToFields() override { LinesToObjects(); }
    void FieldsToValues() override { ObjectsToLines(); }
};

std::string PresetLayerMarker(int layer); // "<PreL01-" .. "<PreL10-"

} // namespace zolt
