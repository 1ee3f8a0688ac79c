/*
 * Exercises a whole session: the elements it creates, parsing and building all their lines, and
 * copying and swapping slots. Most tests write line text into a slot, run one session operation
 * and then compare text, typed fields, names and collected messages. Parsing carries text into
 * values, building carries typed fields back into text, and copies and swaps move the text and
 * parse it at the destination. Corrections need range checking, which starts off, so tests that
 * expect them call SetRangeCheck(true) first. Scratch elements stay outside the session-wide
 * settings, which the swap tests rely on.
 */
#include "ModelTestSupport.h"

#include "model/Session.h"

#include <gtest/gtest.h>

using namespace zolt;
using namespace zolt::test;

// Local to this file, so that the case types of different test files never clash.
namespace {

// The 17 numbers of an untouched pattern: first the pitch type as 20 times its typed value, then
// the 16 steps. Tests put a marker in front and \">\" behind to get the full line.
const std::string PatternDefaults = "20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0";

// A session whose messages go to log.
struct LoggedSession {
    // The log must be declared before the session: members are built in declaration order, and the
    // session's constructor already needs the sink. It also means the log is destroyed after the
    // session.
    LoggedSession() : session(log.sink()) {}
    MessageLog log;
    TSession session;
};

std::vector<std::string> LinesOf(const TElement& e) {
    std::vector<std::string> out;
    for (const TStrLine* l : e.LineObjects())
        out.push_back(l->Line);
    return out;
}

// The six work elements that Elements() leaves out. The session keeps ownership, so the pointers
// last only as long as it does.
std::vector<TElement*> Scratch(TSession& s) {
    return {s.SwapPreset.get(),   s.SwapPattern.get(),   s.SwapRhythm.get(),
            s.SwapChordSeq.get(), s.PatternBackup.get(), s.RhythmBackup.get()};
}

// ---------------------------------------------------------------------------------------------
// Creation

TEST(Session, SlotsHoldTheirIndexAndStandardName) {
    TSession s;
    for (int k = 0; k < PresetSlots; ++k) {
        EXPECT_EQ(s.Presets[k]->Index, k);
        // Preset names count from 1, while patterns and rhythms below count from 21, so index 0
        // there is number 21 and index 19 is number 40.
        EXPECT_EQ(s.Presets[k]->Name, "Preset " + std::to_string(k + 1));
        EXPECT_EQ(s.Presets[k]->DumpHeader, "Dump RAW Preset:" + std::to_string(k + 1));
    }
    for (int k = 0; k < PatternSlots; ++k) {
        EXPECT_EQ(s.Patterns[k]->Index, k);
        EXPECT_EQ(s.Patterns[k]->Name, "Pattern " + std::to_string(k + 21));
        EXPECT_EQ(s.Patterns[k]->StrLine.Line,
                  "<Patt" + std::to_string(k + 21) + "-" + PatternDefaults + ">");
    }
    for (int k = 0; k < RhythmSlots; ++k) {
        EXPECT_EQ(s.Rhythms[k]->Index, k);
        EXPECT_EQ(s.Rhythms[k]->Name, "Rhythm " + std::to_string(k + 21));
    }
    for (int k = 0; k < ChordSeqSlots; ++k) {
        EXPECT_EQ(s.ChordSeqs[k]->Index, k);
        EXPECT_EQ(s.ChordSeqs[k]->Name, "Chord Sequence " + std::to_string(k + 1));
        // A new sequence carries the marker of number 1 whatever its slot, so its text does not
        // tell which slot it is in until the line is built again.
        EXPECT_EQ(s.ChordSeqs[k]->StrLine.Line.substr(0, 7), "<CSeq1-"); // until rebuilt
    }
    EXPECT_EQ(s.ChordSeqs[2]->Name, "Chord Sequence 3");
    EXPECT_EQ(s.Patterns[0]->Name, "Pattern 21");
    EXPECT_EQ(s.PatternBackup->Name, s.Patterns[0]->Name);
}

TEST(Session, ScratchElementsKeepTheirCreationNamesAndIndexZero) {
    TSession s;
    EXPECT_EQ(s.SwapPreset->Name, "Preset 1");
    EXPECT_EQ(s.SwapPattern->Name, "Pattern 21");
    EXPECT_EQ(s.SwapRhythm->Name, "Rhythm 21");
    // The slots read \"Chord Sequence\" but the scratch element reads \"Chord Seq\". SetNames does
    // not touch scratch elements, so this spelling stays until a swap copies another name in.
    EXPECT_EQ(s.SwapChordSeq->Name, "Chord Seq 1");
    EXPECT_EQ(s.PatternBackup->Name, "Pattern 21");
    EXPECT_EQ(s.RhythmBackup->Name, "Rhythm 21");
    for (TElement* e : Scratch(s)) {
        EXPECT_EQ(e->Index, 0);
        EXPECT_FALSE(e->RangeCheck);
    }
}

TEST(Session, ElementsListsTheFiftyThreeInCreationOrder) {
    TSession s;
    const auto all = s.Elements();
    // The sum is 8 presets, 20 patterns, 20 rhythms and 5 sequences. The kinds therefore start at
    // 0, 8, 28 and 48, which are the positions checked below.
    ASSERT_EQ(all.size(), 53u);
    EXPECT_EQ(all[0], s.Presets[0].get());
    EXPECT_EQ(all[7], s.Presets[7].get());
    EXPECT_EQ(all[8], s.Patterns[0].get());
    EXPECT_EQ(all[28], s.Rhythms[0].get());
    EXPECT_EQ(all[48], s.ChordSeqs[0].get());
    EXPECT_EQ(all[52], s.ChordSeqs[4].get());
    for (TElement* e : all)
        EXPECT_FALSE(e->RangeCheck);
}

TEST(Session, SetNamesRestoresStandardNamesButNotScratchNames) {
    TSession s;
    for (TElement* e : s.Elements())
        e->Name = "mine";
    // Scratch elements get a different name from the slots, so the last loop can tell an untouched
    // name from one that was reset.
    for (TElement* e : Scratch(s))
        e->Name = "scratch";
    s.SetNames();
    EXPECT_EQ(s.Presets[3]->Name, "Preset 4");
    EXPECT_EQ(s.Patterns[19]->Name, "Pattern 40");
    EXPECT_EQ(s.Rhythms[0]->Name, "Rhythm 21");
    EXPECT_EQ(s.ChordSeqs[4]->Name, "Chord Sequence 5");
    for (TElement* e : Scratch(s))
        EXPECT_EQ(e->Name, "scratch");
}

// Scratch elements have to stay unchecked so that a swap can hold a slot's text exactly as it was,
// even when a value in it is out of range.
TEST(Session, SetRangeCheckLeavesScratchElementsOff) {
    TSession s;
    s.SetRangeCheck(true);
    for (TElement* e : s.Elements())
        EXPECT_TRUE(e->RangeCheck);
    for (TElement* e : Scratch(s))
        EXPECT_FALSE(e->RangeCheck);
    s.SetRangeCheck(false);
    for (TElement* e : s.Elements())
        EXPECT_FALSE(e->RangeCheck);
}

// ---------------------------------------------------------------------------------------------
// Parse and build

TEST(SessionParse, DefaultSessionParsesWithoutMessages) {
    LoggedSession ls;
    // Without this the parse would check nothing, and the empty log would say nothing about the
    // default values.
    ls.session.SetRangeCheck(true);
    ls.session.ParseAll(false);
    EXPECT_TRUE(ls.log.texts.empty());
    // The two silent preset corrections do not rebuild the line text.
    EXPECT_EQ(ls.session.Presets[0]->Layers[5].Line,
              "<PreL06-1,0,1,50,20,20,6,2,16,127,1,0,1,0,0,100,3,3,6,6>");
    // The correction shows in the typed offset only, so text and typed field differ here until the
    // preset is built.
    EXPECT_EQ(ls.session.Presets[0]->Mods[3].Offset, 10);
}

// Messages count from 1: slot 7 is Preset 8, Layers[3] is Layer 4 and the first value is offset 1.
// The texts are compared whole, including line breaks, padding and spelling.
const std::string PresetMessage =
    "Error in Preset 8, Layer 4, Data offset: 1\r\nTempo           parameter is too low!\r\n"
    "The minimum allowed is 10, but the value is 5\r\nReseting the value to the minimum "
    "allowed.";
// The number in a message is the slot index plus 1, not the number in the name. Slot 0 is reported
// as Pattern 1 although it is called Pattern 21, and rhythm slot 19 as Rhythm 20 although its
// marker says 40.
const std::string PatternMessage =
    "Error in Pattern 1, Step:16\r\nThe maximum value allowed is 20, but the value is "
    "21\r\nReseting the value to the maximum allowed.";
const std::string RhythmMessage =
    "Error in Rhythm 20, Beat:1\r\nThe maximum velocity allowed is 128, but the value "
    "is 129\r\nReseting the value to the maximum allowed.";
const std::string SeqMessage = "Error in Seq 5, Data: 1\r\nThe maximum allowed is 32, but the value is 33\r\n"
                               "Reseting the value to the maximum allowed.";

// One out-of-range value in the last preset, the first pattern, the last rhythm and the last sequence.
void BreakOneOfEachKind(TSession& s) {
    // A line may hold fewer numbers than its kind has. Only the first value is replaced here and
    // the others keep what they had, so each broken line gives exactly one message.
    s.Presets[7]->Layers[3].Line = "<PreL04-5>";
    // The type is 20, so the last step may be 20 at most, and 21 is one too many.
    s.Patterns[0]->StrLine.Line = "<Patt21-20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,21>";
    s.Rhythms[19]->StrLine.Line = "<Rhym40-129>";
    s.ChordSeqs[4]->StrLine.Line = "<CSeq1-33>";
}

TEST(SessionParse, ParseAllGoesThroughPresetsPatternsRhythmsThenSequences) {
    LoggedSession ls;
    ls.session.SetRangeCheck(true);
    BreakOneOfEachKind(ls.session);
    ls.session.ParseAll(false);
    // One message for each kind, so the order of the log is the order in which the kinds were
    // parsed.
    EXPECT_EQ(ls.log.texts,
              (std::vector<std::string>{PresetMessage, PatternMessage, RhythmMessage, SeqMessage}));
    // The correction rebuilt the line, which lowered 33 to 32 and also replaced the marker of
    // sequence 1 with that of the slot's own number.
    EXPECT_EQ(ls.session.ChordSeqs[4]->StrLine.Line.substr(0, 10), "<CSeq5-32,");
    EXPECT_EQ(ls.session.Rhythms[19]->Beats[0], 128);
}

TEST(SessionParse, QuietParseCorrectsWithoutMessages) {
    LoggedSession ls;
    ls.session.SetRangeCheck(true);
    BreakOneOfEachKind(ls.session);
    // The flag silences the messages only. The values are still brought back to their limits, 21
    // to 20 and 5 to 10.
    ls.session.ParseAll(true);
    EXPECT_TRUE(ls.log.texts.empty());
    EXPECT_EQ(ls.session.Patterns[0]->Steps[15], 20);
    EXPECT_EQ(ls.session.Presets[7]->Layers[3].Values[0], 10);
}

// With range checking off (as every element starts) no kind corrects or reports anything: the
// values stay as they came and the line keeps its text.
struct RangeOffCase {
    const char* name;
    // Returns a reference, because the test writes the text through it before parsing and reads
    // the same line again afterwards. The lambdas capture nothing, so they convert to plain
    // function pointers.
    std::string& (*line)(TSession&);
    std::string text;
    int32_t (*value)(const TSession&);
    int32_t expected; // far outside the value's range
};

void PrintTo(const RangeOffCase& c, std::ostream* os) {
    *os << c.name;
}

class RangeCheckOff : public ::testing::TestWithParam<RangeOffCase> {};

TEST_P(RangeCheckOff, LeavesEveryKindAsItCameWithoutAMessage) {
    const auto& c = GetParam();
    LoggedSession ls;
    c.line(ls.session) = c.text;
    ls.session.ParseAll(false);
    EXPECT_TRUE(ls.log.texts.empty());
    EXPECT_EQ(c.value(ls.session), c.expected);
    // A rebuild would have filled in the numbers that the short texts leave out, so equal text
    // shows that the line was not rewritten.
    EXPECT_EQ(c.line(ls.session), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RangeCheckOff,
    ::testing::Values(
        RangeOffCase{"Preset", [](TSession& s) -> std::string& { return s.Presets[7]->Layers[3].Line; },
                     "<PreL04-5>", [](const TSession& s) { return s.Presets[7]->Layers[3].Values[0]; }, 5},
        RangeOffCase{"Pattern", [](TSession& s) -> std::string& { return s.Patterns[0]->StrLine.Line; },
                     "<Patt21-20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,21>",
                     [](const TSession& s) { return s.Patterns[0]->Steps[15]; }, 21},
        RangeOffCase{"RhythmAboveTie",
                     [](TSession& s) -> std::string& { return s.Rhythms[19]->StrLine.Line; },
                     "<Rhym40-999,-999>", [](const TSession& s) { return s.Rhythms[19]->Beats[0]; }, 999},
        RangeOffCase{"RhythmBelowRest",
                     [](TSession& s) -> std::string& { return s.Rhythms[0]->StrLine.Line; },
                     "<Rhym21-999,-999>", [](const TSession& s) { return s.Rhythms[0]->Beats[1]; }, -999},
        RangeOffCase{"ChordSeq", [](TSession& s) -> std::string& { return s.ChordSeqs[4]->StrLine.Line; },
                     "<CSeq1-33,-999>", [](const TSession& s) { return s.ChordSeqs[4]->StrLine.Values[1]; },
                     -999}),
    [](const auto& info) { return std::string(info.param.name); });

struct KindParseCase {
    const char* name;
    void (TSession::*parse)(bool);
    // Points to one of the message constants above, which live for the whole run of the program.
    const std::string* message;
};

void PrintTo(const KindParseCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionKindParse : public ::testing::TestWithParam<KindParseCase> {};

// All four kinds hold a bad value but only one is parsed. A single message in the log therefore
// shows that the other three were left alone.
TEST_P(SessionKindParse, ParsesOnlyItsKind) {
    LoggedSession ls;
    ls.session.SetRangeCheck(true);
    BreakOneOfEachKind(ls.session);
    (ls.session.*GetParam().parse)(false);
    EXPECT_EQ(ls.log.texts, std::vector<std::string>{*GetParam().message});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SessionKindParse,
    ::testing::Values(KindParseCase{"Presets", &TSession::ParsePresets, &PresetMessage},
                      KindParseCase{"Patterns", &TSession::ParsePatterns, &PatternMessage},
                      KindParseCase{"Rhythms", &TSession::ParseRhythms, &RhythmMessage},
                      KindParseCase{"ChordSeqs", &TSession::ParseChordSeqs, &SeqMessage}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionParse, MessageSinkCanBeReplaced) {
    LoggedSession ls;
    MessageLog other;
    // The elements already exist at this point, so the new sink has to reach them and not just
    // elements created later.
    ls.session.SetMessageSink(other.sink());
    ls.session.SetRangeCheck(true);
    BreakOneOfEachKind(ls.session);
    ls.session.ParsePatterns(false);
    EXPECT_TRUE(ls.log.texts.empty());
    EXPECT_EQ(other.texts, std::vector<std::string>{PatternMessage});
}

TEST(SessionParse, SessionWithoutSinkDropsMessages) {
    TSession s;
    s.SetRangeCheck(true);
    // The same four bad values that give messages elsewhere, so the parse does have something to
    // report when no sink is there.
    BreakOneOfEachKind(s);
    EXPECT_NO_THROW(s.ParseAll(false));
    EXPECT_EQ(s.Patterns[0]->Steps[15], 20);
}

TEST(SessionParse, ConversionErrorStopsParseAllAndReachesTheCaller) {
    TSession s;
    s.Presets[0]->Layers[0].Line = "<PreL01-77>";
    // The empty field between the two commas cannot be converted to a number. Unlike a value out
    // of range, this is not corrected but thrown as ConvertError, even in a quiet parse with range
    // checking off.
    s.Patterns[3]->StrLine.Line = "<Patt24-20,1,,3>";
    s.Patterns[4]->StrLine.Line = "<Patt25-40>";
    try {
        s.ParseAll(true);
        FAIL() << "no ConvertError";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "\"\" is an invalid integer");
    }
    EXPECT_EQ(s.Presets[0]->Pad.Position, 77); // presets came first
    EXPECT_EQ(s.Patterns[3]->StrLine.Values[1], 1);
    // The text of this slot asks for 40, which would give pitch type 2. It still reads 1 because
    // the error in the slot before it ended the parse.
    EXPECT_EQ(s.Patterns[4]->PitchType, 1); // never reached
}

TEST(SessionBuild, BuildAllRewritesEveryLineWithItsOwnMarker) {
    TSession s;
    // The text gets the marker of slot 0 on purpose: building has to take the number from the
    // element's index, 6 + 21 = 27, and not from the old text.
    s.Patterns[6]->StrLine.Line = "<Patt21-" + PatternDefaults + ">";
    s.Patterns[6]->Steps[0] = 19;
    s.Presets[2]->Pad.Position = 33;
    // Beat 32 is the last number of the line, so the change shows in the last five characters of
    // the text, \",9,0>\". The repeats of Structure[7] below close the sequence line in the same
    // way.
    s.Rhythms[1]->Beats[31] = 0;
    s.ChordSeqs[1]->Structure[7].Repeats = 1;
    s.BuildAll();
    EXPECT_EQ(s.Patterns[6]->StrLine.Line, "<Patt27-20,19,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0>");
    EXPECT_EQ(s.Presets[2]->Layers[0].Line.substr(0, 11), "<PreL01-33,");
    EXPECT_EQ(s.Rhythms[1]->StrLine.Line.substr(s.Rhythms[1]->StrLine.Line.size() - 5), ",9,0>");
    for (int k = 0; k < ChordSeqSlots; ++k)
        EXPECT_EQ(s.ChordSeqs[k]->StrLine.Line.substr(0, 7), "<CSeq" + std::to_string(k + 1) + "-");
    EXPECT_EQ(s.ChordSeqs[1]->StrLine.Line.substr(s.ChordSeqs[1]->StrLine.Line.size() - 5), ",3,1>");
}

// ---------------------------------------------------------------------------------------------
// Copies

TEST(SessionCopy, PatternFromAnotherSessionKeepsTheSourceMarker) {
    TSession resource, device;
    resource.Patterns[2]->Name = "Bass walk";
    resource.Patterns[2]->StrLine.Line = "<Patt23-40,0,40,3,5,7,9,10,12,14,17,18,8,10,9,20,0>";
    TSession::CopyPattern(*resource.Patterns[2], *device.Patterns[5]);
    const TPattern& d = *device.Patterns[5];
    // With range checking off nothing is corrected and so nothing is rebuilt. The text arrives
    // unchanged, marker included, and slot 5 now holds a line that says 23.
    EXPECT_EQ(d.StrLine.Line, "<Patt23-40,0,40,3,5,7,9,10,12,14,17,18,8,10,9,20,0>");
    EXPECT_EQ(d.Name, "Bass walk");
    EXPECT_EQ(d.DumpHeader, "Dump Patterns:");
    EXPECT_EQ(d.Index, 5);
    // The number comes from the index, 5 + 21, so it does not follow the copied marker.
    EXPECT_EQ(d.Number(), 26);
    EXPECT_EQ(d.PitchType, 2);
    EXPECT_EQ(d.Steps[1], 40);
    EXPECT_EQ(d.Center, 20); // copies update the center
}

TEST(SessionCopy, CorrectedPatternCarriesTheDestinationMarkerWithoutMessage) {
    TSession resource;
    LoggedSession device;
    device.session.SetRangeCheck(true);
    resource.Patterns[2]->StrLine.Line = "<Patt23-20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,25>";
    TSession::CopyPattern(*resource.Patterns[2], *device.session.Patterns[5]);
    // Step 16 drops from 25 to 20, and that correction rebuilds the line. This is why the marker
    // reads 26, the destination's number, while an unchanged copy would have kept 23.
    EXPECT_EQ(device.session.Patterns[5]->StrLine.Line,
              "<Patt26-20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,20>");
    EXPECT_EQ(device.session.Patterns[5]->Steps[15], 20);
    EXPECT_TRUE(device.log.texts.empty());
    EXPECT_TRUE(device.session.Patterns[5]->RangeCheck); // the slot keeps its own setting
    EXPECT_FALSE(resource.Patterns[2]->RangeCheck);
}

TEST(SessionCopy, TextTravelsNotValues) {
    TSession s;
    // Values and text now disagree. The copy takes the text and parses it again, so the
    // destination gets 10 for beat 1 and not 1.
    s.Rhythms[0]->StrLine.Values.assign(32, 1); // not built: the text still holds the defaults
    s.Rhythms[0]->DumpHeader = "Dump Rhythm:x";
    TSession::CopyRhythm(*s.Rhythms[0], *s.Rhythms[1]);
    EXPECT_EQ(s.Rhythms[1]->Beats[0], 10);
    EXPECT_EQ(s.Rhythms[1]->DumpHeader, "Dump Rhythm:x");
    EXPECT_EQ(s.Rhythms[1]->Center, 64);
    EXPECT_EQ(s.Rhythms[1]->StrLine.Line.substr(0, 8), "<Rhym21-");
}

TEST(SessionCopy, CountAndStartPosTravelWithTheText) {
    TSession s;
    // The marker \"<Patt021-\" has 9 characters, one more than the usual 8. If StartPos did not
    // travel along, the destination would start reading at the hyphen and take the type as -40
    // instead of 40.
    s.Patterns[0]->StrLine.StartPos = 9;
    s.Patterns[0]->StrLine.Line = "<Patt021-40,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0>";
    TSession::CopyPattern(*s.Patterns[0], *s.Patterns[1]);
    EXPECT_EQ(s.Patterns[1]->StrLine.StartPos, 9);
    EXPECT_EQ(s.Patterns[1]->StrLine.Count, 17);
    EXPECT_EQ(s.Patterns[1]->PitchType, 2);
}

TEST(SessionCopy, PresetCopiesAllLayersNameAndHeader) {
    TSession resource;
    LoggedSession device;
    device.session.SetRangeCheck(true);
    TPreset& src = *resource.Presets[6];
    src.Name = "Evening";
    src.DumpHeader = "Dump RAW Preset:7 v2";
    src.Pad.Position = 12;
    src.Mods[1].Destination = 12; // Mot1Posi 0-10: the offset of 50 is clamped silently
    // The copy reads the lines, so the typed changes above have to be written into the text first.
    // Without this call the destination would get neither the position nor the new modulation
    // target.
    src.BuildLine();
    TSession::CopyPreset(src, *device.session.Presets[1]);
    const TPreset& d = *device.session.Presets[1];
    // The clamped offset leaves the text alone, so the lines still match the source while the
    // typed offset already differs. A value outside its own layer limits is handled differently:
    // there the line is rebuilt, as the preset case of the swap tests shows.
    EXPECT_EQ(LinesOf(d), LinesOf(src)); // silent corrections do not rebuild
    EXPECT_EQ(d.Name, "Evening");
    EXPECT_EQ(d.DumpHeader, "Dump RAW Preset:7 v2");
    EXPECT_EQ(d.Pad.Position, 12);
    EXPECT_EQ(d.Mods[1].Offset, 10);
    EXPECT_EQ(d.Index, 1);
    EXPECT_TRUE(device.log.texts.empty());
}

TEST(SessionCopy, ChordSeqKeepsTheSourceMarkerUntilRenumbered) {
    TSession s;
    s.ChordSeqs[0]->BuildLine();
    TSession::CopyChordSeq(*s.ChordSeqs[0], *s.ChordSeqs[3]);
    EXPECT_EQ(s.ChordSeqs[3]->StrLine.Line.substr(0, 7), "<CSeq1-");
    EXPECT_EQ(s.ChordSeqs[3]->Name, "Chord Sequence 1");
    // Changes the marker from the source's number to the slot's own, index 3 plus 1. The copy does
    // not do this by itself when no value needs correcting.
    s.ChordSeqs[3]->Renumber();
    EXPECT_EQ(s.ChordSeqs[3]->StrLine.Line.substr(0, 7), "<CSeq4-");
}

// Source and destination are the same object here, so the copy must not clear or overwrite the
// destination before it has read the source.
TEST(SessionCopy, ElementOntoItselfIsHarmless) {
    TSession s;
    s.Patterns[2]->Name = "Same";
    TSession::CopyPattern(*s.Patterns[2], *s.Patterns[2]);
    EXPECT_EQ(s.Patterns[2]->Name, "Same");
    EXPECT_EQ(s.Patterns[2]->StrLine.Line, "<Patt23-" + PatternDefaults + ">");
}

// ---------------------------------------------------------------------------------------------
// Swaps, for every kind

struct SwapCase {
    const char* name;
    TElement& (*slot)(TSession&, int);
    TElement& (*scratch)(TSession&);
    void (TSession::*swap)(int, int);
    int a, b;
    size_t line;           // which line object gets the test text
    std::string lineA;     // distinct text for slot a
    std::string lineB;     // and for slot b
    std::string badLineA;  // slot a's text with an out-of-range value
    std::string fixedForB; // what slot b holds after the swap of badLineA with range checking on
};

void PrintTo(const SwapCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionSwap : public ::testing::TestWithParam<SwapCase> {};

TEST_P(SessionSwap, ExchangesNamesAndLinesAndKeepsSlotNumbers) {
    const auto& c = GetParam();
    LoggedSession ls;
    // These references stay bound to the slots' objects. The swap moves contents between the
    // objects, so after it a shows what b held; exchanging the owning pointers instead would leave
    // a with its own name.
    TElement& a = c.slot(ls.session, c.a);
    TElement& b = c.slot(ls.session, c.b);
    a.Name = "first";
    b.Name = "second";
    a.DumpHeader = "header a";
    a.LineObjects()[c.line]->Line = c.lineA;
    b.LineObjects()[c.line]->Line = c.lineB;
    // Taken before the swap as copies, and for all lines of the element, so a preset is compared
    // in every layer and not only in the one that was changed.
    const auto linesA = LinesOf(a), linesB = LinesOf(b);
    const int numberA = a.Number(), numberB = b.Number();

    (ls.session.*c.swap)(c.a, c.b);

    EXPECT_EQ(a.Name, "second");
    EXPECT_EQ(b.Name, "first");
    EXPECT_EQ(b.DumpHeader, "header a");
    // The texts cross over with their markers. In the pattern case slot 0 ends up with a line that
    // says 40, while its index and number stay the same.
    EXPECT_EQ(LinesOf(a), linesB);
    EXPECT_EQ(LinesOf(b), linesA);
    EXPECT_EQ(a.Index, c.a);
    EXPECT_EQ(b.Index, c.b);
    EXPECT_EQ(a.Number(), numberA);
    EXPECT_EQ(b.Number(), numberB);
    // The contents went through the kind's scratch slot.
    EXPECT_EQ(c.scratch(ls.session).Name, "first");
    EXPECT_EQ(LinesOf(c.scratch(ls.session)), linesA);
    EXPECT_TRUE(ls.log.texts.empty());
}

TEST_P(SessionSwap, ScratchSlotNeverCorrectsButTheSlotsDoSilently) {
    const auto& c = GetParam();
    LoggedSession ls;
    ls.session.SetRangeCheck(true);
    TElement& a = c.slot(ls.session, c.a);
    TElement& b = c.slot(ls.session, c.b);
    // Only slot a gets a bad value, and it is written as text without a parse, so the first check
    // against limits can happen during the swap.
    a.LineObjects()[c.line]->Line = c.badLineA;

    (ls.session.*c.swap)(c.a, c.b);

    // The scratch element still holds the bad text because its range checking is off. The
    // correction happens on arrival in slot b, which is why the fixed line carries b's marker.
    EXPECT_EQ(c.scratch(ls.session).LineObjects()[c.line]->Line, c.badLineA);
    EXPECT_FALSE(c.scratch(ls.session).RangeCheck);
    EXPECT_EQ(b.LineObjects()[c.line]->Line, c.fixedForB);
    EXPECT_TRUE(ls.log.texts.empty());
}

// Both indexes name one slot, so the contents go to the scratch element and come back. The text
// must survive both trips unchanged.
TEST_P(SessionSwap, SwappingASlotWithItselfChangesNothing) {
    const auto& c = GetParam();
    TSession s;
    TElement& a = c.slot(s, c.a);
    a.Name = "alone";
    a.LineObjects()[c.line]->Line = c.lineA;
    (s.*c.swap)(c.a, c.a);
    EXPECT_EQ(a.Name, "alone");
    EXPECT_EQ(a.LineObjects()[c.line]->Line, c.lineA);
}

// The short bad lines replace only the first value, so the fixed lines show the kind's default
// numbers after it. The first values go from 5 to 10 for the preset, 130 to 128 for the rhythm and
// 40 to 32 for the sequence. The pattern instead has a last step of -1 that becomes 0. A preset
// marker names the layer, not the slot, so it stays the same in both slots.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SessionSwap,
    ::testing::Values(
        SwapCase{"Presets", [](TSession& s, int k) -> TElement& { return *s.Presets[k]; },
                 [](TSession& s) -> TElement& { return *s.SwapPreset; }, &TSession::SwapPresets, 1, 6, 3,
                 "<PreL04-91,1,1,0,0,0,0,100,12,0,1,0,1,0,0,63,1,1,4,4>",
                 "<PreL04-92,1,1,0,0,0,0,100,12,0,1,0,1,0,0,63,1,1,4,4>", "<PreL04-5>",
                 "<PreL04-10,1,1,0,0,0,0,100,12,0,1,0,1,0,0,63,1,1,4,4>"},
        SwapCase{"Patterns", [](TSession& s, int k) -> TElement& { return *s.Patterns[k]; },
                 [](TSession& s) -> TElement& { return *s.SwapPattern; }, &TSession::SwapPatterns, 0, 19, 0,
                 "<Patt21-40,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0>",
                 "<Patt40-60,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0>",
                 "<Patt21-20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,-1>",
                 "<Patt40-20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0>"},
        SwapCase{
            "Rhythms", [](TSession& s, int k) -> TElement& { return *s.Rhythms[k]; },
            [](TSession& s) -> TElement& { return *s.SwapRhythm; }, &TSession::SwapRhythms, 3, 4, 0,
            "<Rhym24-1,2,3>", "<Rhym25-4,5,6>", "<Rhym24-130>",
            "<Rhym25-128,20,30,40,50,60,70,80,90,100,110,120,128,40,50,60,70,80,90,0,19,18,17,16,15,14,13,"
            "12,11,10,9,8>"},
        SwapCase{
            "ChordSeqs", [](TSession& s, int k) -> TElement& { return *s.ChordSeqs[k]; },
            [](TSession& s) -> TElement& { return *s.SwapChordSeq; }, &TSession::SwapChordSeqs, 0, 2, 0,
            "<CSeq1-1,2,3>", "<CSeq3-4,5,6>", "<CSeq1-40>",
            "<CSeq3-32,2,1,12,15,16,3,2,2,2,26,3,3,3,3,4,4,4,4,4,5,5,5,5,5,10,1,3,6,6,9,1,1,7,10,8,1,1,8,12,"
            "9,"
            "2,5,9,12,10,3,3,10,10,11,4,4,11,11,21,6,3,12,12,13,1,1,1,13,14,7,7,2,14,15,1,1,3,15,16,2,2,4,1,"
            "17,3,3,5,2,4,6,3,6,3,1,4,2,7,3,6,2,5,1,4,1,3,2,2,3,2>"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
