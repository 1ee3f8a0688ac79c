// Session file commands, the file-name labels and the question about unsaved changes on close.

#include "workspace/FileCommands.h"
#include "WindowFixture.h"
#include "app/BackupPage.h"
#include "app/EditPage.h"
#include "app/LibraryTab.h"
#include "app/SetupPage.h"
#include "app/SharePage.h"
#include "workspace/AppSettings.h"
#include "workspace/DeviceController.h"
#include "workspace/DocumentTexts.h"
#include "workspace/SessionDocument.h"

#include "app/AppTexts.h"
#include "files/Config.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

namespace zolt::test {
namespace {

namespace at = apptexts;

// Runs the file commands in a real window whose dialogs are scripted. A test queues the replies
// first (openNames, saveNames, answers, threeWayAnswers), triggers the command, then reads the
// messages and questions that were collected. An empty optional in a name queue means that the
// file dialog was cancelled.
class FileCommandsTest : public WindowFixture {
protected:
    // The default session file is written before the window is made and activated, so that it is
    // there at start-up. Start-up must show no message, because tests later compare the whole
    // message list.
    void SetUp() override {
        WriteSession(DefaultSes());
        MakeWindow();
        w->FormActivate();
        ASSERT_TRUE(dialogs.messages.isEmpty());
    }
    QString Label(const char* n) { return Find<QLabel>(n)->text(); }
    // Builds a path in the program folder without creating the file.
    QString NewPath(const char* name) { return programDir.filePath(name); }
    using Answer = Dialogs::Answer;
};

// Both device labels must tell of the unsaved session, and the folder listing shows that no file
// was created. The list compares as it stands because QDir sorts by name unless told otherwise.
TEST_F(FileCommandsTest, ACancelledSaveWritesNothingAndSaysSoInTheDeviceLabels) {
    dialogs.saveNames.push_back(std::nullopt);
    w->Files().bSaveZOLTSessionClick();
    EXPECT_EQ(Label("lBackupZOLTFileName"), " ZOLT Session fetched, file not saved. Auto Save is ON. ");
    EXPECT_EQ(Label("lShareZOLTFileName"), " ZOLT Session fetched, file not saved. Auto Save is ON. ");
    EXPECT_EQ(QDir(programDir.path()).entryList(QDir::Files),
              (QStringList{"Config.xml", "zolt-librarian.lock"}));
}

TEST_F(FileCommandsTest, SavingToANewNameMakesItTheDeviceFile) {
    // A name of blanks is replaced on saving by the pattern's default. Pattern numbers start at
    // 21, so index 4 gives 21 + 4 = "Pattern 25", shown in box lePat05, whose own number counts
    // from 1.
    w->Doc().DeviceSession().Patterns[4]->Name = "   ";
    // Unlike the blank name, this one must come through the save unchanged, slashes and percent
    // sign included.
    w->Doc().DeviceSession().Rhythms[1]->Name = "Shuffle // swing 60%";
    const QString path = NewPath("Gig.ses");
    dialogs.saveNames.push_back(path);
    w->Files().bSaveZOLTSessionClick();
    EXPECT_TRUE(dialogs.questions.isEmpty()); // a new path asks nothing
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(w->Doc().DeviceFileName(), path);
    // A label may shorten a long path, so its two ends are checked instead of the whole text: what
    // follows the first nine characters must end the path, and the first six must begin it.
    EXPECT_TRUE(path.endsWith(Label("lBackupZOLTFileName").mid(9)));
    EXPECT_EQ(Label("lShareZOLTFileName").left(6), path.left(6));
    // The session is what the file now holds: the blank name got its default.
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[4]->Name, "Pattern 25");
    EXPECT_EQ(Find<QLineEdit>("lePat05")->text(), "Pattern 25");
    EXPECT_EQ(w->Doc().DeviceSession().Rhythms[1]->Name, "Shuffle // swing 60%");
    EXPECT_FALSE(w->Doc().Unsaved());
    EXPECT_TRUE(Find<QAbstractButton>("bSendZOLTSession")->isEnabled());
}

// The file already exists, so saving to it asks first. After No, the bytes on disk, the device
// file name and the label must be what they were, and the renamed preset still counts as unsaved.
TEST_F(FileCommandsTest, ADeclinedBackupLeavesTheFileAndTheLabelsAsTheyWere) {
    const QString path = NewPath("Old.ses");
    WriteSession(path);
    const QByteArray before = ReadAll(path);
    const QString device = w->Doc().DeviceFileName();
    const QString shown = Label("lBackupZOLTFileName");
    w->Doc().DeviceSession().Presets[1]->Name = "Changed";
    dialogs.saveNames.push_back(path);
    dialogs.answers.push_back(false); // "Warning: file exists..."
    w->Files().bSaveZOLTSessionClick();
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(w->Doc().DeviceFileName(), device);
    EXPECT_EQ(Label("lBackupZOLTFileName"), shown);
    EXPECT_TRUE(w->Doc().Unsaved());
}

// Covers two kinds of refusal, a file that is not XML and an XML file with a foreign root element,
// each through both the device and the resource command. The two messages differ, and neither
// command may change a file name, a label or the loaded flag.
TEST_F(FileCommandsTest, ABadFileIsRefusedWithItsMessageAndNothingChanges) {
    const QString notXml = NewPath("notes.txt");
    QFile f(notXml);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just some notes\r\n");
    // Closing flushes QFile's buffer, so that the command finds the text on disk.
    f.close();
    const QString otherRoot = NewPath("other.ses");
    QFile g(otherRoot);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // The elements are never closed, yet the expected message is about the version: the root name
    // has to be judged before the missing end of the file matters.
    g.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<BRIQ_Session_v1.0>\r\n  <ZOLT_Info>\r\n");
    g.close();

    const struct {
        QString path;
        QString message;
    } cases[] = {
        {notXml, "File: \"notes.txt\"\r\n is a bad ZOLT file"},
        {otherRoot, "File: \"other.ses\" \r\nhas the wrong version for this ZOLT library program"},
    };
    for (const auto& c : cases) {
        for (bool resource : {false, true}) {
            // The list collects messages across passes, and the check below expects exactly one.
            dialogs.messages.clear();
            dialogs.openNames.push_back(c.path);
            const QString device = w->Doc().DeviceFileName(), shown = Label("lBackupZOLTFileName");
            if (resource)
                w->Files().bOpenResourceFileClick();
            else
                w->Files().bOpenZOLTSessionClick();
            EXPECT_EQ(dialogs.messages, QStringList{c.message});
            EXPECT_EQ(w->Doc().DeviceFileName(), device);
            EXPECT_EQ(Label("lBackupZOLTFileName"), shown);
            EXPECT_TRUE(w->Doc().ResourceFileName().isEmpty());
            EXPECT_FALSE(w->State().ResourceFileLoaded);
        }
    }
}

// The configuration is read back from disk while the window is still open, so the resource file
// must be recorded when it is opened and not at closing. The device session keeps its own preset
// 5, as the two sessions are separate.
TEST_F(FileCommandsTest, OpeningAResourceFileRecordsItInTheConfigurationAtOnce) {
    const QString library = NewPath("Library.ses");
    WriteSession(library, [](TSession& s) { s.Presets[5]->Name = "Glass pad"; });
    dialogs.openNames.push_back(library);
    w->Files().bOpenResourceFileClick();
    EXPECT_EQ(w->Doc().ResourceSession().Presets[5]->Name, "Glass pad");
    EXPECT_EQ(Find<QListWidget>("lbResPresets")->item(5)->text(), "Glass pad");
    EXPECT_EQ(w->Doc().ResourceFileName(), library);
    EXPECT_FALSE(Find<QLabel>("lShareResourceFileName")->isHidden());
    Settings s;
    ReadConfig(programDir.path(), s);
    EXPECT_EQ(s.LastResourceFile, library);
    // The device session is untouched.
    EXPECT_NE(w->Doc().DeviceSession().Presets[5]->Name, "Glass pad");
}

// The same command runs twice, first answered No and then Yes. "Mine" survives the first run, and
// the second brings back the default "Preset 1".
TEST_F(FileCommandsTest, ClearSessionAsksFirstAndNoChangesNothing) {
    w->Doc().DeviceSession().Presets[0]->Name = "Mine";
    dialogs.answers.push_back(false);
    w->Files().ClearSession(true);
    EXPECT_EQ(dialogs.questions, QStringList{"Warning: Do you want to load the Default file?"});
    EXPECT_EQ(w->Doc().DeviceSession().Presets[0]->Name, "Mine");
    dialogs.answers.push_back(true);
    w->Files().ClearSession(true);
    EXPECT_EQ(w->Doc().DeviceSession().Presets[0]->Name, "Preset 1");
}

// ---- the question on close ----

TEST_F(FileCommandsTest, AnUnchangedSessionClosesWithoutAQuestion) {
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

// The window closes after No or after a completed save. Cancel, or Yes followed by a cancelled
// save dialog, keeps it open, and a file appears only in the saved case.
TEST_F(FileCommandsTest, ClosingWithUnsavedChangesFollowsTheAnswer) {
    const struct {
        const char* what;
        Answer answer;
        std::optional<QString> saveAs; // the save dialog's answer after Yes
        bool closes;
        bool written;
    } cases[] = {
        {"Yes, then saved", Answer::Yes, QStringLiteral("Closing.ses"), true, true},
        {"Yes, save cancelled", Answer::Yes, std::nullopt, false, false},
        {"No", Answer::No, std::nullopt, true, false},
        {"Cancel", Answer::Cancel, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves this file behind, and the later ones expect it not to exist.
        QFile::remove(NewPath("Closing.ses"));
        // A new window for each case, since some cases close theirs; the edit below is then the
        // one change made to the session.
        MakeWindow();
        w->FormActivate();
        dialogs.questions.clear();
        TPattern& edited = *w->Doc().DeviceSession().Patterns[7]; // an edit as the pattern editor makes it
        // Picks a value that differs from the loaded one: 11 becomes 12 and anything else becomes
        // 11. The edit is thus a real change whatever the file holds.
        edited.Steps[3] = edited.Steps[3] == 11 ? 12 : 11;
        edited.BuildLine();
        dialogs.threeWayAnswers.push_back(c.answer);
        // What counts is whether saveAs holds a value; the path itself comes from NewPath. No and
        // Cancel queue no name, as they must not reach the save dialog.
        if (c.answer == Answer::Yes)
            dialogs.saveNames.push_back(c.saveAs ? std::optional<QString>(NewPath("Closing.ses"))
                                                 : std::nullopt);
        EXPECT_EQ(w->close(), c.closes);
        EXPECT_EQ(dialogs.questions.size(), 1);
        EXPECT_EQ(QFileInfo::exists(NewPath("Closing.ses")), c.written);
    }
}

// Ctrl+O and Ctrl+S give the ZOLT side's Open File and Save to File from any page.
TEST_F(FileCommandsTest, CtrlOAndCtrlSOpenAndSaveTheZoltSession) {
    const QString other = NewPath("Other.ses");
    WriteSession(other, [](TSession& s) { s.Patterns[0]->Name = "Other"; });
    // Moves off the start page, so that the shortcuts are tried from a page other than the one
    // shown first.
    Find<QTabWidget>("pcMain")->setCurrentIndex(3);
    dialogs.openNames.push_back(other);
    // The key goes to the serial port list and not to a file button, so the shortcut has to work
    // wherever the focus is. The session has no changes yet, hence no question is scripted before
    // the open.
    QTest::keyClick(Find<QWidget>("lbListSerialPort"), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[0]->Name, "Other");
    dialogs.saveNames.push_back(NewPath("Saved.ses"));
    QTest::keyClick(Find<QWidget>("lbListSerialPort"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ReadAll(NewPath("Saved.ses")).contains("Other"));
    // Empty queues show that both dialogs were really asked for a name.
    EXPECT_TRUE(dialogs.openNames.empty());
    EXPECT_TRUE(dialogs.saveNames.empty());
    EXPECT_TRUE(Find<QWidget>("bSaveZOLTSession")->toolTip().endsWith("(Ctrl+S)"));
    EXPECT_TRUE(Find<QWidget>("bEditOpenZOLTFile")->toolTip().endsWith("Ctrl+O"));
}

// Ctrl+Q closes the window as its close button does: unsaved work is offered for saving first.
TEST_F(FileCommandsTest, CtrlQClosesAsTheCloseButtonDoes) {
    // The window must be shown, because visibility is how this test tells open from closed; on a
    // window never shown, the last check would pass by itself.
    w->show();
    w->Doc().DeviceSession().Patterns[2]->Name = "Unsaved";
    dialogs.threeWayAnswers.push_back(Answer::Cancel);
    QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].endsWith("Save them before closing?"));
    EXPECT_TRUE(w->isVisible());
    // The Cancel above left the window open with its change, so a second Ctrl+Q asks again and No
    // lets it close.
    dialogs.threeWayAnswers.push_back(Answer::No);
    QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(w->isVisible());
}

// Open File over a session no file holds asks as closing does: Cancel keeps it, No drops it, Yes saves
// it first (and a cancelled save keeps it).
TEST_F(FileCommandsTest, OpenFileOverAnUnsavedSessionAsksFirst) {
    const QString other = NewPath("Other.ses");
    WriteSession(other, [](TSession& s) { s.Patterns[0]->Name = "Other"; });
    const struct {
        const char* name;
        Answer answer;
        std::optional<QString> saveAs; // the save dialog's answer after Yes
        bool opens;
    } cases[] = {
        {"cancel", Answer::Cancel, std::nullopt, false},
        {"yes, save cancelled", Answer::Yes, std::nullopt, false},
        {"yes, saved", Answer::Yes, NewPath("Kept.ses"), true},
        {"no", Answer::No, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the document back on the default file, whatever the previous case left: a kept
        // "Fetched" session after a cancel, or "Other" after an open.
        ASSERT_TRUE(w->Doc().OpenDevice(DefaultSes(), doctexts::ChangeClear));
        w->Doc().DeviceSession().Patterns[0]->Name = "Fetched";
        // Two empty strings report a complete fetch with no note. From here on no file holds the
        // session, which is what makes Open File ask.
        w->Doc().Fetched(QString(), QString());
        dialogs.questions.clear();
        dialogs.threeWayAnswers.push_back(c.answer);
        if (c.answer == Answer::Yes) dialogs.saveNames.push_back(c.saveAs);
        // A name is queued just for the cases that get as far as the open dialog. The empty-queue
        // checks below then prove that the dialog appeared there.
        if (c.opens) dialogs.openNames.push_back(other);
        w->Files().bOpenZOLTSessionClick();
        ASSERT_EQ(dialogs.questions.size(), 1);
        EXPECT_TRUE(dialogs.questions[0].endsWith("Save them before opening another file?"));
        EXPECT_EQ(w->Doc().DeviceSession().Patterns[0]->Name, c.opens ? "Other" : "Fetched");
        // The saved file must contain "Fetched" and not "Other", which shows that the save ran
        // before the new file replaced the session.
        if (c.saveAs) {
            EXPECT_TRUE(ReadAll(*c.saveAs).contains("Fetched"));
        }
        EXPECT_TRUE(dialogs.openNames.empty());
        EXPECT_TRUE(dialogs.saveNames.empty());
    }
    // A session its file holds opens without a question.
    dialogs.questions.clear();
    // The last case, "no", ended by opening Other.ses, so the session is now one its file holds.
    dialogs.openNames.push_back(DefaultSes());
    w->Files().bOpenZOLTSessionClick();
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

// Nothing is edited here: having been fetched is enough for closing to ask, and Cancel keeps the
// window open.
TEST_F(FileCommandsTest, AFetchedSessionNeverSavedCountsAsUnsaved) {
    w->Doc().Fetched(QString(), QString());
    dialogs.threeWayAnswers.push_back(Answer::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(dialogs.questions.size(), 1);
}

// A session file with its bytes edited: the golden layout, then before -> after.
QString EditedSession(const QString& path, const QByteArray& before, const QByteArray& after) {
    // Names presets 1, 2 and 4 so that a test can tell file content from defaults; preset 3 keeps
    // its default name. The names are set before BuildAll, and the bytes are made after it.
    TSession s;
    s.Presets[0]->Name = "From the file 1";
    s.Presets[1]->Name = "From the file 2";
    s.Presets[3]->Name = "From the file 4";
    s.BuildAll();
    QByteArray bytes = SessionFileBytes(s, {}, QStringLiteral("01 January 2026 10:00:00"));
    // Makes sure the text to be replaced occurs, since a replace without a match would quietly
    // yield an intact file. It is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(bytes.contains(before));
    // Replaces all occurrences. With "Preset_3>" both the opening and the closing tag match, so
    // the XML stays well formed and simply lacks that element.
    bytes.replace(before, after);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is flushed and closed when f goes out of scope at the return, before the caller
    // opens it.
    f.write(bytes);
    return path;
}

// Loading stops at the missing Preset_3, which is index 2. Index 1 therefore comes from the file,
// while index 3 keeps its default name although the file has "From the file 4". The mixed session
// matches no file, so it counts as unsaved and closing asks.
TEST_F(FileCommandsTest, ALoadThatStopsEarlyKeepsWhatWasReadSaysSoInTheLabelsAndCountsAsChanged) {
    const QString path = EditedSession(NewPath("Broken.ses"), "Preset_3>", "Preset_x>");
    w->Doc().OpenDevice(path, doctexts::ChangeOpen);
    EXPECT_EQ(dialogs.messages, QStringList{"Error in getting Preset_3"});
    // The presets before the gap come from the file; the rest is what the session held.
    EXPECT_EQ(w->Doc().DeviceSession().Presets[1]->Name, "From the file 2");
    EXPECT_EQ(w->Doc().DeviceSession().Presets[3]->Name, TSession().Presets[3]->Name);
    for (const char* label : {"lEditZOLTFileName", "lShareZOLTFileName", "lBackupZOLTFileName"})
        EXPECT_TRUE(Label(label).endsWith("Broken.ses (incomplete load)"))
            << label << ": " << Label(label).toStdString();
    EXPECT_TRUE(w->Doc().Unsaved());
    dialogs.threeWayAnswers.push_back(Answer::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(dialogs.questions, QStringList{at::UnsavedQuestion});

    // Saved, the session is the file's again; and a whole file loads as the file.
    dialogs.saveNames.push_back(NewPath("Mended.ses"));
    w->Files().bSaveZOLTSessionClick();
    EXPECT_FALSE(w->Doc().Unsaved());
    EXPECT_TRUE(Label("lBackupZOLTFileName").endsWith("Mended.ses"));

    // The resource session's labels say the same of an incomplete resource file.
    dialogs.messages.clear();
    // OpenResource takes the path directly, so no open dialog is scripted. The missing element is
    // the whole Rhythms group this time.
    w->Files().OpenResource(EditedSession(NewPath("Lib.ses"), "Rhythms>", "Rhythmz>"));
    EXPECT_EQ(dialogs.messages, QStringList{"Error in getting Rhythms"});
    EXPECT_TRUE(Label("lShareResourceFileName").endsWith("Lib.ses (incomplete load)"));
}

TEST_F(FileCommandsTest, AValueThatDoesNotConvertIsReportedWithItsElementAndFileAndTheRestLoads) {
    // Pattern 23's first value is no number.
    const QString path = NewPath("Typo.ses");
    // Puts an x in front of the first value of pattern 23. The angle bracket is escaped text
    // inside the XML, so the file still parses and only the number conversion fails.
    EditedSession(path, "&lt;Patt23-", "&lt;Patt23-x");
    w->Doc().OpenDevice(path, doctexts::ChangeOpen);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString text = dialogs.messages[0];
    // Just the two ends of the message are compared, because the text between them is the rest of
    // the bad value, which depends on the pattern's data.
    EXPECT_TRUE(text.startsWith("Pattern 23: \"x")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\" is an invalid integer\r\n(in the file \"Typo.ses\")"))
        << text.toStdString();
    // The open went on: the other elements, the boxes and the labels are the file's.
    EXPECT_EQ(Find<QLineEdit>("lePre02")->text(), "From the file 2");
    EXPECT_TRUE(Label("lBackupZOLTFileName").endsWith("Typo.ses"));
    EXPECT_EQ(w->Doc().DeviceFileName(), path);
}

TEST_F(FileCommandsTest, AReopenedResourceFileIsFittedToItsLabelAsWhenOpenedByHand) {
    // Deliberately long, so that the full path cannot fit the label and has to be shortened.
    QString folder =
        programDir.filePath("a-folder-with-a-rather-long-name/and-another-one-below-it/and-a-third");
    const QString path = folder + "/The Library of Sessions.ses";
    WriteSession(path);
    w->Files().OpenResource(path); // recorded as the last resource file
    // The next run reopens it at start-up, before its page was ever laid out.
    MakeWindow();
    w->FormActivate();
    // Shown only after FormActivate, so the label receives its text before it has its final width
    // and must be fitted again once laid out.
    w->show();
    auto* tabs = Find<QTabWidget>("pcMain");
    tabs->setCurrentIndex(1);
    // Lets pending layout work run, so that the text read below is fitted to the label's real
    // width.
    QCoreApplication::processEvents();
    auto* label = Find<QLabel>("lEditResourceFileName");
    const QString afterRestart = label->text();
    // If the full path fitted, both ways of opening would give the same text and the comparison
    // below would prove nothing.
    ASSERT_NE(afterRestart, path) << "the label is too wide to show the fitting";
    // Opens the same file again with the page already laid out, which gives the text the restart
    // must match.
    w->Files().OpenResource(path);
    EXPECT_EQ(label->text(), afterRestart);
    EXPECT_TRUE(afterRestart.endsWith("Sessions.ses"));
}

} // namespace
} // namespace zolt::test
