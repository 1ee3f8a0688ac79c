// The Share Session page: the file the commands use, the e-mail link, the clipboard, the file browser,
// the forum and donate buttons, and the modifier flags after a press.

#include "ScriptedDesktop.h"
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

#include "app/AppTexts.h"
#include "app/Sharing.h"
#include "device/SessionTexts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

namespace zolt::test {
namespace {

namespace at = apptexts;

// ---- the pieces without a window ----

struct MailCase {
    // Streamed into each expectation of the row, so that a failure names the case it came from.
    const char* what;
    // The recipient and path are given raw, as the program holds them; the link is the whole
    // expected URL in its encoded form.
    QString recipient, path, link;
};

// Each row is checked both ways: the link must match the expected text character for character,
// and decoding it must give back the raw recipient and path. The first check alone would not show
// that a wrongly expected link loses data, and the second alone would accept a link with
// needlessly different encoding.
TEST(MailtoLink, EncodesRecipientAndPathSoTheyReachTheMailProgramWhole) {
    // Subject and body follow the attachment and are the same for each row. Blanks are %20 and not
    // a plus, which a mail program would show as a plus.
    const QString tail = "&subject=ZOLT%20Session%20File&body=Here%20is%20the%20ZOLT%20file.";
    // The rows hold the characters that have a meaning in a URL. In "/tmp/#1?x+y=z.ses" a raw hash
    // would start the fragment and cut off the rest, so the name becomes %231%3Fx%2By%3Dz.ses. A
    // raw ampersand in "Bass & Drums" would end the attach value after "Bass ". Slashes need no
    // encoding and stay readable.
    const MailCase cases[] = {
        {"plain", "friend@example.org", "/home/me/Sessions/Live.ses",
         "mailto:friend@example.org?attach=/home/me/Sessions/Live.ses" + tail},
        {"blanks and ampersand", "friend@example.org", "/home/me/My Sessions/Bass & Drums.ses",
         "mailto:friend@example.org?attach=/home/me/My%20Sessions/Bass%20%26%20Drums.ses" + tail},
        {"hash, question mark, plus, equals", "a@b.c", "/tmp/#1?x+y=z.ses",
         "mailto:a@b.c?attach=/tmp/%231%3Fx%2By%3Dz.ses" + tail},
        {"empty recipient", "", "/s.ses", "mailto:?attach=/s.ses" + tail},
        {"recipient with blank and question mark", "a b@x.y?cc", "/s.ses",
         "mailto:a%20b@x.y%3Fcc?attach=/s.ses" + tail},
    };
    for (const MailCase& c : cases) {
        const QUrl url = MailtoLink(c.recipient, c.path);
        // FullyEncoded is needed for the comparison: the default form of toString turns sequences
        // such as %20 back into blanks.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), c.link) << c.what;
        // A mail program decoding the link gets the path back unchanged.
        EXPECT_EQ(QUrlQuery(url).queryItemValue("attach", QUrl::FullyDecoded), c.path) << c.what;
        EXPECT_EQ(url.path(QUrl::FullyDecoded), c.recipient) << c.what;
    }
}

// The call is returned as data, a program and its argument list, so the forms for all three
// systems are checked on whichever one runs the test, without starting anything.
TEST(FileBrowserCall, ExplorerGetsSelectAndThePathAsOneArgumentAndMacOSUsesOpenR) {
    const ProgramCall win = FileBrowserCall(DesktopSystem::Windows, "C:/My Files/a & b.ses");
    EXPECT_EQ(win.program, "explorer.exe");
    // The switch, its comma and the path form a single list element. The slashes have become
    // backslashes, while blanks and the ampersand stay as they are, without quotes added here.
    EXPECT_EQ(win.arguments, QStringList{"/select,C:\\My Files\\a & b.ses"});
    const ProgramCall mac = FileBrowserCall(DesktopSystem::MacOS, "/Users/me/a b.ses");
    EXPECT_EQ(mac.program, "open");
    // The outer parentheses keep the macro from taking the comma between the braces as the end of
    // its argument.
    EXPECT_EQ(mac.arguments, (QStringList{"-R", "/Users/me/a b.ses"}));
    EXPECT_TRUE(FileBrowserCall(DesktopSystem::Linux, "/x.ses").program.isEmpty()) << "Linux asks over D-Bus";
}

// A line break may be CR LF, a lone LF or a lone CR, and each comes out as CR LF: "a\nb\rc" gives
// three lines. Only the last break is dropped; the empty line between b and c in the first row
// stays.
TEST(FileAsClipboardText, JoinsLinesWithCrLfWithoutAFinalBreak) {
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"a\r\nb\r\n\r\nc\r\n", "a\r\nb\r\n\r\nc"},
        {"a\nb\rc", "a\r\nb\r\nc"},
        {"only", "only"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("f.txt");
        QFile f(path);
        // The rows share one file name, so each row starts the file again from empty.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closing writes out what QFile still buffers; the function opens the file by its path and
        // would otherwise read too little.
        f.close();
        QString error;
        // The expected text is wrapped in an optional so that a failed read never equals it. This
        // matters for the empty file, where the result must be an empty text and not "no value".
        EXPECT_EQ(FileAsClipboardText(path, &error), std::optional<QString>(c.text)) << c.bytes.toStdString();
    }
    QString error;
    // A file that cannot be read gives no value, and the error text names the file, which the page
    // relies on for its message.
    EXPECT_FALSE(FileAsClipboardText(dir.filePath("missing.ses"), &error));
    EXPECT_TRUE(error.contains("missing.ses")) << error.toStdString();
}

// ---- the page ----

class ShareTest : public WindowFixture {
protected:
    // Takes the place of the real desktop and records what the page asks for: links in opened,
    // paths in shown, and each clipboard step in clipboardLog, with the present text in clipboard.
    ScriptedDesktop desk;
    // Both files exist on disk after SetUp, but neither is opened; each test opens what it needs,
    // so that the case without a file can be tested too.
    QString deviceFile, resourceFile;

    // The window has to exist before it can be given the scripted desktop, and it must have it
    // before a command runs, or the command would reach the real one.
    void SetUp() override {
        MakeWindow();
        w->desktop = &desk;
        // The blank and the ampersand in this path make each test that builds a link from it
        // depend on correct encoding.
        deviceFile = InProgramDir("My Sessions/Live & Loud.ses");
        resourceFile = InProgramDir("Library.ses");
        WriteSession(deviceFile);
        // The pattern name marks this file's contents, so a test can tell from the clipboard text
        // which of the two files was copied.
        WriteSession(resourceFile, [](TSession& s) { s.Patterns[0]->Name = "Library pattern"; });
    }
    void UseResource() { Find<QRadioButton>("rgFileType1")->setChecked(true); }
    QLabel* InClip() { return Find<QLabel>("lFileInClip"); }
    // Presses the keys without ever releasing them, which leaves the window's modifier flags set.
    // Control goes first, and each event carries only the modifiers held before it: for both keys,
    // Control comes with none and Shift comes with Control.
    void Hold(Qt::KeyboardModifiers m) {
        QWidget* target = Find<QWidget>("bbCopyFile");
        if (m & Qt::ControlModifier) {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
            // sendEvent delivers at once, so the event may live on the stack and the flags are
            // already set when Hold returns.
            QCoreApplication::sendEvent(target, &e);
        }
        if (m & Qt::ShiftModifier) {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_Shift, m & Qt::ControlModifier);
            QCoreApplication::sendEvent(target, &e);
        }
    }
    // Nothing left the window: no link, no file browser, no clipboard step.
    void ExpectNothingShared() {
        EXPECT_TRUE(desk.opened.isEmpty()) << desk.opened.join("|").toStdString();
        EXPECT_TRUE(desk.shown.isEmpty());
        // The log also holds "clear" steps, so a command that only emptied the clipboard is
        // noticed as well.
        EXPECT_TRUE(desk.clipboardLog.isEmpty()) << desk.clipboardLog.join("|").toStdString();
    }
};

TEST_F(ShareTest, EmailOpensTheLinkForTheDeviceFileAndPutsThePathInTheClipboard) {
    w->Doc().OpenDevice(deviceFile, QString());
    // The answer is queued before the click, because the address box is asked for and answered
    // while the click handler runs.
    dialogs.texts.push_back(QString("friend@example.org"));
    w->Page().Share()->bbEmailClick();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    ASSERT_EQ(desk.opened.size(), 1);
    EXPECT_EQ(desk.opened[0], MailtoLink("friend@example.org", deviceFile).toString(QUrl::FullyEncoded));
    // The ampersand of the file name arrives as %26; the raw one after it is the separator before
    // the subject.
    EXPECT_TRUE(desk.opened[0].contains("Live%20%26%20Loud.ses&subject=")) << desk.opened[0].toStdString();
    // The log keeps the order, so this proves one clear followed by one set, and nothing after it.
    EXPECT_EQ(desk.clipboardLog, (QStringList{"clear", "set:" + deviceFile}));
}

// The second answer has a leading blank and a further address, so a comparison of the whole text
// with the placeholder would let it through. No value stands for a cancelled box and gets the same
// message as the placeholder.
TEST_F(ShareTest, EmailRefusesThePlaceholderAndACancelledAddressBox) {
    w->Doc().OpenDevice(deviceFile, QString());
    const std::optional<QString> answers[] = {QString("name@example.com"),
                                              QString(" name@example.com, me@x.org"), std::nullopt};
    for (const auto& a : answers) {
        dialogs.messages.clear();
        dialogs.texts.push_back(a);
        w->Page().Share()->bbEmailClick();
        EXPECT_EQ(dialogs.messages, QStringList{"You must enter a new email address or blank"})
            << a.value_or("<cancel>").toStdString();
    }
    // The desktop's records are not reset in the loop, so one check covers all three answers.
    ExpectNothingShared();

    // An empty address is allowed: the mail program asks for one.
    dialogs.messages.clear();
    // An empty text is an answer, unlike the missing value of a cancelled box, and leads to a link
    // with nothing between "mailto:" and the question mark.
    dialogs.texts.push_back(QString(""));
    w->Page().Share()->bbEmailClick();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_EQ(desk.opened.size(), 1);
    EXPECT_TRUE(desk.opened[0].startsWith("mailto:?attach=")) << desk.opened[0].toStdString();
}

TEST_F(ShareTest, EmailRefusesAFetchedSessionThatWasNotSavedWhicheverFileIsChosen) {
    w->Doc().OpenDevice(deviceFile, QString());
    w->Files().OpenResource(resourceFile);
    // Both files are open before the fetch, so either choice has a file name to offer. The refusal
    // can then only come from the fetched session, even though the chosen resource file is not
    // affected by it.
    w->Doc().Fetched(QString(), QString());
    UseResource();
    w->Page().Share()->bbEmailClick(); // no address is asked: the scripted dialogs would fail the test
    EXPECT_EQ(dialogs.messages, QStringList{"Data has been fetched from the ZOLT but NOT saved to a file.\r\n"
                                            "Save the file and try again"});
    ExpectNothingShared();
}

TEST_F(ShareTest, WithoutAFileEveryCommandSaysSoAndStops) {
    struct Command {
        const char* name;
        std::function<void()> run;
    };
    // The modifiers passed to the press select the command: none copies the file's contents,
    // Control its path, and Control with Shift shows it in the file browser. The e-mail row queues
    // an address so that the box has an answer.
    const Command commands[] = {
        {"email",
         [&] {
             dialogs.texts.push_back(QString("friend@example.org"));
             w->Page().Share()->bbEmailClick();
         }},
        {"copy", [&] { w->Page().Share()->bbCopyFileMouseDown(Qt::LeftButton, Qt::NoModifier); }},
        {"copy name", [&] { w->Page().Share()->bbCopyFileMouseDown(Qt::LeftButton, Qt::ControlModifier); }},
        {"file browser",
         [&] {
             w->Page().Share()->bbCopyFileMouseDown(Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
         }},
        {"forum", [&] { w->Page().Share()->bbZOLTForumClick(); }},
    };
    // In the first pass nothing is open. In the second the device session has a file but the
    // resource file is chosen, which shows that the message follows the choice and that the
    // commands do not fall back to the other file.
    for (bool resource : {false, true}) {
        if (resource) {
            w->Doc().OpenDevice(deviceFile,
                                QString()); // the device session has one; the resource session not
            UseResource();
        }
        for (const Command& c : commands) {
            dialogs.messages.clear();
            c.run();
            EXPECT_EQ(dialogs.messages, QStringList{resource ? "ERROR: There is no Resource file loaded."
                                                             : "ERROR: There is no ZOLT file loaded."})
                << c.name;
        }
    }
    // Covers both passes, ten command runs in all.
    ExpectNothingShared();
    EXPECT_TRUE(InClip()->isHidden());
}

TEST_F(ShareTest, ThePlainPressCopiesTheWholeFileAndCtrlOnlyItsPath) {
    w->Doc().OpenDevice(deviceFile, QString());
    EXPECT_TRUE(InClip()->isHidden());
    // The label has this text from the start, although it is hidden until something is copied.
    EXPECT_EQ(InClip()->text(), "Filename In Clipboard : No");
    // Shift alone and Alt alone count as a plain press, and the right button does the same as the
    // left.
    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                    Qt::KeyboardModifiers(Qt::AltModifier)}) {
        desk.clipboardLog.clear();
        w->Page().Share()->bbCopyFileMouseDown(Qt::RightButton, m);
        QByteArray file = ReadAll(deviceFile);
        // The last two bytes are cut off below because the copied text has no final break; without
        // this check the cut could remove contents.
        ASSERT_TRUE(file.endsWith("\r\n"));
        file.chop(2);
        // Copying the contents is a single set without a clear before it, whereas copying the path
        // logs both steps.
        EXPECT_EQ(desk.clipboardLog, QStringList{"set:" + QString::fromUtf8(file)});
    }
    EXPECT_EQ(InClip()->text(), " File:\r\n" + deviceFile + "\r\n is in the clipboard. ");
    EXPECT_FALSE(InClip()->isHidden());

    desk.clipboardLog.clear();
    w->Page().Share()->bbCopyFileMouseDown(Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(desk.clipboardLog, (QStringList{"clear", "set:" + deviceFile}));
    EXPECT_EQ(InClip()->text(), " Filename :\r\n" + deviceFile + "\r\n is in the clipboard. ");
    EXPECT_TRUE(desk.shown.isEmpty());
    EXPECT_TRUE(desk.opened.isEmpty());
}

TEST_F(ShareTest, ALongPathInTheClipboardLabelIsShortenedToItsEnd) {
    // The folder name has 24 characters with its slash, so ten of them and "End.ses" add 247 to
    // the program folder's path.
    const QString deep = InProgramDir(QString("a very long folder name/").repeated(10) + "End.ses");
    WriteSession(deep);
    w->Doc().OpenDevice(deep, QString());
    w->Page().Share()->bbCopyFileMouseDown(Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(desk.clipboard, deep) << "the clipboard has the whole path";
    const QString shown = InClip()->text();
    // The first six characters stay, then come three dots and the end of the path with the file
    // name, so the user still recognises the file.
    EXPECT_TRUE(shown.startsWith(" Filename :\r\n" + deep.left(6) + "...")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/End.ses\r\n is in the clipboard. ")) << shown.toStdString();
    // Even with the words around it the label is shorter than the bare path.
    EXPECT_LT(shown.size(), deep.size());
}

TEST_F(ShareTest, AFileThatCannotBeReadIsReportedAndTheClipboardKeepsWhatItHeld) {
    // The file the session came from went away since.
    WriteSession(InProgramDir("gone.ses"));
    // The file must be readable while the session is opened and go away only afterwards; the
    // document keeps its name, and the press runs into the missing file.
    ASSERT_TRUE(w->Doc().OpenDevice(InProgramDir("gone.ses"), QString()));
    ASSERT_TRUE(QFile::remove(InProgramDir("gone.ses")));
    dialogs.messages.clear();
    w->Page().Share()->bbCopyFileMouseDown(Qt::LeftButton, Qt::NoModifier);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("gone.ses")) << dialogs.messages[0].toStdString();
    // This is the text the scripted desktop starts with. Together with the empty log it shows that
    // the file is read before the clipboard is touched, so a failed read costs the user nothing.
    EXPECT_EQ(desk.clipboard, "held before");
    EXPECT_TRUE(desk.clipboardLog.isEmpty());
    EXPECT_TRUE(InClip()->isHidden());
}

TEST_F(ShareTest, CtrlShiftPressShowsTheFileInTheFileBrowserAndLeavesNoFlagSet) {
    w->Doc().OpenDevice(deviceFile, QString());
    // Taken before the keys are held, as the title to compare with once the flags are cleared.
    const QString base = w->windowTitle();
    Hold(Qt::ControlModifier | Qt::ShiftModifier);
    // The press below passes no modifiers, so these flags are the only thing that can select the
    // file browser. Without this check a failure in Hold would look like a failure of the button.
    ASSERT_TRUE(w->State().CtrlDown && w->State().ShiftDown);
    // The keys are released in the file browser: the window never hears of it.
    w->Page().Share()->bbCopyFileMouseDown(Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(desk.shown, QStringList{deviceFile});
    EXPECT_TRUE(desk.clipboardLog.isEmpty());
    EXPECT_FALSE(w->State().CtrlDown);
    EXPECT_FALSE(w->State().ShiftDown);
    EXPECT_FALSE(w->State().AltDown);
    EXPECT_EQ(w->windowTitle(), base);
    // The caption belongs to the state without keys, so clearing the flags must also bring the
    // controls up to date.
    EXPECT_EQ(Find<QPushButton>("bStorePresets")->text(), "Store All Presets");

    // Every press clears the flags, whatever it did.
    for (Qt::KeyboardModifiers m :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        Hold(m);
        // Alt is added to each round, so that a press has to clear it together with the other
        // flag.
        QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(Find<QWidget>("bbCopyFile"), &alt);
        w->Page().Share()->bbCopyFileMouseDown(Qt::LeftButton, Qt::NoModifier);
        EXPECT_FALSE(w->State().CtrlDown || w->State().ShiftDown || w->State().AltDown);
    }
}

TEST_F(ShareTest, AMousePressOnTheFileButtonActsAtOnceWithTheKeysItCarries) {
    w->Doc().OpenDevice(deviceFile, QString());
    auto* button = Find<QToolButton>("bbCopyFile");
    // Only a press is sent, no release: the command must run on the press itself, with the
    // modifiers of the mouse event and with any button.
    QTest::mousePress(button, Qt::MiddleButton, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(desk.shown, QStringList{deviceFile});
    QTest::mousePress(button, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(desk.clipboard, deviceFile);
    // No release has arrived, yet the button must not stay sunk, since the file browser may take
    // the release away from the window.
    EXPECT_FALSE(button->isDown());
}

TEST_F(ShareTest, EveryCommandUsesTheResourceFileWhenItIsChosen) {
    // The device file is open as well, so a command that ignored the choice would deliver the
    // wrong path instead of failing with a message.
    w->Doc().OpenDevice(deviceFile, QString());
    w->Files().OpenResource(resourceFile);
    UseResource();
    dialogs.texts.push_back(QString("friend@example.org"));
    w->Page().Share()->bbEmailClick();
    ASSERT_EQ(desk.opened.size(), 1);
    EXPECT_EQ(QUrlQuery(QUrl(desk.opened[0])).queryItemValue("attach", QUrl::FullyDecoded), resourceFile);
    EXPECT_EQ(desk.clipboard, resourceFile);

    w->Page().Share()->bbCopyFileMouseDown(Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(desk.clipboard.contains("Library pattern"));
    w->Page().Share()->bbCopyFileMouseDown(Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(desk.clipboard, resourceFile);
    w->Page().Share()->bbCopyFileMouseDown(Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(desk.shown, QStringList{resourceFile});
    // The clipboard already holds this path from the Control press above; without clearing it the
    // check after the forum button would pass even if the button did nothing.
    desk.clipboard.clear();
    w->Page().Share()->bbZOLTForumClick();
    EXPECT_EQ(desk.clipboard, resourceFile);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
}

TEST_F(ShareTest, WithoutBuiltInAddressesTheForumButtonCopiesAndSaysSoAndDonateIsHidden) {
    // The addresses are fixed when the program is built, and the expectations below hold only when
    // both are empty.
    if (!ForumAddress().isEmpty() || !DonateAddress().isEmpty())
        GTEST_SKIP() << "built with a forum or donation address";
    w->Doc().OpenDevice(deviceFile, QString());
    w->Page().Share()->bbZOLTForumClick();
    EXPECT_EQ(desk.clipboardLog, (QStringList{"clear", "set:" + deviceFile}));
    EXPECT_TRUE(desk.opened.isEmpty());
    EXPECT_EQ(Find<QLabel>("stInfo")->text(), at::NoForumAddress);
    EXPECT_FALSE(InClip()->isHidden());
    EXPECT_TRUE(Find<QToolButton>("sbDonate")->isHidden());
    // The handler is called directly, past the hidden button, and must still open nothing.
    w->Page().Setup()->sbDonateClick();
    EXPECT_TRUE(desk.opened.isEmpty());
}

// Where the desktop has no program for a command, the user is told what could not be started and
// that the file name is in the clipboard, which it is.
TEST_F(ShareTest, WithoutAProgramForItEachCommandSaysSoAndLeavesTheFileNameInTheClipboard) {
    w->Doc().OpenDevice(deviceFile, QString());
    // From here the scripted desktop reports that no program could be started.
    desk.launcher = false;
    const struct {
        const char* name;
        std::function<void()> run;
        QString said;
    } cases[] = {
        {"mail",
         [&] {
             dialogs.texts.push_back(QString("friend@example.org"));
             w->Page().Share()->bbEmailClick();
         },
         at::NoMailProgram},
        {"file browser",
         [&] {
             w->Page().Share()->bbCopyFileMouseDown(Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
         },
         at::NoFileBrowser},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        // Both commands leave the same path, so the clipboard is emptied each time to prove that
        // this command put it there.
        desk.clipboard.clear();
        c.run();
        EXPECT_EQ(dialogs.messages, QStringList{c.said});
        // For the file browser this happens only on failure: when it opens, the clipboard is left
        // alone.
        EXPECT_EQ(desk.clipboard, deviceFile);
    }
}

} // namespace
} // namespace zolt::test
