// The program itself, started as a user or a script starts it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

struct Outcome {
    int exitCode = -1;
    QString err, out;
};

QProcessEnvironment Offscreen() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// A session without any display: no X, no Wayland, no platform chosen.
QProcessEnvironment NoDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(v);
    return env;
}

Outcome Librarian(const QStringList& args, const QProcessEnvironment& env = Offscreen()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZOLT_LIBRARIAN), args);
    Outcome r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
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

    for (const QStringList& wrong :
         {QStringList{"--frobnicate"}, QStringList{"stray-argument"}, QStringList{"--port"}}) {
        const Outcome r = Librarian(wrong, NoDisplay());
        EXPECT_EQ(r.exitCode, 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("zolt-librarian --help")) << r.err.toStdString();
    }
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
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_FALSE(config.readAll().contains("no-such-port"));
}

TEST(Program, ScreenshotsRenderEveryPageAndSubPage) {
    QTemporaryDir dir, shots;
    const Outcome r = Librarian({"--program-dir", dir.path(), "--screenshots", shots.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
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
