// The preset and chord sequence pages in the window: filled at start-up, read-only while a resource
// element is shown, and every accepted cell edit on the window's one change stream.

#include "WindowFixture.h"
#include "app/BackupPage.h"
#include "app/EditPage.h"
#include "app/LibraryTab.h"
#include "app/SetupPage.h"
#include "app/SharePage.h"
#include "workspace/AppSettings.h"
#include "workspace/DeviceController.h"
#include "workspace/FileCommands.h"
#include "workspace/SessionDocument.h"

#include "app/HelpKey.h"
#include "editors/ChordSeqEditor.h"
#include "editors/EditSessionPage.h"
#include "editors/PickGrid.h"
#include "editors/PresetEditor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <map>

namespace zolt::test {
namespace {

class GridPagesTest : public WindowFixture {
protected:
    QString library;
    void SetUp() override {
        WriteSession(DefaultSes());
        library = programDir.filePath("Library.ses");
        WriteSession(library, [](TSession& s) {
            s.Presets[2]->Pad.Position = 77;
            s.Presets[2]->ObjectsToLines();
            s.ChordSeqs[1]->Structure[0].Section = 3;
        });
        MakeWindow();
        w->FormActivate();
    }
    PickGrid* Grid(const char* name) const { return Find<PickGrid>(QString::fromLatin1(name)); }
};

TEST_F(GridPagesTest, ResourceElementsAreShownReadOnlyAndDeviceEditsAreRecorded) {
    EXPECT_TRUE(w->Page().Edit->PresetGrids()->TablesFilled());
    ASSERT_NE(w->Page().Edit->ChordSeqGrids(), nullptr);
    EXPECT_EQ(Grid("sgPreDrone")->cell(1, 3), "4") << "preset 1 shown at start-up";
    EXPECT_EQ(Grid("sgStructure")->cell(1, 1), "A") << "chord sequence 1 shown at start-up";

    dialogs.openNames.push_back(library);
    w->Files().bOpenResourceFileClick();
    QListWidget* presets = Find<QListWidget>("lbResPresets");
    presets->setCurrentRow(2);
    w->Page().Edit->Page()->lbResPresetsClick();
    EXPECT_EQ(Grid("sgPrePad")->cell(1, 3), "77");
    QListWidget* chords = Find<QListWidget>("lbResChord");
    chords->setCurrentRow(1);
    w->Page().Edit->Page()->lbResChordClick();
    EXPECT_EQ(Grid("sgStructure")->cell(1, 1), "C");
    for (const char* name :
         {"sgPreDrone", "sgPrePad", "sgPreMotif", "sgPreLFO", "sgPreMod", "sgChordChange", "sgStructure"})
        EXPECT_FALSE(Grid(name)->isEnabled()) << name;

    w->Page().Edit->Page()->leAllClick(Find<QLineEdit>("lePre01"));
    w->Page().Edit->Page()->leAllClick(Find<QLineEdit>("leChd01"));
    for (const char* name :
         {"sgPreDrone", "sgPrePad", "sgPreMotif", "sgPreLFO", "sgPreMod", "sgChordChange", "sgStructure"})
        EXPECT_TRUE(Grid(name)->isEnabled()) << name;
    EXPECT_EQ(Grid("sgPrePad")->cell(1, 3), "50");

    EXPECT_FALSE(w->Doc().Unsaved());
    w->Page().Edit->PresetGrids()->sgPreValidateEntry(Grid("sgPreDrone"), 3, 1, "6");
    EXPECT_EQ(w->Doc().DeviceSession().Presets[0]->Drone.Position, 6);
    EXPECT_TRUE(w->Doc().Unsaved());
    w->UndoClick();
    EXPECT_EQ(w->Doc().DeviceSession().Presets[0]->Layers[2].Line.rfind("<PreL03-4,", 0), 0u);
    EXPECT_FALSE(w->Doc().Unsaved());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
}

// The keys that open a grid cell's list are the ones the chart's table group names, with the
// modifiers they need (in the row's modifier columns).
TEST_F(GridPagesTest, TheChartNamesEveryKeyThatOpensACell) {
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->Page().Edit->Page()->leAllClick(Find<QLineEdit>("lePre01"));
    ASSERT_NE(w->Page().Edit->PresetGrids(), nullptr);
    PickGrid* grid = Grid("sgPreDrone");
    const Qt::KeyboardModifiers combos[] = {Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier,
                                            Qt::AltModifier};
    // Keys without text (a key with text opens the cell with it, the chart's "Type in a cell").
    const int keys[] = {Qt::Key_Return, Qt::Key_Enter,  Qt::Key_Escape,   Qt::Key_Down, Qt::Key_Up,
                        Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Home,     Qt::Key_End,  Qt::Key_F2,
                        Qt::Key_F4,     Qt::Key_Delete, Qt::Key_Backspace};
    // The key's name as the chart gives it (the main Enter key is named after the keypad's).
    auto name = [](int key) {
        return key == Qt::Key_Return ? QStringLiteral("Enter") : QKeySequence(key).toString();
    };
    const HelpGroup* tables = nullptr;
    for (const HelpGroup& g : HelpChartTable())
        if (g.title.startsWith("Tables")) tables = &g;
    ASSERT_NE(tables, nullptr);
    std::map<int, std::vector<Qt::KeyboardModifiers>> opening;
    for (int key : keys)
        for (Qt::KeyboardModifiers m : combos) {
            grid->setFocus();
            grid->setCurrentCell(1, 3);
            QKeyEvent press(QEvent::KeyPress, key, m);
            QApplication::sendEvent(grid, &press);
            QPointer<QComboBox> combo = grid->findChild<QComboBox*>();
            if (!combo) continue;
            opening[key].push_back(m);
            // Escape where the user's key goes: the open list, else the cell's edit line.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !combo || combo->view()->isVisible(); }, 5000));
            if (combo)
                QTest::keyClick(combo->view()->isVisible() ? static_cast<QWidget*>(combo->view())
                                                           : combo->lineEdit(),
                                Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->findChild<QComboBox*>(); }, 5000));
        }
    // Named in a row of the group, with the modifier (when it is needed) in that modifier's column.
    auto named = [tables, &name](int key, Qt::KeyboardModifiers m) {
        const QRegularExpression word("\\b" + name(key) + "\\b");
        for (const HelpRow& r : tables->rows) {
            const bool column = m == Qt::NoModifier || (m == Qt::ControlModifier && !r.ctrl.isEmpty()) ||
                                (m == Qt::ShiftModifier && !r.shift.isEmpty()) ||
                                (m == Qt::AltModifier && !r.alt.isEmpty());
            if (column && word.match(r.action + ' ' + r.effect).hasMatch()) return true;
        }
        return false;
    };
    EXPECT_FALSE(opening.empty());
    for (const auto& [key, mods] : opening) {
        const bool plain = std::find(mods.begin(), mods.end(), Qt::NoModifier) != mods.end();
        for (Qt::KeyboardModifiers m : mods) {
            if (plain && m != Qt::NoModifier) continue; // the key opens the cell whatever is held
            EXPECT_TRUE(named(key, m)) << name(key).toStdString() << " with modifiers " << m.toInt();
        }
    }
    EXPECT_EQ(Grid("sgPreDrone")->cell(1, 3), "4") << "nothing was chosen";
}

// The grids are built when their page is first shown; they then show exactly what grids built
// before the start-up show after the same steps.
TEST_F(GridPagesTest, GridsBuiltWhenFirstShownShowWhatEarlyGridsShow) {
    const std::unique_ptr<TfMain> first = NewWindow(programDir.path());
    TfMain& early = *first;
    early.Page().Edit->PresetGrids();
    early.Page().Edit->ChordSeqGrids();
    early.FormActivate();
    w->FormActivate();
    EXPECT_EQ(w->findChild<PickGrid*>("sgPreDrone"), nullptr) << "no grids before their page is shown";
    EXPECT_EQ(w->findChild<PickGrid*>("sgStructure"), nullptr);

    const char* const grids[] = {"sgPreDrone", "sgPrePad",      "sgPreMotif", "sgPreLFO",
                                 "sgPreMod",   "sgChordChange", "sgStructure"};
    for (TfMain* window : {&early, w.get()}) {
        window->Page().Edit->Page()->leAllClick(window->findChild<QLineEdit*>("lePre03"));
        window->Page().Edit->Page()->leAllClick(window->findChild<QLineEdit*>("leChd02"));
        window->show();
        window->findChild<QTabWidget*>("pcMain")->setCurrentIndex(1);
        window->findChild<QTabWidget*>("pcEdit")->setCurrentIndex(0);
        window->findChild<QTabWidget*>("pcEdit")->setCurrentIndex(3);
        QCoreApplication::processEvents();
    }
    for (const char* name : grids) {
        auto* a = early.findChild<PickGrid*>(name);
        auto* b = w->findChild<PickGrid*>(name);
        ASSERT_TRUE(a && b) << name;
        EXPECT_EQ(a->isEnabled(), b->isEnabled()) << name;
        EXPECT_EQ(a->size(), b->size()) << name;
        for (int r = 0; r < a->rowCount(); ++r)
            for (int c = 0; c < a->columnCount(); ++c)
                EXPECT_EQ(a->cell(r, c), b->cell(r, c)) << name << " " << r << "," << c;
    }
    EXPECT_FALSE(early.Doc().Unsaved()) << "only looked at";
    EXPECT_FALSE(w->Doc().Unsaved()) << "only looked at";
    // Both windows run in one program folder: the second one was told so, and nothing else was said.
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(dialogs.messages[0].startsWith("Another ZOLT librarian"))
        << dialogs.messages[0].toStdString();
}

} // namespace
} // namespace zolt::test
