// zolt-librarian: the ZOLT session librarian's window.

#include "app/Main.h"
#include "app/AppTexts.h"
#include "app/Application.h"
#include "app/QtDialogs.h"
#include "app/Screenshots.h"
#include "files/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace at = zolt::apptexts;

namespace {

// The options as read before any window exists, so that --help, --version and a mistake on the
// command line need no display.
struct Options {
    QString programDir, port, screenshots, library;
    bool quitAfterStartup = false;
};

// Returns the exit code when the program is done before its window (help, version, usage error).
std::optional<int> ReadOptions(int argc, char** argv, Options& out) {
    QCoreApplication pre(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zolt-librarian"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZOLT_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The ZOLT session librarian."));
    const QList<QCommandLineOption> help = zolt::HelpOptions();
    parser.addOptions(help);
    const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and exit."));
    parser.addOption(version);
    QCommandLineOption programDir(QStringLiteral("program-dir"),
                                  QStringLiteral("Keep the configuration, sessions and error log in DIR."),
                                  QStringLiteral("DIR"));
    QCommandLineOption port(QStringLiteral("port"),
                            QStringLiteral("Connect to PATH for this run instead of the configured port."),
                            QStringLiteral("PATH"));
    QCommandLineOption library(
        QStringLiteral("library"),
        QStringLiteral("Use FILE as the library of session files (default: Library.sqlite "
                       "in the program folder)."),
        QStringLiteral("FILE"));
    QCommandLineOption quitAfter(QStringLiteral("quit-after-startup"),
                                 QStringLiteral("Run the start-up, paint the window once and exit."));
    QCommandLineOption shots(
        QStringLiteral("screenshots"),
        QStringLiteral("After start-up render every page to a PNG file in DIR and exit."),
        QStringLiteral("DIR"));
    parser.addOptions({programDir, port, library, quitAfter, shots});
    // Qt's own options (-platform, -style, ...) belong to QApplication, which reads them later.
    QStringList args = pre.arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        if (at::QtOptionsWithValue.contains(args[i]) && i + 1 < args.size()) args.remove(i--, 2);
    if (!parser.parse(args)) {
        std::fprintf(stderr, "zolt-librarian: %s\n%s\n", qPrintable(zolt::CommandLineError(parser)),
                     qPrintable(at::SeeHelp));
        return 2;
    }
    if (parser.isSet(help[0]) || parser.isSet(help[1])) {
        // Qt names the program by the path it was started with; the help names it as one types it.
        QString text = parser.helpText();
        text.replace(text.indexOf(pre.arguments().constFirst()), pre.arguments().constFirst().size(),
                     QCoreApplication::applicationName());
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("zolt-librarian %s\n", ZOLT_VERSION);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "zolt-librarian: %s\n%s\n",
                     qPrintable(at::UnexpectedArgument(parser.positionalArguments().first())),
                     qPrintable(at::SeeHelp));
        return 2;
    }
    out.programDir = parser.value(programDir);
    out.port = parser.value(port);
    out.library = parser.value(library);
    out.screenshots = parser.value(shots);
    out.quitAfterStartup = parser.isSet(quitAfter);
    return std::nullopt;
}

// On Linux a window needs an X or Wayland display unless another platform plugin was chosen
// (offscreen for tests and screenshots). Without one Qt would abort with a long plugin report.
bool NoDisplay(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0) return false;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return false;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Outside a desktop session nobody sets XDG_RUNTIME_DIR; Qt then takes a folder of its own choosing
// and says so on standard error at every start. The same folder, made as Qt makes it and named in
// advance, is taken without a word; Qt still warns when that folder is not the user's own.
void NameRuntimeDir() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const passwd* user = ::getpwuid(::geteuid());
    const QString name = user ? QString::fromLocal8Bit(user->pw_name) : QString::number(::geteuid());
    const QString dir = QDir::tempPath() + QStringLiteral("/runtime-") + name;
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST) return;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
}

} // namespace

int main(int argc, char** argv) {
    Options opts;
    if (const std::optional<int> done = ReadOptions(argc, argv, opts)) return *done;
    if (NoDisplay(argc, argv)) {
        std::fprintf(stderr, "zolt-librarian: %s\n", qPrintable(at::NoDisplay));
        return 1;
    }

    NameRuntimeDir();
    zolt::ZoltApplication app(argc, argv);

    // Runs that must not wait for a person answer every question No and print every message.
    const bool unattended = opts.quitAfterStartup || !opts.screenshots.isEmpty();
    std::unique_ptr<zolt::Dialogs> dialogs;
    if (unattended)
        dialogs = std::make_unique<zolt::HeadlessDialogs>();
    else
        dialogs = std::make_unique<zolt::QtDialogs>();

    zolt::StartOptions options;
    options.programDir = opts.programDir;
    options.portOverride = opts.port;
    options.libraryFile = opts.library;
    zolt::TfMain window(*dialogs, options);
    if (auto* qt = dynamic_cast<zolt::QtDialogs*>(dialogs.get())) qt->setParent(&window);
    app.setErrorReporter([&](const QString& text) { dialogs->message(text); });

    window.show();
    // Let the window come up and paint before the start-up talks to the device. The start-up runs
    // on the first activation; a platform that never activates the window (the offscreen one, a
    // busy desktop) gets it once the event loop has started.
    QCoreApplication::processEvents();
    QTimer::singleShot(0, &window, [&] { window.FormActivate(); });

    if (unattended) {
        // Once the start-up has run to its end (its device requests wait in event loops of their
        // own, so this must not run while they wait).
        auto finish = [&] {
            window.repaint();
            int rc = 0;
            if (!opts.screenshots.isEmpty()) rc = zolt::SaveScreenshots(window, opts.screenshots) ? 0 : 1;
            window.hide();
            QCoreApplication::exit(rc);
        };
        QObject::connect(&window, &zolt::TfMain::startUpFinished, &window, finish, Qt::QueuedConnection);
    }
    const int rc = app.exec();
    std::fflush(stderr);
    return rc;
}
