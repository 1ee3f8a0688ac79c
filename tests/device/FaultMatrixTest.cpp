// The fault matrix: every way the line can go wrong (a silent device, a refusal, noise, a device
// lost after some commands, answers late, in 1-byte pieces, with other line ends, bytes waiting at
// open) against every device command of the real zoltctl program and zolt-sim. Each row says
// exactly what the run must end with: the exit code, what zoltctl printed, the bytes of ERROR.LOG,
// the session files and the device memory afterwards. Nothing may be reported done that was not
// done, no file may be replaced by less, and every row ends within its bound.
#include "files/SessionFile.h"
#include "support/SimProcess.h"

#include "SessionAnswers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>

using namespace zolt;
using namespace zolt::test;

namespace {

// What a fetch leaves of the old output file.
enum class Output {
    Kept,     // byte for byte as it was, and no backup made
    Replaced, // holds what the device holds; the old file is its backup, byte for byte
};

struct Row {
    const char* name;
    QStringList sim;  // zolt-sim's options for this row (faults, line ends, pieces, pending bytes)
    QStringList args; // zoltctl's command and arguments: $FILE (the file to store), $SAME (a file that
                      // differs from the device in pattern 30 only), $OUT (the fetch's output)
    int code;
    QString err;      // standard error, exactly ($DIR the row's folder, $PORT the port)
    QString out;      // standard output, exactly
    QString errorLog; // ERROR.LOG, exactly ("Time : *" for the time stamp); empty: no ERROR.LOG
    QString memory;   // the elements the device holds from $FILE afterwards, then "other: " those it
                      // holds from neither file (the rest as before)
    Output output = Output::Kept;
    QStringList waits = {"--sleep-get", "300", "--sleep-send", "300", "--idle-gap", "100"};
    int boundMs = 8000;
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The device's memory (M) and the file stored into it (F): every element of F differs from M.
void MakeMemory(TSession& s) {
    MakeDistinct(s);
}
void MakeFile(TSession& s) {
    MakeDistinct(s);
    for (auto& p : s.Presets)
        p->Pad.Strum = 1 + p->Index % 6;
    for (auto& e : s.Patterns)
        e->Steps[1] = e->Steps[1] == 1 ? 2 : 1;
    for (auto& e : s.Rhythms)
        e->Beats[1] = e->Beats[1] == 1 ? 2 : 1;
    for (auto& e : s.ChordSeqs)
        e->Structure[1].Repeats = e->Structure[1].Repeats == 1 ? 2 : 1;
}
// The device's memory with pattern 30 changed: what verify must find.
void MakeSame(TSession& s) {
    MakeDistinct(s);
    s.Patterns[9]->Steps[2] = 7;
}

QString WriteSession(const QString& path, const std::function<void(TSession&)>& make) {
    TSession s;
    make(s);
    // Within range, as a range-checked load would make it.
    s.BuildAll();
    s.SetRangeCheck(true);
    s.ParseAll(true);
    s.BuildAll();
    EXPECT_FALSE(
        WriteSessionFile(path, s, {"ZOLT ver test", "The ZOLT serial# = ZS-TEST-00001"}).has_value());
    return path;
}

// Per element (session order) its line texts, joined.
std::vector<QString> ElementTexts(const QString& path) {
    TSession s;
    const LoadOutcome loaded = LoadSessionFile(path, s);
    EXPECT_TRUE(loaded.ok && loaded.complete) << path.toStdString() << ": " << loaded.error.toStdString();
    std::vector<QString> texts;
    for (const TElement* e : s.Elements())
        texts.push_back(QString::fromStdString(e->LinesText()));
    return texts;
}

// "Presets 1-8; Patterns 21, 22" for element indices in session order.
QString ElementList(const std::vector<int>& indices) {
    static const std::array<std::pair<const char*, int>, 4> kinds = {
        {{"Presets", 1}, {"Patterns", 21}, {"Rhythms", 21}, {"Chord Sequences", 1}}};
    static const std::array<int, 4> counts = {PresetSlots, PatternSlots, RhythmSlots, ChordSeqSlots};
    QStringList parts;
    int base = 0;
    for (size_t k = 0; k < kinds.size(); ++k) {
        std::vector<int> numbers;
        for (int i : indices)
            if (i >= base && i < base + counts[k]) numbers.push_back(kinds[k].second + i - base);
        base += counts[k];
        QStringList runs;
        for (size_t i = 0; i < numbers.size();) {
            size_t j = i;
            while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
                ++j;
            if (j - i >= 2)
                runs << QString("%1-%2").arg(numbers[i]).arg(numbers[j]);
            else
                for (size_t n = i; n <= j; ++n)
                    runs << QString::number(numbers[n]);
            i = j + 1;
        }
        if (!runs.isEmpty()) parts << QString(kinds[k].first) + " " + runs.join(", ");
    }
    return parts.join("; ");
}

// What the device holds compared with its memory before (M) and the stored file (F): the elements
// that hold F, then "other: " and those that hold neither.
QString MemoryText(const std::vector<QString>& now, const std::vector<QString>& m,
                   const std::vector<QString>& f) {
    std::vector<int> fromFile, other;
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] == f[i])
            fromFile.push_back(int(i));
        else if (now[i] != m[i])
            other.push_back(int(i));
    }
    QString text = ElementList(fromFile);
    if (!other.empty()) text += (text.isEmpty() ? "" : "; ") + QString("other: ") + ElementList(other);
    return text;
}

// "{Patt23}" in an expected text stands for pattern 23's line in the file, "{Patt23Values}" for
// what follows its "-"; likewise "{Rhym25}", "{CSeq3}".
QString Expand(QString text, const std::vector<QString>& file) {
    static const QRegularExpression placeholder(QStringLiteral("\\{(Patt|Rhym|CSeq)(\\d+)(Values)?\\}"));
    for (auto m = placeholder.match(text); m.hasMatch(); m = placeholder.match(text)) {
        const int n = m.captured(2).toInt();
        const int index = m.captured(1) == "Patt"   ? PresetSlots + n - 21
                          : m.captured(1) == "Rhym" ? PresetSlots + PatternSlots + n - 21
                                                    : PresetSlots + PatternSlots + RhythmSlots + n - 1;
        const QString line = file[size_t(index)];
        text.replace(m.capturedStart(), m.capturedLength(),
                     m.captured(3).isEmpty() ? line : line.mid(line.indexOf('-') + 1));
    }
    return text;
}

class FaultMatrix : public ::testing::TestWithParam<Row> {
protected:
    QTemporaryDir dir;
    SimProcess sim;

    void TearDown() override { sim.stop(); }
    QString Masked(QString text) const {
        text.replace(dir.path(), "$DIR");
        // How much noise a flooding device got through varies with the machine.
        static const QRegularExpression noise(QStringLiteral("\\b\\d+ bytes"));
        text.replace(noise, QStringLiteral("N bytes"));
        if (!sim.port.isEmpty()) text.replace(sim.port, "$PORT");
        return text;
    }
};

TEST_P(FaultMatrix, EndsAsTheRowSays) {
    const Row& row = GetParam();
    ASSERT_TRUE(dir.isValid());
    const QString memoryFile = WriteSession(dir.filePath("memory.ses"), MakeMemory);
    const QString file = WriteSession(dir.filePath("file.ses"), MakeFile);
    const QString same = WriteSession(dir.filePath("same.ses"), MakeSame);
    const QString out = WriteSession(dir.filePath("out.ses"), [](TSession&) {});
    const QString state = dir.filePath("device.ses");
    const std::vector<QString> m = ElementTexts(memoryFile), f = ElementTexts(file);
    for (size_t i = 0; i < m.size(); ++i)
        ASSERT_NE(m[i], f[i]) << "the file must differ from the memory in element " << i;
    const QByteArray fileBefore = ReadBytes(file), sameBefore = ReadBytes(same), outBefore = ReadBytes(out);

    // "$CUT24": the patterns dump's bytes up to the middle of pattern 24's line.
    QStringList simArgs;
    for (QString a : row.sim) {
        int cut = QByteArray("Dump Patterns:\r\n").size();
        for (int n = 21; n < 24; ++n)
            cut += m[size_t(PresetSlots + n - 21)].size() + 2;
        cut += m[size_t(PresetSlots + 3)].size() / 2;
        simArgs << a.replace("$CUT24", QString::number(cut));
    }
    const QString error = sim.start(QStringList{"--session", memoryFile, "--state", state, "--baud", "0",
                                                "--log", dir.filePath("sim.log")} +
                                    simArgs);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(ElementTexts(state), m) << "the device starts with the memory file";

    QStringList args;
    for (QString a : row.args)
        args << a.replace("$FILE", file).replace("$SAME", same).replace("$OUT", out);
    args << "--port" << sim.port << "--program-dir" << dir.path() << row.waits;
    // --program-dir belongs to store and send alone.
    if (row.args.first() != "store" && row.args.first() != "send")
        args.remove(args.indexOf("--program-dir"), 2);

    QProcess ctl;
    ctl.setProgram(QStringLiteral(ZOLTCTL_PATH));
    ctl.setArguments(args);
    QElapsedTimer timer;
    timer.start();
    ctl.start();
    ASSERT_TRUE(ctl.waitForStarted(10000));
    if (!ctl.waitForFinished(row.boundMs)) {
        ctl.kill();
        ctl.waitForFinished(5000);
        FAIL() << "zoltctl " << args.join(' ').toStdString() << " did not end within " << row.boundMs
               << " ms";
    }
    const qint64 took = timer.elapsed();
    // The simulator writes its memory at every store and when it stops.
    sim.stop();

    const QByteArray printed = ctl.readAllStandardError(), output = ctl.readAllStandardOutput();
    EXPECT_EQ(ctl.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ctl.exitCode(), row.code) << "took " << took << " ms";
    EXPECT_EQ(Masked(QString::fromUtf8(printed)), Expand(row.err, f));
    EXPECT_EQ(Masked(QString::fromUtf8(output)), Expand(row.out, f));

    QString log = QString::fromUtf8(ReadBytes(dir.filePath("ERROR.LOG")));
    if (log == "(missing)") log.clear();
    log.replace(QRegularExpression("Time : [^\r]*\r\n"), "Time : *\r\n");
    EXPECT_EQ(Masked(log), Expand(row.errorLog, f));

    EXPECT_EQ(MemoryText(ElementTexts(state), m, f), row.memory) << "the device memory";

    // Input files are only read.
    EXPECT_EQ(ReadBytes(file), fileBefore);
    EXPECT_EQ(ReadBytes(same), sameBefore);
    EXPECT_FALSE(QFile::exists(BackupPath(file)));
    EXPECT_FALSE(QFile::exists(BackupPath(same)));
    if (row.output == Output::Kept) {
        EXPECT_EQ(ReadBytes(out), outBefore) << "the old output file stays as it was";
        EXPECT_FALSE(QFile::exists(BackupPath(out)));
    } else {
        EXPECT_EQ(ElementTexts(out), m) << "the fetched file holds the whole device memory";
        EXPECT_EQ(ReadBytes(BackupPath(out)), outBefore) << "the old file is its backup";
    }
}

const QString AllStored = "Presets 1-8; Patterns 21-40; Rhythms 21-40; Chord Sequences 1-5";
// For rows whose device stays silent on purpose: a try waits less.
const QStringList ShortSend = {"--sleep-get", "300", "--sleep-send", "100", "--idle-gap", "100"};
const QString Lost =
    "zoltctl: The connection to the ZOLT on $PORT was lost. Check the cable and the power, then "
    "run the command again.\n";
const QString Fetched = "zoltctl: fetched the whole session into $DIR/out.ses\n";
// The error log's entries: A for a line, B for a store command, and the run's summary. {Patt23}
// stands for pattern 23's line in the stored file.
QString EntryA(const QString& kind, const QString& nn, const QString& line) {
    return "ERROR: " + kind + nn + " returned ERR 5 times " + kind + " NOT saved \r\nSent " + line + "\r\n";
}
QString Summary(const QString& kind) {
    const QString rule = QString(75, '=') + "\r\n";
    return rule + kind + " Error List above. Time : *\r\nIn File : $DIR/file.ses\r\n" + rule;
}

const Row Rows[] = {
    // ---- identify
    {"Identify_Silent",
     {"--fault", "silent:^a$"},
     {"identify"},
     3,
     "zoltctl: SERIAL PORT ERROR: There has been an error trying to get the Version Info\n"
     "zoltctl: the device on \"$PORT\" did not answer the version request: no ZOLT there?\n",
     "",
     "",
     ""},
    {"Identify_Garbage",
     {"--fault", "garbage:^a$"},
     {"identify"},
     3,
     "zoltctl: SERIAL PORT ERROR: Looks like you are connected, but NOT to the ZOLT on serial port $PORT Try "
     "another port (zoltctl ports lists the ports).\n",
     "",
     "",
     ""},
    // A version but no serial number is no identification.
    {"Identify_GarbageSerial",
     {"--fault", "garbage:^<n>$"},
     {"identify"},
     3,
     "zoltctl: the device on \"$PORT\" did not give its serial number\n",
     "",
     "",
     ""},
    {"Identify_SilentSerial",
     {"--fault", "silent:^<n>$"},
     {"identify"},
     3,
     "zoltctl: There has been an error trying to get the Serial Number\n"
     "zoltctl: the device on \"$PORT\" did not give its serial number\n",
     "",
     "",
     ""},
    // Escape sequences in what the device says are printed escaped, never as they came.
    {"Identify_ControlCharacters",
     {"--version-line", "ZOLT ver \x1b[41m1.0\x07", "--serial-line", "<SN>Serial#:\x1b[2J-00042>"},
     {"identify"},
     0,
     "zoltctl: You are connected to $PORT\n",
     "Version: ZOLT ver \\x1b[41m1.0\\x07\nSerial: The ZOLT serial# = \\x1b[2J-00042>\n",
     "",
     ""},
    // A line that never ends (one byte every 10 ms) holds the identification up for one line's time.
    {"Identify_Trickle",
     {"--fault", "trickle-after:0:10"},
     {"identify"},
     3,
     "zoltctl: SERIAL PORT ERROR: There has been an error trying to get the Version Info The ZOLT sent noise "
     "instead: N bytes that make no line of an answer (another device, a wrong line speed or a bad cable?)\n"
     "zoltctl: the device on \"$PORT\" did not answer the version request: no ZOLT there?\n",
     "",
     "",
     "",
     Output::Kept,
     {"--sleep-get", "300", "--sleep-send", "300", "--idle-gap", "100"},
     4000},
    {"Identify_CrLineEnds",
     {"--eol", "cr"},
     {"identify"},
     0,
     "zoltctl: You are connected to $PORT\n",
     "Version: ZOLT ver 1.0.7 (simulated)\nSerial: The ZOLT serial# = ZS-2026-00042\n",
     "",
     ""},
    // A BRIQ's answer left on the line is thrown away, not taken for the version answer.
    {"Identify_PendingAtOpen",
     {"--pending", "BRIQ MIDI Router\\r\\n"},
     {"identify"},
     0,
     "zoltctl: You are connected to $PORT\n",
     "Version: ZOLT ver 1.0.7 (simulated)\nSerial: The ZOLT serial# = ZS-2026-00042\n",
     "",
     ""},

    // ---- fetch: the old file stays byte for byte unless the whole session came
    {"Fetch_SilentRhythms",
     {"--fault", "silent:^<c>$"},
     {"fetch", "-o", "$OUT", "--yes"},
     3,
     "zoltctl: the fetch is incomplete (missing Rhythms: 21-40); nothing was written (--partial writes what "
     "came)\n",
     "",
     "",
     ""},
    {"Fetch_GarbagePatterns",
     {"--fault", "garbage:^<b>$"},
     {"fetch", "-o", "$OUT", "--yes"},
     3,
     "zoltctl: the fetch is incomplete (missing Patterns: 21-40); nothing was written (--partial writes what "
     "came)\n",
     "",
     "",
     ""},
    {"Fetch_ErrChordSequences",
     {"--fault", "err:^<d>$"},
     {"fetch", "-o", "$OUT", "--yes"},
     3,
     "zoltctl: the fetch is incomplete (missing Chord Sequences: 1-5); nothing was written (--partial writes "
     "what came)\n",
     "",
     "",
     ""},
    {"Fetch_HangUpAfter2",
     {"--fault", "hangup-after:2"},
     {"fetch", "-o", "$OUT", "--yes"},
     3,
     "zoltctl: the fetch is incomplete (missing Rhythms: 21-40; Chord Sequences: 1-5): the connection was "
     "lost; "
     "nothing was written (--partial writes what came)\n",
     "",
     "",
     ""},
    // The patterns come after the rhythms were given up as well: both are missing, and neither
    // answer is filed as the other's.
    {"Fetch_LatePatterns",
     {"--fault", "late:^<b>$:1000"},
     {"fetch", "-o", "$OUT", "--yes"},
     3,
     "zoltctl: the fetch is incomplete (missing Patterns: 21-40; Rhythms: 21-40); nothing was written "
     "(--partial "
     "writes what came)\n",
     "",
     "",
     ""},
    // A device that floods the line at full speed: every dump ends as a silence ends.
    {"Fetch_Flood",
     {"--fault", "flood-after:0"},
     {"fetch", "-o", "$OUT", "--yes"},
     3,
     "zoltctl: the device sent nothing but noise (N bytes that make no line); nothing was written\n",
     "",
     "",
     "",
     Output::Kept,
     {"--sleep-get", "300", "--sleep-send", "300", "--idle-gap", "100"},
     5000},
    // The port closes in the middle of pattern 24's line: pattern 24 is missing, not filed cut.
    {"Fetch_CutPatternLine",
     {"--fault", "cut:^<b>$:$CUT24"},
     {"fetch", "-o", "$OUT", "--yes"},
     3,
     "zoltctl: the fetch is incomplete (missing Patterns: 24-40; Rhythms: 21-40; Chord Sequences: 1-5): the "
     "connection was lost; nothing was written (--partial writes what came)\n",
     "",
     "",
     ""},
    {"Fetch_WrongDump",
     {"--fault", "wrong:^<b>$:<c>"},
     {"fetch", "-o", "$OUT", "--yes"},
     3,
     "zoltctl: the fetch is incomplete (missing Patterns: 21-40) (The ZOLT sent the wrong dump: Rhythms when "
     "asked for the Patterns); nothing was written (--partial writes what came)\n",
     "",
     "",
     ""},
    {"Fetch_OneBytePieces",
     {"--chunk", "1"},
     {"fetch", "-o", "$OUT", "--yes"},
     0,
     Fetched,
     "",
     "",
     "",
     Output::Replaced},
    {"Fetch_LfLineEnds",
     {"--eol", "lf"},
     {"fetch", "-o", "$OUT", "--yes"},
     0,
     Fetched,
     "",
     "",
     "",
     Output::Replaced},
    // A stale pattern line waiting at open is not filed.
    {"Fetch_PendingAtOpen",
     {"--pending", "Dump Patterns:\\r\\n<Patt21-1,2,3>\\r\\n"},
     {"fetch", "-o", "$OUT", "--yes"},
     0,
     Fetched,
     "",
     "",
     "",
     Output::Replaced},

    // ---- store: the device holds exactly what was reported stored
    {"Store_ErrPatternLine",
     {"--fault", "err:^<Patt23-"},
     {"store", "$FILE"},
     1,
     "zoltctl: 1 Errors have occured. See $DIR/ERROR.LOG\n"
     "zoltctl: NOT all data was saved in the ZOLT. Not saved: Patterns 23-40\n",
     "",
     EntryA("Pattern", "23", "{Patt23}") + Summary("Pattern"),
     "Presets 1-8; Patterns 21, 22; Rhythms 21-40; Chord Sequences 1-5"},
    // A device that answered, then says nothing at all to an element's every try, has stopped
    // answering: the store stops there (not 16 rhythms and 5 sequences later) and says so once.
    {"Store_SilentRhythmStore",
     {"--fault", "silent:^<STRRhym25>"},
     {"store", "$FILE"},
     3,
     "zoltctl: The ZOLT on $PORT stopped answering; the rest was not sent. Stored: Presets 1-8; "
     "Patterns 21-40; Rhythms 21-24 Not stored: Rhythms 25-40; Chord Sequences 1-5 Check the cable and "
     "the power, then run the command again.\n",
     "",
     "ERROR: Rhythm 25 got no answer; the ZOLT stopped answering, the elements after it were not sent\r\n" +
         Summary("Rhythm"),
     "Presets 1-8; Patterns 21-40; Rhythms 21-24",
     Output::Kept,
     ShortSend},
    // Noise five times for preset 1's layer 5: preset 1 is not stored (presets go to no log); the sixth
    // noise is retried away.
    {"Store_GarbagePresetLayer",
     {"--fault", "garbage:^<PreL05-:6"},
     {"store", "$FILE"},
     1,
     "zoltctl: NOT all data was saved in the ZOLT. Not saved: Presets 1\n",
     "",
     "",
     "Presets 2-8; Patterns 21-40; Rhythms 21-40; Chord Sequences 1-5"},
    // Lost at preset 1's store command: one message, what is stored and what is not.
    {"Store_HangUpAfter10",
     {"--fault", "hangup-after:10"},
     {"store", "$FILE"},
     3,
     "zoltctl: The connection to the ZOLT on $PORT was lost. Nothing was stored. Not stored: " + AllStored +
         " Check the cable and the power, then run the command again.\n",
     "",
     "",
     ""},
    {"Store_HangUpAfter30",
     {"--fault", "hangup-after:30"},
     {"store", "$FILE"},
     3,
     "zoltctl: The connection to the ZOLT on $PORT was lost. Stored: Presets 1, 2 Not stored: Presets 3-8; "
     "Patterns 21-40; Rhythms 21-40; Chord Sequences 1-5 Check the cable and the power, then run the command "
     "again.\n",
     "",
     "",
     "Presets 1, 2"},
    // A device that answers nothing: stopped after the first element's tries, said and logged once.
    {"Store_SilentDevice",
     {"--fault", "silent:."},
     {"store", "$FILE"},
     3,
     "zoltctl: The ZOLT on $PORT does not answer: nothing was stored. Check the cable and the power, then "
     "run "
     "the command again.\n",
     "",
     "ERROR: Preset 1 got no answer; the ZOLT answered nothing, nothing was stored\r\n" + Summary("Preset"),
     "",
     Output::Kept,
     {},
     15000},
    {"Store_Flood",
     {"--fault", "flood-after:0"},
     {"store", "$FILE"},
     3,
     "zoltctl: The ZOLT on $PORT does not answer: nothing was stored. The ZOLT sent noise instead: N bytes "
     "that make no line of an answer (another device, a wrong line speed or a bad cable?) Check the cable "
     "and "
     "the power, then run the command again.\n",
     "",
     "ERROR: Preset 1 got no answer; the ZOLT answered nothing, nothing was stored (it sent N bytes of "
     "noise)\r\n" +
         Summary("Preset"),
     "",
     Output::Kept,
     {},
     15000},
    // Answered 450 ms late with tries 300 ms apart: the first try's answer confirms it.
    {"Store_LateStore",
     {"--fault", "late:^<STRPatt30>:450"},
     {"store", "$FILE"},
     0,
     "zoltctl: All data sent to ZOLT\n",
     "",
     "",
     AllStored},
    // Preset 8's store command is answered only after its every try was given up: to the store, a
    // device that answered before and then nothing to an element's tries has stopped answering, and
    // it stops there rather than wait out every element after it. (That late answers are never
    // taken for a later command is the exchange's, tested there.) The device did store preset 8;
    // the store says only what it confirmed.
    {"Store_LateBeyondItsWaitThenARefusal",
     {"--fault", "late:^<STRPre8>:1500", "--fault", "err:^<Patt21-"},
     {"store", "$FILE"},
     3,
     "zoltctl: The ZOLT on $PORT stopped answering; the rest was not sent. Stored: Presets 1-7 Not stored: "
     "Presets 8; Patterns 21-40; Rhythms 21-40; Chord Sequences 1-5 Check the cable and the power, then run "
     "the command again.\n",
     "",
     "",
     "Presets 1-8",
     Output::Kept,
     ShortSend},
    {"Store_OneBytePieces",
     {"--chunk", "1"},
     {"store", "$FILE", "--only", "rhythms"},
     0,
     "",
     "",
     "",
     "Rhythms 21-40"},
    {"Store_CrLineEnds",
     {"--eol", "cr"},
     {"store", "$FILE", "--only", "sequences"},
     0,
     "",
     "",
     "",
     "Chord Sequences 1-5"},

    // ---- store --buffer: only chord sequences reach the memory
    {"StoreBuffer_ErrChordSequence",
     {"--fault", "err:^<CSeq3-"},
     {"store", "$FILE", "--buffer"},
     1,
     "zoltctl: 1 Errors have occured. See $DIR/ERROR.LOG\nzoltctl: Not confirmed: Chord Sequences 3\n",
     "",
     EntryA("Sequence", "03", "{CSeq3}") + Summary("Sequence"),
     "Chord Sequences 1, 2, 4, 5"},
    // Lost at rhythm 21's line (preset 1's ten layers and the twenty patterns were answered): the
    // chord sequences were never sent and are named as well.
    {"StoreBuffer_HangUpAfter30",
     {"--fault", "hangup-after:30"},
     {"store", "$FILE", "--buffer"},
     3,
     "zoltctl: The connection to the ZOLT on $PORT was lost. Nothing was stored. Not stored: Rhythms 21-40; "
     "Chord Sequences 1-5 Check the cable and the power, then run the command again.\n",
     "",
     EntryA("Rhythm", "21", "{Rhym21}") + Summary("Rhythm"),
     ""},

    // ---- send
    {"Send_ErrStore",
     {"--fault", "err:^<STRPatt23>"},
     {"send", "$FILE", "--element", "pattern:23", "--store"},
     3,
     "zoltctl: NOT saved to flash: Pattern 23 - the store command <STRPatt23> was refused by the ZOLT "
     "(ERR)\n",
     "",
     "",
     ""},
    {"Send_SilentPresetLayer",
     {"--fault", "silent:^<PreL04-"},
     {"send", "$FILE", "--element", "preset:3", "--store"},
     3,
     "zoltctl: NOT saved to flash: Preset 3 - its layer 4 got no answer from the ZOLT; the store command was "
     "not "
     "sent\n",
     "",
     "",
     "",
     Output::Kept,
     ShortSend},
    {"Send_GarbageChordSequence",
     {"--fault", "garbage:^<CSeq2-"},
     {"send", "$FILE", "--element", "sequence:2", "--store"},
     3,
     "zoltctl: NOT saved to flash: Chord Sequence 2 - its line got no answer from the ZOLT\n",
     "",
     "",
     ""},
    {"Send_HangUpAfter1",
     {"--fault", "hangup-after:1"},
     {"send", "$FILE", "--element", "rhythm:25", "--store"},
     3,
     Lost +
         "zoltctl: NOT saved to flash: Rhythm 25 - the store command <STRRhym25> was cut off: the connection "
         "to the ZOLT was lost\n",
     "",
     "",
     ""},
    {"Send_LateLine",
     {"--fault", "late:^<Rhym25-:450"},
     {"send", "$FILE", "--element", "rhythm:25", "--store"},
     0,
     "zoltctl: Saved to flash: <STRRhym25>\n",
     "",
     "",
     "Rhythms 25"},
    {"Send_PendingSuccessAtOpen",
     {"--pending", "SUCCESS\\r\\n", "--fault", "err:^<STRPatt21>"},
     {"send", "$FILE", "--element", "pattern:21", "--store"},
     3,
     "zoltctl: NOT saved to flash: Pattern 21 - the store command <STRPatt21> was refused by the ZOLT "
     "(ERR)\n",
     "",
     "",
     ""},
    // To the buffer only, under another number: the memory stays as it was.
    {"Send_LfLineEnds",
     {"--eol", "lf"},
     {"send", "$FILE", "--element", "pattern:22", "--as", "24"},
     0,
     "zoltctl: Sent: <Patt24-{Patt22Values}...\n",
     "",
     "",
     ""},

    // ---- verify: what the device left out is named, never compared
    {"Verify_SilentChordSequences",
     {"--fault", "silent:^<d>$"},
     {"verify", "$SAME"},
     3,
     "zoltctl: the device left out elements\n",
     "differs: Pattern 30\nnot sent by the device: Chord Sequences: 1-5\n",
     "",
     ""},
    {"Verify_HangUpAfter1",
     {"--fault", "hangup-after:1"},
     {"verify", "$SAME"},
     3,
     "zoltctl: the connection was lost during the fetch from \"$PORT\"; nothing was compared\n",
     "",
     "",
     ""},
    {"Verify_LatePresets",
     {"--fault", "late:^<a>$:150"},
     {"verify", "$SAME"},
     1,
     "",
     "differs: Pattern 30\n",
     "",
     ""},
    {"Verify_OneBytePiecesCr",
     {"--chunk", "1", "--eol", "cr"},
     {"verify", "$SAME"},
     1,
     "",
     "differs: Pattern 30\n",
     "",
     ""},

    // ---- request: the raw answer, whatever it says
    {"Request_Silent",
     {"--fault", "silent:^<c>$"},
     {"request", "<c>"},
     3,
     "zoltctl: no answer to <c> within 300 ms\n",
     "",
     "",
     ""},
    {"Request_Flood",
     {"--fault", "flood-after:0"},
     {"request", "b"},
     3,
     "zoltctl: no answer to b within 300 ms The ZOLT sent noise instead: N bytes that make no line of an "
     "answer "
     "(another device, a wrong line speed or a bad cable?)\n",
     "",
     "",
     ""},
    {"Request_ErrStore", {"--fault", "err:^<STRPatt21>"}, {"request", "<STRPatt21>"}, 0, "", "ERR\n", "", ""},
    {"Request_HangUp", {"--fault", "hangup-after:0"}, {"request", "b"}, 3, Lost, "", "", ""},
    // The "ERR" waiting at open is no answer; the store command stores the rhythm buffer (rhythm 21
    // since power-up) as rhythm 22.
    {"Request_PendingAtOpen",
     {"--pending", "ERR\\r\\n"},
     {"request", "<STRRhym22>"},
     0,
     "",
     "SUCCESS\n",
     "",
     "other: Rhythms 22"},
    {"Request_OneBytePiecesLf",
     {"--chunk", "1", "--eol", "lf"},
     {"request", "b"},
     0,
     "",
     "Boot Menu Settings\nMIDI Clock: Internal\nClock Out PPQ: 24\nStart Preset: 1\nUSB MIDI: On\n",
     "",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, FaultMatrix, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
