#pragma once
// A pattern: 16 melodic steps read in one of three pitch types.

#include "model/Element.h"

#include <array>

namespace zolt {

constexpr int PatternStepCount = 16;
constexpr int PatternBaseNumber = 21; // slot 0 is pattern 21

class TPattern : public TSingleLineElement {
public:
    explicit TPattern(int index);

    int32_t PitchType = 0; // 1 "Chords", 2 "Scale", 3 "Chromatic"; the line carries PitchType * 20
    std::array<int32_t, PatternStepCount> Steps{};
    int32_t Center = 0; // midpoint of the smallest and largest step, kept by UpdateCenter

    bool Validate(bool Quiet) override;
    std::string MarkerText() const override;
    int Number() const override { return Index + PatternBaseNumber; }
    std::string DefaultName() const override { return "Pattern " + std::to_string(Number()); }
    void UpdateCenter();

    static const char* const DefaultValues;

protected:
    void ValuesToFields() override;
    void FieldsToValues() override;
};

} // namespace zolt
