#pragma once
// The rhythm editor's own logic: how 32 beats are shown (labels and bar heights), the gate, the
// tie/rest click and the three-click note-length entry. The page and zoltctl both call these; the
// tools shared with patterns (selection, bar steps, roll, inc/dec, contrast, randomise) live in
// their own files.

#include "model/Rhythm.h"
#include "model/StepTools.h"

#include <array>
#include <cstdint>
#include <string>

namespace zolt {

using RhythmBeats = std::array<int32_t, RhythmBeatCount>;

constexpr int32_t NoteLengthStartVelocity = 120; // a rest or tie picked as a note's start becomes this

// A note is a velocity from 1 to 127; 0 is a rest, 128 a tie.
inline bool IsRhythmNote(int32_t beat) {
    return beat >= 1 && beat <= 127;
}

namespace rhythmtexts {
inline constexpr const char* Tie = "Tie";
inline constexpr const char* Rest = "Rst";
inline constexpr const char* TieFromLast = "32>Tie"; // beat 1 tied: it continues beat 32
inline constexpr const char* PickEndPrompt =
    "Click on number above for note length (must be to the right of ";
inline constexpr const char* PickGatePrompt = "Click for gate length (must be between ";
inline constexpr const char* NegativeLength = "You cannot have a note with negative length\r\n"
                                              "and a length of 1 cannot be gated. \r\n"
                                              "   You will have to start again.";
inline constexpr const char* GateOutsideNote =
    "The gate needs to be between the start and end of the note.\r\n"
    "      You will have to start again.";
std::string PickEnd(int start);           // the prompt after the start pick
std::string PickGate(int start, int end); // the prompt after the end pick
} // namespace rhythmtexts

// ---- display ----

enum class BeatLook { Note, Tie, Rest }; // a rest keeps the bar's previous colour (the bar is empty)

struct RhythmView {
    std::array<std::string, RhythmBeatCount> Labels; // "075", "Tie", "Rst"; beat 1 tied reads "32>Tie"
    std::array<int32_t, RhythmBeatCount> Heights{};  // bar values, 0 to BeatBarMaximum
    std::array<BeatLook, RhythmBeatCount> Looks{};
    bool FirstTieWraps = false; // beat 1 is a tie: its label moves to the left edge to make room
};

// A tie shows the height of the note it continues; a tie on beat 1 continues from beat 32, and so
// does the run of ties that follows it.
RhythmView ViewOf(const RhythmBeats& beats);

// ---- gate ----

enum class GateOutcome {
    NoNote, // nothing to gate: nothing changed, nothing to send
    Same,   // the beats equal what the gate last sent: nothing to send
    Send,   // send the line; lastGateBeats now holds the beats
};

// Rewrites every gap of non-notes after a note as ties then rests, k of g ties with k = position/32
// * g rounded to nearest (halves to even). Beats before the first note stay. position is 1 to 32.
// lastGateBeats is the beats the gate last sent (for whichever rhythm); it takes the new beats when
// they differ.
GateOutcome GateRhythm(RhythmBeats& beats, int position, RhythmBeats& lastGateBeats);

// ---- velocity label clicks and the note-length entry ----

struct NoteLengthEntry {
    int NoteLengthState = 0; // 0 idle, 1 waiting for the end, 2 waiting for the gate, 4 just finished
    int NoteStart = 0, NoteEnd = 0, NoteGate = 0; // beat numbers 1 to 32
    int Slot = -1;                                // the rhythm slot the entry was started on
    // The start pick turned a rest or tie of this rhythm slot into a note: a refused entry puts the
    // beat back, so that a refusal leaves the rhythm as it was before the first pick.
    int StartSlot = -1;
    int32_t StartBefore = 0;
    // The press that ended in a refusal must not also toggle the beat with its click; cleared by the
    // next press in case that click never arrives (the message box can take it).
    bool SwallowClick = false;
};

struct LabelOutcome {
    bool BeatsChanged = false;
    bool Finished = false; // a complete entry: the page shows "SEND" even when no beat changed
    enum class Info { Keep, Show, Hide } InfoChange = Info::Keep; // the red prompt lNoteInfo
    std::string InfoText;
    std::string Message; // a refusal's message box, empty when none
};

// Mouse-down on velocity label n (1 to 32) of rhythm slot `slot`; acts only with Ctrl held.
LabelOutcome VelocityMouseDown(NoteLengthEntry& entry, RhythmBeats& beats, int slot, int n, bool ctrl);
// The click of the same press (after its mouse-down): toggles tie/rest while idle.
LabelOutcome VelocityClick(NoteLengthEntry& entry, RhythmBeats& beats, int n);
// Another element was selected: an entry waiting for its end or gate pick ends as a refused one does
// (the start beat goes back), and a finished one no longer waits for its click. beats are those of
// the rhythm the entry was started on (entry.Slot).
LabelOutcome EndNoteLength(NoteLengthEntry& entry, RhythmBeats& beats);

} // namespace zolt
