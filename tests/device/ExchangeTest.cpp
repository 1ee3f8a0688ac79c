// The request exchange against a scripted device on virtual time.
#include "LinkFixture.h"

using namespace zolt;
using namespace zolt::test;
namespace T = zolt::devtexts;

namespace {

const QString Line = QStringLiteral("<Patt21-20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0>");
const QByteArray LineBytes = Line.toLatin1();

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
        port.expect(LineBytes, {Reply::silent(), Reply::silent(), Reply::lines({"SUCCESS"})});
        EXPECT_EQ(ex.SendRequest(Line), 0);
        EXPECT_FALSE(link.SendFailed);
        EXPECT_EQ(link.mComIn.lines(), QStringList({Line, "SUCCESS"}));
        EXPECT_EQ(dialogs.messages,
                  show ? QStringList({"ERROR: ZOLT Failed to answer. No data sent.",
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
    const QString b = "ZOLT returned \"ERR\" message for " + Line + "\r\nTried 3 times : giving up on this data";
    EXPECT_EQ(link.mComIn.lines(), QStringList({Line, "ERR", "ERR 4", "ERR", a, "ZOLT returned \"ERR\" message for " + Line,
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
    port.expect("<STRPatt21>", {Reply::silent(), Reply::silent(), Reply::silent(), Reply::silent(),
                                Reply::silent()});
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
    port.expect(LineBytes, Reply::lines({"echo " + LineBytes, "SUCCESS"}).pieces(1, 60));
    EXPECT_EQ(ex.SendRequest(Line), 0);
    EXPECT_EQ(link.mComIn.lines(), QStringList({Line, "SUCCESS"}));

    clock.pause(100); // the LF after "SUCCESS" is still on its way

    QByteArrayList seqs;
    for (int n = 1; n <= 5; ++n)
        seqs << "<CSeq" + QByteArray::number(n) + "-1,2>";
    port.expect("<d>", Reply::lines(seqs).pieces(1, 60));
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
