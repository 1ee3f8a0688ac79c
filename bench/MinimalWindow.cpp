// Start-up baseline: the least a Qt Widgets program does to put up one window with a tab control,
// paint it once and exit, as the librarian does with --quit-after-startup.

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTabWidget window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.setFixedSize(989, 608);
    window.addTab(new QLabel(QStringLiteral("One page")), QStringLiteral("Page"));
    window.show();
    QCoreApplication::processEvents();
    QTimer::singleShot(0, &window, [&] {
        window.repaint();
        window.hide();
        QCoreApplication::exit(0);
    });
    return app.exec();
}
