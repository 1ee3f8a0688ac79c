// Modifier keys, the caption suffixes, the store-button captions and the two kinds of help.

#include "WindowFixture.h"

#include "app/HelpKey.h"

#include <QPushButton>
#include <QCoreApplication>
#include <QKeyEvent>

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
    const QString base = w->BaseCaption;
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
    EXPECT_EQ(w->windowTitle(), w->BaseCaption);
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
    EXPECT_EQ(w->windowTitle(), w->BaseCaption);
    EXPECT_EQ(StoreCaption("bStorePresets"), "Store All Presets");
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

TEST_F(KeysTest, F2OpensTheHelpDocumentOrSaysItCouldNot) {
    QStringList opened;
    w->openDocument = [&](const QString& p) {
        opened << p;
        return false;
    };
    Press(target, Qt::Key_F2);
    EXPECT_EQ(opened, QStringList{"ZOLT LIbrary.pdf"});
    EXPECT_EQ(dialogs.messages, QStringList{"Could not open help pdf"});

    w->openDocument = [&](const QString&) { return true; };
    Press(target, Qt::Key_F2);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

} // namespace
} // namespace zolt::test
