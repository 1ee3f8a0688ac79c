// The undo history of the device session: every kind of change undoes to the exact texts before it
// and redoes to the exact texts after it; the unsaved-changes question follows the history.

#include "WindowFixture.h"
#include "app/BackupPage.h"
#include "app/EditPage.h"
#include "app/LibraryTab.h"
#include "app/SetupPage.h"
#include "app/SharePage.h"
#include "workspace/AppSettings.h"
#include "workspace/DeviceController.h"
#include "workspace/DocumentTexts.h"
#include "workspace/FileCommands.h"
#include "workspace/SessionDocument.h"

#include "editors/ChordSeqEditor.h"
#include "editors/EditSessionPage.h"
#include "editors/PatternEditor.h"
#include "editors/PickGrid.h"
#include "editors/PresetEditor.h"
#include "editors/RhythmPage.h"
#include "editors/StepWidgets.h"
#include "support/SimProcess.h"
#include "workspace/SessionHistory.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

namespace zolt::test {
namespace {

// Every text of the session: names, dump headers and lines, in creation order.
std::vector<std::string> Texts(const TSession& s) {
    // Flattens the session into one vector, so comparing two results finds a change in a name, a
    // header or a line, and also an element or line added or gone, because the entries after it
    // shift.
    std::vector<std::string> t;
    for (const TElement* e : s.Elements()) {
        t.push_back(e->Name);
        t.push_back(e->DumpHeader);
        for (const TStrLine* l : e->LineObjects())
            t.push_back(l->Line);
    }
    return t;
}

// Steps and beats that differ from slot to slot and from the built-in defaults, so that every copy,
// drop, clear and fetch changes something.
void Vary(TSession& s, int seed) {
    // The % 13 keeps steps within 0 to 12. With seed 7, step 4 and Index 2 the value is (7 + 12 +
    // 2) % 13 = 8. The same step under seeds 1, 5 and 7 always differs, because those seeds are
    // less than 13 apart.
    for (auto& p : s.Patterns)
        for (int n = 0; n < PatternStepCount; ++n)
            p->Steps[size_t(n)] = (seed + n * 3 + p->Index) % 13;
    // Beats repeat in fours: a velocity, a tie, then two rests. The + 1 keeps the velocity within
    // 1 to 120, so a sounding beat is never 0: seed 7, beat 4 and Index 1 give (70 + 4 + 1) % 120
    // + 1 = 76.
    for (auto& r : s.Rhythms)
        for (int n = 0; n < RhythmBeatCount; ++n)
            r->Beats[size_t(n)] = n % 4 == 0   ? (seed * 10 + n + r->Index) % 120 + 1
                                  : n % 4 == 1 ? RhythmTie
                                               : RhythmRest;
}

// Gives a test a shown window with Work.ses as the device session, Library.ses as the resource and
// an empty history. The helpers that act on controls are public because the lambdas in the
// ChangeCase table call them from outside the class.
class HistoryTest : public WindowFixture {
protected:
    // The default session is written before the window is made, because the window starts from it.
    // The library uses seed 7 and the work file seed 1, so whatever is taken from the library
    // differs from what it replaces.
    void SetUp() override {
        WriteSession(DefaultSes());
        library = programDir.filePath("Library.ses");
        WriteSession(library, [](TSession& s) {
            Vary(s, 7);
            for (auto& p : s.Patterns)
                p->Name = "Lib " + std::to_string(p->Number());
            // The element number goes into the name, so a test can tell which file an element came
            // from: the first pattern of the library is "Lib 21", the first one of an unnamed
            // session "Pattern 21".
            for (auto& r : s.Rhythms)
                r->Name = "Groove " + std::to_string(r->Number());
        });
        const QString work = programDir.filePath("Work.ses");
        WriteSession(work, [](TSession& s) { Vary(s, 1); });
        MakeWindow();
        w->FormActivate();
        w->Files().OpenResource(library);
        w->Doc().OpenDevice(work, doctexts::ChangeOpen);
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
        w->Doc().History().Reset(); // each test starts from the opened file with nothing to undo
        page = w->Page().Edit->Page();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    // The window goes first, while a simulator it may be connected to still runs. stop() is called
    // after every test, so it must also accept a simulator that was not started.
    void TearDown() override {
        w.reset();
        sim.stop();
    }

public:
    // A control of the window with its page (and sub-page) brought to the front, as the user sees it
    // before clicking it.
    template <class T = QWidget> T* Control(const QString& name) {
        T* c = Find<T>(name);
        // Climbs from the control to the top of the window. A QTabWidget keeps its pages in an
        // inner QStackedWidget, so p is a tab page when its parent is such a stack and its
        // grandparent the tab widget. The climb does not stop at the first match: a box on a
        // sub-page selects the sub-page and then the main page around it.
        for (QWidget* p = c; p; p = p->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget()))
                if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(p);
        return c;
    }
    QLineEdit* Box(const char* name) { return Control<QLineEdit>(name); }
    // A click on an element box: its element shows in its editor.
    void Select(const char* box) { QTest::mouseClick(Box(box), Qt::LeftButton); }
    // Queues the answer for a question still to come. Call it before the click, because the
    // question is asked while the click is being handled.
    void AnswerYes() { dialogs.answers.push_back(true); }
    // Modifier keys as the user holds them: the window's key handling sees them.
    void Hold(Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyPress(w.get(), key, mods); }
    // Pairs with Hold. Without the release the window goes on treating the modifier as held, and
    // later clicks and drops in the same test would act differently.
    void Release(Qt::Key key) { QTest::keyRelease(w.get(), key, Qt::NoModifier); }
    // Sends the wheel event straight to the control, at its centre. Qt counts 120 per notch, so a
    // delta of 240 is two notches up in a single event.
    static void Wheel(QWidget* target, int delta) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    }
    // A move with no button pressed and no modifier in the event itself: a paint stroke depends on
    // the Shift that Hold gave the window beforehand. A y of 0 is the top edge of the control.
    static void MoveOver(QWidget* target, int y) {
        const QPointF at(target->width() / 2.0, y);
        QMouseEvent e(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    // Opens the current cell of a grid with the keyboard, moves one entry down and chooses it.
    void ChooseNextEntry(PickGrid* grid, int row, int column) {
        // The cell must open a list, and its present entry must not be the last one, or there is
        // no next entry to choose. A failed ASSERT in here leaves just this helper, so the caller
        // runs on until it checks for failures itself.
        grid->setFocus();
        grid->setCurrentCell(row, column);
        const QString was = grid->cell(row, column);
        QTest::keyClick(grid, Qt::Key_Return);
        QComboBox* combo = nullptr;
        // The list may open some time after the key, so this waits up to five seconds. The
        // condition also stores the combo box it finds, which is why combo can be used right after
        // the wait.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (combo = grid->findChild<QComboBox*>()) && combo->view()->isVisible(); }, 5000));
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        // The choice may reach the cell later than the key press. Waiting for a changed text makes
        // sure the edit has arrived before the caller reads the session.
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->cell(row, column) != was; }, 5000));
    }
    // A simulated device whose memory differs from the session shown, connected through the port.
    void ConnectToDevice() {
        // Seed 5 against seed 1 in Work.ses moves every pattern step by 4 modulo 13, so a fetch is
        // bound to change the session.
        const QString memory = programDir.filePath("zolt-start.ses");
        WriteSession(memory, [](TSession& s) { Vary(s, 5); });
        // start() gives back an error text, and an empty one means the simulator runs. Its port is
        // read from sim after that, so the start has to come before SetPort.
        ASSERT_EQ(sim.start({"--state", programDir.filePath("zolt-memory.ses"), "--session", memory}),
                  QString());
        w->Options().SetPort(sim.port);
        w->Options().SetWaits(300, 300); // a generous wait: the machine may be busy
        Control<QCheckBox>("cbSessionAutoSave")->setChecked(false);
        w->Device().ConnectAndIdentify();
        ASSERT_TRUE(w->Device().Connected());
        ASSERT_EQ(dialogs.messages.join('|').toStdString(),
                  ("You are connected to " + sim.port).toStdString());
        // The message about the connection is expected and has been checked. It is dropped here
        // because HistoryCases ends by requiring that no message at all was shown.
        dialogs.messages.clear();
    }

protected:
    std::string Status() { return Find<QLabel>("stInfo")->text().toStdString(); }

    QString library;
    EditSessionPage* page = nullptr;
    SimProcess sim;
};

// Each case is one user action, done through the window's controls as the user does it.
struct ChangeCase {
    // Becomes the last part of the test's name through the generator at the end of the table.
    // GoogleTest accepts just letters, digits and underscores there, and two cases may not share a
    // name.
    const char* name;
    // Must leave the session changed by exactly one undoable step, with any held modifier released
    // again. It gets the fixture, the window and the edit page, since a plain lambda has no access
    // to the test's own members.
    std::function<void(HistoryTest&, TfMain&, EditSessionPage&)> change;
    // The whole status text after the undo. The redo text is made from it by swapping the first
    // word: "Undo: Drop" becomes "Redo: Drop".
    const char* undoStatus;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// ChangeCase. Without it a failure report would print the raw bytes of the struct in place of the
// case's name.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class HistoryCases : public HistoryTest, public ::testing::WithParamInterface<ChangeCase> {};

// Takes the texts before and after the action, then walks undo, redo and undo again. The first two
// go through the keys, the last through the window's method, and each time the whole session is
// compared, not just the element that was edited.
TEST_P(HistoryCases, UndoGivesBackTheTextsBeforeAndRedoTheTextsAfter) {
    const auto before = Texts(w->Doc().DeviceSession());
    GetParam().change(*this, *w, *page);
    // An ASSERT that fails inside the action returns from its lambda alone. Without this check the
    // test would go on with a half-done action and report misleading differences.
    if (HasFatalFailure()) return;
    const auto after = Texts(w->Doc().DeviceSession());
    // Guards the comparisons below: if the action had changed nothing, undo and redo would appear
    // to work whatever they did.
    ASSERT_NE(after, before);
    ASSERT_TRUE(w->Doc().History().CanUndo());

    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Texts(w->Doc().DeviceSession()), before);
    EXPECT_EQ(Status(), GetParam().undoStatus);
    QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Texts(w->Doc().DeviceSession()), after);
    EXPECT_EQ(Status(), QString(GetParam().undoStatus).replace("Undo:", "Redo:").toStdString());
    // The action was one step.
    w->UndoClick();
    // SetUp emptied the history, so one undo must use up everything the action recorded. An action
    // split into two steps would leave one behind here.
    EXPECT_FALSE(w->Doc().History().CanUndo());
    EXPECT_EQ(Texts(w->Doc().DeviceSession()), before);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EveryChange, HistoryCases,
    ::testing::Values(
        ChangeCase{"PresetCellChosenWithTheKeyboard",
                   [](HistoryTest& t, TfMain& w, EditSessionPage&) {
                       t.Select("lePre02");
                       t.ChooseNextEntry(w.Page().Edit->PresetGrids()->grid(Grid::PreDrone), 1, 3);
                   },
                   "Undo: DRONE Octave Preset 2"},
        ChangeCase{"ChordSequenceCellChosenWithTheKeyboard",
                   [](HistoryTest& t, TfMain& w, EditSessionPage&) {
                       t.Select("leChd02");
                       t.ChooseNextEntry(w.Page().Edit->ChordSeqGrids()->grid(Grid::Structure), 1, 1);
                   },
                   "Undo: Sect. Chord Sequence 2"},
        ChangeCase{"RandomisePattern",
                   [](HistoryTest& t, TfMain&, EditSessionPage&) {
                       // Boxes count from 01 but patterns are numbered from 21: lePat03 holds
                       // Patterns[2], which the status calls Pattern 23. Rhythm boxes follow the
                       // same rule, while presets and chord sequences are numbered like their
                       // boxes.
                       t.Select("lePat03");
                       QTest::mouseClick(t.Control("stRandomiseP"), Qt::LeftButton);
                   },
                   "Undo: Randomise Pattern 23"},
        ChangeCase{"ReverseRhythm",
                   [](HistoryTest& t, TfMain&, EditSessionPage&) {
                       t.Select("leRhy02");
                       QTest::mouseClick(t.Control("bRhyRetrograde"), Qt::LeftButton);
                   },
                   "Undo: Reverse Rhythm 22"},
        ChangeCase{"ShiftPaintStrokeOverSeveralBars",
                   [](HistoryTest& t, TfMain&, EditSessionPage&) {
                       // "Enable SHIFT + drag (paint) values" sits on the setting it depends on.
                       QTest::mouseClick(t.Control<QCheckBox>("cbClkShiftSend"), Qt::LeftButton);
                       QTest::mouseClick(t.Control<QCheckBox>("cbRandom"), Qt::LeftButton);
                       // Qt ignores a click on a disabled check box. Stopping here tells a setting
                       // that could not be switched on apart from a stroke that painted nothing.
                       ASSERT_TRUE(t.Control<QCheckBox>("cbRandom")->isChecked());
                       t.Select("lePat04");
                       t.Hold(Qt::Key_Shift, Qt::ShiftModifier);
                       // The number is padded to two digits, so the stroke crosses the seven bars
                       // pbStep03 to pbStep09 during one hold of Shift. All seven must come back
                       // with a single undo.
                       for (int n = 3; n <= 9; ++n) // the top of each bar: its maximum
                           HistoryTest::MoveOver(t.Control(QString("pbStep%1").arg(n, 2, 10, QChar('0'))), 0);
                       t.Release(Qt::Key_Shift);
                   },
                   "Undo: Paint Pattern 24"},
        ChangeCase{"GateMove",
                   [](HistoryTest& t, TfMain&, EditSessionPage&) {
                       t.Select("leRhy03");
                       HistoryTest::Wheel(t.Control("sbRhyGate"), 2 * 120);
                   },
                   "Undo: Gate Rhythm 23"},
        ChangeCase{"NoteLengthEntry",
                   [](HistoryTest& t, TfMain&, EditSessionPage&) {
                       t.Select("leRhy04");
                       t.Hold(Qt::Key_Control, Qt::ControlModifier);
                       // Three labels are clicked out of beat order during one hold of Ctrl, and
                       // together they must count as one step.
                       for (const char* label : {"lVel05", "lVel12", "lVel08"})
                           QTest::mouseClick(t.Control(label), Qt::LeftButton, Qt::ControlModifier);
                       t.Release(Qt::Key_Control);
                   },
                   "Undo: Note length Rhythm 24"},
        ChangeCase{"Rename",
                   [](HistoryTest& t, TfMain&, EditSessionPage&) {
                       // Typing renames letter by letter; the history keeps one step for the element.
                       t.Select("lePat03");
                       QTest::keyClicks(t.Box("lePat03"), " bass");
                   },
                   "Undo: Rename Pattern 23"},
        ChangeCase{"DropOfSeveralFromTheLibrary",
                   [](HistoryTest& t, TfMain&, EditSessionPage& p) {
                       // What a drop of the list's selection onto a box runs (a drag cannot be scripted).
                       QLineEdit* target = t.Box("lePat10"); // the page in front first
                       QListWidget* l = p.resourceList(ElementKind::Pattern);
                       l->item(1)->setSelected(true);
                       l->item(4)->setSelected(true);
                       // A list that allows a single selection would drop item 1 when item 4 is
                       // selected. The drop would then carry one element, and the case would no
                       // longer cover a drop of several.
                       ASSERT_EQ(l->selectedItems().size(), 2);
                       p.leAllDragDrop(target, l);
                   },
                   "Undo: Drop"},
        ChangeCase{"CopyBetweenBoxes",
                   [](HistoryTest& t, TfMain&, EditSessionPage& p) {
                       t.Hold(Qt::Key_Control, Qt::ControlModifier);
                       // The target comes first and the source second, so Rhythm 21 is copied onto
                       // Rhythm 25. The held Ctrl makes it a copy; the same call without it swaps
                       // the two elements.
                       p.leAllDragDrop(t.Box("leRhy05"), t.Box("leRhy01"));
                       t.Release(Qt::Key_Control);
                   },
                   "Undo: Copy Rhythm 25"},
        ChangeCase{"ClearSession",
                   [](HistoryTest& t, TfMain&, EditSessionPage&) {
                       t.AnswerYes(); // "Clear Session" asks first
                       QTest::mouseClick(t.Control<QAbstractButton>("bEditClearZOLTSession"), Qt::LeftButton);
                   },
                   "Undo: Clear Session"},
        ChangeCase{"Fetch",
                   [](HistoryTest& t, TfMain&, EditSessionPage&) {
                       // The connection must stand before the fetch is clicked. If an ASSERT in
                       // the helper fails, the click below still runs, and the test then stops at
                       // its check for fatal failures.
                       t.ConnectToDevice();
                       QTest::mouseClick(t.Control<QAbstractButton>("bFetchSession"), Qt::LeftButton);
                   },
                   "Undo: Fetch"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs one round for a pattern and one for a rhythm: transform, look elsewhere, undo, send, redo.
// The count of sent lines shows which actions reach the device, and the SEND mark shows when the
// device and the session differ.
TEST_F(HistoryTest, UndoAndRedoShowTheElementMarkedUnsentAndSendNothing) {
    QStringList sent;
    // Takes the place of real sending, so no device is needed: the lines are collected and can be
    // counted.
    w->State().SendLine = [&sent](const QString& line) {
        sent << line;
        return 0;
    };
    const struct {
        const char* box;
        const char* transform;
        const char* send;
        ElementKind kind;
    } pages[] = {{"lePat03", "bPatInvert", "lPatSend", ElementKind::Pattern},
                 {"leRhy02", "bRhyRetrograde", "lRhySend", ElementKind::Rhythm}};
    for (const auto& c : pages) {
        SCOPED_TRACE(c.box);
        // The count starts from zero in each round; otherwise the second one would begin with the
        // two lines of the first.
        sent.clear();
        Select(c.box);
        QTest::mouseClick(Control(c.transform), Qt::LeftButton);
        ASSERT_EQ(sent.size(), 1) << "a transform is sent at once";
        QWidget* mark = Control(c.send);
        EXPECT_FALSE(mark->isVisible());
        // Moves both the selection and the main page away, so the checks below can pass just when
        // the undo itself brings the element back.
        Select(c.kind == ElementKind::Pattern ? "lePat01" : "leRhy01"); // the user looks elsewhere
        Find<QTabWidget>("pcMain")->setCurrentIndex(0);

        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(sent.size(), 1) << "undo sends nothing";
        EXPECT_EQ(Find<QTabWidget>("pcMain")->currentIndex(), 1);
        // Compares the element kind with the page index directly, so the order of the sub-pages
        // has to match the values of ElementKind.
        EXPECT_EQ(page->subPages()->currentIndex(), int(c.kind));
        EXPECT_TRUE(mark->isVisible()) << "the device still has the transformed element";
        // Shown and backed up as if its box had just been clicked.
        TSession& d = w->Doc().DeviceSession();
        if (c.kind == ElementKind::Pattern) {
            EXPECT_EQ(w->State().CurrentPattern, 2);
            EXPECT_EQ(d.PatternBackup->Steps, d.Patterns[2]->Steps);
            // The names of the bars count from 1 and the steps from 0: pbStep01 shows Steps[0].
            for (int n = 1; n <= PatternStepCount; ++n)
                EXPECT_EQ(Find<ValueBar>(QStringLiteral("pbStep%1").arg(n, 2, 10, QChar('0')))->value(),
                          d.Patterns[2]->Steps[size_t(n - 1)]);
        } else {
            EXPECT_EQ(w->State().CurrentRhythm, 1);
            EXPECT_EQ(d.RhythmBackup->Beats, d.Rhythms[1]->Beats);
        }

        QTest::mouseClick(mark, Qt::LeftButton);
        EXPECT_EQ(sent.size(), 2) << "SEND sends the undone element";
        EXPECT_FALSE(mark->isVisible());
        QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(sent.size(), 2) << "redo sends nothing";
        // SEND has just given the device the undone element. The redo changes the session again
        // without sending, so the two differ once more.
        EXPECT_TRUE(mark->isVisible());
    }
}

// Sets up a step that could be redone, paints with Shift held and asks for a redo in the middle of
// the stroke. The stroke has to enter the history first, and a new step discards whatever could
// have been redone.
TEST_F(HistoryTest, AnUndoOrRedoDuringAPaintStrokeTakesTheStrokeAsAStepFirst) {
    Select("lePat01");
    QTest::keyClicks(Box("lePat01"), "x");
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier); // the rename can be redone now
    const auto before = Texts(w->Doc().DeviceSession());
    QTest::mouseClick(Control<QCheckBox>("cbClkShiftSend"), Qt::LeftButton);
    QTest::mouseClick(Control<QCheckBox>("cbRandom"), Qt::LeftButton);
    Select("lePat04");
    Hold(Qt::Key_Shift, Qt::ShiftModifier);
    for (int n = 3; n <= 5; ++n)
        MoveOver(Control(QStringLiteral("pbStep%1").arg(n, 2, 10, QChar('0'))), 0);
    const auto painted = Texts(w->Doc().DeviceSession());
    ASSERT_NE(painted, before);

    // Ctrl+Shift+Z with Shift still held: the stroke is a new step, so there is nothing to redo.
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Status(), "Nothing to redo");
    // A redo that got through would have put the typed x back into this name.
    EXPECT_EQ(Box("lePat01")->text(), "Pattern 21");
    EXPECT_EQ(Texts(w->Doc().DeviceSession()), painted);
    // The stroke is already in the history at this point. Letting go of Shift must not record it a
    // second time, or the single undo below would not get back to the texts before it.
    Release(Qt::Key_Shift);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Status(), "Undo: Paint Pattern 24");
    EXPECT_EQ(Texts(w->Doc().DeviceSession()), before);
}

// Edits a cell, selects another element and undoes. The grid then has to show the edited element
// again with its old value, so the undo must both restore the text and select the element.
TEST_F(HistoryTest, AnUndoneGridEditShowsTheValuesBefore) {
    const struct {
        const char* box;
        const char* other;
        PickGrid* grid;
        int row, column;
    } grids[] = {{"lePre03", "lePre01", w->Page().Edit->PresetGrids()->grid(Grid::PreDrone), 1, 3},
                 {"leChd03", "leChd01", w->Page().Edit->ChordSeqGrids()->grid(Grid::ChordChange), 2, 3}};
    for (const auto& c : grids) {
        SCOPED_TRACE(c.box);
        Select(c.box);
        const QString was = c.grid->cell(c.row, c.column);
        ChooseNextEntry(c.grid, c.row, c.column);
        ASSERT_NE(c.grid->cell(c.row, c.column), was);
        Select(c.other); // the user looks elsewhere
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(c.grid->cell(c.row, c.column), was);
        // Each round ends back at the saved state, so the second one starts without changes left
        // over from the first.
        EXPECT_FALSE(w->Doc().Unsaved());
    }
    // Both edits were made in box 03, which is index 2. The selection had moved to box 01 before
    // each undo, so it was the undo that brought it back.
    EXPECT_EQ(w->State().CurrentPreset, 2);
    EXPECT_EQ(w->State().CurrentChordSeq, 2);
}

TEST_F(HistoryTest, ConfirmingTheDestinationShownChangesNothing) {
    Select("lePre02");
    PickGrid* mod = w->Page().Edit->PresetGrids()->grid(Grid::PreMod);
    // Column 3 holds the destination and column 4 the target that belongs to it. Both are kept,
    // because a new destination resets the target to "1".
    const QString dest = mod->cell(1, 3), target = mod->cell(1, 4);
    ASSERT_NE(target, "1") << "a target the reset would change";
    const auto before = Texts(w->Doc().DeviceSession());
    // Enter opens the list on the entry shown; Enter again takes that entry.
    mod->setFocus();
    mod->setCurrentCell(1, 3);
    QTest::keyClick(mod, Qt::Key_Return);
    QComboBox* combo = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (combo = mod->findChild<QComboBox*>()) && combo->view()->isVisible(); }, 5000));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mod->findChild<QComboBox*>(); }, 5000));
    // The list has closed, but work it queued may still be waiting. Running it now lets a late
    // reset of the target show up in the checks below.
    QApplication::processEvents();
    EXPECT_EQ(mod->cell(1, 3), dest);
    EXPECT_EQ(mod->cell(1, 4), target);
    EXPECT_EQ(Texts(w->Doc().DeviceSession()), before);
    EXPECT_FALSE(w->Doc().History().CanUndo()) << "no step for a choice that changes nothing";

    // A real change of destination still starts the target at the new list's first entry.
    w->Page().Edit->PresetGrids()->sgPreValidateEntry(mod, 3, 1, "GlobalKey");
    // The entry call takes the column before the row, so 3, 1 there is the cell that cell()
    // addresses as (1, 3). The target next to it is at (1, 4).
    EXPECT_EQ(mod->cell(1, 4), "1");
    EXPECT_TRUE(w->Doc().History().CanUndo());
}

TEST_F(HistoryTest, ASwapIsOneStepAndUndoShowsTheElementOnItsPage) {
    const auto before = Texts(w->Doc().DeviceSession());
    w->Doc().DeviceSession().Presets[1]->Name = "Warm pad";
    // The name was written straight into the session, past the editors. Resync makes the present
    // texts the state from which the next step is measured, so undoing the swap must keep "Warm
    // pad".
    w->Doc().History().Resync();
    const auto named = Texts(w->Doc().DeviceSession());
    // Ctrl is not held, so this drop swaps the two presets: the name moves from Presets[1] to
    // Presets[3].
    page->leAllDragDrop(Box("lePre04"), Box("lePre02"));
    EXPECT_EQ(w->Doc().DeviceSession().Presets[3]->Name, "Warm pad");

    Find<QTabWidget>("pcMain")->setCurrentIndex(0); // the user went to another page
    w->UndoClick();
    EXPECT_EQ(Texts(w->Doc().DeviceSession()), named);
    EXPECT_EQ(Status(), "Undo: Swap");
    EXPECT_EQ(Find<QTabWidget>("pcMain")->currentIndex(), 1);
    EXPECT_EQ(page->subPages()->currentIndex(), 0);
    EXPECT_EQ(Box("lePre02")->text(), "Warm pad");
    EXPECT_EQ(w->State().ShownSession, &w->Doc().DeviceSession());
    (void)before;
}

TEST_F(HistoryTest, TheKeysUndoAndRedoOnEveryPage) {
    const auto before = Texts(w->Doc().DeviceSession());
    // Text set by the program is recorded just like typed text, which makes this a quick way to
    // create one undoable step.
    Box("leChd02")->setText("Verse");
    const auto after = Texts(w->Doc().DeviceSession());
    w->show();
    // Index 1 is the page with the editors, so these are pages without them. The page is set again
    // in each round because an undo brings the edited element's page to the front. A round ends on
    // a redo, which leaves the texts ready for the next one.
    for (int pageIndex : {0, 2}) {
        Find<QTabWidget>("pcMain")->setCurrentIndex(pageIndex);
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Texts(w->Doc().DeviceSession()), before) << pageIndex;
        QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Texts(w->Doc().DeviceSession()), after) << pageIndex;
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Texts(w->Doc().DeviceSession()), after) << pageIndex;
    }
    // The modifier flags the window tracks are released again.
    EXPECT_FALSE(w->State().CtrlDown);
    EXPECT_FALSE(w->State().ShiftDown);
    QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Status(), "Nothing to redo");
}

TEST_F(HistoryTest, OpeningAFileIsOneStepAndTheEditorsShowTheOpenedSession) {
    // This one reference is used across the open, the undo and the redo. The test therefore relies
    // on the session object staying in place while its contents are replaced.
    const TSession& d = w->Doc().DeviceSession();
    // What the pattern and rhythm editors show: bars and velocity labels.
    auto shown = [this] {
        std::vector<QString> s;
        for (int n = 1; n <= PatternStepCount; ++n)
            s.push_back(QString::number(
                Find<ValueBar>(QStringLiteral("pbStep%1").arg(n, 2, 10, QChar('0')))->value()));
        for (int n = 1; n <= RhythmBeatCount; ++n)
            s.push_back(Find<QLabel>(QStringLiteral("lVel%1").arg(n, 2, 10, QChar('0')))->text());
        return s;
    };
    // A pattern and a rhythm other than the first are selected, so the later checks also show that
    // the selection keeps its place when another file is opened.
    Select("lePat03");
    Select("leRhy02");
    Box("lePat01")->setText("Mine"); // an edit not saved
    const auto edited = Texts(d);
    const auto editedShown = shown();
    ASSERT_TRUE(w->Doc().Unsaved());

    dialogs.openNames.push_back(library);
    // Both dialogs are answered in advance, because they appear while the click below is being
    // handled. With No, "Mine" reaches no file and can come back just through the history.
    dialogs.threeWayAnswers.push_back(Dialogs::Answer::No); // the edit is not saved first
    QTest::mouseClick(Control<QAbstractButton>("bEditOpenZOLTFile"), Qt::LeftButton);
    ASSERT_EQ(d.Patterns[0]->Name, "Lib 21");
    const auto opened = Texts(d);
    EXPECT_FALSE(w->Doc().Unsaved());
    // The editors show the opened session's elements, and their backups are taken of them.
    EXPECT_NE(shown(), editedShown);
    EXPECT_EQ(d.PatternBackup->Steps, d.Patterns[2]->Steps);
    EXPECT_EQ(d.RhythmBackup->Beats, d.Rhythms[1]->Beats);
    EXPECT_EQ(Find<ValueBar>("pbStep01")->value(), d.Patterns[2]->Steps[0]);
    const auto openedShown = shown();

    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Status(), "Undo: Open File");
    EXPECT_EQ(Texts(d), edited) << "the session as it was, edit included";
    EXPECT_EQ(Box("lePat01")->text(), "Mine");
    // The edit had not been saved before the file was opened, so going back to it must bring back
    // the unsaved state too.
    EXPECT_TRUE(w->Doc().Unsaved());
    EXPECT_EQ(shown(), editedShown);
    EXPECT_EQ(d.PatternBackup->Steps, d.Patterns[2]->Steps);
    EXPECT_EQ(d.RhythmBackup->Beats, d.Rhythms[1]->Beats);
    QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Texts(d), opened);
    EXPECT_EQ(shown(), openedShown);
    EXPECT_FALSE(w->Doc().Unsaved());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
}

// Compress works from the backup taken when an element was selected, not from its present values.
// After an undo or redo the backup has to be taken again, or the next compress would start from
// values that are no longer there.
TEST_F(HistoryTest, AfterAnUndoOrRedoCompressStartsFromTheRestoredElements) {
    TSession& d = w->Doc().DeviceSession();
    auto* patterns = Find<PatternEditor>("PatternEditor");
    auto* rhythms = Find<RhythmPage>("RhythmPage");
    Select("lePat03");
    Select("leRhy02");
    // Compress both: each starts from its backup, which stays the element as selected.
    w->State().ShiftDown = true;
    patterns->udPatIncDecClick(false);
    rhythms->udRhyIncDecClick(false);
    w->State().ShiftDown = false;
    // Makes sure that compress really moved the elements away from their backups. If they were
    // still equal, the comparisons in the loop would prove nothing.
    ASSERT_NE(d.PatternBackup->Steps, d.Patterns[2]->Steps);
    ASSERT_NE(d.RhythmBackup->Beats, d.Rhythms[1]->Beats);
    // A step over the whole session, then back and forth over it.
    AnswerYes();
    QTest::mouseClick(Control<QAbstractButton>("bEditClearZOLTSession"), Qt::LeftButton);
    // The three keys go from the cleared session to the compressed one, forward to the cleared one
    // and back again. The backups must follow the elements at each stop.
    for (Qt::Key key : {Qt::Key_Z, Qt::Key_Y, Qt::Key_Z}) {
        SCOPED_TRACE(key == Qt::Key_Z ? "undo" : "redo");
        QTest::keyClick(w.get(), key, Qt::ControlModifier);
        EXPECT_EQ(w->State().CurrentPattern, 2) << "the user's place is kept";
        EXPECT_EQ(w->State().CurrentRhythm, 1);
        EXPECT_EQ(d.PatternBackup->Steps, d.Patterns[2]->Steps);
        EXPECT_EQ(d.RhythmBackup->Beats, d.Rhythms[1]->Beats);
        // A contrast of 0 means that no compress has been applied since the backup was taken, so
        // the next one is measured from the restored element.
        EXPECT_EQ(patterns->contrast(), 0);
        EXPECT_EQ(rhythms->RhythmContrast, 0);
    }
}

TEST_F(HistoryTest, AResourcePatternOrRhythmShowsOnlyWhatALookNeeds) {
    struct Page {
        const char *box, *list, *outCaption, *outNumber, *send, *warning;
    } const pages[] = {{"lePat02", "lbResPatterns", "lPatOutNum2", "lPatOutNum", "lPatSend", "lPatMaxVal"},
                       {"leRhy02", "lbResRhythms", "lRhyOutNum2", "lRhyOutNum", "lRhySend", "lRhyMaxVal"}};
    QStringList sent;
    w->State().SendLine = [&sent](const QString& line) {
        sent << line;
        return 0;
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.box);
        Select(p.box);
        // A right click changes the bar without sending it. That leaves the SEND mark showing,
        // which is what the resource view must hide and later bring back.
        QTest::mouseClick(Control(QString(p.box) == "lePat02" ? "pbStep05" : "pbBeat05"), Qt::RightButton);
        ASSERT_TRUE(Control(p.send)->isVisible());
        auto* list = Control<QListWidget>(p.list);
        list->setCurrentRow(3);
        // An item view takes its mouse events on the viewport, and visualItemRect is given in the
        // viewport's coordinates. A click sent to the list widget itself would not reach the row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
        ASSERT_TRUE(w->State().ResourceShown);
        for (const char* name : {p.outCaption, p.outNumber, p.send, p.warning})
            EXPECT_FALSE(Control(name)->isVisible()) << name;
        QTest::mouseClick(Control(p.send), Qt::LeftButton);
        // The list is not emptied between the two rounds, as neither may send a line.
        EXPECT_TRUE(sent.isEmpty()) << "SEND does nothing while a resource element is shown";
        Select(p.box);
        EXPECT_TRUE(Control(p.outCaption)->isVisible());
        EXPECT_TRUE(Control(p.send)->isVisible()) << "the bar edit is still unsent";
    }
}

TEST_F(HistoryTest, TheSavedStateFollowsTheHistory) {
    // Edit A, save, edit B: the save point lies between two steps. One undo reaches it, a second
    // one passes it, and a redo comes back to it, so the unsaved state has to depend on the
    // position in the history and not on whether an undo took place.
    Box("lePat01")->setText("A");
    const QString path = programDir.filePath("Saved.ses");
    dialogs.saveNames.push_back(path);
    w->Files().bSaveZOLTSessionClick();
    ASSERT_FALSE(w->Doc().Unsaved());
    Box("lePat02")->setText("B");
    EXPECT_TRUE(w->Doc().Unsaved());
    w->UndoClick();
    EXPECT_FALSE(w->Doc().Unsaved()); // back at the save point
    w->UndoClick();
    EXPECT_TRUE(w->Doc().Unsaved()); // before the save point
    EXPECT_EQ(Box("lePat01")->text(), "Pattern 21");
    w->RedoClick();
    EXPECT_FALSE(w->Doc().Unsaved());
}

TEST_F(HistoryTest, AFetchCountsAsUnsavedUntilItIsUndone) {
    // What a fetch leaves in the session: lines filed, elements named, the new lines parsed.
    const auto before = Texts(w->Doc().DeviceSession());
    ASSERT_FALSE(w->Doc().Unsaved());
    for (auto& p : w->Doc().DeviceSession().Patterns)
        p->StrLine.Line = p->MarkerText() + "3,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5>";
    w->Doc().DeviceSession().SetNames();
    w->Doc().DeviceSession().ParsePatterns(true);
    // The session has already changed by now. Fetched records the difference as one step, so it
    // must come after the lines, names and parsed values are in place.
    w->Doc().Fetched(QString(), QString());
    EXPECT_TRUE(w->Doc().Unsaved());
    w->UndoClick();
    EXPECT_EQ(Status(), "Undo: Fetch");
    EXPECT_EQ(Texts(w->Doc().DeviceSession()), before);
    EXPECT_FALSE(w->Doc().Unsaved());
    w->RedoClick();
    EXPECT_TRUE(w->Doc().Unsaved());
}

// A value the range check would correct, loaded while the check was off, comes back by undo exactly
// as it was recorded after the check was switched on.
TEST_F(HistoryTest, AnUndoAfterTheRangeCheckWasSwitchedOnPutsBackTheRecordedLines) {
    // The check has to be off before the file is opened, because the loading itself would correct
    // the 99.
    Control<QCheckBox>("cbSessionErrorCheck")->setChecked(false);
    const QString unchecked = programDir.filePath("Unchecked.ses");
    WriteSession(unchecked, [](TSession& s) { s.Presets[1]->Pad.PolyChannels = 99; }); // at most 4
    w->Doc().OpenDevice(unchecked, doctexts::ChangeOpen);
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    const std::string layer2 = w->Doc().DeviceSession().Presets[1]->Layers[1].Line;
    // Shows that the 99 survived the loading. Without it the test could pass on a value that had
    // already been corrected.
    ASSERT_NE(layer2.find(",0,99,0,"), std::string::npos) << layer2;
    const auto before = Texts(w->Doc().DeviceSession());

    Select("lePre02");
    QTest::keyClicks(Box("lePre02"), " lead");
    const auto after = Texts(w->Doc().DeviceSession());
    ASSERT_NE(after, before);
    // Switched on after the rename was recorded, so the undo and redo below run with the check
    // active over lines that break its limit.
    Control<QCheckBox>("cbSessionErrorCheck")->setChecked(true);

    w->UndoClick();
    EXPECT_EQ(Texts(w->Doc().DeviceSession()), before);
    // The recorded line must return character for character. Rebuilding it from range-checked
    // values would turn the 99 into an allowed one.
    EXPECT_EQ(w->Doc().DeviceSession().Presets[1]->Layers[1].Line, layer2);
    w->RedoClick();
    EXPECT_EQ(Texts(w->Doc().DeviceSession()), after);
}

// The session the window starts with, the default file, as it is before the user has done anything.
class StartHistoryTest : public HistoryTest {
protected:
    // Replaces the setup of HistoryTest without calling it: no library is opened, no other device
    // file is loaded, and the history is not reset. What the start-up itself leaves in the history
    // is part of what is tested.
    void SetUp() override {
        WriteSession(DefaultSes());
        MakeWindow();
        w->FormActivate();
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
        page = w->Page().Edit->Page();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
};

// Selecting a preset fills its grids, which must not count as an edit. Otherwise the saved state
// would be lost by looking, and the undo of the real edit could not get back to it.
TEST_F(StartHistoryTest, LookingAtAPresetAndUndoingAnEditOfItKeepTheSavedState) {
    const auto before = Texts(w->Doc().DeviceSession());
    ASSERT_FALSE(w->Doc().Unsaved());
    Select("lePre02");
    EXPECT_FALSE(w->Doc().Unsaved()) << "nothing changed";
    PickGrid* pad = w->Page().Edit->PresetGrids()->grid(Grid::PrePad);
    ChooseNextEntry(pad, 1, 3);
    EXPECT_TRUE(w->Doc().Unsaved());
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Texts(w->Doc().DeviceSession()), before);
    EXPECT_FALSE(w->Doc().Unsaved()) << "back at the saved state";
    QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(w->Doc().Unsaved());
}

// Works on a bare session and its history, without a window. The session is declared first, so it
// outlives the history that refers to it.
TEST(SessionHistoryMemory, AThousandStepsStayUnderFiveMegabytes) {
    TSession s;
    SessionHistory h(s);
    for (int i = 0; i < 1000; ++i) {
        TPreset& p = *s.Presets[i % PresetSlots];
        // The edits go round the presets, and the velocity changes with i, so a preset has another
        // value when its turn comes again. Record must return true, so an edit that left the texts
        // as they were would stop the test.
        p.Pad.Velocity = i % 100; // a preset's ten lines: the largest element
        p.ObjectsToLines();
        p.BuildLine();
        ASSERT_TRUE(h.Record("Edit"));
    }
    // All the steps have the same label, yet a thousand must be counted: equal labels must not
    // merge them, or the memory figure would cover fewer steps.
    EXPECT_EQ(h.Stack().count(), 1000);
    // 5 << 20 is 5,242,880 bytes, which leaves about 5,200 bytes for a step.
    EXPECT_LT(h.MemoryBytes(), size_t(5) << 20);
    // And the last step still undoes exactly.
    auto lines = [&] {
        std::vector<std::string> l;
        for (const TStrLine* o : s.Presets[7]->LineObjects())
            l.push_back(o->Line);
        return l;
    };
    // The last edit was made with i = 999 and has to have hit Presets[7], so 999 % PresetSlots
    // must be 7. That holds for 16 or 32 slots, for example; a slot count that gives another
    // remainder needs another index in the lambda above.
    const auto last = lines();
    h.Undo();
    EXPECT_NE(lines(), last);
    h.Redo();
    EXPECT_EQ(lines(), last);
}

} // namespace
} // namespace zolt::test
