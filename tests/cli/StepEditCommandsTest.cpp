// zoltctl get and edit on patterns (and the step actions rhythms share): actions in order, refusals,
// warnings, the limits and the seed.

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

namespace {

using Result = zolt::test::ZoltctlResult;
using zolt::test::Zoltctl;

// Each test gets a fresh temporary directory, gone when the fixture is destroyed. The input
// session is shared and only read: edits name their target with -o inside that directory, so no
// test sees another's result.
class StepCommands : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString in = Fixture("default-session.ses");
    QString path(const QString& name) const { return dir.filePath(name); }

    // A failed run is recorded with its error text, but the output is still returned, so the
    // caller's own comparison runs too.
    QString Get(const QString& file, const QString& element, const QString& what) {
        const Result r = Zoltctl({"get", file, element, what});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return r.out;
    }
    // Builds the text that get prints for bars: one number to a line, the last one ended as well,
    // so {1, 2} gives "1\n2\n".
    static QString Lines(const std::vector<int>& v) {
        QString s;
        for (int x : v)
            s += QString::number(x) + '\n';
        return s;
    }
};

// Pattern 21 holds the default steps 1,2,3,5,7,9,10,12,14,17,18,8,10,9,20,0 (Chords).
TEST_F(StepCommands, GetPrintsThePagesTexts) {
    // In Chords a bar counts up the notes C, E, G through the octaves: bar / 3 is the octave and
    // the remainder picks the note. Bar 20 gives octave 6, remainder 2, so G6; bar 0 gives C0.
    EXPECT_EQ(Get(in, "pattern:21", "notes"),
              "E0\nG0\nC1\nG1\nE2\nC3\nE3\nC4\nG4\nG5\nC6\nG2\nE3\nC3\nG6\nC0\n");
    EXPECT_EQ(Get(in, "pattern:21", "sevenths").split('\n').first(), "E0");
    EXPECT_EQ(Get(in, "pattern:21", "pitch-type"), "Chords\n");
    EXPECT_EQ(Get(in, "pattern:21", "bars"), Lines({1, 2, 3, 5, 7, 9, 10, 12, 14, 17, 18, 8, 10, 9, 20, 0}));
    EXPECT_EQ(Get(in, "pattern:21", "legend"),
              "<- If C Major triad was the current chord\n<- If it was C7 chord\n");
    EXPECT_EQ(Zoltctl({"get", in, "pattern:21", "velocities"}).code, 2);
}

// Every case starts again from the fixture, and its actions work on each other's results. Roll
// right puts the last bar, 0, in front, and reverse then ends the list with it. Options hold for
// the whole command wherever they stand: --ctrl comes after "2+1" and still makes that step 3, so
// bar 2 goes from 2 to 5. With --every 2 the even bars become 1, then 20 - 1 = 19, while the odd
// ones stay.
TEST_F(StepCommands, ActionsRunInOrderOnTheStateTheLastLeft) {
    const struct {
        const char* name;
        QStringList args;
        int code;
        // The text alone does not mean failure: a refusal exits with 1 and writes no file, while
        // the compress warning leaves the exit code at 0 and the result is saved.
        const char* err;
        std::vector<int> bars; // empty: nothing written
    } cases[] = {
        {"pitch type then Ctrl inc refused",
         {"pitch-type", "chromatic", "--ctrl", "inc"},
         1,
         "zoltctl: Max value\n",
         {}},
        {"roll right then reverse",
         {"roll", "right", "reverse"},
         0,
         "",
         {20, 9, 10, 8, 18, 17, 14, 12, 10, 9, 7, 5, 3, 2, 1, 0}},
        {"every 2nd equal-first then invert",
         {"--every", "2", "equal-first", "invert"},
         0,
         "",
         {1, 19, 3, 19, 7, 19, 10, 19, 14, 19, 18, 19, 10, 19, 20, 19}},
        {"compress warns and goes on",
         {"compress"},
         0,
         "zoltctl: Min value\n",
         {2, 3, 4, 6, 8, 10, 11, 11, 13, 16, 17, 9, 11, 10, 19, 1}},
        {"bar steps and painting",
         {"step", "1=25", "step", "2+1", "--ctrl", "step", "16-1"},
         0,
         "",
         {20, 5, 3, 5, 7, 9, 10, 12, 14, 17, 18, 8, 10, 9, 20, 0}},
        {"an action and its arguments as one argument, as the help writes them",
         {"step 1=25", "step  2+1", "--ctrl", "step 16-1"},
         0,
         "",
         {20, 5, 3, 5, 7, 9, 10, 12, 14, 17, 18, 8, 10, 9, 20, 0}},
        {"a value below a bar paints it at 0, one above at its top",
         {"step", "2=-3", "step", "3=+99"},
         0,
         "",
         {1, 0, 20, 5, 7, 9, 10, 12, 14, 17, 18, 8, 10, 9, 20, 0}},
        {"randomise with equal limits",
         {"--min", "4", "--max", "4", "randomise"},
         0,
         "",
         {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    };
    // A new file name for each case, so that the existence check below cannot be met by the output
    // of an earlier one.
    int k = 0;
    for (const auto& c : cases) {
        const QString out = path(QString("out%1.ses").arg(k++));
        const Result r = Zoltctl(QStringList{"edit", in, "-o", out, "pattern:21"} + c.args);
        EXPECT_EQ(r.code, c.code) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(QFileInfo::exists(out), !c.bars.empty()) << c.name;
        // A refused edit leaves no file to read, and get on it would only add a second failure.
        if (!c.bars.empty()) {
            EXPECT_EQ(Get(out, "pattern:21", "bars"), Lines(c.bars)) << c.name;
        }
    }
}

TEST_F(StepCommands, TheSeedRepeatsARandomiseAndTheLimitsAreChecked) {
    // ASSERT, because everything below reads both files. Randomise runs twice, so the seed has to
    // repeat the second draw as well as the first.
    for (const char* name : {"a.ses", "b.ses"})
        ASSERT_EQ(Zoltctl({"edit", in, "-o", path(name), "pattern:22", "--seed", "9", "--min", "2", "--max",
                           "15", "randomise", "randomise"})
                      .code,
                  0);
    EXPECT_EQ(Get(path("a.ses"), "pattern:22", "bars"), Get(path("b.ses"), "pattern:22", "bars"));
    // The output ends in a newline. Without SkipEmptyParts the empty piece after it would convert
    // to 0 and fail the lower limit of 2.
    for (const QString& v : Get(path("a.ses"), "pattern:22", "bars").split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(v.toInt() >= 2 && v.toInt() <= 15) << v.toStdString();

    // Mistakes in the command line itself: they exit with 2, not with the 1 of an edit that was
    // refused while running.
    const struct {
        QStringList args;
    } usage[] = {
        {{"pattern:21", "--min", "5", "--max", "21", "randomise"}}, // above Chords' 20
        {{"pattern:21", "--min", "6", "--max", "5", "randomise"}},
        {{"pattern:21", "gate", "3"}},    // not a pattern action
        {{"rhythm:21", "invert"}},        // not a rhythm action
        {{"pattern:21", "step", "17=3"}}, // no bar 17
        {{"pattern:21", "step", "3+0"}},  // U at least 1
        {{"pattern:21", "roll", "up"}},
        {{"pattern:21", "roll"}}, // missing argument
        {{"pattern:21", "pitch-type", "modal"}},
        {{"pattern:21", "inc", "sideways"}}, // unknown action after a good one: nothing runs
    };
    for (const auto& u : usage) {
        // One file name serves all rows because none may write it. If one row does, the rows after
        // it fail the existence check too.
        const Result r = Zoltctl(QStringList{"edit", in, "-o", path("bad.ses")} + u.args);
        EXPECT_EQ(r.code, 2) << u.args.join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("bad.ses"))) << u.args.join(' ').toStdString();
    }
}

TEST_F(StepCommands, RhythmsShareTheStepActions) {
    // Rhythm 21: 10,20,...,120,128(tie),40,...,90,0(rest),19,...,8.
    ASSERT_EQ(Zoltctl({"edit", in, "-o", path("r.ses"), "rhythm:21", "inc", "roll", "left"}).code, 0);
    TSession s;
    ASSERT_TRUE(LoadSessionFile(path("r.ses"), s).ok);
    s.ParseAll(true);
    // Slot 0 is rhythm 21. Rolling left moves the tie from index 12 to 11 and the rest from 19 to
    // 18; inc raises the beats around them by 1 but leaves these two alone.
    const auto& b = s.Rhythms[0]->Beats;
    EXPECT_EQ(b[0], 21);   // 20 + 1, rolled one place left
    EXPECT_EQ(b[11], 128); // the tie stays a tie
    EXPECT_EQ(b[18], 0);   // the rest stays a rest
    EXPECT_EQ(b[31], 11);  // 10 + 1 wrapped to the end

    // With --ctrl inc adds 10 instead of 1. The beat at 120 cannot take that, so the whole edit is
    // refused and no file appears.
    const Result refused =
        Zoltctl({"edit", in, "-o", path("r2.ses"), "rhythm:21", "--ctrl", "inc", "inc"}); // 120 + 10
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "zoltctl: Max value\n");
    EXPECT_FALSE(QFileInfo::exists(path("r2.ses")));
}

} // namespace
