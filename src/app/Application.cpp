#include "app/Application.h"

#include "app/AppTexts.h"

#include <QIcon>

#include <cstdio>
#include <exception>

namespace zolt {

ZoltApplication::ZoltApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(apptexts::AppTitle);
    // No display name: the platform appends a display name to every window title and dialog title,
    // and those are to read exactly as the program sets them.
    setWindowIcon(QIcon(apptexts::IconResource));
    // Lets a Wayland desktop match the window to the installed desktop entry and its icon.
    setDesktopFileName(apptexts::DesktopFileName);
}

void ZoltApplication::reportError(const QString& text) {
    // An error raised while its own report is showing (a repaint under the message box, say) goes to
    // standard error instead of stacking boxes.
    if (m_reporter && !m_reporting) {
        m_reporting = true;
        m_reporter(text);
        m_reporting = false;
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
}

bool ZoltApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(apptexts::UnknownError);
    }
    return false;
}

void RunReportingErrors(const std::function<void()>& f, const std::function<void(const QString&)>& report) {
    try {
        f();
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(apptexts::UnknownError);
    }
}

} // namespace zolt
