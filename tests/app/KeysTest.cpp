// Modifier keys, the caption suffixes, the store-button captions and the two kinds of help.

#include "WindowFixture.h"
#include "app/AppTexts.h"
#include "app/BackupPage.h"
#include "app/EditPage.h"
#include "app/LibraryTab.h"
#include "app/SetupPage.h"
#include "app/SharePage.h"
#include "workspace/AppSettings.h"
#include "workspace/DeviceController.h"
#include "workspace/FileCommands.h"
#include "workspace/SessionDocument.h"

#include "app/HelpKey.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <optional>

namespace zolt::test {
namespace {

// One key event as the platform delivers it: the modifier state it carries is the one before the key
// went down or up, and QKeyEvent::modifiers() flips the bit of a modifier key itself (QTest would
// add presses and releases of the modifier keys of its own).
void Press(QWidget* w, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, m);
    QCoreApplication::sendEvent(w, &e);
}
void Release(QWidget* w, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyRelease, key, m);
    QCoreApplication::sendEvent(w, &e);
}

class KeysTest : public WindowFixture {
protected:
    QWidget* target = nullptr;
    void SetUp() override {
        MakeWindow();
        target = Find<QWidget>("lbListSerialPort"); // any control of the window
    }
    QString StoreCaption(const char* name) { return Find<QPushButton>(name)->text(); }
};

TEST_F(KeysTest, ShiftAndControlAddTheirSuffixesInOrderAndReleasingRestoresTheCaption) {
    const QString base = QString(apptexts::MainCaption);
    Press(target, Qt::Key_Control);
    Press(target, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_EQ(w->windowTitle(), base + " - Shift - Control");
    EXPECT_TRUE(w->State().ShiftDown);
    EXPECT_TRUE(w->State().CtrlDown);
    Release(target, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->windowTitle(), base + " - Control");
    Release(target, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(w->windowTitle(), base);
}

TEST_F(KeysTest, StoreButtonsShowBufferCaptionsWhileShiftIsHeldAndNormalOnesAfter) {
    EXPECT_EQ(StoreCaption("bStorePresets"), "Store Presets"); // the form's caption until a key-up
    Press(target, Qt::Key_Shift);
    EXPECT_EQ(StoreCaption("bStorePresets"), "Send this Pre to Buf");
    EXPECT_EQ(StoreCaption("bStorePatterns"), "Send Pattns to Buf");
    EXPECT_EQ(StoreCaption("bStoreRhythms"), "Send Rhythms to Buf");
    EXPECT_EQ(StoreCaption("bStoreSequences"), "Send this Seq to Buf");
    Release(target, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(StoreCaption("bStorePresets"), "Store All Presets");
    EXPECT_EQ(StoreCaption("bStorePatterns"), "Store All Patterns");
    EXPECT_EQ(StoreCaption("bStoreRhythms"), "Store All Rhythms ");
    EXPECT_EQ(StoreCaption("bStoreSequences"), "Store All Sequences");
}

TEST_F(KeysTest, AltIsClearedByAKeyUpWithoutAlt) {
    Press(target, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(w->State().AltDown);
    EXPECT_TRUE(w->windowTitle().endsWith(" - Alt"));
    Release(target, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(w->State().AltDown);
    EXPECT_EQ(w->windowTitle(), QString(apptexts::MainCaption));
}

TEST_F(KeysTest, AKeyDownNeverClearsAFlag) {
    Press(target, Qt::Key_Shift);
    Press(target, Qt::Key_B, Qt::NoModifier);
    EXPECT_TRUE(w->State().ShiftDown);
}

TEST_F(KeysTest, ResetModifierKeysClearsFlagsAndRestoresCaptions) {
    Press(target, Qt::Key_Shift, Qt::ControlModifier);
    w->ResetModifierKeys();
    EXPECT_FALSE(w->State().ShiftDown || w->State().CtrlDown || w->State().AltDown);
    EXPECT_EQ(w->windowTitle(), QString(apptexts::MainCaption));
    EXPECT_EQ(StoreCaption("bStorePresets"), "Store All Presets");
}

// A modifier released where the window never saw it stays "held" no longer than the next mouse event
// of the window: the mouse asks the keyboard as it stands. Focus going or coming clears every flag.
TEST_F(KeysTest, TheMouseAndTheFocusClearAModifierNoLongerHeld) {
    Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier;
    w->heldModifiers = [&] { return held; };
    Press(target, Qt::Key_Shift, Qt::ControlModifier); // Ctrl then Shift went down here
    auto move = [&] {
        QMouseEvent e(QEvent::MouseMove, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    };
    move();
    EXPECT_TRUE(w->State().ShiftDown && w->State().CtrlDown) << "still held: nothing changes";
    held = Qt::ControlModifier; // Shift went up in a window that has closed since
    move();
    EXPECT_FALSE(w->State().ShiftDown);
    EXPECT_TRUE(w->State().CtrlDown);
    EXPECT_EQ(w->windowTitle(), QString(apptexts::MainCaption) + " - Control");
    EXPECT_EQ(StoreCaption("bStorePresets"), "Store All Presets");
    held = Qt::ShiftModifier;
    move();
    EXPECT_FALSE(w->State().ShiftDown || w->State().CtrlDown) << "a key is set by its key-down only";

    // Alt follows the keyboard as Shift and Ctrl do, by its own flag.
    held = Qt::AltModifier | Qt::ControlModifier;
    Press(target, Qt::Key_Alt, Qt::ControlModifier);
    move();
    EXPECT_TRUE(w->State().AltDown && w->State().CtrlDown) << "still held: nothing changes";
    held = Qt::ControlModifier; // Alt went up elsewhere
    move();
    EXPECT_FALSE(w->State().AltDown);
    EXPECT_TRUE(w->State().CtrlDown);
    held = Qt::AltModifier; // Ctrl went up elsewhere, Alt is held again but was never pressed here again
    move();
    EXPECT_FALSE(w->State().AltDown || w->State().CtrlDown);

    Press(target, Qt::Key_Shift);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(w.get(), &deactivate);
    EXPECT_FALSE(w->State().ShiftDown);
    EXPECT_EQ(w->windowTitle(), QString(apptexts::MainCaption));
}

// The keys of a pop-up list the window opened (a file name's completions in a dialog) are its keys.
TEST_F(KeysTest, AModifierReleasedInAPopUpOfTheWindowIsReleasedHere) {
    Press(target, Qt::Key_Shift);
    QWidget popup(nullptr, Qt::Popup); // parentless, as a completer's list
    Release(&popup, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(w->State().ShiftDown);
    EXPECT_EQ(w->windowTitle(), QString(apptexts::MainCaption));
}

// Every F1 press shows the chart and the release hides it, wherever the release arrives (a short
// press ends before the chart has the keyboard), as often as F1 is pressed.
TEST_F(KeysTest, EveryF1PressShowsTheChartAndItsReleaseHidesIt) {
    TfHelp* help = w->Help();
    for (int round = 0; round < 3; ++round) {
        Press(target, Qt::Key_F1);
        EXPECT_TRUE(help->isVisible()) << round;
        Release(round == 1 ? static_cast<QWidget*>(help) : target, Qt::Key_F1);
        EXPECT_FALSE(help->isVisible()) << round;
    }
}

TEST_F(KeysTest, F1ShowsTheHelpChartOnceAndF1ReleasedInsideItHidesIt) {
    TfHelp* help = w->Help();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isVisible());
    Press(target, Qt::Key_F1);
    Press(target, Qt::Key_F1);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), "Mouse + Key Actions");
    EXPECT_EQ(help->size(), QSize(848, 704));
    EXPECT_EQ(w->findChildren<TfHelp*>().size(), 1);
    Release(help, Qt::Key_F1);
    EXPECT_FALSE(help->isVisible());
}

// A control of the window that counts the key presses that reach it (before the toolkit's own
// handling, such as Tab moving the focus).
class KeyProbe : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress) ++presses;
        return QWidget::event(e);
    }
};

Qt::KeyboardModifiers ModifiersOf(const HelpRow& r) {
    Qt::KeyboardModifiers m;
    if (!r.ctrl.isEmpty()) m |= Qt::ControlModifier;
    if (!r.shift.isEmpty()) m |= Qt::ShiftModifier;
    if (!r.alt.isEmpty()) m |= Qt::AltModifier;
    return m;
}

// The chart's first group lists the keys the window takes for itself on every page (rows named
// "<key> key", a modifier column filled where the key needs that modifier). Every key the window
// takes before its controls see it is listed with exactly the modifiers it needs, and every key
// listed there is taken.
TEST_F(KeysTest, TheChartListsEveryKeyTheWindowTakesWithTheModifiersItNeeds) {
    w->openDocument = [](const QString&) { return true; };
    // Ctrl+O asks about the session no file holds yet (Cancel); Ctrl+S opens the save dialog (cancelled).
    dialogs.threeWayAnswers.push_back(Dialogs::Answer::Cancel);
    dialogs.saveNames.push_back(std::nullopt);
    auto* probe = new KeyProbe(w.get());
    const Qt::KeyboardModifiers combos[] = {Qt::NoModifier,
                                            Qt::ControlModifier,
                                            Qt::ShiftModifier,
                                            Qt::AltModifier,
                                            Qt::ControlModifier | Qt::ShiftModifier,
                                            Qt::ControlModifier | Qt::AltModifier,
                                            Qt::ShiftModifier | Qt::AltModifier,
                                            Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier};
    std::vector<int> keys = {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter,     Qt::Key_Space,
                             Qt::Key_Tab,    Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Insert,
                             Qt::Key_Home,   Qt::Key_End,    Qt::Key_PageUp,    Qt::Key_PageDown,
                             Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,        Qt::Key_Down};
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
        keys.push_back(k);
    for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
        keys.push_back(k);
    for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k)
        keys.push_back(k);
    std::map<int, std::vector<Qt::KeyboardModifiers>> taken;
    for (int key : keys)
        for (Qt::KeyboardModifiers m : combos) {
            const int before = probe->presses;
            Press(probe, key, m);
            Release(probe, key, m);
            if (probe->presses == before) taken[key].push_back(m);
        }
    w->Help()->hide();
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();

    const HelpGroup& group = HelpChartTable().front();
    auto listed = [&group](int key, std::optional<Qt::KeyboardModifiers> m) {
        for (const HelpRow& r : group.rows)
            if (r.action == QKeySequence(key).toString() + " key" && (!m || ModifiersOf(r) == *m))
                return true;
        return false;
    };
    EXPECT_FALSE(taken.empty());
    for (const auto& [key, mods] : taken) {
        const std::string name = QKeySequence(key).toString().toStdString();
        if (mods.size() == std::size(combos)) {
            EXPECT_TRUE(listed(key, Qt::NoModifier)) << name << " is taken with any modifiers";
            continue;
        }
        for (Qt::KeyboardModifiers m : mods)
            EXPECT_TRUE(listed(key, m)) << name << " with modifiers " << m.toInt();
    }
    for (const HelpRow& r : group.rows) {
        const QKeySequence key = QKeySequence::fromString(r.action.chopped(4)); // without " key"
        ASSERT_TRUE(r.action.endsWith(" key") && key.count() == 1) << r.action.toStdString();
        const auto& mods = taken[key[0].key()];
        EXPECT_NE(std::find(mods.begin(), mods.end(), ModifiersOf(r)), mods.end())
            << r.action.toStdString() << " with modifiers " << ModifiersOf(r).toInt() << " is not taken";
    }
}

TEST(HelpChart, EveryTextAndRowFitsThePicture) {
    bool fits = false;
    const QImage img = DrawHelpChart(&fits);
    EXPECT_EQ(img.size(), QSize(845, 706));
    EXPECT_TRUE(fits);
}

// F2 looks in the current folder, beside the program, then in the installed documentation folder
// (share/doc/zolt-librarian beside bin/), and opens the first document a viewer takes.
class HelpPdfTest : public KeysTest {
protected:
    QTemporaryDir root;
    QString cwd, saved = QDir::currentPath();
    QStringList opened;
    bool viewerTakes = true;

    QString Cwd() const { return root.filePath("cwd/ZOLT LIbrary.pdf"); }
    QString BesideProgram() const { return root.filePath("usr/bin/ZOLT LIbrary.pdf"); }
    QString Installed() const { return root.filePath("usr/share/doc/zolt-librarian/ZOLT LIbrary.pdf"); }
    void SetUp() override {
        for (const char* d : {"cwd", "usr/bin", "usr/share/doc/zolt-librarian"})
            QDir().mkpath(root.filePath(d));
        QDir::setCurrent(root.filePath("cwd"));
        StartOptions o;
        o.programDir = programDir.path();
        o.shippedDir = shippedDir.path();
        o.appDir = root.filePath("usr/bin");
        w = std::make_unique<TfMain>(dialogs, o);
        w->Device().connectAndIdentify = [] {};
        target = Find<QWidget>("lbListSerialPort");
        w->openDocument = [this](const QString& p) {
            opened << QFileInfo(p).absoluteFilePath();
            return viewerTakes;
        };
    }
    void TearDown() override { QDir::setCurrent(saved); }
    static void Put(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
};

TEST_F(HelpPdfTest, F2OpensTheDocumentFromTheFirstPlaceThatHasIt) {
    struct Case {
        QStringList present;
        QString expected;
    };
    const QList<Case> cases = {
        {{Cwd(), BesideProgram(), Installed()}, Cwd()},
        {{BesideProgram(), Installed()}, BesideProgram()},
        {{Installed()}, Installed()},
    };
    for (const Case& c : cases) {
        for (const QString& p : {Cwd(), BesideProgram(), Installed()})
            QFile::remove(p);
        for (const QString& p : c.present)
            Put(p);
        opened.clear();
        Press(target, Qt::Key_F2);
        EXPECT_EQ(opened, QStringList{QFileInfo(c.expected).absoluteFilePath()}) << c.expected.toStdString();
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(HelpPdfTest, F2SaysItCouldNotOnlyWhenNoDocumentExistsOrNoneOpens) {
    Press(target, Qt::Key_F2);
    EXPECT_TRUE(opened.isEmpty()) << "nothing is handed to a viewer that is not there";
    EXPECT_EQ(dialogs.messages, QStringList{"Could not open help pdf"});

    // A document the viewer refuses is passed over for the next one.
    Put(BesideProgram());
    Put(Installed());
    int calls = 0;
    w->openDocument = [&](const QString& p) {
        opened << QFileInfo(p).absoluteFilePath();
        return ++calls > 1;
    };
    dialogs.messages.clear();
    Press(target, Qt::Key_F2);
    EXPECT_EQ(opened, QStringList({QFileInfo(BesideProgram()).absoluteFilePath(),
                                   QFileInfo(Installed()).absoluteFilePath()}));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    viewerTakes = false;
    w->openDocument = [this](const QString& p) {
        opened << p;
        return viewerTakes;
    };
    Press(target, Qt::Key_F2);
    EXPECT_EQ(dialogs.messages, QStringList{"Could not open help pdf"});
}

} // namespace
} // namespace zolt::test
