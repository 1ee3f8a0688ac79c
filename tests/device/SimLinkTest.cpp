// The device link through the real serial port code, against zolt-sim on a pseudo-terminal.
#include "device/DeviceLink.h"
#include "device/DeviceTexts.h"
#include "device/SerialDevicePort.h"
#include "files/SessionFile.h"
#include "model/Session.h"
#include "support/ScriptedDialogs.h"
#include "support/SimProcess.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <ctime>

using namespace zolt;
using namespace zolt::test;
namespace T = zolt::devtexts;

namespace {

class SimLink : public ::testing::Test {
protected:
    SimProcess sim;
    SerialDevicePort port;
    ScriptedDialogs dialogs;
    DeviceLink link{port, dialogs};

    // Starts zolt-sim and points the link at it. Waits are generous: a loaded machine may take a
    // while to schedule the simulator, and answers with a known end never wait them out anyway.
    // Unpaced unless the args say otherwise: these tests are about what is said, not the line's speed.
    void startSim(QStringList args) {
        if (!args.contains("--baud"))
            args << "--baud"
                 << "0";
        const QString error = sim.start(args);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        link.ComPort = sim.port;
        link.SleepTimeGet = 3000;
        link.SleepTimeGSend = 3000;
        link.IdleGapMs = 400;
    }
    void TearDown() override {
        link.Disconnect();
        sim.stop();
    }
};

// A port another program holds is busy, and the programs that have it open are named; a file or a
// device that is no serial port is said to be none. Neither gets the advice to reboot.
TEST_F(SimLink, APortInUseIsBusyWithItsHoldersAndAFileIsNoSerialPort) {
    startSim({});
    SerialDevicePort holder;
    ASSERT_EQ(holder.open(sim.port), DevicePort::OpenResult::Opened);
    link.ConnectPort();
    EXPECT_FALSE(link.Connected());
    // zolt-sim keeps both ends of its line open: it is the device, not a program to close. This
    // test's process is never named.
    EXPECT_EQ(dialogs.messages, QStringList{T::PortBusy(sim.port, QString())});

    holder.close();

    // Another program with the port open is named (it opens the port before the holder does:
    // an exclusive port lets no other program open it, unless it runs as root).
    QProcess other;
    other.start("bash", {"-c", "exec sleep 30 <\"$0\"", sim.port});
    ASSERT_TRUE(other.waitForStarted());
    const QString otherName = QStringLiteral("sleep (process %1)").arg(other.processId());
    // Until the shell has become sleep with the port open.
    QElapsedTimer waited;
    waited.start();
    while (SerialDevicePort::HolderOf(sim.port) != otherName && waited.elapsed() < 5000)
        QThread::msleep(20);
    ASSERT_EQ(SerialDevicePort::HolderOf(sim.port), otherName);
    ASSERT_EQ(holder.open(sim.port), DevicePort::OpenResult::Opened);
    dialogs.messages.clear();
    link.ConnectPort();
    EXPECT_EQ(dialogs.messages, QStringList{T::PortBusy(sim.port, otherName)});
    other.kill();
    other.waitForFinished();
    holder.close();

    QTemporaryDir dir;
    for (const QString& path : {dir.path(), QStringLiteral("/dev/null")}) {
        dialogs.messages.clear();
        link.ComPort = path;
        link.ConnectPort();
        EXPECT_FALSE(link.Connected());
        EXPECT_EQ(dialogs.messages, QStringList{T::NotASerialPort(path)});
    }
}

// What the simulator cannot use it refuses at start, in its own words, with exit code 2; nothing is
// served (no PORT line).
TEST_F(SimLink, TheSimulatorRefusesWhatItCannotUseWithExitTwo) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("memory.ses");
    const QString help = " (zolt-sim --help lists the options)";
    const struct {
        QStringList args;
        QString err;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\"" + help},
        {{"--baud"}, "--baud needs a value" + help},
        {{"--baud", "fast"}, "--baud needs a number"},
        {{"stray"}, "unexpected argument \"stray\"" + help},
        {{"--session", missing},
         "--session " + missing + ": no such file (zoltctl new -o " + missing +
             " writes the default session)"},
        {{"--session", dir.path()}, "--session " + dir.path() + ": it is a folder"},
        {{"--state", dir.filePath("no/such/state.ses")}, "--state: "},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.start(ZOLT_SIM_PATH, c.args);
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 2) << c.args.join(' ').toStdString();
        EXPECT_EQ(p.readAllStandardOutput(), "") << c.args.join(' ').toStdString();
        EXPECT_TRUE(err.startsWith("zolt-sim: " + c.err)) << err.toStdString();
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    }

    QProcess help2;
    help2.start(ZOLT_SIM_PATH, {"--help"});
    ASSERT_TRUE(help2.waitForFinished(30000));
    const QString text = QString::fromUtf8(help2.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Default: 128000.")) << text.toStdString();
    EXPECT_FALSE(text.contains("help-all")) << text.toStdString();
    QProcess all;
    all.start(ZOLT_SIM_PATH, {"--help-all"});
    ASSERT_TRUE(all.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(all.readAllStandardOutput()), text) << "none of Qt's own options";
}

// A device that keeps its memory in the file it starts from starts from the default memory the first
// time, and writes the file.
TEST_F(SimLink, AStateFileTheSessionNamesIsMadeOnTheFirstStart) {
    QTemporaryDir dir;
    const QString memory = dir.filePath("memory.ses");
    startSim({"--state", memory, "--session", memory});
    TSession written;
    EXPECT_TRUE(LoadSessionFile(memory, written).ok);
}

TEST_F(SimLink, AZoltIsIdentifiedWithItsVersionAndSerialTextsOverTheRealPort) {
    startSim({"--serial", "ZS-TEST-00007", "--version-line", "ZOLT ver 3.1.4 test"});
    link.ConnectAndIdentify();
    EXPECT_TRUE(link.Connected());
    EXPECT_EQ(dialogs.messages, QStringList({"You are connected to " + sim.port}));
    EXPECT_EQ(link.VersionLine, "ZOLT ver 3.1.4 test");
    EXPECT_EQ(link.SerialText, "The ZOLT serial# = ZS-TEST-00007");
}

// Refused, silent and short-serial devices are told apart in the identification tests on virtual
// time; over the real port one identification is enough.

TEST_F(SimLink, ElementLinesStoresAndDumpsInPiecesWithOtherLineEnds) {
    QTemporaryDir dir;
    const QString log = dir.filePath("sim.log");
    startSim({"--eol", "cr", "--chunk", "64", "--chunk-gap-ms", "20", "--log", log});
    link.ConnectPort();
    ASSERT_TRUE(link.Connected());
    RequestExchange& ex = link.Exchange();

    const QString line = "<Patt22-40,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16>";
    EXPECT_EQ(ex.SendRequest(line), 0);
    EXPECT_EQ(ex.SendRequest("<STRPatt25>"), 0);
    EXPECT_EQ(ex.SendRequest("<Patt22-40,1>"), RequestExchange::RetryCount); // too few values
    EXPECT_EQ(link.mComIn.lines().mid(4, 6),
              QStringList({"<Patt22-40,1>", "ERR", "ERR", "ERR", "ERR", "ERR"}));

    EXPECT_FALSE(ex.RequestDump("<b>", "Patterns"));
    const QStringList patterns = link.MemoBuf.lines();
    ASSERT_EQ(patterns.size(), 21);
    EXPECT_EQ(patterns[5], "<Patt25-40,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16>");

    link.SleepTimeGet = 3000;
    EXPECT_FALSE(ex.RequestDump("<a>", "Presets"));
    const QStringList presets = link.MemoBuf.lines();
    ASSERT_EQ(presets.size(), 88);
    EXPECT_EQ(presets[77], "Dump RAW Preset:8");
    EXPECT_TRUE(presets[87].startsWith("<PreL10-"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(SimLink, MemoryComesFromASessionFileAndStoresAreWrittenToTheState) {
    QTemporaryDir dir;
    const QString start = dir.filePath("start.ses"), state = dir.filePath("state.ses");
    TSession initial;
    initial.Rhythms[9]->StrLine.Line = "<Rhym30-" + [] {
        std::string v = "100";
        for (int i = 1; i < 32; ++i)
            v += ",7";
        return v;
    }() + ">";
    ASSERT_FALSE(WriteSessionFile(start, initial, {}, "01 January 2027 00:00:00"));
    startSim({"--session", start, "--state", state});
    link.ConnectPort();
    ASSERT_TRUE(link.Connected());
    RequestExchange& ex = link.Exchange();

    EXPECT_FALSE(ex.RequestDump("<c>", "Rhythms"));
    EXPECT_EQ(link.MemoBuf.lines().value(10).toStdString(), initial.Rhythms[9]->StrLine.Line);

    const QString pattern = "<Patt40-60,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16>";
    EXPECT_EQ(ex.SendRequest(pattern), 0);
    EXPECT_EQ(ex.SendRequest("<STRPatt40>"), 0);
    TSession saved;
    ASSERT_TRUE(LoadSessionFile(state, saved).ok);
    EXPECT_EQ(QString::fromStdString(saved.Patterns[19]->StrLine.Line), pattern);
    EXPECT_EQ(saved.Rhythms[9]->StrLine.Line, initial.Rhythms[9]->StrLine.Line);
    EXPECT_EQ(saved.Rhythms[9]->Name, "Rhythm 30");
}

TEST_F(SimLink, AHangUpMidExchangeGivesOneMessageAndNoBusyLoop) {
    startSim({"--fault", "hangup-after:2"}); // answers "a" and "<n>", then goes away
    link.ShowErrors = true;
    link.ConnectAndIdentify();
    ASSERT_TRUE(link.Connected());
    int lost = 0;
    QObject::connect(&port, &DevicePort::lost, [&] { ++lost; });

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(link.Exchange().SendRequest("<STRPatt21>"), RequestExchange::RetryCount);
    EXPECT_LT(timer.elapsed(), 2500) << "the loss must end the exchange, not the waits";
    EXPECT_FALSE(link.Connected());
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(dialogs.messages, QStringList({"You are connected to " + sim.port, T::DeviceLost(sim.port)}));

    // Half a second of event processing after the loss costs next to no processor time.
    const std::clock_t cpu = std::clock();
    QEventLoop idle;
    QTimer::singleShot(500, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_LT(double(std::clock() - cpu) / CLOCKS_PER_SEC, 0.1);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(link.Exchange().SendRequest("<STRPatt21>"), RequestExchange::NotConnected);
}

} // namespace
