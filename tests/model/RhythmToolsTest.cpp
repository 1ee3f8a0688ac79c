#include "model/RhythmTools.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

using namespace zolt;

namespace {

constexpr int32_t T = RhythmTie;
constexpr int32_t R = RhythmRest;

// 32 beats: the listed ones, then `fill` to the end.
RhythmBeats BeatsOf(std::vector<int32_t> head, int32_t fill = R) {
    RhythmBeats b;
    b.fill(fill);
    for (size_t i = 0; i < head.size(); ++i)
        b[i] = head[i];
    return b;
}

// 32 beats from "beat=value" overrides of a base.
RhythmBeats With(RhythmBeats base, const std::map<int, int32_t>& at) {
    for (const auto& [n, v] : at)
        base[n - 1] = v;
    return base;
}

RhythmBeats Defaults() {
    TRhythm r(0);
    return r.Beats;
}

// ---------------------------------------------------------------------------------------------
// Display

struct ViewCase {
    const char* name;
    RhythmBeats beats;
    std::map<int, std::string> labels; // beat -> label text
    std::map<int, int32_t> heights;    // beat -> bar height
    bool wraps;
};

class RhythmDisplay : public ::testing::TestWithParam<ViewCase> {};

TEST_P(RhythmDisplay, LabelsAndHeights) {
    const ViewCase& c = GetParam();
    const RhythmView v = ViewOf(c.beats);
    for (const auto& [n, text] : c.labels)
        EXPECT_EQ(v.Labels[n - 1], text) << "label " << n;
    for (const auto& [n, h] : c.heights)
        EXPECT_EQ(v.Heights[n - 1], h) << "bar " << n;
    EXPECT_EQ(v.FirstTieWraps, c.wraps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RhythmDisplay,
    ::testing::Values(
        ViewCase{"DefaultRhythm",
                 Defaults(),
                 {{1, "010"}, {12, "120"}, {13, "Tie"}, {14, "040"}, {20, "Rst"}, {32, "008"}},
                 {{1, 10}, {12, 120}, {13, 120}, {20, 0}, {32, 8}},
                 false},
        // A tie continues the last note, a rest in between cuts it.
        ViewCase{"TieAfterRestIsEmpty",
                 BeatsOf({50, T, R, T, 9}),
                 {{2, "Tie"}, {3, "Rst"}, {4, "Tie"}, {5, "009"}},
                 {{2, 50}, {3, 0}, {4, 0}, {5, 9}},
                 false},
        ViewCase{"TiesOnBeatOneContinueBeat32",
                 With(BeatsOf({T, T, 50}), {{32, 64}}),
                 {{1, "32>Tie"}, {2, "Tie"}, {3, "050"}, {32, "064"}},
                 {{1, 64}, {2, 64}, {3, 50}, {32, 64}},
                 true},
        // Bar 32 may itself be a tie: the run after beat 1 takes its shown height.
        ViewCase{"Beat32TiedToANote",
                 With(BeatsOf({T, 7}), {{30, 90}, {31, T}, {32, T}}),
                 {{1, "32>Tie"}, {2, "007"}, {32, "Tie"}},
                 {{1, 90}, {2, 7}, {31, 90}, {32, 90}},
                 true},
        ViewCase{"AllTies",
                 BeatsOf({}, T),
                 {{1, "32>Tie"}, {2, "Tie"}, {32, "Tie"}},
                 {{1, 0}, {16, 0}, {32, 0}},
                 true},
        // Range checking off lets odd values through: the label says what it is, the bar stays in range.
        ViewCase{"OutOfRangeValues",
                 BeatsOf({200, T, -5, 127, 1}),
                 {{1, "200"}, {3, "-005"}, {4, "127"}, {5, "001"}},
                 {{1, 127}, {2, 127}, {3, 0}, {4, 127}, {5, 1}},
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Gate

struct GateCase {
    const char* name;
    RhythmBeats before;
    int position;
    RhythmBeats after;
};

class Gate : public ::testing::TestWithParam<GateCase> {};

TEST_P(Gate, RewritesGapsAfterNotes) {
    const GateCase& c = GetParam();
    RhythmBeats beats = c.before;
    RhythmBeats last{};
    const GateOutcome out = GateRhythm(beats, c.position, last);
    EXPECT_EQ(beats, c.after);
    EXPECT_EQ(out, GateOutcome::Send);
    EXPECT_EQ(last, c.after);
}

RhythmBeats Span(int from, int to, int32_t v, RhythmBeats b) {
    for (int n = from; n <= to; ++n)
        b[n - 1] = v;
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Gate,
    ::testing::Values(
        GateCase{"FullGateTiesEveryGap", With(BeatsOf({}), {{1, 100}, {5, 100}}), 32,
                 Span(6, 32, T, With(BeatsOf({100, T, T, T, 100}), {}))},
        // 1/32 of 16 is a half, rounded to even: no tie. Of 17: one.
        GateCase{"HalfRoundsToEvenZero", With(BeatsOf({50}, T), {{18, 60}, {19, 70}}), 1,
                 Span(20, 32, R, With(BeatsOf({50}, R), {{18, 60}, {19, 70}}))},
        GateCase{"SeventeenGiveOneTie", With(BeatsOf({50}, T), {{19, 60}}), 1,
                 With(BeatsOf({50, T}, R), {{19, 60}})},
        // Position 16: gaps of 1, 3 and 5 give 0.5 -> 0, 1.5 -> 2, 2.5 -> 2 ties.
        GateCase{
            "HalvesToEven", With(BeatsOf({10, T, 20, R, T, R, 30, T, T, T, T, T, 40}), {{32, 99}}), 16,
            With(
                BeatsOf({10, R, 20, T, T, R, 30, T, T, R, R, R, 40}),
                {{14, T}, {15, T}, {16, T}, {17, T}, {18, T}, {19, T}, {20, T}, {21, T}, {22, T}, {32, 99}})},
        // Beats before the first note stay; a note on beat 32 keeps its value and closes the gap.
        GateCase{"LeadingBeatsStay", With(BeatsOf({T, R, T, 64, T, T}), {{32, 5}}), 32,
                 With(Span(5, 31, T, BeatsOf({T, R, T, 64})), {{32, 5}})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gate, NoNoteChangesAndSendsNothing) {
    RhythmBeats beats = With(BeatsOf({}, T), {{3, R}, {9, R}});
    const RhythmBeats before = beats;
    RhythmBeats last = BeatsOf({}, 7);
    EXPECT_EQ(GateRhythm(beats, 20, last), GateOutcome::NoNote);
    EXPECT_EQ(beats, before);
    EXPECT_EQ(last, BeatsOf({}, 7));
}

TEST(Gate, SendsOnlyWhenTheBeatsDifferFromTheLastSent) {
    // One note then a gap of 31: positions 16 and 17 both give 16 ties (15.5 -> 16, 16.47 -> 16).
    RhythmBeats beats = BeatsOf({90});
    RhythmBeats last{};
    EXPECT_EQ(GateRhythm(beats, 16, last), GateOutcome::Send);
    EXPECT_EQ(beats, Span(2, 17, T, BeatsOf({90})));
    EXPECT_EQ(GateRhythm(beats, 17, last), GateOutcome::Same);
    EXPECT_EQ(GateRhythm(beats, 16, last), GateOutcome::Same);
    EXPECT_EQ(GateRhythm(beats, 18, last), GateOutcome::Send); // 17.4 -> 17
    EXPECT_EQ(last, Span(2, 18, T, BeatsOf({90})));
    // The comparison is with what was last sent, whichever rhythm that was.
    RhythmBeats other = BeatsOf({90});
    EXPECT_EQ(GateRhythm(other, 18, last), GateOutcome::Same);
}

// ---------------------------------------------------------------------------------------------
// Velocity label clicks and the note-length entry

// One press on a label: its mouse-down, then its click.
struct Press {
    int n;
    bool ctrl;
};

struct EntryCase {
    const char* name;
    RhythmBeats before;
    std::vector<Press> presses;
    RhythmBeats after;
    int state;                         // NoteLengthState after the last press
    std::vector<std::string> messages; // refusals in order
    std::vector<std::string> infos;    // the prompt after each press ("" hidden)
    bool changed;                      // some press reported a changed beat
};

class NoteLength : public ::testing::TestWithParam<EntryCase> {};

TEST_P(NoteLength, PressesGiveBeatsStateAndTexts) {
    const EntryCase& c = GetParam();
    RhythmBeats beats = c.before;
    NoteLengthEntry entry;
    std::vector<std::string> messages, infos;
    std::string info;
    bool changed = false;
    for (const Press& p : c.presses) {
        for (const LabelOutcome& o :
             {VelocityMouseDown(entry, beats, 3, p.n, p.ctrl), VelocityClick(entry, beats, p.n)}) {
            changed |= o.BeatsChanged;
            if (!o.Message.empty()) messages.push_back(o.Message);
            if (o.InfoChange == LabelOutcome::Info::Show)
                info = o.InfoText;
            else if (o.InfoChange == LabelOutcome::Info::Hide)
                info.clear();
        }
        infos.push_back(info);
    }
    EXPECT_EQ(beats, c.after);
    EXPECT_EQ(entry.NoteLengthState, c.state);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(infos, c.infos);
    EXPECT_EQ(changed, c.changed);
}

const std::string Prompt5 = "Click on number above for note length (must be to the right of 5 )";
const std::string Gate5to12 = "Click for gate length (must be between 5 and 12 )";
const std::string Negative =
    "You cannot have a note with negative length\r\nand a length of 1 cannot be gated. \r\n"
    "   You will have to start again.";
const std::string Outside = "The gate needs to be between the start and end of the note.\r\n"
                            "      You will have to start again.";

INSTANTIATE_TEST_SUITE_P(
    Cases, NoteLength,
    ::testing::Values(
        EntryCase{"TiesThenRests",
                  BeatsOf({}, 64),
                  {{5, true}, {12, true}, {8, true}},
                  Span(9, 12, R, Span(6, 8, T, BeatsOf({}, 64))),
                  0,
                  {},
                  {Prompt5, Gate5to12, ""},
                  true},
        EntryCase{"RestStartBecomes120",
                  BeatsOf({}, R),
                  {{5, true}, {12, true}, {8, true}},
                  Span(6, 8, T, With(BeatsOf({}, R), {{5, 120}})),
                  0,
                  {},
                  {Prompt5, Gate5to12, ""},
                  true},
        EntryCase{"GateOnTheLastBeatTiesTheWholeNote",
                  BeatsOf({}, 64),
                  {{5, true}, {12, true}, {12, true}},
                  Span(6, 12, T, BeatsOf({}, 64)),
                  0,
                  {},
                  {Prompt5, Gate5to12, ""},
                  true},
        EntryCase{"GateOnTheStartGivesRestsOnly",
                  BeatsOf({}, 64),
                  {{5, true}, {9, true}, {5, true}},
                  Span(6, 9, R, BeatsOf({}, 64)),
                  0,
                  {},
                  {Prompt5, "Click for gate length (must be between 5 and 9 )", ""},
                  true},
        // A refusal ends the entry; its press does not toggle the beat; the next Ctrl-press starts anew.
        EntryCase{"EndBeforeStart",
                  BeatsOf({}, 64),
                  {{12, true}, {5, true}, {3, true}},
                  BeatsOf({}, 64),
                  1,
                  {Negative},
                  {"Click on number above for note length (must be to the right of 12 )", "",
                   "Click on number above for note length (must be to the right of 3 )"},
                  false},
        // The start pick made beat 5 a note; the refusal puts the rest back.
        EntryCase{"LengthOneRestoresTheStart",
                  BeatsOf({}, R),
                  {{5, true}, {5, true}},
                  BeatsOf({}, R),
                  0,
                  {Negative},
                  {Prompt5, ""},
                  true},
        EntryCase{"GateOutsideTheNote",
                  With(BeatsOf({}, 64), {{5, T}}),
                  {{5, true}, {12, true}, {13, true}},
                  With(BeatsOf({}, 64), {{5, T}}),
                  0,
                  {Outside},
                  {Prompt5, Gate5to12, ""},
                  true},
        // Beat 1 tied reads "32>Tie": picking it as the start leaves it a tie.
        EntryCase{"StartOnWrappedTie",
                  BeatsOf({T, T}, 64),
                  {{1, true}, {4, true}, {2, true}},
                  BeatsOf({T, T, R, R}, 64),
                  0,
                  {},
                  {"Click on number above for note length (must be to the right of 1 )",
                   "Click for gate length (must be between 1 and 4 )", ""},
                  true},
        // Plain clicks: a note or rest becomes a tie, a tie a rest.
        EntryCase{"PlainClicksToggle",
                  BeatsOf({64, R, T}),
                  {{1, false}, {2, false}, {3, false}, {3, false}},
                  BeatsOf({T, T, T}),
                  0,
                  {},
                  {"", "", "", ""},
                  true},
        // While the entry waits, plain presses do nothing.
        EntryCase{"PlainPressWhileWaiting",
                  BeatsOf({}, 64),
                  {{5, true}, {9, false}, {12, true}},
                  BeatsOf({}, 64),
                  2,
                  {},
                  {Prompt5, Prompt5, Gate5to12},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoteLength, RefusalWhoseClickNeverArrivesLeavesTheNextClickWorking) {
    // The message box may take the release of the refused press: the next press acts normally.
    RhythmBeats beats = BeatsOf({}, 64);
    NoteLengthEntry entry;
    VelocityMouseDown(entry, beats, 0, 12, true);
    VelocityClick(entry, beats, 12);
    EXPECT_EQ(VelocityMouseDown(entry, beats, 0, 5, true).Message, Negative);
    VelocityMouseDown(entry, beats, 0, 7, false);
    EXPECT_TRUE(VelocityClick(entry, beats, 7).BeatsChanged);
    EXPECT_EQ(beats[6], T);
}

TEST(NoteLength, RefusalRestoresOnlyTheRhythmItStartedOn) {
    RhythmBeats first = BeatsOf({}, R);
    NoteLengthEntry entry;
    VelocityMouseDown(entry, first, 2, 5, true);
    VelocityClick(entry, first, 5);
    EXPECT_EQ(first[4], 120);
    // Another rhythm is shown meanwhile: its beat 5, a note of 120, is not "restored".
    RhythmBeats second = BeatsOf({}, 120);
    const LabelOutcome out = VelocityMouseDown(entry, second, 7, 3, true);
    EXPECT_EQ(out.Message, Negative);
    EXPECT_FALSE(out.BeatsChanged);
    EXPECT_EQ(second, BeatsOf({}, 120));
}

} // namespace
