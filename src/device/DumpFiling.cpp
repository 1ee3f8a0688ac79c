/*
 * Sorts the lines of a dump answer into the session by the number each line carries, and sets a
 * flag per slot (per layer for presets) for what arrived. FileElements takes the lines of any kind
 * and hands presets to FilePresets, which needs them in order, because a header decides where the
 * layers after it go. The flags are only ever set, so results add up over the calls on one object.
 * The completeness queries and MissingText work from these flags alone, not from the session's
 * contents. A line whose number is out of range goes to m_unplaced and sets no flag.
 */
#include "device/DumpFiling.h"

#include "device/SessionTexts.h"

#include <algorithm>

namespace zolt {
namespace {

// The number in a dump line: `length` characters from 1-based position `pos` (fewer when the line is
// shorter). Not a number -> ConvertError, as for any field of a device line.
int NumberAt(const QString& line, int pos, int length) {
    // Positions count from 1 but mid counts from 0: position 6 with length 2 in "<Patt21-" starts
    // at index 5 and gives 21.
    return StrToInt(line.mid(pos - 1, length).toStdString());
}

// Turns the unset flags into element numbers in ascending order: index 3 with `first` 1 becomes 4.
// Empty when all flags are set.
template <size_t N> std::vector<int> Missing(const std::array<bool, N>& got, int first) {
    std::vector<int> out;
    for (size_t i = 0; i < N; ++i)
        if (!got[i]) out.push_back(int(i) + first);
    return out;
}

} // namespace

void DumpFiling::FilePresets(const QStringList& lines) {
    int current = 1;
    for (const QString& line : lines) {
        if (line.contains("Preset")) {
            // A number out of range, as in "Preset 9", still becomes current, so the layers that
            // follow go to m_unplaced instead of overwriting those of the preset before.
            current = NumberAt(line, line.size(), 1);
            if (current >= 1 && current <= PresetSlots)
                m_session.Presets[current - 1]->DumpHeader = line.toStdString();
            else
                m_unplaced << line;
        } else if (line.contains("<Pr")) {
            const int layer = NumberAt(line, 6, 2);
            if (current >= 1 && current <= PresetSlots && layer >= 1 && layer <= PresetLayerCount) {
                // A layer that comes twice replaces the earlier line; its flag simply stays set.
                m_session.Presets[current - 1]->Layers[layer - 1].Line = line.toStdString();
                m_layers[current - 1][layer - 1] = true;
            } else {
                m_unplaced << line;
            }
        }
    }
}

void DumpFiling::FileElements(DumpKind kind, const QStringList& lines) {
    if (kind == DumpKind::Presets) {
        FilePresets(lines);
        return;
    }
    for (const QString& line : lines) {
        switch (kind) {
        case DumpKind::Patterns:
        case DumpKind::Rhythms: {
            const bool patterns = kind == DumpKind::Patterns;
            // A line without the kind's tag is skipped and not counted as unplaced; `continue`
            // moves on to the next line of the loop around the switch.
            if (!line.contains(patterns ? "<Pa" : "<Rh")) continue;
            // A number below the base gives a negative slot, which the range check catches before
            // it can index an array.
            const int slot = NumberAt(line, 6, 2) - PatternBaseNumber;
            if (slot < 0 || slot >= PatternSlots) {
                m_unplaced << line;
            } else if (patterns) {
                m_session.Patterns[slot]->StrLine.Line = line.toStdString();
                m_patterns[slot] = true;
            } else {
                m_session.Rhythms[slot]->StrLine.Line = line.toStdString();
                m_rhythms[slot] = true;
            }
            break;
        }
        case DumpKind::ChordSeqs: {
            if (!line.contains("<CS")) continue;
            // Chord sequence numbers have a single digit: "<CSeq5-" gives 5 and so slot 4.
            const int slot = NumberAt(line, 6, 1) - 1;
            if (slot < 0 || slot >= ChordSeqSlots) {
                m_unplaced << line;
            } else {
                m_session.ChordSeqs[slot]->StrLine.Line = line.toStdString();
                m_chordSeqs[slot] = true;
            }
            break;
        }
        case DumpKind::Presets:
            break;
        }
    }
}

bool DumpFiling::KindComplete(DumpKind kind) const {
    switch (kind) {
    case DumpKind::Presets:
        // Only layers have flags, so a preset whose header line never came still counts as
        // complete once its layers are there.
        return MissingPresets().isEmpty();
    case DumpKind::Patterns:
        return Missing(m_patterns, PatternBaseNumber).empty();
    case DumpKind::Rhythms:
        return Missing(m_rhythms, PatternBaseNumber).empty();
    case DumpKind::ChordSeqs:
        return Missing(m_chordSeqs, 1).empty();
    }
    return false;
}

// The slot must lie within the kind's range, since it indexes the flag array unchecked.
bool DumpFiling::SlotComplete(DumpKind kind, int slot) const {
    switch (kind) {
    case DumpKind::Presets:
        return std::find(m_layers[size_t(slot)].begin(), m_layers[size_t(slot)].end(), false) ==
               m_layers[size_t(slot)].end();
    case DumpKind::Patterns:
        return m_patterns[size_t(slot)];
    case DumpKind::Rhythms:
        return m_rhythms[size_t(slot)];
    case DumpKind::ChordSeqs:
        return m_chordSeqs[size_t(slot)];
    }
    return false;
}

bool DumpFiling::KindGotAny(DumpKind kind) const {
    // Generic because the flag arrays differ in length from kind to kind.
    auto any = [](const auto& got) { return std::find(got.begin(), got.end(), true) != got.end(); };
    switch (kind) {
    case DumpKind::Presets:
        for (const auto& layers : m_layers)
            if (any(layers)) return true;
        return false;
    case DumpKind::Patterns:
        return any(m_patterns);
    case DumpKind::Rhythms:
        return any(m_rhythms);
    case DumpKind::ChordSeqs:
        return any(m_chordSeqs);
    }
    return false;
}

QString DumpFiling::MissingPresets() const {
    QStringList parts;
    for (int p = 0; p < PresetSlots; ++p) {
        const auto missing = Missing(m_layers[p], 1);
        if (missing.empty()) continue;
        // A preset with no layer at all is named by its number alone, "3"; one with some layers
        // adds the missing ones in brackets, so that a partial answer can be told from none.
        parts << (missing.size() == size_t(PresetLayerCount)
                      ? QString::number(p + 1)
                      : QString("%1 (%2 %3)")
                            .arg(p + 1)
                            .arg(missing.size() == 1 ? "layer" : "layers",
                                 sessiontexts::NumberList(missing)));
    }
    return parts.join(", ");
}

QString DumpFiling::MissingText() const {
    QStringList out;
    const QString presets = MissingPresets();
    if (!presets.isEmpty())
        out << sessiontexts::MissingKind(sessiontexts::KindPlural(DumpKind::Presets), presets);
    const std::pair<DumpKind, std::vector<int>> others[] = {
        {DumpKind::Patterns, Missing(m_patterns, PatternBaseNumber)},
        {DumpKind::Rhythms, Missing(m_rhythms, PatternBaseNumber)},
        {DumpKind::ChordSeqs, Missing(m_chordSeqs, 1)},
    };
    for (const auto& [kind, missing] : others)
        if (!missing.empty())
            out << sessiontexts::MissingKind(sessiontexts::KindPlural(kind),
                                             sessiontexts::NumberList(missing));
    // With nothing missing the list is empty and so is the joined text, which Complete() relies
    // on.
    return out.join(sessiontexts::CRLF);
}

} // namespace zolt
