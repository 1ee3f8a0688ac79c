// The start-up sequence: configuration, default session, last resource file, and what a second
// activation does.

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

#include "app/AppTexts.h"
#include "device/DeviceLink.h"
#include "files/Config.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <QLabel>
#include <QLineEdit>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zolt::test {
namespace {

using StartupTest = WindowFixture;

TEST_F(StartupTest, WithoutConfigurationTheFileIsCreatedSilentlyWithTheDefaults) {
    // The default session is written first, because a start without one shows a message and the
    // list of messages could not be empty.
    WriteSession(DefaultSes());
    MakeWindow();
    // Start-up runs in the activation, not while the window is made, which lets a test prepare the
    // window in between.
    w->FormActivate();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    ASSERT_TRUE(QFileInfo::exists(InProgramDir("Config.xml")));
    Settings s;
    // The values are read back from the file just created, so the test covers writing and reading
    // and not only the settings in memory.
    ReadConfig(w->Options().ProgramDir(), s);
    const Settings d;
    EXPECT_EQ(s.ComPort, "");
    EXPECT_EQ(s.AutoSave, d.AutoSave);
    EXPECT_EQ(s.StartLoadResource, d.StartLoadResource);
    EXPECT_EQ(s.SessionRangeCheck, d.SessionRangeCheck);
    EXPECT_EQ(s.MouseWheelDivisor, 120);
    EXPECT_EQ(s.LastResourceFile, "");
    // An empty name is stored as the word No_File and read back as empty, as the check above
    // shows.
    EXPECT_TRUE(ReadAll(InProgramDir("Config.xml")).contains("<LastResourceFile>No_File</LastResourceFile>"));
    EXPECT_EQ(w->windowTitle(), "The ZOLT Session Librarian - Version " ZOLT_VERSION);
    EXPECT_EQ(Find<QLabel>("lSessionDir")->text(), w->Options().ProgramDir() + "Sessions");
}

TEST_F(StartupTest, TheDefaultSessionIsLoadedWithoutAQuestion) {
    WriteSession(DefaultSes(), [](TSession& s) { s.Patterns[2]->Name = "Walking bass"; });
    MakeWindow();
    w->FormActivate();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[2]->Name, "Walking bass");
    // The edits are numbered from 01 and the list from 0, so Patterns[2] belongs to lePat03.
    EXPECT_EQ(Find<QLineEdit>("lePat03")->text(), "Walking bass");
    // The canonical paths are compared because the same file can be spelled in different ways, for
    // example through a linked temporary folder.
    EXPECT_EQ(QFileInfo(w->Doc().DeviceFileName()).canonicalFilePath(),
              QFileInfo(DefaultSes()).canonicalFilePath());
    // Loading fills the session and its edits, but must not count as a change by the user.
    EXPECT_FALSE(w->Doc().Unsaved());
}

TEST_F(StartupTest, TheShippedDefaultSessionIsCopiedIntoAProgramFolderWithoutOne) {
    // Only the folder of shipped files gets a default session. The name of its first rhythm shows
    // afterwards that this very file was copied and then loaded, not merely put in place.
    WriteSession(shippedDir.filePath("Sessions/Default.ses"),
                 [](TSession& s) { s.Rhythms[0]->Name = "Shipped"; });
    MakeWindow();
    w->FormActivate();
    EXPECT_TRUE(QFileInfo::exists(DefaultSes()));
    EXPECT_EQ(w->Doc().DeviceSession().Rhythms[0]->Name, "Shipped");
}

TEST_F(StartupTest, WithoutDefaultSessionTheMessageIsShownAndTheBuiltInDefaultsStay) {
    // Neither the program folder nor the shipped one has a default session here, so there is
    // nothing to copy either.
    MakeWindow();
    w->FormActivate();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], "Cannot find the \"Default.ses\" file. \r\n"
                                   "It should be in the \"Sessions\" directory where the program is.\r\n"
                                   "Go to the Settings page and set the directory \r\n"
                                   "where the Session files are to be kept.");
    // A newly made TSession supplies the expected names, so the check holds whatever the built-in
    // names are; the literal below ties one of them down.
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[0]->Name, TSession().Patterns[0]->Name);
    EXPECT_EQ(Find<QLineEdit>("lePat01")->text(), "Pattern 21");
    EXPECT_EQ(Find<QLineEdit>("leChd05")->text(), QString::fromStdString(TSession().ChordSeqs[4]->Name));
    // The folder is there after the start-up even though no default session could be put into it.
    EXPECT_TRUE(QFileInfo(InProgramDir("Sessions")).isDir());
}

TEST_F(StartupTest, ABadNumberInTheDefaultSessionIsReportedAndTheStartUpGoesOn) {
    WriteSession(DefaultSes());
    QFile f(DefaultSes());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    // The element is stored as escaped text inside the file, hence "&lt;" instead of a bracket.
    // The position is moved past the marker, so the x lands directly before the value and the tag
    // itself stays intact.
    const int at = bytes.indexOf("&lt;Patt21-") + int(strlen("&lt;Patt21-"));
    bytes.insert(at, "x");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();

    MakeWindow();
    w->FormActivate();
    // One bad value gives one message; the start-up must not repeat it or add that the file is
    // missing.
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join("|").toStdString();
    // The conversion's text, with the element and the file it is in.
    EXPECT_TRUE(dialogs.messages[0].startsWith("Pattern 21: \"x")) << dialogs.messages[0].toStdString();
    // The digits after the x are left out of both checks, so the test does not depend on the value
    // the session writes there.
    EXPECT_TRUE(dialogs.messages[0].endsWith("\" is an invalid integer\r\n(in the file \"Default.ses\")"))
        << dialogs.messages[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(InProgramDir("Config.xml")));
    EXPECT_EQ(w->windowTitle(), "The ZOLT Session Librarian - Version " ZOLT_VERSION);
    // The loading state has to end even after a failed read, because no configuration is written
    // while it lasts.
    EXPECT_FALSE(w->Options().Loading());
}

TEST_F(StartupTest, ASecondActivationChangesNothing) {
    WriteSession(DefaultSes());
    MakeWindow();
    w->FormActivate();
    // The name is changed in memory only, so a second activation that loaded the default session
    // again would lose it.
    w->Doc().DeviceSession().Presets[0]->Name = "Edited";
    // The whole file is kept for comparison after the second activation.
    const QByteArray config = ReadAll(InProgramDir("Config.xml"));
    w->FormActivate();
    EXPECT_EQ(w->Doc().DeviceSession().Presets[0]->Name, "Edited");
    EXPECT_EQ(ReadAll(InProgramDir("Config.xml")), config);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(StartupTest, TheLastResourceFileIsReopenedOnlyWhenTheOptionIsOn) {
    WriteSession(DefaultSes());
    const QString library = programDir.filePath("Library.ses");
    WriteSession(library, [](TSession& s) { s.ChordSeqs[1]->Name = "From the library"; });
    // Each round writes its own configuration and makes a new window, so the round with the option
    // off starts without the resource session of the round before.
    for (bool on : {true, false}) {
        Settings s;
        s.StartLoadResource = on;
        s.LastResourceFile = library;
        // WriteConfig returns a value only when it fails; going on without the file would test the
        // defaults instead.
        ASSERT_FALSE(WriteConfig(programDir.path(), s, {}).has_value());
        MakeWindow();
        w->FormActivate();
        EXPECT_EQ(w->State().ResourceFileLoaded, on);
        // Comparing with the option covers both rounds in one line: the name must be the library's
        // when it is on and must differ when it is off.
        EXPECT_EQ(w->Doc().ResourceSession().ChordSeqs[1]->Name == "From the library", on);
        EXPECT_EQ(!Find<QLabel>("lShareResourceFileName")->isHidden(), on);
        // The file stays remembered when it is not opened, so switching the option on later still
        // finds it.
        EXPECT_EQ(w->Options().Current().LastResourceFile, library);
    }
}

// A pipe where the last resource file was would keep every start waiting for a writer.
TEST_F(StartupTest, ALastResourceFileThatIsAPipeIsReportedAndTheStartUpGoesOn) {
    WriteSession(DefaultSes());
    const QString pipe = programDir.filePath("Library.ses");
    // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here,
    // so the start-up has to look at the kind of file before it opens it.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // StartLoadResource keeps its default, which has to be on for the pipe to be tried at all.
    Settings s;
    s.LastResourceFile = pipe;
    ASSERT_FALSE(WriteConfig(programDir.path(), s, {}).has_value());
    // Should the start-up wait all the same, writers come after five seconds so that the test ends.
    std::atomic<bool> started{false};
    // No ASSERT may stand between here and the join: it would leave the function early, and
    // destroying a thread that is not joined ends the program.
    std::thread unblock([&] {
        // 100 waits of 50 ms make the five seconds; a start-up that finishes earlier ends this
        // loop, and the next one is not entered.
        for (int waited = 0; waited < 100 && !started; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (!started) {
            // With O_NONBLOCK the open fails at once while nobody is reading, so this thread never
            // hangs itself and tries again. When it succeeds, a blocked reader is released, and
            // the close gives it the end of the file.
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const auto begin = std::chrono::steady_clock::now();
    MakeWindow();
    w->FormActivate();
    const auto took = std::chrono::steady_clock::now() - begin;
    // Must come before the join, since the thread runs until it sees this flag.
    started = true;
    unblock.join();
    // The limit equals the helper's delay, so a start-up that was freed only by a writer cannot
    // pass.
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_TRUE(w->StartUpDone);
    EXPECT_EQ(dialogs.messages, QStringList{"Cannot read the file \"" + pipe +
                                            "\": it is a pipe (FIFO), not a regular file, and is not read"});
    EXPECT_FALSE(w->State().ResourceFileLoaded);
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[0]->Name, "Pattern 21") << "the default session is loaded";
}

TEST_F(StartupTest, SettingsReadAtStartUpReachTheControlsWithoutRewritingTheFile) {
    WriteSession(DefaultSes());
    Settings s;
    s.ErrNote = true;
    s.EditBoxSend = true;
    s.Randomise = true;
    s.MouseWheelDivisor = 150;
    // The start-up has to apply this before it makes use of the default session: the patterns
    // carry the flag themselves, as checked below.
    s.SessionRangeCheck = false;
    ASSERT_FALSE(WriteConfig(programDir.path(), s, {}).has_value());
    // Kept to show that filling the controls from the settings is not taken for a change by the
    // user, which would write the file again.
    const QByteArray written = ReadAll(InProgramDir("Config.xml"));
    MakeWindow();
    w->FormActivate();
    EXPECT_TRUE(Find<QCheckBox>("cbShowErrors")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("cbRandom")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("cbRandom")->isHidden());
    EXPECT_EQ(Find<QLabel>("stMWval")->text(), "150");
    EXPECT_EQ(w->Options().Current().MouseWheelDivisor, 150);
    EXPECT_FALSE(w->Doc().DeviceSession().Patterns[0]->RangeCheck);
    EXPECT_FALSE(w->Doc().Unsaved()) << "the default session read without the range check";
    EXPECT_EQ(ReadAll(InProgramDir("Config.xml")), written);
}

TEST_F(StartupTest, AConfiguredPortIsConnectedWithTheConfiguredWaitsAndACommandLinePortReplacesIt) {
    WriteSession(DefaultSes());
    Settings s;
    s.ComPort = "/dev/ttyACM3";
    s.SleepTimeGet = 120;
    ASSERT_FALSE(WriteConfig(programDir.path(), s, {}).has_value());
    // The first round has no port from the command line and uses the configured one; in the second
    // the given port takes its place.
    for (const QString& override : {QString(), QStringLiteral("/tmp/zolt-sim-pty")}) {
        MakeWindow(override);
        QStringList ports;
        // Takes the place of the real connection, so no device is needed. It must be set before
        // the activation, which calls it, and it notes the state at that moment.
        w->Device().connectAndIdentify = [&] {
            EXPECT_TRUE(w->Options().Loading()); // no configuration write while connecting
            EXPECT_EQ(w->Options().Current().SleepTimeGet, 120);
            ports << w->Options().EffectivePort();
        };
        w->FormActivate();
        // The comparison with a list of one also proves that the start-up connects exactly once.
        EXPECT_EQ(ports, QStringList{override.isEmpty() ? s.ComPort : override});
        // The configured port stays in the settings in both rounds; only EffectivePort() takes the
        // override into account.
        EXPECT_EQ(w->Options().Current().ComPort, "/dev/ttyACM3");
        // The Setup page shows the port in use.
        EXPECT_EQ(Find<QLabel>("lSerialPort")->text(), ports.value(0));
        // The override is not written into the configuration.
        w->Options().Write();
        Settings back;
        ReadConfig(programDir.path(), back);
        EXPECT_EQ(back.ComPort, "/dev/ttyACM3");
    }
}

// The edit page and the Setup page are built when first shown. Built after the start-up, a file
// opened, a key held and the device's answers, they show exactly what pages built before show.
TEST_F(StartupTest, PagesBuiltWhenFirstShownShowWhatPagesBuiltEarlyShow) {
    QTemporaryDir otherDir;
    const QString library = QStringLiteral("Library.ses"), opened = QStringLiteral("Opened.ses");
    // Each window gets its own folder with the same contents, so that neither reads or writes the
    // other's configuration.
    for (const QTemporaryDir* dir : {&programDir, &otherDir}) {
        WriteSession(dir->filePath("Sessions/Default.ses"));
        WriteSession(dir->filePath(library), [](TSession& s) { s.Rhythms[4]->Name = "Library rhythm"; });
        WriteSession(dir->filePath(opened), [](TSession& s) {
            s.Presets[2]->Name = "Opened // with a comment";
            s.Patterns[6]->Name = "Opened pattern";
            s.ChordSeqs[0]->Name = "Opened // selecting it shows this";
        });
        Settings s;
        s.ErrNote = true;
        s.EditBoxSend = true;
        s.Randomise = true;
        s.SelectAdj = true; // without Extras: the chain switches it off and writes that
        s.MouseWheelDivisor = 80;
        s.SessionDir = dir->filePath("Sessions");
        s.LastResourceFile = dir->filePath(library);
        s.ComPort = QStringLiteral("/dev/ttyZOLT9");
        ASSERT_FALSE(WriteConfig(dir->path(), s, {}).has_value());
    }
    const std::unique_ptr<TfMain> first = NewWindow(otherDir.path());
    TfMain& early = *first;
    // All pages of this window exist before the start-up and follow each change as it happens. It
    // is the model for the other window, whose pages have to catch up from the stored state when
    // they are built.
    early.BuildAllPages();
    MakeWindow();
    // Both windows go through the same steps in the same order, so a difference found later can
    // only come from the time at which the pages were built.
    const auto steps = [](TfMain& window, const QString& dir) {
        window.FormActivate();
        window.Doc().OpenDevice(QDir(dir).filePath(QStringLiteral("Opened.ses")), doctexts::ChangeOpen);
        // The text is put straight into the link's input, as if the device had answered, so a page
        // built later has to show what came in before it existed.
        window.Device().Link().mComIn.append(QStringLiteral("<v>\r\nZOLT answer\r\n"));
        // The key is not released, so the pages are built while Shift still counts as held.
        QTest::keyPress(&window, Qt::Key_Shift, Qt::ShiftModifier);
    };
    steps(early, otherDir.path());
    steps(*w, programDir.path());
    EXPECT_EQ(w->findChild<QWidget*>("EditSessionPage"), nullptr) << "not built before it is shown";
    EXPECT_EQ(w->findChild<QWidget*>("pcSetup"), nullptr) << "not built before it is shown";
    EXPECT_EQ(w->findChild<QWidget*>("bbEmail"), nullptr) << "not built before it is shown";
    // Read before the pages are built, because setting up their controls could overwrite the
    // status.
    const QString status = w->findChild<QLabel*>("stInfo")->text();
    w->BuildAllPages();
    EXPECT_EQ(w->findChild<QLabel*>("stInfo")->text(), status) << "building a page says nothing";

    // Every named control of the early window, as the late one shows it (paths differ by folder).
    const auto same = [&](QString text) { return text.replace(otherDir.path(), programDir.path()); };
    int compared = 0;
    for (QWidget* a : early.findChildren<QWidget*>()) {
        const QString name = a->objectName();
        // Controls without a name cannot be matched between the windows, and names with qt_ belong
        // to parts that Qt makes itself.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        QWidget* b = w->findChild<QWidget*>(name);
        // Stops the test here, since the comparisons below use the control through this pointer.
        ASSERT_NE(b, nullptr) << name.toStdString();
        const std::string n = name.toStdString();
        // isHidden() tells whether the control itself was hidden; isVisible() would be false for
        // everything on a tab that is not in front and would hide differences.
        EXPECT_EQ(a->isHidden(), b->isHidden()) << n;
        EXPECT_EQ(a->isEnabled(), b->isEnabled()) << n;
        if (auto* l = qobject_cast<QLabel*>(a)) {
            EXPECT_EQ(same(l->text()), qobject_cast<QLabel*>(b)->text()) << n;
        }
        if (auto* e = qobject_cast<QLineEdit*>(a)) {
            EXPECT_EQ(e->text(), qobject_cast<QLineEdit*>(b)->text()) << n;
        }
        if (auto* t = qobject_cast<QPlainTextEdit*>(a)) {
            EXPECT_EQ(same(t->toPlainText()), qobject_cast<QPlainTextEdit*>(b)->toPlainText()) << n;
        }
        if (auto* c = qobject_cast<QAbstractButton*>(a)) {
            EXPECT_EQ(c->text(), qobject_cast<QAbstractButton*>(b)->text()) << n;
            EXPECT_EQ(c->isChecked(), qobject_cast<QAbstractButton*>(b)->isChecked()) << n;
        }
        if (auto* list = qobject_cast<QListWidget*>(a)) {
            auto* other = qobject_cast<QListWidget*>(b);
            // The counts must agree before the loop, which reads the items of both lists by the
            // same index.
            ASSERT_EQ(list->count(), other->count()) << n;
            for (int i = 0; i < list->count(); ++i)
                EXPECT_EQ(list->item(i)->text(), other->item(i)->text()) << n << " " << i;
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(a)) {
            auto* other = qobject_cast<QTabWidget*>(b);
            EXPECT_EQ(tabs->currentIndex(), other->currentIndex()) << n;
            for (int i = 0; i < tabs->count(); ++i)
                EXPECT_EQ(tabs->isTabVisible(i), other->isTabVisible(i)) << n << " " << i;
        }
        ++compared;
    }
    // Guards against a comparison that passes because it found hardly any named controls.
    EXPECT_GT(compared, 300);
    EXPECT_EQ(early.State().CurrentPattern, w->State().CurrentPattern);
    EXPECT_EQ(early.State().PaintValues, w->State().PaintValues);
    // It was written as on, so this shows that the late window has gone through the change to off
    // as well.
    EXPECT_FALSE(w->Options().Current().SelectAdj);
    // The two files are written at different moments, so their time stamps may differ while all
    // else must agree.
    const auto config = [](const QString& path) { // without the time it was written at
        return QString::fromUtf8(ReadAll(path)).remove(QRegularExpression("<TimeSaved>[^<]*</TimeSaved>"));
    };
    EXPECT_EQ(same(config(otherDir.filePath("Config.xml"))), config(InProgramDir("Config.xml")));
    EXPECT_EQ(early.Doc().Unsaved(), w->Doc().Unsaved());
}

// An undo on the backup page, before the edit page was ever shown: the page is built then, shows
// the names the undo gave back and the element it changed last.
TEST_F(StartupTest, AnUndoBeforeTheEditPageWasShownBuildsItWithTheNamesGivenBack) {
    WriteSession(DefaultSes());
    const QString work = programDir.filePath("Work.ses");
    WriteSession(work, [](TSession& s) {
        s.Patterns[3]->Name = "Work pattern";
        s.ChordSeqs[4]->Name = "Work sequence";
    });
    MakeWindow();
    w->FormActivate();
    // Opening the file and clearing the session are separate steps, so a single undo takes back
    // the clearing and returns to the names of this file, not to the state before it was opened.
    w->Doc().OpenDevice(work, doctexts::ChangeOpen);
    w->Files().ClearSession(false); // the default session again, as one step
    // Makes sure that the clearing replaced the name; otherwise finding it after the undo would
    // prove nothing.
    ASSERT_NE(w->Doc().DeviceSession().Patterns[3]->Name, "Work pattern");
    ASSERT_EQ(w->findChild<QWidget*>("EditSessionPage"), nullptr);

    // The key goes to the window itself, since the edit page and its controls do not exist yet.
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[3]->Name, "Work pattern");
    ASSERT_NE(w->findChild<QWidget*>("EditSessionPage"), nullptr) << "built to show what was undone";
    // The undo also brings the edit page to the front, so the user sees what came back.
    EXPECT_EQ(Find<QTabWidget>("pcMain")->currentIndex(), 1);
    EXPECT_EQ(Find<QLineEdit>("lePat04")->text(), "Work pattern");
    // A pattern and a chord sequence are both checked, because one undo has to restore every kind
    // of element the clearing replaced.
    EXPECT_EQ(Find<QLineEdit>("leChd05")->text(), "Work sequence");
    EXPECT_TRUE(Find<QLabel>("stInfo")->text().contains(apptexts::ChangeClear))
        << "the status says what was undone";
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
}

} // namespace
} // namespace zolt::test
