// Modifier keys, the caption suffixes, the store-button captions and the two kinds of help.

#include "WindowFixture.h"

#include "app/HelpKey.h"

#include <QPushButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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
        w->connectAndIdentify = [] {};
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
    EXPECT_EQ(opened, QStringList({QFileInfo(BesideProgram()).absoluteFilePath(), QFileInfo(Installed()).absoluteFilePath()}));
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
