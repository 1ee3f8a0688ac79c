// The Library page: folders and a scan in a worker thread, the search as one types, found elements
// shown read-only, used through the boxes' drop path, opened as the Resource file, the selected
// device element looked up, and entries whose file changed since the scan never used stale.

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

#include "app/LibraryPage.h"
#include "editors/EditSessionPage.h"
#include "library/Library.h"
#include "workspace/SessionHistory.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace zolt::test {
namespace {

// Steps that tell one pattern from another: seed picks them.
void SetSteps(TPattern& p, int seed) {
    for (int n = 0; n < PatternStepCount; ++n)
        p.Steps[size_t(n)] = (seed + n * 5) % 13;
    p.BuildLine();
}

class LibraryPageTest : public WindowFixture {
protected:
    QTemporaryDir tree;
    QString a, b, c; // session files in the tree

    void SetUp() override {
        WriteSession(DefaultSes());
        a = tree.filePath("Own/Backup 2025.ses");
        b = tree.filePath("Shared/From Jo.ses");
        c = tree.filePath("Shared/Deep/Drums.ses");
        // The spring bass is pattern 23 in one file and pattern 31 in another: the same values.
        WriteSession(a, [](TSession& s) {
            s.Patterns[2]->Name = "Bass line // spring";
            SetSteps(*s.Patterns[2], 3);
            s.Patterns[5]->Name = "Lead";
            SetSteps(*s.Patterns[5], 4);
        });
        WriteSession(b, [](TSession& s) {
            s.Patterns[10]->Name = "Jo's bass";
            SetSteps(*s.Patterns[10], 3);
            s.Rhythms[0]->Name = "Bass drum groove";
        });
        WriteSession(c, [](TSession& s) { s.Rhythms[4]->Name = "Brushes // slow"; });
        MakeWindow();
        w->FormActivate();
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    LibraryPage* Page() { return w->Page().Library->View(); }
    QTableView* Results() { return Page()->resultsView(); }
    QAbstractItemModel* Model() { return Results()->model(); }
    QString Cell(int row, int column) { return Model()->index(row, column).data().toString(); }
    // Adds the tree as a folder (which scans it) and waits for the scan's end.
    void AddTree() {
        w->findChild<QTabWidget*>("pcMain")->setCurrentIndex(TfMain::LibraryPageIndex);
        dialogs.directories.push_back(tree.path());
        QTest::mouseClick(Find<QAbstractButton>("bLibAddFolder"), Qt::LeftButton);
        WaitForScan();
    }
    void WaitForScan() {
        // Generous: under the sanitizers at -O0 on a busy machine a scan of the tree takes tens of seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Page()->scanner().running(); }, 180000));
    }
    void Type(const QString& words) {
        QLineEdit* field = Find<QLineEdit>("leLibSearch");
        field->clear();
        QTest::keyClicks(field, words);
    }
    // Types the words and waits for the list they find.
    void SearchFor(const QString& words) {
        Type(words);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Page()->LastKeyToListMs() >= 0; }, 5000));
    }
    void Select(int row) { Results()->selectRow(row); }
    int RowOf(const QString& name) {
        for (int r = 0; r < Model()->rowCount(); ++r)
            if (Cell(r, 0) == name) return r;
        return -1;
    }
    QStringList Names() {
        QStringList names;
        for (int r = 0; r < Model()->rowCount(); ++r)
            names << Cell(r, 0);
        return names;
    }
};

TEST_F(LibraryPageTest, AScanInTheBackgroundThenTheSearchFiltersAsOneTypes) {
    AddTree();
    EXPECT_EQ(Find<QListWidget>("lbLibFolders")->count(), 1);
    EXPECT_EQ(Find<QLabel>("lLibScan")->text(), "3 session files in the library");
    EXPECT_TRUE(Find<QLabel>("lLibStatus")->text().contains("3 read, 0 unchanged, 0 removed, 0 refused"))
        << Find<QLabel>("lLibStatus")->text().toStdString();
    EXPECT_TRUE(Find<QProgressBar>("prgLibScan")->isHidden());

    SearchFor("bass");
    // By file, then element.
    EXPECT_EQ(Names(), (QStringList{"Bass line", "Jo's bass", "Bass drum groove"}));
    const int row = RowOf("Bass line");
    EXPECT_EQ(Cell(row, 1), "spring");
    EXPECT_EQ(Cell(row, 2), "pattern");
    EXPECT_EQ(Cell(row, 3), "23");
    EXPECT_EQ(Cell(row, 4), QDir::cleanPath(a));
    EXPECT_EQ(Cell(row, 5), "1"); // Jo's bass holds the same steps
    EXPECT_EQ(Cell(RowOf("Jo's bass"), 5), "1");
    EXPECT_EQ(Cell(RowOf("Bass drum groove"), 5), "59"); // every other rhythm of the three files: the default
    EXPECT_EQ(Find<QLabel>("lLibFound")->text(), "3 found");

    // The kind filter narrows what the words find; the words find in the comment too.
    QTest::mouseClick(Find<QRadioButton>("rgLibKind3"), Qt::LeftButton); // Rhythms
    EXPECT_EQ(Names(), QStringList{"Bass drum groove"});
    SearchFor("SLOW");
    EXPECT_EQ(Names(), QStringList{"Brushes"});
    QTest::mouseClick(Find<QRadioButton>("rgLibKind2"), Qt::LeftButton); // Patterns
    EXPECT_TRUE(Names().isEmpty());
    QTest::mouseClick(Find<QRadioButton>("rgLibKind0"), Qt::LeftButton);
    SearchFor("spring line");
    EXPECT_EQ(Names(), QStringList{"Bass line"});
    // Down goes on from the field into the list, on its first entry.
    QTest::keyClick(Find<QLineEdit>("leLibSearch"), Qt::Key_Down);
    EXPECT_EQ(Results()->currentIndex().row(), 0);
    EXPECT_EQ(QApplication::focusWidget(), Results());
    SearchFor("   ");
    EXPECT_TRUE(Names().isEmpty());

    // Another program (zoltctl) takes the folder out: the page's own scan shows the library as it is.
    {
        Library other(Page()->library()->path());
        ASSERT_TRUE(other.open().ok());
        ASSERT_FALSE(other.removeFolders({tree.path()}));
    }
    Page()->bLibScanClick();
    WaitForScan();
    EXPECT_EQ(Find<QListWidget>("lbLibFolders")->count(), 0);
    EXPECT_EQ(Find<QLabel>("lLibScan")->text(), "0 session files in the library");
}

TEST_F(LibraryPageTest, ACancelledScanKeepsWhatItReadAndTheWindowGoesOn) {
    const QByteArray bytes = ReadAll(a);
    for (int i = 0; i < 1500; ++i) {
        QFile f(tree.filePath(QString("Many/%1.ses").arg(i)));
        QDir().mkpath(QFileInfo(f).absolutePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    w->findChild<QTabWidget*>("pcMain")->setCurrentIndex(TfMain::LibraryPageIndex);
    dialogs.directories.push_back(tree.path());
    QTest::mouseClick(Find<QAbstractButton>("bLibAddFolder"), Qt::LeftButton);
    ASSERT_TRUE(Page()->scanner().running());
    // The window answers while the scan runs: the progress shows, a click on Cancel is taken.
    EXPECT_TRUE(Find<QProgressBar>("prgLibScan")->isVisible());
    EXPECT_FALSE(Find<QAbstractButton>("bLibScan")->isEnabled());
    QTest::mouseClick(Find<QAbstractButton>("bLibCancel"), Qt::LeftButton);
    WaitForScan();
    EXPECT_TRUE(Find<QLabel>("lLibStatus")->text().startsWith("Scan cancelled"))
        << Find<QLabel>("lLibStatus")->text().toStdString();
    EXPECT_TRUE(Find<QAbstractButton>("bLibScan")->isEnabled());
    const int kept = Page()->library()->fileCount();
    EXPECT_LT(kept, 1503);
    // A second scan goes on from what the first one kept.
    QTest::mouseClick(Find<QAbstractButton>("bLibScan"), Qt::LeftButton);
    WaitForScan();
    EXPECT_EQ(Page()->library()->fileCount(), 1503);
    EXPECT_TRUE(Find<QLabel>("lLibStatus")->text().contains(QString("%1 unchanged").arg(kept)))
        << Find<QLabel>("lLibStatus")->text().toStdString();
}

TEST_F(LibraryPageTest, AFoundElementIsShownReadOnlyAsAResourceElementIs) {
    AddTree();
    SearchFor("jo");
    Select(0);
    QTest::mouseClick(Find<QAbstractButton>("bLibShow"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    EXPECT_EQ(w->findChild<QTabWidget*>("pcMain")->currentIndex(), 1);
    EXPECT_EQ(w->Page().Edit->Page()->subPages()->currentIndex(), int(ElementKind::Pattern));
    const EditorState& s = w->State();
    EXPECT_TRUE(s.ResourceShown);
    ASSERT_NE(s.ShownSession, &w->Doc().DeviceSession());
    EXPECT_NE(s.ShownSession, &w->Doc().ResourceSession());
    EXPECT_EQ(s.ShownSession->Patterns[10]->Name, "Jo's bass");
    TSession expected;
    SetSteps(*expected.Patterns[10], 3);
    EXPECT_EQ(s.ShownSession->Patterns[10]->Steps, expected.Patterns[10]->Steps);
    EXPECT_EQ(Find<QLabel>("stInfo2")->text(), " Cannot Edit a Resource element. Drag and drop ONLY.");
    // Typing in a box renames the device element and leaves the shown one read-only.
    QTest::keyClicks(Find<QLineEdit>("lePat01"), "x");
    EXPECT_TRUE(s.ResourceShown);
    EXPECT_EQ(s.ShownSession->Patterns[10]->Name, "Jo's bass");
}

// A value out of range in the file (a pitch type of 0) is put right as the Resource session puts
// it right when the same file is opened there: the element shown is the one the resource list shows.
TEST_F(LibraryPageTest, AFoundElementIsRangeCheckedAsTheResourceElementIs) {
    const QString odd = tree.filePath("Odd/Hand edited.ses");
    WriteSession(odd, [](TSession& s) {
        s.Patterns[12]->Name = "Odd type";
        SetSteps(*s.Patterns[12], 5);
        s.Patterns[12]->PitchType = 0;
    });
    AddTree();
    SearchFor("odd");
    Select(0);
    QTest::mouseClick(Find<QAbstractButton>("bLibShow"), Qt::LeftButton);
    const TPattern& shown = *w->State().ShownSession->Patterns[12];
    EXPECT_EQ(shown.PitchType, 1);
    EXPECT_EQ(shown.StrLine.Line.substr(0, 11), "<Patt33-20,");
    w->Files().OpenResource(odd);
    const TPattern& resource = *w->Doc().ResourceSession().Patterns[12];
    EXPECT_EQ(shown.PitchType, resource.PitchType);
    EXPECT_EQ(shown.Steps, resource.Steps);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
}

// A found element and a resource list item dropped on a box take the same path: the same lines land,
// one undo step named the same, the same "SEND" mark.
TEST_F(LibraryPageTest, UsingAFoundElementIsTheResourceListDrop) {
    AddTree();
    w->Files().OpenResource(a);
    EditSessionPage* edit = w->Page().Edit->Page();
    w->findChild<QTabWidget*>("pcMain")->setCurrentIndex(1);
    edit->subPages()->setCurrentIndex(int(ElementKind::Pattern));
    QListWidget* list = edit->resourceList(ElementKind::Pattern);
    list->item(2)->setSelected(true);
    edit->leAllDragDrop(edit->box(ElementKind::Pattern, 6), list);
    const QString undoText = w->Doc().History().Stack().undoText();
    const bool sendMark = Find<QLabel>("lPatSend")->isVisible();
    const TPattern& byList = *w->Doc().DeviceSession().Patterns[6];

    w->findChild<QTabWidget*>("pcMain")->setCurrentIndex(TfMain::LibraryPageIndex);
    SearchFor("bass line");
    Select(0);
    dialogs.texts.push_back(QString("35"));
    QTest::mouseClick(Find<QAbstractButton>("bLibUse"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    const TPattern& byLibrary = *w->Doc().DeviceSession().Patterns[14];
    EXPECT_EQ(byLibrary.Name, "Bass line // spring");
    EXPECT_EQ(byLibrary.Steps, byList.Steps);
    EXPECT_EQ(byLibrary.StrLine.Line.substr(0, 8), "<Patt35-");
    EXPECT_EQ(byLibrary.StrLine.Line.substr(8), byList.StrLine.Line.substr(8));
    EXPECT_EQ(w->Doc().History().Stack().undoText().left(11), undoText.left(11)) << undoText.toStdString();
    EXPECT_EQ(Find<QLabel>("lPatSend")->isVisible(), sendMark);
    EXPECT_EQ(w->findChild<QTabWidget*>("pcMain")->currentIndex(), 1);
    EXPECT_EQ(w->State().CurrentPattern, 14);
    EXPECT_FALSE(w->State().ResourceShown);

    // One step back: pattern 35 as it was.
    const std::string before = TSession().Patterns[14]->StrLine.Line;
    w->UndoClick();
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[14]->StrLine.Line, before);

    // A drag of the entry onto a box of another kind is refused; onto a pattern box it drops.
    EXPECT_FALSE(edit->leAllDragOver(edit->box(ElementKind::Rhythm, 0), Results()));
    EXPECT_TRUE(edit->leAllDragOver(edit->box(ElementKind::Pattern, 0), Results()));
    edit->leAllDragDrop(edit->box(ElementKind::Pattern, 0), Results());
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[0]->Name, "Bass line // spring");
}

TEST_F(LibraryPageTest, UseInSlotRefusesANumberOutsideTheKind) {
    AddTree();
    SearchFor("lead");
    Select(0);
    const std::string before = w->Doc().DeviceSession().Patterns[0]->StrLine.Line;
    for (const char* typed : {"20", "41", "x"}) {
        dialogs.texts.push_back(QString(typed));
        QTest::mouseClick(Find<QAbstractButton>("bLibUse"), Qt::LeftButton);
    }
    EXPECT_EQ(dialogs.messages,
              (QStringList{"\"20\" is not a number from 21 to 40.", "\"41\" is not a number from 21 to 40.",
                           "\"x\" is not a number from 21 to 40."}));
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[0]->StrLine.Line, before);
    EXPECT_EQ(w->findChild<QTabWidget*>("pcMain")->currentIndex(), TfMain::LibraryPageIndex);
}

// An entry is read from its file when it is used: a file changed since the scan is read again, one
// whose element no longer holds what was found or that vanished is reported, never used stale.
TEST_F(LibraryPageTest, EntriesWhoseFileChangedAreReadAgainOrReported) {
    AddTree();
    SearchFor("bass line");
    ASSERT_EQ(Names(), QStringList{"Bass line"});
    Select(0);
    const std::string deviceBefore = w->Doc().DeviceSession().Patterns[0]->StrLine.Line;

    // Another element of the file changed: this one still holds what was found and is used.
    WriteSession(a, [](TSession& s) {
        s.Patterns[2]->Name = "Bass line // spring";
        SetSteps(*s.Patterns[2], 3);
        s.Patterns[5]->Name = "Lead, new";
    });
    dialogs.texts.push_back(QString("21"));
    QTest::mouseClick(Find<QAbstractButton>("bLibUse"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[0]->Name, "Bass line // spring");
    w->UndoClick();
    ASSERT_EQ(w->Doc().DeviceSession().Patterns[0]->StrLine.Line, deviceBefore);

    // The element itself changed: reported; the device keeps what it had, nothing is shown.
    WriteSession(a, [](TSession& s) {
        s.Patterns[2]->Name = "Bass line // spring";
        SetSteps(*s.Patterns[2], 9);
    });
    w->findChild<QTabWidget*>("pcMain")->setCurrentIndex(TfMain::LibraryPageIndex);
    Select(RowOf("Bass line"));
    dialogs.texts.push_back(QString("21"));
    QTest::mouseClick(Find<QAbstractButton>("bLibUse"), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("changed since the scan")) << dialogs.messages[0].toStdString();
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[0]->StrLine.Line, deviceBefore);
    EXPECT_EQ(w->findChild<QTabWidget*>("pcMain")->currentIndex(), TfMain::LibraryPageIndex);
    // The list follows the library (once its index in memory is loaded again): indexed again, it is no
    // longer the same as Jo's bass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(RowOf("Bass line"), 5) == "0"; }, 5000))
        << Cell(RowOf("Bass line"), 5).toStdString();

    // The file vanished: reported, and it leaves the list.
    dialogs.messages.clear();
    ASSERT_TRUE(QFile::remove(a));
    Select(RowOf("Bass line"));
    QTest::mouseClick(Find<QAbstractButton>("bLibShow"), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("no longer exists")) << dialogs.messages[0].toStdString();
    EXPECT_FALSE(w->State().ResourceShown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Names().isEmpty(); }, 5000));
    // Opening it as the Resource file reports it too.
    SearchFor("jo");
    ASSERT_TRUE(QFile::remove(b));
    dialogs.messages.clear();
    Select(0);
    QTest::mouseClick(Find<QAbstractButton>("bLibOpenResource"), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(w->Doc().ResourceFileName().isEmpty());
}

TEST_F(LibraryPageTest, AFoundElementsFileOpensAsTheResourceFile) {
    AddTree();
    SearchFor("brushes");
    Select(0);
    QTest::mouseClick(Find<QAbstractButton>("bLibOpenResource"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    EXPECT_EQ(w->Doc().ResourceFileName(), QDir::cleanPath(c));
    EXPECT_EQ(w->Doc().ResourceSession().Rhythms[4]->Name, "Brushes // slow");
    EXPECT_EQ(w->findChild<QTabWidget*>("pcMain")->currentIndex(), 1);
    EXPECT_EQ(w->Page().Edit->Page()->subPages()->currentIndex(), int(ElementKind::Rhythm));
    EXPECT_EQ(w->Page().Edit->Page()->resourceList(ElementKind::Rhythm)->currentRow(), 4);
    // And shown, as a click on it in the list shows it.
    EXPECT_TRUE(w->State().ResourceShown);
    EXPECT_EQ(w->State().ShownSession, &w->Doc().ResourceSession());
}

TEST_F(LibraryPageTest, WhereElseListsTheElementsHoldingTheSelectedDeviceElementsValues) {
    AddTree();
    SetSteps(*w->Doc().DeviceSession().Patterns[7], 3); // the spring bass, in slot 28 of the device
    w->Doc().DeviceSession().Patterns[7]->Name = "Mine";
    EditSessionPage* edit = w->Page().Edit->Page();
    w->findChild<QTabWidget*>("pcMain")->setCurrentIndex(1);
    edit->subPages()->setCurrentIndex(int(ElementKind::Pattern));
    edit->leAllClick(edit->box(ElementKind::Pattern, 7));
    w->findChild<QTabWidget*>("pcMain")->setCurrentIndex(TfMain::LibraryPageIndex);
    EXPECT_EQ(Find<QAbstractButton>("bLibWhereElse")->text(), "Where else is pattern 28 \"Mine\"?");
    QTest::mouseClick(Find<QAbstractButton>("bLibWhereElse"), Qt::LeftButton);
    EXPECT_EQ(Names(), (QStringList{"Bass line", "Jo's bass"}));
    EXPECT_EQ(Find<QLabel>("lLibFound")->text(), "2 with the same values as pattern 28 \"Mine\"");
    // An "&" in a name is a character of it, never a keyboard accelerator (Alt+B).
    Page()->SetWhereElseCaption("pattern 28 \"Lead A&B\"");
    EXPECT_EQ(Find<QAbstractButton>("bLibWhereElse")->text(), "Where else is pattern 28 \"Lead A&&B\"?");
    EXPECT_TRUE(QKeySequence::mnemonic(Find<QAbstractButton>("bLibWhereElse")->text()).isEmpty());
    // A rhythm nobody else holds: nothing.
    w->findChild<QTabWidget*>("pcMain")->setCurrentIndex(1);
    edit->subPages()->setCurrentIndex(int(ElementKind::Rhythm));
    w->Doc().DeviceSession().Rhythms[0]->Beats[0] = 77;
    w->Doc().DeviceSession().Rhythms[0]->BuildLine();
    w->Page().Library->bLibWhereElseClick();
    EXPECT_TRUE(Names().isEmpty());
    EXPECT_EQ(w->findChild<QTabWidget*>("pcMain")->currentIndex(), TfMain::LibraryPageIndex);
}

// The library file: a damaged one is rebuilt only on the user's word, one that cannot be created
// says where, and the rest of the window works either way.
class LibraryFileTest : public WindowFixture {
protected:
    void SetUp() override { WriteSession(DefaultSes()); }
    void Start(const QString& library = {}) {
        w.reset();
        StartOptions o;
        o.programDir = programDir.path();
        o.shippedDir = shippedDir.path();
        o.libraryFile = library;
        w = std::make_unique<TfMain>(dialogs, o);
        w->Device().connectAndIdentify = [] {};
        w->FormActivate();
    }
};

// A database that is not this program's (or is damaged) is rebuilt only when the user says so, and
// kept as NAME.bak; a file that is no database at all is never offered for a rebuild.
TEST_F(LibraryFileTest, ADamagedLibraryIsRebuiltOnlyWhenTheUserSaysSo) {
    const QString path = InProgramDir("Library.sqlite");
    const QByteArray garbage = QByteArray("no database here ").repeated(100);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    Start();
    LibraryPage* page = w->Page().Library->View();
    EXPECT_EQ(page->library(), nullptr);
    EXPECT_TRUE(dialogs.questions.isEmpty()) << "nothing to rebuild: it is no database";
    EXPECT_TRUE(page->findChild<QLabel*>("lLibStatus")->text().contains(path));
    EXPECT_FALSE(page->findChild<QLineEdit*>("leLibSearch")->isEnabled());
    EXPECT_EQ(ReadAll(path), garbage);
    // The rest of the window works.
    EXPECT_NE(w->Page().Edit->Page(), nullptr);

    w.reset();
    ASSERT_TRUE(QFile::remove(path));
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        c.setDatabaseName(path);
        ASSERT_TRUE(c.open());
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec("CREATE TABLE notes(text TEXT)"));
    }
    QSqlDatabase::removeDatabase("foreign");
    const QByteArray foreign = ReadAll(path);
    Start();
    dialogs.answers.push_back(false);
    page = w->Page().Library->View();
    EXPECT_EQ(page->library(), nullptr);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains(path)) << dialogs.questions[0].toStdString();
    EXPECT_EQ(ReadAll(path), foreign);

    Start();
    dialogs.answers.push_back(true);
    page = w->Page().Library->View();
    ASSERT_NE(page->library(), nullptr);
    EXPECT_TRUE(page->library()->folders().isEmpty());
    EXPECT_EQ(ReadAll(path + ".bak"), foreign);
    EXPECT_TRUE(page->findChild<QLabel*>("lLibStatus")->text().contains(path + ".bak"));
}

// A library damaged further in than its header opens, and fails when it is read: the page's scan
// offers the rebuild, and a rebuild keeps it as NAME.bak.
TEST_F(LibraryFileTest, ALibraryDamagedInItsMiddleIsOfferedARebuildByTheScan) {
    const QString path = InProgramDir("Library.sqlite");
    {
        Library library(path);
        ASSERT_TRUE(library.open().ok());
        ASSERT_FALSE(library.addFolders({programDir.filePath("Sessions")}));
        ASSERT_TRUE(library.scan().ok());
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 4096);
        ASSERT_TRUE(f.seek(4096));
        f.write(QByteArray(int(f.size() - 4096), '\xA5'));
    }
    const QByteArray damaged = ReadAll(path);
    Start();
    LibraryPage* page = w->Page().Library->View();
    ASSERT_NE(page->library(), nullptr);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    dialogs.answers.push_back(true);
    page->bLibScanClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.questions.isEmpty(); }, 60000));
    EXPECT_TRUE(dialogs.questions[0].contains(path)) << dialogs.questions[0].toStdString();
    EXPECT_FALSE(dialogs.questions[0].contains("malformed")) << dialogs.questions[0].toStdString();
    EXPECT_EQ(ReadAll(path + ".bak"), damaged);
    ASSERT_NE(page->library(), nullptr);
    EXPECT_TRUE(page->library()->folders().isEmpty());
    EXPECT_TRUE(page->findChild<QLabel*>("lLibStatus")->text().contains(path + ".bak"));
}

TEST_F(LibraryFileTest, ALibraryThatCannotBeCreatedSaysWhereAndTheWindowGoesOn) {
    // A folder that is a file: nothing can be created in it (whoever runs the test).
    const QString blocker = InProgramDir("not-a-folder");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString path = blocker + "/Library.sqlite";
    Start(path);
    LibraryPage* page = w->Page().Library->View();
    EXPECT_EQ(page->library(), nullptr);
    EXPECT_TRUE(page->findChild<QLabel*>("lLibStatus")->text().contains(path))
        << page->findChild<QLabel*>("lLibStatus")->text().toStdString();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    w->Page().Library->bLibWhereElseClick(); // nothing to look in: nothing happens
    EXPECT_NE(w->Page().Edit->Page(), nullptr);
    dialogs.saveNames.push_back(InProgramDir("Saved.ses"));
    w->Files().bSaveZOLTSessionClick();
    EXPECT_TRUE(QFileInfo::exists(InProgramDir("Saved.ses")));
}

TEST_F(LibraryFileTest, TheLibraryIsInTheProgramFolderUnlessOneIsGiven) {
    Start();
    EXPECT_EQ(w->Page().Library->File(), InProgramDir("Library.sqlite"));
    w->BuildAllPages(); // a page built but never shown creates no library
    EXPECT_FALSE(QFileInfo::exists(InProgramDir("Library.sqlite")));
    ASSERT_NE(w->Page().Library->View()->library(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(InProgramDir("Library.sqlite")));
    const QString other = InProgramDir("Elsewhere/My library.sqlite");
    QDir().mkpath(QFileInfo(other).absolutePath());
    Start(other);
    EXPECT_EQ(w->Page().Library->File(), other);
    ASSERT_NE(w->Page().Library->View()->library(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(other));
}

} // namespace
} // namespace zolt::test
