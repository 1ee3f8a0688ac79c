#include "app/Screenshots.h"

#include "app/HelpKey.h"
#include "app/Main.h"
#include "editors/EditSessionPage.h"
#include "editors/PatternEditor.h"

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
    // The pattern page in each pitch type, with every tool of the settings chain shown.
    if (auto* patterns = window.findChild<PatternEditor*>()) {
        for (const TfMain::PageRef& page : window.Pages()) {
            if (!page.stem.endsWith(QLatin1String("patterns")))
                continue;
            window.ShowPage(page);
            std::vector<QWidget*> shown;
            for (QWidget* w : patterns->findChildren<QWidget*>())
                if (w->isHidden() && w->objectName() != QLatin1String("lPatMaxVal") &&
                    w->objectName() != QLatin1String("lPatSend") && w->parent() == patterns) {
                    w->show();
                    shown.push_back(w);
                }
            TPattern& p = *window.DeviceSession().Patterns[size_t(window.State().CurrentPattern)];
            const int32_t type = p.PitchType;
            const auto steps = p.Steps;
            static const char* const names[] = {"chords", "scale", "chromatic"};
            for (int t = 1; t <= 3; ++t) {
                p.PitchType = t;
                for (size_t i = 0; i < steps.size(); ++i)
                    p.Steps[i] = steps[i] * t; // the same shape, as a pitch-type change would give
                patterns->ShowPattern(window.State().CurrentPattern, window.DeviceSession());
                QApplication::processEvents();
                save(window.grab(), page.stem + QStringLiteral("-") + QLatin1String(names[t - 1]));
            }
            p.PitchType = type;
            p.Steps = steps;
            patterns->ShowPattern(window.State().CurrentPattern, window.DeviceSession());
            for (QWidget* w : shown)
                w->hide();
        }
    }
    save(QPixmap::fromImage(DrawHelpChart()), QStringLiteral("help-keys"));
    return ok;
}

} // namespace zolt
