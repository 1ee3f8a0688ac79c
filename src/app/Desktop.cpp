/*
 * Carries out desktop requests through Qt, with a separate route per system for showing a file.
 * Where a program can select the file, FileBrowserCall names it and it is started detached. An
 * empty program name sends the request over D-Bus instead, and if that fails the containing folder
 * is opened.
 */
#include "app/Desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

#if ZOLT_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif

namespace zolt {

// Takes the system as a parameter, so every variant can be built on any platform. For Windows,
// "C:/My Files/a.txt" gives the single argument "/select,C:\My Files\a.txt".
ProgramCall FileBrowserCall(DesktopSystem system, const QString& path) {
    switch (system) {
    case DesktopSystem::Windows:
        // Written out rather than QDir::toNativeSeparators, which only converts on Windows itself.
        return {QStringLiteral("explorer.exe"),
                {QStringLiteral("/select,") + QString(path).replace('/', '\\')}};
    case DesktopSystem::MacOS:
        return {QStringLiteral("open"), {QStringLiteral("-R"), path}};
    case DesktopSystem::Linux:
        break;
    }
    return {};
}

namespace {

#if defined(Q_OS_WIN)
constexpr DesktopSystem ThisSystem = DesktopSystem::Windows;
#elif defined(Q_OS_MACOS)
constexpr DesktopSystem ThisSystem = DesktopSystem::MacOS;
#else
// Every system other than Windows and macOS takes the Linux route.
constexpr DesktopSystem ThisSystem = DesktopSystem::Linux;
#endif

class SystemDesktop : public Desktop {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    bool showInFileBrowser(const QString& path) override {
        // Made absolute because a file URL needs a full path and another process may have a
        // different working directory.
        const QString file = QFileInfo(path).absoluteFilePath();
        const ProgramCall call = FileBrowserCall(ThisSystem, file);
        // True means the program was started, not that it found the file.
        if (!call.program.isEmpty()) return QProcess::startDetached(call.program, call.arguments);
        if (ShowItemsOverDBus(file)) return true;
        // No file-manager service: at least open the folder that holds the file.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
    }

    QString clipboardText() const override { return QGuiApplication::clipboard()->text(); }
    void setClipboardText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
    void clearClipboard() override { QGuiApplication::clipboard()->clear(); }

private:
    static bool ShowItemsOverDBus(const QString& file) {
#if ZOLT_HAVE_DBUS
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return false;
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // The arguments must match the method's signature, a list of URIs and a startup id. Full
        // encoding turns a space into %20.
        call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
        // A file manager that is started for the call answers within a few seconds, or not at all;
        // the window does not wait longer than that.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
        // An error or a timeout also comes back as a message, of another type, and makes the
        // caller fall back to the folder.
        return reply.type() == QDBusMessage::ReplyMessage;
#else
        Q_UNUSED(file);
        return false;
#endif
    }
};

} // namespace

std::unique_ptr<Desktop> MakeSystemDesktop() {
    return std::make_unique<SystemDesktop>();
}

} // namespace zolt
