// Data safety on the device line, through zoltctl against zolt-sim: an answer belongs to the command
// it answers, what the line brings unasked answers nothing, a slow line is read to the end, nothing
// is stored that the device refused, and every way of losing the device ends in exit 3 with the
// files as they were.
#include "cli/Cli.h"
#include "files/SessionFile.h"
#include "support/SimProcess.h"

#include "SessionAnswers.h"
#include "SessionFileLines.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace zolt;
using namespace zolt::test;

namespace {

struct CtlResult {
    int code;
    QString out, err;
};

QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// "missing", or the size and hash of a file: what a case asserts about the files before and after.
QString FileState(const QString& path) {
    QFile f(path);
    if (!f.exists()) return "missing";
    if (!f.open(QIODevice::ReadOnly)) return "unreadable";
    const QByteArray bytes = f.readAll();
    return QString::number(bytes.size()) + " " +
           QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class LineSafety : public ::testing::Test {
protected:
    SimProcess sim;
    QTemporaryDir dir;
    QString simLog;

    void SetUp() override { simLog = dir.filePath("sim.log"); }
    void TearDown() override { sim.stop(); }

    // Unpaced unless the args say otherwise.
    void StartSim(QStringList args) {
        sim.stop();
        if (!args.contains("--baud"))
            args << "--baud"
                 << "0";
        args << "--log" << simLog;
        const QString error = sim.start(args);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // zoltctl in-process. `waits`: the timing options; the defaults leave a loaded machine room
    // and answers with a known end never wait them out.
    CtlResult Ctl(const QStringList& args, const QStringList& waits = {"--sleep-get", "300", "--sleep-send",
                                                                       "300", "--idle-gap", "100"}) {
        QString out, err;
        QTextStream o(&out), e(&err);
        QStringList argv = QStringList{"zoltctl"} + args + QStringList{"--port", sim.port} + waits;
        static const QStringList sessionCommands = {"fetch", "store", "verify", "send"};
        static const QStringList errorLogCommands = {"store", "send"}; // the ones that write ERROR.LOG
        if (errorLogCommands.contains(args.value(0))) argv << "--program-dir" << dir.path();
        if (sessionCommands.contains(args.value(0))) argv << "--quiet";
        const int code = cli::Run(argv, o, e);
        o.flush();
        e.flush();
        return {code, out, err};
    }
    QString SessionFile(const QString& name) {
        TSession s;
        MakeDistinct(s);
        s.BuildAll();
        s.SetRangeCheck(true);
        s.ParseAll(true);
        s.BuildAll();
        const QString path = dir.filePath(name);
        EXPECT_FALSE(
            WriteSessionFile(path, s, {"ZOLT ver test", "The ZOLT serial# = ZS-TEST-00001"}).has_value());
        return path;
    }
    QStringList SimCommands() const {
        QStringList out;
        for (const QString& l : ReadText(simLog).split('\n'))
            if (l.startsWith("> ")) out << l.mid(2);
        return out;
    }
    // The lines zoltctl wrote to standard error, one message each.
    static QStringList ErrLines(const CtlResult& r) { return r.err.split('\n', Qt::SkipEmptyParts); }
};

// ---- Nothing is stored that the device refused

TEST_F(LineSafety, SendStoreOfARefusedPatternNeverSendsItsStoreCommand) {
    StartSim({"--fault", "err:^<Patt23-"});
    const QString file = SessionFile("s.ses");
    const CtlResult r = Ctl({"send", file, "--element", "pattern:23", "--store"});
    EXPECT_EQ(r.code, cli::DeviceError);
    EXPECT_TRUE(
        r.err.contains("NOT saved to flash: Pattern 23 - its line was refused by the ZOLT (ERR); the store "
                       "command was not sent"))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Saved to flash"));
    const QStringList commands = SimCommands();
    EXPECT_EQ(commands.size(), 5) << commands.join("\n").toStdString(); // five tries of the line
    EXPECT_FALSE(commands.contains("<STRPatt23>"));
}

TEST_F(LineSafety, SendStoreOfAPresetWithARefusedLayerNeverSendsItsStoreCommand) {
    StartSim({"--fault", "err:^<PreL04-"});
    const CtlResult r = Ctl({"send", SessionFile("s.ses"), "--element", "preset:3", "--store"});
    EXPECT_EQ(r.code, cli::DeviceError);
    EXPECT_TRUE(r.err.contains("NOT saved to flash: Preset 3 - its layer 4 was refused by the ZOLT (ERR)"))
        << r.err.toStdString();
    const QStringList commands = SimCommands();
    EXPECT_EQ(commands.size(), 3 + 5); // layers 1-3, five tries of layer 4, nothing after
    EXPECT_FALSE(commands.join("|").contains("<STRPre"));
}

// ---- An answer belongs to the command it answers

TEST_F(LineSafety, ADeviceAnsweringLaterThanTheWaitNeverHasTheLineAnswerTakenForTheStoreCommand) {
    // Every answer 850 ms late, the send wait 200 ms; the device refuses the store command.
    StartSim({"--fault", "late:.:850", "--fault", "err:^<STRPatt21>"});
    const CtlResult r = Ctl({"send", SessionFile("s.ses"), "--element", "pattern:21", "--store"},
                            {"--sleep-send", "200", "--idle-gap", "100"});
    EXPECT_EQ(r.code, cli::DeviceError);
    EXPECT_TRUE(
        r.err.contains("NOT saved to flash: Pattern 21 - the store command <STRPatt21> was refused by the "
                       "ZOLT (ERR)"))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Saved to flash:"));
}

TEST_F(LineSafety, ASuccessWaitingBeforeThePortIsOpenedDoesNotAnswerTheStoreCommand) {
    StartSim({"--pending", "SUCCESS\\r\\n", "--fault", "err:^<STRPatt21>"});
    const CtlResult r = Ctl({"send", SessionFile("s.ses"), "--element", "pattern:21", "--store"});
    EXPECT_EQ(r.code, cli::DeviceError);
    EXPECT_TRUE(r.err.contains("the store command <STRPatt21> was refused")) << r.err.toStdString();
}

TEST_F(LineSafety, AFetchAfterAFetchKilledHalfWayIsComplete) {
    // A line slow enough for the presets dump to take about 1.5 s: the first fetch is killed in the
    // middle of it, and the device goes on sending.
    const QString source = SessionFile("memory.ses");
    StartSim({"--session", source, "--baud", "38400"});
    QProcess first;
    first.start(QStringLiteral(ZOLTCTL_PATH),
                {"fetch", "--port", sim.port, "-o", dir.filePath("killed.ses"), "--quiet"});
    ASSERT_TRUE(first.waitForStarted(10000));
    for (int i = 0; i < 500 && !ReadText(simLog).contains("> <a>"); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(ReadText(simLog).contains("> <a>"));
    QThread::msleep(400); // a part of the presets has come, most of it is still to come
    first.kill();
    first.waitForFinished(10000);
    const auto entries = [this] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    EXPECT_EQ(entries(), (QStringList{"memory.ses", "sim.log"}))
        << "the killed fetch left no file, whole or half";

    const QString path = dir.filePath("after.ses");
    const CtlResult r = Ctl({"fetch", "-o", path}, {});
    EXPECT_EQ(r.code, cli::Ok) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("incomplete")) << r.err.toStdString();
    ExpectSameLines(FileLines(path), FileLines(source));
    EXPECT_EQ(entries(), (QStringList{"after.ses", "memory.ses", "sim.log"}));
}

// ---- A slow line is read to the end

TEST_F(LineSafety, AWholeFetchWorksAt9600BaudWithTheDefaultWaits) {
    const QString source = SessionFile("memory.ses");
    StartSim({"--session", source, "--baud", "9600"});
    const QString path = dir.filePath("slow.ses");
    const CtlResult r = Ctl({"fetch", "-o", path}, {});
    EXPECT_EQ(r.code, cli::Ok) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("There has been an error")) << r.err.toStdString();
    ExpectSameLines(FileLines(path), FileLines(source));
    EXPECT_EQ(SimCommands(), QStringList({"<a>", "<b>", "<c>", "<d>"}));
}

// ---- The error log and the device lost during a store run

TEST_F(LineSafety, AnErrorLogThatCannotBeWrittenEndsTheStoreRunWithOneMessage) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("ERROR.LOG"));
    StartSim({"--fault", "err:^<Patt23-"});
    const QString file = SessionFile("s.ses");
    const QString before = FileState(file);
    const CtlResult r = Ctl({"store", file, "--only", "patterns"});
    EXPECT_EQ(r.code, cli::BadFile);
    const QStringList lines = ErrLines(r);
    ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith("zoltctl: Unable to open file \"" +
                                    QDir(dir.path()).filePath("ERROR.LOG") + "\""))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("the store run stopped there; stored before it: Patterns 21, 22"))
        << lines[0].toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("ERROR.LOG")).isDir());
    EXPECT_EQ(FileState(file), before);
    // The run stopped at pattern 23: nothing after it was sent.
    EXPECT_FALSE(SimCommands().join("|").contains("<Patt24-"));
}

TEST_F(LineSafety, TheDeviceLostMidStoreReportsExactlyWhatWasStored) {
    // Presets take 88 commands; then pattern 21 and 22 (line and store command each) and pattern
    // 23's line are answered, and the device goes away on pattern 23's store command.
    const QString state = dir.filePath("device.ses");
    StartSim({"--fault", "hangup-after:93", "--state", state});
    const QString file = SessionFile("s.ses");
    const CtlResult r = Ctl({"store", file});
    EXPECT_EQ(r.code, cli::DeviceError);
    // One message: the loss, what is stored and what is not.
    EXPECT_EQ(ErrLines(r),
              QStringList{"zoltctl: The connection to the ZOLT on " + sim.port +
                          " was lost. Stored: Presets 1-8; Patterns 21, 22 Not stored: Patterns "
                          "23-40; Rhythms 21-40; Chord Sequences 1-5 Check the cable and the power, "
                          "then run the command again."})
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("All data sent to ZOLT"));
    EXPECT_EQ(SimCommands().last(), "<STRPatt23>");

    // The log holds pattern 23's store command and the run's summary, nothing else.
    const QStringList log = ReadText(dir.filePath("ERROR.LOG")).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(log.size(), 6) << log.join("\n").toStdString(); // entry B's empty first line aside
    EXPECT_EQ(log[0], "ERROR: Pattern23 returned message ");
    EXPECT_TRUE(log[1].startsWith("Save Sent Failed<Patt23-"));
    EXPECT_EQ(log[2], QString(75, '='));
    EXPECT_TRUE(log[3].startsWith("Pattern Error List above. Time : "));
    EXPECT_EQ(log[4], "In File : " + QFileInfo(file).absoluteFilePath());

    // The device holds exactly what was reported stored.
    TSession sent, device;
    ASSERT_TRUE(LoadSessionFile(file, sent).ok);
    ASSERT_TRUE(LoadSessionFile(state, device).ok);
    for (int p = 0; p < PresetSlots; ++p)
        EXPECT_EQ(device.Presets[p]->Layers[0].Line, sent.Presets[p]->Layers[0].Line) << p;
    EXPECT_EQ(device.Patterns[0]->StrLine.Line, sent.Patterns[0]->StrLine.Line);
    EXPECT_EQ(device.Patterns[1]->StrLine.Line, sent.Patterns[1]->StrLine.Line);
    EXPECT_NE(device.Patterns[2]->StrLine.Line, sent.Patterns[2]->StrLine.Line);
}

// ---- Exit 3 for every way of not having a ZOLT

TEST_F(LineSafety, NoDeviceASilentOneOrALostOneIsExit3WithTheFilesAsTheyWere) {
    const QString file = SessionFile("s.ses");
    const QString out = dir.filePath("out.ses");
    QFile::copy(file, out);
    const QString fileBefore = FileState(file), outBefore = FileState(out);
    const QStringList shortWaits = {"--sleep-get", "30", "--sleep-send", "30", "--idle-gap", "50"};
    struct Case {
        QString name;
        QStringList sim; // empty: no simulator, the port does not exist
        QStringList args;
        QString says;
    };
    const QList<Case> cases = {
        {"identify, nothing attached",
         {},
         {"identify"},
         "zoltctl: No Serial Devices match " + dir.filePath("no-such-port") +
             " (zoltctl ports lists the ports).\n"},
        {"fetch, nothing attached", {}, {"fetch", "-o", out, "--yes"}, "No Serial Devices match"},
        {"store, nothing attached", {}, {"store", file}, "No Serial Devices match"},
        {"identify, silent device",
         {"--identity", "silent"},
         {"identify"},
         "did not answer the version request"},
        {"fetch --identify, silent device",
         {"--identity", "silent"},
         {"fetch", "-o", out, "--yes", "--identify"},
         "did not say what it is"},
        {"identify, not a ZOLT", {"--identity", "other"}, {"identify"}, "NOT to the ZOLT"},
        {"fetch --identify, not a ZOLT",
         {"--identity", "other"},
         {"fetch", "-o", out, "--yes", "--identify"},
         "NOT to the ZOLT"},
        {"fetch, silent device",
         {"--fault", "silent:."},
         {"fetch", "-o", out, "--yes"},
         "the device sent nothing"},
        {"store, silent device",
         {"--fault", "silent:."},
         {"store", file, "--only", "sequences"},
         "does not answer: nothing was stored"},
        {"send, silent device",
         {"--fault", "silent:."},
         {"send", file, "--element", "pattern:22"},
         "Pattern 22 - its line got no answer from the ZOLT"},
        {"fetch, device lost",
         {"--fault", "hangup-after:1"},
         {"fetch", "-o", out, "--yes"},
         "the connection was lost; nothing was written"},
        {"verify, device lost", {"--fault", "hangup-after:0"}, {"verify", file}, "the connection was lost"},
        {"store, device lost",
         {"--fault", "hangup-after:3"},
         {"store", file},
         "was lost. Nothing was stored."},
        {"send --store, device lost",
         {"--fault", "hangup-after:1"},
         {"send", file, "--element", "rhythm:25", "--store"},
         "the connection to the ZOLT was lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        if (c.sim.isEmpty()) {
            sim.stop();
            sim.port = dir.filePath("no-such-port");
        } else {
            StartSim(c.sim);
        }
        const CtlResult r = Ctl(c.args, shortWaits);
        EXPECT_EQ(r.code, cli::DeviceError) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        // Nothing is listed: verify compares nothing once the device is gone.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(FileState(file), fileBefore);
        EXPECT_EQ(FileState(out), outBefore);
        EXPECT_EQ(FileState(BackupPath(out)), "missing");
    }
}

} // namespace
