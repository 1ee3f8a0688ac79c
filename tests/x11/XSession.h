#pragma once
// A real X server for a test: Xvfb started on a free display, input sent through the server as a
// user's mouse and keyboard arrive (XTest, by xdotool), the screen read back (xwd), and the
// program's windows found by their titles.
//
// ZOLT_TEST_DISPLAYS=FIRST-LAST keeps the server to those display numbers (for machines where other
// X servers come and go); without it the server takes the first free one.

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QtEndian>

#include <optional>
#include <utility>

namespace zolt::test {

class XSession {
public:
    XSession() = default;
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession() { stop(); }

    // Starts the server with one screen of that size. Empty on success, otherwise why the server
    // cannot be used here.
    QString start(QSize screen) {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("%1 is not installed (./dev deps installs it)").arg(tool);
        QStringList tries;
        const QString range = qEnvironmentVariable("ZOLT_TEST_DISPLAYS");
        if (range.isEmpty()) {
            tries << QString(); // the server picks a free number
        } else {
            const QStringList ends = range.split('-');
            const int first = ends.value(0).toInt(), last = ends.value(1, ends.value(0)).toInt();
            for (int n = first; n <= last; ++n)
                tries << QStringLiteral(":%1").arg(n);
        }
        QString why;
        for (const QString& display : tries) {
            why = tryStart(display, screen);
            if (why.isEmpty()) return {};
        }
        return why;
    }

    void stop() {
        if (m_server.state() == QProcess::NotRunning) return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

    QString display() const { return m_display; }

    // The environment of a Qt program that is to run on this server, not offscreen.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The same look as the offscreen runs: no desktop's theme or scaling.
        env.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
        return env;
    }

    // Runs a client of the server (xdotool, xwd, ...) to its end; its standard output, or nullopt
    // when it failed.
    std::optional<QByteArray> run(const QString& program, const QStringList& args,
                                  int timeoutMs = 20000) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program, args);
        if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            lastError = QString::fromLocal8Bit(p.readAllStandardError());
            p.kill();
            p.waitForFinished();
            return std::nullopt;
        }
        return p.readAllStandardOutput();
    }
    bool xdotool(const QStringList& args) const { return run(QStringLiteral("xdotool"), args).has_value(); }

    // The mapped top-level windows whose title matches the regular expression, as xdotool lists them.
    QStringList visibleWindows(const QString& titlePattern) const {
        const std::optional<QByteArray> out =
            run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", titlePattern});
        if (!out) return {};
        return QString::fromLatin1(*out).split('\n', Qt::SkipEmptyParts);
    }
    // Every mapped window of the screen, its title and geometry (override-redirect pop-ups included).
    struct Window {
        QString id, title;
        QRect geometry;
    };
    std::vector<Window> mappedTopLevels() const;

    // Waits (up to timeoutMs) until pred() holds; false when it never did.
    template <class P> static bool waitFor(P pred, int timeoutMs = 10000) {
        QElapsedTimer t;
        t.start();
        while (!pred()) {
            if (t.elapsed() > timeoutMs) return false;
            QThread::msleep(50);
        }
        return true;
    }

    // The whole screen as the server shows it.
    QImage screenshot() const;
    // One window as it is drawn.
    QImage windowImage(const QString& id) const;

    mutable QString lastError;

private:
    QString tryStart(const QString& display, QSize screen);

    QProcess m_server;
    QString m_display;
};

// ---------------------------------------------------------------------------------------------------

inline QString XSession::tryStart(const QString& display, QSize screen) {
    stop();
    QStringList args;
    if (!display.isEmpty()) args << display;
    // -displayfd: the server writes its display number once it takes connections.
    args << "-displayfd"
         << "1"
         << "-screen"
         << "0" << QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()) << "-nolisten"
         << "tcp"
         << "-noreset";
    m_server.setProgram(QStringLiteral("Xvfb"));
    m_server.setArguments(args);
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start();
    if (!m_server.waitForStarted(10000)) return "Xvfb did not start: " + m_server.errorString();
    QByteArray number;
    QElapsedTimer t;
    t.start();
    while (!number.contains('\n')) {
        if (m_server.state() == QProcess::NotRunning || t.elapsed() > 20000) {
            const QString err = QString::fromLocal8Bit(m_server.readAllStandardError()).trimmed();
            stop();
            return QStringLiteral("Xvfb %1 did not come up: %2").arg(display, err.right(300));
        }
        m_server.waitForReadyRead(200);
        number += m_server.readAllStandardOutput();
    }
    m_display = ':' + QString::fromLatin1(number.trimmed());
    return {};
}

inline std::vector<XSession::Window> XSession::mappedTopLevels() const {
    std::vector<Window> out;
    const std::optional<QByteArray> tree = run(QStringLiteral("xwininfo"), {"-root", "-children"});
    if (!tree) return out;
    // Lines like:  0x200007 "Title": ("name" "Class")  989x608+145+0  +145+0
    for (const QByteArray& line : tree->split('\n')) {
        const QByteArray l = line.trimmed();
        if (!l.startsWith("0x")) continue;
        const QString id = QString::fromLatin1(l.left(l.indexOf(' ')));
        const std::optional<QByteArray> info = run(QStringLiteral("xwininfo"), {"-id", id});
        if (!info || !info->contains("Map State: IsViewable")) continue;
        Window w;
        w.id = id;
        auto field = [&](const char* name) {
            const int at = info->indexOf(name);
            if (at < 0) return 0;
            const int end = info->indexOf('\n', at);
            return info->mid(at + int(qstrlen(name)), end - at - int(qstrlen(name))).trimmed().toInt();
        };
        w.geometry = QRect(field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                           field("Height:"));
        const int q = l.indexOf('"');
        if (q >= 0) w.title = QString::fromUtf8(l.mid(q + 1, l.indexOf('"', q + 1) - q - 1));
        out.push_back(w);
    }
    return out;
}

// One xwd dump as an image; null when it cannot be read.
inline QImage FromXwd(const QByteArray& xwd) {
    if (xwd.size() < 100) return {};
    // A header of big-endian 32-bit fields, the window name, the colour map, then the pixels.
    auto field = [&](int i) { return qFromBigEndian<quint32>(xwd.constData() + 4 * i); };
    const quint32 headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7),
                  bytesPerPixel = field(11) / 8, bytesPerLine = field(12), colours = field(19);
    if (bytesPerPixel != 3 && bytesPerPixel != 4) return {};
    const qsizetype start = qsizetype(headerSize) + qsizetype(colours) * 12;
    if (xwd.size() < start + qsizetype(bytesPerLine) * height) return {};
    QImage img(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const uchar*>(xwd.constData() + start + qsizetype(y) * bytesPerLine);
        auto* dest = reinterpret_cast<QRgb*>(img.scanLine(int(y)));
        for (quint32 x = 0; x < width; ++x) {
            const uchar* p = row + x * bytesPerPixel;
            // Least significant byte first: blue, green, red.
            dest[x] = byteOrder == 0 ? qRgb(p[2], p[1], p[0])
                                     : qRgb(p[bytesPerPixel - 3], p[bytesPerPixel - 2], p[bytesPerPixel - 1]);
        }
    }
    return img;
}

inline QImage XSession::windowImage(const QString& id) const {
    const std::optional<QByteArray> one = run(QStringLiteral("xwd"), {"-id", id, "-silent"});
    return one ? FromXwd(*one) : QImage();
}

inline QImage XSession::screenshot() const {
    const std::optional<QByteArray> root = run(QStringLiteral("xwd"), {"-root", "-silent"});
    if (!root) return {};
    QImage screen = FromXwd(*root);
    if (screen.isNull()) return screen;
    // The server's frame buffer can miss what a program drew into a window mapped later (its
    // dialogs and lists show black there), while each window itself holds it: every mapped window
    // is read on its own and laid over the screen, bottom-most first.
    std::vector<Window> windows = mappedTopLevels();
    QPainter p(&screen);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (it->geometry.width() < 4 || it->geometry.height() < 4) continue;
        const QImage one = windowImage(it->id);
        if (!one.isNull()) p.drawImage(it->geometry.topLeft(), one);
    }
    return screen;
}

} // namespace zolt::test
