// The settings page: every change rewrites the configuration, the chain of the four green options,
// the mouse-wheel divisor, the session folder and the port dialog.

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

#include "app/EditSerial.h"
#include "app/UpDown.h"
#include "device/DeviceLink.h"
#include "editors/EditSessionPage.h"
#include "editors/PatternEditor.h"
#include "files/Config.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace zolt::test {
namespace {

// Changes settings through the page's own widgets and checks that each change arrives where it
// belongs: in the widgets, in the options held in memory and in Config.xml on disk. The fixture
// opens a window on a temporary program folder and drops the start-up's messages, so a test sees
// only those it causes itself. Dialogs are scripted: a test queues the answers before the step
// that asks, or swaps in a function for the dialog, and afterwards reads the recorded messages and
// questions. The last test uses the bare window fixture instead, because its obstacle has to be in
// place before the window exists.
class SettingsTest : public WindowFixture {
protected:
    void SetUp() override {
        MakeWindow();
        w->FormActivate();
        dialogs.messages.clear();
    }
    QByteArray Config() { return ReadAll(InProgramDir("Config.xml")); }
    QCheckBox* Box(const char* n) { return Find<QCheckBox>(n); }
    // Reads the file into a fresh Settings on every call, so a value kept only in the window's
    // memory cannot pass for a written one. ReadConfig's own report is dropped here; a failed read
    // shows up as a wrong value.
    Settings ReadBack() {
        Settings s;
        ReadConfig(w->Options().ProgramDir(), s);
        return s;
    }
};

TEST_F(SettingsTest, TickingAnOptionRewritesTheConfigurationAtOnce) {
    // setChecked signals only when the state really changes, so this step relies on the box
    // starting unticked, and the next one on auto-save starting ticked.
    Box("cbShowErrors")->setChecked(true);
    EXPECT_TRUE(ReadBack().ErrNote);
    Box("cbSessionAutoSave")->setChecked(false);
    EXPECT_FALSE(ReadBack().AutoSave);
}

// Two librarians on one program folder: the second is told at start, and neither writes back an old
// value of a setting the other changed.
TEST_F(SettingsTest, ASecondLibrarianOnTheFolderIsToldAndNeitherUndoesTheOthersSettings) {
    WriteSession(DefaultSes());
    std::unique_ptr<TfMain> second = NewWindow(programDir.path());
    second->FormActivate();
    // An ASSERT, because the checks below index the first message. Both windows report to the same
    // recorder, which SetUp had emptied.
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(dialogs.messages[0].startsWith("Another ZOLT librarian (process "))
        << dialogs.messages[0].toStdString();
    // The process number differs from run to run, so only the text before and after it is
    // compared.
    EXPECT_TRUE(dialogs.messages[0].contains("\", as its lock file \"" +
                                             QDir(w->Options().ProgramDir()).filePath("zolt-librarian.lock") +
                                             "\" shows."))
        << dialogs.messages[0].toStdString();
    dialogs.messages.clear();

    Box("cbShowErrors")->setChecked(true);
    // The box is used straight from findChild without a null check, so the second window's pages
    // have to exist by now.
    second->BuildAllPages();
    second->findChild<QCheckBox*>("cbSessionAutoSave")->setChecked(false);
    // The third write is the telling one. The first window still remembers auto-save as ticked; if
    // it wrote out everything it remembers, the second window's change would be lost. In the same
    // way the second window's write must not undo the error option set just before it.
    Box("cbBreakOnSendError")->setChecked(true);
    const Settings s = ReadBack();
    EXPECT_TRUE(s.ErrNote);
    EXPECT_FALSE(s.AutoSave) << "the first window's write kept the second's change";
    EXPECT_TRUE(s.BreakOnSendError);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();

    // Once both are closed the folder is free again.
    second.reset();
    MakeWindow();
    w->FormActivate();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
}

TEST_F(SettingsTest, TheChainShowsEachLevelOnlyWhenTheOneBeforeIsTicked) {
    auto* setup = Find<QTabWidget>("pcSetup");
    // isHidden reports the widget's own state. isVisible would also be false whenever the window
    // or the page around the box is not on screen, and would prove nothing here.
    EXPECT_TRUE(Box("cbRandom")->isHidden());
    EXPECT_FALSE(setup->isTabVisible(1));

    Box("cbClkShiftSend")->setChecked(true);
    EXPECT_FALSE(Box("cbRandom")->isHidden());
    EXPECT_TRUE(Box("cbExtras")->isHidden());
    Box("cbRandom")->setChecked(true);
    EXPECT_FALSE(Box("cbExtras")->isHidden());
    EXPECT_TRUE(Box("cbSelectAdj")->isHidden());
    // The third level does two things at once: it uncovers the fourth box and the two extra tabs.
    Box("cbExtras")->setChecked(true);
    EXPECT_FALSE(Box("cbSelectAdj")->isHidden());
    EXPECT_TRUE(setup->isTabVisible(1)); // "    Data Received   "
    EXPECT_TRUE(setup->isTabVisible(2)); // "  Scales "
    Box("cbSelectAdj")->setChecked(true);
    const Settings all = ReadBack();
    EXPECT_TRUE(all.EditBoxSend && all.Randomise && all.Extras && all.SelectAdj);

    // Unticking the first level unticks and hides the other three and the two pages.
    Box("cbClkShiftSend")->setChecked(false);
    for (const char* n : {"cbRandom", "cbExtras", "cbSelectAdj"}) {
        // Unticking matters as much as hiding: an option that stayed ticked would remain in force
        // with no box in sight to switch it off.
        EXPECT_FALSE(Box(n)->isChecked()) << n;
        EXPECT_TRUE(Box(n)->isHidden()) << n;
    }
    EXPECT_FALSE(setup->isTabVisible(1));
    EXPECT_FALSE(setup->isTabVisible(2));
    const Settings none = ReadBack();
    EXPECT_FALSE(none.EditBoxSend || none.Randomise || none.Extras || none.SelectAdj);
}

TEST_F(SettingsTest, TheChainHidesItsLevelsWhileAResourceElementIsShown) {
    Box("cbClkShiftSend")->setChecked(true);
    w->Page().Edit->SetEditMode(false);
    EXPECT_TRUE(Box("cbRandom")->isHidden());
    // Going back shows the second level again because the first box is still ticked; the switch of
    // mode changed no option.
    w->Page().Edit->SetEditMode(true);
    EXPECT_FALSE(Box("cbRandom")->isHidden());
}

TEST_F(SettingsTest, TheChainShowsThePatternToolsByLevelAndEverySelectionResetsTheStepSelection) {
    // Looks widgets up as plain QWidget, so that one list can mix labels, buttons and up-down
    // controls.
    auto hidden = [this](const char* n) { return Find<QWidget>(n)->isHidden(); };
    // The lists are numbered by the box that uncovers them: level 2 belongs to cbRandom, level 3
    // to cbExtras and level 4 to cbSelectAdj. Level 1, cbClkShiftSend, only uncovers the next box.
    const char* level2[] = {"stMinP", "stMaxP", "stRandMinP", "stRandMaxP", "stRandomiseP"};
    const char* level3[] = {"bPatRetrograde", "bPatInvert",  "udPatRoll",
                            "stPatRoll",      "udPatIncDec", "stPatIncDec"};
    const char* level4[] = {"lPatSteps", "bEqualToStep"};
    for (const char* n : level2)
        EXPECT_TRUE(hidden(n)) << n;
    Box("cbClkShiftSend")->setChecked(true);
    Box("cbRandom")->setChecked(true);
    // PaintValues follows the randomise box both ways; it is checked again below, after the box
    // has been unticked.
    EXPECT_TRUE(w->State().PaintValues);
    for (const char* n : level2)
        EXPECT_FALSE(hidden(n)) << n;
    for (const char* n : level3)
        EXPECT_TRUE(hidden(n)) << n;
    Box("cbExtras")->setChecked(true);
    for (const char* n : level3)
        EXPECT_FALSE(hidden(n)) << n;
    EXPECT_TRUE(hidden("lPatSteps"));
    Box("cbSelectAdj")->setChecked(true);
    for (const char* n : level4)
        EXPECT_FALSE(hidden(n)) << n;

    // "3rd", then another pattern box: back to "All".
    auto* patterns = w->findChild<PatternEditor*>();
    ASSERT_NE(patterns, nullptr);
    patterns->selection()->Select(3);
    // Calls the click handler for another box directly. An every() of 1 is the "All" choice, where
    // 3 meant each third step.
    w->Page().Edit->Page()->leAllClick(Find<QLineEdit>("lePat02"));
    EXPECT_EQ(patterns->selection()->every(), 1);

    // Switching the randomise option off hides its labels and switches the two levels above it off.
    Box("cbRandom")->setChecked(false);
    EXPECT_FALSE(w->State().PaintValues);
    for (const char* n : {"stRandMinP", "stRandomiseP", "bPatInvert", "lPatSteps"})
        EXPECT_TRUE(hidden(n)) << n;
    // The levels above are really unticked and not merely out of sight, so ticking the randomise
    // box again would not bring them back by itself.
    EXPECT_FALSE(Box("cbExtras")->isChecked());
    EXPECT_FALSE(Box("cbSelectAdj")->isChecked());
}

TEST_F(SettingsTest, TheDivisorMovesByTenWithinItsRangeAndIsWritten) {
    auto* ud = Find<UpDown>("udMouseWheel");
    auto* shown = Find<QLabel>("stMWval");
    ud->stepBy(true);
    // One step up from the starting value of 120.
    EXPECT_EQ(shown->text(), "130");
    EXPECT_EQ(ReadBack().MouseWheelDivisor, 130);
    // Seven steps lead from 130 to the upper limit of 200; the other three must leave it there.
    for (int i = 0; i < 10; ++i)
        ud->stepBy(true);
    EXPECT_EQ(shown->text(), "200");
    EXPECT_EQ(w->Options().Current().MouseWheelDivisor, 200);
}

TEST_F(SettingsTest, BrowseShowsTheChosenFolderAndACancelledDialogStillRewritesTheFile) {
    auto* dir = Find<QLabel>("lSessionDir");
    const QString before = dir->text();
    // With the file removed first, its presence afterwards can only come from a write made by the
    // cancelled dialog.
    QFile::remove(InProgramDir("Config.xml"));
    // An empty optional stands for a cancelled folder dialog. It must be queued before the click
    // that asks for it.
    dialogs.directories.push_back(std::nullopt);
    w->Page().Setup()->bSelDirClick();
    EXPECT_EQ(dir->text(), before);
    EXPECT_TRUE(QFileInfo::exists(InProgramDir("Config.xml")));

    // Any existing folder other than the current one would do here.
    dialogs.directories.push_back(shippedDir.path());
    w->Page().Setup()->bSelDirClick();
    EXPECT_EQ(dir->text(), shippedDir.path());
    EXPECT_EQ(ReadBack().SessionDir, shippedDir.path());
}

TEST_F(SettingsTest, TickingReloadRecordsTheDeviceFileWhenNoResourceFileIsRecorded) {
    // Unticked first, so that ticking it later is a real change and sets off the handler.
    Box("cbReloadFiles")->setChecked(false);
    const QString live = InProgramDir("live.ses");
    WriteSession(live);
    // Opens the file on the device side only, which leaves no resource file recorded.
    ASSERT_TRUE(w->Doc().OpenDevice(live, QString()));
    Box("cbReloadFiles")->setChecked(true);
    EXPECT_EQ(w->Options().Current().LastResourceFile, live);
    EXPECT_EQ(ReadBack().LastResourceFile, live);
}

TEST_F(SettingsTest, RangeCheckingFollowsItsBoxInBothSessions) {
    Box("cbSessionErrorCheck")->setChecked(false);
    // Every element carries its own RangeCheck flag, so the box has to reach them one by one. The
    // samples come from different kinds of element and from both sessions.
    EXPECT_FALSE(w->Doc().DeviceSession().Patterns[0]->RangeCheck);
    EXPECT_FALSE(w->Doc().ResourceSession().Presets[7]->RangeCheck);
    EXPECT_FALSE(ReadBack().SessionRangeCheck);
    Box("cbSessionErrorCheck")->setChecked(true);
    EXPECT_TRUE(w->Doc().DeviceSession().ChordSeqs[4]->RangeCheck);
}

TEST_F(SettingsTest, ThePortDialogConfirmedSetsWritesAndConnectsCancelledChangesNothing) {
    int connects = 0;
    // Replaces the connecting step with a counter, so that no port is opened and the test can tell
    // how often it was asked for.
    w->Device().connectAndIdentify = [&] { ++connects; };
    // The port list is invented, independent of the machine's real ports. It takes the refresh
    // below to bring it into the list widget.
    w->Device().Link().SetPortLister([] { return QStringList{"/dev/ttyACM0", "/dev/ttyACM1"}; });
    w->Device().RefreshPortList();
    auto* list = Find<QListWidget>("lbListSerialPort");
    ASSERT_EQ(list->count(), 2);
    list->setCurrentRow(1);

    const QString shownBefore = Find<QLabel>("lSerialPort")->text();
    QString offered;
    // Takes the place of showing the dialog: it receives the prepared dialog, and its result tells
    // whether the user confirmed. False is a cancel, after which neither the label nor the connect
    // count may move.
    w->Page().Setup()->runEditSerial = [&](TfEditSerial& d) {
        offered = d.portName();
        EXPECT_EQ(d.windowTitle(), "Edit Serial Port");
        return false;
    };
    w->Page().Setup()->lbListSerialPortClick();
    EXPECT_EQ(offered, "/dev/ttyACM1");
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(Find<QLabel>("lSerialPort")->text(), shownBefore);

    w->Page().Setup()->runEditSerial = [&](TfEditSerial& d) {
        // A name that is not in the list, so the result must come from the dialog and not from the
        // selected row, /dev/ttyACM1.
        d.setPortName("/dev/ttyUSB7");
        return true;
    };
    w->Page().Setup()->lbListSerialPortClick();
    EXPECT_EQ(w->Options().Current().ComPort, "/dev/ttyUSB7");
    EXPECT_EQ(Find<QLabel>("lSerialPort")->text(), "/dev/ttyUSB7");
    EXPECT_EQ(ReadBack().ComPort, "/dev/ttyUSB7");
    // Exactly one: the cancelled round before added nothing, and confirming connects once.
    EXPECT_EQ(connects, 1);
}

// A folder named "Config.xml" in the program folder: no write of the settings can succeed, even as
// root. Each write says so once; the settings stay as the user set them, the session is untouched,
// and the next write after the folder has gone carries every setting made meanwhile.
using UnwritableConfigTest = WindowFixture;

TEST_F(UnwritableConfigTest, EveryFailedWriteSaysSoOnceAndNothingTheUserSetIsLost) {
    // The lambda changes the session before it is written. Index 2 is the third pattern, the one
    // that the box lePat03 edits further down.
    WriteSession(DefaultSes(), [](TSession& s) { s.Patterns[2]->Name = "Walking bass"; });
    const QString config = InProgramDir("Config.xml");
    ASSERT_TRUE(QDir(programDir.path()).mkpath("Config.xml/inside"));
    MakeWindow();
    w->FormActivate();
    // Comparing the whole list also proves that the start-up gave no second message.
    EXPECT_EQ(dialogs.messages,
              QStringList{"The settings file \"" + config + "\" could not be read completely:\r\n" +
                          "it is a folder" +
                          "\r\nThe program goes on with the default for every setting it could not read."});
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[2]->Name, "Walking bass") << "the start-up went on";

    const QString refused = "\"" + config + "\" is a folder, not a file.";
    dialogs.messages.clear();
    Find<QCheckBox>("cbShowErrors")->setChecked(true);
    // The failed write is reported, but the box keeps the user's tick and is not set back to match
    // the file.
    EXPECT_EQ(dialogs.messages, QStringList{refused});
    EXPECT_TRUE(Find<QCheckBox>("cbShowErrors")->isChecked());
    Find<UpDown>("udMouseWheel")->stepBy(true);
    // The second change tries to write again and reports again, which makes two messages. The
    // counts further down stay at two, as nothing after this may add one.
    EXPECT_EQ(dialogs.messages, QStringList({refused, refused}));
    EXPECT_EQ(Find<QLabel>("stMWval")->text(), "130");
    EXPECT_EQ(w->Options().Current().MouseWheelDivisor, 130);
    // The folder inside shows that no write tried to clear the obstacle away.
    EXPECT_TRUE(QFileInfo(config + "/inside").isDir()) << "the folder is left as it was";

    // The window goes on: an edit is taken, and closing asks about it alone (closing writes no settings).
    QLineEdit* name = Find<QLineEdit>("lePat03");
    name->setText("Walking bass 2");
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[2]->Name, "Walking bass 2");
    dialogs.threeWayAnswers.push_back(Dialogs::Answer::Cancel);
    // The queued Cancel keeps the window open, so close() returns false and the steps below still
    // have a window to work with.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.messages.size(), 2);

    // Once the folder has gone, the next change writes every setting the window holds.
    ASSERT_TRUE(QDir(config).removeRecursively());
    Find<QCheckBox>("cbSessionAutoSave")->setChecked(false);
    // Still two messages, so this write went through.
    EXPECT_EQ(dialogs.messages.size(), 2);
    Settings back;
    // An empty message means that the file was read completely, so the values below come from it
    // and are not defaults.
    EXPECT_EQ(ReadConfig(w->Options().ProgramDir(), back).message, "");
    // Only auto-save was changed after the folder had gone. The error option and the divisor of
    // 130 were set while writing failed, so they can be in the file only if the window kept them
    // for the next write.
    EXPECT_TRUE(back.ErrNote);
    EXPECT_FALSE(back.AutoSave);
    EXPECT_EQ(back.MouseWheelDivisor, 130);
}

} // namespace
} // namespace zolt::test
