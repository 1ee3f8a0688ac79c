#pragma once
// Files the lines of the four dump answers into the slots their numbers name, and keeps track of
// which slots got a line, so that a fetch can say exactly what the device left out.

#include "model/Session.h"

#include <QString>
#include <QStringList>

#include <array>

namespace zolt {

enum class DumpKind { Presets, Patterns, Rhythms, ChordSeqs };
constexpr int DumpKindCount = 4;
constexpr DumpKind AllDumpKinds[DumpKindCount] = {DumpKind::Presets, DumpKind::Patterns, DumpKind::Rhythms,
                                                  DumpKind::ChordSeqs};

// Slots of a kind in a session: 8 presets, 20 patterns, 20 rhythms, 5 chord sequences.
constexpr int SlotCount(DumpKind kind) {
    return kind == DumpKind::Presets    ? PresetSlots
           : kind == DumpKind::Patterns ? PatternSlots
           : kind == DumpKind::Rhythms  ? RhythmSlots
                                        : ChordSeqSlots;
}

class DumpFiling {
public:
    explicit DumpFiling(TSession& session) : m_session(session) {}

    // The presets answer: a line containing "Preset" selects the preset named by its last character
    // (and becomes its dump header); a line containing "<Pr" is layer (characters 6-7) of the preset
    // selected last, preset 1 before any "Preset" line. Throws ConvertError when a number is not a
    // number; the lines filed before it stay filed.
    void FilePresets(const QStringList& lines);
    // The patterns, rhythms or chord sequences answer: lines containing "<Pa", "<Rh" or "<CS" go to
    // the slot their number (characters 6-7, or 6 for chord sequences) names. Throws ConvertError.
    void FileElements(DumpKind kind, const QStringList& lines);

    // Lines whose number lies outside their kind's range: they reached no slot.
    const QStringList& Unplaced() const { return m_unplaced; }
    // True when every slot of every kind got a line.
    bool Complete() const { return MissingText().isEmpty(); }
    // One line per kind with slots that got no line ("Patterns 24, 31"); empty when complete.
    QString MissingText() const;
    // Whether a kind's answer gave every slot (every layer of every preset) a line.
    bool KindComplete(DumpKind kind) const;
    // Whether the element in a slot (0-based) got its line, every layer for a preset.
    bool SlotComplete(DumpKind kind, int slot) const;
    // Whether any line of a kind's answer reached a slot.
    bool KindGotAny(DumpKind kind) const;

private:
    QString MissingPresets() const;

    TSession& m_session;
    std::array<std::array<bool, PresetLayerCount>, PresetSlots> m_layers{};
    std::array<bool, PatternSlots> m_patterns{};
    std::array<bool, RhythmSlots> m_rhythms{};
    std::array<bool, ChordSeqSlots> m_chordSeqs{};
    QStringList m_unplaced;
};

} // namespace zolt
