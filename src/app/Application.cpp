#include "app/Application.h"

#include "app/AppTexts.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include <cstdio>
#include <exception>

namespace zolt {

ZoltApplication::ZoltApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(apptexts::AppTitle);
    // No display name: the platform appends a display name to every window title and dialog title,
    // and those are to read exactly as the program sets them.
    setWindowIcon(WindowIcon());
    // Lets a Wayland desktop match the window to the installed desktop entry and its icon.
    setDesktopFileName(apptexts::DesktopFileName);
}

QIcon ZoltApplication::WindowIcon() {
    // Raw pixels drawn at build time: no image reader (which would load every image plugin) at start.
    QIcon icon;
    for (int size : {ZOLT_ICON_SIZES}) {
        const QByteArray pixels = QResource(apptexts::IconResource.arg(size)).uncompressedData();
        if (pixels.size() != qsizetype(size) * size * 4) continue;
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), size, size, size * 4,
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image.copy())); // its own pixels: the bytes go with the loop
    }
    return icon;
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
