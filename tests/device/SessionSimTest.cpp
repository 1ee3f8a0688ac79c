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

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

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

// Every element's line texts of a session file, in session order.
QStringList FileLines(const QString& path) {
    TSession s;
    const LoadOutcome loaded = LoadSessionFile(path, s);
    EXPECT_TRUE(loaded.ok && loaded.complete) << path.toStdString() << ": " << loaded.error.toStdString();
    return AllLines(s);
}

// Names the first line that differs instead of printing two whole sessions.
void ExpectSameLines(const QStringList& got, const QStringList& want) {
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i)
        if (got[i] != want[i]) {
            ADD_FAILURE() << "line " << i << ": " << got[i].toStdString() << "\n   expected "
                          << want[i].toStdString();
            return;
        }
}

class SessionSim : public ::testing::Test {
protected:
    SimProcess sim;
    QTemporaryDir dir;
    QString simLog;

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
    CtlResult Ctl(const QStringList& args) {
        QString out, err;
        QTextStream o(&out), e(&err);
        QStringList argv = QStringList{"zoltctl"} + args;
        if (argv.size() > 1 && args.first() != "--help")
            // Generous waits: a loaded machine may be slow to schedule the simulator, and a try
            // that times out would be sent again. Answers with a known end never wait them out.
            argv << "--port" << sim.port << "--program-dir" << dir.path() << "--quiet"
                 << "--sleep-get"
                 << "3000"
                 << "--sleep-send"
                 << "3000"
                 << "--idle-gap"
                 << "400";
        const int code = cli::Run(argv, o, e);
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
    // Seven-byte pieces split CR LF pairs and markers alike; the gaps make this run take ~40 s.
    const QList<QStringList> variants = {
        {"--chunk", "7", "--chunk-gap-ms", "30"}, {"--eol", "lf"}, {"--eol", "cr"}};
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
    EXPECT_TRUE(r.err.contains("1 Errors have occured. Please check the ERROR.LOG in the program directory"))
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

TEST_F(SessionSim, BufferRunSendsEveryLineAndNoStoreCommand) {
    StartSim({});
    const CtlResult r = Ctl({"store", DistinctFile("s.ses"), "--buffer"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList commands = SimCommands();
    EXPECT_TRUE(commands.filter("<STR").isEmpty());
    EXPECT_EQ(commands.size(), 10 + 20 + 20 + 5) << "preset 1, then every pattern, rhythm and chord sequence";
    EXPECT_TRUE(commands[0].startsWith("<PreL01-"));
}

TEST_F(SessionSim, SilenceOnTheRhythmsDumpStillFetchesChordSequencesAndWritesTheFile) {
    const QString source = DistinctFile("source.ses");
    StartSim({"--session", source, "--fault", "silent:^<c>$"});
    const QString path = dir.filePath("fetched.ses");
    const CtlResult r = Ctl({"fetch", "-o", path});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("There has been an error trying to get the Rhythms")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Rhythms: 21-40"));
    const QStringList got = FileLines(path), want = FileLines(source);
    const int rhythms = 80 + 20;
    ExpectSameLines(got.mid(rhythms + 20), want.mid(rhythms + 20));
    ExpectSameLines(got.mid(0, rhythms), want.mid(0, rhythms));
    EXPECT_NE(got.mid(rhythms, 20), want.mid(rhythms, 20));
}

TEST_F(SessionSim, ExistingFileIsOnlyReplacedWithYesAndThenBackedUp) {
    StartSim({});
    const QString path = dir.filePath("out.ses");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    EXPECT_EQ(Ctl({"fetch", "-o", path}).code, 1);
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(Ctl({"fetch", "-o", path, "--yes"}).code, 0);
    EXPECT_EQ(ReadText(dir.filePath("out.bak")), "old");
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

    r = Ctl({"send", file, "--element", "sequence:2"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(
        "There is no buffer for the Chord Seq. SHIFT + Right Mouse button will save to Flash"));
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
