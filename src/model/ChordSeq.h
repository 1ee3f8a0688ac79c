#pragma once
// A chord sequence: three sections (A, B, C) of six chord changes and an eight-row song structure.

#include "model/Element.h"
#include "model/UnitChord.h"

#include <array>

namespace zolt {

constexpr int ChordSeqValueCount = 106;

class TChordSeq : public TSingleLineElement {
public:
    explicit TChordSeq(int index);

    std::array<TSection, SectionCount> Sections;
    std::array<TSectionRepeat, StructureRows> Structure;

    bool Validate(bool Quiet) override;
    std::string MarkerText() const override;
    int Number() const override { return Index + 1; }
    std::string DefaultName() const override { return "Chord Seq " + std::to_string(Number()); }
    std::string StandardName() const override { return "Chord Sequence " + std::to_string(Number()); }

    // Range of line position p (1-106).
    static int32_t PositionMin(int p);
    static int32_t PositionMax(int p);

    // The same text, marker included, for every slot: slots 2-5 carry "<CSeq1-" until rebuilt.
    static const char* const DefaultLine;

protected:
    void ValuesToFields() override;
    void FieldsToValues() override;

private:
    template <class Self, class F> static void ForEachField(Self& self, F&& f);
};

} // namespace zolt
