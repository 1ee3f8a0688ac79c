// zolt-librarian: the ZOLT session librarian's window.

#include "app/Application.h"
#include "app/Main.h"
#include "app/QtDialogs.h"
#include "app/Screenshots.h"

#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    // Answered before anything starts: no display, no port needed to say the version.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            std::printf("%s %s\n", "zolt-librarian", ZOLT_VERSION);
            return 0;
        }
    zolt::ZoltApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The ZOLT session librarian."));
    parser.addHelpOption();
    parser.addOption(QCommandLineOption({QStringLiteral("V"), QStringLiteral("version")},
                                        QStringLiteral("Print the version and exit.")));
    QCommandLineOption programDir(QStringLiteral("program-dir"),
                                  QStringLiteral("Keep the configuration, sessions and error log in DIR."),
                                  QStringLiteral("DIR"));
    QCommandLineOption port(QStringLiteral("port"),
                            QStringLiteral("Connect to PATH for this run instead of the configured port."),
                            QStringLiteral("PATH"));
    QCommandLineOption quitAfter(QStringLiteral("quit-after-startup"),
                                 QStringLiteral("Run the start-up, paint the window once and exit."));
    QCommandLineOption shots(QStringLiteral("screenshots"),
                             QStringLiteral("After start-up render every page to a PNG file in DIR and exit."),
                             QStringLiteral("DIR"));
    parser.addOptions({programDir, port, quitAfter, shots});
    parser.process(app);

    // Runs that must not wait for a person answer every question No and print every message.
    const bool unattended = parser.isSet(quitAfter) || parser.isSet(shots);
    std::unique_ptr<zolt::Dialogs> dialogs;
    if (unattended)
        dialogs = std::make_unique<zolt::HeadlessDialogs>();
    else
        dialogs = std::make_unique<zolt::QtDialogs>();

    zolt::StartOptions options;
    options.programDir = parser.value(programDir);
    options.portOverride = parser.value(port);
    zolt::TfMain window(*dialogs, options);
    if (auto* qt = dynamic_cast<zolt::QtDialogs*>(dialogs.get()))
        qt->setParent(&window);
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
            if (parser.isSet(shots))
                rc = zolt::SaveScreenshots(window, parser.value(shots)) ? 0 : 1;
            window.hide();
            QCoreApplication::exit(rc);
        };
        QObject::connect(&window, &zolt::TfMain::startUpFinished, &window, finish, Qt::QueuedConnection);
    }
    const int rc = app.exec();
    std::fflush(stderr);
    return rc;
}
