/*
 * Runs a session fetch against a scripted link and checks what reaches the session, the console,
 * the status texts and the dialogs. One model session plays the device: DumpAnswers turns it into
 * answer lines, the fetch asks for "<a>", "<b>", "<c>" and "<d>" in that order, and the numbers in
 * the lines decide which slot of the second session they fill. Tests bend this path by editing the
 * answers beforehand or by hooking onDump, which runs while a request is still in progress. The
 * earlier tests mostly call FetchSession directly; the click tests go through bFetchSessionClick,
 * which adds the connection check, the standard names, the parsing and the outcome.
 */
#include "device/SessionFetch.h"
#include "model/StrLine.h"
#include "support/ScriptedDialogs.h"

#include "ScriptedLink.h"
#include "SessionAnswers.h"

#include <gtest/gtest.h>

using namespace zolt;
using namespace zolt::test;

namespace {

// Members are constructed in declaration order, so the fetch comes after the link, session and
// dialogs it is built from. The session starts with default contents while SetUp makes the
// device's lines distinct, so a slot that was not filled shows up as a difference. A test that
// changes the answers does so in its body, after SetUp has filled them.
struct FetchFixture : ::testing::Test {
    TSession device, session;
    ScriptedLink link;
    ScriptedDialogs dialogs;
    SessionFetch fetch{link, session, dialogs};
    QStringList statuses;

    void SetUp() override {
        MakeDistinct(device);
        link.dumpAnswers = DumpAnswers(device);
        fetch.ShowStatus = [this](const QString& s) { statuses << s; };
    }
    QString PatternLine(int slot) const {
        return QString::fromStdString(session.Patterns[slot]->StrLine.Line);
    }
};

TEST_F(FetchFixture, WholeSessionLandsInItsSlotsWithStatusesInOrder) {
    ASSERT_TRUE(fetch.FetchSession());
    EXPECT_EQ(AllLines(session), AllLines(device));
    EXPECT_EQ(link.dumps, QStringList({"<a>", "<b>", "<c>", "<d>"}));
    // The preset dump, by far the longest with 88 lines, is given 200; the others get 20, the
    // value the fake's SleepTimeGet returns.
    EXPECT_EQ(link.dumpWaits, QList<int>({200, 20, 20, 20}));
    EXPECT_EQ(statuses, QStringList({"Getting Presets", "Getting Patterns", "Getting Rhythms",
                                     "Getting Sequences", "Session Received."}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(link.console, link.dumpAnswers["<d>"]) << "the console shows the last answer";
}

// Filing is driven directly here, without a link. A layer line carries only its layer number, so
// the preset comes from the last header line seen, starting at preset 1. Numbers count from 1 and
// indexes from 0: "<PreL05-4,5,6>" after "Preset:2" lands in Presets[1]->Layers[4].
TEST_F(FetchFixture, LayerLinesBeforeAnyPresetLineGoToPreset1) {
    const QStringList lines = {"<PreL03-1,2,3>", "Dump RAW Preset:2", "<PreL05-4,5,6>"};
    DumpFiling filing(session);
    filing.FilePresets(lines);
    EXPECT_EQ(session.Presets[0]->Layers[2].Line, "<PreL03-1,2,3>");
    EXPECT_EQ(session.Presets[1]->Layers[4].Line, "<PreL05-4,5,6>");
    EXPECT_EQ(session.Presets[1]->DumpHeader, "Dump RAW Preset:2");
    EXPECT_EQ(session.Presets[0]->DumpHeader, "Dump RAW Preset:1");
}

TEST_F(FetchFixture, PatternsAnswerWithOnlyTwoLinesChangesTwoSlotsAndSaysWhatIsMissing) {
    TSession before;
    // Indexes 2 and 19 are patterns 23 and 40, since pattern slots start at number 21. The junk
    // line in front must neither shift the others nor be filed.
    link.dumpAnswers["<b>"] = {"junk before", link.dumpAnswers["<b>"][2], link.dumpAnswers["<b>"][19]};
    fetch.FetchSession();
    for (int slot = 0; slot < PatternSlots; ++slot)
        EXPECT_EQ(session.Patterns[slot]->StrLine.Line,
                  (slot == 2 || slot == 19 ? device : before).Patterns[slot]->StrLine.Line)
            << slot;
    ASSERT_EQ(dialogs.messages.size(), 1);
    // Missing numbers are grouped into runs: two neighbours stay a list ("21, 22"), while the
    // longer run from 24 to 39 becomes a range.
    EXPECT_EQ(dialogs.messages[0], "The ZOLT did not send its whole session.\r\n"
                                   "These elements got no data and keep their previous contents:\r\n"
                                   "Patterns: 21, 22, 24-39");
    EXPECT_EQ(statuses.last(), "Session received, but incomplete. Missing Patterns: 21, 22, 24-39");
    EXPECT_FALSE(statuses.contains("Session Received."));
}

// An answer removed from the map is silence to the scripted link, which then returns true from
// RequestDump. One silent dump must not end the fetch.
TEST_F(FetchFixture, SilentRhythmsDumpIsReportedAndChordSequencesAreStillFetched) {
    link.dumpAnswers.remove("<c>");
    fetch.FetchSession();
    // Said by the fetch, after filing: the dump's message and the summary name the same elements.
    EXPECT_TRUE(link.messagesFromDumps.isEmpty());
    EXPECT_EQ(link.dumps.last(), "<d>");
    EXPECT_EQ(session.ChordSeqs[4]->StrLine.Line, device.ChordSeqs[4]->StrLine.Line);
    EXPECT_EQ(fetch.SilentDumps(), QList<DumpKind>{DumpKind::Rhythms});
    EXPECT_EQ(fetch.AnsweredDumps(), 3);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0], "There has been an error trying to get the Rhythms");
    EXPECT_TRUE(dialogs.messages[1].endsWith("\r\nRhythms: 21-40")) << dialogs.messages[1].toStdString();
}

// Once disconnected, the scripted link returns false from RequestDump, the same as for an answered
// dump, and leaves its buffer alone. The fetch therefore has to notice the loss itself, or it
// would take the old pattern lines for the next answer.
TEST_F(FetchFixture, DeviceLostDuringTheFetchFilesNothingStale) {
    link.onDump = [&](const QString& command) {
        if (command == "<b>")
            link.connected = false; // lost while the patterns came in; the buffer keeps what arrived
    };
    const TSession before;
    fetch.FetchSession();
    EXPECT_EQ(link.dumps, QStringList({"<a>", "<b>"}));
    // Dumps that were never requested because the device was gone count as silent too.
    EXPECT_EQ(fetch.SilentDumps(), QList<DumpKind>({DumpKind::Rhythms, DumpKind::ChordSeqs}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].endsWith("\r\nRhythms: 21-40\r\nChord Sequences: 1-5"));
    // What came is filed; the patterns left in the buffer are not filed again as rhythms or chord
    // sequences, which keep what the session held.
    for (int slot = 0; slot < PresetSlots; ++slot)
        for (size_t layer = 0; layer < device.Presets[slot]->Layers.size(); ++layer)
            EXPECT_EQ(session.Presets[slot]->Layers[layer].Line, device.Presets[slot]->Layers[layer].Line)
                << slot;
    for (int slot = 0; slot < PatternSlots; ++slot)
        EXPECT_EQ(session.Patterns[slot]->StrLine.Line, device.Patterns[slot]->StrLine.Line) << slot;
    for (int slot = 0; slot < RhythmSlots; ++slot)
        EXPECT_EQ(session.Rhythms[slot]->StrLine.Line, before.Rhythms[slot]->StrLine.Line) << slot;
    for (int slot = 0; slot < ChordSeqSlots; ++slot)
        EXPECT_EQ(session.ChordSeqs[slot]->StrLine.Line, before.ChordSeqs[slot]->StrLine.Line) << slot;
}

// A line without its end is not filed, whether the port went away in its middle or the device, still
// there, fell silent after it: its element counts as missing, and a loss is said once.
TEST_F(FetchFixture, ALineCutByALostPortCountsItsElementAsMissingAndTheLossIsSaidOnce) {
    const QString missing = "The ZOLT did not send its whole session.\r\n"
                            "These elements got no data and keep their previous contents:\r\n";
    const struct {
        bool lost;
        QString message;
    } cases[] = {
        {true, "The connection to the ZOLT on /dev/zolt was lost during the fetch.\r\n" + missing +
                   "Patterns: 30-40\r\nRhythms: 21-40\r\nChord Sequences: 1-5"},
        {false, missing + "Patterns: 30-40"},
    };
    // Copied before the loop because each case overwrites the "<b>" answer with a shortened one.
    const QStringList all = link.dumpAnswers["<b>"];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lost ? "lost" : "still connected");
        link.connected = true;
        dialogs.messages.clear();
        // The line of pattern 30 stops in its middle (no closing ">").
        QStringList patterns = all.mid(0, 10); // patterns 21 to 30
        // Twelve characters keep "<Patt30-" and four more, so the slot number is still readable.
        // Only the missing end tells the fetch not to file the line.
        patterns.last() = patterns.last().left(12);
        link.dumpAnswers["<b>"] = patterns;
        link.onDump = [&](const QString& command) {
            if (command != "<b>") return;
            link.connected = !c.lost;
            link.lastLineCut = true;
        };
        // Both cases share one session, and pattern 30 is cut in both, so its default line is
        // still the right expectation in the second pass.
        const TSession before;
        fetch.FetchSession();
        // The hook leaves this flag set after the pattern dump; without the reset it would also
        // cut the preset answer of the next case.
        link.lastLineCut = false;
        EXPECT_EQ(session.Patterns[8]->StrLine.Line, device.Patterns[8]->StrLine.Line);
        EXPECT_EQ(session.Patterns[9]->StrLine.Line, before.Patterns[9]->StrLine.Line)
            << "the cut line is not filed";
        EXPECT_EQ(dialogs.messages, QStringList{c.message});
        EXPECT_EQ(fetch.Lost(), c.lost);
        // (Still connected, the later dumps' lines take the console's place.)
        if (c.lost) {
            EXPECT_TRUE(link.console.contains("Cut off, its end never came: " + patterns.last()));
        }
    }
}

TEST_F(FetchFixture, AnotherKindsDumpIsTheWrongDumpNotSilence) {
    link.dumpAnswers["<b>"] = link.dumpAnswers["<c>"];
    const TSession before;
    fetch.FetchSession();
    // Each pair holds the kind asked for first and the kind received second.
    EXPECT_EQ(fetch.WrongDumps(),
              (QList<QPair<DumpKind, DumpKind>>{{DumpKind::Patterns, DumpKind::Rhythms}}));
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0], "The ZOLT sent the wrong dump: Rhythms when asked for the Patterns");
    EXPECT_TRUE(dialogs.messages[1].endsWith("\r\nPatterns: 21-40"));
    // AllLines puts the preset layers first, 8 presets of 10 layers, so the patterns are the 20
    // lines from index 80. Preset headers are not among these lines.
    EXPECT_EQ(AllLines(session).mid(PresetSlots * PresetLayerCount, PatternSlots),
              AllLines(before).mid(PresetSlots * PresetLayerCount, PatternSlots));
}

TEST_F(FetchFixture, ClickDuringAFetchDoesNothingButSaySo) {
    // The hook runs inside RequestDump, so the click arrives while the outer fetch is still on the
    // stack. It must return at once: a nested fetch would add requests to the list of dumps and
    // replace the buffer the outer one is about to file.
    link.onDump = [&](const QString& command) {
        if (command == "<b>") {
            EXPECT_EQ(fetch.bFetchSessionClick({}), SessionFetch::Outcome::NotRun);
        }
    };
    EXPECT_TRUE(fetch.FetchSession());
    EXPECT_EQ(link.dumps, QStringList({"<a>", "<b>", "<c>", "<d>"}));
    EXPECT_TRUE(statuses.contains("Still fetching from the ZOLT: wait for it."));
    EXPECT_EQ(statuses.last(), "Session Received.");
    EXPECT_EQ(AllLines(session), AllLines(device));
}

TEST_F(FetchFixture, MissingPresetLayersAreNamedPerPreset) {
    QStringList& a = link.dumpAnswers["<a>"];
    // Each preset takes 11 lines, a header and 10 layers. Preset 3 has its header at index 22 and
    // layer 4 at 26; after the first removal layer 5 has moved up to 26, hence the same index
    // twice.
    a.removeAt(2 * 11 + 4);   // preset 3, layer 4
    a.removeAt(2 * 11 + 4);   // preset 3, layer 5
    // With two lines already gone, preset 7 ends before index 75. Keeping 73 lines drops its last
    // two layers and everything after them.
    a = a.mid(0, 7 * 11 - 4); // preset 7 without layers 9 and 10, no preset 8
    fetch.FetchSession();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].endsWith("\r\nPresets: 3 (layers 4, 5), 7 (layers 9, 10), 8"))
        << dialogs.messages[0].toStdString();
}

TEST_F(FetchFixture, LinesWithOutOfRangeNumbersReachNoSlotAndAreListedOnTheConsole) {
    // Before each answer's closing line, which ends the collection.
    link.dumpAnswers["<b>"].insert(19, "<Patt41-1,2>");
    // Index 20 is where pattern 40 sits after the first insertion, so both strays stay ahead of
    // it. Their numbers, 41 and 20, lie just outside the valid 21 to 40.
    link.dumpAnswers["<b>"].insert(20, "<Patt20-1,2>");
    link.dumpAnswers["<d>"].insert(4, "<CSeq6-1>");
    link.dumpAnswers["<d>"].insert(5, "<CSeq0-1>");
    link.dumpAnswers["<a>"].insert(7 * 11, "<PreL11-1>");
    link.dumpAnswers["<a>"].insert(7 * 11 + 1, "Dump RAW Preset:9");
    // The layer number is valid, but the header before it names preset 9, which has no slot. The
    // line must be listed as unplaced instead of overwriting layer 1 of preset 7, the last preset
    // with a valid header.
    link.dumpAnswers["<a>"].insert(7 * 11 + 2, "<PreL01-9,9>");
    fetch.FetchSession();
    EXPECT_EQ(AllLines(session), AllLines(device));
    EXPECT_EQ(fetch.Filing().Unplaced(),
              QStringList({"<PreL11-1>", "Dump RAW Preset:9", "<PreL01-9,9>", "<Patt41-1,2>", "<Patt20-1,2>",
                           "<CSeq6-1>", "<CSeq0-1>"}));
    // Only a line from the last dump can be looked for here, because each answered dump replaces
    // the whole console.
    EXPECT_TRUE(link.console.contains("Ignored, its number is out of range: <CSeq6-1>"));
    EXPECT_EQ(statuses.last(), "Session Received.");
}

// An unreadable number is treated more strictly than one out of range: it throws out of the fetch.
// The bad line sits at index 5, so patterns 21 to 25 are filed, pattern 26 is not, and the rhythms
// are never requested.
TEST_F(FetchFixture, NumberThatIsNotANumberStopsTheFetchWithLinesFiledSoFarKept) {
    link.dumpAnswers["<b>"].insert(5, "<PattX1-1,2>");
    EXPECT_THROW(fetch.FetchSession(), ConvertError);
    EXPECT_EQ(session.Patterns[4]->StrLine.Line, device.Patterns[4]->StrLine.Line);
    EXPECT_NE(session.Patterns[5]->StrLine.Line, device.Patterns[5]->StrLine.Line);
    EXPECT_EQ(link.dumps, QStringList({"<a>", "<b>"}));
}

// The scripted link stops delivering as soon as the fetch's completion check accepts the buffer.
// Were the extra lines collected, they would overwrite pattern 23 and layer 1 of preset 8, the
// last preset named.
TEST_F(FetchFixture, DumpStopsCollectingAtTheLineThatClosesTheAnswer) {
    link.dumpAnswers["<b>"] << "<Patt23-5,5>"; // after pattern 40: not part of this answer any more
    link.dumpAnswers["<a>"] << "<PreL01-1,1>";
    fetch.FetchSession();
    EXPECT_EQ(AllLines(session), AllLines(device));
}

TEST_F(FetchFixture, ProgressRunsUpToTheWholeSession) {
    QList<QPair<int, int>> progress;
    fetch.Progress = [&](int done, int total) { progress << qMakePair(done, total); };
    fetch.FetchSession();
    ASSERT_FALSE(progress.isEmpty());
    for (int i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1].first, progress[i].first);
    // 8 presets of 11 lines make 88; 20 patterns, 20 rhythms and 5 chord sequences add 45, which
    // gives 133. Headers count towards progress.
    EXPECT_EQ(progress.last(), qMakePair(133, 133));
}

// The connect callback only records that it was called and leaves the link as it is, so a
// disconnected link stays disconnected and the click has to handle a failed attempt.
struct FetchClickFixture : FetchFixture {
    QStringList calls;
    std::function<void()> connect = [this] { calls << "connect"; };
};

TEST_F(FetchClickFixture, NotConnectedTriesToOpenThePortThenSaysSo) {
    link.connected = false;
    EXPECT_EQ(fetch.bFetchSessionClick(connect), SessionFetch::Outcome::NotRun);
    EXPECT_EQ(calls, QStringList{"connect"});
    EXPECT_EQ(dialogs.messages,
              QStringList{"Error Serial port not connected.\r\nGo to Setup and select the ZOLT Port."});
    EXPECT_TRUE(link.dumps.isEmpty());
}

// What the window may do with a fetch depends on what reached the session: only a complete one may
// be offered as a backup, and one that brought nothing must leave the session exactly as it was.
TEST_F(FetchClickFixture, OutcomeSaysWhetherTheSessionIsWholeHalfOrUntouched) {
    struct Case {
        const char* name;
        QStringList silent; // dumps that get no answer
        SessionFetch::Outcome outcome;
    } cases[] = {
        {"all answered", {}, SessionFetch::Outcome::Complete},
        {"no patterns", {"<b>"}, SessionFetch::Outcome::Incomplete},
        {"nothing at all", {"<a>", "<b>", "<c>", "<d>"}, SessionFetch::Outcome::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each round, because the rounds share the session and a fetch that brought
        // something resets the names. AllLines covers neither names nor preset headers, so these
        // two need their own checks.
        session.Patterns[3]->Name = "My tune";
        session.Presets[2]->DumpHeader = "kept header";
        const QStringList before = AllLines(session);
        link.dumpAnswers = DumpAnswers(device);
        for (const QString& d : c.silent)
            link.dumpAnswers.remove(d);
        EXPECT_EQ(fetch.bFetchSessionClick(connect), c.outcome);
        if (c.outcome == SessionFetch::Outcome::Nothing) {
            EXPECT_EQ(AllLines(session), before);
            EXPECT_EQ(session.Patterns[3]->Name, "My tune");
            EXPECT_EQ(session.Presets[2]->DumpHeader, "kept header");
        } else {
            // Slot 3 is number 24. The name is reset even in the round where no patterns arrived,
            // so naming covers the whole session and not just the elements received.
            EXPECT_EQ(session.Patterns[3]->Name, "Pattern 24") << "fetched sessions get standard names";
        }
    }
}

// Range errors show up when the filed lines are parsed after the fetch, and they go to the
// session's message sink. The two altered lines produce two messages in total, and neither stops
// the naming.
TEST_F(FetchClickFixture, NamesAreResetAndRangeErrorsReportedOneByOne) {
    std::vector<std::string> rangeMessages;
    session.SetMessageSink([&](const std::string& m) { rangeMessages.push_back(m); });
    session.SetRangeCheck(true);
    session.Patterns[3]->Name = "My tune";
    link.dumpAnswers["<c>"][0] = "<Rhym21-200,0,0>";
    link.dumpAnswers["<b>"][1] = "<Patt22-20,99,1>";
    fetch.bFetchSessionClick(connect);
    EXPECT_EQ(session.Patterns[3]->Name, "Pattern 24");
    EXPECT_EQ(rangeMessages.size(), 2u);
}

TEST_F(FetchClickFixture, ConversionErrorSkipsNamingAndParsing) {
    session.Patterns[3]->Name = "My tune";
    // The bad line is in the last dump, so everything before it has been filed when the exception
    // leaves the click. The name set above shows that the later steps did not run.
    link.dumpAnswers["<d>"][0] = "<CSeqA-1>";
    EXPECT_THROW(fetch.bFetchSessionClick(connect), ConvertError);
    EXPECT_EQ(session.Patterns[3]->Name, "My tune");
    EXPECT_TRUE(calls.isEmpty());
}

} // namespace

TEST(FetchCancel, CancelBetweenDumpsLeavesTheSessionAsItWasAndSkipsNames) {
    TSession device, session;
    MakeDistinct(device);
    session.Patterns[3]->StrLine.Line = "<Patt24-not a number>"; // a cancel must not need to parse
    session.Presets[0]->Name = "My pad";
    const QStringList linesBefore = AllLines(session);
    ScriptedLink link;
    link.dumpAnswers = DumpAnswers(device);
    ScriptedDialogs dialogs;
    SessionFetch fetch{link, session, dialogs};
    QStringList statuses;
    fetch.ShowStatus = [&](const QString& s) { statuses << s; };
    // The condition turns true with the second request, so presets have already arrived when the
    // cancel is noticed. None of them may remain in the session, and "<c>" must not be requested.
    fetch.CancelRequested = [&] { return link.dumps.size() == 2; }; // pressed while "<b>" was answered

    EXPECT_EQ(fetch.bFetchSessionClick({}), SessionFetch::Outcome::Cancelled);

    EXPECT_EQ(link.dumps, QStringList({"<a>", "<b>"}));
    EXPECT_EQ(AllLines(session), linesBefore);
    EXPECT_EQ(session.Presets[0]->DumpHeader, "Dump RAW Preset:1");
    EXPECT_EQ(session.Presets[0]->Name, "My pad");
    EXPECT_EQ(statuses.last(), "Fetch cancelled: the session is as it was before the fetch.");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}
