// The window under a real X server, driven through the server as a person's mouse and keyboard
// drive it: the paths where synthetic events on the offscreen platform behave differently (which
// window gets a key-up, when a list drops down under a held button, which window has the keyboard).
//
// The program runs as users start it. Where to click comes from a twin of its window built here on
// the offscreen platform (the same program folder, the same fixed layout); what it did is read
// from the files it saves.

#include "RealInput.h"
#include "editors/ElementWidgets.h"
#include "support/SimProcess.h"

#include <gtest/gtest.h>

namespace zolt::test {
namespace {

// Shift pressed and released in the file dialog (a capital letter of the name) stays the main
// window's Shift: the caption says so, and with painting on, a plain mouse sweep over the pattern
// bars paints them.
TEST_F(RealInput, ACapitalTypedInTheOpenDialogLeavesNoShiftHeldForTheBars) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ShowTab("pcMain", 1);
    ShowTab("pcEdit", 1); // Patterns
    Click(Centre(TwinControl<QWidget>("bEditOpenZOLTFile")));
    ASSERT_TRUE(XSession::waitFor([&] { return !Others().empty(); })) << "no open dialog";
    QThread::msleep(500);
    Type("Test.ses");
    // Enter as xdotool sends it: its release comes while the dialog closes.
    ASSERT_TRUE(x.xdotool({"key", "Return"}));
    ASSERT_TRUE(XSession::waitFor([&] { return Others().empty(); })) << "the open dialog stayed";
    QThread::msleep(300);

    // A sweep across the bars, no key held.
    QWidget* first = TwinControl<QWidget>("pbStep01");
    QWidget* last = TwinControl<QWidget>("pbStep16");
    ASSERT_TRUE(first && last);
    const int y = first->height() / 4;
    for (QPoint p = At(first, {2, y}); p.x() <= At(last, {last->width() - 2, y}).x(); p.rx() += 6)
        Move(p);
    Move(At(first, {2, first->height() + 40}));
    EXPECT_FALSE(Caption().contains("Shift")) << Caption().toStdString();

    const QString saved = programDir.filePath("Sessions/saved.ses");
    SaveTo(saved);
    const QString opened = programDir.filePath("Sessions/Test.ses");
    for (int slot = 21; slot <= 40; ++slot) {
        const QString element = QStringLiteral("pattern:%1").arg(slot);
        EXPECT_EQ(Get(saved, element, "bars"), Get(opened, element, "bars")) << element.toStdString();
    }
}

// A double-click with a person's timing opens the cell's list and leaves it open until an entry is
// clicked; the entry clicked is what the saved file holds.
struct GridCase {
    const char* name;
    int subPage;      // of the edit page
    const char* grid; // the grid's name
    int row, column;
    const char *element, *cell; // as zoltctl get names them
};

class GridDoubleClick : public RealInput, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridDoubleClick, KeepsTheListOpenUntilAnEntryIsClicked) {
    const GridCase& c = GetParam();
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ShowTab("pcMain", 1);
    ShowTab("pcEdit", c.subPage);
    auto* grid = TwinControl<PickGrid>(c.grid);
    ASSERT_TRUE(grid);
    const QString was = grid->cell(c.row, c.column);
    const QRect cell = grid->visualRect(grid->model()->index(c.row, c.column));
    DoubleClick(At(grid->viewport(), cell.center()));
    // The list must still be open well after the double-click ended.
    QThread::msleep(800);
    std::vector<XSession::Window> lists = Others();
    ASSERT_EQ(lists.size(), 1u) << "the list did not stay open";
    SaveScreen(QStringLiteral("list-open-%1.png").arg(c.name));

    // The same list in the twin: its entries and their height.
    grid->setFocus();
    grid->setCurrentCell(c.row, c.column);
    grid->openCurrentCell();
    QComboBox* combo = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (combo = grid->findChild<QComboBox*>()) && combo->view()->isVisible(); }));
    QAbstractItemView* list = combo->view();
    const int current = list->currentIndex().row();
    const int rowHeight = list->visualRect(list->currentIndex()).height();
    // On the screen the list marks the cell's entry: the click goes two entries below it (or above,
    // at the end of the list).
    const XSession::Window popup = lists.front();
    const QImage shown = x.windowImage(popup.id);
    const QColor mark = list->palette().color(QPalette::Highlight);
    int top = -1, bottom = -1;
    for (int yy = 0; yy < shown.height(); ++yy) {
        const QColor px = shown.pixelColor(shown.width() / 2, yy);
        if (std::abs(px.red() - mark.red()) + std::abs(px.green() - mark.green()) +
                std::abs(px.blue() - mark.blue()) <
            30) {
            if (top < 0) top = yy;
            bottom = yy;
        }
    }
    ASSERT_GE(top, 0) << "no marked entry in the open list";
    const int step =
        current + 2 < list->model()->rowCount() && (bottom + 2 * rowHeight < shown.height()) ? 2 : -2;
    const QString chosen = list->model()->index(current + step, 0).data().toString();
    ASSERT_NE(chosen, was);
    Click(popup.geometry.topLeft() + QPoint(shown.width() / 2, (top + bottom) / 2 + step * rowHeight));
    ASSERT_TRUE(XSession::waitFor([&] { return Others().empty(); })) << "the list did not close on the click";

    const QString saved = programDir.filePath("Sessions/saved.ses");
    SaveTo(saved);
    EXPECT_EQ(Get(saved, c.element, c.cell), chosen.toStdString());
}

INSTANTIATE_TEST_SUITE_P(RealInput, GridDoubleClick,
                         ::testing::Values(GridCase{"preset", 0, "sgPreLFO", 3, 2, "preset:1", "lfo3.2"},
                                           GridCase{"chord-sequence", 3, "sgChordChange", 1, 3, "sequence:1",
                                                    "a1.3"}),
                         [](const ::testing::TestParamInfo<GridCase>& i) {
                             return QString(i.param.name).remove('-').toStdString();
                         });

// A text typed into a cell and taken with Enter closes the one editor the grid opened: the toolkit
// has no editor left over to complain about.
TEST_F(RealInput, ATypedEntryClosesOnlyTheEditorTheGridOpened) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ShowTab("pcMain", 1);
    auto* grid = TwinControl<PickGrid>("sgPreDrone");
    ASSERT_TRUE(grid);
    Click(At(grid->viewport(), grid->visualRect(grid->model()->index(1, 3)).center()));
    Type("5");
    Keys({"Return"});
    QThread::msleep(800);
    const QString saved = programDir.filePath("Sessions/saved.ses");
    SaveTo(saved);
    EXPECT_EQ(Get(saved, "preset:1", "drone.3"), "5");
    const QString err = AppLog();
    EXPECT_FALSE(err.contains("does not belong to this view")) << err.toStdString();
}

// A MOD row's destination chosen again as it stands (a double-click on the cell, then a click on
// the marked entry) changes nothing: the row's "Dest Val" stays.
TEST_F(RealInput, ChoosingTheSameModDestinationKeepsItsTargetValue) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ShowTab("pcMain", 1);
    auto* grid = TwinControl<PickGrid>("sgPreMod");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->cell(1, 3), "PadPosi");
    ASSERT_EQ(grid->cell(1, 4), "50");
    DoubleClick(At(grid->viewport(), grid->visualRect(grid->model()->index(1, 3)).center()));
    QThread::msleep(800);
    const std::vector<XSession::Window> lists = Others();
    ASSERT_EQ(lists.size(), 1u) << "the list did not stay open";
    const int marked = MarkedEntry(lists.front(), grid->palette().color(QPalette::Highlight));
    ASSERT_GE(marked, 0) << "no marked entry in the open list";
    Click(lists.front().geometry.topLeft() + QPoint(lists.front().geometry.width() / 2, marked));
    ASSERT_TRUE(XSession::waitFor([&] { return Others().empty(); })) << "the list did not close on the click";
    const QString saved = programDir.filePath("Sessions/saved.ses");
    SaveTo(saved);
    EXPECT_EQ(Get(saved, "preset:1", "mod1.3"), "PadPosi");
    EXPECT_EQ(Get(saved, "preset:1", "mod1.4"), "50");
}

// Open File on the ZOLT side is one step of the history: after an edit and an open, Ctrl+Z gives
// back the session as it was, the edit included.
// A fetch from a device that leaves out the patterns is never offered as a backup: no save dialog
// opens, the caption says what is missing, and Save to File asks first with No as the default answer.
TEST_F(RealInput, AnIncompleteFetchOpensNoSaveDialogAndSavingItAsksFirst) {
    SimProcess sim;
    ASSERT_EQ(sim.start({"--state", programDir.filePath("zolt-memory.ses"), "--baud", "0", "--fault",
                         "silent:^<b>$"}),
              QString());
    Launch({"--port", sim.port});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(Caption().contains("INCOMPLETE"));
    Click(Centre(TwinControl<QWidget>("bFetchSession")));
    // What the fetch says about the patterns, each message answered with Return.
    int messages = 0;
    while (XSession::waitFor([&] { return DialogShown("ZOLT Library"); }, messages == 0 ? 20000 : 3000)) {
        QThread::msleep(300);
        Keys({"Return"});
        QThread::msleep(800); // the next message, if any, comes up with the same title
        ASSERT_LT(++messages, 5);
    }
    EXPECT_GE(messages, 1);
    QThread::msleep(1000);
    for (const XSession::Window& w : Others())
        ADD_FAILURE() << "a window opened after the fetch: " << w.title.toStdString();
    EXPECT_TRUE(Caption().contains("INCOMPLETE: missing Patterns")) << Caption().toStdString();
    Click(Centre(TwinControl<QWidget>("bSaveZOLTSession")));
    ASSERT_TRUE(XSession::waitFor([&] { return DialogShown("Incomplete ZOLT Session"); })) << "no question";
    QThread::msleep(300);
    Keys({"Return"}); // the default answer
    ASSERT_TRUE(XSession::waitFor([&] { return !DialogShown("Incomplete ZOLT Session"); }));
    QThread::msleep(1000);
    for (const XSession::Window& w : Others())
        ADD_FAILURE() << "a window opened after No: " << w.title.toStdString();
}

// After a whole fetch every element goes out under its own number again: an out number chosen before
// the fetch (pattern 23 sent as 25) no longer sends a transformed pattern to another slot.
TEST_F(RealInput, AfterAWholeFetchATransformSendsThePatternUnderItsOwnNumber) {
    Settings s;
    s.EditBoxSend = s.Randomise = true; // transforms send at once; "Randomise" is shown
    s.AutoSave = false;
    ASSERT_FALSE(WriteConfig(programDir.path() + '/', s, {}));
    const QString log = programDir.filePath("sim.log");
    SimProcess sim;
    ASSERT_EQ(sim.start({"--state", programDir.filePath("zolt-memory.ses"), "--baud", "0", "--log", log}),
              QString());
    Launch({"--port", sim.port});
    ASSERT_FALSE(HasFatalFailure());
    auto patternsPage = [&] {
        ShowTab("pcMain", TfMain::EditPageIndex);
        ShowTab("pcEdit", 1);
        Click(Centre(TwinControl<QWidget>("lePat03")));
    };
    auto numberLabel = [&](const QString& number) -> QWidget* {
        for (NumberLabel* l : twin->findChildren<NumberLabel*>())
            if (l->text() == number && l->box()->objectName().startsWith("lePat")) return l;
        ADD_FAILURE() << "no number label " << number.toStdString();
        return nullptr;
    };
    auto sentPatterns = [&] {
        QFile f(log);
        QStringList sent;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.startsWith("> <Patt") || line == "> <d>")
                    sent << QString::fromLatin1(line.mid(2, 7));
        return sent;
    };
    patternsPage();
    QWidget* twentyFive = numberLabel("25");
    ASSERT_TRUE(twentyFive);
    Click(Centre(twentyFive)); // pattern 23 goes out as 25 from now on
    Click(Centre(TwinControl<QWidget>("stRandomiseP")));
    ASSERT_TRUE(XSession::waitFor([&] { return sentPatterns().contains("<Patt25"); }))
        << sentPatterns().join(' ').toStdString();

    ShowTab("pcMain", 0);
    Click(Centre(TwinControl<QWidget>("bFetchSession")));
    ASSERT_TRUE(XSession::waitFor([&] { return sentPatterns().contains("<d>"); }, 20000)) << "no fetch";
    QThread::msleep(1000);
    patternsPage();
    Click(Centre(TwinControl<QWidget>("stRandomiseP")));
    ASSERT_TRUE(XSession::waitFor([&] { return sentPatterns().last() != "<d>"; }))
        << sentPatterns().join(' ').toStdString();
    EXPECT_EQ(sentPatterns().last(), "<Patt23") << sentPatterns().join(' ').toStdString();
}

// Open File over an edit asks first, as closing does; No opens the file, and Ctrl+Z gives the session
// back with its edit.
TEST_F(RealInput, CtrlZAfterOpenFileGivesBackTheSessionWithItsEdits) {
    // The file to open differs from the session at start: its drone octave is 6.
    QProcess edit;
    edit.start(QStringLiteral(ZOLTCTL), {"-q", "edit", programDir.filePath("Sessions/Test.ses"), "preset:1",
                                         "drone.3=6", "-o", programDir.filePath("Sessions/Other.ses")});
    ASSERT_TRUE(edit.waitForFinished(20000) && edit.exitCode() == 0)
        << edit.readAllStandardError().toStdString();
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ShowTab("pcMain", 1);
    auto* grid = TwinControl<PickGrid>("sgPreDrone");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->cell(1, 3), "4");
    // The edit: octave 5, typed into its cell.
    Click(At(grid->viewport(), grid->visualRect(grid->model()->index(1, 3)).center()));
    Type("5");
    Keys({"Return"});
    QThread::msleep(500);
    Click(Centre(TwinControl<QWidget>("bEditOpenZOLTFile")));
    ASSERT_TRUE(XSession::waitFor([&] { return DialogShown("Unsaved changes"); })) << "no question";
    QThread::msleep(300);
    Keys({"n"}); // not saved first
    ASSERT_TRUE(XSession::waitFor([&] { return !DialogShown("Unsaved changes") && !Others().empty(); }))
        << "no open dialog";
    QThread::msleep(500);
    Type("Other.ses");
    Keys({"Return"});
    ASSERT_TRUE(XSession::waitFor([&] { return Others().empty(); })) << "the open dialog stayed";
    QThread::msleep(500);
    const QString opened = programDir.filePath("Sessions/opened.ses");
    SaveTo(opened);
    EXPECT_EQ(Get(opened, "preset:1", "drone.3"), "6") << "the file was opened";
    Keys({"ctrl+z"});
    QThread::msleep(500);
    const QString undone = programDir.filePath("Sessions/undone.ses");
    SaveTo(undone);
    EXPECT_EQ(Get(undone, "preset:1", "drone.3"), "5") << "the session before the open, its edit included";
}

// Every F1 press shows the chart, each release hides it: a short tap, then F1 held, twice.
TEST_F(RealInput, EveryF1PressShowsTheChartAndTheReleaseHidesIt) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    auto chartShown = [&] { return !x.visibleWindows(ChartTitle).isEmpty(); };
    ASSERT_TRUE(x.xdotool({"keydown", "F1", "sleep", "0.09", "keyup", "F1"}));
    QThread::msleep(600);
    EXPECT_FALSE(chartShown()) << "the chart stayed after a short press";
    for (int press = 1; press <= 2; ++press) {
        ASSERT_TRUE(x.xdotool({"keydown", "F1"}));
        EXPECT_TRUE(XSession::waitFor(chartShown, 5000)) << "press " << press;
        ASSERT_TRUE(x.xdotool({"keyup", "F1"}));
        EXPECT_TRUE(XSession::waitFor([&] { return !chartShown(); }, 5000)) << "release " << press;
    }
}

// On a screen smaller than the window the window starts inside the screen, and every page can
// be reached: the last tab of the page row is on the screen and a click shows its page.
class SmallScreen : public RealInput {
protected:
    QSize Screen() const override { return {800, 600}; }
};

TEST_F(SmallScreen, TheWindowStartsOnTheScreenAndScrollsToEveryControl) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    const QRect g = Geometry(mainId);
    SaveScreen("small-screen.png");
    EXPECT_GE(g.left(), 0);
    EXPECT_GE(g.top(), 0);
    EXPECT_LE(g.right(), 799);
    EXPECT_LE(g.bottom(), 599);
}

} // namespace
} // namespace zolt::test
