#pragma once
// What the pattern page shows and does that only patterns have: note names in the three pitch types
// and the seventh-chord row, the pitch-type change with its rescaled limits, invert, and the
// pattern's rules for the shared step tools.

#include "model/Pattern.h"
#include "model/StepTools.h"

#include <string>

namespace zolt {

struct PitchTypeInfo {
    const char* Text;               // "Chords", "Scale", "Chromatic"
    const char* ControlName;        // stPatternChord, stPatternScale, stPatternChromatic
    unsigned char Red, Green, Blue; // the pitch type's colour
    int NotesPerOctave;             // 3, 7, 12: also the Ctrl jump of bars and inc/dec
    const char* const* Names;       // note names, index = step mod NotesPerOctave
    const char* Legend;             // text of the legend right of the note labels
};

constexpr int PitchTypeCount = 3;
// The row of pitch type 1 ... 3; a type outside that range (possible with range checking off) reads
// as Chords.
const PitchTypeInfo& PitchTypeOf(int32_t pitchType);

namespace patterntexts {
inline constexpr const char* SeventhLegend = "<- If it was C7 chord";
inline constexpr const char* LowestPosition = "Notes at lowest Pattern Position";
} // namespace patterntexts

// A step's note label: the name followed by the octave digit ("E4", "C#2", "C 0").
std::string NoteName(int32_t step, int32_t pitchType);
// The seventh-chord label of a Chords step (names "C", "E", "G", "Bb", four per octave).
std::string SeventhName(int32_t step);

// The largest step of a pattern: PitchType x 20.
int32_t PatternUpper(const TPattern& pattern);
// The step tools' rules for this pattern: 0 ... PitchType x 20, Ctrl jump of one octave.
StepRules PatternRules(const TPattern& pattern);
// The bar step factor with Ctrl (one octave: 3, 7 or 12) and the limit labels' Ctrl factor
// (PitchType x 3).
int PatternBarCtrlFactor(const TPattern& pattern);
int PatternLimitCtrlFactor(const TPattern& pattern);

// Pitch-type change to `newType` (1 ... 3): every step s := s x new div old so the pattern keeps its
// shape; the limits rescale the same way (the maximum not above new x 20, the minimum not below 0).
// A pattern whose type is outside 1 ... 3 keeps its steps (there is no scale to convert from).
void ChangePitchType(TPattern& pattern, int32_t newType, RandomLimits& limits);

// Invert: every selected step s := PitchType x 20 - s.
void InvertSteps(TPattern& pattern, int every);

} // namespace zolt
