#pragma once
// The records of a chord sequence: chord changes grouped in sections, and the song structure.

#include <array>
#include <cstdint>

namespace zolt {

struct TChordChange {
    int32_t Number = 0;    // position in its section, 0-5
    int32_t Length = 0;    // 0-32 half quarter notes; 0 marks an empty change
    int32_t Degree = 0;    // 1-7
    int32_t ChordType = 0; // 1-7
    int32_t Key = 0;       // 1-12, circle of fifths from C
    int32_t Mode = 0;      // 1-15
};

constexpr int ChangesPerSection = 6;
constexpr int SectionCount = 3;
constexpr int StructureRows = 8;

struct TSection {
    int32_t Number = 0; // 0 A, 1 B, 2 C
    std::array<TChordChange, ChangesPerSection> Changes;
    TSection() {
        for (int i = 0; i < ChangesPerSection; ++i)
            Changes[i].Number = i;
    }
};

struct TSectionRepeat {
    int32_t Number = 0;  // structure row, 0-7
    int32_t Section = 0; // 0 none, 1 A, 2 B, 3 C
    int32_t Repeats = 0; // 0-8
};

} // namespace zolt
