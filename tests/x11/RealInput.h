#pragma once
// The fixture of the real-input tests: the program started on its own X server as users start it,
// a twin of its window built here on the offscreen platform to tell where its controls are, input
// sent through the server, and what the program did read back from the files it saves and the log
// it writes.

#include "XSession.h"

#include "app/Main.h"
#include "editors/PickGrid.h"
#include "files/Config.h"
#include "files/SessionFile.h"
#include "support/ScriptedDialogs.h"
#include "workspace/DeviceController.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace zolt::test {

inline const QString MainTitle = QStringLiteral("The ZOLT Session Librarian");
inline const QString ChartTitle = QStringLiteral("Mouse \\+ Key Actions");

class RealInput : public ::testing::Test {
protected:
    XSession x;
    QTemporaryDir programDir, twinDir;
    ScriptedDialogs twinDialogs;
    std::unique_ptr<TfMain> twin; // the same window offscreen: where its controls are
    QProcess app;
    QPoint origin; // the real window's top-left corner on the screen

    virtual QSize Screen() const { return {1280, 1024}; }

    void SetUp() override {
        const QString why = x.start(Screen());
        if (!why.isEmpty()) GTEST_SKIP() << "no X server for the real-input tests: " << why.toStdString();
        // Both program folders: the default session, a copy to open, the settings.
        Settings s;
        s.EditBoxSend = s.Randomise = true; // "Enable SHIFT + drag (paint) values" and what it sits on
        for (const QTemporaryDir* dir : {&programDir, &twinDir}) {
            TSession session;
            session.BuildAll();
            QDir().mkpath(dir->filePath("Sessions"));
            for (const char* name : {"Sessions/Default.ses", "Sessions/Test.ses"})
                ASSERT_FALSE(WriteSessionFile(dir->filePath(name), session, {}, "01 January 2026 10:00:00"));
            ASSERT_FALSE(WriteConfig(dir->path() + '/', s, {}));
        }
    }

    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
        const QString err = AppLog();
        if (HasFailure() && !err.isEmpty())
            std::fprintf(stderr, "zolt-librarian said:\n%s\n", qPrintable(err));
        x.stop();
    }

    // Starts the program, answers the start-up's message about the device (none here, unless args
    // name a port) and builds the twin.
    void Launch(const QStringList& args = {}) {
        QProcessEnvironment env = x.environment();
        // The library page logs each search it runs and each scan's end (what the list shows).
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zolt.library.window.info=true"));
        app.setProcessEnvironment(env);
        app.setStandardErrorFile(LogFile());
        app.start(QStringLiteral(ZOLT_LIBRARIAN), QStringList{"--program-dir", programDir.path()} + args);
        ASSERT_TRUE(app.waitForStarted(10000));
        // The start-up says that no device is connected, or where it connected.
        ASSERT_TRUE(XSession::waitFor([&] { return !x.visibleWindows("^ZOLT Library$").isEmpty(); }, 30000))
            << "the start-up's message about the device did not show";
        ASSERT_TRUE(x.xdotool({"key", "Return"}));
        ASSERT_TRUE(XSession::waitFor([&] { return x.visibleWindows("^ZOLT Library$").isEmpty(); }));
        const QStringList main = x.visibleWindows("^" + MainTitle);
        ASSERT_EQ(main.size(), 1);
        mainId = main.first();
        origin = Geometry(mainId).topLeft();

        StartOptions o;
        o.programDir = twinDir.path();
        o.shippedDir = twinDir.path();
        twin = std::make_unique<TfMain>(twinDialogs, o);
        twin->Device().connectAndIdentify = [] {};
        twin->show();
        twin->FormActivate();
        QApplication::processEvents();
    }
    QString mainId;

    // What the program wrote to its standard error so far.
    QString LogFile() const { return programDir.filePath(QStringLiteral("librarian.log")); }
    QString AppLog() const {
        QFile f(LogFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
    // Waits for a line of the log holding text, written after the log had `after` characters.
    bool WaitForLog(const QString& text, qsizetype after = 0, int timeoutMs = 10000) const {
        return XSession::waitFor([&] { return AppLog().indexOf(text, after) >= 0; }, timeoutMs);
    }

    QRect Geometry(const QString& id) const {
        const std::optional<QByteArray> out = x.run("xdotool", {"getwindowgeometry", "--shell", id});
        QRect r;
        if (!out) return r;
        for (const QByteArray& line : out->split('\n')) {
            const QList<QByteArray> kv = line.split('=');
            if (kv.size() != 2) continue;
            if (kv[0] == "X") r.moveLeft(kv[1].toInt());
            if (kv[0] == "Y") r.moveTop(kv[1].toInt());
            if (kv[0] == "WIDTH") r.setWidth(kv[1].toInt());
            if (kv[0] == "HEIGHT") r.setHeight(kv[1].toInt());
        }
        return r;
    }
    QString Caption() const {
        const std::optional<QByteArray> out = x.run("xdotool", {"getwindowname", mainId});
        return out ? QString::fromUtf8(*out).trimmed() : QString();
    }

    template <class T> T* TwinControl(const QString& name) const {
        twin->BuildAllPages();
        T* c = twin->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << "no control " << name.toStdString();
        return c;
    }
    // Where a point of a control of the twin is on the real screen.
    QPoint At(QWidget* control, QPoint p) const { return origin + control->mapTo(twin.get(), p); }
    QPoint Centre(QWidget* control) const { return At(control, control->rect().center()); }

    // Shows a page (and sub-page) in both windows with a click on its tab.
    void ShowTab(const char* tabs, int index) {
        auto* control = TwinControl<QTabWidget>(tabs);
        ASSERT_TRUE(control);
        QTabBar* bar = control->tabBar();
        Click(At(bar, bar->tabRect(index).center()));
        control->setCurrentIndex(index);
        QApplication::processEvents();
    }

    void Move(QPoint p) const {
        ASSERT_TRUE(x.xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())}));
    }
    void Click(QPoint p) const {
        ASSERT_TRUE(x.xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "sleep", "0.15",
                               "click", "1", "sleep", "0.3"}));
    }
    // A double-click with a person's timing: press, 90 ms, release, 100 ms, press, 90 ms, release.
    void DoubleClick(QPoint p) const {
        ASSERT_TRUE(x.xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "sleep", "0.3",
                               "mousedown", "1", "sleep", "0.09", "mouseup", "1", "sleep", "0.1", "mousedown",
                               "1", "sleep", "0.09", "mouseup", "1"}));
    }
    // A drag with the left button held: from the first point along each next one in small moves, the
    // button held still for the milliseconds given at each (a tab brings its page up under a held
    // drag after a moment), released at the last.
    struct Stop {
        QPoint at;
        int holdMs = 200;
    };
    void Drag(QPoint from, const std::vector<Stop>& stops) const {
        QStringList args{"mousemove",
                         QString::number(from.x()),
                         QString::number(from.y()),
                         "sleep",
                         "0.2",
                         "mousedown",
                         "1",
                         "sleep",
                         "0.2"};
        QPoint p = from;
        for (const Stop& s : stops) {
            const int steps = 12;
            for (int i = 1; i <= steps; ++i) {
                const QPoint q = p + (s.at - p) * i / steps;
                args << "mousemove" << QString::number(q.x()) << QString::number(q.y()) << "sleep"
                     << "0.03";
            }
            args << "sleep" << QString::number(s.holdMs / 1000.0);
            p = s.at;
        }
        args << "mouseup"
             << "1";
        ASSERT_TRUE(x.xdotool(args)) << x.lastError.toStdString();
    }
    void Keys(const QStringList& keys) const {
        QStringList args{"key", "--delay", "120"};
        ASSERT_TRUE(x.xdotool(args + keys));
    }
    void Type(const QString& text) const { ASSERT_TRUE(x.xdotool({"type", "--delay", "90", text})); }

    // The windows of the program other than its main window (dialogs, lists, the chart).
    std::vector<XSession::Window> Others() const {
        std::vector<XSession::Window> out;
        for (const XSession::Window& w : x.mappedTopLevels())
            if (w.id.toULongLong(nullptr, 16) != mainId.toULongLong() && w.geometry.width() > 8 &&
                !w.title.startsWith("Qt Selection Owner"))
                out.push_back(w);
        return out;
    }
    // The vertical centre of the marked (current) entry in an open list's window; -1 when none.
    int MarkedEntry(const XSession::Window& popup, const QColor& mark) const {
        const QImage shown = x.windowImage(popup.id);
        int top = -1, bottom = -1;
        for (int y = 0; y < shown.height(); ++y) {
            const QColor px = shown.pixelColor(shown.width() / 2, y);
            if (std::abs(px.red() - mark.red()) + std::abs(px.green() - mark.green()) +
                    std::abs(px.blue() - mark.blue()) <
                30) {
                if (top < 0) top = y;
                bottom = y;
            }
        }
        return top < 0 ? -1 : (top + bottom) / 2;
    }

    bool DialogShown(const QString& title) const { return !x.visibleWindows("^" + title + "$").isEmpty(); }

    // Saves the device session through the real save dialog into path.
    void SaveTo(const QString& path) {
        Click(Centre(TwinControl<QWidget>("bEditSaveZOLTSession")));
        ASSERT_TRUE(XSession::waitFor([&] { return DialogShown("Save As") || DialogShown("Save"); }))
            << "no save dialog";
        QThread::msleep(500);
        Keys({"ctrl+a"});
        Type(path);
        Keys({"Return"});
        ASSERT_TRUE(XSession::waitFor([&] { return QFileInfo::exists(path); }))
            << "nothing saved to " << path.toStdString();
        QThread::msleep(300);
    }

    // What zoltctl get prints for cells of an element of a saved file.
    static std::string Get(const QString& file, const QString& element, const QString& cell) {
        QProcess p;
        p.start(QStringLiteral(ZOLTCTL), {"get", file, element, cell});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed().replace('\n', ' ').toStdString();
    }

    void SaveScreen(const QString& name) const {
        const QString dir = qEnvironmentVariable("ZOLT_TEST_SHOTS");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        x.screenshot().save(QDir(dir).filePath(name));
    }
};

} // namespace zolt::test
