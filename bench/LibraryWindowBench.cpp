// The Library page's measures in the window, on the library a library_bench run left in WORK:
//   library_window_bench WORK [--words N] [--shot FILE]
// builds the window as the program does (on the platform Qt is given: offscreen, or an X server),
// brings up its Library page on a copy of WORK/Library.sqlite, and types words taken from the names
// in WORK/tree into the search field one key at a time, as a user types; each key waits for its list.
// It prints the rows of the performance table ("measure|this|baseline|ratio|goal"):
//   - a key to the list updated (LibraryPage::LastKeyToListMs, the search delay included): median
//     and slowest,
//   - a key to the list drawn,
//   - the process's memory (VmRSS, VmHWM) with the library loaded, against the files' size.
// --shot FILE saves the window with a search's results listed.

#include "app/BackupPage.h"
#include "app/EditPage.h"
#include "app/LibraryPage.h"
#include "app/LibraryTab.h"
#include "app/Main.h"
#include "app/SetupPage.h"
#include "app/SharePage.h"
#include "files/Dialogs.h"
#include "files/SessionFile.h"
#include "model/Session.h"
#include "workspace/AppSettings.h"
#include "workspace/DeviceController.h"
#include "workspace/FileCommands.h"
#include "workspace/SessionDocument.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <cstdio>

using namespace zolt;

namespace {

// Nobody answers: a question is No, a dialog is cancelled, a message goes to standard error.
class NoOneAnswers : public Dialogs {
public:
    void message(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    bool question(const QString&, const QString& text) override {
        std::fprintf(stderr, "question (No): %s\n", qPrintable(text));
        return false;
    }
    std::optional<QString> saveFileName(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> openFileName(const QString&) override { return {}; }
    std::optional<QString> directory(const QString&) override { return {}; }
    std::optional<QString> text(const QString&, const QString&, const QString&) override { return {}; }
};

// VmRSS and VmHWM of this process, in bytes.
std::pair<double, double> Memory() {
    QFile f(QStringLiteral("/proc/self/status"));
    double rss = 0, hwm = 0;
    if (!f.open(QIODevice::ReadOnly)) return {rss, hwm};
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2) continue;
        if (parts[0] == "VmRSS:") rss = parts[1].toDouble() * 1024;
        if (parts[0] == "VmHWM:") hwm = parts[1].toDouble() * 1024;
    }
    return {rss, hwm};
}

QString Megabytes(double bytes) {
    return QString::number(bytes / 1e6, 'f', 1) + " MB";
}

QString Ms(double ms) {
    return QString::number(ms, 'f', 0) + " ms";
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

void Row(const QString& measure, const QString& value, const QString& baseline, double ratio,
         const QString& goal) {
    std::printf("%s|%s|%s|%.3f|%s\n", qPrintable(measure), qPrintable(value), qPrintable(baseline), ratio,
                qPrintable(goal));
    std::fflush(stdout);
}

// Words of the element names in the tree, as a user would look for them: spread over the tree, each
// once, letters only.
QStringList WordsOfTheTree(const QStringList& files, int count) {
    QStringList words;
    QSet<QString> seen;
    TSession session;
    const int step = std::max(1, int(files.size()) / (count * 2));
    for (int i = 0; i < files.size() && words.size() < count; i += step) {
        if (!LoadSessionFile(files[i], session).ok) continue;
        auto fileWord = [&]() -> QString { // the first new one of the file
            for (const TElement* e : session.Elements()) {
                const QString name = QString::fromStdString(e->Name).section(QStringLiteral("//"), 0, 0);
                for (const QString& word : LibrarySearchWords(name)) {
                    const QString w = word.toLower();
                    if (w.size() >= 4 && !seen.contains(w) &&
                        std::all_of(w.begin(), w.end(), [](QChar c) { return c >= 'a' && c <= 'z'; }))
                        return w;
                }
            }
            return {};
        };
        const QString w = fileWord();
        if (w.isEmpty()) continue;
        seen.insert(w);
        words << w;
    }
    return words;
}

// Watches the list's paints: when the list was first drawn after its update.
class PaintWatch : public QObject {
public:
    PaintWatch(LibraryPage* page, const QElapsedTimer& clock) : m_page(page), m_clock(clock) {}
    qint64 drawnAt = -1;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && drawnAt < 0 && m_page->LastKeyToListMs() >= 0)
            drawnAt = m_clock.elapsed();
        return QObject::eventFilter(o, e);
    }

private:
    LibraryPage* m_page;
    const QElapsedTimer& m_clock;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: library_window_bench WORK [--words N] [--shot FILE]\n");
        return 2;
    }
    const QString work = QFileInfo(args[1]).absoluteFilePath();
    int wordCount = 30;
    if (const auto i = args.indexOf("--words"); i > 0) wordCount = args.value(i + 1).toInt();
    const QString shot = args.indexOf("--shot") > 0 ? args.value(args.indexOf("--shot") + 1) : QString();
    const QString tree = work + "/tree", source = work + "/Library.sqlite";
    if (!QFileInfo::exists(tree) || !QFileInfo::exists(source)) {
        std::fprintf(stderr, "no library in %s: run library_bench %s first\n", qPrintable(work),
                     qPrintable(work));
        return 2;
    }

    // The window's own program folder and library (a copy: the window may write to its library).
    const QString dir = work + "/window";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir + "/Sessions");
    TSession defaults;
    defaults.BuildAll();
    if (WriteSessionFile(dir + "/Sessions/Default.ses", defaults, {}, "01 January 2026 10:00:00")) return 1;
    for (const char* suffix : {"", "-wal"})
        if (QFileInfo::exists(source + suffix) &&
            !QFile::copy(source + suffix, dir + "/Library.sqlite" + suffix)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(source + suffix));
            return 1;
        }

    QStringList files;
    qint64 treeBytes = 0;
    for (QDirIterator it(tree, {"*.ses"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString f = it.next();
        if (it.fileInfo().size() > (qint64(16) << 20)) continue; // the library leaves such files out
        files << f;
        treeBytes += it.fileInfo().size();
    }
    files.sort();
    const QStringList words = WordsOfTheTree(files, wordCount);
    std::fprintf(stderr, "typing: %s\n", qPrintable(words.join(' ')));

    NoOneAnswers dialogs;
    StartOptions options;
    options.programDir = options.shippedDir = dir;
    options.libraryFile = dir + "/Library.sqlite";
    TfMain window(dialogs, options);
    window.Device().connectAndIdentify = [] {};
    window.show();
    window.FormActivate();
    QApplication::processEvents();
    const double rssBefore = Memory().first;

    window.findChild<QTabWidget*>(QStringLiteral("pcMain"))->setCurrentIndex(TfMain::LibraryPageIndex);
    LibraryPage* page = window.Page().Library->View();
    QApplication::processEvents();
    if (!page->library()) {
        std::fprintf(stderr, "the library did not open\n");
        return 1;
    }
    auto* field = page->findChild<QLineEdit*>(QStringLiteral("leLibSearch"));
    window.activateWindow();
    field->setFocus();

    QElapsedTimer clock;
    PaintWatch watch(page, clock);
    page->resultsView()->viewport()->installEventFilter(&watch);
    std::vector<double> toList, toDrawn;
    double slowest = -1;
    QString slowestText;
    // One key as the keyboard gives it, then the event loop runs until the list is updated and drawn.
    auto key = [&](int code, const QString& text) {
        watch.drawnAt = -1;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);
        while ((page->LastKeyToListMs() < 0 || watch.drawnAt < 0) && clock.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (page->LastKeyToListMs() < 0 || watch.drawnAt < 0) {
            std::fprintf(stderr, "no list after a key in \"%s\"\n", qPrintable(field->text()));
            return false;
        }
        const double ms = double(page->LastKeyToListMs());
        toList.push_back(ms);
        toDrawn.push_back(double(watch.drawnAt));
        if (ms > slowest) {
            slowest = ms;
            slowestText = field->text();
        }
        return true;
    };
    for (const QString& word : words) {
        for (QChar c : word)
            if (!key(Qt::Key_A + (c.unicode() - 'a'), QString(c))) return 1;
        field->selectAll();
        if (!key(Qt::Key_Backspace, QString())) return 1;
    }
    const auto [rss, hwm] = Memory();

    const double delay = LibraryPage::SearchDelayMs;
    const QString bound = Ms(delay) + " the search delay after the last key";
    const QString filesText = QStringLiteral("%1 files").arg(files.size());
    Row(QStringLiteral("library window: a key in the search field to the list updated, median of %1 keys (%2 "
                       "words typed one key at a time, each key waiting for its list; %3; the delay "
                       "included)")
            .arg(toList.size())
            .arg(words.size())
            .arg(filesText),
        Ms(Percentile(toList, 0.5)), bound, Percentile(toList, 0.5) / delay, "none set");
    Row(QStringLiteral("library window: the slowest of those keys (\"%1\"); 9 keys in 10 within %2")
            .arg(slowestText, Ms(Percentile(toList, 0.9))),
        Ms(slowest), bound, slowest / delay, "none set");
    Row(QStringLiteral("library window: a key to the list drawn, median (the slowest: %1)")
            .arg(Ms(*std::max_element(toDrawn.begin(), toDrawn.end()))),
        Ms(Percentile(toDrawn, 0.5)), bound, Percentile(toDrawn, 0.5) / delay, "none set");
    Row(QStringLiteral("library window: memory with the library loaded and searched (VmRSS; peak VmHWM %1)")
            .arg(Megabytes(hwm)),
        Megabytes(rss), Megabytes(double(treeBytes)) + " the session files", rss / double(treeBytes),
        "none set");
    Row(QStringLiteral(
            "library window: memory the library added (VmRSS then, less %1 before the page was shown)")
            .arg(Megabytes(rssBefore)),
        Megabytes(rss - rssBefore), Megabytes(double(treeBytes)) + " the session files",
        (rss - rssBefore) / double(treeBytes), "none set");

    // The picture last, so that its keys are not counted above.
    if (!shot.isEmpty()) {
        for (QChar c : words.value(0))
            key(Qt::Key_A + (c.unicode() - 'a'), QString(c));
        page->resultsView()->selectRow(2);
        QApplication::processEvents();
        window.grab().save(shot);
    }

    return 0;
}
