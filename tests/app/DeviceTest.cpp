// The window with a device: start-up connection, fetch and send-session end to end against zolt-sim
// on a pseudo-terminal, through the real serial port code.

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

#include "files/Config.h"
#include "files/SessionFile.h"

#include "device/DeviceLink.h"
#include "device/RequestConsole.h"
#include "device/SessionAnswers.h"
#include "editors/EditSessionPage.h"
#include "editors/PatternEditor.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/Application.h"

namespace zolt::test {
namespace {

class DeviceTest : public WindowFixture {
protected:
    QProcess sim;
    QString port;
    QString state; // the simulated device's memory

    // Unpaced unless `more` says otherwise: only the slow-line test is about the line's speed.
    void StartSim(const std::function<void(TSession&)>& memory = {}, const QStringList& more = {}) {
        state = programDir.filePath("zolt-memory.ses");
        QStringList args = QStringList{"--state", state} + more;
        if (!more.contains("--baud"))
            args << "--baud"
                 << "0";
        if (memory) {
            const QString start = programDir.filePath("zolt-start.ses");
            WriteSession(start, memory);
            args << "--session" << start;
        }
        sim.start(QStringLiteral(ZOLT_SIM), args);
        ASSERT_TRUE(sim.waitForStarted(10000));
        QByteArray out;
        while (!out.contains('\n') && sim.waitForReadyRead(10000))
            out += sim.readAllStandardOutput();
        ASSERT_TRUE(out.startsWith("PORT ")) << out.toStdString();
        port = QString::fromLocal8Bit(out.mid(5, out.indexOf('\n') - 5)).trimmed();
    }
    void TearDown() override {
        w.reset();
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            if (!sim.waitForFinished(5000)) sim.kill();
        }
    }
    // A generous wait for the first byte by default: the machine running the tests may be busy.
    void StartWindow(int sleepGet = 300, int sleepSend = 300) {
        WriteSession(DefaultSes());
        Settings s;
        s.SleepTimeGet = sleepGet;
        s.SleepTimeGSend = sleepSend;
        ASSERT_FALSE(WriteConfig(programDir.path(), s, {}).has_value());
        MakeWindow(port, true);
        w->FormActivate();
    }
    // Records whether the progress bar was seen, and that it is hidden again at the end.
    struct ProgressWatch {
        int updates = 0;
        bool seenVisible = false;
    };
    void Watch(ProgressWatch& pw) {
        auto* bar = Find<QProgressBar>("prgProgress");
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [&pw, bar] {
            ++pw.updates;
            pw.seenVisible = pw.seenVisible || !bar->isHidden();
        });
    }
    static QString PatternLine(TSession& s, int slot) {
        return QString::fromStdString(s.Patterns[slot]->StrLine.Line);
    }
};

TEST_F(DeviceTest, APatternTransformIsSentAtOnceUnderTheOutNumber) {
    const QString log = programDir.filePath("sim.log");
    state = programDir.filePath("zolt-memory.ses");
    sim.start(QStringLiteral(ZOLT_SIM), {"--state", state, "--log", log, "--baud", "0"});
    ASSERT_TRUE(sim.waitForStarted(10000));
    QByteArray out;
    while (!out.contains('\n') && sim.waitForReadyRead(10000))
        out += sim.readAllStandardOutput();
    ASSERT_TRUE(out.startsWith("PORT ")) << out.toStdString();
    port = QString::fromLocal8Bit(out.mid(5, out.indexOf('\n') - 5)).trimmed();
    StartWindow();
    ASSERT_TRUE(w->Device().Connected());

    // A plain click on number label 25 makes it the out number; then pattern 23 is edited.
    EditSessionPage* page = w->Page().Edit->Page();
    page->SubLabelAllClick(Find<QLabel>("lePat05Label"));
    page->leAllClick(Find<QLineEdit>("lePat03"));
    auto* patterns = w->findChild<PatternEditor*>();
    ASSERT_NE(patterns, nullptr);
    EXPECT_EQ(Find<QLabel>("lPatOutNum")->text(), "25");
    patterns->udPatRollClick(true);

    const QString expected = QString::fromStdString(w->Doc().DeviceSession().Patterns[2]->StrLine.Line);
    ASSERT_TRUE(expected.startsWith("<Patt23-"));
    // The simulator logs a line once it has read it, which on a busy machine may come after the
    // window's wait for the answer has ended.
    const QString sent = "> <Patt25-" + expected.mid(8);
    QString logged;
    for (int i = 0; i < 100 && !logged.contains(sent); ++i) {
        if (i > 0) QTest::qWait(50);
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        logged = QString::fromLatin1(file.readAll());
    }
    EXPECT_TRUE(logged.contains(sent)) << logged.toStdString();
    EXPECT_FALSE(logged.contains("> <Patt23-")) << logged.toStdString();
}

TEST_F(DeviceTest, AtStartUpTheConfiguredDeviceIsConnectedAndIdentified) {
    StartSim();
    StartWindow();
    EXPECT_EQ(dialogs.messages, QStringList{"You are connected to " + port});
    EXPECT_TRUE(w->Device().Connected());
    EXPECT_TRUE(Find<QLabel>("lZOLTver")->text().contains("ZOLT ver"));
    EXPECT_TRUE(Find<QLabel>("lZOLTSerial")->text().startsWith("The ZOLT serial# = "));
}

TEST_F(DeviceTest, WithoutADeviceTheConnectionSaysSoAndTheWindowIsFullyUsable) {
    port = programDir.filePath("no-device-here");
    StartWindow();
    EXPECT_EQ(dialogs.messages,
              QStringList{"No Serial Devices match " + port + "\r\nGo to Setup and select an new port."});
    EXPECT_FALSE(w->Device().Connected());
    dialogs.messages.clear();
    // The file commands work all the same.
    const QString path = programDir.filePath("Offline.ses");
    dialogs.saveNames.push_back(path);
    w->Files().bSaveZOLTSessionClick();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // A fetch tries the port once more, says once why it cannot and where to choose another, and
    // changes nothing.
    w->Page().Backup->bFetchSessionClick();
    EXPECT_EQ(dialogs.messages,
              QStringList{"No Serial Devices match " + port + "\r\nGo to Setup and select an new port."});
    EXPECT_FALSE(w->Doc().Unsaved());
}

TEST_F(DeviceTest, APortThatExistsAndOpensIsNotLookedUpInTheSystemsPortList) {
    StartSim();
    WriteSession(DefaultSes());
    Settings s;
    s.SleepTimeGet = 300;
    s.SleepTimeGSend = 300;
    ASSERT_FALSE(WriteConfig(programDir.path(), s, {}).has_value());
    MakeWindow(port, true);
    int listed = 0;
    w->Device().Link().SetPortLister([&] {
        ++listed;
        return QStringList{};
    });
    w->FormActivate();
    EXPECT_TRUE(w->Device().Connected());
    EXPECT_EQ(listed, 0);
    // The Setup page lists the ports present when it comes to the front; the other pages do not.
    auto* tabs = Find<QTabWidget>("pcMain");
    tabs->setCurrentIndex(1);
    tabs->setCurrentIndex(2);
    EXPECT_EQ(listed, 0);
    tabs->setCurrentIndex(3);
    EXPECT_EQ(listed, 1);
}

class NoDeviceTest : public WindowFixture {};

TEST_F(NoDeviceTest, EveryCommandThatNeedsTheDeviceSaysOnceThatNoneIsConnectedAndWhere) {
    WriteSession(DefaultSes());
    MakeWindow();
    w->FormActivate();
    Find<QCheckBox>("cbClkShiftSend")->setChecked(true);
    ASSERT_TRUE(dialogs.messages.isEmpty());
    const struct {
        const char* command;
        std::function<void(TfMain&)> run;
    } commands[] = {
        {"fetch", [](TfMain& m) { m.Page().Backup->bFetchSessionClick(); }},
        {"send session", [](TfMain& m) { m.Device().bSendZOLTSessionClick(); }},
        {"store presets", [](TfMain& m) { m.Device().bStoreClick("bStorePresets"); }},
        {"store patterns", [](TfMain& m) { m.Device().bStoreClick("bStorePatterns"); }},
        {"store rhythms", [](TfMain& m) { m.Device().bStoreClick("bStoreRhythms"); }},
        {"store sequences", [](TfMain& m) { m.Device().bStoreClick("bStoreSequences"); }},
        {"send pattern", [](TfMain& m) { m.Device().SendElement(ElementKind::Pattern, 2, false); }},
        {"store preset", [](TfMain& m) { m.Device().SendElement(ElementKind::Preset, 0, true); }},
        {"store chord sequence", [](TfMain& m) { m.Device().SendElement(ElementKind::ChordSeq, 1, true); }},
        {"console: version", [](TfMain& m) { m.Device().rgComSendClick(0); }},
        {"console: last request",
         [](TfMain& m) { m.Device().rgComSendClick(int(RequestConsole::Items().size()) - 1); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        dialogs.messages.clear();
        c.run(*w);
        EXPECT_EQ(dialogs.messages,
                  QStringList{"No ZOLT is connected.\r\nConnect it on the Setup page: pick its port "
                              "from \"List available ports\" under \"ZOLT Com Port\"."});
    }
    EXPECT_FALSE(w->Doc().Unsaved());
}

TEST_F(NoDeviceTest, AfterACtrlDragCopyTheMarkedBoxHasTheKeyboardFocus) {
    WriteSession(DefaultSes());
    MakeWindow();
    w->FormActivate();
    w->show();
    w->activateWindow();
    Find<QTabWidget>("pcMain")->setCurrentIndex(1);
    Find<QTabWidget>("pcEdit")->setCurrentIndex(1);
    auto* from = Find<QLineEdit>("lePat02");
    auto* onto = Find<QLineEdit>("lePat05");
    from->setFocus(); // where a drag starts
    w->State().CtrlDown = true;
    w->Page().Edit->Page()->leAllDragDrop(onto, from);
    w->State().CtrlDown = false;
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[4]->Name, w->Doc().DeviceSession().Patterns[1]->Name);
    EXPECT_EQ(w->State().CurrentPattern, 4);
    EXPECT_EQ(w->focusWidget(), onto);
}

TEST_F(DeviceTest, FetchBringsTheDeviceSessionInWithProgressAndAutoSave) {
    StartSim([](TSession& s) {
        s.Patterns[5]->Steps[0] = 7;
        s.Patterns[5]->BuildLine();
    });
    TSession expected;
    expected.Patterns[5]->Steps[0] = 7;
    expected.Patterns[5]->BuildLine();
    StartWindow();
    dialogs.messages.clear();
    ProgressWatch pw;
    Watch(pw);
    const QString saved = programDir.filePath("Fetched.ses");
    dialogs.saveNames.push_back(saved);
    w->Page().Backup->bFetchSessionClick();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    EXPECT_EQ(PatternLine(w->Doc().DeviceSession(), 5), PatternLine(expected, 5));
    EXPECT_GT(pw.updates, 0);
    EXPECT_TRUE(pw.seenVisible);
    EXPECT_TRUE(Find<QProgressBar>("prgProgress")->isHidden());
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(w->Doc().DeviceFileName(), saved);
    EXPECT_FALSE(w->Doc().Unsaved());
}

// A fetch that misses elements or gets nothing must never be offered as a backup: the elements the
// device did not send still hold what was on the screen, and saved over a good backup they lose it.
TEST_F(DeviceTest, AFetchThatMissesElementsOrGetsNothingIsNeverOfferedAsABackup) {
    struct Case {
        const char* name;
        QString fault;
        bool anything; // some lines arrived
    } cases[] = {{"patterns left out", "silent:^<b>$", true}, {"nothing at all", "silent:^<[a-d]>$", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        StartSim([](TSession& s) { s.Presets[1]->Name = "From the device"; }, {"--fault", c.fault});
        const QString good = programDir.filePath("Good.ses");
        WriteSession(good, [](TSession& s) { s.Patterns[0]->Name = "Good pattern"; });
        const QByteArray goodBytes = ReadAll(good);
        StartWindow();
        ASSERT_TRUE(w->Doc().OpenDevice(good, doctexts::ChangeOpen));
        w->Doc().History().Reset();
        const QString caption = w->windowTitle(), label = Find<QLabel>("lBackupZOLTFileName")->text();
        const std::string pattern = w->Doc().DeviceSession().Patterns[0]->StrLine.Line;
        ASSERT_TRUE(w->Options().Current().AutoSave);
        dialogs.messages.clear();

        w->Page().Backup->bFetchSessionClick(); // no save dialog is scripted: none may open
        EXPECT_FALSE(dialogs.messages.isEmpty()) << "the user is told what is missing";
        EXPECT_EQ(w->Doc().DeviceSession().Patterns[0]->StrLine.Line, pattern);
        if (!c.anything) {
            // Nothing arrived: the session, its file and its history are as they were.
            EXPECT_EQ(w->windowTitle(), caption);
            EXPECT_EQ(Find<QLabel>("lBackupZOLTFileName")->text(), label);
            EXPECT_FALSE(w->Doc().Unsaved());
            EXPECT_FALSE(w->Doc().History().CanUndo());
            continue;
        }
        EXPECT_EQ(w->Doc().DeviceSession().Presets[1]->Name, "Preset 2") << "the presets did arrive";
        EXPECT_TRUE(w->windowTitle().contains("INCOMPLETE: missing Patterns"))
            << w->windowTitle().toStdString();
        EXPECT_TRUE(Find<QLabel>("stInfo")->toolTip().startsWith(
            "Session received, but incomplete. Missing Patterns"))
            << Find<QLabel>("stInfo")->toolTip().toStdString();
        EXPECT_TRUE(Find<QLabel>("lShareZOLTFileName")->text().contains("INCOMPLETE"));
        EXPECT_TRUE(w->Doc().Unsaved());
        // Saving asks first, No being the answer that keeps the good backup.
        dialogs.answers.push_back(false);
        EXPECT_FALSE(w->Files().bSaveZOLTSessionClick());
        ASSERT_EQ(dialogs.questions.size(), 1);
        EXPECT_TRUE(dialogs.questions[0].contains("Patterns")) << dialogs.questions[0].toStdString();
        EXPECT_EQ(ReadAll(good), goodBytes);
        // Undo takes the fetch back with its mark; the good file is named again.
        w->UndoClick();
        EXPECT_EQ(w->windowTitle(), caption);
        EXPECT_EQ(Find<QLabel>("lBackupZOLTFileName")->text(), label);
        EXPECT_FALSE(w->Doc().Unsaved());
        dialogs.questions.clear();
    }
}

TEST_F(DeviceTest, AWholeFetchLeavesNoSendMarkAndEveryOutNumberItsElementsOwn) {
    StartSim([](TSession& s) {
        s.Patterns[3]->Steps[2] = 11;
        s.Patterns[3]->BuildLine();
    });
    StartWindow();
    Find<QCheckBox>("cbSessionAutoSave")->setChecked(false);
    Find<QTabWidget>("pcMain")->setCurrentIndex(TfMain::EditPageIndex);
    Find<QTabWidget>("pcEdit")->setCurrentIndex(1);
    EditSessionPage* page = w->Page().Edit->Page();
    page->leAllClick(page->box(ElementKind::Pattern, 3));
    // An edit not sent, and an out number set to another slot.
    w->Doc().DeviceSession().Patterns[3]->Steps[0] = 2;
    w->Doc().DeviceSession().Patterns[3]->BuildLine();
    w->State().PatternsSent.Changed(3);
    w->State().PatOutNum = 9;
    w->State().RhyOutNum = 4;
    page->leAllClick(page->box(ElementKind::Pattern, 3));
    ASSERT_FALSE(Find<QLabel>("lPatSend")->isHidden());

    w->Page().Backup->bFetchSessionClick();
    page->leAllClick(page->box(ElementKind::Pattern, 3));
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[3]->Steps[2], 11);
    EXPECT_TRUE(Find<QLabel>("lPatSend")->isHidden());
    EXPECT_EQ(w->State().PatOutNum, 0);
    EXPECT_EQ(w->State().RhyOutNum, 0);
    EXPECT_EQ(w->State().SeqOutNum, 0);
}

TEST_F(DeviceTest, ClosingDuringAFetchStopsItAtOnceAndClosesTheLine) {
    // A device that answers the patterns only after 5 s.
    StartSim({}, {"--fault", "late:^<b>$:5000"});
    StartWindow(6000, 6000); // the fetch would wait for it
    Find<QCheckBox>("cbSessionAutoSave")->setChecked(false);
    const std::string before = w->Doc().DeviceSession().Patterns[0]->StrLine.Line;
    QElapsedTimer clock;
    qint64 closedAfter = -1;
    // Closed while the fetch waits for the patterns.
    QTimer::singleShot(300, w.get(), [&] {
        clock.start();
        w->close();
        closedAfter = w->Device().Connected() ? -1 : clock.elapsed();
    });
    w->Page().Backup->bFetchSessionClick();
    EXPECT_LT(clock.elapsed(), 500) << "the fetch went on after the close";
    EXPECT_GE(closedAfter, 0) << "the line was still open";
    EXPECT_FALSE(w->Device().Connected());
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[0]->StrLine.Line, before)
        << "a cancelled fetch changes nothing";
    QTest::qWait(50); // the close asked for again once the fetch stopped: nothing unsaved, no question
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST_F(DeviceTest, AFetchedSessionNotSavedIsUnsavedAndClosingAsks) {
    StartSim([](TSession& s) {
        s.Patterns[2]->Steps[0] = 9;
        s.Patterns[2]->BuildLine();
    });
    StartWindow();
    const std::string before = w->Doc().DeviceSession().Patterns[2]->StrLine.Line;
    Find<QCheckBox>("cbSessionAutoSave")->setChecked(false);
    w->Page().Backup->bFetchSessionClick();
    EXPECT_EQ(Find<QLabel>("lBackupZOLTFileName")->text(),
              " ZOLT Session fetched, but file not saved. Auto Save is OFF. ");
    EXPECT_TRUE(w->Doc().Unsaved());
    // The whole fetch is one step of the history.
    const std::string fetched = w->Doc().DeviceSession().Patterns[2]->StrLine.Line;
    ASSERT_NE(fetched, before);
    w->UndoClick();
    EXPECT_EQ(Find<QLabel>("stInfo")->text(), "Undo: Fetch Pattern 23");
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[2]->StrLine.Line, before);
    w->RedoClick();
    EXPECT_EQ(w->Doc().DeviceSession().Patterns[2]->StrLine.Line, fetched);
    EXPECT_TRUE(w->Doc().Unsaved());
    dialogs.threeWayAnswers.push_back(Dialogs::Answer::Cancel);
    EXPECT_FALSE(w->close());
    dialogs.threeWayAnswers.push_back(Dialogs::Answer::No);
    EXPECT_TRUE(w->close());
}

TEST_F(DeviceTest, SendSessionStoresTheWholeSessionInTheDevice) {
    StartSim();
    StartWindow();
    const QString file = programDir.filePath("ToSend.ses");
    WriteSession(file, [](TSession& s) {
        s.Rhythms[3]->Beats[2] = 99;
        s.Rhythms[3]->BuildLine();
        s.ChordSeqs[2]->Name = "Verse";
    });
    w->Doc().OpenDevice(file, doctexts::ChangeOpen);
    ASSERT_TRUE(Find<QAbstractButton>("bSendZOLTSession")->isEnabled());
    dialogs.messages.clear();
    ProgressWatch pw;
    Watch(pw);
    w->Device().bSendZOLTSessionClick();
    EXPECT_EQ(dialogs.messages, QStringList{"All data sent to ZOLT"});
    EXPECT_TRUE(pw.seenVisible);
    EXPECT_TRUE(Find<QProgressBar>("prgProgress")->isHidden());
    EXPECT_TRUE(Find<QLabel>("lBackupZOLTFileName")
                    ->text()
                    .startsWith(" ZOLT Session sent to and saved in the ZOLT"));

    TSession device;
    ASSERT_TRUE(LoadSessionFile(state, device).ok);
    EXPECT_EQ(device.Rhythms[3]->StrLine.Line, w->Doc().DeviceSession().Rhythms[3]->StrLine.Line);
    device.ParseAll(true);
    EXPECT_EQ(device.Rhythms[3]->Beats[2], 99);
}

TEST_F(DeviceTest, CancelStopsASendSessionBetweenRequestsAndTheWindowSaysSo) {
    StartSim();
    StartWindow();
    // Presets that differ from the device's, so that the device's memory shows which were stored.
    auto distinctPresets = [](TSession& s, int count) {
        for (int slot = 0; slot < count; ++slot) {
            s.Presets[slot]->Pad.Strum = 2 + slot;
            s.Presets[slot]->BuildLine();
        }
    };
    const QString edited = programDir.filePath("Edited.ses");
    WriteSession(edited, [&](TSession& s) { distinctPresets(s, PresetSlots); });
    w->Doc().OpenDevice(edited, doctexts::ChangeOpen);
    dialogs.messages.clear();
    auto* bar = Find<QProgressBar>("prgProgress");
    auto* cancel = Find<QAbstractButton>("bCancelProgress");
    bool cancelShown = false;
    int lastValue = 0, total = 0;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int v) {
        lastValue = v;
        total = bar->maximum();
        if (v >= 3 && !cancel->isHidden() && cancel->isEnabled()) {
            cancelShown = true;
            cancel->click(); // as the user does while the run waits for the device
        }
    });
    w->Device().bSendZOLTSessionClick();
    EXPECT_TRUE(cancelShown);
    EXPECT_EQ(lastValue, 3);
    EXPECT_EQ(total, PresetSlots + PatternSlots + RhythmSlots + ChordSeqSlots);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_EQ(dialogs.messages,
              QStringList{"Sending cancelled at Preset 4: it and the elements after it were not "
                          "saved.\r\nNOT all data was saved in the ZOLT.\r\nNot saved: Presets 4-8; "
                          "Patterns 21-40; Rhythms 21-40; Chord Sequences 1-5"});
    EXPECT_FALSE(w->Device().Busy());

    // The device holds the three presets stored before the cancel, and its own presets after them.
    TSession held;
    ASSERT_TRUE(LoadSessionFile(state, held).ok);
    const TSession& shown = w->Doc().DeviceSession();
    const TSession device; // what the simulator held before
    for (int slot = 0; slot < PresetSlots; ++slot)
        for (int layer = 0; layer < PresetLayerCount; ++layer) {
            const TSession& from = slot < 3 ? shown : device;
            EXPECT_EQ(held.Presets[slot]->Layers[layer].Line, from.Presets[slot]->Layers[layer].Line) << slot;
        }
    EXPECT_NE(held.Presets[3]->Layers[0].Line, shown.Presets[3]->Layers[0].Line);
}

TEST_F(DeviceTest, CancelDuringAFetchLeavesTheDeviceSessionAsItWas) {
    StartSim([](TSession& s) {
        s.Patterns[5]->Steps[0] = 7;
        s.Patterns[5]->BuildLine();
    });
    StartWindow();
    const QStringList before = AllLines(w->Doc().DeviceSession());
    ASSERT_NE(w->Doc().DeviceSession().Patterns[5]->Steps[0], 7) << "the device holds something else";
    dialogs.messages.clear();
    auto* bar = Find<QProgressBar>("prgProgress");
    auto* cancel = Find<QAbstractButton>("bCancelProgress");
    bool cancelShown = false;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int) {
        if (!cancel->isHidden() && cancel->isEnabled()) {
            cancelShown = true;
            cancel->click();
        }
    });
    w->Page().Backup->bFetchSessionClick(); // no save dialog is scripted: auto-save must not be reached
    EXPECT_TRUE(cancelShown);
    EXPECT_EQ(AllLines(w->Doc().DeviceSession()), before);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    EXPECT_FALSE(w->Doc().Unsaved());
}

// A device that floods the line once identified: the dumps get only noise. The window goes on
// answering clicks meanwhile, and Cancel ends the fetch in the middle of a long wait.
TEST_F(DeviceTest, DuringAFetchFromAFloodingDeviceTheTabsWorkAndCancelStopsAtOnce) {
    StartSim({}, {"--fault", "flood-after:2"});
    StartWindow(5000); // a dump waits 5 s for its first line
    ASSERT_TRUE(w->Device().Connected());
    const QStringList before = AllLines(w->Doc().DeviceSession());
    dialogs.messages.clear();
    auto* tabs = Find<QTabWidget>("pcMain");
    auto* cancel = Find<QAbstractButton>("bCancelProgress");
    const int page = tabs->currentIndex();
    int pageDuring = page;
    bool cancelShown = false;
    QTimer::singleShot(1000, w.get(), [&] {
        tabs->setCurrentIndex(page == 0 ? 1 : 0);
        pageDuring = tabs->currentIndex();
        cancelShown = !cancel->isHidden() && cancel->isEnabled();
        cancel->click();
    });
    QElapsedTimer took;
    took.start();
    w->Page().Backup->bFetchSessionClick();
    EXPECT_LT(took.elapsed(), 3000) << "stopped in the middle of the patterns' 5 s wait";
    EXPECT_TRUE(cancelShown);
    EXPECT_NE(pageDuring, page) << "the tabs answered during the fetch";
    EXPECT_EQ(AllLines(w->Doc().DeviceSession()), before);
    // The presets' short wait ended as a silence ends, with the noise said; the cancelled patterns
    // dump says nothing.
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join("|").toStdString();
    EXPECT_TRUE(dialogs.messages[0].startsWith(
        "There has been an error trying to get the Presets\r\nThe ZOLT sent noise instead: "));
}

// ---- Data safety on the device line, seen in the window

TEST_F(DeviceTest, AnErrorLogThatCannotBeWrittenEndsTheStoreRunWithOneMessageAndFreesTheWindow) {
    StartSim({}, {"--fault", "err:^<Patt23-"});
    StartWindow(300, 100);
    Find<QCheckBox>("cbShowErrors")->setChecked(false);
    ASSERT_TRUE(QDir(programDir.path()).mkdir("ERROR.LOG"));
    dialogs.messages.clear();
    auto* app = qobject_cast<ZoltApplication*>(qApp);
    ASSERT_NE(app, nullptr);
    app->setErrorReporter([this](const QString& t) { dialogs.message(t); });
    ProgressWatch pw;
    Watch(pw);
    // A click delivered by the event loop: the error leaves the handler and reaches the program's
    // general error report. (A synthetic mouse event would leave Qt's own pointer state behind when
    // the exception passes back through its dispatch.)
    auto* store = Find<QAbstractButton>("bStorePatterns");
    store->animateClick();
    for (int i = 0; i < 200 && dialogs.messages.isEmpty(); ++i)
        QTest::qWait(25);
    app->setErrorReporter({});
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join("|").toStdString();
    EXPECT_TRUE(
        dialogs.messages[0].startsWith("Unable to open file \"" + programDir.filePath("ERROR.LOG") + "\""))
        << dialogs.messages[0].toStdString();
    EXPECT_TRUE(pw.seenVisible);
    EXPECT_TRUE(Find<QProgressBar>("prgProgress")->isHidden());
    EXPECT_FALSE(w->Device().Busy());
    EXPECT_TRUE(QFileInfo(programDir.filePath("ERROR.LOG")).isDir());
}

// A line slower than the default waits: every dump lasts far longer than the wait for its first
// byte, and one chord sequence line alone (about 80 ms at 38400 baud) outlasts it. The same fetch at
// 9600 baud is zoltctl's, in the line safety tests.
TEST_F(DeviceTest, AFetchOverASlowLineIsCompleteAndSaysNothingFailed) {
    StartSim(
        [](TSession& s) {
            s.Patterns[5]->Steps[0] = 7;
            s.Patterns[5]->BuildLine();
        },
        {"--baud", "38400"});
    StartWindow(20, 40); // the default waits
    Find<QCheckBox>("cbSessionAutoSave")->setChecked(false);
    dialogs.messages.clear();
    w->Page().Backup->bFetchSessionClick();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    // Every line of the device, the pattern and chord sequence dumps (too slow for the wait alone)
    // included.
    TSession device;
    ASSERT_TRUE(LoadSessionFile(state, device).ok);
    const auto got = w->Doc().DeviceSession().Elements();
    const auto want = device.Elements();
    for (size_t i = 0; i < want.size(); ++i)
        for (size_t l = 0; l < want[i]->LineObjects().size(); ++l)
            EXPECT_EQ(got[i]->LineObjects()[l]->Line, want[i]->LineObjects()[l]->Line) << i << " " << l;
    EXPECT_EQ(PatternLine(w->Doc().DeviceSession(), 5), PatternLine(device, 5));
}

TEST_F(DeviceTest, ASilentDumpIsNamedOnceByItsMessageAndTheSummaryAlike) {
    StartSim({}, {"--fault", "silent:^<c>$"});
    StartWindow(100, 100);
    Find<QCheckBox>("cbSessionAutoSave")->setChecked(false);
    dialogs.messages.clear();
    w->Page().Backup->bFetchSessionClick();
    ASSERT_EQ(dialogs.messages.size(), 2) << dialogs.messages.join("|").toStdString();
    EXPECT_EQ(dialogs.messages[0], "There has been an error trying to get the Rhythms");
    EXPECT_TRUE(dialogs.messages[1].endsWith("keep their previous contents:\r\nRhythms: 21-40"))
        << dialogs.messages[1].toStdString();
}

} // namespace
} // namespace zolt::test
