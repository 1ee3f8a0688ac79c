// The Library page under a real X server, used as a musician uses it: a folder added through the
// folder dialog and scanned, words typed into the search field, a kind chosen, a found element dragged
// with the mouse over the tabs onto a device box and taken back with Ctrl+Z. What the page listed is
// read from the log it writes (zolt.library.window), what the session holds from the files it saves.

#include "RealInput.h"

#include "model/Session.h"

#include <QHeaderView>
#include <QTableView>

namespace zolt::test {
namespace {

class LibraryInput : public RealInput {
protected:
    QTemporaryDir tree;
    QString backup; // the file of the spring bass

    void SetUp() override {
        RealInput::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        backup = tree.filePath("Own/Backup 2025.ses");
        Write(backup, [](TSession& s) {
            s.Patterns[2]->Name = "Bass line // spring";
            for (int n = 0; n < PatternStepCount; ++n)
                s.Patterns[2]->Steps[size_t(n)] = (3 + n * 5) % 13;
            s.Patterns[5]->Name = "Lead";
        });
        Write(tree.filePath("Shared/From Jo.ses"), [](TSession& s) {
            s.Patterns[10]->Name = "Jo's bass";
            s.Rhythms[0]->Name = "Bass drum groove";
        });
        Write(tree.filePath("Shared/Deep/Drums.ses"),
              [](TSession& s) { s.Rhythms[4]->Name = "Brushes // slow"; });
        // Two files a scan refuses, each reported on the page with its reason.
        QFile broken(tree.filePath("Shared/broken.ses"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a session file\n");
        QFile whole(backup), cut(tree.filePath("Shared/Deep/cut off while copying.ses"));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
        cut.write(whole.readAll().left(4000));
    }

    static void Write(const QString& path, const std::function<void(TSession&)>& edit) {
        TSession s;
        edit(s);
        s.BuildAll();
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_FALSE(WriteSessionFile(path, s, {}, QStringLiteral("01 January 2026 10:00:00")).has_value());
    }

    // The tree in the program's library before it starts, as zoltctl adds it.
    void AddTreeWithZoltctl() {
        QProcess p;
        p.start(QStringLiteral(ZOLTCTL),
                {"-q", "--program-dir", programDir.path(), "library", "add", tree.path()});
        ASSERT_TRUE(p.waitForFinished(60000)) << "zoltctl library add did not end";
        // Two files refused: zoltctl says so with its exit code.
        ASSERT_LE(p.exitCode(), 1) << p.readAllStandardError().toStdString();
    }

    QPoint ResultRow(int row) {
        auto* view = TwinControl<QTableView>("sgLibResults");
        const int height = view->verticalHeader()->defaultSectionSize();
        return At(view->viewport(), {view->columnWidth(0) / 2, row * height + height / 2});
    }

    // Clicks into the search field and types words; waits for the list they find.
    void SearchFor(const QString& words, int found) {
        const qsizetype before = AppLog().size();
        Click(Centre(TwinControl<QWidget>("leLibSearch")));
        Keys({"ctrl+a", "BackSpace"});
        Type(words);
        ASSERT_TRUE(WaitForLog(QStringLiteral("search %1: %2 found").arg(words).arg(found), before))
            << "the list did not show " << found << " for \"" << words.toStdString() << "\"";
    }

    static void Load(const QString& path, TSession& s) {
        EXPECT_TRUE(LoadSessionFile(path, s).ok) << path.toStdString();
    }
};

// The list follows the words as they are typed (no Enter), and a kind button narrows it, also after a
// lookup of the device element wrote its longer count beside the list.
TEST_F(LibraryInput, TypingFiltersTheListAndAKindButtonNarrowsIt) {
    AddTreeWithZoltctl();
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ShowTab("pcMain", TfMain::LibraryPageIndex);
    SearchFor("bass", 3);
    SaveScreen("library-search.png");
    SearchFor("bass line", 1);
    SearchFor("bass", 3);

    // Where else is preset 1: every file of the tree holds the default ones.
    qsizetype before = AppLog().size();
    Click(Centre(TwinControl<QWidget>("bLibWhereElse")));
    ASSERT_TRUE(WaitForLog("same values as preset 1 \"Preset 1\": ", before));

    before = AppLog().size();
    Click(Centre(TwinControl<QWidget>("rgLibKind3"))); // Rhythms
    EXPECT_TRUE(WaitForLog("search bass: 1 found", before)) << "the click missed the Rhythms button";
    before = AppLog().size();
    Click(Centre(TwinControl<QWidget>("rgLibKind2"))); // Patterns
    EXPECT_TRUE(WaitForLog("search bass: 2 found", before)) << "the click missed the Patterns button";
}

// A scan started from the window ends with its report on the page; the search field is where it was
// before, so that the click meant for it types into it.
TEST_F(LibraryInput, AfterAScanInTheWindowTheSearchFieldTakesTheClick) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ShowTab("pcMain", TfMain::LibraryPageIndex);
    const qsizetype before = AppLog().size();
    Click(Centre(TwinControl<QWidget>("bLibAddFolder")));
    ASSERT_TRUE(XSession::waitFor([&] { return !Others().empty(); })) << "no folder dialog";
    QThread::msleep(500);
    Type(tree.path());
    Keys({"Return"});
    ASSERT_TRUE(XSession::waitFor([&] { return Others().empty(); })) << "the folder dialog stayed";
    ASSERT_TRUE(WaitForLog("scan ended: 3 read, 0 unchanged, 0 removed, 2 refused", before, 60000));
    SearchFor("spring", 1);
    SaveScreen("library-after-scan.png");
}

// A found element dragged with the mouse over the "Edit / Create Session" tab and the Patterns tab onto
// a device box replaces that element; Ctrl+Z gives the box back as one step.
TEST_F(LibraryInput, ADragOntoADeviceBoxReplacesItAndCtrlZGivesItBack) {
    AddTreeWithZoltctl();
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ShowTab("pcMain", TfMain::LibraryPageIndex);
    SearchFor("spring", 1);

    // Where the tabs and the box are: the twin's edit page laid out.
    auto* pages = TwinControl<QTabWidget>("pcMain");
    pages->setCurrentIndex(1);
    auto* kinds = TwinControl<QTabWidget>("pcEdit");
    kinds->setCurrentIndex(int(ElementKind::Pattern));
    QApplication::processEvents();
    const QPoint editTab = At(pages->tabBar(), pages->tabBar()->tabRect(1).center());
    const QPoint patternTab =
        At(kinds->tabBar(), kinds->tabBar()->tabRect(int(ElementKind::Pattern)).center());
    const QPoint box = Centre(TwinControl<QWidget>("lePat05")); // pattern 25
    pages->setCurrentIndex(TfMain::LibraryPageIndex);
    QApplication::processEvents();

    Drag(ResultRow(0), {{editTab, 1200}, {patternTab, 1200}, {box, 300}});
    SaveScreen("library-dropped.png");
    const QString dropped = programDir.filePath("Sessions/dropped.ses");
    SaveTo(dropped);
    TSession after, source, back;
    Load(dropped, after);
    EXPECT_EQ(after.Patterns[4]->Name, "Bass line // spring");
    Load(backup, source);
    EXPECT_EQ(after.Patterns[4]->Steps, source.Patterns[2]->Steps);
    EXPECT_EQ(after.Patterns[3]->Name, "Pattern 24") << "only the box it was dropped on changed";

    Keys({"ctrl+z"});
    const QString undone = programDir.filePath("Sessions/undone.ses");
    SaveTo(undone);
    Load(undone, back);
    EXPECT_EQ(back.Patterns[4]->Name, "Pattern 25");
    EXPECT_EQ(back.Patterns[4]->Steps, TSession().Patterns[4]->Steps);
}

} // namespace
} // namespace zolt::test
