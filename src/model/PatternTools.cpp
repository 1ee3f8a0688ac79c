/*
 * Labels pattern steps as notes and edits whole patterns, with one table row per pitch type
 * supplying names and octave size. The edits change the pattern's fields only; rebuilding the line
 * and Center is left to the caller.
 */
#include "model/PatternTools.h"

#include <algorithm>
#include <cstdint>

namespace zolt {

namespace {

const char* const ChordNames[] = {"C", "E", "G"};
const char* const ScaleNames[] = {"C", "D", "E", "F", "G", "A", "B"};
const char* const ChromaticNames[] = {"C ", "C#", "D ", "Eb", "E ", "F ", "F#", "G ", "Ab", "A ", "Bb", "B "};
const char* const SeventhNames[] = {"C", "E", "G", "Bb"};

// Row order is pitch type minus 1, and each NotesPerOctave must equal the length of its name
// array, because Named uses it as the modulus for the index.
const PitchTypeInfo PitchTypes[PitchTypeCount] = {
    {"Chords", "stPatternChord", 0, 0, 128, 3, ChordNames, "<- If C Major triad was the current chord"},
    {"Scale", "stPatternScale", 255, 0, 0, 7, ScaleNames, "<- If it was a C Major Scale"},
    {"Chromatic", "stPatternChromatic", 0, 128, 0, 12, ChromaticNames, "<- Chromatic notes starting on C0"},
};

bool KnownType(int32_t t) {
    return t >= 1 && t <= PitchTypeCount;
}

// name + octave digit; a negative step (range checking off) counts down from C0 as a floor would.
std::string Named(int32_t step, int perOctave, const char* const* names) {
    // Division truncates toward zero, so chromatic step -1 first gives octave 0, index -1; the
    // correction below makes it index 11, octave -1.
    int64_t octave = step / perOctave;
    int64_t index = step % perOctave;
    if (index < 0) {
        index += perOctave;
        --octave;
    }
    return std::string(names[index]) + std::to_string(octave);
}

} // namespace

const PitchTypeInfo& PitchTypeOf(int32_t pitchType) {
    return PitchTypes[KnownType(pitchType) ? pitchType - 1 : 0];
}

std::string NoteName(int32_t step, int32_t pitchType) {
    const PitchTypeInfo& t = PitchTypeOf(pitchType);
    return Named(step, t.NotesPerOctave, t.Names);
}

std::string SeventhName(int32_t step) {
    return Named(step, 4, SeventhNames);
}

int32_t PatternUpper(const TPattern& pattern) {
    // The product is formed in 64 bits and then clamped, so a wild type gives 0 or INT32_MAX
    // instead of overflowing.
    return int32_t(std::min<int64_t>(std::max<int64_t>(int64_t(pattern.PitchType) * 20, 0), INT32_MAX));
}

StepRules PatternRules(const TPattern& pattern) {
    StepRules r;
    r.Low = 0;
    r.High = PatternUpper(pattern);
    r.CtrlJump = PatternBarCtrlFactor(pattern);
    r.NotesOnly = false;
    r.RefuseContrast = false;
    return r;
}

int PatternBarCtrlFactor(const TPattern& pattern) {
    return PitchTypeOf(pattern.PitchType).NotesPerOctave;
}

int PatternLimitCtrlFactor(const TPattern& pattern) {
    return KnownType(pattern.PitchType) ? pattern.PitchType * 3 : 3;
}

void ChangePitchType(TPattern& pattern, int32_t newType, RandomLimits& limits) {
    if (!KnownType(newType)) return;
    const int32_t old = pattern.PitchType;
    pattern.PitchType = newType;
    // Leaving here also keeps an old type of 0 away from the divisions below.
    if (!KnownType(old)) {
        limits = ClampRandomLimits(limits, newType * 20);
        return;
    }
    // The ceilings scale by the same ratio, so a step within range stays within range. Truncation
    // loses detail: chromatic 50 becomes 16 as Chords, and 48 when changed back.
    for (int32_t& s : pattern.Steps)
        s = int32_t(int64_t(s) * newType / old);
    limits.Max = int32_t(std::min<int64_t>(int64_t(limits.Max) * newType / old, newType * 20));
    limits.Min = int32_t(std::max<int64_t>(int64_t(limits.Min) * newType / old, 0));
}

// Mirrors steps within the range: with type 2 the ceiling is 40, so 33 becomes 7, and a second
// call with the same selection restores it. IsSelected gets step numbers counted from 1.
void InvertSteps(TPattern& pattern, int every) {
    const int32_t upper = PatternUpper(pattern);
    for (int i = 0; i < PatternStepCount; ++i)
        if (IsSelected(i + 1, every)) pattern.Steps[i] = upper - pattern.Steps[i];
}

} // namespace zolt
