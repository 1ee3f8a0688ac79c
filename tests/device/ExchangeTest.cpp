// The request exchange against a scripted device on virtual time.
#include "LinkFixture.h"

using namespace zolt;
using namespace zolt::test;
namespace T = zolt::devtexts;

namespace {

const QString Line = QStringLiteral("<Patt21-20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0>");
const QByteArray LineBytes = Line.toLatin1();
// The serial number request that brings the exchange back in step after answers were given up,
// and its answer.
const QByteArray Probe = "<n>";
const Reply ProbeAnswer = Reply::lines({"<SN>Serial#:ZS-2026-00042>"});

class Exchange : public LinkTest {
protected:
    void SetUp() override { connectPort(); }
};

TEST_F(Exchange, ErrOnEveryTryGivesUpAfterFiveTriesWithTextBOnly) {
    link.ShowErrors = true;
    port.expect(LineBytes, {Reply::lines({"ERR"}), Reply::lines({"ERR"}), Reply::lines({"ERR"}),
                            Reply::lines({"ERR"}), Reply::lines({"ERR"})});
    EXPECT_EQ(ex.SendRequest(Line), 5);
    EXPECT_TRUE(link.SendFailed);
    const QString b1 = "ZOLT returned \"ERR\" message for " + Line;
    EXPECT_EQ(link.mComIn.lines(), QStringList({Line, "ERR", "ERR", "ERR", "ERR", "ERR", b1,
                                                "Tried 5 times : giving up on this data"}));
    EXPECT_EQ(dialogs.messages, QStringList({"\r\n" + b1 + "\r\nTried 5 times : giving up on this data"}));
}

TEST_F(Exchange, SilentTwiceThenSuccessIsAcceptedWithOneBoxPerSilenceWhenErrorsAreShown) {
    for (bool show : {false, true}) {
        SCOPED_TRACE(show);
        link.ShowErrors = show;
        link.SendFailed = false;
        dialogs.messages.clear();
        link.mComIn.clear();
        // The answers the first round still owes were dropped: the second round begins in step again.
        if (show) port.expect(Probe, ProbeAnswer);
        port.expect(LineBytes, {Reply::silent(), Reply::silent(), Reply::lines({"SUCCESS"})});
        EXPECT_EQ(ex.SendRequest(Line), 0);
        EXPECT_FALSE(link.SendFailed);
        EXPECT_EQ(link.mComIn.lines(), QStringList({Line, "SUCCESS"}));
        EXPECT_EQ(dialogs.messages, show ? QStringList({"ERROR: ZOLT Failed to answer. No data sent.",
                                                        "ERROR: ZOLT Failed to answer. No data sent."})
                                         : QStringList());
    }
}

TEST_F(Exchange, SilencesAndRefusalsAreCountedApartAndSummedUpInOneBox) {
    link.ShowErrors = true;
    Reply unclear;
    unclear.bytes = "BUSY\r\n"; // lines without a verdict count as a silence
    port.expect(LineBytes, {Reply::silent(), Reply::lines({"ERR"}), unclear, Reply::lines({"ERR 4"}),
                            Reply::lines({"ERR"})});
    EXPECT_EQ(ex.SendRequest(Line), 5);
    const QString a = "ZOLT did not return an answer to " + Line + " 2 times.";
    const QString b =
        "ZOLT returned \"ERR\" message for " + Line + "\r\nTried 3 times : giving up on this data";
    EXPECT_EQ(link.mComIn.lines(),
              QStringList({Line, "ERR", "ERR 4", "ERR", a, "ZOLT returned \"ERR\" message for " + Line,
                           "Tried 3 times : giving up on this data"}));
    EXPECT_EQ(dialogs.messages, QStringList({"ERROR: ZOLT Failed to answer. No data sent.", a + "\r\n" + b}));
}

TEST_F(Exchange, AnAnswerOwedToAnEarlierTryIsNotTakenAsTheNextCommandsAnswer) {
    // The device answers every try, but later than the wait: try 1's answer is taken by try 2, and
    // try 2's answer comes while the store command is on its way. The device never confirms the
    // store command, so it must not count as accepted.
    Reply late = Reply::lines({"SUCCESS"});
    late.delayMs = link.SleepTimeGSend + 20;
    port.expect(LineBytes, {late, late});
    port.expect("<STRPatt21>",
                {Reply::silent(), Reply::silent(), Reply::silent(), Reply::silent(), Reply::silent()});
    EXPECT_EQ(ex.SendRequest(Line), 0);
    EXPECT_EQ(ex.SendRequest(QStringLiteral("<STRPatt21>")), 5);
    EXPECT_TRUE(link.SendFailed);
}

TEST_F(Exchange, EachTryIsJudgedByItsFirstLineWithAVerdict) {
    struct Case {
        QByteArray reply;
        int result;
        QString consoleLine; // the line the console gets, if any
    } cases[] = {
        {"OK SUCCESS ERR\r\n", 0, "OK SUCCESS ERR"},
        {"ERR\r\nSUCCESS\r\n", 2, "ERR"},
        {"<Patt21-...>\r\nSUCCESS\r\n", 0, "SUCCESS"},
        {"ERROR 7\r\n", 2, "ERROR 7"},
        {"hello\r\n", 1, {}},
        {"SUCCESS", 0, "SUCCESS"}, // no line end: taken after the idle gap
        {"", 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        link.mComIn.clear();
        Reply r;
        r.bytes = c.reply;
        port.expect(LineBytes, r);
        EXPECT_EQ(ex.SendOnce(Line), c.result);
        EXPECT_EQ(link.mComIn.lines(), c.consoleLine.isNull() ? QStringList() : QStringList{c.consoleLine});
    }
    port.expect(Probe, ProbeAnswer); // the silent try's answer is given up
    port.expect(LineBytes, Reply::garbage());
    EXPECT_EQ(ex.SendOnce(Line), RequestExchange::NoVerdict);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Exchange, AnAnswerEndsAtItsVerdictNotAfterTheFullWait) {
    port.expect(LineBytes, Reply::lines({"SUCCESS"}).after(3));
    qint64 start = clock.now();
    EXPECT_EQ(ex.SendRequest(Line), 0);
    EXPECT_EQ(clock.now() - start, 3);

    // Without a recognisable end the answer is over once the line has been quiet for the idle gap.
    port.expect("b", Reply::lines({"Boot menu", "Clock: int"}).after(3));
    start = clock.now();
    EXPECT_FALSE(ex.RequestDump("b", " ZOLT Boot status"));
    EXPECT_EQ(clock.now() - start, 3 + link.IdleGapMs);
}

TEST_F(Exchange, OneBytePiecesWithGapsUnderTheIdleGapAreOneAnswer) {
    // 20 ms apart: the longest line here still comes within the time a line may take.
    port.expect(LineBytes, Reply::lines({"echo " + LineBytes, "SUCCESS"}).pieces(1, 20));
    EXPECT_EQ(ex.SendRequest(Line), 0);
    EXPECT_EQ(link.mComIn.lines(), QStringList({Line, "SUCCESS"}));

    clock.pause(100); // the LF after "SUCCESS" is still on its way

    QByteArrayList seqs;
    for (int n = 1; n <= 5; ++n)
        seqs << "<CSeq" + QByteArray::number(n) + "-1,2>";
    port.expect("<d>", Reply::lines(seqs).pieces(1, 60)); // short lines: 60 ms apart is no noise
    EXPECT_FALSE(ex.RequestDump("<d>", "Chord Sequences"));
    EXPECT_EQ(link.MemoBuf.lines().size(), 5) << link.MemoBuf.lines().join("|").toStdString();
    EXPECT_EQ(link.mComIn.lines().last(), "<CSeq5-1,2>");
}

TEST_F(Exchange, APresetsDumpWithMixedLineEndsEndsWithItsLastLayer) {
    Reply r;
    const QByteArray eols[] = {"\r\n", "\n", "\r"};
    int i = 0;
    for (int p = 1; p <= 8; ++p) {
        r.bytes += "Dump RAW Preset:" + QByteArray::number(p) + eols[i++ % 3];
        for (int l = 1; l <= 10; ++l)
            r.bytes +=
                QByteArray("<PreL") + (l < 10 ? "0" : "") + QByteArray::number(l) + "-1,2,3>" + eols[i++ % 3];
    }
    r.pieces(7, 5);
    port.expect("<a>", r);
    link.SleepTimeGet = 200;
    const qint64 start = clock.now();
    EXPECT_FALSE(ex.RequestDump("<a>", "Presets"));
    const QStringList lines = link.MemoBuf.lines();
    ASSERT_EQ(lines.size(), 88);
    EXPECT_EQ(lines[0], "Dump RAW Preset:1");
    EXPECT_EQ(lines[87], "<PreL10-1,2,3>");
    EXPECT_EQ(link.mComIn.lines(), lines);
    // Done when the last piece came, not an idle gap later.
    EXPECT_EQ(clock.now() - start, 2 + (r.bytes.size() + 6) / 7 * 5 - 5);
}

TEST_F(Exchange, ASilentDumpIsReportedByNameAndLeavesTheConsoleAlone) {
    link.mComIn.append("before");
    port.expect("<b>", Reply::silent());
    EXPECT_TRUE(ex.RequestDump("<b>", "Patterns"));
    EXPECT_EQ(dialogs.messages, QStringList({"There has been an error trying to get the Patterns"}));
    EXPECT_EQ(link.mComIn.lines(), QStringList({"before"}));
}

TEST_F(Exchange, ARequestWhileAnotherIsCollectingIsRefusedWithoutTouchingThePort) {
    port.expect(LineBytes, Reply::lines({"SUCCESS"}).after(30));
    int inner = 0;
    bool innerDump = false, refused = false;
    clock.at(clock.now() + 10, [&] {
        inner = ex.SendRequest("<STRPatt21>");
        innerDump = ex.RequestDump("<b>", "Patterns");
        refused = ex.LastRefused();
    });
    EXPECT_EQ(ex.SendRequest(Line), 0);
    EXPECT_EQ(inner, RequestExchange::Busy);
    EXPECT_TRUE(innerDump);
    EXPECT_TRUE(refused);
    EXPECT_EQ(port.written, QByteArrayList({LineBytes}));
    EXPECT_EQ(link.mComIn.lines(), QStringList({Line, "SUCCESS"}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(statuses.size(), 2);
    EXPECT_TRUE(statuses.first().contains("<STRPatt21>"));
}

TEST_F(Exchange, StaleBytesFromAnEarlierAnswerAreNotTakenForTheNextOne) {
    port.deliverAt(clock.now() + 1, "SUCCESS\r\n");
    clock.waitUntil(clock.now() + 5); // arrives between exchanges
    port.expect(LineBytes, Reply::lines({"ERR"}));
    EXPECT_EQ(ex.SendOnce(Line), 2);
}

TEST_F(Exchange, ADeviceLostMidRequestStopsTheTriesWithOneMessage) {
    link.ShowErrors = true;
    Reply r;
    r.bytes = "SUCC";
    r.hangUp = true;
    port.expect(LineBytes, r);
    EXPECT_EQ(ex.SendRequest(Line), RequestExchange::RetryCount);
    EXPECT_TRUE(link.SendFailed);
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(dialogs.messages, QStringList({T::DeviceLost(FakePortName)}));
    EXPECT_EQ(port.written.size(), 1);
    EXPECT_EQ(ex.SendRequest(Line), RequestExchange::NotConnected);
    EXPECT_FALSE(ex.RequestDump("<b>", "Patterns"));
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(Exchange, ADeviceLostMidDumpKeepsWhatCameAndSaysSoOnce) {
    Reply r = Reply::lines({"Dump Patterns:", "<Patt21-20,1>"});
    r.hangUp = true;
    port.expect("<b>", r);
    EXPECT_TRUE(ex.RequestDump("<b>", "Patterns"));
    EXPECT_EQ(dialogs.messages, QStringList({T::DeviceLost(FakePortName)}));
    EXPECT_EQ(link.MemoBuf.lines(), QStringList({"Dump Patterns:", "<Patt21-20,1>"}));
    EXPECT_EQ(link.mComIn.text(),
              link.MemoBuf.lines().join('\n') + '\n' + T::DeviceLost(FakePortName).replace("\r\n", "\n"));
}

TEST(ExchangeNotConnected, SendsNothingAndSaysNothing) {
    FakeClock clock;
    FakeDevicePort port(clock);
    ScriptedDialogs dialogs;
    DeviceLink link(port, dialogs, &clock);
    link.ShowErrors = true;
    EXPECT_EQ(link.Exchange().SendRequest(Line), RequestExchange::NotConnected);
    EXPECT_FALSE(link.Exchange().RequestDump("<a>", "Presets"));
    EXPECT_EQ(link.IdentifyDevice(), 0);
    EXPECT_TRUE(port.written.isEmpty());
    EXPECT_TRUE(link.mComIn.lines().isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace

// ---- An answer belongs to the command it answers

namespace {

// Element lines and store commands of one pattern, as an element send with store sends them.
const QString Store21 = QStringLiteral("<STRPatt21>");

class LateDevice : public LinkTest {
protected:
    void SetUp() override {
        connectPort();
        link.SleepTimeGSend = 200;
    }
    // Every try of command answered `lateMs` after it was sent.
    void answerLate(const QByteArray& command, const QByteArray& line, int lateMs, int tries = 5) {
        for (int i = 0; i < tries; ++i)
            port.expect(command, Reply::lines({line}).after(lateMs));
    }
};

TEST_F(LateDevice, AnswersLaterThanTheWaitAreMatchedToTheirCommandsInSendOrder) {
    // 850 ms late, wait 200 ms: the line's five tries go out at 0, 200, ... 800; the answer to the
    // first comes at 850, during the fifth, and accepts the line. The four answers it still owes
    // come before the store command is sent; the store command's own answer is "ERR".
    answerLate(LineBytes, "SUCCESS", 850);
    answerLate(Store21.toLatin1(), "ERR", 850);
    EXPECT_EQ(ex.SendRequest(Line), RequestExchange::Accepted);
    EXPECT_EQ(ex.SendRequest(Store21), RequestExchange::RetryCount);
    EXPECT_EQ(ex.LastFailure(), RequestExchange::Failure::Refused);
    EXPECT_TRUE(link.SendFailed);
    const QStringList console = link.mComIn.lines();
    EXPECT_EQ(console.count("Late answer to " + Line + ": SUCCESS"), 4) << console.join("\n").toStdString();
    EXPECT_EQ(console.count("ERR"), 1);
    EXPECT_TRUE(console.contains("ZOLT returned \"ERR\" message for " + Store21));
}

TEST_F(LateDevice, ALateErrAfterEveryTryTimedOutStillRefusesTheStoreCommand) {
    // Later than all five tries: the first answer still owed decides, and it is a refusal.
    link.SleepTimeGSend = 40;
    answerLate(Store21.toLatin1(), "ERR", 300);
    EXPECT_EQ(ex.SendRequest(Store21), RequestExchange::RetryCount);
    EXPECT_EQ(ex.LastFailure(), RequestExchange::Failure::Refused);
    EXPECT_TRUE(link.mComIn.lines().contains("ZOLT did not return an answer to " + Store21 + " 4 times."));
}

TEST_F(LateDevice, ALateSuccessOfAnElementLineAcceptsThatLineAndNoLaterCommand) {
    link.SleepTimeGSend = 40;
    answerLate(LineBytes, "SUCCESS", 300);
    // The owed answers of the line come at 340 ... 460; the store command is only sent after them,
    // and the device does not answer it at all.
    port.expect(Store21.toLatin1(),
                {Reply::silent(), Reply::silent(), Reply::silent(), Reply::silent(), Reply::silent()});
    EXPECT_EQ(ex.SendRequest(Line), RequestExchange::Accepted);
    EXPECT_EQ(ex.SendRequest(Store21), RequestExchange::RetryCount);
    EXPECT_EQ(ex.LastFailure(), RequestExchange::Failure::Silent);
    EXPECT_EQ(link.mComIn.lines().count("Late answer to " + Line + ": SUCCESS"), 4);
}

TEST_F(LateDevice, ADroppedAnswerCostsOneWaitAndDoesNotShiftTheAnswersAfterIt) {
    // The first try is never answered, the second at once: the command is accepted, and the answer
    // still counted as owed is given up after its allowance instead of taking the next command's.
    // The serial number request then shows that nothing more is on its way.
    link.SleepTimeGSend = 40;
    port.expect(LineBytes, {Reply::silent(), Reply::lines({"SUCCESS"})});
    port.expect(Probe, ProbeAnswer);
    port.expect(Store21.toLatin1(), Reply::lines({"SUCCESS"}));
    port.expect("<STRPatt22>", Reply::lines({"ERR"}));
    EXPECT_EQ(ex.SendRequest(Line), RequestExchange::Accepted);
    EXPECT_EQ(ex.SendRequest(Store21), RequestExchange::Accepted);
    EXPECT_EQ(ex.SendOnce("<STRPatt22>"), RequestExchange::Refused);
}

TEST_F(LateDevice, AnAnswerLaterThanItsAllowanceIsNeverTakenForTheNextCommand) {
    // The store command's five tries are answered 1500 ms late, long after they were given up; the
    // next line is refused. The serial number request's answer comes after the late ones: they are
    // late answers, and the refusal is the next line's own.
    link.SleepTimeGSend = 40;
    answerLate(Store21.toLatin1(), "SUCCESS", 1500);
    port.expect(Probe, Reply::lines({"<SN>Serial#:ZS-2026-00042>"}).after(1500));
    port.expect("<Patt22-1>", Reply::lines({"ERR"}));
    EXPECT_EQ(ex.SendRequest(Store21), RequestExchange::RetryCount);
    EXPECT_EQ(ex.SendOnce("<Patt22-1>"), RequestExchange::Refused);
    EXPECT_EQ(link.mComIn.lines().count("Late answer to " + Store21 + ": SUCCESS"), 5);
}

TEST_F(LateDevice, OutOfStepNothingIsSentUntilTheSerialNumberAnswerCameAndEachRequestAsksAgain) {
    // A device that stopped answering for a while: after the first command's answers are given up,
    // only the serial number request goes out, once per later request and awaited as long as an owed
    // answer; those requests count as unanswered without being sent. Once the device answers it, the
    // next command goes out again.
    link.SleepTimeGSend = 40;
    port.expect(Store21.toLatin1(),
                {Reply::silent(), Reply::silent(), Reply::silent(), Reply::silent(), Reply::silent()});
    port.expect(Probe, Reply::silent());
    port.expect(Probe, Reply::silent());
    port.expect(Probe, ProbeAnswer);
    port.expect("<STRPatt22>", Reply::lines({"SUCCESS"}));
    EXPECT_EQ(ex.SendRequest(Store21), RequestExchange::RetryCount);
    const qint64 before = clock.now();
    EXPECT_EQ(ex.SendRequest("<Patt22-1>"), RequestExchange::RetryCount);
    EXPECT_EQ(ex.LastFailure(), RequestExchange::Failure::Silent);
    EXPECT_GE(clock.now() - before, RequestExchange::ResyncMs);
    EXPECT_EQ(ex.SendOnce("<STRPatt22>"), RequestExchange::Silent);   // asked again: no answer yet
    EXPECT_EQ(ex.SendOnce("<STRPatt22>"), RequestExchange::Accepted); // the device is back in step
}

TEST_F(Exchange, AnswersThatComeInTimeCostNoWaitBetweenRequests) {
    for (int i = 0; i < 10; ++i)
        port.expect(LineBytes, Reply::lines({"SUCCESS"}).after(3));
    const qint64 start = clock.now();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ex.SendRequest(Line), RequestExchange::Accepted);
    EXPECT_EQ(clock.now() - start, 10 * 3);
    EXPECT_EQ(ex.LateAnswers, 0);
}

// ---- What the line brings unasked is no answer

class Opening : public LinkTest {};

TEST_F(Opening, ASuccessWaitingWhenThePortIsOpenedDoesNotAnswerTheStoreCommand) {
    port.waitingAtOpen = "SUCCESS\r\n";
    link.ConnectPort();
    port.expect(Store21.toLatin1(), {Reply::lines({"ERR"}), Reply::lines({"ERR"}), Reply::lines({"ERR"}),
                                     Reply::lines({"ERR"}), Reply::lines({"ERR"})});
    EXPECT_EQ(ex.SendRequest(Store21), RequestExchange::RetryCount);
    EXPECT_EQ(ex.LastFailure(), RequestExchange::Failure::Refused);
}

TEST_F(Opening, AnAnswerStillComingToAnEarlierProgramIsDrainedBeforeTheFirstRequest) {
    // A fetch killed half-way: the device goes on sending its presets dump after the port is opened
    // again, in pieces 30 ms apart.
    port.waitingAtOpen = "<PreL04-1,2,3>\r\n";
    link.ConnectPort();
    const qint64 opened = clock.now();
    qint64 lastStale = opened;
    for (int i = 0; i < 10; ++i) {
        lastStale = opened + 10 + 30 * i;
        port.deliverAt(lastStale, "<PreL0" + QByteArray::number(5 + i % 5) + "-9,9,9>\r\n");
    }
    Reply dump;
    for (int p = 1; p <= 8; ++p) {
        dump.bytes += "Dump RAW Preset:" + QByteArray::number(p) + "\r\n";
        for (int l = 1; l <= 10; ++l)
            dump.bytes += QByteArray("<PreL") + (l < 10 ? "0" : "") + QByteArray::number(l) + "-1,2,3>\r\n";
    }
    port.expect("<a>", dump);
    link.SleepTimeGet = 200;
    EXPECT_FALSE(ex.RequestDump("<a>", "Presets"));
    const QStringList lines = link.MemoBuf.lines();
    ASSERT_EQ(lines.size(), 88);
    EXPECT_EQ(lines[0], "Dump RAW Preset:1");
    EXPECT_FALSE(lines.join("|").contains("9,9,9"));
    // Sent once the line had been quiet for the idle gap after the last stale piece.
    EXPECT_GE(clock.now(), lastStale + link.IdleGapMs);
}

TEST_F(Opening, AQuietLineAfterOpeningCostsOnlyTheShortQuietTime) {
    link.ConnectPort();
    port.expect(LineBytes, Reply::lines({"SUCCESS"}).after(3));
    const qint64 start = clock.now();
    EXPECT_EQ(ex.SendRequest(Line), RequestExchange::Accepted);
    EXPECT_EQ(clock.now() - start, RequestExchange::OpenQuietMs + 3);
}

TEST_F(Exchange, BytesThatCameUnaskedBetweenRequestsAreDrainedAndShown) {
    port.deliverAt(clock.now() + 1, "<Patt33-1,2>\r\nSUCCESS\r\n");
    clock.waitUntil(clock.now() + 5);
    port.expect(LineBytes, Reply::lines({"ERR"}));
    EXPECT_EQ(ex.SendOnce(Line), RequestExchange::Refused);
    EXPECT_TRUE(link.mComIn.lines().contains(T::UnaskedIgnored(23)))
        << link.mComIn.lines().join("\n").toStdString();
}

// ---- Collecting does not depend on the line's speed

TEST_F(Exchange, ADumpWhoseFirstBytesComeAfterTheWaitIsStillItsOwnAnswer) {
    QByteArrayList seqs{"Dump Chord Sequence:"};
    for (int n = 1; n <= 5; ++n)
        seqs << "<CSeq" + QByteArray::number(n) + "-1,2>";
    // A slow line: the first piece takes longer than the 20 ms wait to come.
    port.expect("<d>", Reply::lines(seqs).after(link.SleepTimeGet + 15).pieces(16, 17));
    EXPECT_FALSE(ex.RequestDump("<d>", "Chord Sequences"));
    EXPECT_EQ(link.MemoBuf.lines().size(), 6);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Exchange, ADumpWhoseBytesKeepComingSlowlyIsCollectedToItsEnd) {
    QByteArrayList pats;
    for (int n = 21; n <= 40; ++n)
        pats << "<Patt" + QByteArray::number(n) + "-1,2>";
    // Pieces further apart than the idle gap: too slow a line for the idle gap to end it.
    port.expect("<b>", Reply::lines(pats).pieces(16, link.IdleGapMs + 50));
    EXPECT_FALSE(ex.RequestDump("<b>", "Patterns"));
    EXPECT_EQ(link.MemoBuf.completeLines().size(), 20);
    EXPECT_EQ(link.MemoBuf.completeLines().last(), "<Patt40-1,2>");
}

TEST_F(Exchange, ADumpThatStopsHalfWayEndsAfterTheIncompleteGap) {
    port.expect("<b>", Reply::lines({"<Patt21-1,2>", "<Patt22-1,2>"}));
    const qint64 start = clock.now();
    EXPECT_FALSE(ex.RequestDump("<b>", "Patterns"));
    EXPECT_EQ(link.MemoBuf.lines().size(), 2);
    EXPECT_EQ(clock.now() - start, 2 + link.IncompleteGapMs);
}

TEST_F(Exchange, ALateDumpAnswerIsNeverTakenForTheNextDump) {
    QByteArrayList pats;
    for (int n = 21; n <= 40; ++n)
        pats << "<Patt" + QByteArray::number(n) + "-1,2>";
    // Later than the wait and the idle gap: the patterns dump counts as silent...
    port.expect("<b>", Reply::lines(pats).after(link.SleepTimeGet + link.IdleGapMs + 30));
    EXPECT_TRUE(ex.RequestDump("<b>", "Patterns"));
    // ... and its answer, coming meanwhile, is not the rhythms dump's.
    QByteArrayList rhys;
    for (int n = 21; n <= 40; ++n)
        rhys << "<Rhym" + QByteArray::number(n) + "-1,2>";
    port.expect("<c>", Reply::lines(rhys));
    EXPECT_FALSE(ex.RequestDump("<c>", "Rhythms"));
    EXPECT_EQ(link.MemoBuf.completeLines().size(), 20);
    EXPECT_FALSE(link.MemoBuf.lines().join("|").contains("<Patt"));
}

// ---- A device that sends without end

// Noise from t on: `bytes` bytes every `everyMs` ms for `forMs` ms, never a line end.
void Flood(FakeDevicePort& port, qint64 t, int bytes, int everyMs, int forMs) {
    for (int ms = 0; ms < forMs; ms += everyMs)
        port.deliverAt(t + ms, QByteArray(bytes, '#'));
}

TEST_F(Exchange, ADumpAnsweredByAFloodEndsAsASilenceEndsAndSaysTheDeviceSentNoise) {
    port.expect("<b>", Reply::silent());
    Flood(port, clock.now() + 2, 4096, 1, 3000);
    const qint64 start = clock.now();
    EXPECT_TRUE(ex.RequestDump("<b>", "Patterns"));
    EXPECT_EQ(clock.now() - start, link.SleepTimeGet + link.IdleGapMs) << "the wait of a silent dump";
    EXPECT_GT(ex.LastNoiseBytes(), 100 * 4096);
    EXPECT_EQ(dialogs.messages, QStringList{T::DumpError("Patterns") + T::NoiseNote(ex.LastNoiseBytes())});
    EXPECT_TRUE(dialogs.messages[0].contains("The ZOLT sent noise instead"));
    EXPECT_TRUE(link.MemoBuf.isEmpty());
    EXPECT_EQ(link.MemoBuf.tail().size(), 0);

    // The next request does not wait for the flood to end either: it counts as no answer.
    port.expect(LineBytes,
                {Reply::silent(), Reply::silent(), Reply::silent(), Reply::silent(), Reply::silent()});
    const qint64 before = clock.now();
    EXPECT_EQ(ex.SendRequest(Line), RequestExchange::RetryCount);
    EXPECT_LT(clock.now() - before, 5 * link.SleepTimeGSend + ex.OwedAnswerMs() + link.IdleGapMs + 50);
    EXPECT_TRUE(link.mComIn.lines().join("\n").contains("The ZOLT sent noise instead"));
}

TEST_F(Exchange, ALineThatNeverEndsTurnsIntoNoiseAndTheIdentificationEndsWithinALinesTime) {
    port.expect("a", Reply::silent());
    Flood(port, clock.now() + 2, 1, 10, 120000); // one byte every 10 ms, for two minutes
    const qint64 start = clock.now();
    EXPECT_EQ(link.IdentifyDevice(), 0);
    EXPECT_LE(clock.now() - start, ReceiveBuffer::MaxLineMs + link.SleepTimeGet + 2 * link.IdleGapMs);
    EXPECT_FALSE(link.VersionAnswered);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(T::VersionInfoError + "\r\nThe ZOLT sent noise instead: "));
    // From then on the trickle is noise from its first byte: a request costs its usual wait.
    port.expect("b", Reply::silent());
    const qint64 next = clock.now();
    EXPECT_TRUE(ex.RequestDump("b", " ZOLT Boot status"));
    EXPECT_EQ(clock.now() - next, link.SleepTimeGet + link.IdleGapMs);
}

// An answer that began as one and then turned wholly into noise (its line never ended) is no answer.
TEST_F(Exchange, AnAnswerThatTurnsIntoNoiseIsNoAnswer) {
    port.expect("<b>", Reply::silent());
    port.deliverAt(clock.now() + 2, "<Patt21-1,2,3");
    Flood(port, clock.now() + 3, 1, 10, 120000); // its end never comes
    EXPECT_TRUE(ex.RequestDump("<b>", "Patterns")) << "silent";
    EXPECT_TRUE(link.MemoBuf.completeLines().isEmpty());
    EXPECT_GT(ex.LastNoiseBytes(), 0);
}

TEST_F(Exchange, ACancelEndsTheWaitAtOnceWithoutAMessage) {
    bool cancel = false;
    ex.CancelRequested = [&] { return cancel; };
    port.expect("<a>", Reply::silent());
    Flood(port, clock.now() + 2, 4096, 1, 1000);
    const qint64 start = clock.now();
    clock.at(start + 10, [&] {
        cancel = true;
        clock.wake();
    });
    link.SleepTimeGet = 200;
    EXPECT_TRUE(ex.RequestDump("<a>", "Presets"));
    EXPECT_EQ(clock.now() - start, 10);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Nothing more goes out while the cancel stands.
    EXPECT_EQ(ex.SendRequest(Line), RequestExchange::NotConnected);
    EXPECT_EQ(ex.LastFailure(), RequestExchange::Failure::Cancelled);
}

} // namespace
