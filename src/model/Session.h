#pragma once
// A whole session: 8 presets, 20 patterns, 20 rhythms, 5 chord sequences, and scratch elements.

#include "model/ChordSeq.h"
#include "model/Pattern.h"
#include "model/Preset.h"
#include "model/Rhythm.h"

#include <array>
#include <memory>

namespace zolt {

enum class ElementKind { Preset, Pattern, Rhythm, ChordSeq };
constexpr ElementKind ElementKinds[4] = {ElementKind::Preset, ElementKind::Pattern, ElementKind::Rhythm,
                                         ElementKind::ChordSeq};

constexpr int PresetSlots = 8;
constexpr int PatternSlots = 20;
constexpr int RhythmSlots = 20;
constexpr int ChordSeqSlots = 5;
constexpr int SessionElementCount = PresetSlots + PatternSlots + RhythmSlots + ChordSeqSlots; // 53

class TSession {
public:
    // Creates the presets, patterns, rhythms, chord sequences, then the scratch elements, all with
    // their default contents, and gives the session elements their standard names.
    explicit TSession(MessageSink messages = {});
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // Slots are never empty and never reallocated: only their contents change.
    std::array<std::unique_ptr<TPreset>, PresetSlots> Presets;
    std::array<std::unique_ptr<TPattern>, PatternSlots> Patterns;
    std::array<std::unique_ptr<TRhythm>, RhythmSlots> Rhythms;
    std::array<std::unique_ptr<TChordSeq>, ChordSeqSlots> ChordSeqs;

    // Scratch: never listed, sent or saved; RangeCheck stays false.
    std::unique_ptr<TPreset> SwapPreset;
    std::unique_ptr<TPattern> SwapPattern;
    std::unique_ptr<TRhythm> SwapRhythm;
    std::unique_ptr<TChordSeq> SwapChordSeq;
    std::unique_ptr<TPattern> PatternBackup;
    std::unique_ptr<TRhythm> RhythmBackup;

    // Where every element's range messages go (the scratch elements' too).
    void SetMessageSink(MessageSink messages);

    void SetNames();
    void SetRangeCheck(bool On);

    // Copy one element's contents (line text, name, dump header) into a slot of the same kind, in this
    // or another session; the destination re-parses quietly and keeps its own slot and RangeCheck.
    static void CopyPreset(const TPreset& Source, TPreset& Destination);
    static void CopyPattern(const TPattern& Source, TPattern& Destination);
    static void CopyRhythm(const TRhythm& Source, TRhythm& Destination);
    static void CopyChordSeq(const TChordSeq& Source, TChordSeq& Destination);

    // Exchange the contents of two slots (0-based) of this session through the scratch slot.
    void SwapPresets(int A, int B);
    void SwapPatterns(int A, int B);
    void SwapRhythms(int A, int B);
    void SwapChordSeqs(int A, int B);

    void ParseAll(bool Quiet);
    void ParsePresets(bool Quiet);
    void ParsePatterns(bool Quiet);
    void ParseRhythms(bool Quiet);
    void ParseChordSeqs(bool Quiet);
    void BuildAll();

    // The 53 session elements in creation order (presets, patterns, rhythms, chord sequences).
    std::vector<TElement*> Elements() const;
    // The element in slot (0-based) of its kind.
    TElement& Element(ElementKind kind, int slot) const;
    // Every element numbered by its slot: preset dump headers reset, the other lines renumbered (as
    // the element boxes list them).
    void Renumber(ElementKind kind);
    void RenumberAll();

private:
    std::vector<TElement*> AllElements() const; // the 53 plus the scratch elements
};

} // namespace zolt
