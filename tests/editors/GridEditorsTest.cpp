// The preset and chord sequence editors: the grids show the element, a cell is opened and chosen
// with the mouse or the keyboard alone, and every accepted change reaches the one change stream.

#include "editors/ChordSeqEditor.h"
#include "editors/PickGrid.h"
#include "editors/PresetEditor.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace zolt;

namespace {

// Googletest builds a new fixture object for every test, so edits to the sessions and the recorded
// lists never carry over. SetUp wires callbacks in state that append to those lists, and the tests
// then drive the editors and compare three things: the cell text, the element in the session and
// the recorded reports.
class GridEditors : public ::testing::Test {
protected:
    TSession device, resource;
    EditorState state;
    test::ScriptedDialogs dialogs;
    QStringList statuses, changes;
    // Declared after the sessions, state, dialogs and lists, so the editors are destroyed first,
    // while everything they were set up with still exists.
    std::unique_ptr<PresetEditor> presets;
    std::unique_ptr<ChordSeqEditor> chords;

    void SetUp() override {
        device.SetRangeCheck(true);
        state.DeviceSession = &device;
        state.ResourceSession = &resource;
        state.ShownSession = &device;
        state.dialogs = &dialogs;
        state.ShowStatus = [this](const QString& t) { statuses << t; };
        // Each report becomes "kind slot what": "0 1 DRONE Octave" is kind 0, slot 1, and the rest
        // is the text. The text is put in last, so a percent sign in it can't be taken for a
        // placeholder.
        state.ElementChanged = [this](ElementKind kind, int slot, const QString& what) {
            changes << QString("%1 %2 %3").arg(int(kind)).arg(slot).arg(what);
        };
        state.CurrentPreset = 1;
        state.CurrentChordSeq = 2;
        presets = std::make_unique<PresetEditor>(state);
        // Must come before ShowPreset: without the filled tables the cells below the titles stay
        // empty, as the first test shows.
        presets->PresetTableLookupFill();
        presets->ShowPreset(1, device);
        presets->show();
        chords = std::make_unique<ChordSeqEditor>(state);
        chords->ShowChordSeq(2, device);
        chords->show();
        // Lets the show and layout events run, so that cell rectangles and focus are usable when
        // the test body starts.
        QApplication::processEvents();
    }

    // The open drop-down editor of grid, if any.
    static QComboBox* openEditor(PickGrid* grid) { return grid->findChild<QComboBox*>(); }

    // Waits for the open list of grid's editor.
    static QAbstractItemView* openList(PickGrid* grid) {
        QComboBox* combo = nullptr;
        // Runs the event loop until the editor exists and its list is visible, or for five
        // seconds. The search is repeated on each poll because the editor may appear late, and the
        // null test comes first so that view() is never called without a combo box.
        const bool open =
            QTest::qWaitFor([&] { return (combo = openEditor(grid)) && combo->view()->isVisible(); }, 5000);
        // EXPECT rather than ASSERT, since an ASSERT can only return from a void function. The
        // caller gets null and has to stop with its own ASSERT_TRUE.
        EXPECT_TRUE(open) << "the list did not drop down";
        return open ? combo->view() : nullptr;
    }

    PickGrid* drone() const { return presets->grid(Grid::PreDrone); }
};

// Uses its own editor without the table fill, because the fixture's editor has already been filled
// in SetUp.
TEST_F(GridEditors, NothingShowsBeforeTheTablesAreFilled) {
    PresetEditor early(state);
    early.ShowPreset(0, device);
    EXPECT_EQ(early.grid(Grid::PreDrone)->cell(1, 3), "");
    EXPECT_EQ(early.grid(Grid::PreDrone)->cell(0, 3), "Octave") << "titles are fixed";
}

// cell() takes the row first, then the column. Row 0 holds the titles and column 0 the row names,
// so cell(1, 3) is the first data row under "Octave".
TEST_F(GridEditors, ShowPresetFillsEveryGridFromThePreset) {
    EXPECT_EQ(drone()->cell(0, 0), "DRONE");
    EXPECT_EQ(drone()->cell(1, 3), "4");
    EXPECT_EQ(presets->grid(Grid::PreMotif)->cell(2, 0), "    2");
    EXPECT_EQ(presets->grid(Grid::PreMotif)->cell(2, 5), "");
    EXPECT_EQ(presets->grid(Grid::PreLFO)->cell(3, 3), "100%");
    EXPECT_EQ(presets->grid(Grid::PreMod)->cell(3, 4), "10") << "offset 20 held to Mot1Posi's 10";
    // After the show the target-value list belongs to MOD 8 (destination 9, "DroneType" 1-4).
    EXPECT_EQ(presets->DestValueList(), (QStringList{"1", "2", "3", "4"}));
    // The value list follows the clicked MOD row: it goes from the 4 entries of MOD 8 to the 100
    // of MOD 1.
    presets->sgPreModClick(1);
    EXPECT_EQ(presets->DestValueList().size(), 100) << "MOD 1 aims at PadPosi";

    // Only the text line is replaced, not the parsed Drone field. The cell can go from "4" to "6"
    // only if ShowPreset reads the line again.
    device.Presets[1]->Layers[2].Line = "<PreL03-6,1,10,0,0,0,0,75,5,1,0,0,1,0,0,100,1,1,3,3>";
    presets->ShowPreset(1, device);
    EXPECT_EQ(drone()->cell(1, 3), "6") << "the lines are parsed before the show";
}

TEST_F(GridEditors, TheKeyboardAloneOpensChoosesAndCancels) {
    drone()->setFocus();
    drone()->setCurrentCell(1, 3);
    QTest::keyClick(drone(), Qt::Key_F2);
    EXPECT_EQ(openEditor(drone()), nullptr) << "F2 is the help key";

    QTest::keyClick(drone(), Qt::Key_Return);
    QAbstractItemView* list = openList(drone());
    ASSERT_TRUE(list);
    // "4" sits at row 2 of the list, so one Down reaches row 3, "5", which is the value expected
    // in both the cell and the session.
    EXPECT_EQ(list->currentIndex().row(), 2) << "the list opens on the cell's entry";
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drone()->cell(1, 3) == QString("5"); }, 5000))
        << "drone()->cell(1, 3)";
    EXPECT_EQ(device.Presets[1]->Drone.Position, 5);
    EXPECT_EQ(changes, QStringList{"0 1 DRONE Octave"});
    // Qt removes a closed editor from the event loop, a little after the commit. Without this wait
    // the next openList could find the old combo box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openEditor(drone()); }, 5000));

    QTest::keyClick(drone(), Qt::Key_Down, Qt::AltModifier);
    list = openList(drone());
    ASSERT_TRUE(list);
    // Moves the highlight off the current entry first, so that Escape has a different choice to
    // throw away.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openEditor(drone()); }, 5000));
    // Gives a late commit the chance to arrive before the values are checked.
    QApplication::processEvents();
    EXPECT_EQ(drone()->cell(1, 3), "5");
    EXPECT_EQ(device.Presets[1]->Drone.Position, 5);
    EXPECT_EQ(changes.size(), 1) << "a cancelled list changes nothing";
}

TEST_F(GridEditors, TheMouseOpensWithADoubleClickAndChoosesWithAClick) {
    PickGrid* pad = presets->grid(Grid::PrePad);
    // visualRect is in viewport coordinates, which is why the mouse events go to the viewport and
    // not to the grid itself.
    const QRect cell = pad->visualRect(pad->model()->index(1, 4));
    // A double click as the platform delivers it: press, release, double-click press, release.
    QTest::mouseClick(pad->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(pad->viewport(), Qt::LeftButton, {}, cell.center());
    QAbstractItemView* list = openList(pad);
    ASSERT_TRUE(list);
    const QModelIndex entry = list->model()->index(3, 0); // "1/8T"
    // An entry scrolled out of view has its rectangle outside the viewport, and the click would
    // miss it.
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pad->cell(1, 4) == QString("1/8T"); }, 5000))
        << "pad->cell(1, 4)";
    // The stored value counts from 1 and the list rows from 0: row 3, "1/8T", is stored as 4.
    EXPECT_EQ(device.Presets[1]->Pad.Strum, 4);
    EXPECT_EQ(changes, QStringList{"0 1 PAD Strum"});
}

// A list that drops down while the button of the double-click that opened it is still held stays
// open when that button comes up over it: only a later click chooses.
TEST_F(GridEditors, TheReleaseEndingTheOpeningDoubleClickChoosesNothing) {
    PickGrid* pad = presets->grid(Grid::PrePad);
    const QPoint cell = pad->visualRect(pad->model()->index(1, 4)).center();
    // A press without its release. The list is then opened by a direct call, so the button is
    // still down when it appears.
    QTest::mousePress(pad->viewport(), Qt::LeftButton, {}, cell); // held while the list drops down
    pad->setCurrentCell(1, 4);
    pad->openCurrentCell();
    QAbstractItemView* list = openList(pad);
    ASSERT_TRUE(list);
    // The list drops down below the cell: the pointer is above it, where the pop-up gets the release.
    QWidget* popup = list->window();
    // The cell's point is mapped to the screen and then into the pop-up, so the release happens
    // where the pointer was pressed.
    QTest::mouseRelease(popup, Qt::LeftButton, {}, popup->mapFromGlobal(pad->viewport()->mapToGlobal(cell)));
    QApplication::processEvents();
    EXPECT_TRUE(list->isVisible()) << "the release closed the list";
    EXPECT_TRUE(changes.isEmpty());
    const QModelIndex entry = list->model()->index(3, 0); // "1/8T"
    // A full press and release on an entry does choose, which shows that the ignored release has
    // not left the list deaf to clicks.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pad->cell(1, 4) == QString("1/8T"); }, 5000))
        << "pad->cell(1, 4)";
    EXPECT_EQ(changes, QStringList{"0 1 PAD Strum"});
}

// The open editor shows the cell's whole text beside its drop-down button, and a commit closes
// only the editor the grid opened (no warning about an editor it does not know).
TEST_F(GridEditors, TheOpenEditorShowsTheWholeTextAndClosesCleanly) {
    // Static because the message handler is a plain function pointer: its lambda can't capture a
    // local. The list therefore outlives the test and is cleared at the start.
    static QStringList warnings;
    warnings.clear();
    // The handler applies to the whole process, so the previous one is kept and put back before
    // the final check.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            // (The offscreen platform's notes about what it cannot do are not the grid's.)
            if (type == QtWarningMsg && text.contains("Editor")) warnings << text;
        });
    const struct {
        Grid grid;
        int row, column;
        const char* text;
    } cells[] = {{Grid::PreLFO, 3, 2, "16 Beats"}, {Grid::PrePad, 1, 6, "Rt+Open+Clo"}};
    presets->activateWindow(); // the editor's edit line gets and loses the focus
    QApplication::setActiveWindow(presets.get());
    for (const auto& c : cells) {
        PickGrid* grid = presets->grid(c.grid);
        ASSERT_EQ(grid->cell(c.row, c.column), c.text);
        grid->setFocus();
        grid->setCurrentCell(c.row, c.column);
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_TRUE(openList(grid));
        QLineEdit* line = openEditor(grid)->lineEdit();
        EXPECT_EQ(line->text(), c.text);
        // The edit line's margins (2 each side) and its cursor beside the text.
        EXPECT_GE(line->contentsRect().width() - line->textMargins().left() - line->textMargins().right(),
                  line->fontMetrics().horizontalAdvance(c.text) + 5)
            << c.text;
        // Return without moving takes the entry already shown, so the commit and close path runs
        // with the text unchanged.
        QTest::keyClick(openEditor(grid)->view(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !openEditor(grid); }, 5000));
        QApplication::processEvents();
    }
    // A typed entry taken with Enter.
    drone()->setFocus();
    drone()->setCurrentCell(1, 3);
    // Typing a character on the cell opens the editor with that character as its text, with no
    // Return needed first.
    QTest::keyClick(drone(), Qt::Key_5);
    ASSERT_TRUE(openEditor(drone()));
    QTest::keyClick(openEditor(drone()), Qt::Key_Return); // the editor first, then its edit line
    ASSERT_TRUE(QTest::qWaitFor([&] { return drone()->cell(1, 3) == QString("5"); }, 5000));
    QApplication::processEvents();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(GridEditors, ATypedTextNotInTheListIsRefusedOnTheStatusStrip) {
    drone()->setFocus();
    drone()->setCurrentCell(1, 3);
    QTest::keyClick(drone(), Qt::Key_7);
    QComboBox* combo = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (combo = openEditor(drone())); }, 5000));
    EXPECT_EQ(combo->currentText(), "7");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    // The refusal is reported through ShowStatus, so its arrival is the sign that the entry has
    // been handled. The cell and the session must still hold 4.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.size() == 1; }, 5000)) << "statuses.size()";
    EXPECT_TRUE(statuses[0].startsWith("\"7\" is not in the list of \"Octave\""))
        << statuses[0].toStdString();
    EXPECT_EQ(drone()->cell(1, 3), "4");
    EXPECT_EQ(device.Presets[1]->Drone.Position, 4);
    EXPECT_TRUE(changes.isEmpty());

    // A typed text of the list is taken like a choice.
    QTest::keyClick(drone(), Qt::Key_6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return (combo = openEditor(drone())); }, 5000));
    // Key_Enter is the keypad key and Key_Return the main one; both have to commit.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Enter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drone()->cell(1, 3) == QString("6"); }, 5000))
        << "drone()->cell(1, 3)";
    EXPECT_EQ(device.Presets[1]->Drone.Position, 6);
}

TEST_F(GridEditors, SpecialCellsAnswerWithTheirMessageAndChangeNothing) {
    const std::string layer8 = device.Presets[1]->Layers[7].Line;
    // The validators take the column before the row, the reverse of cell(): 5, 2 here is the cell
    // read below as cell(2, 5). Calling them directly tests the rule without opening a list.
    presets->sgPreValidateEntry(presets->grid(Grid::PreMotif), 5, 2, "40");
    presets->sgPreValidateEntry(presets->grid(Grid::PreLFO), 3, 3, "50%");
    EXPECT_EQ(dialogs.messages, (QStringList{"Velocity-Low has a single value for both Motifs..",
                                             "LFO 3 Probability is always 100%."}));
    EXPECT_EQ(presets->grid(Grid::PreMotif)->cell(2, 5), "");
    EXPECT_EQ(presets->grid(Grid::PreLFO)->cell(3, 3), "100%");
    EXPECT_EQ(device.Presets[1]->Layers[7].Line, layer8);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(GridEditors, ADestinationChangeShowsTheNewListsFirstEntry) {
    PickGrid* mod = presets->grid(Grid::PreMod);
    presets->sgPreValidateEntry(mod, 3, 1, "GlobalKey");
    EXPECT_EQ(mod->cell(1, 3), "GlobalKey");
    // The new destination resets Offset to 0 and the cell shows the list's first entry. The reset
    // sends no report of its own: the list at the end holds one entry for the destination and one
    // for the later pick of "5".
    EXPECT_EQ(mod->cell(1, 4), "1");
    EXPECT_EQ(device.Presets[1]->Mods[1].Offset, 0);
    EXPECT_EQ(presets->DestValueList().size(), 13);
    presets->sgPreValidateEntry(mod, 4, 1, "5");
    EXPECT_EQ(device.Presets[1]->Mods[1].Offset, 5);
    EXPECT_EQ(changes, (QStringList{"0 1 MOD Destination", "0 1 MOD Dest Val"}));
}

TEST_F(GridEditors, AResourceElementCannotBeEdited) {
    state.ResourceShown = true;
    presets->SetEditable(false);
    chords->SetEditable(false);
    presets->ShowPreset(3, resource);
    for (Grid g : PresetGrids())
        EXPECT_FALSE(presets->grid(g)->isEnabled());
    for (Grid g : ChordSeqGrids())
        EXPECT_FALSE(chords->grid(g)->isEnabled());
    QTest::mouseDClick(drone()->viewport(), Qt::LeftButton, {},
                       drone()->visualRect(drone()->model()->index(1, 3)).center());
    QApplication::processEvents();
    EXPECT_EQ(openEditor(drone()), nullptr);
    // Disabled grids stop only the mouse and keyboard. The direct calls check that the validators
    // refuse the edit as well, leaving the device elements as they were.
    presets->sgPreValidateEntry(drone(), 3, 1, "6");
    chords->SeqValidateEntry(chords->grid(Grid::Structure), 1, 1, "C");
    EXPECT_EQ(device.Presets[1]->Drone.Position, 4);
    EXPECT_EQ(device.ChordSeqs[2]->Structure[0].Section, 1);
    EXPECT_TRUE(changes.isEmpty());

    state.ResourceShown = false;
    presets->SetEditable(true);
    EXPECT_TRUE(drone()->isEnabled());
}

TEST_F(GridEditors, ChordSequenceRowsShowBlankAndTakeTheirSectionColour) {
    PickGrid* structure = chords->grid(Grid::Structure);
    PickGrid* grid = chords->grid(Grid::ChordChange);
    EXPECT_EQ(grid->cell(0, 6), "1/4 Notes");
    EXPECT_EQ(grid->cell(7, 0), "B");
    EXPECT_EQ(grid->cell(7, 1), "1");
    EXPECT_EQ(grid->item(7, 2)->foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(grid->item(18, 6)->foreground().color(), QColor(0, 0, 128));

    // Grid rows are one ahead of the array because of the title row: Structure[5] is row 6 and
    // Changes[1] is row 2. A Section or a Length of 0 makes its row blank.
    device.ChordSeqs[2]->Structure[5].Section = 0;
    device.ChordSeqs[2]->Sections[0].Changes[1].Length = 0;
    // The fields were set directly, so the text line is brought up to date before the show.
    device.ChordSeqs[2]->BuildLine();
    chords->ShowChordSeq(2, device);
    EXPECT_EQ(structure->cell(6, 1), "");
    EXPECT_EQ(structure->cell(6, 2), "");
    EXPECT_EQ(grid->cell(2, 3), "");

    // Length is still 0, so the new Mode is stored and reported while the row stays blank.
    chords->SeqValidateEntry(grid, 3, 2, "Dorian");
    EXPECT_EQ(device.ChordSeqs[2]->Sections[0].Changes[1].Mode, 2);
    EXPECT_EQ(grid->cell(2, 3), "") << "stored, and the row is blank again";

    // Giving row 6 a section again brings back its repeat cell, filled from the stored Repeats,
    // and its colour, the same green as the section B rows of the other grid.
    chords->SeqValidateEntry(structure, 1, 6, "B");
    EXPECT_EQ(structure->cell(6, 1), "B");
    EXPECT_EQ(structure->cell(6, 2), ":\u2551 " + QString::number(device.ChordSeqs[2]->Structure[5].Repeats));
    EXPECT_EQ(structure->item(6, 2)->foreground().color(), QColor(0, 128, 0));
    // The edit has also rewritten the text line, where slot 2 is numbered 3.
    EXPECT_EQ(QString::fromStdString(device.ChordSeqs[2]->StrLine.Line).left(7), "<CSeq3-");
    EXPECT_EQ(changes, (QStringList{"3 2 Mode", "3 2 Sect."}));

    // A repeat text that is refused adds one status message and no change report, so the count
    // stays at the two accepted edits.
    chords->SeqValidateEntry(structure, 2, 6, ":| 9");
    EXPECT_EQ(statuses.size(), 1);
    EXPECT_EQ(changes.size(), 2);
}

} // namespace
