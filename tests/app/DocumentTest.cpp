// The session document and the pages on it without a window: every whole-session step (Open, Clear,
// Fetch) gives back, when undone or redone, the file name and the saved and fetched state that
// belonged to the session it restores; a page built on the document edits it.

#include "WindowFixture.h"

#include "app/EditPage.h"
#include "editors/EditSessionPage.h"
#include "workspace/AppSettings.h"
#include "workspace/DeviceController.h"
#include "workspace/DocumentTexts.h"
#include "workspace/FileCommands.h"
#include "workspace/SessionDocument.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>

namespace zolt::test {
namespace {

// Holds a real SessionDocument over scripted dialogs, with two session files that differ in the
// name of pattern 0. The dialogs are declared before the document built on them, so they are also
// destroyed after it. Members are public because the step table's lambdas reach them through a
// DocumentTest reference, which protected access would not allow from a derived test class.
class DocumentTest : public ::testing::Test {
public:
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    SessionDocument doc{dialogs};
    QString first, second;

    // Leaves First.ses open with nothing unsaved. It can run again within one test, as the step
    // loop does: the files are rewritten and First.ses is opened anew.
    void SetUp() override {
        first = dir.filePath("First.ses");
        second = dir.filePath("Second.ses");
        WindowFixture::WriteSession(first, [](TSession& s) { s.Patterns[0]->Name = "First"; });
        WindowFixture::WriteSession(second, [](TSession& s) { s.Patterns[0]->Name = "Second"; });
        doc.BeginStartUp();
        ASSERT_TRUE(doc.OpenDevice(first, doctexts::ChangeOpen));
        doc.EndStartUp();
        ASSERT_FALSE(doc.Unsaved());
    }
    // A snapshot of what undo and redo must restore. The name of pattern 0 stands for the
    // session's content, and the other four fields are the file and state that belong to it. A
    // field added here must also go into operator==.
    struct Seen {
        std::string pattern;
        QString file, text;
        bool unsaved, fetched;
        bool operator==(const Seen& o) const {
            return pattern == o.pattern && file == o.file && text == o.text && unsaved == o.unsaved &&
                   fetched == o.fetched;
        }
    };
    Seen Now() const {
        return {doc.DeviceSession().Patterns[0]->Name, doc.DeviceFileName(), doc.DeviceFileText(),
                doc.Unsaved(), doc.FetchedUnsaved()};
    }
};

// Deleted so that a comparison which would print a Seen, such as EXPECT_EQ, does not compile. That
// is why the tests write EXPECT_TRUE(a == b) and stream the fields worth seeing.
void PrintTo(const DocumentTest::Seen&, std::ostream*) = delete;

// Takes a snapshot on both sides of a step, then expects undo to match the first and redo the
// second. For "open" the pattern name goes First, Second, First, Second.
TEST_F(DocumentTest, UndoAndRedoOfOpenClearAndFetchGiveBackTheFileAndItsState) {
    const struct {
        const char* step;
        std::function<void(DocumentTest&)> run;
    } steps[] = {
        {"open", [](DocumentTest& t) { ASSERT_TRUE(t.doc.OpenDevice(t.second, doctexts::ChangeOpen)); }},
        {"clear", [](DocumentTest& t) { ASSERT_TRUE(t.doc.OpenDevice(t.second, doctexts::ChangeClear)); }},
        {"fetch",
         [](DocumentTest& t) {
             // The name is written straight into the live session before Fetched is called, so
             // undo has to find "First" somewhere other than in that session.
             t.doc.DeviceSession().Patterns[0]->Name = "Fetched";
             t.doc.Fetched(QString(), doctexts::FetchedAutoSaveOff);
         }},
        {"incomplete fetch",
         [](DocumentTest& t) {
             // A non-empty first argument lists what did not arrive, which makes the fetch
             // incomplete.
             t.doc.DeviceSession().Patterns[0]->Name = "Fetched";
             t.doc.Fetched("Patterns: 21-40", QString());
         }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // Starts the step from First.ses again and not from what the previous step's redo left
        // behind.
        SetUp();
        const Seen before = Now();
        s.run(*this);
        const Seen after = Now();
        // If a step changed nothing, the undo and redo comparisons below would hold without
        // proving anything.
        ASSERT_FALSE(after == before);
        // Created after the step has run, so the signals counted below come from Undo and not from
        // the step.
        QSignalSpy labels(&doc, &SessionDocument::deviceFileChanged);
        EXPECT_TRUE(doc.Undo().startsWith("Undo: "));
        EXPECT_TRUE(Now() == before) << Now().file.toStdString() << " / " << Now().text.toStdString();
        EXPECT_FALSE(labels.isEmpty()) << "the pages are told";
        EXPECT_TRUE(doc.Redo().startsWith("Redo: "));
        EXPECT_TRUE(Now() == after) << Now().text.toStdString();
    }
}

TEST_F(DocumentTest, AnIncompleteFetchIsMarkedUntilAWholeOneOrAnOpenAndSavingItAsksFirst) {
    doc.Fetched("Patterns: 21-40", QString());
    EXPECT_TRUE(doc.Incomplete());
    EXPECT_TRUE(doc.Unsaved());
    EXPECT_TRUE(doc.DeviceFileText().contains("INCOMPLETE")) << doc.DeviceFileText().toStdString();
    EXPECT_TRUE(doc.DeviceFileText().contains("Patterns: 21-40"));
    dialogs.answers.push_back(false);
    EXPECT_FALSE(doc.ConfirmSaveIncomplete());
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains("Patterns: 21-40"));
    doc.Fetched(QString(), doctexts::FetchedAutoSaveOff);
    EXPECT_FALSE(doc.Incomplete());
    // Marks the session incomplete again, since the whole fetch has just cleared the mark and the
    // open below must be shown to clear it too.
    doc.Fetched("Rhythms: 41", QString());
    ASSERT_TRUE(doc.OpenDevice(second, doctexts::ChangeOpen));
    EXPECT_FALSE(doc.Incomplete());
    EXPECT_FALSE(doc.Unsaved());
    EXPECT_TRUE(doc.ConfirmSaveIncomplete()) << "a whole session is saved without a question";
}

// The edit page needs no window: built on a document and a selection, it edits the session through
// the document, one undo step per change.
TEST_F(DocumentTest, TheEditPageEditsAPatternWithoutTheWindow) {
    AppSettings settings(dialogs, dir.path(), QString());
    EditorState state;
    state.DeviceSession = &doc.DeviceSession();
    state.ResourceSession = &doc.ResourceSession();
    state.ShownSession = &doc.DeviceSession();
    state.dialogs = &dialogs;
    RandomSource random{1};
    state.Random = &random;
    // This callback is how an edit on the page enters the undo history; without it there would be
    // no step for doc.Undo() to take back.
    state.ElementChanged = [this](ElementKind, int, const QString& what) { doc.RecordChange(what); };
    DeviceController device(doc, settings, state, dialogs);
    FileCommands files(doc, settings, device, dialogs, dir.path());
    // The page uses all the objects above, so it is declared last and destroyed first.
    EditPage edit(state, doc, settings, device, files, dialogs);
    EditSessionPage* page = edit.Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->box(ElementKind::Pattern, 0)->text(), "First");
    page->subPages()->setCurrentIndex(1);
    page->leAllClick(page->box(ElementKind::Pattern, 2));
    EXPECT_EQ(state.CurrentPattern, 2);
    // Qt's setText emits textChanged but not textEdited, so a page that listened just for the
    // latter would miss this edit.
    page->box(ElementKind::Pattern, 2)->setText("Edited here");
    EXPECT_EQ(doc.DeviceSession().Patterns[2]->Name, "Edited here");
    EXPECT_TRUE(doc.Unsaved());
    ASSERT_TRUE(doc.History().CanUndo());
    doc.Undo();
    // SetUp renamed pattern 0 alone, so the name undo brings back to pattern 2 is the one a new
    // TSession gives it.
    EXPECT_EQ(page->box(ElementKind::Pattern, 2)->text(),
              QString::fromStdString(TSession().Patterns[2]->Name));
    // A file opened through the document is what the page shows.
    ASSERT_TRUE(doc.OpenDevice(second, doctexts::ChangeOpen));
    EXPECT_EQ(page->box(ElementKind::Pattern, 0)->text(), "Second");
}

} // namespace
} // namespace zolt::test
