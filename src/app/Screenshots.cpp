#include "app/Screenshots.h"

#include "app/HelpKey.h"
#include "app/Main.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>

#include <cstdio>

namespace zolt {

bool SaveScreenshots(TfMain& window, const QString& dir) {
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "Cannot create the folder %s\n", qPrintable(dir));
        return false;
    }
    bool ok = true;
    auto save = [&](const QPixmap& pixmap, const QString& stem) {
        const QString path = QDir(dir).filePath(stem + QStringLiteral(".png"));
        if (!pixmap.save(path)) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
            ok = false;
        }
    };
    for (const TfMain::PageRef& page : window.Pages()) {
        // Pages the settings hide are shown for their picture and hidden again.
        const bool hidden = !page.control->isTabVisible(page.index);
        page.control->setTabVisible(page.index, true);
        window.ShowPage(page);
        QApplication::processEvents();
        save(window.grab(), page.stem);
        if (hidden)
            page.control->setTabVisible(page.index, false);
    }
    save(QPixmap::fromImage(DrawHelpChart()), QStringLiteral("help-keys"));
    return ok;
}

} // namespace zolt
