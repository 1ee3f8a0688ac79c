#pragma once
// A rhythm: 32 beats, each a velocity (1-127), a rest (0) or a tie (128).

#include "model/Element.h"

#include <array>

namespace zolt {

constexpr int RhythmBeatCount = 32;
constexpr int RhythmBaseNumber = 21; // slot 0 is rhythm 21
constexpr int32_t RhythmRest = 0;
constexpr int32_t RhythmTie = 128;

class TRhythm : public TSingleLineElement {
public:
    explicit TRhythm(int index);

    std::array<int32_t, RhythmBeatCount> Beats{};
    int32_t Center = 0; // midpoint of the smallest and largest beat, kept by UpdateCenter

    bool Validate(bool Quiet) override;
    std::string MarkerText() const override;
    int Number() const override { return Index + RhythmBaseNumber; }
    std::string DefaultName() const override { return "Rhythm " + std::to_string(Number()); }
    void UpdateCenter();

    static const char* const DefaultValues;

protected:
    void ValuesToFields() override;
    void FieldsToValues() override;
};

} // namespace zolt
