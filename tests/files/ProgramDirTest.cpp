/*
 * Checks where the programs keep their files and how they write dates. ResolveProgramDir picks the
 * folder for the user's files, ShippedDir the one the default session comes from,
 * InstallDefaultSession copies from the second to the first, and LockProgramDir claims the folder
 * for one window. These functions take their folders as arguments, so the tests can lay out small
 * program trees below a temporary folder.
 */
#include "files/ProgramDir.h"
#include "files/Texts.h"
#include "files/TimeStamp.h"

#include "FileTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zolt;
using zolt::test::ReadAll;
using zolt::test::WriteAll;

TEST(TimeStamp, DayMonthNameYearAndTwentyFourHourTime) {
    const QDateTime t(QDate(2021, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(TimeStampText(t, QLocale(QLocale::English)), "05 March 2021 14:07:09");
    // The locale changes the month name and nothing else; the order of the parts and the 24-hour
    // time stay.
    EXPECT_EQ(TimeStampText(t, QLocale(QLocale::German)), "05 März 2021 14:07:09");
    // The year is padded to four digits: 987 becomes 0987.
    EXPECT_EQ(TimeStampText(QDateTime(QDate(987, 12, 31), QTime(0, 0, 0)), QLocale(QLocale::English)),
              "31 December 0987 00:00:00");
}

TEST(ProgramDir, OverrideThenWritableProgramFolderThenUserData) {
    QTemporaryDir tmp;
    const QString app = tmp.filePath("app"), data = tmp.filePath("data/zolt");
    QDir().mkpath(app);
    // A named folder wins although it does not exist yet and the program folder could be written.
    EXPECT_EQ(ResolveProgramDir(tmp.filePath("demo"), app, data), tmp.filePath("demo") + '/');
    EXPECT_EQ(ResolveProgramDir({}, app, data), app + '/');
    // A program folder that is not there counts as one that cannot be written, and the data folder
    // is created when it is chosen.
    EXPECT_EQ(ResolveProgramDir({}, tmp.filePath("not-there"), data), data + '/');
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_EQ(QDir(app).entryList(QDir::Files | QDir::Hidden).size(), 0) << "the write probe leaves nothing";
}

TEST(ProgramDir, TheCommandLineCanNameTheFolder) {
    EXPECT_EQ(ProgramDirArgument({"prog"}), "");
    EXPECT_EQ(ProgramDirArgument({"prog", "--program-dir", "/demo"}), "/demo");
    // In the form with the equals sign, the rest of the argument is the folder, blanks included.
    EXPECT_EQ(ProgramDirArgument({"prog", "--program-dir=/a b", "-x"}), "/a b");
    EXPECT_EQ(ProgramDirArgument({"prog", "--program-dir"}), "")
        << "an option without its folder names nothing";
}

TEST(ProgramDir, TheShippedDefaultSessionIsCopiedOnlyWhenMissing) {
    QTemporaryDir tmp;
    const QString shipped = tmp.filePath("install/"), program = tmp.filePath("user/");
    QDir().mkpath(shipped + "Sessions");
    WriteAll(shipped + "Sessions/Default.ses", "shipped");
    // Read-only, as an installed file may be. QFile::copy takes the permissions along, so the copy
    // needs the owner's write permission added, or the user could not save over it.
    QFile::setPermissions(shipped + "Sessions/Default.ses", QFileDevice::ReadOwner);

    QString error;
    ASSERT_TRUE(InstallDefaultSession(program, shipped, &error)) << error.toStdString();
    EXPECT_EQ(DefaultSessionPath(program), program + "Sessions/Default.ses");
    EXPECT_EQ(ReadAll(DefaultSessionPath(program)), "shipped");
    EXPECT_TRUE(QFileInfo(DefaultSessionPath(program)).permissions() & QFileDevice::WriteOwner);

    // A second start must not put the shipped session over the user's work.
    WriteAll(DefaultSessionPath(program), "the user's own");
    ASSERT_TRUE(InstallDefaultSession(program, shipped, &error));
    EXPECT_EQ(ReadAll(DefaultSessionPath(program)), "the user's own");

    // Nothing to copy is no error: the call succeeds and still makes the Sessions folder.
    EXPECT_TRUE(InstallDefaultSession(tmp.filePath("other/"), tmp.filePath("nothing-shipped/"), &error));
    EXPECT_TRUE(QFileInfo(tmp.filePath("other/Sessions")).isDir());
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("other/Sessions/Default.ses")));
}

TEST(ProgramDir, EveryProgramSharesOnePerUserFolder) {
    // The application name belongs to the whole process, so it is put back for the tests that
    // follow.
    const QString before = QCoreApplication::applicationName();
    QStringList dirs;
    for (const char* name : {"zoltctl", "ZOLT Library", "zolt-sim"}) {
        QCoreApplication::setApplicationName(QString::fromLatin1(name));
        dirs << UserDataDir();
    }
    QCoreApplication::setApplicationName(before);
    EXPECT_EQ(dirs.value(0),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/ZOLT Library");
    EXPECT_EQ(dirs.value(1), dirs.value(0));
    EXPECT_EQ(dirs.value(2), dirs.value(0));
}

// An installed program (bin/ beside share/zolt-librarian/Sessions/Default.ses) keeps the user's files
// in the user's data folder even where it could write beside itself, and takes its default session
// from share/.
TEST(ProgramDir, AnInstalledProgramKeepsItsFilesInTheUserDataFolder) {
    QTemporaryDir tmp;
    const QString bin = tmp.filePath("usr/bin"), data = tmp.filePath("home/.local/share/ZOLT Library");
    QDir().mkpath(bin);
    // The share folder does not exist yet. Once Default.ses is in it, the same bin folder gives
    // different answers below.
    EXPECT_EQ(ShippedDir(bin), bin + '/') << "a build ships its default session beside the programs";
    EXPECT_EQ(ResolveProgramDir({}, bin, data), bin + '/');

    const QString share = tmp.filePath("usr/share/zolt-librarian/");
    EXPECT_EQ(InstalledDataDir(bin), share);
    EXPECT_EQ(InstalledDocDir(bin), tmp.filePath("usr/share/doc/zolt-librarian/"));
    QDir().mkpath(share + "Sessions");
    WriteAll(share + "Sessions/Default.ses", "installed");

    EXPECT_EQ(ShippedDir(bin), share);
    // The bin folder can still be written, so the installed session alone decides for the data
    // folder here.
    EXPECT_EQ(ResolveProgramDir({}, bin, data), data + '/');
    // A folder named by the user comes before the installed layout too.
    EXPECT_EQ(ResolveProgramDir(tmp.filePath("stick"), bin, data), tmp.filePath("stick") + '/');

    QString error;
    ASSERT_TRUE(InstallDefaultSession(data, ShippedDir(bin), &error)) << error.toStdString();
    EXPECT_EQ(ReadAll(DefaultSessionPath(data)), "installed");
}

// QLockFile reads a lock file it finds: a FIFO or a file of /proc under its name would keep the window
// from ever starting. It is left as it is, the window goes on without a lock and says why.
TEST(ProgramDir, ALockFileThatIsNotARegularFileIsNeitherWaitedOnNorReplaced) {
    QTemporaryDir tmp;
    const QString lock = tmp.filePath(filetexts::LockFileName);
    ASSERT_EQ(mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
    ProgramDirLock held;
    EXPECT_TRUE(zolt::test::ReturnsWithoutWaiting(lock, [&] { held = LockProgramDir(tmp.path()); }));
    // The caller gets no lock but a message, and can go on.
    EXPECT_FALSE(held.lock);
    EXPECT_TRUE(held.message.startsWith("\"" + lock + "\" is not a regular file"))
        << held.message.toStdString();
    struct stat st {};
    // lstat looks at the name itself, so this shows that the FIFO was not replaced.
    ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    ASSERT_TRUE(QFile::remove(lock));
    // Files in /proc call themselves regular, so the file type alone does not tell them apart from
    // a real lock file.
    ASSERT_TRUE(QFile::link("/proc/self/status", lock));
    EXPECT_TRUE(LockProgramDir(tmp.path()).message.contains("is not a regular file"));
}
