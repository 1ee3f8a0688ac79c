/*
 * Turns 32 beats into labels and bar heights, refills the gaps between notes with ties and rests,
 * and runs a Ctrl-click entry that sets a note's length and gate. The functions change the
 * caller's beats in place and return what the caller should show or send. Progress of the entry
 * lives in NoteLengthEntry between calls. For each press VelocityMouseDown must run before
 * VelocityClick, because the click acts on the state and flag the press left behind.
 */
#include "model/RhythmTools.h"

#include <algorithm>
#include <cstdio>

namespace zolt {

namespace rhythmtexts {
std::string PickEnd(int start) {
    return PickEndPrompt + std::to_string(start) + " )";
}
std::string PickGate(int start, int end) {
    return PickGatePrompt + std::to_string(start) + " and " + std::to_string(end) + " )";
}
} // namespace rhythmtexts

namespace {

std::string ThreeDigits(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%3.3d", static_cast<int>(v));
    return text;
}

// g * position / 32 rounded to the nearest integer, a half to the even neighbour.
int TieCount(int position, int g) {
    const int product = position * g;
    int k = product / 32;
    const int rest = product % 32;
    // Position 16 with a gap of 3 gives 48: k is 1 with rest 16, an exact half, and odd k goes up
    // to 2. With a gap of 1, k is 0 and stays 0. Position 32 ties the whole gap.
    if (rest * 2 > 32 || (rest * 2 == 32 && k % 2 == 1)) ++k;
    return k;
}

} // namespace

RhythmView ViewOf(const RhythmBeats& beats) {
    RhythmView view;
    int32_t h = 0; // the height of the last note shown
    for (int i = 0; i < RhythmBeatCount; ++i) {
        const int32_t v = beats[i];
        if (v == RhythmTie) {
            view.Looks[i] = BeatLook::Tie;
            view.Labels[i] = rhythmtexts::Tie;
            view.Heights[i] = h;
        } else if (v == RhythmRest) {
            view.Looks[i] = BeatLook::Rest;
            view.Labels[i] = rhythmtexts::Rest;
            view.Heights[i] = 0;
            // Ties that follow a rest have no note to continue, so their bars are empty too.
            h = 0;
        } else {
            // Anything else shows as a note; a value out of range (range checking off) keeps its
            // label but its bar stays within the bar's range.
            view.Looks[i] = BeatLook::Note;
            view.Labels[i] = ThreeDigits(v);
            h = std::clamp(v, int32_t{0}, BeatBarMaximum);
            view.Heights[i] = h;
        }
    }
    // The loop gave leading ties height 0, since beat 32 was not yet known. With beats 1 and 2
    // tied and beat 32 at 90, both now get 90; if all beats are ties, the heights stay 0.
    if (beats[0] == RhythmTie) {
        view.FirstTieWraps = true;
        view.Labels[0] = rhythmtexts::TieFromLast;
        const int32_t last = view.Heights[RhythmBeatCount - 1];
        for (int i = 0; i < RhythmBeatCount && beats[i] == RhythmTie; ++i)
            view.Heights[i] = last;
    }
    return view;
}

GateOutcome GateRhythm(RhythmBeats& beats, int position, RhythmBeats& lastGateBeats) {
    position = std::clamp(position, 1, 32);
    int s = 0; // 1-based number of the note that opens the gap
    for (int n = 1; n <= RhythmBeatCount && s == 0; ++n)
        if (IsRhythmNote(beats[n - 1])) s = n;
    // Leaves before lastGateBeats is touched, so the record of the last send stays valid.
    if (s == 0) return GateOutcome::NoNote;

    // The gap (s, e): the non-notes strictly between beats s and e (e = 33 past the end).
    auto close = [&](int s, int e) {
        // For notes at beats 1 and 5, g is 3; at position 16, k is 2, so beats 2 and 3 become ties
        // and beat 4 a rest.
        const int g = e - s - 1;
        if (g <= 0) return;
        const int k = TieCount(position, g);
        for (int n = s + 1; n < e; ++n)
            beats[n - 1] = n <= s + k ? RhythmTie : RhythmRest;
    };
    for (int t = s + 1; t <= RhythmBeatCount; ++t) {
        if (IsRhythmNote(beats[t - 1])) {
            close(s, t);
            s = t;
        } else if (t == RhythmBeatCount) {
            // A gap that runs to the end has no closing note, so 33 stands in and beat 32 is
            // included.
            close(s, RhythmBeatCount + 1);
        }
    }
    if (beats == lastGateBeats) return GateOutcome::Same;
    lastGateBeats = beats;
    return GateOutcome::Send;
}

namespace {

// The start pick made a rest or tie a note: it goes back while it still is that note.
bool RestoreStart(NoteLengthEntry& entry, RhythmBeats& beats) {
    // A negative StartSlot means the start pick altered nothing. A beat that has since taken
    // another value is left alone.
    if (entry.StartSlot < 0 || entry.NoteStart < 1 || entry.NoteStart > RhythmBeatCount ||
        beats[entry.NoteStart - 1] != NoteLengthStartVelocity)
        return false;
    beats[entry.NoteStart - 1] = entry.StartBefore;
    return true;
}

} // namespace

LabelOutcome VelocityMouseDown(NoteLengthEntry& entry, RhythmBeats& beats, int slot, int n, bool ctrl) {
    LabelOutcome out;
    entry.SwallowClick = false;
    if (!ctrl || n < 1 || n > RhythmBeatCount) return out;

    auto refuse = [&](const char* message) {
        out.Message = message;
        entry.SwallowClick = true;
        // beats belongs to slot, so the start beat goes back only if it was changed in that same
        // rhythm. This must precede clearing StartSlot, which RestoreStart checks.
        if (entry.StartSlot == slot) out.BeatsChanged = RestoreStart(entry, beats);
        entry.StartSlot = -1;
        out.InfoChange = LabelOutcome::Info::Hide;
        entry.NoteLengthState = 0;
    };

    switch (entry.NoteLengthState) {
    case 0: {
        entry.NoteStart = n;
        entry.Slot = slot;
        entry.StartSlot = -1;
        out.InfoChange = LabelOutcome::Info::Show;
        out.InfoText = rhythmtexts::PickEnd(n);
        // What the label reads decides: beat 1 tied reads "32>Tie" and stays a tie.
        const std::string label = ViewOf(beats).Labels[n - 1];
        if (label == rhythmtexts::Rest || label == rhythmtexts::Tie) {
            entry.StartSlot = slot;
            // The old value has to be saved before the overwrite, as a refusal or an early end
            // puts it back.
            entry.StartBefore = beats[n - 1];
            beats[n - 1] = NoteLengthStartVelocity;
            out.BeatsChanged = true;
        }
        entry.NoteLengthState = 1;
        break;
    }
    case 1:
        entry.NoteEnd = n;
        // The end must lie strictly after the start: start 5 with end 5 is refused.
        if (entry.NoteStart < entry.NoteEnd) {
            out.InfoChange = LabelOutcome::Info::Show;
            out.InfoText = rhythmtexts::PickGate(entry.NoteStart, entry.NoteEnd);
            entry.NoteLengthState = 2;
        } else {
            refuse(rhythmtexts::NegativeLength);
        }
        break;
    case 2:
        entry.NoteGate = n;
        // Both ends are allowed: a gate on the start makes the remainder all rests, one on the end
        // all ties.
        if (entry.NoteGate > entry.NoteEnd || entry.NoteGate < entry.NoteStart) {
            refuse(rhythmtexts::GateOutsideNote);
            break;
        }
        out.InfoChange = LabelOutcome::Info::Hide;
        out.Finished = true;
        // State 4 keeps the click of this same press from toggling the gate beat, which state 0
        // would let it do.
        entry.NoteLengthState = 4;
        entry.StartSlot = -1;
        // Start 3, end 8 and gate 5 make beats 4 and 5 ties and 6 to 8 rests, replacing any notes
        // there.
        for (int b = entry.NoteStart + 1; b <= entry.NoteEnd; ++b) {
            const int32_t v = b <= entry.NoteGate ? RhythmTie : RhythmRest;
            if (beats[b - 1] != v) {
                beats[b - 1] = v;
                out.BeatsChanged = true;
            }
        }
        break;
    default:
        break; // state 4: the click of this press ends the entry
    }
    return out;
}

LabelOutcome VelocityClick(NoteLengthEntry& entry, RhythmBeats& beats, int n) {
    LabelOutcome out;
    if (entry.SwallowClick) {
        entry.SwallowClick = false;
        return out;
    }
    if (entry.NoteLengthState == 4) {
        entry.NoteLengthState = 0;
        return out;
    }
    // Clicks that belong to the start and end picks arrive in states 1 and 2 and stop here.
    if (entry.NoteLengthState != 0 || n < 1 || n > RhythmBeatCount) return out;
    // A note becomes a tie first and then alternates with rest; its velocity is not kept.
    beats[n - 1] = beats[n - 1] == RhythmTie ? RhythmRest : RhythmTie;
    out.BeatsChanged = true;
    return out;
}

LabelOutcome EndNoteLength(NoteLengthEntry& entry, RhythmBeats& beats) {
    LabelOutcome out;
    // A finished entry, state 4, keeps its beats; only one still waiting for a pick is undone.
    if (entry.NoteLengthState == 1 || entry.NoteLengthState == 2) {
        out.BeatsChanged = RestoreStart(entry, beats);
        out.InfoChange = LabelOutcome::Info::Hide;
    }
    entry.NoteLengthState = 0;
    entry.StartSlot = -1;
    entry.SwallowClick = false;
    return out;
}

} // namespace zolt
