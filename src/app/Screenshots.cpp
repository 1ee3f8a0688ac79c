/*
 * Saves pictures of the window's pages as PNG files by showing each page, letting Qt process its
 * events and grabbing the window. SaveScreenshots walks the page list first, then takes the
 * pattern page in three pitch types, the rhythm page with its hidden tools, and the help chart.
 * All of them go through one save function, which records a failure. The special pictures change
 * widgets and session data for a moment, so each block keeps the old state and puts it back before
 * the next one starts.
 */
#include "app/Screenshots.h"

#include "app/HelpKey.h"
#include "app/Main.h"
#include "editors/EditSessionPage.h"
#include "editors/PatternEditor.h"
#include "editors/RhythmPage.h"
#include "workspace/SessionDocument.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>

#include <cstdio>

namespace zolt {

namespace {

// The rhythm page with every tool and notice on show (the settings hide most of them) and a rhythm
// tied on beat 1, from a scratch session: the session and the settings stay as they were.
template <class Save> void SaveRhythmToolsShot(TfMain& window, Save& save) {
    // findChild sees only widgets that exist, so the pages are built before the search.
    window.BuildAllPages();
    auto* page = window.findChild<RhythmPage*>();
    if (!page) return;
    for (const TfMain::PageRef& ref : window.Pages())
        if (ref.stem.endsWith(QLatin1String("-rhythms"))) window.ShowPage(ref);
    TSession scratch;
    RhythmBeats& beats = scratch.Rhythms[0]->Beats;
    // 32 steps that open with a tie and mix zeros, runs of one to three ties and values from 1 to
    // 127.
    beats = {RhythmTie, RhythmTie, 100, 0,  0, 90,  RhythmTie, RhythmTie, 0,         80, 0,
             70,        RhythmTie, 0,   60, 0, 127, RhythmTie, RhythmTie, RhythmTie, 1,  0,
             45,        RhythmTie, 0,   30, 0, 20,  RhythmTie, 0,         10,        64};
    std::vector<QWidget*> shown;
    // isHidden() tells whether the widget itself is hidden, whatever its parents are. Those shown
    // here are remembered, so that only they are hidden again.
    for (QWidget* w : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isHidden()) {
            w->show();
            shown.push_back(w);
        }
    auto* info = page->findChild<QLabel*>(QStringLiteral("lNoteInfo"));
    auto* warning = page->findChild<QLabel*>(QStringLiteral("lRhyMaxVal"));
    const QString infoText = info->text(), warningText = warning->text();
    info->setText(QString::fromStdString(rhythmtexts::PickEnd(12)));
    warning->setText(QString::fromLatin1(steptexts::MaxValue));
    page->ShowRhythm(0, scratch);
    // Lets pending layout and paint events run, so the grab has the new contents.
    QApplication::processEvents();
    save(window.grab(), QStringLiteral("2-edit-create-session.3-rhythms-tools-tie-on-beat-1"));

    info->setText(infoText);
    warning->setText(warningText);
    for (QWidget* w : shown)
        w->hide();
    // The page goes back to the device session and its current rhythm before scratch is destroyed
    // at the end of this function.
    TSession& device = window.Doc().DeviceSession();
    page->ShowRhythm(window.State().CurrentRhythm, device);
}

} // namespace

bool SaveScreenshots(TfMain& window, const QString& dir) {
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "Cannot create the folder %s\n", qPrintable(dir));
        return false;
    }
    bool ok = true;
    // A failed write is reported and clears ok, but the remaining pictures are still tried;
    // nothing sets ok back to true.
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
        if (hidden) page.control->setTabVisible(page.index, false);
    }
    // The pattern page in each pitch type, with every tool of the settings chain shown.
    if (auto* patterns = window.findChild<PatternEditor*>()) {
        for (const TfMain::PageRef& page : window.Pages()) {
            if (!page.stem.endsWith(QLatin1String("patterns"))) continue;
            window.ShowPage(page);
            std::vector<QWidget*> shown;
            // The search goes through all levels, and the parent test keeps the direct children.
            // The two labels named here stay hidden.
            for (QWidget* w : patterns->findChildren<QWidget*>())
                if (w->isHidden() && w->objectName() != QLatin1String("lPatMaxVal") &&
                    w->objectName() != QLatin1String("lPatSend") && w->parent() == patterns) {
                    w->show();
                    shown.push_back(w);
                }
            // This is a reference into the device session, not a copy, so the type and the steps
            // changed below must be restored.
            TPattern& p = *window.Doc().DeviceSession().Patterns[size_t(window.State().CurrentPattern)];
            const int32_t type = p.PitchType;
            const auto steps = p.Steps;
            static const char* const names[] = {"chords", "scale", "chromatic"};
            for (int t = 1; t <= 3; ++t) {
                p.PitchType = t;
                // Multiplies the saved steps, not the current ones, so the factors do not build
                // up: a step of 5 becomes 5, 10 and 15, not 5, 10 and 30.
                for (size_t i = 0; i < steps.size(); ++i)
                    p.Steps[i] = steps[i] * t; // the same shape, as a pitch-type change would give
                patterns->ShowPattern(window.State().CurrentPattern, window.Doc().DeviceSession());
                QApplication::processEvents();
                save(window.grab(), page.stem + QStringLiteral("-") + QLatin1String(names[t - 1]));
            }
            // The data is restored before ShowPattern, so the page ends up showing the original
            // pattern.
            p.PitchType = type;
            p.Steps = steps;
            patterns->ShowPattern(window.State().CurrentPattern, window.Doc().DeviceSession());
            for (QWidget* w : shown)
                w->hide();
        }
    }
    SaveRhythmToolsShot(window, save);
    save(QPixmap::fromImage(DrawHelpChart()), QStringLiteral("help-keys"));
    return ok;
}

} // namespace zolt
