/*
 * Drives ElementSend and RequestConsole against a scripted link that records what is sent and
 * answers as each test tells it, so no port is needed. A shift-click goes in through
 * SubLabelAllMouseDown: the left button sends an element's line to the buffer, the right one also
 * stores it, and chord sequences, having no buffer, are only sent with the right. The tests
 * compare the recorded texts and pauses with the lines held in the session, and the status texts
 * with the outcome. The rule behind most of them is that a store command follows only lines the
 * device accepted.
 */
#include "device/ElementSend.h"
#include "device/RequestConsole.h"
// GCC 12 sees a false "maybe uninitialized" in std::optional<QString> when it inlines the dialogs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "support/ScriptedDialogs.h"
#pragma GCC diagnostic pop

#include "ScriptedLink.h"
#include "SessionAnswers.h"

#include <gtest/gtest.h>

using namespace zolt;
using namespace zolt::test;

namespace {

// The order of the members matters: store and send are built from link, session and dialogs, which
// must therefore be declared before them.
struct SendFixture : ::testing::Test {
    TSession session;
    ScriptedLink link;
    ScriptedDialogs dialogs;
    SessionStore store{link, session, dialogs};
    ElementSend send{link, session, store};
    QStringList statuses;

    void SetUp() override {
        // Gives the elements different lines, so that sending the wrong slot shows up as a wrong
        // text.
        MakeDistinct(session);
        // Without this option a shift-click sends nothing, and every test that clicks would see an
        // empty link.
        send.ClkShiftSend = true;
        send.ShowStatus = [this](const QString& s) { statuses << s; };
    }
    // Slots count from 0 while box names count from 1 and pattern numbers from 21: lePat03 is slot
    // 2 and pattern 23. The result is the line as last built, not one made from the present
    // values.
    QString Pattern(int slot) const { return QString::fromStdString(session.Patterns[slot]->StrLine.Line); }
    QString Rhythm(int slot) const { return QString::fromStdString(session.Rhythms[slot]->StrLine.Line); }
    QString Seq(int slot) const { return QString::fromStdString(session.ChordSeqs[slot]->StrLine.Line); }
};

TEST_F(SendFixture, ShiftLeftClickSendsToTheBufferWithTheShortenedLineAsStatus) {
    send.SubLabelAllMouseDown("lePat03", MouseButton::Left, true, false, false);
    EXPECT_EQ(link.sent, QStringList{Pattern(2)});
    // The status is first emptied, then set. The dots are added even when the line was short
    // enough to be shown whole.
    EXPECT_EQ(statuses, QStringList({"", "Sent: " + Pattern(2) + "..."}));

    EXPECT_TRUE(link.pauses.isEmpty());

    statuses.clear();
    send.SubLabelAllMouseDown("leChd03", MouseButton::Right, true, false, false);
    ASSERT_GT(Seq(2).size(), 150);
    // The limit of 150 includes the "Sent: " in front, so 144 characters of the line remain, and
    // the dots make 153. The index is 1 because the emptying comes first and the saved message
    // after.
    EXPECT_EQ(statuses[1], ("Sent: " + Seq(2)).left(150) + "...");
    EXPECT_EQ(statuses[1].size(), 153);
}

TEST_F(SendFixture, OutNumberReaddressesLineAndStoreCommand) {
    send.PatOutNum = "25";
    send.SubLabelAllMouseDown("lePat03", MouseButton::Right, true, false, false);
    ASSERT_EQ(link.sent.size(), 2);
    // "<Patt23-" is eight characters long; only this head is exchanged, and the values after it go
    // out unchanged.
    EXPECT_EQ(link.sent[0], "<Patt25-" + Pattern(2).mid(8));
    EXPECT_EQ(link.sent[1], "<STRPatt25>");
    // One pause of 500 ms, which belongs to the store: the left click above made none.
    EXPECT_EQ(link.pauses, QList<int>{500});
    EXPECT_EQ(statuses.last(), "Saved to flash: <STRPatt25>");

    link.sent.clear();
    send.RhyOutNum = "Selected";
    send.SubLabelAllMouseDown("leRhy05", MouseButton::Right, true, false, false);
    // "Selected" keeps the element's own number: leRhy05 is slot 4, so rhythm 25.
    EXPECT_EQ(link.sent, QStringList({Rhythm(4), "<STRRhym25>"}));
}

TEST_F(SendFixture, PresetGoesToTheBufferAndRightClickStoresWithTwoDigits) {
    send.SubLabelAllMouseDown("lePre03", MouseButton::Right, true, false, false);
    // Ten layer lines and one store command. The command writes the number with two digits, the
    // status without.
    ASSERT_EQ(link.sent.size(), 11);
    for (int l = 0; l < 10; ++l)
        EXPECT_EQ(link.sent[l], QString::fromStdString(session.Presets[2]->Layers[l].Line));
    EXPECT_EQ(link.sent[10], "<STRPre03>");
    EXPECT_EQ(statuses.last(), "Sent to Preset buffer: Preset 3");
}

TEST_F(SendFixture, ChordSequenceHasNoBufferAndIsKeptByItsLine) {
    send.SubLabelAllMouseDown("leChd02", MouseButton::Left, true, false, false);
    EXPECT_TRUE(link.sent.isEmpty());
    EXPECT_EQ(statuses.last(),
              "There is no buffer for the Chord Seq. SHIFT + Right Mouse button will save to Flash");

    send.SeqOutNum = "4";
    send.SubLabelAllMouseDown("leChd02", MouseButton::Right, true, false, false);
    // Chord sequence numbers have one digit, so the head to replace is seven characters,
    // "<CSeq2-". The line itself does the saving, and no separate store command follows.
    EXPECT_EQ(link.sent, QStringList{"<CSeq4-" + Seq(1).mid(7)});
    EXPECT_EQ(statuses.last(), "Saved to flash: Chord Sequence 4");
    EXPECT_EQ(link.pauses, QList<int>{500});
}

// ---- Nothing is stored that the device did not take

TEST_F(SendFixture, ARefusedOrUnansweredLineIsNeverStored) {
    struct Case {
        const char* box;
        const char* out;
        SessionLink::SendFailure failure;
        QString status;
    };
    const Case cases[] = {
        {"lePat03", "Selected", SessionLink::SendFailure::Refused,
         "NOT saved to flash: Pattern 23 - its line was refused by the ZOLT (ERR); the store command was not "
         "sent"},
        {"lePat03", "25", SessionLink::SendFailure::Silent,
         "NOT saved to flash: Pattern 25 - its line got no answer from the ZOLT; the store command was not "
         "sent"},
        {"leRhy12", "Selected", SessionLink::SendFailure::Lost,
         "NOT saved to flash: Rhythm 32 - its line was cut off: the connection to the ZOLT was lost; the "
         "store "
         "command was not sent"},
        {"leChd02", "Selected", SessionLink::SendFailure::Refused,
         "NOT saved to flash: Chord Sequence 2 - its line was refused by the ZOLT (ERR)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        link.sent.clear();
        link.pauses.clear();
        statuses.clear();
        // All three are set together because each case clicks one kind of element and the other
        // two numbers play no part.
        send.PatOutNum = send.RhyOutNum = send.SeqOutNum = c.out;
        link.failure = c.failure;
        // A result other than 0 makes the send fail; the failure set above only chooses the
        // wording: refused, no answer or cut off.
        link.answer = [](const QString&) { return 5; };
        send.SubLabelAllMouseDown(c.box, MouseButton::Right, true, false, false);
        EXPECT_EQ(link.sent.size(), 1) << link.sent.join(", ").toStdString(); // the line; no store command
        EXPECT_FALSE(link.sent.join(",").contains("<STR"));
        // The message names the number aimed at: pattern 23 under "Selected", but 25 when the out
        // number says so. The chord sequence text says nothing of a store command, as it has none.
        EXPECT_EQ(statuses.last(), c.status);
        EXPECT_TRUE(link.pauses.isEmpty()); // the flash pause follows a successful store only
        EXPECT_FALSE(send.Last().stored);
        EXPECT_FALSE(send.Last().accepted);
        EXPECT_EQ(send.Last().failure, c.status);
    }
}

TEST_F(SendFixture, APresetWithARefusedLayerIsNotStored) {
    const QString layer4 = QString::fromStdString(session.Presets[2]->Layers[3].Line);
    // Refuses just this one text. Since the lines are distinct, layers 1 to 3 are accepted and the
    // sending stops at the fourth.
    link.answer = [&](const QString& text) { return text == layer4 ? 5 : 0; };
    send.SubLabelAllMouseDown("lePre03", MouseButton::Right, true, false, false);
    ASSERT_EQ(link.sent.size(), 4); // layers 1-4, then nothing
    EXPECT_EQ(link.sent.last(), layer4);
    EXPECT_EQ(
        statuses.last(),
        "NOT saved to flash: Preset 3 - its layer 4 was refused by the ZOLT (ERR); the store command was "
        "not sent");
    EXPECT_FALSE(send.Last().stored);

    // Without the store the buffer send says what went wrong too.
    statuses.clear();
    // The refusing answer is still in force. Here the reason is found in Last().failure, without
    // the "NOT saved to flash" that belongs to a store.
    send.SubLabelAllMouseDown("lePre03", MouseButton::Left, true, false, false);
    EXPECT_EQ(statuses.last(), "Sent to Preset buffer: Preset 3");
    EXPECT_EQ(send.Last().failure, "Preset 3 - its layer 4 was refused by the ZOLT (ERR)");
}

TEST_F(SendFixture, ARefusedStoreCommandIsNotReportedAsSaved) {
    // Lets the element lines through and refuses only the store commands, so accepted and stored
    // come out different below.
    link.answer = [](const QString& text) { return text.startsWith("<STR") ? 5 : 0; };
    send.SubLabelAllMouseDown("lePat03", MouseButton::Right, true, false, false);
    EXPECT_EQ(link.sent, QStringList({Pattern(2), "<STRPatt23>"}));
    EXPECT_EQ(statuses.last(),
              "NOT saved to flash: Pattern 23 - the store command <STRPatt23> was refused by the ZOLT (ERR)");
    EXPECT_TRUE(link.pauses.isEmpty());
    EXPECT_TRUE(send.Last().accepted);
    EXPECT_FALSE(send.Last().stored);

    statuses.clear();
    send.SubLabelAllMouseDown("lePre01", MouseButton::Right, true, false, false);
    EXPECT_EQ(statuses.last(),
              "NOT saved to flash: Preset 1 - the store command <STRPre01> was refused by the ZOLT (ERR)");
}

TEST_F(SendFixture, AnAcceptedElementIsStoredAsBefore) {
    send.SubLabelAllMouseDown("lePat03", MouseButton::Right, true, false, false);
    EXPECT_TRUE(send.Last().stored);
    EXPECT_EQ(statuses.last(), "Saved to flash: <STRPatt23>");
    // Checked before the next click, which stores again and would add its own pause.
    EXPECT_EQ(link.pauses, QList<int>{500});
    send.SubLabelAllMouseDown("lePre02", MouseButton::Right, true, false, false);
    EXPECT_TRUE(send.Last().stored);
    EXPECT_EQ(statuses.last(), "Sent to Preset buffer: Preset 2");
}

TEST_F(SendFixture, OnlyAPlainShiftClickWithTheOptionOnSends) {
    struct Case {
        bool shift, ctrl, alt, option;
        MouseButton button;
    };
    // Each row differs from a click that sends in one respect: Ctrl held, Alt held, Shift missing,
    // the option off, or another button.
    for (const Case& c :
         {Case{true, true, false, true, MouseButton::Left}, Case{true, false, true, true, MouseButton::Right},
          Case{false, false, false, true, MouseButton::Left},
          Case{true, false, false, false, MouseButton::Left},
          Case{true, false, false, true, MouseButton::Other}}) {
        send.ClkShiftSend = c.option;
        send.SubLabelAllMouseDown("lePat01", c.button, c.shift, c.ctrl, c.alt);
    }
    EXPECT_TRUE(link.sent.isEmpty());
    // Such a click does not even empty the status line.
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(SendFixture, SendLabelSendsThePresentLineUnbuilt) {
    // Rhythm(6) below still returns the line from before this change, so the comparison fails if
    // sending rebuilds it.
    session.Rhythms[6]->Beats[0] = 77; // changed but not rebuilt: the editors rebuild before the label shows
    send.RhyOutNum = "33";
    // The first number is the pattern slot and the second the rhythm slot; the label's name
    // decides which one counts. Slot 6 is rhythm 27, sent here as 33.
    send.lSendClick("lRhySend", 0, 6);
    EXPECT_EQ(link.sent, QStringList{"<Rhym33-" + Rhythm(6).mid(8)});
    send.lSendClick("lPatSend", 4, 0);
    EXPECT_EQ(link.sent.last(), Pattern(4));
}

TEST_F(SendFixture, OutNumberLabelClicksGoBackToSelected) {
    send.PatOutNum = send.RhyOutNum = send.SeqOutNum = "22";
    // Labels with and without the 2 at the end work alike, and each resets only the number of its
    // own kind.
    send.lOutNumClick("lPatOutNum2");
    EXPECT_EQ(send.PatOutNum, "Selected");
    EXPECT_EQ(send.RhyOutNum, "22");
    send.lOutNumClick("lRhyOutNum");
    send.lOutNumClick("lSeqOutNum2");
    EXPECT_EQ(send.RhyOutNum, "Selected");
    EXPECT_EQ(send.SeqOutNum, "Selected");
}

TEST(RequestConsole, ChoicesSendTheirCommandsOnlyWhenConnected) {
    ScriptedLink link;
    // Only "<c>" gets an answer, so the boot menu request "b" is the one that must produce the
    // error message.
    link.dumpAnswers["<c>"] = {"<Rhym21-1>"};
    RequestConsole console(link);
    EXPECT_EQ(RequestConsole::Items(),
              QStringList({"Version Info", "Boot Menu Settings", "Dump All Presets", "Dump All Patterns",
                           "Dump All Rhythms", "Dump All Chord Seq"}));
    console.rgComSendClick(4);
    console.rgComSendClick(1);
    console.rgComSendClick(0);
    // Choices count from 0 in the order of Items(). Version Info is missing here because it runs
    // an identification instead of a dump.
    EXPECT_EQ(link.dumps, QStringList({"<c>", "b"}));
    EXPECT_EQ(link.messagesFromDumps,
              QStringList{"There has been an error trying to get the  ZOLT Boot status"});
    EXPECT_EQ(link.identifications, 1);

    link.connected = false;
    console.rgComSendClick(2);
    // Still the two from before: without a connection the choice is dropped.
    EXPECT_EQ(link.dumps.size(), 2);

    link.console = {"x"};
    link.buffer = {"y"};
    // Clearing empties the console and the receive buffer, and works while the link is
    // disconnected.
    console.bClearDispClick();
    EXPECT_TRUE(link.console.isEmpty());
    EXPECT_TRUE(link.buffer.isEmpty());
}

} // namespace
