/*
 * Checks how a session becomes a file and comes back. SessionFileBytes builds the text,
 * WriteSessionFile puts it on disk and SaveSessionFile adds the questions and the backup;
 * CheckXMLFile looks at the first lines, and LoadSessionFile or LoadSessionBytes fills a TSession.
 * Many tests take the default file, change one place in it and compare what reached the session.
 * Questions, answers and messages run through ScriptedDialogs. Seams holds hooks shared by the
 * whole process, with which tests step in between two steps of a load or save.
 */
#include "files/SessionFile.h"

#include "files/FileAccess.h"
#include "files/Texts.h"

#include "FileTestSupport.h"
#include "model/Session.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace zolt;
using zolt::test::Fixture;
using zolt::test::ReadAll;
using zolt::test::ReturnsWithoutWaiting;
using zolt::test::ScriptedDialogs;
using zolt::test::WriteAll;

namespace {

// Passed in place of the current time, so that the bytes of two saves can be compared.
const QString FixedDate = QStringLiteral("05 March 2021 14:07:09");

// What a session file carries of a session: per element its name, dump header and line texts.
std::vector<std::string> Contents(const TSession& s) {
    std::vector<std::string> out;
    // The texts follow the order of Elements(), so two results are equal only if each text sits in
    // the same element.
    for (TElement* e : s.Elements()) {
        out.push_back(e->Name);
        out.push_back(e->DumpHeader);
        for (const TStrLine* l : std::as_const(*e).LineObjects())
            out.push_back(l->Line);
    }
    return out;
}

QByteArray DefaultFileBytes() {
    TSession s;
    // Gives the elements their default names and lines; without a device, the version and serial
    // elements stay empty.
    s.BuildAll();
    return SessionFileBytes(s, {}, FixedDate);
}

// Replaces the first occurrence of from in the default file's text.
QByteArray DefaultFileWith(const QByteArray& from, const QByteArray& to) {
    QByteArray bytes = DefaultFileBytes();
    const qsizetype at = bytes.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    return bytes.replace(at, from.size(), to);
}

QString CannotReadText(const QString& path, const QString& kind) {
    // The kind brings its own article, as in "a pipe (FIFO)".
    return "Cannot read the file \"" + path + "\": it is " + kind + ", not a regular file, and is not read";
}

class SessionFileTest : public ::testing::Test {
protected:
    // A hook left in place would go on firing in the tests that run after this one.
    void TearDown() override { Seams() = {}; }
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(SessionFileTest, DefaultSessionMatchesTheGoldenFileByteForByte) {
    // The golden file was checked by hand against the documented layout of a session file.
    const QByteArray golden = ReadAll(Fixture("default-session.ses"));
    const QByteArray actual = DefaultFileBytes();
    if (actual != golden) WriteAll(path("actual.ses"), actual);
    EXPECT_EQ(actual, golden) << "written to " << path("actual.ses").toStdString();
}

TEST_F(SessionFileTest, DeviceIdentityAndDateGoIntoTheInformationBlock) {
    TSession s;
    // Both device texts go in whole, unlike in the settings file, where their prefixes are cut
    // off.
    const QByteArray bytes =
        SessionFileBytes(s, {"ZOLT ver 1.2.3", "The ZOLT serial# = 0123456789ABC"}, FixedDate);
    EXPECT_TRUE(
        bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ZOLT_Session_v1.0>\r\n"
                         "  <ZOLT_Info>\r\n    <Version>ZOLT ver 1.2.3</Version>\r\n"
                         "    <Serial>The ZOLT serial# = 0123456789ABC</Serial>\r\n"
                         "    <Date_Saved>05 March 2021 14:07:09</Date_Saved>\r\n  </ZOLT_Info>\r\n"));
}

TEST_F(SessionFileTest, LoadAfterSaveGivesTheSameSession) {
    TSession saved;
    // The names cover what a text file could spoil: blanks at the ends, letters outside ASCII,
    // quotes and the characters XML reserves.
    saved.Presets[0]->Name = "  blanks before and after  ";
    saved.Presets[7]->Name = "// a comment, not code";
    saved.Patterns[3]->Name = "Grüße aus Köln – 音楽";
    saved.Rhythms[19]->Name = "a < b > c & d";
    saved.ChordSeqs[4]->Name = "\"quoted\" 'too'";
    // Dump lines are themselves written in angle brackets, so each of them depends on escaping.
    saved.Presets[2]->Layers[4].Line = "<PreL05-1,2&3>";
    saved.Patterns[0]->StrLine.Line = "<Patt21-<&>>";
    // The ampersand must be escaped again on saving, or the text would come back as a bare "&
    // stays literal".
    saved.Rhythms[0]->StrLine.Line = "&amp; stays literal";
    saved.Presets[5]->DumpHeader = "Dump <RAW> & more";
    const QString file = path("round.ses");
    ASSERT_FALSE(WriteSessionFile(file, saved, {}, FixedDate));
    EXPECT_EQ(CheckXMLFile(file), 0);

    TSession loaded;
    // Overwrites the names first, so that equal names afterwards can come only from the load.
    for (TElement* e : loaded.Elements())
        e->Name = "changed before loading";
    const LoadOutcome out = LoadSessionFile(file, loaded, &dialogs);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_TRUE(out.complete);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    EXPECT_EQ(Contents(loaded), Contents(saved));
}

TEST_F(SessionFileTest, BlankNamesAreSavedAndStoredUnderTheirDefaultNames) {
    TSession s;
    s.Presets[1]->Name = "";
    // A name of blanks, tabs or line ends counts as empty.
    s.Patterns[2]->Name = "   ";
    s.Rhythms[4]->Name = "\t\r\n ";
    s.ChordSeqs[2]->Name = "";
    s.ChordSeqs[3]->Name = " x ";
    // Building the bytes also changes the session: blank names are replaced in it, so that session
    // and file agree.
    const QByteArray bytes = SessionFileBytes(s, {}, FixedDate);
    // Presets and chord sequences count from 1, patterns and rhythms from 21: index 1 gives Preset
    // 2, while index 2 gives Pattern 23 and index 4 gives Rhythm 25.
    EXPECT_EQ(s.Presets[1]->Name, "Preset 2");
    EXPECT_EQ(s.Patterns[2]->Name, "Pattern 23");
    EXPECT_EQ(s.Rhythms[4]->Name, "Rhythm 25");
    EXPECT_EQ(s.ChordSeqs[2]->Name, "Chord Seq 3") << "the saved default differs from the standard name";
    EXPECT_EQ(s.ChordSeqs[3]->Name, " x ");
    EXPECT_TRUE(bytes.contains("    <Name>Chord Seq 3</Name>\r\n    <CSeq_3>"));
    EXPECT_TRUE(bytes.contains("    <Name> x </Name>\r\n    <CSeq_4>"));
}

TEST_F(SessionFileTest, CheckGivesEveryResult) {
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    // The result is the number of the first line that is wrong, or 0. The first line must match to
    // the letter, case included, while a byte order mark, the kind of line end and blanks around
    // the later tags do not matter.
    const struct {
        const char* what;
        QByteArray bytes;
        int result;
    } cases[] = {
        {"as written", DefaultFileBytes(), 0},
        {"LF line ends", decl + "\n<ZOLT_Session_v1.0>\n<ZOLT_Info>\n", 0},
        {"CR line ends", decl + "\r<ZOLT_Session_v1.0>\r<ZOLT_Info>", 0},
        {"byte order mark", "\xEF\xBB\xBF" + decl + "\r\n<ZOLT_Session_v1.0>\r\n <ZOLT_Info>", 0},
        {"empty file", "", 1},
        {"upper-case UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ZOLT_Session_v1.0>\r\n<ZOLT_Info>", 1},
        {"declaration and root on one line", decl + "<ZOLT_Session_v1.0>\r\n  <ZOLT_Info>\r\n", 2},
        {"another version", decl + "\r\n<ZOLT_Session_v2.0>\r\n<ZOLT_Info>", 2},
        {"blank line between", decl + "\r\n\r\n<ZOLT_Session_v1.0>\r\n<ZOLT_Info>", 2},
        {"two lines only", decl + "\r\n<ZOLT_Session_v1.0>", 3},
        {"information elsewhere", decl + "\r\n<ZOLT_Session_v1.0>\r\n<Preset_1>\r\n<ZOLT_Info>", 3},
        // The file is read in 64 KiB pieces: the first ends 20 bytes into line 3.
        {"third line across the first piece",
         decl + "\r\n<ZOLT_Session_v1.0>" + QByteArray(65455, ' ') + "\r\n" + QByteArray(40, ' ') +
             "<ZOLT_Info>\r\n",
         0},
    };
    for (const auto& c : cases) {
        WriteAll(path("check.ses"), c.bytes);
        EXPECT_EQ(CheckXMLFile(path("check.ses")), c.result) << c.what;
    }
    // A missing file has a result of its own, apart from the line numbers.
    EXPECT_EQ(CheckXMLFile(path("missing.ses")), -2);

    QString error;
    EXPECT_EQ(CheckXMLFile(dir.path(), &error), 0) << "an unreadable file passes; the load reports it";
    EXPECT_TRUE(error.startsWith("CheckXMLFile handling error occurred. Details: ")) << error.toStdString();
}

TEST_F(SessionFileTest, LoadingReportsLabelsAndLogsWhatItRead) {
    TSession s;
    // Gives the version a value while the serial stays empty, so the labels below show both a
    // filled and an empty field.
    WriteAll(path("log.ses"), DefaultFileWith("<Version></Version>", "<Version>ZOLT ver 9</Version>"));
    const LoadOutcome out = LoadSessionFile(path("log.ses"), s);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.labels.FileName, "Name: " + path("log.ses"));
    EXPECT_EQ(out.labels.FileType, "Type: ZOLT_Session_v1.0");
    EXPECT_EQ(out.labels.Version, "Created on ZOLT Version: ZOLT ver 9");
    EXPECT_EQ(out.labels.Serial, "Created on ZOLT Serial: ");
    EXPECT_EQ(out.labels.Date, "Creation Date: " + FixedDate);

    const QStringList& log = out.log;
    // Seven entries of heading, then 15 per preset: name, header, ten lines and three blanks.
    // Three group titles, two entries for each of 20 patterns, 20 rhythms and 5 chord sequences,
    // and two blanks between the groups bring it to 222.
    ASSERT_EQ(log.size(), 7 + 8 * 15 + 3 * 1 + 2 * 20 * 2 + 5 * 2 + 2);
    EXPECT_EQ(log.mid(0, 7), QStringList({"File Name: " + path("log.ses"), "ZOLT_Session_v1.0", " ",
                                          "ZOLT ver 9", "", "Saved on " + FixedDate, " "}));
    EXPECT_EQ(log[7], "Name = Preset 1");
    EXPECT_EQ(log[8], "Dump RAW Preset:1");
    EXPECT_TRUE(log[9].startsWith("<PreL01-"));
    EXPECT_EQ(log[17], " ") << "a blank entry follows line 8";
    EXPECT_TRUE(log[19].startsWith("<PreL10-"));
    EXPECT_EQ(log.mid(20, 2), QStringList({" ", " "}));
    const qsizetype patterns = 7 + 8 * 15;
    EXPECT_EQ(log[patterns], "Dump Patterns:");
    EXPECT_EQ(log[patterns + 1], "Name = Pattern 21");
    EXPECT_TRUE(log[patterns + 2].startsWith("<Patt21-"));
    // One title and 20 pairs of name and line take 41 entries, so the blank after the patterns is
    // at offset 41.
    EXPECT_EQ(log[patterns + 41], " ");
    EXPECT_TRUE(log.last().startsWith("<CSeq5-")) << "no blank entry closes the chord sequences";

    // The name is 123 characters long. Its first 13 and last 85 characters stay, joined by " ...
    // ", so both the start of the path and the file name can be seen. LoadSessionBytes needs the
    // name for labels and messages only; no such file exists.
    const LoadOutcome long_ = LoadSessionBytes(DefaultFileBytes(), QString(120, 'p') + "end", s);
    EXPECT_EQ(long_.labels.FileName, "Name: " + QString(13, 'p') + " ... " + QString(82, 'p') + "end");
}

TEST_F(SessionFileTest, ChildrenAreTakenByPositionAndGroupsByName) {
    // A renamed line still loads in its place.
    {
        TSession s;
        QByteArray bytes = DefaultFileWith("<Line_4>&lt;PreL04-", "<Other>&lt;PreL04-X,");
        // The end tag must be renamed along with the start tag, or the text would not be
        // well-formed. 9 is the length of "</Line_4>", and the first one in the file belongs to
        // the same line as the start tag.
        bytes.replace(bytes.indexOf("</Line_4>"), 9, "</Other>");
        const LoadOutcome out = LoadSessionBytes(bytes, "renamed.ses", s);
        EXPECT_TRUE(out.complete);
        EXPECT_EQ(s.Presets[0]->Layers[3].Line.substr(0, 10), "<PreL04-X,");
    }
    // A removed name shifts every value of the preset by one place; the missing twelfth child stops the load.
    {
        TSession s;
        ScriptedDialogs d;
        const LoadOutcome out =
            LoadSessionBytes(DefaultFileWith("    <Name>Preset 2</Name>\r\n", ""), "shift.ses", s, &d);
        EXPECT_EQ(s.Presets[1]->Name, "Dump RAW Preset:2");
        EXPECT_EQ(s.Presets[1]->DumpHeader.substr(0, 8), "<PreL01-");
        EXPECT_EQ(s.Presets[1]->Layers[8].Line.substr(0, 8), "<PreL10-");
        EXPECT_FALSE(out.complete);
        EXPECT_EQ(d.messages,
                  QStringList({"The file \"shift.ses\" is incomplete: Preset_2 holds 11 of the 12 entries it "
                               "needs.\r\nLoading stopped there; everything read before it is loaded."}));
    }
    // Extra elements anywhere and groups in another order change nothing.
    {
        QByteArray bytes = DefaultFileBytes();
        const qsizetype patterns = bytes.indexOf("  <Patterns>");
        const qsizetype chords = bytes.indexOf("  <ChordSeq>");
        // Each group is cut out from its own start tag to the start of what follows it, blanks
        // included.
        const QByteArray patternGroup = bytes.mid(patterns, bytes.indexOf("  <Rhythms>") - patterns);
        const QByteArray chordGroup = bytes.mid(chords, bytes.indexOf("</ZOLT_Session_v1.0>") - chords);
        // The chord sequences go first because they stand behind the patterns; removing them
        // leaves the offset of the patterns valid for the next step.
        bytes.remove(chords, chordGroup.size());
        bytes.replace(patterns, patternGroup.size(), chordGroup + "  <Extra><Name>x</Name></Extra>\r\n");
        // The order is now presets, chord sequences, the unknown element, rhythms, patterns.
        bytes.replace("</ZOLT_Session_v1.0>", patternGroup + "</ZOLT_Session_v1.0>");
        // Children behind the last one needed are ignored, here a thirteenth in the preset and two
        // more behind the 41 of the patterns.
        bytes.replace("</Preset_1>", "<Line_11>extra</Line_11></Preset_1>");
        bytes.replace("</Patterns>", "<Name>41</Name><Patn_21>extra</Patn_21></Patterns>");
        TSession s, expected;
        expected.BuildAll();
        const LoadOutcome out = LoadSessionBytes(bytes, "order.ses", s);
        EXPECT_TRUE(out.complete);
        EXPECT_EQ(Contents(s), Contents(expected));
    }
}

TEST_F(SessionFileTest, TheFirstElementOfANameCountsAndAValueIsTheTextInsideIt) {
    // The text of nested elements is joined in reading order: "Pre", "set ", "o" and "ne" give
    // "Preset one".
    QByteArray bytes = DefaultFileWith("<Name>Preset 1</Name>", "<Name>Pre<b>set <i>o</i>ne</b></Name>");
    // The second Preset_1 and Patterns would be incomplete if they were read, so the load must
    // stay with the first of each name.
    bytes.replace("</ZOLT_Session_v1.0>", "  <Preset_1><Name>a second Preset_1</Name></Preset_1>\r\n"
                                          "  <Patterns><Patn_0>a second group</Patn_0></Patterns>\r\n"
                                          "</ZOLT_Session_v1.0>");
    TSession s, expected;
    expected.BuildAll();
    expected.Presets[0]->Name = "Preset one";
    const LoadOutcome out = LoadSessionBytes(bytes, "twice.ses", s);
    EXPECT_TRUE(out.complete);
    EXPECT_EQ(Contents(s), Contents(expected));
}

TEST_F(SessionFileTest, AMissingPresetOrGroupStopsTheLoadThere) {
    QByteArray noPreset3 = DefaultFileBytes();
    // Cuts from the start of Preset_3 to the start of Preset_4, so the rest of the file remains
    // well-formed.
    const qsizetype from = noPreset3.indexOf("  <Preset_3>");
    noPreset3.remove(from, noPreset3.indexOf("  <Preset_4>") - from);

    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
        // How many presets, counted from the first, are loaded before the load stops.
        int presetsRead;
        bool patternsRead;
    } cases[] = {
        {"no Preset_3", noPreset3, "Error in getting Preset_3", 2, false},
        {"no Patterns", DefaultFileWith("<Patterns>", "<Pattern>").replace("</Patterns>", "</Pattern>"),
         "Error in getting Pattern", 8, false},
        {"no Rhythms", DefaultFileWith("<Rhythms>", "<R>").replace("</Rhythms>", "</R>"),
         "Error in getting Rhythms", 8, true},
        {"no ChordSeq", DefaultFileWith("<ChordSeq>", "<C>").replace("</ChordSeq>", "</C>"),
         "Error in getting Chord Sequences", 8, true},
    };
    for (const auto& c : cases) {
        TSession s;
        // Marks the elements, so that those the load did not reach can be told from those it
        // filled.
        for (TElement* e : s.Elements())
            e->Name = "before";
        ScriptedDialogs d;
        const LoadOutcome out = LoadSessionBytes(c.bytes, "missing.ses", s, &d);
        // The text was readable XML, so ok is true; complete tells that something was missing.
        EXPECT_TRUE(out.ok) << c.what;
        EXPECT_FALSE(out.complete) << c.what;
        EXPECT_EQ(d.messages, QStringList{c.message}) << c.what;
        // Loading goes through presets, patterns, rhythms and chord sequences in that order, and
        // what came before the gap stays loaded.
        for (int p = 0; p < PresetSlots; ++p)
            EXPECT_EQ(s.Presets[p]->Name, p < c.presetsRead ? "Preset " + std::to_string(p + 1) : "before")
                << c.what << " preset " << p + 1;
        EXPECT_EQ(s.Patterns[19]->Name, c.patternsRead ? "Pattern 40" : "before") << c.what;
        // Chord sequences are read last, so none of these cases gets as far as them.
        EXPECT_EQ(s.ChordSeqs[0]->Name, "before") << c.what;
    }
}

TEST_F(SessionFileTest, AnIncompleteGroupKeepsWhatWasReadAndSaysSoOnce) {
    QByteArray bytes = DefaultFileBytes();
    const qsizetype from = bytes.indexOf("    <Patn_15>");
    // Removes the rest of the group from the fifteenth line on. What is left is the title, 14
    // pairs and one name: 1 + 28 + 1 = 30 of 1 + 2 * 20 = 41 entries.
    bytes.remove(from, bytes.indexOf("  </Patterns>") - from);
    TSession s;
    for (TElement* e : s.Elements())
        e->Name = "before";
    ScriptedDialogs d;
    const LoadOutcome out = LoadSessionBytes(bytes, "/some/where/short.ses", s, &d);
    EXPECT_FALSE(out.complete);
    ASSERT_EQ(d.messages.size(), 1);
    // The message shows the file name without its folder.
    EXPECT_TRUE(d.messages[0].startsWith(
        "The file \"short.ses\" is incomplete: Patterns holds 30 of the 41 entries"));
    EXPECT_EQ(s.Patterns[14]->Name, "Pattern 35") << "the name before the missing line is kept";
    EXPECT_EQ(s.Patterns[15]->Name, "before");
    // The load ends at the incomplete group, so the rhythms behind it are not read although the
    // file has them.
    EXPECT_EQ(s.Rhythms[0]->Name, "before");
}

TEST_F(SessionFileTest, AFileThatIsNotXmlLeavesTheSessionUnchanged) {
    const QByteArray cut = DefaultFileBytes().left(2000);
    // The line of a position is the number of line feeds before it plus one.
    const auto lineOf = [](const QByteArray& bytes, qsizetype at) { return bytes.left(at).count('\n') + 1; };
    // The wrong end tag stands where the right one was, so the expected line can be worked out
    // from the untouched file.
    const qsizetype renamed = DefaultFileBytes().indexOf("</Preset_2>");
    // In the program's own words, with where: never the XML reader's ("Premature end of document").
    const struct {
        // The binary case gives its length, 9, because the zero byte at its start would otherwise
        // end the text at once.
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {cut, QStringLiteral("the file ends early at line %1").arg(lineOf(cut, cut.size()))},
        {DefaultFileWith("</Preset_2>", "</Preset_9>"),
         QStringLiteral("the text is not well-formed XML at line %1, column ")
             .arg(lineOf(DefaultFileBytes(), renamed))},
        {DefaultFileWith("&lt;", "&lt"), "the text is not well-formed XML at line "},
        {QByteArray("\0\1\2binary", 9), "the text is not well-formed XML at line 1, column "},
    };
    for (const auto& [bytes, reason] : cases) {
        WriteAll(path("bad.ses"), bytes);
        TSession s;
        for (TElement* e : s.Elements())
            e->Name = "before";
        const auto before = Contents(s);
        ScriptedDialogs d;
        const LoadOutcome out = LoadSessionFile(path("bad.ses"), s, &d);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.error.startsWith("The file \"" + path("bad.ses") +
                                         "\" is not a readable session file: " + reason))
            << out.error.toStdString();
        EXPECT_TRUE(out.error.endsWith('.')) << out.error.toStdString();
        // Unlike an incomplete file, a malformed one changes no element, not even those that stand
        // before the error.
        EXPECT_EQ(Contents(s), before);
        // The reason is handed back in the outcome; the load does not show it itself.
        EXPECT_TRUE(d.messages.isEmpty());
    }
    TSession s;
    const LoadOutcome folder = LoadSessionFile(dir.path(), s);
    EXPECT_FALSE(folder.ok);
    EXPECT_TRUE(folder.error.startsWith("Cannot read the file")) << folder.error.toStdString();
}

TEST_F(SessionFileTest, ASessionFileWithEntityDeclarationsIsRefusedWithTheReason) {
    // The file is whole and valid otherwise; only the declaration and one use of it were added.
    QByteArray bytes =
        DefaultFileWith("?>\r\n", "?>\r\n<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>\r\n");
    // The first end tag of a name belongs to Preset 1, so the entity would end up in a name if it
    // were expanded.
    const qsizetype name = bytes.indexOf("</Name>");
    ASSERT_GE(name, 0);
    bytes.insert(name, "&e;");
    WriteAll(path("dtd.ses"), bytes);
    TSession s;
    const auto before = Contents(s);
    const LoadOutcome out = LoadSessionFile(path("dtd.ses"), s);
    EXPECT_FALSE(out.ok);
    // The refusal names the declaration, so the user does not take the file for a damaged one.
    EXPECT_TRUE(out.error.contains("document type declaration")) << out.error.toStdString();
    EXPECT_EQ(Contents(s), before);
}

TEST_F(SessionFileTest, SavingToANewPathAsksNothing) {
    TSession s;
    const SaveOutcome out = SaveSessionFile(path("new.ses"), s, {}, dialogs, FixedDate);
    EXPECT_EQ(out.status, SaveOutcome::Written);
    // True once no question can stop the save any more; after a No or a failed backup it is false.
    EXPECT_TRUE(out.pastQuestions());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(CheckXMLFile(path("new.ses")), 0);
    EXPECT_FALSE(QFileInfo::exists(path("new.bak")));
}

TEST_F(SessionFileTest, SavingOverAFileKeepsItAsTheBackup) {
    WriteAll(path("s.ses"), "old contents");
    TSession s;
    // One answer is enough, as there is no older backup to ask about.
    dialogs.answers = {true};
    const SaveOutcome out = SaveSessionFile(path("s.ses"), s, {}, dialogs, FixedDate);
    EXPECT_EQ(out.status, SaveOutcome::Written);
    EXPECT_EQ(dialogs.questions,
              QStringList{"The File \"s.ses\" exists.\r\n I will make a backup of the file. OK?"});
    EXPECT_EQ(ReadAll(path("s.bak")), "old contents");
    EXPECT_EQ(ReadAll(path("s.ses")), SessionFileBytes(s, {}, FixedDate));
}

TEST_F(SessionFileTest, AnExistingBackupIsReplacedOnlyAfterTheSecondYes) {
    WriteAll(path("s.ses"), "current");
    WriteAll(path("s.bak"), "older");
    TSession s;
    // The first yes allows the backup, the second the removal of the old one.
    dialogs.answers = {true, true};
    EXPECT_EQ(SaveSessionFile(path("s.ses"), s, {}, dialogs, FixedDate).status, SaveOutcome::Written);
    ASSERT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(dialogs.questions[1], "The backup file \"" + path("s.bak") +
                                        "\" exists.\r\n Shall I delete it to make a new backup?");
    EXPECT_EQ(ReadAll(path("s.bak")), "current");
}

TEST_F(SessionFileTest, NoToEitherQuestionLeavesBothFilesUntouched) {
    // The first run says no to the backup, the second agrees to it but will not give up the old
    // one.
    for (const auto& answers : {std::deque<bool>{false}, std::deque<bool>{true, false}}) {
        WriteAll(path("s.ses"), "current");
        WriteAll(path("s.bak"), "older");
        TSession s;
        ScriptedDialogs d;
        d.answers = answers;
        const SaveOutcome out = SaveSessionFile(path("s.ses"), s, {}, d, FixedDate);
        EXPECT_EQ(out.status, SaveOutcome::Declined);
        EXPECT_FALSE(out.pastQuestions());
        // After a no, nothing more is asked, so as many questions come as there are answers.
        EXPECT_EQ(d.questions.size(), qsizetype(answers.size()));
        EXPECT_EQ(ReadAll(path("s.ses")), "current");
        EXPECT_EQ(ReadAll(path("s.bak")), "older");
    }
}

TEST_F(SessionFileTest, ABackupThatCannotBeMadeStopsTheSave) {
    WriteAll(path("s.ses"), "current");
    QDir(dir.path()).mkpath("s.bak/inside"); // a folder in the backup's place cannot be deleted
    TSession s;
    // Both questions get a yes, so only the folder in the backup's place can stop the save.
    dialogs.answers = {true, true};
    const SaveOutcome out = SaveSessionFile(path("s.ses"), s, {}, dialogs, FixedDate);
    EXPECT_EQ(out.status, SaveOutcome::RenameFailed);
    EXPECT_FALSE(out.pastQuestions());
    EXPECT_EQ(dialogs.messages, QStringList{"ERROR: Can not rename file.\r\nExiting file saving"});
    // Without a backup the old contents would be lost, so the file must not be written at this
    // point.
    EXPECT_EQ(ReadAll(path("s.ses")), "current");
}

TEST_F(SessionFileTest, OnlyAThreeCharacterExtensionBecomesBak) {
    // An extension is replaced if it has three characters and a name before it. All else gets .bak
    // added: ".ses" has no name, "x.s" and "x.sess" have the wrong length, and the dot in
    // "/d.ses/Session" belongs to the folder. "old.bak" would be its own backup, so it becomes
    // "old.bak.bak".
    const struct {
        const char* path;
        const char* backup;
    } cases[] = {
        {"/d/Session.ses", "/d/Session.bak"},
        {"/d/Session.xml", "/d/Session.bak"},
        {"/d/Session", "/d/Session.bak"},
        {"ab", "ab.bak"},
        {"x.s", "x.s.bak"},
        {"/d/x.sess", "/d/x.sess.bak"},
        {"/d/.ses", "/d/.ses.bak"},
        {"/d.ses/Session", "/d.ses/Session.bak"},
        {"/d/old.bak", "/d/old.bak.bak"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupPath(c.path), c.backup) << c.path;

    WriteAll(path("old.bak"), "precious");
    TSession s;
    dialogs.answers = {true};
    EXPECT_EQ(SaveSessionFile(path("old.bak"), s, {}, dialogs, FixedDate).status, SaveOutcome::Written);
    EXPECT_EQ(ReadAll(path("old.bak.bak")), "precious");
    EXPECT_EQ(CheckXMLFile(path("old.bak")), 0);
}

// Every name in dir, hidden ones too: a failed save must leave no temporary file behind.
QStringList Entries(const QString& dir) {
    // System entries take in FIFOs and links to nothing, and sorting by name lets the result be
    // compared with a fixed list.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// Writes beyond limit bytes fail with EFBIG, even as root; restored when it goes away.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default this signal ends the process at the first write over the limit. With it
        // ignored, the write returns an error that the save can handle.
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = saved;
        // Lowers the soft limit only; a lowered hard limit could not be raised again without
        // privileges.
        l.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal does, so no write can meet the low limit while the
        // signal is deadly again.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    rlimit saved{};
    void (*previous)(int) = nullptr;
};

TEST_F(SessionFileTest, AFailedWriteKeepsTheOldFileAndItsBackupAndLeavesNoHalfFile) {
    WriteAll(path("s.ses"), "current");
    WriteAll(path("s.bak"), "older");
    TSession s;
    dialogs.answers = {true, true};
    SaveOutcome out;
    {
        // The inner block ends the limit right after the save, before the checks and the second
        // save run.
        const FileSizeLimit full(1000); // the disk is full after 1000 bytes of the new file
        out = SaveSessionFile(path("s.ses"), s, {}, dialogs, FixedDate);
    }
    EXPECT_EQ(out.status, SaveOutcome::WriteFailed);
    // The failure comes after both yeses, when the user has already agreed to lose the old backup,
    // and still "older" must be there afterwards.
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_TRUE(out.error.startsWith("Cannot write the file \"" + path("s.ses") + "\": "))
        << out.error.toStdString();
    EXPECT_TRUE(out.error.endsWith("\r\n\"" + path("s.ses") + "\" and its backup are as they were."))
        << out.error.toStdString();
    EXPECT_EQ(ReadAll(path("s.ses")), "current");
    EXPECT_EQ(ReadAll(path("s.bak")), "older");
    // The unfinished new file is gone as well, whatever hidden name it had.
    EXPECT_EQ(Entries(dir.path()), (QStringList{"s.bak", "s.ses"}));

    TSession t;
    // There is no file at this path and so no question; the missing folder shows up as a failed
    // write.
    const SaveOutcome noFolder = SaveSessionFile(path("no/such/folder/s.ses"), t, {}, dialogs, FixedDate);
    EXPECT_EQ(noFolder.status, SaveOutcome::WriteFailed);
    EXPECT_TRUE(noFolder.error.startsWith("Cannot write the file \"" + path("no/such/folder/s.ses") + "\": "))
        << noFolder.error.toStdString();
    EXPECT_EQ(Entries(dir.path()), (QStringList{"s.bak", "s.ses"}));
}

TEST_F(SessionFileTest, ASuccessfulSaveKeepsTheReplacedFilesPermissions) {
    WriteAll(path("s.ses"), "current");
    // Mode 0600. A session kept private must not become readable for others just because it was
    // saved again.
    QFile::setPermissions(path("s.ses"), QFile::ReadOwner | QFile::WriteOwner);
    TSession s;
    dialogs.answers = {true};
    ASSERT_EQ(SaveSessionFile(path("s.ses"), s, {}, dialogs, FixedDate).status, SaveOutcome::Written);
    EXPECT_EQ(ReadAll(path("s.ses")), SessionFileBytes(s, {}, FixedDate));
    // The mask drops Qt's User bits, which depend on who runs the test, and keeps those of owner,
    // group and others.
    EXPECT_EQ(QFile::permissions(path("s.ses")) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(Entries(dir.path()), (QStringList{"s.bak", "s.ses"}));

    // The mask belongs to the process, so it is fixed for this one save and put back at once. With
    // 022, a new file gets 0666 less 022, which is 0644.
    const mode_t mask = umask(022);
    EXPECT_EQ(SaveSessionFile(path("new.ses"), s, {}, dialogs, FixedDate).status, SaveOutcome::Written);
    umask(mask);
    EXPECT_EQ(QFile::permissions(path("new.ses")) & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

TEST_F(SessionFileTest, OnlyARegularFileOrALinkToOneIsSavedOver) {
    QDir(dir.path()).mkpath("folder");
    // With no reader at the other end, a plain open for writing would wait here.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    QFile::link(path("folder"), path("link-to-folder"));
    QFile::link(path("nothing"), path("dangling"));
    QFile::link("/dev/null", path("link-to-device"));
    const struct {
        QString path;
        const char* says;
    } cases[] = {
        {path("folder"), "\" is a folder, not a file."},
        {path("link-to-folder"), "\" is a folder, not a file."},
        {path("fifo"),
         "\" is not a regular file (a device, a pipe or a link to nothing): it is left as it is."},
        {path("dangling"), "\" is not a regular file"},
        {path("link-to-device"), "\" is not a regular file"},
        {"/dev/full", "\" is not a regular file"},
    };
    const QStringList before = Entries(dir.path());
    for (const auto& c : cases) {
        TSession s;
        ScriptedDialogs d;
        const SaveOutcome out = SaveSessionFile(c.path, s, {}, d, FixedDate);
        EXPECT_EQ(out.status, SaveOutcome::Refused) << c.path.toStdString();
        // Takes the text before the expected phrase, which must be the quote and the path as the
        // caller gave it, not the target of a link. If the phrase is absent, the whole error is
        // compared and the check fails.
        EXPECT_EQ(out.error.left(out.error.indexOf(c.says)), "\"" + c.path) << out.error.toStdString();
        // The kind of file is checked before anything is asked.
        EXPECT_TRUE(d.questions.isEmpty());
        // The plain write refuses with the same words, so callers that skip the questions are
        // covered too.
        EXPECT_EQ(WriteSessionFile(c.path, s, {}, FixedDate), out.error);
    }
    EXPECT_EQ(Entries(dir.path()), before) << "nothing renamed, nothing left";
    EXPECT_TRUE(QFileInfo("/dev/full").exists());
    EXPECT_FALSE(QFileInfo::exists("/dev/full.bak"));
}

TEST_F(SessionFileTest, ALinkToASessionFileIsSavedThroughWithTheBackupBesideItsTarget) {
    QDir(dir.path()).mkpath("real");
    WriteAll(path("real/s.ses"), "current");
    QFile::link(path("real/s.ses"), path("link.ses"));
    TSession s;
    dialogs.answers = {true};
    EXPECT_EQ(SaveSessionFile(path("link.ses"), s, {}, dialogs, FixedDate).status, SaveOutcome::Written);
    // The question names the link the user chose, although the backup is made beside the target.
    EXPECT_EQ(dialogs.questions,
              QStringList{"The File \"link.ses\" exists.\r\n I will make a backup of the file. OK?"});
    // Had the new file been renamed onto the link, the link would be gone and the real file would
    // still have the old contents.
    EXPECT_TRUE(QFileInfo(path("link.ses")).isSymLink());
    EXPECT_EQ(ReadAll(path("link.ses")), SessionFileBytes(s, {}, FixedDate));
    EXPECT_EQ(ReadAll(path("real/s.bak")), "current");
    EXPECT_FALSE(QFileInfo::exists(path("link.bak")));
}

TEST_F(SessionFileTest, AFileOverSixteenMiBIsRefusedUnread) {
    QFile big(path("big.ses"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Starts with a whole session, so the size is what stands between this file and a load.
    big.write(DefaultFileBytes());
    ASSERT_TRUE(big.resize(MaxFileBytes + 1)); // sparse: costs no disk
    big.close();
    TSession s;
    s.Presets[0]->Name = "kept";
    const LoadOutcome out = LoadSessionFile(path("big.ses"), s, &dialogs);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, "The file \"" + path("big.ses") +
                             "\" is too large to be read: 16777217 bytes, more than 16 MiB.");
    EXPECT_EQ(s.Presets[0]->Name, "kept");
    EXPECT_EQ(CheckXMLFile(path("big.ses")), 0) << "the check reads only the first lines";

    WriteAll(path("exact.ses"), DefaultFileBytes());
    QFile exact(path("exact.ses"));
    // Exactly at the limit. The added zero bytes may well make the load fail, so the check is just
    // that size is not the reason.
    ASSERT_TRUE(exact.resize(MaxFileBytes));
    EXPECT_FALSE(LoadSessionFile(path("exact.ses"), s).error.contains("too large"))
        << "16 MiB itself is read";
}

TEST_F(SessionFileTest, AnInputThatIsNotARegularFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo(QFile::encodeName(path("fifo.ses")).constData(), 0600), 0);
    QFile::link(path("fifo.ses"), path("link-to-fifo.ses"));
    QFile::link("/proc/self/status", path("link-to-proc.ses"));
    const struct {
        QString path;
        QString kind; // empty: a file the kernel makes up as it is read
    } cases[] = {
        {path("fifo.ses"), "a pipe (FIFO)"}, {path("link-to-fifo.ses"), "a pipe (FIFO)"},
        {"/dev/null", "a device"},           {"/proc/self/status", ""},
        {path("link-to-proc.ses"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // For the files under /proc the kind is empty, and the reason is a text of its own, since
        // they pass for regular files.
        const QString why = c.kind.isEmpty() ? filetexts::SpecialFileSystemReason
                                             : "it is " + c.kind + ", not a regular file, and is not read";
        TSession s;
        s.Presets[0]->Name = "kept";
        // A value that CheckXMLFile would not leave behind if it ran through, so 0 below shows
        // that it did.
        int check = -1;
        QString checkError;
        LoadOutcome load;
        std::optional<QString> whole;
        QByteArray bytes;
        // The guard watches the FIFO for all the cases; the link to it leads to the same pipe.
        EXPECT_TRUE(ReturnsWithoutWaiting(path("fifo.ses"), [&] {
            check = CheckXMLFile(c.path, &checkError);
            load = LoadSessionFile(c.path, s, &dialogs);
            // Even with streams allowed, these paths are refused, a named FIFO among them.
            whole = ReadWholeFile(c.path, bytes, Streams::HandedOver);
        }));
        EXPECT_EQ(check, 0) << "the load says why";
        EXPECT_EQ(checkError, "CheckXMLFile handling error occurred. Details: " + why);
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.error, "Cannot read the file \"" + c.path + "\": " + why);
        EXPECT_EQ(whole, load.error) << "only a stream handed over by the shell is read as one";
        EXPECT_EQ(s.Presets[0]->Name, "kept");
    }

    // What the user hands over on purpose is read as it comes: a shell's /dev/fd/N.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const QByteArray file = DefaultFileBytes(); // less than a pipe holds
    // The whole file goes in before anyone reads, which works only because it fits into the pipe;
    // a longer one would wait here for good.
    ASSERT_EQ(write(fds[1], file.constData(), size_t(file.size())), file.size());
    // With the writing end closed, the reader finds the end of the data and does not wait for
    // more.
    close(fds[1]);
    const QString stream = "/dev/fd/" + QString::number(fds[0]);
    QByteArray bytes;
    // Without the caller's word that it is a stream, the pipe is refused. Nothing is taken out of
    // it, as the next call still gets the whole file.
    EXPECT_EQ(ReadWholeFile(stream, bytes), CannotReadText(stream, "a pipe (FIFO)"));
    EXPECT_EQ(ReadWholeFile(stream, bytes, Streams::HandedOver), std::nullopt);
    EXPECT_EQ(bytes, file);
    close(fds[0]);
}

TEST_F(SessionFileTest, AFifoPutInPlaceBetweenTheLookAndTheOpenIsNotWaitedOn) {
    WriteAll(path("s.ses"), DefaultFileBytes());
    // This hook runs after the path was looked at and before it is opened, and swaps the regular
    // file for a FIFO in that gap.
    Seams().inputLooked = [](const QString& looked) {
        QFile::remove(looked);
        mkfifo(QFile::encodeName(looked).constData(), 0600);
    };
    TSession s;
    LoadOutcome out;
    EXPECT_TRUE(ReturnsWithoutWaiting(path("s.ses"), [&] { out = LoadSessionFile(path("s.ses"), s); }));
    // The look saw a regular file, so an error that names a pipe shows that the kind is checked
    // again on what was opened.
    EXPECT_EQ(out.error, CannotReadText(path("s.ses"), "a pipe (FIFO)"));
}

// A save ended after each of its steps as a crash ends it: the name always holds a whole file, and
// the next save of the file removes what the ended one left beside it.
TEST_F(SessionFileTest, ASaveEndedBetweenItsStepsNeverLeavesTheNameWithoutAFile) {
    TSession s;
    // Made with the same date as the saves below, so a finished save can be recognised by its
    // bytes.
    const QByteArray saved = SessionFileBytes(s, {}, FixedDate);
    const struct {
        ReplaceStep step;
        const char* what;
        // True only after the last step: until the rename, s.ses is still the old file.
        bool newUnderTheName;
        // What s.bak must hold: the older backup until the step BackupMade, the replaced file from
        // then on.
        const char* backup;
        bool secondName; // the old file's hidden second name is left (the new file's hidden name may
                         // be left too, where the file system cannot keep it nameless until the rename)
    } cases[] = {
        {ReplaceStep::NewFileWritten, "new file written", false, "older", false},
        {ReplaceStep::OldFileLinked, "old file linked", false, "older", true},
        {ReplaceStep::BackupMade, "backup made", false, "current", false},
        {ReplaceStep::Renamed, "renamed", true, "current", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each step starts from the same two files, without what the case before left.
        for (const QString& name : Entries(dir.path()))
            QFile::remove(path(name));
        WriteAll(path("s.ses"), "current");
        WriteAll(path("s.bak"), "older");
        // The child gets its own copy of the memory, so its hook and answers do not reach the
        // parent, while both see the same folder on disk.
        const pid_t child = fork();
        if (child == 0) {
            Seams().replaceStep = [&c](ReplaceStep step) {
                // _exit runs no destructors, which also keeps the child from removing the
                // temporary folder that the parent goes on using.
                if (step == c.step) _exit(0); // no clean-up of any kind, as with a kill -9
            };
            ScriptedDialogs d;
            d.answers = {true, true};
            SaveSessionFile(path("s.ses"), s, {}, d, FixedDate);
            // Reached only if the hook did not fire; the parent tells the two ends apart by the
            // exit code.
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save never reached the step";
        EXPECT_EQ(ReadAll(path("s.ses")), c.newUnderTheName ? saved : QByteArray("current"));
        EXPECT_EQ(ReadAll(path("s.bak")), c.backup);
        // Left-over names are a dot, the file name, another dot and six letters or digits.
        const QStringList left =
            Entries(dir.path()).filter(QRegularExpression("^\\.s\\.ses\\.[A-Za-z0-9]{6}$"));
        // Anything beyond the two files and such left-overs would be a stray file that the next
        // save does not know.
        EXPECT_EQ(Entries(dir.path()).size(), 2 + left.size()) << Entries(dir.path()).join(' ').toStdString();
        if (c.secondName) {
            ASSERT_FALSE(left.isEmpty());
            // More than one hidden file may be left, so it is enough that one of them has the old
            // contents.
            EXPECT_TRUE(std::any_of(left.begin(), left.end(),
                                    [&](const QString& name) { return ReadAll(path(name)) == "current"; }));
        }

        // What a killed save left earlier, as any save that had named its new file leaves it.
        WriteAll(path(".s.ses.Q1w2E3"), saved.left(100));
        ScriptedDialogs next;
        // Both files exist in each case, so this save asks both questions.
        next.answers = {true, true};
        EXPECT_EQ(SaveSessionFile(path("s.ses"), s, {}, next, FixedDate).status, SaveOutcome::Written);
        // The ended save's files and the planted one are all gone after one normal save.
        EXPECT_EQ(Entries(dir.path()), (QStringList{"s.bak", "s.ses"}));
        EXPECT_EQ(ReadAll(path("s.ses")), saved);
    }

    // A hidden file that a save running now holds (in another window) is not taken from it.
    WriteAll(path(".s.ses.Ab12Cd"), "being written");
    const int held = ::open(QFile::encodeName(path(".s.ses.Ab12Cd")).constData(), O_RDONLY);
    // The name fits the left-over pattern, so this lock is all that marks the file as in use.
    // flock ties it to this open file, so it holds against another open in the same process too.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ScriptedDialogs more;
    more.answers = {true, true};
    EXPECT_EQ(SaveSessionFile(path("s.ses"), s, {}, more, FixedDate).status, SaveOutcome::Written);
    EXPECT_EQ(Entries(dir.path()), (QStringList{".s.ses.Ab12Cd", "s.bak", "s.ses"}));
    ::close(held);
}
