/*
 * Maps a chord sequence between the 106 numbers of its line and its typed sections and structure
 * rows. The first 90 numbers are three sections of six changes with five fields each; the last 16
 * are eight pairs of section and repeats. ForEachField holds this layout for both directions, and
 * the range functions repeat it for Validate, so the two must be changed together.
 */
#include "model/ChordSeq.h"

#include "model/Texts.h"

namespace zolt {

// The first change reads 24,2,1,12,15: length 24, degree 2, chord type 1, key 12, mode 15. The
// last sixteen numbers are the structure, whose first row is section 1 with 4 repeats.
const char* const TChordSeq::DefaultLine = "<CSeq1-24,2,1,12,15,16,3,2,2,2,26,3,3,3,3,4,4,4,4,4,5,5,5,5,5,10,"
                                           "1,3,6,6,9,1,1,7,10,8,1,1,8,12,9,2,5,9,12,"
                                           "10,3,3,10,10,11,4,4,11,11,21,6,3,12,12,13,1,1,1,13,14,7,7,2,14,"
                                           "15,1,1,3,15,16,2,2,4,1,17,3,3,5,2,4,6,3,6,3,"
                                           "1,4,2,7,3,6,2,5,1,4,1,3,2,2,3,2>";

namespace {
constexpr int ChangeFieldCount = 5;
constexpr int SectionValueCount = ChangesPerSection * ChangeFieldCount; // 30
// Both change tables follow the field order of ForEachField: length, degree, chord type, key,
// mode.
constexpr int32_t ChangeMin[ChangeFieldCount] = {0, 1, 1, 1, 1};
constexpr int32_t ChangeMax[ChangeFieldCount] = {32, 7, 7, 12, 15};
constexpr int32_t RepeatMin[2] = {0, 0};
constexpr int32_t RepeatMax[2] = {3, 8};
constexpr int StructureStart = SectionCount * SectionValueCount; // 90 values precede the structure
} // namespace

TChordSeq::TChordSeq(int index) : TSingleLineElement(index, ChordSeqValueCount, 7) {
    Name = DefaultName();
    DumpHeader = "Dump Chord Sequence:";
    for (int s = 0; s < SectionCount; ++s)
        Sections[s].Number = s;
    for (int r = 0; r < StructureRows; ++r)
        Structure[r].Number = r;
    StrLine.Line = DefaultLine;
    ParseLine(false);
}

std::string TChordSeq::MarkerText() const {
    return "<CSeq" + std::to_string(Index + 1) + "-";
}

// Positions count from 1. Position 31 gives 30 % 5 = 0, the length of section B's first change;
// position 92 gives 1 % 2 = 1, the repeats of the first structure row.
int32_t TChordSeq::PositionMin(int p) {
    return p <= StructureStart ? ChangeMin[(p - 1) % ChangeFieldCount]
                               : RepeatMin[(p - StructureStart - 1) % 2];
}

int32_t TChordSeq::PositionMax(int p) {
    return p <= StructureStart ? ChangeMax[(p - 1) % ChangeFieldCount]
                               : RepeatMax[(p - StructureStart - 1) % 2];
}

bool TChordSeq::Validate(bool Quiet) {
    if (!RangeCheck) return false;
    bool changed = false;
    for (int p = 1; p <= ChordSeqValueCount; ++p) {
        int32_t& v = StrLine.Values[p - 1];
        const int32_t max = PositionMax(p), min = PositionMin(p);
        if (v > max) {
            // Comes before the clamp, because the text quotes the value as it was.
            Say(Quiet, [&] { return texts::SeqTooHigh(Index + 1, p, max, v); });
            v = max;
            changed = true;
        } else if (v < min) {
            Say(Quiet, [&] { return texts::SeqTooLow(Index + 1, p, min, v); });
            v = min;
            changed = true;
        }
    }
    // Also true after a quiet reset, since ParseLine relies on it to rebuild the line.
    return changed;
}

// Calls f(value index, field) for every typed field in line order.
template <class Self, class F> void TChordSeq::ForEachField(Self& self, F&& f) {
    for (int s = 0; s < SectionCount; ++s)
        for (int c = 0; c < ChangesPerSection; ++c) {
            auto& ch = self.Sections[s].Changes[c];
            const int base = s * SectionValueCount + c * ChangeFieldCount;
            f(base + 0, ch.Length);
            f(base + 1, ch.Degree);
            f(base + 2, ch.ChordType);
            f(base + 3, ch.Key);
            f(base + 4, ch.Mode);
        }
    for (int r = 0; r < StructureRows; ++r) {
        f(StructureStart + 2 * r, self.Structure[r].Section);
        f(StructureStart + 2 * r + 1, self.Structure[r].Repeats);
    }
}

void TChordSeq::ValuesToFields() {
    ForEachField(*this, [this](int i, int32_t& field) { field = StrLine.Values[i]; });
}

void TChordSeq::FieldsToValues() {
    ForEachField(*this, [this](int i, int32_t& field) { StrLine.Values[i] = field; });
}

} // namespace zolt
