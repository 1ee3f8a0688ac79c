// zoltctl scales: the chart through the same function as the page, as aligned text and as JSON.

#include "RunZoltctl.h"
#include "cli/Cli.h"
#include "scales/ScalesChart.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zolt;

namespace {

using Result = zolt::test::ZoltctlResult;

Result Scales(const QStringList& args) {
    return zolt::test::Zoltctl(QStringList{"scales"} + args);
}

TEST(ScalesCommand, PrintsTheDefaultChartAsAlignedColumns) {
    const Result r = Scales({});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n');
    // Splitting at line breaks gives one more piece than there are rows.
    ASSERT_EQ(lines.size(), 14) << r.out.toStdString(); // 13 rows and the final line break
    EXPECT_EQ(lines[13], "");
    // Each column as wide as its widest cell ("Minor-Aeolian", "Maj7", "ø 7"), two blanks between.
    EXPECT_EQ(lines[0], "               I     II  III  IV    V    VI  VII   I  II  III  IV  V   Vi  VII");
    // "Minor-Aeolian" has 13 characters, so with two blanks the second column starts at position
    // 15 in each row, however short its label. The comparison is exact, so blanks after the last
    // filled cell would fail.
    EXPECT_EQ(lines[1], "Interval       0     2   4    5     7    9   11   12  14  16   17  19  21  23");
    EXPECT_EQ(lines[2], "Chord Type     Maj7  m7  m7   Maj7  7th  m7  ø 7");
    EXPECT_EQ(lines[6], "Major-Ionian   C     D   E    F     G    A   B");
    // The row starts one column further right, which puts each note under the same note of the row
    // above.
    EXPECT_EQ(lines[7], "Dorian               C   D    Eb    F    G   A    Bb");
}

TEST(ScalesCommand, JsonHoldsEveryCellAndRowColourOfTheChart) {
    const Result r =
        Scales({"--scale", "Harmonic Minor", "--key", " F# ", "--sharp", "--chords-of", "3", "--json"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    scales::ChartChoice choice;
    // The choice counts from 0 where the command line counts chords from 1, so "3" becomes 2. The
    // blanks around " F# " are dropped before the key is looked up.
    choice.scale = 1;
    choice.key = 6;
    choice.sharp = true;
    choice.chordsOf = 2;
    // The expected cells come from the chart function itself, so this shows that the command
    // passes the choice on and loses no cell, not that the chart is right. The literal cells below
    // check the content.
    const scales::ChartGrid g = scales::Chart(choice);
    const QJsonArray cells = o["cells"].toArray();
    ASSERT_EQ(cells.size(), 13);
    for (int row = 0; row < 13; ++row) {
        const QJsonArray cols = cells[row].toArray();
        ASSERT_EQ(cols.size(), 15) << row;
        for (int col = 0; col < 15; ++col)
            EXPECT_EQ(cols[col].toString().toStdString(), g.cells[row][col]) << row << "," << col;
    }
    EXPECT_EQ(cells[2].toArray()[1].toString(), "F#");
    EXPECT_EQ(cells[3].toArray()[0].toString(), " - "); // the second mode of Harmonic Minor
    EXPECT_EQ(cells[4].toArray()[0].toString(), "Chord Type");
    // One colour name for each of the 13 rows, in row order.
    EXPECT_EQ(o["colours"].toArray(), QJsonArray({"default", "default", "black", "black", "green", "red",
                                                  "red", "red", "blue", "black", "black", "black", "black"}));

    // A position works like the name; --interval shows semitones.
    const Result i = Scales({"--scale", "12", "--interval", "--json"});
    ASSERT_EQ(i.code, 0) << i.err.toStdString();
    const QJsonArray first = QJsonDocument::fromJson(i.out.toUtf8()).object()["cells"].toArray()[6].toArray();
    // The row's label differs from the name that --scale takes: "Lead Whole-tone" is refused below
    // in favour of "Leading Whole-tone".
    EXPECT_EQ(first[0].toString(), "Lead Whole-tone");
    // The seventh note is shown as its distance of 11 semitones instead of a note name.
    EXPECT_EQ(first[7].toString(), "11");

    const Result d = Scales({"--scale", "Double Harmonic", "--json"});
    ASSERT_EQ(d.code, 0) << d.err.toStdString();
    const QJsonArray chart = QJsonDocument::fromJson(d.out.toUtf8()).object()["cells"].toArray();
    QStringList firstMode;
    // Column 0 holds the mode's name and 1 to 7 its notes.
    for (int col = 0; col < 8; ++col)
        firstMode << chart[6].toArray()[col].toString();
    EXPECT_EQ(firstMode, QStringList({"Double Harmonic", "C", "Db", "E", "F", "G", "Ab", "B"}));
    EXPECT_EQ(chart[2].toArray()[1].toString(), "Maj7");
}

struct BadCase {
    QStringList args;
    const char* accepted; // part of the message that names what is accepted
};

TEST(ScalesCommand, ABadValueNamesWhatIsAcceptedAndExitsWithUsage) {
    // Key names depend on --sharp: "F#" is refused without it and "Gb" with it, and each message
    // offers the other spelling. Position 15 is one past the last scale, and chords count from 1,
    // so 0 is refused as well as "VIII".
    const BadCase cases[] = {
        {{"--scale", "15"}, "0 to 14"},      {{"--scale", "Lead Whole-tone"}, "\"Leading Whole-tone\""},
        {{"--key", "F#"}, "\"Gb\""},         {{"--key", "Gb", "--sharp"}, "\"F#\""},
        {{"--key", "H"}, "\"Bb\""},          {{"--chords-of", "0"}, "1 to 7"},
        {{"--chords-of", "VIII"}, "1 to 7"},
    };
    for (const BadCase& c : cases) {
        const Result r = Scales(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.accepted))) << r.err.toStdString();
        // No chart is printed for a bad value, not even one with defaults in its place.
        EXPECT_TRUE(r.out.isEmpty());
    }
}

} // namespace
