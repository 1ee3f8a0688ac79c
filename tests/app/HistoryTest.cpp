// The undo history of the device session: every kind of change undoes to the exact texts before it
// and redoes to the exact texts after it; the unsaved-changes question follows the history.

#include "WindowFixture.h"

#include "app/SessionHistory.h"
#include "editors/EditSessionPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

namespace zolt::test {
namespace {

// Every text of the session: names, dump headers and lines, in creation order.
QStringList Texts(const TSession& s) {
    QStringList t;
    for (const TElement* e : s.Elements()) {
        t << QString::fromStdString(e->Name) << QString::fromStdString(e->DumpHeader);
        for (const TStrLine* l : e->LineObjects())
            t << QString::fromStdString(l->Line);
    }
    return t;
}

class HistoryTest : public WindowFixture {
protected:
    void SetUp() override {
        // A library whose elements differ from the defaults, so that every drop changes something.
        WriteSession(DefaultSes());
        library = programDir.filePath("Library.ses");
        WriteSession(library, [](TSession& s) {
            for (auto& p : s.Patterns) {
                p->Steps.fill(7);
                p->Name = "Lib " + std::to_string(p->Number());
            }
            for (auto& r : s.Rhythms)
                r->Name = "Groove " + std::to_string(r->Number());
        });
        MakeWindow();
        w->FormActivate();
        w->OpenResourceSessionFile(library);
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
        page = w->EditPage();
    }
public:
    QLineEdit* Box(const char* name) { return Find<QLineEdit>(name); }

protected:
    QString Status() { return Find<QLabel>("stInfo")->text(); }

    QString library;
    EditSessionPage* page = nullptr;
};

struct ChangeCase {
    const char* name;
    std::function<void(TfMain&)> prepare; // a state the user saved before the change
    std::function<void(HistoryTest&, TfMain&, EditSessionPage&)> change;
    const char* undoStatus;
};

class HistoryCases : public HistoryTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(HistoryCases, UndoGivesBackTheTextsBeforeAndRedoTheTextsAfter) {
    if (GetParam().prepare) {
        GetParam().prepare(*w);
        w->MarkDeviceSessionSaved();
        w->History().Resync();
    }
    const QStringList before = Texts(w->DeviceSession());
    GetParam().change(*this, *w, *page);
    const QStringList after = Texts(w->DeviceSession());
    ASSERT_NE(after, before);
    ASSERT_TRUE(w->History().CanUndo());

    w->UndoClick();
    EXPECT_EQ(Texts(w->DeviceSession()), before);
    EXPECT_EQ(Status(), GetParam().undoStatus);
    w->RedoClick();
    EXPECT_EQ(Texts(w->DeviceSession()), after);
    EXPECT_EQ(Status(), QString(GetParam().undoStatus).replace("Undo:", "Redo:"));
    w->UndoClick();
    EXPECT_FALSE(w->History().CanUndo());
}

INSTANTIATE_TEST_SUITE_P(
    EveryChange, HistoryCases,
    ::testing::Values(
        ChangeCase{"Rename", {},
                   [](HistoryTest& t, TfMain&, EditSessionPage&) {
                       // Typing renames letter by letter; the history keeps one step for the element.
                       QLineEdit* b = t.Box("lePat03");
                       b->setText("Bass");
                       b->setText("Bass line");
                   },
                   "Undo: Rename Pattern 23"},
        ChangeCase{"DropOfSeveralFromTheLibrary", {},
                   [](HistoryTest& t, TfMain&, EditSessionPage& p) {
                       QListWidget* l = p.resourceList(ElementKind::Pattern);
                       l->item(1)->setSelected(true);
                       l->item(4)->setSelected(true);
                       p.leAllDragDrop(t.Box("lePat10"), l);
                   },
                   "Undo: Drop"},
        ChangeCase{"CopyBetweenBoxes",
                   [](TfMain& w) {
                       w.DeviceSession().Rhythms[0]->Beats.fill(0);
                       w.DeviceSession().Rhythms[0]->BuildLine();
                   },
                   [](HistoryTest& t, TfMain& w, EditSessionPage& p) {
                       w.State().CtrlDown = true;
                       p.leAllDragDrop(t.Box("leRhy05"), t.Box("leRhy01"));
                       w.State().CtrlDown = false;
                   },
                   "Undo: Copy Rhythm 25"},
        ChangeCase{"ClearSession",
                   [](TfMain& w) {
                       w.DeviceSession().Patterns[0]->Steps.fill(9);
                       w.DeviceSession().Patterns[0]->BuildLine();
                   },
                   [](HistoryTest&, TfMain& w, EditSessionPage&) { w.bEditClearZOLTSessionClick(nullptr); },
                   "Undo: Clear Session Pattern 21"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryTest, ASwapIsOneStepAndUndoShowsTheElementOnItsPage) {
    const QStringList before = Texts(w->DeviceSession());
    w->DeviceSession().Presets[1]->Name = "Warm pad";
    w->History().Resync();
    const QStringList named = Texts(w->DeviceSession());
    page->leAllDragDrop(Box("lePre04"), Box("lePre02"));
    EXPECT_EQ(w->DeviceSession().Presets[3]->Name, "Warm pad");

    Find<QTabWidget>("pcMain")->setCurrentIndex(0); // the user went to another page
    w->UndoClick();
    EXPECT_EQ(Texts(w->DeviceSession()), named);
    EXPECT_EQ(Status(), "Undo: Swap");
    EXPECT_EQ(Find<QTabWidget>("pcMain")->currentIndex(), 1);
    EXPECT_EQ(page->subPages()->currentIndex(), 0);
    EXPECT_EQ(Box("lePre02")->text(), "Warm pad");
    EXPECT_EQ(w->State().ShownSession, &w->DeviceSession());
    (void)before;
}

TEST_F(HistoryTest, TheKeysUndoAndRedoOnEveryPage) {
    const QStringList before = Texts(w->DeviceSession());
    Box("leChd02")->setText("Verse");
    const QStringList after = Texts(w->DeviceSession());
    w->show();
    for (int pageIndex : {0, 2}) {
        Find<QTabWidget>("pcMain")->setCurrentIndex(pageIndex);
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Texts(w->DeviceSession()), before) << pageIndex;
        QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Texts(w->DeviceSession()), after) << pageIndex;
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Texts(w->DeviceSession()), after) << pageIndex;
    }
    // The modifier flags the window tracks are released again.
    EXPECT_FALSE(w->State().CtrlDown);
    EXPECT_FALSE(w->State().ShiftDown);
    QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Status(), "Nothing to redo");
}

TEST_F(HistoryTest, OpeningAFileStartsANewHistory) {
    Box("lePat01")->setText("Mine");
    ASSERT_TRUE(w->History().CanUndo());
    w->OpenDeviceSessionFile(library);
    EXPECT_FALSE(w->History().CanUndo());
    w->UndoClick();
    EXPECT_EQ(w->DeviceSession().Patterns[0]->Name, "Lib 21");
    EXPECT_EQ(Status(), "Nothing to undo");
}

TEST_F(HistoryTest, TheSavedStateFollowsTheHistory) {
    Box("lePat01")->setText("A");
    const QString path = programDir.filePath("Saved.ses");
    dialogs.saveNames.push_back(path);
    w->bSaveZOLTSessionClick();
    ASSERT_FALSE(w->DeviceSessionUnsaved());
    Box("lePat02")->setText("B");
    EXPECT_TRUE(w->DeviceSessionUnsaved());
    w->UndoClick();
    EXPECT_FALSE(w->DeviceSessionUnsaved()); // back at the save point
    w->UndoClick();
    EXPECT_TRUE(w->DeviceSessionUnsaved()); // before the save point
    EXPECT_EQ(Box("lePat01")->text(), "Pattern 21");
    w->RedoClick();
    EXPECT_FALSE(w->DeviceSessionUnsaved());
}

TEST_F(HistoryTest, AFetchCountsAsUnsavedUntilItIsUndone) {
    // What a fetch leaves in the session: lines filed, elements named, the new lines parsed.
    const QStringList before = Texts(w->DeviceSession());
    ASSERT_FALSE(w->DeviceSessionUnsaved());
    w->MarkDeviceSessionFetched();
    for (auto& p : w->DeviceSession().Patterns)
        p->StrLine.Line = p->MarkerText() + "3,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5>";
    w->DeviceSession().SetNames();
    w->DeviceSession().ParsePatterns(true);
    w->RecordChange("Fetch");
    EXPECT_TRUE(w->DeviceSessionUnsaved());
    w->UndoClick();
    EXPECT_EQ(Status(), "Undo: Fetch");
    EXPECT_EQ(Texts(w->DeviceSession()), before);
    EXPECT_FALSE(w->DeviceSessionUnsaved());
    w->RedoClick();
    EXPECT_TRUE(w->DeviceSessionUnsaved());
}

TEST(SessionHistoryMemory, AThousandStepsStayUnderFiveMegabytes) {
    TSession s;
    SessionHistory h(s);
    for (int i = 0; i < 1000; ++i) {
        TPreset& p = *s.Presets[i % PresetSlots];
        p.Pad.Velocity = i % 100; // a preset's ten lines: the largest element
        p.ObjectsToLines();
        p.BuildLine();
        ASSERT_TRUE(h.Record("Edit"));
    }
    EXPECT_EQ(h.Stack().count(), 1000);
    EXPECT_LT(h.MemoryBytes(), size_t(5) << 20);
    // And the last step still undoes exactly.
    auto lines = [&] {
        std::vector<std::string> l;
        for (const TStrLine* o : s.Presets[7]->LineObjects())
            l.push_back(o->Line);
        return l;
    };
    const auto last = lines();
    h.Undo();
    EXPECT_NE(lines(), last);
    h.Redo();
    EXPECT_EQ(lines(), last);
}

} // namespace
} // namespace zolt::test
