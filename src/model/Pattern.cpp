/*
 * Holds a pattern both as a text line and as typed fields, and converts between the two: value 0
 * of the line is the pitch type times 20, values 1 to 16 are the steps. Validate corrects the
 * line's values only, so the fields see a correction once ValuesToFields has run after it.
 */
#include "model/Pattern.h"

#include "model/Texts.h"

namespace zolt {

const char* const TPattern::DefaultValues = "20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0>";

TPattern::TPattern(int index) : TSingleLineElement(index, 17, 8) {
    Name = DefaultName();
    DumpHeader = "Dump Patterns:";
    StrLine.Line = MarkerText() + DefaultValues;
    ParseLine(false);
}

std::string TPattern::MarkerText() const {
    return "<Patt" + std::to_string(Index + PatternBaseNumber) + "-";
}

bool TPattern::Validate(bool Quiet) {
    if (!RangeCheck) return false;
    auto& v = StrLine.Values;
    const int slot = Index + 1; // messages name the slot, not the pattern number
    // The type value comes first because it is also the ceiling for the steps: 30 becomes 20 here,
    // and a step of 35 is lowered to 20 only on the next call.
    if (v[0] != 20 && v[0] != 40 && v[0] != 60) {
        Say(Quiet, [&] { return texts::PatternType(slot, v[0]); });
        v[0] = 20;
        return true; // the steps are looked at in the next pass
    }
    bool changed = false;
    for (int n = 1; n <= PatternStepCount; ++n) {
        int32_t& step = v[n];
        if (step > v[0]) {
            Say(Quiet, [&] { return texts::PatternStepTooHigh(slot, n, v[0], step); });
            step = v[0];
            changed = true;
        } else if (step < 0) {
            Say(Quiet, [&] { return texts::PatternStepTooLow(slot, n, step); });
            step = 0;
            changed = true;
        }
    }
    return changed;
}

void TPattern::ValuesToFields() {
    const auto& v = StrLine.Values;
    // Integer division, so an unchecked 30 reads as type 1 and is written back as 20.
    PitchType = v[0] / 20;
    for (int i = 0; i < PatternStepCount; ++i)
        Steps[i] = v[i + 1];
}

void TPattern::FieldsToValues() {
    auto& v = StrLine.Values;
    // Editors keep PitchType at 1 to 3; a wild value wraps modulo 2^32 rather than overflowing.
    v[0] = static_cast<int32_t>(static_cast<uint32_t>(PitchType) * 20u);
    for (int i = 0; i < PatternStepCount; ++i)
        v[i + 1] = Steps[i];
}

void TPattern::UpdateCenter() {
    Center = CenterOf(Steps);
}

} // namespace zolt
