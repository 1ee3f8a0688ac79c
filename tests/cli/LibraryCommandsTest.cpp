// zoltctl library end to end (in-process): output formats, exit codes, the library file's faults.

#include "cli/RunZoltctl.h"

#include "files/FileTestSupport.h"
#include "files/SessionFile.h"
#include "model/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zolt;
using zolt::test::ReadAll;
using zolt::test::WriteAll;
using zolt::test::Zoltctl;

namespace {

// Patterns told apart by seed, held in their first two steps (in range: the range check keeps them).
void SetPattern(TSession& s, int number, const std::string& name, int seed) {
    // Number 21 is index 0, so 33 is index 12. A number below 21 would turn into a huge index
    // through the size_t cast.
    TPattern& p = *s.Patterns[size_t(number - 21)];
    p.Name = name;
    // Seed 77 gives the steps 14 and 3, and seed 99 gives 15 and 4. The quotient is also taken
    // modulo 21, so seeds that differ by 441 give the same steps. The pattern's own number stands
    // in the line as well, so two patterns made from one seed still differ in their text, and
    // "same" has to see past that.
    p.StrLine.Line = "<Patt" + std::to_string(number) + "-20," + std::to_string(seed % 21) + "," +
                     std::to_string(seed / 21 % 21) + ",3,5,7,9,10,12,14,17,18,8,10,9,20,0>";
}

// Every test gets its own tree: two session files that can be read, one of them in a subfolder,
// and one that must be refused. The library file lies beside the tree, not in it, so a scan never
// meets it.
class LibraryCommandsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString tree() const { return dir.filePath("tree"); }
    QString db() const { return dir.filePath("lib.sqlite"); }
    // The readable files, a at the top of the tree and b in "sub". Results from b show that a scan
    // goes down into subfolders, and a comes before b in the listings.
    QString a, b;

    void SetUp() override {
        QDir().mkpath(tree() + "/sub");
        a = tree() + "/a.ses";
        b = tree() + "/sub/b.ses";
        TSession s1;
        // The text after "//" is part of the name and is also reported alone as the comment, which
        // the JSON test checks.
        SetPattern(s1, 21, "Riff // spring", 77);
        // Listings are separated by tabs, so a tab inside a name shows whether names are escaped.
        s1.Presets[0]->Name = "tab\there";
        ASSERT_FALSE(WriteSessionFile(a, s1, {}, "01 January 2027 00:00:00"));
        TSession s2;
        // The same seed as pattern 21 of the first file but another name and number, so the two
        // count as the same by their values alone. Pattern 34 has a seed of its own and must match
        // nothing.
        SetPattern(s2, 33, "riff copy", 77);
        SetPattern(s2, 34, "unique", 99);
        s2.Rhythms[0]->Name = "Riff beat";
        ASSERT_FALSE(WriteSessionFile(b, s2, {}, "01 January 2027 00:00:00"));
        // Without the XML declaration on its first line this file is refused. It stays in the tree
        // for all the tests, so every scan of the tree meets it.
        WriteAll(tree() + "/bad.ses", "hello\n");
    }

    test::ZoltctlResult library(const QStringList& args) {
        return Zoltctl(QStringList{"library", "--library", db()} + args);
    }
    // Fills the library from the tree. A refused file does not fail the command, so the exit code
    // is 0 although bad.ses is named in the errors. A wrong code is recorded without ending the
    // test that called this.
    test::ZoltctlResult added() {
        const auto r = library({"add", tree()});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return r;
    }
};

TEST_F(LibraryCommandsTest, AddScansAndReportsRefusedFiles) {
    const auto r = added();
    EXPECT_EQ(r.out, "2 read, 0 unchanged, 0 removed, 1 refused\n");
    EXPECT_EQ(r.err, "zoltctl: " + tree() + "/bad.ses: not a session file: line 1 lacks " +
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    EXPECT_EQ(library({"folders"}).out, tree() + "\n");
    // A scan takes no folder: it goes over those already added. The two good files are not read
    // again, while the bad one is tried and refused each time.
    const auto again = library({"scan"});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.out, "0 read, 2 unchanged, 0 removed, 1 refused\n");
    // The rebuild reads both files again although neither has changed, and it still knows the
    // folder without another add.
    EXPECT_EQ(library({"scan", "--rebuild"}).out, "2 read, 0 unchanged, 0 removed, 1 refused\n");
}

TEST_F(LibraryCommandsTest, SearchSameAndDuplicatesLinesAndExitCodes) {
    added();
    // The first tab is the real separator; the one in the name is printed as a backslash and a t,
    // so the line keeps its three columns.
    const QString tabName = "preset:1\ttab\\there";
    // Exit codes: 0 for a result, 1 for nothing found, 2 for wrong usage, 4 for a file that cannot
    // be read. The search rows show that case is ignored, that all the words must occur but in any
    // order, and that "spring riff" given as one argument counts as two words. "copy" finds
    // nothing among rhythms because only a pattern bears it.
    const struct {
        QStringList args;
        int code;
        QString out; // FILE stands for the tree
    } cases[] = {
        {{"search", "riff"},
         0,
         "FILE/a.ses\tpattern:21\tRiff // spring\nFILE/sub/b.ses\tpattern:33\triff copy\n"
         "FILE/sub/b.ses\trhythm:21\tRiff beat\n"},
        {{"search", "--kind", "pattern", "RIFF", "Spring"}, 0, "FILE/a.ses\tpattern:21\tRiff // spring\n"},
        {{"search", "spring riff"}, 0, "FILE/a.ses\tpattern:21\tRiff // spring\n"},
        {{"search", "--kind", "rhythm", "copy"}, 1, ""},
        {{"search", "nothing"}, 1, ""},
        {{"search", "tab"}, 0, "FILE/a.ses\t" + tabName + "\n"},
        {{"same", "FILE/a.ses", "pattern:21"}, 0, "FILE/sub/b.ses\tpattern:33\triff copy\n"},
        {{"same", "FILE/sub/b.ses", "pattern:34"}, 1, ""},
        {{"duplicates", "--kind", "pattern"}, 0, ""},
        // Usage errors
        {{"search"}, 2, ""},
        {{"search", "--kind", "chord", "x"}, 2, ""},
        {{"same", "FILE/a.ses", "pattern:41"}, 2, ""},
        {{"same", "FILE/a.ses"}, 2, ""},
        {{"frobnicate"}, 2, ""},
        // FILE of same that cannot be read
        {{"same", "FILE/none.ses", "pattern:21"}, 4, ""},
        {{"same", "FILE/bad.ses", "pattern:21"}, 4, ""},
        // refused as check refuses them, never waited on
        {{"same", "FILE/sub", "pattern:21"}, 4, ""},
        {{"same", "DIR/fifo", "pattern:21"}, 4, ""},
        {{"same", "/dev/zero", "pattern:21"}, 4, ""},
        {{"search", ""}, 2, ""},
        {{"search", " ", ""}, 2, ""},
    };
    // Opening a FIFO to read normally blocks until a writer comes. It is asserted to exist, since
    // a missing file would give exit code 4 as well and the case would prove nothing.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    for (const auto& c : cases) {
        QStringList args = c.args;
        args.replaceInStrings("FILE", tree());
        args.replaceInStrings("DIR", dir.path());
        test::ZoltctlResult r{};
        // Each case runs under this check, not just the FIFO's, so a command that hangs is
        // reported as a failure.
        EXPECT_TRUE(test::ReturnsWithoutWaiting(dir.filePath("fifo"), [&] { r = library(args); }));
        EXPECT_EQ(r.code, c.code) << args.join(' ').toStdString() << "\n" << r.err.toStdString();
        // An empty text with exit code 0 means "not compared here". Only the duplicates row uses
        // it, and its groups are checked after the loop.
        if (!c.out.isEmpty()) {
            EXPECT_EQ(r.out, QString(c.out).replace("FILE", tree())) << args.join(' ').toStdString();
        }
        // With any other code the output stays empty, so whoever reads it never takes part of a
        // result for a whole one.
        if (c.code != 0) {
            EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString();
        }
        // Finding nothing (1) needs no message, but wrong usage and unreadable files must be
        // explained.
        if (c.code >= 2) {
            EXPECT_TRUE(r.err.startsWith("zoltctl: ") || r.err.startsWith("Usage")) << r.err.toStdString();
        }
    }
    // Every pattern left at the built-in values holds the same values, whatever its number: 19 in a,
    // 18 in b, all but the one asked about.
    const QStringList same = library({"same", a, "pattern:22"}).out.split('\n', Qt::SkipEmptyParts);
    // 19 + 18 - 1 = 36.
    EXPECT_EQ(same.size(), 36);
    // Pattern 21 has values of its own and 22 is the one asked about, so the list starts at 23.
    EXPECT_EQ(same.first(), a + "\tpattern:23\tPattern 23");
    EXPECT_EQ(same.last(), b + "\tpattern:40\tPattern 40");

    // Groups of the same values, a blank line between them: the riff pair, and the built-in patterns.
    const QString groups = library({"duplicates", "--kind", "pattern"}).out;
    // The riff pair comes first because its first member, pattern 21 of a, stands before pattern
    // 22, which opens the other group.
    EXPECT_TRUE(groups.startsWith(a + "\tpattern:21\tRiff // spring\n" + b + "\tpattern:33\triff copy\n\n" +
                                  a + "\tpattern:22\tPattern 22\n"))
        << groups.toStdString();
    // One blank line means exactly two groups, so "unique" has formed none of its own.
    EXPECT_EQ(groups.count("\n\n"), 1);
    // Two lines for the pair, one blank line, and 19 + 18 = 37 lines for the built-in patterns. No
    // blank line follows the last group.
    EXPECT_EQ(groups.count('\n'), 2 + 1 + 37);
}

TEST_F(LibraryCommandsTest, JsonCarriesEveryField) {
    added();
    const auto r = library({"search", "--json", "spring"});
    ASSERT_EQ(r.code, 0);
    const QJsonArray found = QJsonDocument::fromJson(r.out.toUtf8()).array();
    ASSERT_EQ(found.size(), 1);
    const QJsonObject e = found[0].toObject();
    EXPECT_EQ(e["file"].toString(), a);
    EXPECT_EQ(e["element"].toString(), "pattern:21");
    EXPECT_EQ(e["kind"].toString(), "pattern");
    EXPECT_EQ(e["slot"].toInt(), 21);
    EXPECT_EQ(e["name"].toString(), "Riff // spring");
    EXPECT_EQ(e["comment"].toString(), "spring");
    // Counts the other elements with the same values: here pattern 33 of b, and not the element
    // itself.
    EXPECT_EQ(e["same"].toInt(), 1);
    const QJsonArray tab = QJsonDocument::fromJson(library({"search", "--json", "tab"}).out.toUtf8()).array();
    // In JSON the name comes back with its real tab. The backslash form belongs to the text
    // listing, and using it here too would change the name.
    EXPECT_EQ(tab[0].toObject()["name"].toString(), "tab\there");
    const QJsonArray groups =
        QJsonDocument::fromJson(library({"duplicates", "--json", "--kind", "rhythm"}).out.toUtf8()).array();
    ASSERT_FALSE(groups.isEmpty());
    // An element without a partner is no group, so a group holds two at least.
    EXPECT_GE(groups[0].toArray().size(), 2);
    // Finding nothing still prints a valid, empty array, so a reader of the JSON needs no special
    // case.
    EXPECT_EQ(library({"search", "--json", "nothing"}).out.trimmed(), "[]");
}

TEST_F(LibraryCommandsTest, LibraryOptionInEveryPlace) {
    added();
    const QString line = a + "\tpattern:21\tRiff // spring\n";
    // The option is taken before the command, between command and subcommand, and after the
    // subcommand, with the same result each time.
    EXPECT_EQ(Zoltctl({"--library", db(), "library", "search", "spring"}).out, line);
    EXPECT_EQ(Zoltctl({"library", "--library", db(), "search", "spring"}).out, line);
    EXPECT_EQ(Zoltctl({"library", "search", "--library", db(), "spring"}).out, line);
    // Without it: Library.sqlite in the program folder.
    const QString programDir = dir.filePath("program");
    QDir().mkpath(programDir);
    // This makes a second library. The one filled by added() lies elsewhere, so the search below
    // can only find what this add has stored.
    EXPECT_EQ(Zoltctl({"--program-dir", programDir, "library", "add", tree()}).code, 0);
    EXPECT_TRUE(QFileInfo::exists(programDir + "/Library.sqlite"));
    EXPECT_EQ(Zoltctl({"--program-dir", programDir, "library", "search", "spring"}).out, line);
}

TEST_F(LibraryCommandsTest, RemoveTakesTheFilesOut) {
    added();
    const auto r = library({"remove", tree()});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(library({"folders"}).out, "");
    // The folder's elements go with it: the search that found three lines before now finds none.
    EXPECT_EQ(library({"search", "riff"}).code, 1);
    const auto again = library({"remove", tree()});
    // Removing a folder the library does not hold gives 1, while adding one that does not exist
    // gives 4, as for other paths that cannot be read.
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains("is not a folder of the library")) << again.err.toStdString();
    const auto missing = library({"add", dir.filePath("nowhere")});
    EXPECT_EQ(missing.code, 4);
    EXPECT_TRUE(missing.err.contains(dir.filePath("nowhere"))) << missing.err.toStdString();
}

TEST_F(LibraryCommandsTest, DamagedOrUnwritableLibraryFile) {
    // A library damaged in its middle (header whole): every command says so in the program's words
    // and advises the rebuild, which keeps it as NAME.bak.
    added();
    {
        // The inner block closes the file, and so writes out the damage, before a command opens
        // it.
        QFile f(db());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // SQLite keeps its header in the first 100 bytes. Leaving the first 4096 alone keeps the
        // file recognisable as a database, unlike the session file used further down, which gets
        // no advice to rebuild.
        ASSERT_TRUE(f.seek(4096));
        f.write(QByteArray(int(f.size() - 4096), '\xA5'));
    }
    // Taken before the failing commands run, so the comparison with the .bak file also shows that
    // none of them changed the library.
    const QByteArray damaged = ReadAll(db());
    for (const QStringList& args : {QStringList{"search", "riff"}, QStringList{"folders"},
                                    QStringList{"duplicates"}, QStringList{"scan"}}) {
        const auto r = library(args);
        EXPECT_EQ(r.code, 4) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(db())) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("zoltctl library scan --rebuild")) << r.err.toStdString();
        // These are words of the database layer's own messages, which must not reach the user.
        EXPECT_FALSE(r.err.contains("malformed") || r.err.contains("Unable to")) << r.err.toStdString();
    }
    const auto rebuilt = library({"scan", "--rebuild"});
    EXPECT_EQ(rebuilt.code, 0) << rebuilt.err.toStdString();
    EXPECT_TRUE(rebuilt.err.contains(db() + ".bak")) << rebuilt.err.toStdString();
    EXPECT_EQ(ReadAll(db() + ".bak"), damaged);
    EXPECT_EQ(library({"add", tree()}).code, 0);
    EXPECT_EQ(library({"search", "riff"}).code, 0);

    // A file that is no database, a FIFO, a folder: exit 4, left as they are, no rebuild advised
    // or done.
    const QString session = a, fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray sessionBytes = ReadAll(session);
    // The rebuild that saves a damaged library must not touch these: a mistyped path could
    // otherwise move away the user's session file or folder.
    for (const QString& path : {session, fifo, tree()}) {
        for (const QStringList& args : {QStringList{"folders"}, QStringList{"scan", "--rebuild"}}) {
            test::ZoltctlResult r{};
            EXPECT_TRUE(test::ReturnsWithoutWaiting(fifo, [&] {
                r = Zoltctl(QStringList{"library", "--library", path} + args);
            }));
            EXPECT_EQ(r.code, 4) << path.toStdString();
            EXPECT_TRUE(r.err.contains(path)) << r.err.toStdString();
            EXPECT_FALSE(r.err.contains("rebuild")) << r.err.toStdString();
            // SQLite puts its -wal and -journal files beside a database it works on. None may be
            // left next to a path that was refused, and neither may a backup.
            EXPECT_FALSE(QFileInfo::exists(path + "-wal") || QFileInfo::exists(path + "-journal") ||
                         QFileInfo::exists(path + ".bak"));
        }
    }
    EXPECT_EQ(ReadAll(session), sessionBytes);

    // Two levels are missing here. The folder of a path given with --library is not made, unlike a
    // missing program folder, and the message names it.
    const QString nowhere = dir.filePath("no/folder/lib.sqlite");
    const auto u = Zoltctl({"library", "--library", nowhere, "folders"});
    EXPECT_EQ(u.code, 4);
    EXPECT_TRUE(u.err.contains(dir.filePath("no/folder"))) << u.err.toStdString();
}

// Names of folders, files and elements are the user's (or anyone's) text: nothing in them reaches the
// terminal as a control, and nothing splits a line.
TEST_F(LibraryCommandsTest, ControlCharactersPrintEscapedInEveryListing) {
    // The folder name holds an escape sequence that would colour a terminal and a line break that
    // would split the listing.
    const QString odd = tree() + QString::fromUtf8("/esc\x1b[31m\nline");
    QDir().mkpath(odd);
    TSession s;
    // Holds BEL and ESC, which are lost on writing, then U+2028 and U+0085 as UTF-8 bytes, which
    // survive. The tab survives too, since XML allows it.
    s.Presets[0]->Name = "bell\a esc\x1b[2J sep\xe2\x80\xa8 c1\xc2\x85 tab\there";
    const QString file = odd + "/x\x07.ses";
    ASSERT_FALSE(WriteSessionFile(file, s, {}, "01 January 2027 00:00:00"));
    WriteAll(odd + "/bad\x1b.ses", "hello\n");
    // Only the odd folder is added, so the exact comparisons below meet nothing from a or b.
    ASSERT_EQ(library({"add", odd}).code, 0);
    const QString shownDir = tree() + "/esc\\x1b[31m\\nline";
    // The session file cannot hold C0 controls (XML has no way to write them): they are gone from the
    // name; C1 controls and U+2028 stay and are escaped.
    const QString shownName = "bell esc[2J sep\\u2028 c1\\x85 tab\\there";
    EXPECT_EQ(library({"folders"}).out.toStdString(), (shownDir + "\n").toStdString());
    EXPECT_EQ(library({"search", "bell"}).out.toStdString(),
              (shownDir + "/x\\x07.ses\tpreset:1\t" + shownName + "\n").toStdString());
    const auto scan = library({"scan"});
    EXPECT_TRUE(scan.err.contains(shownDir + "/bad\\x1b.ses: ")) << scan.err.toStdString();
    for (const QString& text : {library({"folders"}).out, library({"search", "bell"}).out, scan.err,
                                library({"duplicates"}).out, Zoltctl({"show", file}).out})
        for (QChar c : text) {
            const char16_t u = c.unicode();
            // Newline and tab pass because the listings use them as separators. Otherwise a
            // character must be at least 0x20 and be neither DEL, nor in 0x80 to 0x9f, nor U+2028.
            EXPECT_TRUE(u == '\n' || u == '\t' ||
                        (u >= 0x20 && u != 0x7f && (u < 0x80 || u >= 0xa0) && u != 0x2028))
                << "U+" << std::hex << unsigned(u) << " in " << text.toStdString();
        }
    const QString shown = Zoltctl({"show", file}).out;
    EXPECT_TRUE(shown.contains("sep\\u2028 c1\\x85")) << shown.left(300).toStdString();
}

TEST_F(LibraryCommandsTest, HelpListsTheCommand) {
    EXPECT_TRUE(Zoltctl({"--help"}).out.contains("  library "));
    const auto help = Zoltctl({"help", "library"});
    EXPECT_EQ(help.code, 0);
    // The line break, two blanks and the trailing blank tie each name to the start of its own row,
    // so a mention inside other text does not count.
    for (const char* sub : {"add", "remove", "folders", "scan", "search", "same", "duplicates"})
        EXPECT_TRUE(help.out.contains(QString("\n  ") + sub + ' ')) << sub;
    const auto sub = Zoltctl({"library", "search", "--help"});
    EXPECT_EQ(sub.code, 0);
    EXPECT_TRUE(sub.out.startsWith("Usage: zoltctl library search")) << sub.out.toStdString();
    EXPECT_TRUE(sub.out.contains("[--kind") || sub.out.contains("--kind <")) << sub.out.toStdString();
    EXPECT_EQ(Zoltctl({"library"}).code, 2);
}

} // namespace

// A program folder named on the command line is made when missing, as the window makes it, and the
// library goes into it; one that cannot be made is named with the reason. The library commands
// refuse --port as the other commands refuse options they do not take.
TEST_F(LibraryCommandsTest, AMissingProgramFolderIsMadeAndPortIsRefused) {
    // Neither "new" nor "program" exists yet, so both levels have to be made.
    const QString made = dir.filePath("new/program");
    auto r = Zoltctl({"library", "--program-dir", made, "add", tree()});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(made + "/Library.sqlite").isFile());
    r = Zoltctl({"library", "--program-dir", made, "folders"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QDir::cleanPath(tree()) + "\n");

    // The file a stands where a folder would have to be, so nothing can be made below it and the
    // system gives "Not a directory" as the reason.
    r = Zoltctl({"library", "--program-dir", a + "/sub", "folders"});
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.err, "zoltctl: library folders: the program folder \"" + a +
                         "/sub\" cannot be created: Not a directory\n");

    // The option stands before the command, yet the message names the command that does not take
    // it.
    r = Zoltctl({"--port", "/dev/ttyACM0", "library", "--library", db(), "folders"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.startsWith("zoltctl: library folders: unknown option \"--port\""))
        << r.err.toStdString();
}
