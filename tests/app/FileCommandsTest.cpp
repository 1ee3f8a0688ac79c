// Session file commands, the file-name labels and the question about unsaved changes on close.

#include "WindowFixture.h"

#include "app/AppTexts.h"
#include "files/Config.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace zolt::test {
namespace {

class FileCommandsTest : public WindowFixture {
protected:
    void SetUp() override {
        WriteSession(DefaultSes());
        MakeWindow();
        w->FormActivate();
        ASSERT_TRUE(dialogs.messages.isEmpty());
    }
    QString Label(const char* n) { return Find<QLabel>(n)->text(); }
    QString NewPath(const char* name) { return programDir.filePath(name); }
    using Answer = Dialogs::Answer;
};

TEST_F(FileCommandsTest, ACancelledSaveWritesNothingAndSaysSoInTheDeviceLabels) {
    dialogs.saveNames.push_back(std::nullopt);
    w->bSaveZOLTSessionClick();
    EXPECT_EQ(Label("lBackupZOLTFileName"), " ZOLT Session fetched, file not saved. Auto Save is ON. ");
    EXPECT_EQ(Label("lShareZOLTFileName"), " ZOLT Session fetched, file not saved. Auto Save is ON. ");
    EXPECT_EQ(QDir(programDir.path()).entryList(QDir::Files), QStringList{"Config.xml"});
}

TEST_F(FileCommandsTest, SavingToANewNameMakesItTheDeviceFile) {
    w->DeviceSession().Patterns[4]->Name = "   ";
    w->DeviceSession().Rhythms[1]->Name = "Shuffle // swing 60%";
    const QString path = NewPath("Gig.ses");
    dialogs.saveNames.push_back(path);
    w->bSaveZOLTSessionClick();
    EXPECT_TRUE(dialogs.questions.isEmpty()); // a new path asks nothing
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(w->DeviceFileName, path);
    EXPECT_TRUE(path.endsWith(Label("lBackupZOLTFileName").mid(9)));
    EXPECT_EQ(Label("lShareZOLTFileName").left(6), path.left(6));
    // The session is what the file now holds: the blank name got its default.
    EXPECT_EQ(w->DeviceSession().Patterns[4]->Name, "Pattern 25");
    EXPECT_EQ(Find<QLineEdit>("lePat05")->text(), "Pattern 25");
    EXPECT_EQ(w->DeviceSession().Rhythms[1]->Name, "Shuffle // swing 60%");
    EXPECT_FALSE(w->DeviceSessionUnsaved());
    EXPECT_TRUE(Find<QAbstractButton>("bSendZOLTSession")->isEnabled());
}

TEST_F(FileCommandsTest, ADeclinedBackupLeavesTheFileAndTheLabelsAsTheyWere) {
    const QString path = NewPath("Old.ses");
    WriteSession(path);
    const QByteArray before = ReadAll(path);
    const QString device = w->DeviceFileName;
    const QString shown = Label("lBackupZOLTFileName");
    w->DeviceSession().Presets[1]->Name = "Changed";
    dialogs.saveNames.push_back(path);
    dialogs.answers.push_back(false); // "Warning: file exists..."
    w->bSaveZOLTSessionClick();
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(w->DeviceFileName, device);
    EXPECT_EQ(Label("lBackupZOLTFileName"), shown);
    EXPECT_TRUE(w->DeviceSessionUnsaved());
}

TEST_F(FileCommandsTest, ABadFileIsRefusedWithItsMessageAndNothingChanges) {
    const QString notXml = NewPath("notes.txt");
    QFile f(notXml);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just some notes\r\n");
    f.close();
    const QString otherRoot = NewPath("other.ses");
    QFile g(otherRoot);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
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
            dialogs.messages.clear();
            dialogs.openNames.push_back(c.path);
            const QString device = w->DeviceFileName, shown = Label("lBackupZOLTFileName");
            if (resource)
                w->bOpenResourceFileClick();
            else
                w->bOpenZOLTSessionClick();
            EXPECT_EQ(dialogs.messages, QStringList{c.message});
            EXPECT_EQ(w->DeviceFileName, device);
            EXPECT_EQ(Label("lBackupZOLTFileName"), shown);
            EXPECT_TRUE(w->ResourceFileName.isEmpty());
            EXPECT_FALSE(w->State().ResourceFileLoaded);
        }
    }
}

TEST_F(FileCommandsTest, OpeningAResourceFileRecordsItInTheConfigurationAtOnce) {
    const QString library = NewPath("Library.ses");
    WriteSession(library, [](TSession& s) { s.Presets[5]->Name = "Glass pad"; });
    dialogs.openNames.push_back(library);
    w->bOpenResourceFileClick();
    EXPECT_EQ(w->ResourceSession().Presets[5]->Name, "Glass pad");
    EXPECT_EQ(Find<QListWidget>("lbResPresets")->item(5)->text(), "Glass pad");
    EXPECT_EQ(w->ResourceFileName, library);
    EXPECT_FALSE(Find<QLabel>("lShareResourceFileName")->isHidden());
    Settings s;
    ReadConfig(programDir.path(), s);
    EXPECT_EQ(s.LastResourceFile, library);
    // The device session is untouched.
    EXPECT_NE(w->DeviceSession().Presets[5]->Name, "Glass pad");
}

TEST_F(FileCommandsTest, ClearSessionAsksFirstAndNoChangesNothing) {
    QObject clearButton;
    clearButton.setObjectName("bEditClearZOLTSession");
    w->DeviceSession().Presets[0]->Name = "Mine";
    dialogs.answers.push_back(false);
    w->bEditClearZOLTSessionClick(&clearButton);
    EXPECT_EQ(dialogs.questions, QStringList{"Warning: Do you want to load the Default file?"});
    EXPECT_EQ(w->DeviceSession().Presets[0]->Name, "Mine");
    dialogs.answers.push_back(true);
    w->bEditClearZOLTSessionClick(&clearButton);
    EXPECT_EQ(w->DeviceSession().Presets[0]->Name, "Preset 1");
}

// ---- the question on close ----

TEST_F(FileCommandsTest, AnUnchangedSessionClosesWithoutAQuestion) {
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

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
        QFile::remove(NewPath("Closing.ses"));
        MakeWindow();
        w->FormActivate();
        dialogs.questions.clear();
        TPattern& edited = *w->DeviceSession().Patterns[7]; // an edit as the pattern editor makes it
        edited.Steps[3] = edited.Steps[3] == 11 ? 12 : 11;
        edited.BuildLine();
        dialogs.threeWayAnswers.push_back(c.answer);
        if (c.answer == Answer::Yes)
            dialogs.saveNames.push_back(c.saveAs ? std::optional<QString>(NewPath("Closing.ses")) : std::nullopt);
        EXPECT_EQ(w->close(), c.closes);
        EXPECT_EQ(dialogs.questions.size(), 1);
        EXPECT_EQ(QFileInfo::exists(NewPath("Closing.ses")), c.written);
    }
}

TEST_F(FileCommandsTest, AFetchedSessionNeverSavedCountsAsUnsaved) {
    w->MarkDeviceSessionFetched();
    dialogs.threeWayAnswers.push_back(Answer::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(dialogs.questions.size(), 1);
}

} // namespace
} // namespace zolt::test
