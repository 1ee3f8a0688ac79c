/*
 * Drives the zoltctl command line inside the test process and checks what a user or script can
 * observe: exit code, both output texts and the files left on disk. Zoltctl() hands arguments and
 * an in-memory standard input to cli::Run and returns a Result; one test starts the built program
 * instead. Tests on CliTest work in their own temporary folder, where sessionFile() writes
 * variants of a built session for the commands to read. The codes expected are 0 for success, 1
 * for a refusal, a difference or complaints about content, 2 for a usage mistake and 4 for a file
 * that cannot be used.
 */
#include "cli/Cli.h"
#include "cli/DeviceCommands.h"
#include "device/DeviceTexts.h"
#include "device/SessionTexts.h"

#include "files/FileAccess.h"
#include "files/FileTestSupport.h"
#include "files/SessionFile.h"
#include "model/Session.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace zolt;
using zolt::test::Fixture;
using zolt::test::ReadAll;
using zolt::test::WriteAll;

namespace {

// What one run leaves for the caller: the exit code and the complete texts of standard output and
// standard error, kept apart so that a test can require one of them to be empty.
struct Result {
    int code;
    QString out, err;
};

// Calls cli::Run directly, so no child process is involved and a test can set hooks such as
// Seams() that the command then sees. Input defaults to nothing, which a command reading "-" would
// see as an empty stream.
Result Zoltctl(const QStringList& args, const QByteArray& input = {}) {
    Result r;
    {
        // The buffer stands in for standard input; its data has to be set before it is opened for
        // reading.
        QBuffer in;
        in.setData(input);
        in.open(QIODevice::ReadOnly);
        // Both streams buffer their text and write into the strings of r. The inner braces destroy
        // them before the return, which flushes what is left; without that, r could be returned
        // with its texts cut short.
        QTextStream out(&r.out), err(&r.err);
        // The program's name goes first, as in argv, so args holds just what a user would type
        // after it.
        r.code = cli::Run(QStringList{"zoltctl"} + args, out, err, &in);
    }
    return r;
}

// The hash in hex keeps a failed comparison to two short printable strings, whatever the file
// holds.
QByteArray Sha(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The save date is the part of a session file that would change from run to run. Passing this
// value to --saved-at or WriteSessionFile makes the output repeatable, and it is the date inside
// default-session.ses, so a change here needs a new fixture too.
const QString FixedDate = QStringLiteral("05 March 2021 14:07:09");

// GoogleTest builds a new fixture object for each test, so each one starts with an empty folder,
// and QTemporaryDir deletes it with its contents when the object goes.
class CliTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Gives the full name inside the temporary folder; it neither creates the file nor checks that
    // it exists.
    QString path(const QString& name) const { return dir.filePath(name); }

    // A session file written from a session changed by edit.
    template <class Edit> QString sessionFile(const QString& name, Edit edit) {
        // BuildAll comes before edit because the callbacks index straight into Presets, Patterns,
        // Rhythms and ChordSeqs. They change the raw text of a line or a name, which is how a test
        // gets out-of-range or broken values into a file.
        TSession s;
        s.BuildAll();
        edit(s);
        // The writer's result has to convert to false for success. EXPECT is used since the ASSERT
        // macros return without a value and cannot stand in a function that returns a QString.
        EXPECT_FALSE(WriteSessionFile(path(name), s, {}, FixedDate));
        return path(name);
    }
};

} // namespace

TEST_F(CliTest, NewWritesTheDefaultSessionReproducibly) {
    // Without --saved-at the file would carry another date and could not equal the fixture byte
    // for byte.
    const Result r = Zoltctl({"new", "-o", path("d.ses"), "--saved-at", FixedDate});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ReadAll(path("d.ses")), ReadAll(Fixture("default-session.ses")));
}

TEST_F(CliTest, TheShippedDefaultSessionIsTheDefaultSession) {
    QByteArray shipped = ReadAll(ZOLT_BIN_DIR "/Sessions/Default.ses");
    // 12 is the length of "<Date_Saved>", so from points at the first character of the date. If
    // the tag were missing, indexOf would give -1 and from 11, and the stamp comparison below
    // would fail.
    const qsizetype from = shipped.indexOf("<Date_Saved>") + 12;
    // Stamped with the source's date (SOURCE_DATE_EPOCH or the last commit's), never a later one.
    const QString stamp = QString::fromUtf8(shipped.mid(from, shipped.indexOf("</Date_Saved>") - from));
    EXPECT_EQ(stamp, ZOLT_SOURCE_STAMP);
    // The month is written in English, so the parse names that locale and does not depend on the
    // settings of the machine running the tests.
    const QDateTime saved = QLocale(QLocale::English).toDateTime(stamp, "dd MMMM yyyy hh:mm:ss");
    ASSERT_TRUE(saved.isValid()) << stamp.toStdString();
    // The stamp carries no time zone and is parsed as local time, while the right side is the
    // current time in UTC. The extra day absorbs that offset, so a build made moments ago does not
    // look like one from the future.
    EXPECT_LE(saved, QDateTime::currentDateTimeUtc().addDays(1)) << stamp.toStdString();
    // With the stamp checked by itself, it is swapped for the fixture's date so that the rest of
    // the file can be compared byte for byte.
    shipped.replace(from, shipped.indexOf("</Date_Saved>") - from, FixedDate.toUtf8());
    EXPECT_EQ(shipped, ReadAll(Fixture("default-session.ses")));
}

TEST_F(CliTest, NewReplacesAFileOnlyWithYesAndKeepsTheBackup) {
    WriteAll(path("d.ses"), "mine");
    Result r = Zoltctl({"new", "-o", path("d.ses")});
    EXPECT_EQ(r.code, 1);
    // Counting newlines pins the refusal to a single line, whatever its wording; the exact text is
    // checked in the table of exit codes further down.
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_EQ(ReadAll(path("d.ses")), "mine");

    // A backup is already there when --yes runs. Afterwards d.bak holds "mine", so the newest
    // replaced file is kept and "older" is gone.
    WriteAll(path("d.bak"), "older");
    r = Zoltctl({"new", "-o", path("d.ses"), "--yes"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << "no questions with --yes";
    EXPECT_EQ(ReadAll(path("d.bak")), "mine");
    // CheckXMLFile gives 0 for a file it accepts. The bytes are not compared here because the run
    // had no --saved-at.
    EXPECT_EQ(CheckXMLFile(path("d.ses")), 0);
}

TEST_F(CliTest, CheckIsQuietForAGoodFile) {
    const Result r = Zoltctl({"check", Fixture("default-session.ses")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
}

TEST_F(CliTest, CheckPrintsEveryLoadAndRangeMessage) {
    QByteArray bytes = ReadAll(sessionFile("bad.ses", [](TSession& s) {
        // The number after the dash is the pattern's range, 20, and the 16 steps follow. Counting
        // from there, 99 is the 15th step, which is the step the message has to name.
        s.Patterns[1]->StrLine.Line = "<Patt22-20,1,2,3,5,7,9,10,12,14,17,18,8,10,9,99,0>";
        // The "x" is no integer, so this line fails while being parsed and not in the range check.
        s.Rhythms[2]->StrLine.Line = "<Rhym23-1,x,3>";
    }));
    // Renaming the tags makes the loader miss the chord sequences while the file stays well-formed
    // XML. It is done on the written bytes, because an edit of the session can change the content
    // of a section but not its tag.
    bytes.replace("<ChordSeq>", "<Chords>").replace("</ChordSeq>", "</Chords>");
    WriteAll(path("bad.ses"), bytes);

    const Result r = Zoltctl({"check", path("bad.ses")});
    EXPECT_EQ(r.code, 1);
    // A blank line ends each message, so splitting there gives one block per message even when a
    // message has several lines, as the pattern's does.
    const QStringList blocks = r.out.split("\n\n", Qt::SkipEmptyParts);
    // An ASSERT, because the lines below index into blocks and must not run when there are fewer.
    // The order is fixed as well: the missing section first, then the pattern, then the rhythm.
    ASSERT_EQ(blocks.size(), 3) << r.out.toStdString();
    EXPECT_EQ(blocks[0], "Error in getting Chord Sequences");
    // The pattern is named by its place in the list, 2, although its line says Patt22; the rhythm
    // below is named by the number in its line, 23.
    EXPECT_TRUE(blocks[1].startsWith("Error in Pattern 2, Step:15\n")) << blocks[1].toStdString();
    EXPECT_EQ(blocks[2], "Rhythm 23: \"x\" is an invalid integer");
    // The output must use plain line feeds, with no carriage returns left in the messages.
    EXPECT_FALSE(r.out.contains('\r'));
    EXPECT_TRUE(r.out.endsWith("\n\n"));
}

TEST_F(CliTest, FilesThatAreNotSessionFilesExitWithFour) {
    // The first line differs from the required one just by "UTF-8" in capitals. That is enough for
    // a refusal, so the line is matched with its case.
    WriteAll(path("upper.ses"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ZOLT_Session_v1.0>\r\n<ZOLT_Info>\r\n");
    // The first 500 bytes still include the required first line, so this file gets past that test
    // and fails later, as unreadable XML, with a different message.
    WriteAll(path("broken.ses"), ReadAll(Fixture("default-session.ses")).left(500));
    // The diff case matters because 1 would mean "the files differ"; a file that is missing has to
    // give 4 instead.
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"check", path("upper.ses")},
         "\" is not a session file: line 1 lacks <?xml version=\"1.0\" encoding=\"utf-8\"?>"},
        {{"check", path("missing.ses")}, "does not exist"},
        {{"show", path("broken.ses")}, "is not a readable session file"},
        {{"diff", Fixture("default-session.ses"), path("missing.ses")}, "does not exist"},
    };
    for (const auto& c : cases) {
        const Result r = Zoltctl(c.args);
        EXPECT_EQ(r.code, 4) << c.says;
        // One newline, the program's name in front and the reason inside: a script can rely on
        // this shape for each of these failures.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("zoltctl: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
}

TEST_F(CliTest, ShowJsonCarriesEveryElementWithItsTypedFields) {
    const QString file = sessionFile("s.ses", [](TSession& s) {
        // The quotes and the ampersand must be escaped once for XML and the quotes again for JSON,
        // and come back unchanged. Index 2 is preset number 3.
        s.Presets[2]->Name = "Pad \"warm\" & soft";
        // The range is 40 and the 15th step is 55, so the same file shows both the held value and,
        // with --no-range-check, the raw one.
        s.Patterns[0]->StrLine.Line = "<Patt21-40,1,2,3,5,7,9,10,12,14,17,18,8,10,9,55,0>";
    });
    const Result r = Zoltctl({"show", "--json", file});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    // If the text did not parse, root would be an empty object and the checks below would fail one
    // by one without showing why.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    // Order is tested on the raw text because QJsonObject sorts its keys, so the parsed object can
    // no longer tell in which order they were written.
    EXPECT_TRUE(
        r.out.startsWith("{\n  \"info\": {\n    \"version\": \"\",\n    \"serial\": \"\",\n    \"date\": "))
        << "fields keep their documented order";
    EXPECT_EQ(root["info"]["date"].toString(), FixedDate);

    const QJsonArray presets = root["presets"].toArray();
    ASSERT_EQ(presets.size(), 8);
    const QJsonObject p3 = presets[2].toObject();
    EXPECT_EQ(p3.keys().size(), 12);
    EXPECT_EQ(p3["shown"]["drone"].toArray().size(), 5);
    EXPECT_EQ(p3["shown"]["drone"][0].toString(), "03 - DIN A") << "the texts beside the numbers";
    // Index 4 is the fifth cell, the low velocity, which the second motif's row leaves blank; an
    // empty text keeps the later cells in their places.
    EXPECT_EQ(p3["shown"]["motif2"][4].toString(), "");
    EXPECT_EQ(p3["number"].toInt(), 3);
    EXPECT_EQ(p3["name"].toString(), "Pad \"warm\" & soft");
    EXPECT_EQ(p3["lines"].toArray().size(), 10);
    EXPECT_EQ(p3["values"].toArray()[8].toArray().size(), 12);
    EXPECT_EQ(p3["mods"].toArray().size(), 8);
    EXPECT_EQ(p3["lfos"].toArray().size(), 3);
    EXPECT_EQ(p3["drone"]["channel"].toInt(), 19);
    EXPECT_EQ(p3["motif2"]["rhythmNum"].toInt(), 14);

    const QJsonObject pattern = root["patterns"].toArray()[0].toObject();
    EXPECT_EQ(root["patterns"].toArray().size(), 20);
    EXPECT_EQ(pattern["pitchType"].toInt(), 2);
    // Index 14 is step 15.
    EXPECT_EQ(pattern["steps"].toArray()[14].toInt(), 40) << "range checking is on: 55 is held to 40";
    EXPECT_TRUE(pattern["line"].toString().startsWith("<Patt21-40,"));
    EXPECT_EQ(root["rhythms"].toArray().at(19)["beats"].toArray().size(), 32);
    const QJsonObject chords = root["chordSeqs"].toArray()[4].toObject();
    EXPECT_EQ(chords["number"].toInt(), 5);
    EXPECT_EQ(chords["sections"].toArray().size(), 3);
    EXPECT_EQ(chords["sections"][2].toArray().size(), 6);
    // The field holds 24 where the cell text below shows "12.0" quarter notes, so the stored
    // length counts half quarter notes here. The JSON carries both forms.
    EXPECT_EQ(chords["sections"][0][0]["length"].toInt(), 24);
    EXPECT_EQ(chords["structure"].toArray().size(), 8);
    EXPECT_EQ(chords["shown"]["a1"].toArray(), (QJsonArray{"F ", "Tonic 6ths", "ii", "Triad", "12.0"}));
    EXPECT_EQ(chords["shown"]["structure8"].toArray(), (QJsonArray{"C", ":║ 2"}));

    const Result raw = Zoltctl({"show", "--json", "--no-range-check", file});
    const QJsonObject rawRoot = QJsonDocument::fromJson(raw.out.toUtf8()).object();
    // Index 14 again, from the same file: without the range check the 55 of the line comes through
    // untouched.
    EXPECT_EQ(rawRoot["patterns"][0]["steps"][14].toInt(), 55);
}

// Long values come through the reading of a file as it goes, whole and in their own characters.
TEST_F(CliTest, LongNamesOfEveryElementComeThroughWhole) {
    // The start mixes characters of two and three UTF-8 bytes, so a read that splits the text at a
    // wrong byte would damage it. With more than 50 elements the file holds over 12 million bytes;
    // a much longer name would push it past the 16 MiB that reading allows.
    const std::string longName = "Grüße – 音 " + std::string(250000, 'x');
    QStringList expected;
    const QString file = sessionFile("long.ses", [&](TSession& s) {
        for (TElement* e : s.Elements()) {
            // The element's own standard name at the very end shows both a lost tail and a name
            // that landed on another element.
            e->Name = longName + e->StandardName();
            expected << QString::fromStdString(e->Name);
        }
    });
    const Result r = Zoltctl({"show", "--json", file});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QStringList names;
    // The kinds have to be listed in the order in which Elements() runs through them, since names
    // is compared with expected position by position.
    for (const char* kind : {"presets", "patterns", "rhythms", "chordSeqs"})
        for (const QJsonValue e : root[kind].toArray())
            names << e["name"].toString();
    // Compared inside EXPECT_TRUE so that a failure prints the number of names; EXPECT_EQ would
    // print both lists, millions of characters long.
    EXPECT_TRUE(names == expected) << names.size() << " names";
    EXPECT_EQ(Zoltctl({"check", file}).code, 0);
}

TEST_F(CliTest, ShowTextIsReadableAndReportsAnIncompleteFile) {
    const Result r = Zoltctl({"show", Fixture("default-session.ses")});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(
        r.out.contains("presets:\n  - number: 1\n    name: Preset 1\n    dumpHeader: Dump RAW Preset:1\n"
                       "    lines:\n      - <PreL01-"))
        << r.out.left(400).toStdString();
    // The text form gives the 16 steps without the range in front of them; step 15 is the 20 that
    // other tests replace.
    EXPECT_TRUE(r.out.contains("    steps: 1 2 3 5 7 9 10 12 14 17 18 8 10 9 20 0\n"));
    // Presets and chord sequences row by row, as their grids show them.
    EXPECT_TRUE(
        r.out.contains("    drone: Midi \"03 - DIN A\", On \"Off\", Octave \"4\", Notes \"1 - x - x\", "
                       "Trigger \"●●●● On 1\"\n"))
        << r.out.toStdString();
    // Low is printed as an empty text, not dropped, so each row keeps its full set of titles.
    EXPECT_TRUE(
        r.out.contains("    motif2: Midi \"02 - DIN A\", On \"Off\", Pos \"6\", Vel-Hi \"127\", Low \"\","));
    EXPECT_TRUE(r.out.contains(
        "    a1: Key \"F \", Mode \"Tonic 6ths\", Degree \"ii\", Type \"Triad\", 1/4 Notes \"12.0\"\n"));
    EXPECT_TRUE(r.out.contains("    structure2: Sect. \"B\", Repeat \":║ 7\"\n"));
    EXPECT_FALSE(r.out.contains("droneType")) << "the text form shows the cells, not the fields";

    // Renaming the Rhythms tags leaves a well-formed file with one section that cannot be found.
    QByteArray bytes = ReadAll(Fixture("default-session.ses"));
    bytes.replace("<Rhythms>", "<R>").replace("</Rhythms>", "</R>");
    WriteAll(path("part.ses"), bytes);
    const Result part = Zoltctl({"show", path("part.ses")});
    // An incomplete file is still shown: the exit code is 1 and the complaint goes to standard
    // error, while standard output keeps the whole layout, including the rhythms heading. The
    // check command prints such messages on standard output instead.
    EXPECT_EQ(part.code, 1);
    EXPECT_EQ(part.err, "zoltctl: Error in getting Rhythms\n");
    EXPECT_TRUE(part.out.contains("rhythms:"));
}

TEST_F(CliTest, DiffNamesEveryDifferenceAndExitsOneWhenThereAreAny) {
    const QString a = Fixture("default-session.ses");
    Result same = Zoltctl({"diff", a, a});
    EXPECT_EQ(same.code, 0);
    EXPECT_EQ(same.out, "");

    // Four kinds of change: a name, one number in a line, another text field, and a line that no
    // longer parses.
    const QString b = sessionFile("b.ses", [](TSession& s) {
        s.Presets[0]->Name = "Lead";
        s.Presets[1]->Layers[3].Line = "<PreL04-91,1,1,0,0,0,0,100,12,0,1,0,1,0,0,63,1,1,4,4>";
        s.Presets[5]->DumpHeader = "x";
        // With no numbers to pair up, the difference is reported for the line as a whole, old text
        // against new.
        s.ChordSeqs[1]->StrLine.Line = "<CSeq2-broken>";
    });
    const Result r = Zoltctl({"diff", a, b});
    EXPECT_EQ(r.code, 1);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // value() gives an empty string for a missing index, so too few lines fail these comparisons
    // without reading past the end; the exact count follows.
    EXPECT_EQ(lines.value(0), "Preset 1, name: \"Preset 1\" -> \"Lead\"");
    EXPECT_EQ(lines.value(1), "Preset 2, line 4 value 1: 90 -> 91");
    EXPECT_EQ(lines.value(2), "Preset 6, dumpHeader: \"Dump RAW Preset:6\" -> \"x\"");
    EXPECT_TRUE(lines.value(3).startsWith("Chord Sequence 2, line: \"<CSeq2-24,"))
        << lines.value(3).toStdString();
    EXPECT_EQ(lines.size(), 4) << r.out.toStdString();

    const Result json = Zoltctl({"diff", "--json", a, b});
    EXPECT_EQ(json.code, 1);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_FALSE(root["equal"].toBool());
    const QJsonArray diffs = root["differences"].toArray();
    ASSERT_EQ(diffs.size(), 4);
    // The two values must be JSON numbers, not texts; a quoted "90" would make the objects
    // unequal.
    EXPECT_EQ(diffs[1].toObject(),
              QJsonObject({{"element", "Preset 2"}, {"field", "line 4 value 1"}, {"a", 90}, {"b", 91}}));
}

TEST_F(CliTest, UsageMistakesExitWithTwoAndEveryCommandHasHelp) {
    // The loop takes its names from cli::AllCommands(), so a command added to that list is tested
    // for help without a change here.
    for (const cli::Command& c : cli::AllCommands()) {
        const Result help = Zoltctl({c.name, "--help"});
        EXPECT_EQ(help.code, 0) << c.name.toStdString();
        // A command with subcommands expects one of them next, so its usage line names a command
        // where others name options.
        const QString usage = c.subcommands.empty() ? " [options]" : " <command>";
        EXPECT_TRUE(help.out.startsWith("Usage: zoltctl " + c.name + usage)) << help.out.toStdString();
    }
    EXPECT_EQ(Zoltctl({"--help"}).code, 0);
    // Asking for help succeeds, but giving no arguments at all is a mistake, although both leave
    // nothing to run.
    EXPECT_EQ(Zoltctl({}).code, 2);
    EXPECT_EQ(Zoltctl({"frobnicate"}).code, 2);
    EXPECT_EQ(Zoltctl({"show", "--colour", Fixture("default-session.ses")}).code, 2);
    EXPECT_EQ(Zoltctl({"diff", Fixture("default-session.ses")}).code, 2);
}

// Usage mistakes are said in zoltctl's words, with where to look, never the parser's.
TEST_F(CliTest, UsageMistakesAreSaidInOneLineOfItsOwnWords) {
    WriteAll(path("cut.ses"), ReadAll(Fixture("default-session.ses")).left(120));
    // Two cases also fix the order of checks. "--json=yes" is given with the cut file and still
    // ends with 2, so options are judged before the file is read. The empty requests name a port
    // that does not exist, yet the complaint is about the request.
    const struct {
        QStringList args;
        int code;
        QString err;
    } cases[] = {
        {{"library", "search", "--kind"},
         2,
         "zoltctl: library search: --kind needs a value (zoltctl library search --help lists the options)\n"},
        {{"show", "--json=yes", path("cut.ses")},
         2,
         "zoltctl: show: --json takes no value (zoltctl show --help lists the options)\n"},
        {{"--port", "/dev/ttyX"},
         2,
         "zoltctl: a command is missing after \"--port /dev/ttyX\" (zoltctl --help lists the commands)\n"},
        {{"--port", path("no-port"), "request", ""},
         2,
         "zoltctl: request: the request is empty (see zoltctl help request)\n"},
        {{"--port", path("no-port"), "request", " "},
         2,
         "zoltctl: request: the request is empty (see zoltctl help request)\n"},
        {{"show", path("cut.ses")},
         4,
         "zoltctl: The file \"" + path("cut.ses") +
             "\" is not a readable session file: the file ends early at line 5.\n"},
    };
    for (const auto& c : cases) {
        const Result r = Zoltctl(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        // The whole text is compared, so an extra line from the option parser would fail the test
        // as well.
        EXPECT_EQ(r.err, c.err) << c.args.join(' ').toStdString();
    }
}

TEST_F(CliTest, TheProgramReportsOnStandardErrorWithItsExitCode) {
    // This goes through the program's real entry point, which Zoltctl() bypasses, and so covers
    // the passing on of arguments, streams and exit code.
    QProcess p;
    p.start(ZOLT_BIN_DIR "/zoltctl", {"check", path("missing.ses")});
    // Waits up to 30 seconds. An ASSERT, since the exit code and outputs mean nothing until the
    // process has ended.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 4);
    EXPECT_EQ(p.readAllStandardOutput(), "");
    EXPECT_EQ(p.readAllStandardError(), "zoltctl: \"" + path("missing.ses").toUtf8() + "\" does not exist\n");
}

// Every exit code of the file commands, with the message and the files on disk before and after.
TEST_F(CliTest, EveryExitCodeOfTheFileCommandsWithItsMessageAndTheFilesOnDisk) {
    // mine.ses and its backup exist before the first case, so an unwanted write or rename by a
    // refused command would show in their contents.
    WriteAll(path("mine.ses"), "mine");
    WriteAll(path("mine.bak"), "my backup");
    QDir(dir.path()).mkpath("folder");
    // A FIFO that no process ever opens for writing: a plain open for reading would block, so the
    // run finishes only if the command looks at the file's type first.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    QFile::link(path("folder"), path("link-to-folder"));
    // /dev/full exists on Linux and fails each write with "no space left". Through the link, the
    // refusal must come from what the name leads to, not from the link itself.
    QFile::link("/dev/full", path("link-to-device"));
    WriteAll(path("big.ses"), ReadAll(Fixture("default-session.ses")));
    // 16 << 20 is 16777216 bytes, or 16 MiB, and the added 1 puts the file just over the limit,
    // giving the 16777217 in the message. The content begins as a good session, so its size is the
    // first thing wrong with it.
    QFile(path("big.ses")).resize((qint64(16) << 20) + 1);
    const QString good = Fixture("default-session.ses");
    // An empty err means silence when code is 0. With another code it means that the text is not
    // compared in the loop, which applies to the folder that does not exist.
    const struct {
        QStringList args;
        int code;
        QString err; // the whole of standard error
    } cases[] = {
        {{"new", "-o", path("mine.ses")},
         1,
         "zoltctl: \"" + path("mine.ses") +
             "\" exists: nothing was written; --yes replaces it and keeps the old "
             "file as \"" +
             path("mine.bak") + "\"\n"},
        {{"new"}, 2, "zoltctl: new: -o FILE is required (see zoltctl help new)\n"},
        {{"new", "-o", path("a.ses"), "-o", path("b.ses")}, 2, "zoltctl: new: -o is given more than once\n"},
        {{"new", "-o", path("folder"), "--yes"},
         4,
         "zoltctl: \"" + path("folder") + "\" is a folder, not a file. Nothing was written or renamed.\n"},
        {{"new", "-o", path("link-to-folder"), "--yes"},
         4,
         "zoltctl: \"" + path("link-to-folder") +
             "\" is a folder, not a file. Nothing was written or renamed.\n"},
        {{"new", "-o", path("fifo"), "--yes"},
         4,
         "zoltctl: \"" + path("fifo") +
             "\" is not a regular file (a device, a pipe or a link to nothing): it is "
             "left as it is. Nothing was written or renamed.\n"},
        {{"new", "-o", path("link-to-device"), "--yes"},
         4,
         "zoltctl: \"" + path("link-to-device") +
             "\" is not a regular file (a device, a pipe or a link to "
             "nothing): it is left as it is. Nothing was written or renamed.\n"},
        {{"new", "-o", "/dev/full", "--yes"},
         4,
         "zoltctl: \"/dev/full\" is not a regular file (a device, a pipe or a link to nothing): it is left "
         "as it "
         "is. Nothing was written or renamed.\n"},
        {{"new", "-o", path("no/such/x.ses")}, 4, ""}, // the reason is the system's; checked below
        {{"check", path("missing.ses")}, 4, "zoltctl: \"" + path("missing.ses") + "\" does not exist\n"},
        // A pipe named as a file would keep the command waiting for a writer.
        {{"check", path("fifo")},
         4,
         "zoltctl: Cannot read the file \"" + path("fifo") +
             "\": it is a pipe (FIFO), not a regular file, and is not read (a stream is read from \"-\" or "
             "/dev/fd/N)\n"},
        {{"show", "/dev/zero"},
         4,
         "zoltctl: Cannot read the file \"/dev/zero\": it is a device, not a regular file, and is not read "
         "(a stream is read from \"-\" or /dev/fd/N)\n"},
        {{"check", path("big.ses")},
         4,
         "zoltctl: The file \"" + path("big.ses") +
             "\" is too large to be read: 16777217 bytes, more than 16 MiB.\n"},
        {{"show", path("mine.ses")},
         4,
         "zoltctl: \"" + path("mine.ses") +
             "\" is not a session file: line 1 lacks <?xml version=\"1.0\" encoding=\"utf-8\"?>\n"},
        {{"diff", "-", "-"}, 2, "zoltctl: diff: standard input can stand for one of the files only\n"},
        {{"diff", good, good}, 0, ""},
        {{"check", good}, 0, ""},
        {{"frobnicate"}, 2, "zoltctl: unknown command \"frobnicate\" (zoltctl --help lists the commands)\n"},
        {{"--colour", "check", good},
         2,
         "zoltctl: unknown global option \"--colour\" (zoltctl --help lists them)\n"},
        {{"fecth", "-o", path("x.ses")},
         2,
         "zoltctl: unknown command \"fecth\": did you mean fetch? (zoltctl --help lists the commands)\n"},
        {{"--prot", "/dev/ttyACM0", "identify"},
         2,
         "zoltctl: unknown global option \"--prot\": did you mean --port? (zoltctl --help lists them)\n"},
        {{"--port", "/dev/ttyACM0", "check", good},
         2,
         "zoltctl: check: unknown option \"--port\" (zoltctl check --help lists the options)\n"},
        {{"--program-dir", dir.path(), "fetch", "-o", path("x.ses")},
         2,
         "zoltctl: fetch: unknown option \"--program-dir\" (zoltctl fetch --help lists the options)\n"},
        {{"fetch", "--partal", "-o", path("x.ses")},
         2,
         "zoltctl: fetch: unknown option \"--partal\": did you mean --partial? (zoltctl fetch --help lists "
         "the "
         "options)\n"},
        {{"check", "--jsn", good},
         2,
         "zoltctl: check: unknown option \"--jsn\" (zoltctl check --help lists the options)\n"},
    };
    // Taken after the setup and before the first command. The System flag is needed to list the
    // FIFO, and Hidden would reveal a temporary file with a leading dot.
    const QStringList entries =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const auto& c : cases) {
        // Adds the command line to each failure message; without it, a failing row of this long
        // table could not be told from the others.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r = Zoltctl(c.args);
        EXPECT_EQ(r.code, c.code);
        if (!c.err.isEmpty() || c.code == 0) {
            EXPECT_EQ(r.err, c.err);
        }
        // Listed again after each case, so a stray file is blamed on the command that left it.
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            entries)
            << "nothing written, nothing renamed, nothing left behind";
        // The listing compares names only; the hashes show that the contents did not change
        // either.
        EXPECT_EQ(Sha(ReadAll(path("mine.ses"))), Sha("mine"));
        EXPECT_EQ(Sha(ReadAll(path("mine.bak"))), Sha("my backup"));
    }
    // The loop has already checked the code, 4. The end of the message is the system's own
    // wording, so just the part before it is compared.
    const Result noFolder = Zoltctl({"new", "-o", path("no/such/x.ses")});
    EXPECT_TRUE(noFolder.err.startsWith("zoltctl: Cannot write the file \"" + path("no/such/x.ses") + "\": "))
        << noFolder.err.toStdString();
    // /dev/full was given as an output with --yes, so this makes sure it was not renamed to a
    // backup beside it.
    EXPECT_TRUE(QFileInfo("/dev/full").exists() && !QFileInfo::exists("/dev/full.bak"));

    // With --yes the old file becomes the backup; an older backup makes way.
    const Result replaced = Zoltctl({"new", "-o", path("mine.ses"), "--yes", "--saved-at", FixedDate});
    EXPECT_EQ(replaced.code, 0);
    EXPECT_EQ(replaced.err, "");
    EXPECT_EQ(ReadAll(path("mine.bak")), "mine");
    EXPECT_EQ(ReadAll(path("mine.ses")), ReadAll(good));
}

// The output is checked before any work and written after it; a file that appears at its name in
// between is someone else's and is not replaced unless --yes said so.
TEST_F(CliTest, AnOutputThatAppearsAfterItsCheckIsReplacedOnlyWithYes) {
    const QString in = Fixture("default-session.ses");
    // Both commands that write a file are tried, since each must obey the same rule at the moment
    // of saving.
    const QStringList commands[] = {
        {"new", "-o", path("late.ses")},
        {"edit", in, "-o", path("late.ses"), "preset:1", "drone.2=On"},
    };
    for (const QStringList& args : commands) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(args.join(' ').toStdString() + (yes ? " --yes" : ""));
            // The previous round leaves late.ses behind, and with it in place the early check
            // would refuse the run before the save is reached. The old backup goes too, so that
            // its absence can be tested.
            QFile::remove(path("late.ses"));
            QFile::remove(path("late.bak"));
            // The hook runs when the save starts, after the output has been checked, and creates
            // the file at just that moment.
            Seams().saveStarting = [](const QString& output) { WriteAll(output, "appeared"); };
            const Result r = Zoltctl(yes ? args + QStringList{"--yes"} : args);
            // Seams() is shared by the whole process, so it is cleared before anything is
            // asserted; otherwise the hook would also write into the outputs of later runs.
            Seams() = {};
            if (yes) {
                EXPECT_EQ(r.code, 0) << r.err.toStdString();
                // The file that turned up is not lost: with --yes it becomes the backup, just like
                // one that was there from the start.
                EXPECT_EQ(ReadAll(path("late.bak")), "appeared");
                EXPECT_EQ(CheckXMLFile(path("late.ses")), 0);
            } else {
                EXPECT_EQ(r.code, 1);
                // The wording differs from the refusal in the early check, which shows that this
                // answer comes from the save itself. Its question is answered No without waiting
                // for input.
                EXPECT_EQ(r.err.toStdString(),
                          "zoltctl: Warning: file exists... The File \"late.ses\" exists. I will make a "
                          "backup of the file. OK? (answered No; --yes answers Yes)\n");
                EXPECT_EQ(ReadAll(path("late.ses")), "appeared");
                EXPECT_FALSE(QFileInfo::exists(path("late.bak")));
            }
        }
    }
}

TEST_F(CliTest, ALinkToASessionFileIsWrittenThroughAndDashIsStandardOutput) {
    WriteAll(path("real.ses"), "mine");
    QFile::link(path("real.ses"), path("link.ses"));
    const Result r = Zoltctl({"new", "-o", path("link.ses"), "--yes", "--saved-at", FixedDate});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The link must still be a link. Renaming the output name to a backup would have moved the
    // link and left real.ses with its old content.
    EXPECT_TRUE(QFileInfo(path("link.ses")).isSymLink());
    EXPECT_EQ(ReadAll(path("real.ses")), ReadAll(Fixture("default-session.ses")));
    // The backup lies beside the real file and takes its name, not the link's.
    EXPECT_EQ(ReadAll(path("real.bak")), "mine");

    // The session itself goes to standard output, so the text must equal the fixture exactly, with
    // no message mixed in.
    const Result out = Zoltctl({"new", "-o", "-", "--saved-at", FixedDate});
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.out.toUtf8(), ReadAll(Fixture("default-session.ses")));
}

TEST_F(CliTest, DashReadsStandardInputForTheFileCommands) {
    const QByteArray file = ReadAll(Fixture("default-session.ses"));
    EXPECT_EQ(Zoltctl({"check", "-"}, file).code, 0);
    // Equal output for both ways of reading means that the text does not mention where the session
    // came from.
    EXPECT_EQ(Zoltctl({"show", "-"}, file).out, Zoltctl({"show", Fixture("default-session.ses")}).out);
    const QString b = sessionFile("b.ses", [](TSession& s) { s.Presets[0]->Name = "Lead"; });
    const Result diff = Zoltctl({"diff", "-", b}, file);
    EXPECT_EQ(diff.code, 1);
    EXPECT_EQ(diff.out, "Preset 1, name: \"Preset 1\" -> \"Lead\"\n");
    // A stream the shell hands over by name, as "zoltctl check <(cat f.ses)" does.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The test writes the whole file before anything reads it, in the same thread. If the file
    // outgrew the pipe's buffer, this write would block for good.
    ASSERT_EQ(write(fds[1], file.constData(), size_t(file.size())), file.size()); // less than a pipe holds
    // The reader sees the end of the stream only once the writing end is closed; left open, the
    // check would wait for more data.
    close(fds[1]);
    // The name leads to a pipe, yet it is read, unlike the FIFO given by its path in the table of
    // exit codes. The descriptor must stay open during the run, so it is closed afterwards.
    const Result handed = Zoltctl({"check", "/dev/fd/" + QString::number(fds[0])});
    close(fds[0]);
    EXPECT_EQ(handed.code, 0) << handed.err.toStdString();
    const Result bad = Zoltctl({"check", "-"}, "not xml");
    EXPECT_EQ(bad.code, 4);
    // With no file name to quote, the message says "standard input" in its place.
    EXPECT_EQ(bad.err, "zoltctl: standard input is not a session file: line 1 lacks <?xml version=\"1.0\" "
                       "encoding=\"utf-8\"?>\n");
}

TEST_F(CliTest, DiffComparesAfterTheRangeCheckedLoadUnlessTold) {
    const QString a = Fixture("default-session.ses");
    // A step at 55 is held to the pattern's range, 40, by the range check; the default holds 20 there.
    const QString b = sessionFile("b.ses", [](TSession& s) {
        s.Patterns[0]->StrLine.Line = "<Patt21-40,1,2,3,5,7,9,10,12,14,17,18,8,10,9,55,0>";
    });
    const Result checked = Zoltctl({"diff", a, b});
    // Line values are counted from the range, so value 1 is the range, 20 in the default and 40
    // here, and step 15 is value 16. The 55 is reported as 40, the number that the loaded session
    // really holds.
    EXPECT_EQ(checked.out, "Pattern 21, line value 1: 20 -> 40\nPattern 21, line value 16: 20 -> 40\n");
    const Result raw = Zoltctl({"diff", "--no-range-check", a, b});
    EXPECT_EQ(raw.out, "Pattern 21, line value 1: 20 -> 40\nPattern 21, line value 16: 20 -> 55\n");
}

TEST_F(CliTest, GlobalOptionsVersionAndHelpForACommand) {
    const Result version = Zoltctl({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "zoltctl " ZOLT_VERSION "\n");
    EXPECT_EQ(Zoltctl({"-V"}).out, version.out);
    EXPECT_EQ(Zoltctl({"help", "fetch"}).out, Zoltctl({"fetch", "--help"}).out);
    EXPECT_TRUE(Zoltctl({"help", "fetch"}).out.startsWith("Usage: zoltctl fetch [options]"));
    EXPECT_EQ(Zoltctl({"help"}).out, Zoltctl({"--help"}).out);
    // -q and -v before the command are the command's own.
    EXPECT_EQ(Zoltctl({"-q", "new", "-o", path("q.ses")}).code, 0);
    EXPECT_EQ(Zoltctl({"--quiet", "-v", "check", Fixture("default-session.ses")}).code, 0);
    const Result ports = Zoltctl({"ports", "-q"});
    // Which ports exist depends on the machine, so the list itself is not compared; with -q there
    // must be no remark on standard error even when it is empty.
    EXPECT_EQ(ports.code, 0);
    EXPECT_EQ(ports.err, "");
}

TEST_F(CliTest, MessagesAreWrittenForAShell) {
    // Messages written for the windows, some copied here with their \r\n breaks and some made by
    // the text functions, so a changed wording there is tested as well.
    const QStringList windowTexts = {
        "No Serial Devices match ttyX\r\nGo to Setup and select an new port.",
        "Error Serial port not connected.\r\nGo to Setup and select the ZOLT Port.",
        "ZOLT failed to connect to P\r\nYou might have the wrong serial port \r\n Check in Settings\r\nDo "
        "you have",
        "There is no buffer for the Chord Seq. SHIFT + Right Mouse button will save to Flash",
        "The connection to the ZOLT on P was lost.\r\nCheck the cable and the power, then connect again from "
        "Setup.",
        zolt::devtexts::PortBusy("P", "minicom (process 1)"),
        zolt::sessiontexts::StoreLost("P", "Presets 1", "Presets 2-8"),
        zolt::sessiontexts::StoreDeviceAbsent("P", 0),
    };
    for (const QString& t : windowTexts) {
        const QString shell = cli::ForShell(t);
        // These words point to windows and mouse actions that a shell user does not have. The
        // comparison respects case, so "setup" in small letters would pass.
        for (const char* word : {"Setup", "Settings", "Mouse", "SHIFT"})
            EXPECT_FALSE(shell.contains(QLatin1String(word))) << shell.toStdString();
    }
    // The line break and the advice about Setup are replaced by one hint that names the zoltctl
    // command for the same purpose.
    EXPECT_EQ(cli::ForShell(windowTexts[0]), "No Serial Devices match ttyX (zoltctl ports lists the ports).");

    // A window text of several lines is one line of sentences.
    QString said;
    {
        QTextStream err(&said);
        // Both of the context's streams are the same one, so the text lands in said whichever of
        // them is used. The braces around it flush the stream before the comparison.
        cli::Context ctx{{}, err, err};
        ctx.error(cli::ForShell(devtexts::FailedToConnect("/dev/ttyACM3")));
    }
    EXPECT_EQ(
        said.toStdString(),
        "zoltctl: ZOLT failed to connect to /dev/ttyACM3. You might have the wrong serial port (zoltctl "
        "ports "
        "lists the ports). Do you have the ZOLT connected and is it powered up? This error is sometimes "
        "caused by the ZOLT serial being locked to another process. You may need to reboot.\n");
}

// A device path is opened as it is; the system's ports are listed only to resolve a short name.
TEST(CliDevice, PortsAreListedOnlyToResolveAShortName) {
    // listings is the exact number of times the system's ports may be listed. The name "null" is
    // not among the listed ports and still becomes /dev/null after one look, while a full path is
    // kept even when nothing exists there.
    struct Case {
        QString typed;
        int listings;
        QString port;
    } cases[] = {
        {"/dev/null", 0, "/dev/null"},
        {"/dev/no-such-zolt", 0, "/dev/no-such-zolt"},
        {"ttyACM7", 1, "/dev/ttyACM7"},
        {"null", 1, "/dev/null"},
    };
    for (const Case& c : cases) {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        cli::Context ctx{{"fetch"}, out, err};
        cli::CliDevice device(ctx, false);
        // A fixed list replaces the machine's real ports. It must be in place before the options
        // are applied, since that is when a short name is looked up.
        device.link.SetPortLister([] { return QStringList{"/dev/ttyACM7"}; });
        cli::DeviceOptions options;
        QCommandLineParser parser;
        options.addTo(parser);
        // parse() takes the program's name as its first entry, and it knows --port only because
        // addTo has registered it.
        ASSERT_TRUE(parser.parse({"zoltctl", "--port", c.typed}));
        // An empty result means there is no exit code to stop with and the command may go on.
        EXPECT_FALSE(cli::ApplyDeviceOptions(ctx, parser, options, device.link).has_value());
        EXPECT_EQ(device.link.PortListings(), c.listings) << c.typed.toStdString();
        EXPECT_EQ(device.link.ComPort, c.port) << c.typed.toStdString();
    }
}
