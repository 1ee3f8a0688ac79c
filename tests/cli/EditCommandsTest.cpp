// zoltctl get and edit on presets and chord sequences: the shared command line, loader and writer,
// and the cells read and chosen through the editors' tables.

#include "RunZoltctl.h"
#include "cli/Cli.h"

#include "files/FileTestSupport.h"
#include "files/SessionFile.h"
#include "model/Session.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zolt;
using zolt::test::Fixture;
using zolt::test::ReadAll;
using zolt::test::WriteAll;

namespace {

using Result = zolt::test::ZoltctlResult;
using zolt::test::Zoltctl;

// The input is the shared fixture itself, not a copy, so tests write to names inside the temporary
// folder and never to in.
class EditCommands : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString in = Fixture("default-session.ses");
    QString path(const QString& name) const { return dir.filePath(name); }

    // The named cells' texts in file, one per cell.
    QStringList get(const QString& file, const QString& element, const QStringList& cells) {
        // Meant for calls that succeed: it expects exit code 0 and gives back the lines for
        // comparison with a list of the same length.
        const Result r = Zoltctl(QStringList{"get", file, element} + cells);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        QStringList lines = r.out.split('\n');
        // The output ends with a line feed, so the split leaves one empty piece at the end, which
        // is checked and removed here. Other empty pieces stay, because a blank cell is printed as
        // an empty line and must keep its place.
        EXPECT_EQ(lines.takeLast(), "");
        return lines;
    }
};

} // namespace

TEST_F(EditCommands, GetPrintsEachCellAsTheGridShowsItInTheOrderGiven) {
    // Preset 1 holds the defaults; MOD 3 aims offset 20 at "Mot1Posi" (0-10), held to 10 by the parse.
    EXPECT_EQ(get(in, "preset:1",
                  {"drone.3", "drone.1", "lfo1.2", "motif2.5", "lfo3.3", "mod3.3", "mod3.4", "motif1.11",
                   "drone.5", "motif2.13"}),
              (QStringList{"4", "03 - DIN A", "5.0s", "", "100%", "Mot1Posi", "10", "÷4", "●●●● On 1", ""}));
    // Chord sequence: key 12 "F ", mode 15, structure row 2 section B repeated 7 times.
    EXPECT_EQ(get(in, "sequence:2", {"a1.2", "a1.3", "a1.6", "structure2.1", "structure2.2", "c6.5"}),
              (QStringList{"F ", "Tonic 6ths", "12.0", "B", ":║ 7", " 7ths"}));
}

TEST_F(EditCommands, EditAppliesTheAssignmentsInOrderAndWritesTheWholeSession) {
    const QByteArray before = ReadAll(in);
    // drone.3 is set twice, with other cells between, to show that the assignments are applied
    // from left to right.
    const Result r = Zoltctl({"edit", in, "-o", path("out.ses"), "preset:2", "drone.3=6", "pad.4=1/8T",
                              "motif1.5=40", "motif1.13=30%", "mod1.3=Mode", "lfo2.2=1 Beat", "drone.3=5"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadAll(in), before) << "the input is only read";

    TSession s;
    ASSERT_TRUE(LoadSessionFile(path("out.ses"), s).ok);
    // The fields tested below are filled by parsing the loaded lines, so this has to come first.
    s.ParseAll(true);
    const TPreset& p = *s.Presets[1];
    EXPECT_EQ(p.Drone.Position, 5) << "the later assignment wins";
    // The line stores a number for the chosen text: "1/8T" is kept as 4, and further down "30%" as
    // 3 and "1 Beat" as 60.
    EXPECT_EQ(p.Pad.Strum, 4);
    // The assignment was made on motif1.5, but the value is read from Motif2, because both motifs
    // share it. The same holds for the humanise value set through motif1.13.
    EXPECT_EQ(p.Motif2.MinVelocity, 40) << "the shared value reaches the line";
    EXPECT_EQ(p.Motif2.Humanise, 3);
    // Mods and LFOs are indexed by the number in the cell's name, so mod1 is Mods[1], whereas
    // Presets counts from 0 and preset:2 is Presets[1].
    EXPECT_EQ(p.Mods[1].Destination, 1);
    EXPECT_EQ(p.Mods[1].Offset, 0);
    EXPECT_EQ(p.LFOs[2].Rate, 60);
    // Presets 1 and 3 start with the same first line, so they still match if the edit of preset 2
    // did not spill over to one of them.
    EXPECT_EQ(s.Presets[0]->Layers[0].Line, s.Presets[2]->Layers[0].Line) << "other presets as they were";
    // The new destination's first target value shows, although Offset 0 lies below its minimum.
    EXPECT_EQ(get(path("out.ses"), "preset:2", {"mod1.4", "mod1.1", "mod1.2"}),
              (QStringList{"1", "Off", "0%"}));

    // Texts match after trimming blanks at both ends of both.
    ASSERT_EQ(Zoltctl({"edit", in, "-o", path("seq.ses"), "sequence:5", "b1.5=7ths", "b1.2=C",
                       "structure8.1=C", "b1.6=16.0"})
                  .code,
              0);
    // What is stored is the list's own text and not the typed one: "7ths" comes back as " 7ths"
    // and "C" as "C " in the key column, while the structure column's "C" has no blank.
    EXPECT_EQ(get(path("seq.ses"), "sequence:5", {"b1.5", "b1.2", "structure8.1", "b1.6"}),
              (QStringList{" 7ths", "C ", "C", "16.0"}));
    TSession q;
    ASSERT_TRUE(LoadSessionFile(path("seq.ses"), q).ok);
    // The edited line must keep the header of sequence 5, which is ChordSeqs[4].
    EXPECT_TRUE(QString::fromStdString(q.ChordSeqs[4]->StrLine.Line).startsWith("<CSeq5-"));
}

TEST_F(EditCommands, ARefusedChoiceWritesNothingAndPrintsTheEditorsMessage) {
    // good is a change that would be accepted alone, placed before the refused one. In the "CC
    // 120" row it also decides the outcome: the new destination changes the list for "Dest Val",
    // so "9" is judged against the list that the first assignment brought in.
    const struct {
        QString element, good, refused, message;
    } cases[] = {
        {"preset:1", "drone.1=01 -  All", "motif2.5=40",
         "zoltctl: Velocity-Low has a single value for both Motifs..\n"},
        {"preset:1", "drone.1=01 -  All", "motif2.13=10%",
         "zoltctl: Accent Humanize has a single value for both Motifs..\n"},
        {"preset:1", "drone.1=01 -  All", "lfo3.3=50%", "zoltctl: LFO 3 Probability is always 100%.\n"},
        {"preset:1", "drone.1=01 -  All", "drone.3=7",
         "zoltctl: \"7\" is not in the list of \"Octave\"; it takes \"2\", \"3\", \"4\", \"5\", \"6\".\n"},
        {"preset:1", "mod1.3=CC 120", "mod1.4=9",
         "zoltctl: \"9\" is not in the list of \"Dest Val\"; it takes \"01 -  All\", \"01 - USB 1\" ... \"16 "
         "- DIN "
         "B\" (112 "
         "entries).\n"},
        {"sequence:1", "a1.2=C", "a2.3=Dorain",
         "zoltctl: \"Dorain\" is not in the list of \"Mode\"; it takes \"Major\", \"Dorian\", "},
    };
    for (const auto& c : cases) {
        const Result r = Zoltctl({"edit", in, "-o", path("out.ses"), c.element, c.good, c.refused});
        EXPECT_EQ(r.code, 1) << c.refused.toStdString();
        // Compared from the start only, because the last message is cut off after its first two
        // entries.
        EXPECT_TRUE(r.err.startsWith(c.message)) << r.err.toStdString();
        // The accepted first choice must not reach the disk either: an edit is written whole or
        // not at all.
        EXPECT_FALSE(QFileInfo::exists(path("out.ses"))) << c.refused.toStdString();
    }
}

TEST_F(EditCommands, UsageBadFilesAndAnExistingOutput) {
    WriteAll(path("upper.ses"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    QByteArray bytes = ReadAll(in);
    // One section cannot be found in this file. The show command still prints such a file and ends
    // with 1, but edit refuses it with 4, since writing it back would make the loss permanent.
    bytes.replace("<Rhythms>", "<R>").replace("</Rhythms>", "</R>");
    WriteAll(path("part.ses"), bytes);
    QByteArray bad = ReadAll(in);
    // Lines are stored with "<" escaped as "&lt;", so the search text has to use that form to
    // match. The "x" then makes the line fail to parse as integers.
    bad.replace("&lt;PreL03-4,", "&lt;PreL03-x,");
    WriteAll(path("bad.ses"), bad);
    const QString out = path("out.ses");
    // says is just a part of the message, enough to tell which check answered. The codes separate
    // a mistake in the command line, 2, from a file that cannot be used, 4.
    const struct {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{"edit", in, "-o", out, "preset:9", "drone.1=On"}, 2, "ELEMENT takes"},
        {{"edit", in, "-o", out, "preset:1", "drone.6=On"}, 2, "\"drone.6\" is not a preset cell"},
        {{"edit", in, "-o", out, "preset:1", "a1.2=C "}, 2, "not a preset cell"},
        {{"edit", in, "-o", out, "sequence:1", "structure1.3=A"}, 2, "not a chord sequence cell"},
        {{"edit", in, "-o", out, "preset:1", "drone.1"}, 2, "is not CELL=TEXT"},
        {{"edit", in, "preset:1", "drone.2=On"}, 2, "-o FILE is required"},
        {{"edit", in, "-o", out, "preset:1"}, 2, "expected"},
        {{"edit", in, "-o", out, "preset:1", "--ctrl", "drone.2=On"}, 2, "patterns and rhythms only"},
        {{"get", in, "sequence:1", "--seed", "3", "a1.2"}, 2, "unknown option \"--seed\""},
        {{"get", in, "preset:1", "mod9.1"}, 2, "not a preset cell"},
        {{"get", path("missing.ses"), "preset:1", "drone.1"}, 4, "does not exist"},
        {{"get", path("upper.ses"), "preset:1", "drone.1"}, 4, "is not a session file"},
        {{"edit", path("part.ses"), "-o", out, "preset:1", "drone.2=On"}, 4, "is incomplete"},
        {{"edit", path("bad.ses"), "-o", out, "preset:1", "drone.2=On"}, 4, "invalid integer"},
    };
    for (const auto& c : cases) {
        const Result r = Zoltctl(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        // No case may create the output, so one path serves them all, and a file left by one row
        // would also fail the rows after it.
        EXPECT_FALSE(QFileInfo::exists(out));
    }

    // An existing OUT is replaced only with --yes, and kept as its backup.
    WriteAll(out, "mine");
    Result r = Zoltctl({"edit", in, "-o", out, "preset:1", "drone.2=On"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("--yes replaces it")) << r.err.toStdString();
    EXPECT_EQ(ReadAll(out), "mine");
    // A refused choice is the answer even when OUT exists: the choice is checked before the output.
    r = Zoltctl({"edit", in, "-o", out, "preset:1", "drone.3=7"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith("zoltctl: \"7\" is not in the list of \"Octave\"")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("--yes")) << r.err.toStdString();
    EXPECT_EQ(ReadAll(out), "mine");
    r = Zoltctl({"edit", "--yes", in, "preset:1", "drone.2=On", "-o", out}); // options anywhere
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The backup takes the output's name with .bak in place of .ses.
    EXPECT_EQ(ReadAll(path("out.bak")), "mine");
    EXPECT_EQ(get(out, "preset:1", {"drone.2"}), QStringList{"On"});
}

TEST_F(EditCommands, HelpListsEveryCellWithItsColumnTitle) {
    const Result r = Zoltctl({"edit", "--help"});
    EXPECT_EQ(r.code, 0);
    // The numbers in the help are the columns to type after the dot. The chord rows begin at 2,
    // and " Low" keeps the leading blank of its column title. The motif line is matched only up to
    // there, as more columns follow.
    for (const char* line :
         {"  mod1...mod8                 1 \"Source\", 2 \"Mod Amt\", 3 \"Destination\", 4 \"Dest Val\"\n",
          "  a1...a6, b1...b6, c1...c6   2 \"Key\", 3 \"Mode\", 4 \"Degree\", 5 \"Type\", 6 \"1/4 Notes\"\n",
          "  motif1, motif2              1 \"Midi\", 2 \"On\", 3 \"Pos\", 4 \"Vel-Hi\", 5 \" Low\","})
        EXPECT_TRUE(r.out.contains(line)) << r.out.toStdString();
}
