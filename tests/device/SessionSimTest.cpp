// Fetch, store, verify and send end to end: zoltctl's commands (run in-process) and the session logic
// through the real serial port code, against zolt-sim on a pseudo-terminal.
#include "cli/Cli.h"
#include "device/DeviceLink.h"
#include "device/DeviceSessionLink.h"
#include "device/SerialDevicePort.h"
#include "device/SessionFetch.h"
#include "device/SessionStore.h"
#include "files/SessionFile.h"
#include "support/ScriptedDialogs.h"
#include "support/SimProcess.h"

#include "SessionAnswers.h"
#include "SessionFileLines.h"

#include <gtest/gtest.h>

#include <csignal>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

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

// A session file's text without the line that changes with every save.
QString WithoutDate(const QString& text) {
    return QString(text).remove(QRegularExpression("<Date_Saved>[^<]*</Date_Saved>"));
}

class SessionSim : public ::testing::Test {
protected:
    SimProcess sim;
    QTemporaryDir dir;
    QString simLog;
    QString sleepGet = "3000"; // a test about silence waits less
    QByteArray input;          // what "-" reads

    void SetUp() override { simLog = dir.filePath("sim.log"); }
    void TearDown() override { sim.stop(); }

    // Unpaced unless the args say otherwise: these tests are about content, the benchmark about time.
    void StartSim(QStringList args) {
        sim.stop();
        if (!args.contains("--baud"))
            args << "--baud"
                 << "0";
        args << "--log" << simLog;
        const QString error = sim.start(args);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // zoltctl with the port and waits given before the command, as global options.
    CtlResult Ctl(const QStringList& args, const QStringList& globals = {"--quiet"}) {
        QString out, err;
        QTextStream o(&out), e(&err);
        QBuffer in(&input);
        in.open(QIODevice::ReadOnly);
        QStringList argv = QStringList{"zoltctl", "--port", sim.port} + globals;
        if ((args.first() == "store" || args.first() == "send") && !globals.contains("--program-dir"))
            argv << "--program-dir" << dir.path();
        // Generous waits: a loaded machine may be slow to schedule the simulator, and a try that
        // times out would be sent again. Answers with a known end never wait them out.
        argv << args << "--sleep-get" << sleepGet << "--sleep-send"
             << "3000"
             << "--idle-gap"
             << "400";
        const int code = cli::Run(argv, o, e, &in);
        o.flush();
        e.flush();
        return {code, out, err};
    }
    // A session unlike the defaults in every element, written to a file.
    QString DistinctFile(const QString& name, const std::function<void(TSession&)>& edit = {}) {
        TSession s;
        MakeDistinct(s);
        if (edit) edit(s);
        // Within range, as a fetch with range checking (the default) would correct it.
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
};

TEST_F(SessionSim, FetchedFileRestartsTheDeviceAndFetchesBackIdentical) {
    const QString source = DistinctFile("source.ses");
    StartSim({"--session", source});
    const QString first = dir.filePath("first.ses");
    CtlResult r = Ctl({"fetch", "-o", first, "--identify"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ExpectSameLines(FileLines(first), FileLines(source));
    EXPECT_TRUE(ReadText(first).contains("<Version>ZOLT ver "));

    QFile::copy(first, dir.filePath("state.ses"));
    StartSim({"--session", dir.filePath("state.ses")});
    const QString second = dir.filePath("second.ses");
    r = Ctl({"fetch", "-o", second, "--identify"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(WithoutDate(ReadText(second)), WithoutDate(ReadText(first)));
    EXPECT_NE(ReadText(second).indexOf("<Date_Saved>"), -1);
}

TEST_F(SessionSim, ChunkedAnswersAndOtherLineEndsFetchTheSameSession) {
    const QString source = DistinctFile("source.ses");
    StartSim({"--session", source});
    ASSERT_EQ(Ctl({"fetch", "-o", dir.filePath("plain.ses")}).code, 0);
    const QString plain = WithoutDate(ReadText(dir.filePath("plain.ses")));
    // Seven-byte pieces split CR LF pairs and markers alike; a short gap still gives the reader
    // every piece apart.
    const QList<QStringList> variants = {
        {"--chunk", "7", "--chunk-gap-ms", "2"}, {"--eol", "lf"}, {"--eol", "cr"}};
    for (const QStringList& v : variants) {
        SCOPED_TRACE(v.join(' ').toStdString());
        StartSim(QStringList{"--session", source} + v);
        const QString path = dir.filePath("variant.ses");
        QFile::remove(path);
        const CtlResult r = Ctl({"fetch", "-o", path});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(WithoutDate(ReadText(path)), plain);
    }
}

TEST_F(SessionSim, StoredSessionIsWhatTheDeviceThenHolds) {
    const QString state = dir.filePath("state.ses");
    StartSim({"--state", state});
    auto edit = [](TSession& s) {
        s.Patterns[4]->Steps[3] = 11;
        s.ChordSeqs[2]->Structure[1].Repeats = 7;
    };
    const QString edited = DistinctFile("edited.ses", edit);
    const CtlResult r = Ctl({"store", edited});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ExpectSameLines(FileLines(state), FileLines(edited));
    EXPECT_FALSE(QFile::exists(dir.filePath("ERROR.LOG")));

    const CtlResult same = Ctl({"verify", edited});
    EXPECT_EQ(same.code, 0) << same.out.toStdString() << same.err.toStdString();
    const QString other = DistinctFile("other.ses", [&](TSession& s) {
        edit(s);
        s.Rhythms[2]->Beats[5] = 99;
    });
    const CtlResult differs = Ctl({"verify", other});
    EXPECT_EQ(differs.code, 1);
    EXPECT_EQ(differs.out, "differs: Rhythm 23\n");
}

TEST_F(SessionSim, RefusedPattern23IsLoggedAndNothingAfterItIsStored) {
    StartSim({"--fault", "err:^<Patt23-"});
    const QString file = DistinctFile("s.ses");
    const CtlResult r = Ctl({"store", file, "--only", "patterns"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("1 Errors have occured. See " + dir.filePath("ERROR.LOG")))
        << r.err.toStdString();
    const QString log = ReadText(dir.filePath("ERROR.LOG"));
    EXPECT_TRUE(log.startsWith("ERROR: Pattern23 returned ERR 5 times Pattern NOT saved \r\nSent <Patt23-"));
    EXPECT_EQ(log.count(QString(75, '=')), 2);
    const QStringList commands = SimCommands();
    EXPECT_EQ(commands.filter("<STRPatt").size(), 2);
    EXPECT_EQ(commands.filter(QRegularExpression("^<Patt40-")).size(), 1) << "later patterns are still sent";

    // With the break option the run stops at the entry, and nothing is logged.
    QFile::remove(dir.filePath("ERROR.LOG"));
    const CtlResult b = Ctl({"store", file, "--only", "patterns", "--break-on-error"});
    EXPECT_EQ(b.code, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("ERROR.LOG")));
    EXPECT_EQ(SimCommands().filter(QRegularExpression("^<Patt24-")).size(), 1)
        << "only the first run sent 24";
}

// A program folder that does not exist yet is made, as the window makes it, and the refused
// pattern is logged there. One that cannot be made stops the command before anything is sent; an
// error log that cannot be written stops the run naming what was stored before it.
TEST_F(SessionSim, AMissingProgramFolderIsMadeOrNothingIsSent) {
    StartSim({"--fault", "err:^<Patt23-"});
    const QString file = DistinctFile("s.ses");
    const QString made = dir.filePath("new/folder");
    CtlResult r = Ctl({"store", file}, {"--quiet", "--program-dir", made});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(ReadText(made + "/ERROR.LOG").startsWith("ERROR: Pattern23 returned ERR"));

    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QString command : {"store", "send"}) {
        const int sent = SimCommands().size();
        QStringList args{command, file};
        if (command == QLatin1String("send"))
            args << "--element"
                 << "pattern:21";
        r = Ctl(args, {"--quiet", "--program-dir", dir.filePath("plain/sub")});
        EXPECT_EQ(r.code, 4);
        EXPECT_EQ(r.err, "zoltctl: " + command + ": the program folder \"" + dir.filePath("plain/sub") +
                             "\" cannot be created: Not a directory; nothing was sent\n");
        EXPECT_EQ(SimCommands().size(), sent) << command.toStdString();
    }

    const QString logIsAFolder = dir.filePath("logfolder");
    ASSERT_TRUE(QDir().mkpath(logIsAFolder + "/ERROR.LOG"));
    r = Ctl({"store", file}, {"--quiet", "--program-dir", logIsAFolder});
    EXPECT_EQ(r.code, 4);
    EXPECT_TRUE(
        r.err.contains("; the store run stopped there; stored before it: Presets 1-8; Patterns 21, 22"))
        << r.err.toStdString();
}

TEST_F(SessionSim, BufferRunSendsEveryLineAndNoStoreCommand) {
    StartSim({});
    const CtlResult r = Ctl({"store", DistinctFile("s.ses"), "--buffer"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList commands = SimCommands();
    EXPECT_TRUE(commands.filter("<STR").isEmpty());
    EXPECT_EQ(commands.size(), 10 + 20 + 20 + 5) << "preset 1, then every pattern, rhythm and chord sequence";
    EXPECT_TRUE(commands[0].startsWith("<PreL01-"));
}

QByteArray Sha(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
               : QByteArray("missing");
}

TEST_F(SessionSim, AnIncompleteFetchWritesNothingUnlessPartialIsAsked) {
    const QString source = DistinctFile("source.ses");
    StartSim({"--session", source, "--fault", "silent:^<c>$"});
    sleepGet = "300"; // only the silent dump waits this out
    const QString path = dir.filePath("fetched.ses");
    const CtlResult refused = Ctl({"fetch", "-o", path});
    EXPECT_EQ(refused.code, 3);
    EXPECT_EQ(refused.err, "zoltctl: the fetch is incomplete (missing Rhythms: 21-40); nothing was written "
                           "(--partial writes what came)\n");
    EXPECT_FALSE(QFile::exists(path));

    const CtlResult r = Ctl({"fetch", "-o", path, "--partial"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "zoltctl: written, but incomplete: Rhythms: 21-40\n");
    const QStringList got = FileLines(path), want = FileLines(source);
    const int rhythms = 80 + 20;
    ExpectSameLines(got.mid(rhythms + 20), want.mid(rhythms + 20));
    ExpectSameLines(got.mid(0, rhythms), want.mid(0, rhythms));
    TSession defaults;
    EXPECT_EQ(got.mid(rhythms, 20), AllLines(defaults).mid(rhythms, 20))
        << "the missing rhythms hold the defaults";
}

// A port lost in the middle of a line: what came is written with --partial, the cut element counts as
// missing, and the cause is named as the window names it.
TEST_F(SessionSim, APartialFetchCutByALostPortSaysTheConnectionWasLost) {
    StartSim({"--session", DistinctFile("source.ses"), "--fault", "cut:^<b>$:900"});
    const QString path = dir.filePath("fetched.ses");
    const CtlResult r = Ctl({"fetch", "-o", path, "--partial"});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("zoltctl: written, but incomplete: Patterns: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Rhythms: 21-40")) << r.err.toStdString();
    EXPECT_TRUE(
        r.err.endsWith(" (The connection to the ZOLT on " + sim.port + " was lost during the fetch.)\n"))
        << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(path));
}

// Nothing a user keeps is replaced by less: every way a device run can end, with the files after it.
TEST_F(SessionSim, EveryDeviceExitCodeLeavesTheUsersFilesAsTheyWere) {
    const QString mine = dir.filePath("mine.ses"), backup = dir.filePath("mine.bak");
    const QString source = DistinctFile("source.ses");
    QFile::copy(source, mine);
    QFile::copy(DistinctFile("older.ses", [](TSession& s) { s.Presets[0]->Name = "older"; }), backup);
    const QByteArray mineSha = Sha(mine), backupSha = Sha(backup);
    const struct {
        const char* name;
        QStringList sim;
        QStringList args;
        int code;
        QString err;
    } cases[] = {
        {"hang-up at once", {"--fault", "hangup-after:0"}, {"fetch", "-o", mine, "--yes"}, 3, ""},
        {"hang-up at once, again",
         {"--fault", "hangup-after:0"},
         {"fetch", "-o", mine, "--yes", "--partial"},
         3,
         ""},
        {"lost after the presets", {"--fault", "hangup-after:1"}, {"fetch", "-o", mine, "--yes"}, 3, ""},
        {"not a ZOLT", {"--identity", "briq"}, {"fetch", "-o", mine, "--yes", "--identify"}, 3, ""},
        {"file exists",
         {},
         {"fetch", "-o", mine},
         1,
         "zoltctl: \"" + mine +
             "\" exists: nothing was written; --yes replaces it and keeps the old file as \"" + backup +
             "\"\n"},
        {"a folder",
         {},
         {"fetch", "-o", dir.path(), "--yes"},
         4,
         "zoltctl: \"" + dir.path() + "\" is a folder, not a file. Nothing was written or renamed.\n"},
        {"repeated option",
         {},
         {"fetch", "-o", mine, "-o", mine},
         2,
         "zoltctl: fetch: -o is given more than once\n"},
        {"break-on-error is for store",
         {},
         {"fetch", "-o", mine, "--break-on-error"},
         2,
         "zoltctl: fetch: unknown option \"--break-on-error\" (zoltctl fetch --help lists the options)\n"},
        {"store of a missing file",
         {},
         {"store", dir.filePath("none.ses")},
         4,
         "zoltctl: \"" + dir.filePath("none.ses") + "\" does not exist\n"},
        {"verify, device lost", {"--fault", "hangup-after:0"}, {"verify", source}, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartSim(c.sim);
        const CtlResult r = Ctl(c.args);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        if (!c.err.isEmpty()) {
            EXPECT_EQ(r.err, c.err);
        } else {
            EXPECT_FALSE(r.err.isEmpty()) << "a device error is said";
        }
        EXPECT_EQ(Sha(mine), mineSha);
        EXPECT_EQ(Sha(backup), backupSha);
    }
}

TEST_F(SessionSim, FetchToStandardOutputAndFromAPortNamedWithoutDev) {
    const QString source = DistinctFile("source.ses");
    StartSim({"--session", source});
    ASSERT_TRUE(sim.port.startsWith("/dev/"));
    const QString port = sim.port;
    sim.port = port.mid(5); // "pts/3", as a user might type it
    const CtlResult r = Ctl({"fetch", "-o", "-"});
    sim.port = port;
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, "") << "quiet: nothing but errors";
    const QString path = dir.filePath("out.ses");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(r.out.toUtf8());
    f.close();
    ExpectSameLines(FileLines(path), FileLines(source));
}

TEST_F(SessionSim, StoreAndVerifyReadStandardInput) {
    const QString state = dir.filePath("state.ses");
    StartSim({"--state", state});
    const QString file = DistinctFile("s.ses");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    input = f.readAll();
    const CtlResult stored = Ctl({"store", "-"});
    EXPECT_EQ(stored.code, 0) << stored.err.toStdString();
    ExpectSameLines(FileLines(state), FileLines(file));
    const CtlResult verified = Ctl({"verify", "-"}, {});
    EXPECT_EQ(verified.code, 0) << verified.err.toStdString();
    EXPECT_EQ(verified.out, "The device holds standard input (53 elements)\n");
}

// A signal stops a device command between two exchanges: it says where, and writes nothing partial.
TEST_F(SessionSim, InterruptsStopBetweenExchangesAndWriteNothing) {
    const QString source = DistinctFile("source.ses");
    const QString mine = dir.filePath("mine.ses");
    QFile::copy(source, mine);
    const QByteArray before = Sha(mine);
    const struct {
        int signal;
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {SIGINT, {"fetch", "-o", mine, "--yes"}, 130, ": the fetch stopped there; nothing was written"},
        {SIGTERM, {"fetch", "-o", mine, "--yes"}, 143, ": the fetch stopped there; nothing was written"},
        {SIGTERM,
         {"store", source, "--only", "patterns"},
         143,
         ": it and the elements after it were not stored"},
        {SIGINT,
         {"send", source, "--element", "preset:2", "--store"},
         130,
         ": it and what follows were not sent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        StartSim({"--session", source});
        // Arrives while the first exchange is waiting: the handlers are in place by then.
        const int signal = c.signal;
        QTimer::singleShot(0, [signal] { std::raise(signal); });
        const CtlResult r = Ctl(c.args);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("zoltctl: interrupted at \"")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
        // Where it stopped is the step it was at, not the text that says it was cancelled.
        EXPECT_FALSE(r.err.contains("cancelled", Qt::CaseInsensitive)) << r.err.toStdString();
        EXPECT_EQ(Sha(mine), before);
        EXPECT_FALSE(QFile::exists(dir.filePath("mine.bak")));
    }
}

// The first signal ends the wait under way at once, not only between two exchanges.
TEST_F(SessionSim, AnInterruptDuringALongWaitStopsAtOnce) {
    StartSim({"--fault", "silent:^<b>$"});
    sleepGet = "6000"; // the patterns dump is awaited this long
    const QString mine = dir.filePath("mine.ses");
    QTimer::singleShot(1500, [] { std::raise(SIGINT); });
    QElapsedTimer took;
    took.start();
    const CtlResult r = Ctl({"fetch", "-o", mine, "--yes"});
    EXPECT_EQ(r.code, 130) << r.err.toStdString();
    EXPECT_LT(took.elapsed(), 3000) << "stopped in the middle of the 6 s wait";
    EXPECT_TRUE(r.err.endsWith(": the fetch stopped there; nothing was written\n")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(mine));
}

TEST_F(SessionSim, SendReaddressesAndStoresUnderTheOtherNumber) {
    StartSim({});
    const QString file = DistinctFile("s.ses");
    CtlResult r = Ctl({"send", file, "--element", "pattern:23", "--as", "25", "--store"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList commands = SimCommands();
    ASSERT_EQ(commands.size(), 2);
    EXPECT_TRUE(commands[0].startsWith("<Patt25-"));
    EXPECT_EQ(commands[1], "<STRPatt25>");

    // A stored preset is said to be stored, not only sent to the buffer.
    r = Ctl({"send", file, "--element", "preset:2", "--store"}, {});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, "zoltctl: Preset 2 stored in the device's flash memory\n");

    r = Ctl({"send", file, "--element", "sequence:2"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err,
              "zoltctl: send: a chord sequence has no buffer; add --store to keep it in the device's flash "
              "memory\n");
}

// The store logic through the real link: a cancel while pattern 27's line is awaited.
TEST_F(SessionSim, CancelledStoreStopsBetweenRequestsAndClaimsOnlyWhatWasConfirmed) {
    const QString state = dir.filePath("state.ses");
    StartSim({"--state", state});
    SerialDevicePort port;
    ScriptedDialogs dialogs;
    DeviceLink link(port, dialogs);
    link.ComPort = sim.port;
    link.SleepTimeGSend = 3000; // generous on a loaded machine; answers end the wait anyway
    link.ConnectPort();
    ASSERT_TRUE(link.Connected());
    DeviceSessionLink session(link);
    TSession edited;
    MakeDistinct(edited);
    SessionStore store(session, edited, dialogs);
    store.ProgramDir = dir.path();
    QObject::connect(&link.mComIn, &Console::changed, [&] {
        if (!link.mComIn.lines().isEmpty() && link.mComIn.lines().last().startsWith("<Patt27-"))
            store.RequestCancel();
    });
    store.bStoreClick(DumpKind::Patterns, false);
    link.Disconnect();

    EXPECT_EQ(store.Report().StoppedAt, "Pattern 27");
    EXPECT_EQ(store.Report().Stored[size_t(DumpKind::Patterns)], (std::vector<int>{21, 22, 23, 24, 25, 26}));
    EXPECT_TRUE(link.mComIn.lines().contains(
        "Sending cancelled at Pattern 27: it and the elements after it were not saved."));
    EXPECT_EQ(SimCommands().filter("<STRPatt").size(), 6);
    TSession held;
    ASSERT_TRUE(LoadSessionFile(state, held).ok);
    const TSession defaults;
    for (int slot = 0; slot < PatternSlots; ++slot)
        EXPECT_EQ(held.Patterns[slot]->StrLine.Line,
                  (slot < 6 ? edited : defaults).Patterns[slot]->StrLine.Line)
            << slot;
}

// The fetch through the real link reports how far the dumps have come as their lines arrive.
TEST_F(SessionSim, FetchProgressFollowsTheArrivingLines) {
    StartSim({"--session", DistinctFile("source.ses"), "--chunk", "64"});
    SerialDevicePort port;
    ScriptedDialogs dialogs;
    DeviceLink link(port, dialogs);
    link.ComPort = sim.port;
    link.SleepTimeGet = 3000;
    link.ConnectPort();
    ASSERT_TRUE(link.Connected());
    DeviceSessionLink session(link);
    TSession fetched;
    SessionFetch fetch(session, fetched, dialogs);
    QList<int> done;
    fetch.Progress = [&](int d, int total) {
        EXPECT_EQ(total, 133);
        done << d;
    };
    EXPECT_TRUE(fetch.FetchSession());
    link.Disconnect();
    EXPECT_TRUE(fetch.Filing().Complete());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_GE(done.size(), 5) << "a report as each dump comes in, not only at the end";
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.last(), 133);
}

} // namespace
