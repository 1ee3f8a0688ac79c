// The program itself, started as a user or a script starts it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// Runs the built program as a child process and judges it from outside, by its exit code, its two
// output streams and the files it leaves behind. Librarian() starts it in a chosen environment,
// waits for its end and packs the result into an Outcome, which the tests compare with what they
// expect. The environment decides whether the program can open a window: Offscreen is the default,
// NoDisplay takes every platform choice away. An Outcome that still holds -1 means that the run
// did not finish, so no test can take it for an expected 0, 1 or 2.
struct Outcome {
    int exitCode = -1;
    QString err, out;
};

QProcessEnvironment Offscreen() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform creates and draws widgets without a screen, so the window tests also
    // run on a machine without a desktop. A value inherited from the caller is replaced.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// A session without any display: no X, no Wayland, no platform chosen.
QProcessEnvironment NoDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go as well: if the tests themselves run with "offscreen", the child
    // would inherit it and start its window after all.
    for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(v);
    return env;
}

Outcome Librarian(const QStringList& args, const QProcessEnvironment& env = Offscreen()) {
    QProcess p;
    p.setProcessEnvironment(env);
    // The arguments go over as a list without a shell, so blanks and quotes in them arrive
    // unchanged.
    p.start(QStringLiteral(ZOLT_LIBRARIAN), args);
    Outcome r;
    // False after two minutes (120000 ms), but also when the program could not be started. The
    // child is then killed and waited for, so that it has ended before the QProcess goes out of
    // scope.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // exitCode() means something only after a normal exit, so a crash becomes -2 and stays apart
    // from the -1 of an unfinished run.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return r;
}

TEST(Program, HelpVersionAndUsageErrorsNeedNoDisplay) {
    const Outcome help = Librarian({"--help"}, NoDisplay());
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    for (const char* option :
         {"--program-dir", "--port", "--quit-after-startup", "--screenshots", "--version"})
        EXPECT_TRUE(help.out.contains(option)) << option;

    const Outcome version = Librarian({"--version"}, NoDisplay());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("zolt-librarian " ZOLT_VERSION "\n"));

    // Its own words, not the command line parser's.
    const struct {
        QStringList args;
        QString said;
    } wrong[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"stray-argument"}, "unexpected argument \"stray-argument\""},
        {{"--port"}, "--port needs a value"},
        {{"--quit-after-startup=yes"}, "--quit-after-startup takes no value"},
    };
    for (const auto& w : wrong) {
        const Outcome r = Librarian(w.args, NoDisplay());
        EXPECT_EQ(r.exitCode, 2) << w.args.join(' ').toStdString();
        // The whole error stream is compared, so one additional line from Qt fails the test.
        EXPECT_EQ(r.err, "zolt-librarian: " + w.said + "\nTry \"zolt-librarian --help\".\n");
    }

    // --help-all is the same help: none of Qt's own options, which the program does not document.
    const Outcome all = Librarian({"--help-all"}, NoDisplay());
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.out, help.out);
    EXPECT_FALSE(help.out.contains("qmljsdebugger")) << help.out.toStdString();
    EXPECT_FALSE(help.out.contains("help-all")) << help.out.toStdString();
}

// Outside a desktop session (no XDG_RUNTIME_DIR) the window starts without a word from Qt.
TEST(Program, AStartWithoutARuntimeFolderSaysNothingOfIt) {
    QTemporaryDir dir;
    QProcessEnvironment env = Offscreen();
    env.remove("XDG_RUNTIME_DIR");
    // Without XDG_RUNTIME_DIR Qt falls back to a folder below the temporary one. TMPDIR leads it
    // into this test's own folder, which must exist before the program starts.
    env.insert("TMPDIR", dir.filePath("tmp"));
    QDir().mkpath(dir.filePath("tmp"));
    const Outcome r = Librarian(
        {"--program-dir", dir.filePath("p"), "--quit-after-startup", "--port", dir.filePath("none")}, env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("XDG_RUNTIME_DIR")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("QStandardPaths")) << r.err.toStdString();
}

TEST(Program, WithoutADisplayTheWindowSaysSoInOneLineAndExitsOne) {
    QTemporaryDir dir;
    const Outcome r = Librarian({"--program-dir", dir.path()}, NoDisplay());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("no display")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Config.xml"))) << "nothing started";
}

TEST(Program, QuitAfterStartupRunsTheStartUpWithoutWaitingForAnyoneAndExitsZero) {
    QTemporaryDir dir;
    const Outcome r = Librarian(
        {"--program-dir", dir.path(), "--quit-after-startup", "--port", dir.filePath("no-such-port")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Config.xml")));
    EXPECT_TRUE(QFileInfo(dir.filePath("Sessions")).isDir());
    // The port given for this run is not written into the configuration.
    QFile config(dir.filePath("Config.xml"));
    // An unopened file would read as empty and pass the next check, hence the ASSERT.
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_FALSE(config.readAll().contains("no-such-port"));
}

TEST(Program, ScreenshotsRenderEveryPageAndSubPage) {
    QTemporaryDir dir, shots;
    const Outcome r = Librarian({"--program-dir", dir.path(), "--screenshots", shots.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Sorted by name for the comparison with the fixed list: "-" comes before ".", so
    // "2-patterns-chords.png" stands ahead of "2-patterns.png".
    const QStringList files = QDir(shots.path()).entryList({"*.png"}, QDir::Files, QDir::Name);
    EXPECT_EQ(
        files,
        QStringList(
            {"1-backup-session.png", "2-edit-create-session.1-presets.png",
             "2-edit-create-session.2-patterns-chords.png", "2-edit-create-session.2-patterns-chromatic.png",
             "2-edit-create-session.2-patterns-scale.png", "2-edit-create-session.2-patterns.png",
             "2-edit-create-session.3-rhythms-tools-tie-on-beat-1.png", "2-edit-create-session.3-rhythms.png",
             "2-edit-create-session.4-chord-sequences.png", "2-edit-create-session.png",
             "3-share-session.png", "4-setup.1-settings.png", "4-setup.2-data-received.png",
             "4-setup.3-scales.png", "4-setup.png", "5-library.png", "help-keys.png"}));
    for (const QString& f : files) {
        QImage img(QDir(shots.path()).filePath(f));
        EXPECT_FALSE(img.isNull()) << f.toStdString();
    }
    EXPECT_EQ(QImage(QDir(shots.path()).filePath("1-backup-session.png")).size(), QSize(989, 608));
}

} // namespace
