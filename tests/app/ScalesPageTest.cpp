// The "  Scales " page: its controls, the chart it shows for them, and the start-up's first chart.

#include "WindowFixture.h"

#include "app/ScalesPage.h"
#include "scales/ScalesChart.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTableWidget>

namespace zolt::test {
namespace {

// Operates the scales page through its named controls and reads the chart back from the table's
// cells. The fixture puts a default session on disk, opens the window, runs the start-up and then
// looks up the table that the tests share. Expectations come in two forms: rows written out by
// hand, which pin the musical content, and a comparison of the whole table with scales::Chart for
// the same choice, which shows that the page passes its controls on correctly.
class ScalesPageTest : public WindowFixture {
protected:
    QTableWidget* grid = nullptr;
    void SetUp() override {
        WriteSession(DefaultSes());
        MakeWindow();
        w->FormActivate();
        grid = Find<QTableWidget>("sgScales");
    }
    // click() acts as the user does and emits clicked as well as toggled, while setChecked would
    // emit toggled alone.
    void Click(const QString& name) { Find<QRadioButton>(name)->click(); }
    // Column 0 holds the row titles, so Row(6, 1) reads columns 1 to 7, one octave. Every cell
    // asked for must have an item, since the pointer is used unchecked.
    QStringList Row(int row, int from, int count = 7) {
        QStringList cells;
        for (int c = from; c < from + count; ++c)
            cells << grid->item(row, c)->text();
        return cells;
    }
    // The grid holds exactly the chart of what the controls choose.
    void ExpectGridIsTheChart(const scales::ChartChoice& choice) {
        // Stops at the first differing cell and names its row and column. A failed ASSERT leaves
        // only this helper; the calling test goes on.
        const scales::ChartGrid g = scales::Chart(choice);
        for (int r = 0; r < scales::ChartRows; ++r)
            for (int c = 0; c < scales::ChartColumns; ++c)
                ASSERT_EQ(grid->item(r, c)->text().toStdString(), g.cells[r][c]) << r << "," << c;
    }
};

TEST_F(ScalesPageTest, StartUpShowsMajorInCWithTheChordsOfModeOne) {
    auto* scale = Find<QComboBox>("cbScaleSelect");
    ASSERT_EQ(scale->count(), 15);
    EXPECT_EQ(scale->currentIndex(), 0);
    EXPECT_EQ(scale->itemText(12), "Leading Whole-tone");
    EXPECT_TRUE(Find<QRadioButton>("rgKey0")->isChecked());
    EXPECT_EQ(Find<QRadioButton>("rgKey1")->text(), "Db");
    EXPECT_NE(w->findChild<QWidget*>("tsTheory"), nullptr);

    EXPECT_EQ(grid->rowCount(), 13);
    // One title column and two octaves of seven: 1 + 7 + 7 = 15. The second octave therefore
    // starts at column 8.
    EXPECT_EQ(grid->columnCount(), 15);
    EXPECT_EQ(grid->item(6, 0)->text(), "Major-Ionian");
    EXPECT_EQ(Row(6, 1), (QStringList{"C", "D", "E", "F", "G", "A", "B"}));
    // The second mode begins one column further right, below the D of the row above, but is still
    // spelled from the key note C.
    EXPECT_EQ(Row(7, 2), (QStringList{"C", "D", "Eb", "F", "G", "A", "Bb"}));
    EXPECT_EQ(Row(2, 1), (QStringList{"Maj7", "m7", "m7", "Maj7", "7th", "m7", "ø 7"}));
    ExpectGridIsTheChart({});

    // Row colours, and the second octave's titles on silver.
    EXPECT_EQ(grid->item(2, 3)->foreground().color(), QColor(0, 0x80, 0));
    EXPECT_EQ(grid->item(4, 3)->foreground().color(), QColor(0xFF, 0, 0));
    EXPECT_EQ(grid->item(6, 3)->foreground().color(), QColor(0, 0, 0xFF));
    EXPECT_EQ(grid->item(9, 5)->foreground().color(), QColor(0, 0, 0));
    EXPECT_EQ(grid->item(0, 8)->background().color(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(grid->item(0, 14)->background().color(), QColor(0xC0, 0xC0, 0xC0));
    // Column 7 is the last of the first octave, so this checks the edge where the silver begins.
    EXPECT_NE(grid->item(0, 7)->background().color(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(ScalesPageTest, SharpNamesKeepTheSelectedKeyPosition) {
    Click("rgKey6"); // Gb
    // Each letter appears once in a scale, hence Cb here and not B; with sharps the same position
    // ends on E# and not F.
    EXPECT_EQ(Row(6, 1), (QStringList{"Gb", "Ab", "Bb", "Cb", "Db", "Eb", "F"}));
    Click("rgSharp_Flat1");
    EXPECT_TRUE(Find<QRadioButton>("rgKey6")->isChecked());
    EXPECT_EQ(Find<QRadioButton>("rgKey6")->text(), "F#");
    EXPECT_EQ(Find<QRadioButton>("rgKey1")->text(), "C#");
    EXPECT_EQ(Find<QRadioButton>("rgKey0")->text(), "C ");
    EXPECT_EQ(Row(6, 1), (QStringList{"F#", "G#", "A#", "B", "C#", "D#", "E#"}));
    Click("rgSharp_Flat0");
    EXPECT_EQ(Find<QRadioButton>("rgKey6")->text(), "Gb");
}

TEST_F(ScalesPageTest, IntervalDisplayDisablesTheKeyControls) {
    // A key other than the first is chosen before the switch, so that the return to note names can
    // show that it was kept.
    Click("rgKey3");
    Click("rgNoteInt1");
    EXPECT_FALSE(Find<QGroupBox>("rgKey")->isEnabled());
    EXPECT_FALSE(Find<QGroupBox>("rgSharp_Flat")->isEnabled());
    // Semitones above the key note, the same for every key: the major third is 4, the seventh is
    // 11.
    EXPECT_EQ(Row(6, 1), (QStringList{"0", "2", "4", "5", "7", "9", "11"}));
    scales::ChartChoice choice;
    choice.key = 3;
    choice.interval = true;
    ExpectGridIsTheChart(choice);
    Click("rgNoteInt0");
    EXPECT_TRUE(Find<QGroupBox>("rgKey")->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>("rgSharp_Flat")->isEnabled());
    EXPECT_EQ(Row(6, 1), (QStringList{"Eb", "F", "G", "Ab", "Bb", "C", "D"}));
}

TEST_F(ScalesPageTest, ScaleAndModeChoicesRedrawTheChart) {
    Find<QComboBox>("cbScaleSelect")->setCurrentIndex(1); // Harmonic Minor
    EXPECT_EQ(grid->item(6, 0)->text(), "Harmonic Minor");
    EXPECT_EQ(grid->item(7, 0)->text(), " - ");
    EXPECT_EQ(grid->item(1, 3)->text(), "3");

    Click("rgModeChord2");
    EXPECT_EQ(grid->item(4, 0)->text(), "Chord Type");
    EXPECT_EQ(grid->item(7, 0)->text(), "3rd");
    EXPECT_EQ(grid->item(8, 0)->text(), " - "); // the third mode, directly below its chords
    // With the third mode's chords shown, the scale row's blue is found in row 8 and the chords'
    // green in row 4, against rows 6 and 2 at start-up.
    EXPECT_EQ(grid->item(8, 3)->foreground().color(), QColor(0, 0, 0xFF));
    EXPECT_EQ(grid->item(4, 3)->foreground().color(), QColor(0, 0x80, 0));
    EXPECT_EQ(grid->item(2, 1)->foreground().color(), QColor(0, 0, 0));
    scales::ChartChoice choice;
    choice.scale = 1;
    // Counted from 0 like the button's number, so 2 is the third mode.
    choice.chordsOf = 2;
    ExpectGridIsTheChart(choice);
}

} // namespace
} // namespace zolt::test
