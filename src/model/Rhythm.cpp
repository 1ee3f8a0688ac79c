/*
 * Holds a rhythm's 32 beats in two forms, the parsed values of its text line and the Beats array,
 * and copies between them. Validation works on the line's values, so Beats follows only after
 * ValuesToFields.
 */
#include "model/Rhythm.h"

#include "model/Texts.h"

namespace zolt {

const char* const TRhythm::DefaultValues =
    "10,20,30,40,50,60,70,80,90,100,110,120,128,40,50,60,70,80,90,0,19,18,17,16,15,14,13,12,11,10,9,8>";

TRhythm::TRhythm(int index) : TSingleLineElement(index, 32, 8) {
    Name = DefaultName();
    DumpHeader = "Dump Rhythm:";
    StrLine.Line = MarkerText() + DefaultValues;
    ParseLine(false);
}

std::string TRhythm::MarkerText() const {
    return "<Rhym" + std::to_string(Index + RhythmBaseNumber) + "-";
}

// The result tells whether a beat was altered, so false covers both an untouched line and range
// checking turned off.
bool TRhythm::Validate(bool Quiet) {
    if (!RangeCheck) return false;
    bool changed = false;
    const int slot = Index + 1; // messages name the slot, not the rhythm number
    for (int n = 1; n <= RhythmBeatCount; ++n) {
        int32_t& beat = StrLine.Values[n - 1];
        if (beat > RhythmTie) {
            // The message reads beat by reference, so it has to come before the overwrite to show
            // the rejected value.
            Say(Quiet, [&] { return texts::RhythmBeatTooHigh(slot, n, beat); });
            beat = RhythmTie;
            changed = true;
        } else if (beat < 0) {
            Say(Quiet, [&] { return texts::RhythmBeatTooLow(slot, n, beat); });
            beat = 0;
            changed = true;
        }
    }
    return changed;
}

void TRhythm::ValuesToFields() {
    for (int i = 0; i < RhythmBeatCount; ++i)
        Beats[i] = StrLine.Values[i];
}

void TRhythm::FieldsToValues() {
    for (int i = 0; i < RhythmBeatCount; ++i)
        StrLine.Values[i] = Beats[i];
}

void TRhythm::UpdateCenter() {
    Center = CenterOf(Beats);
}

} // namespace zolt
