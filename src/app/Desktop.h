#pragma once
// The desktop the window hands work to: links and documents opened with their default program, a
// file shown in the system's file browser, and the clipboard's plain text. The window talks only to
// this interface, so tests script it and never start a real program.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace zolt {

class Desktop {
public:
    virtual ~Desktop() = default;
    // Opens a link ("mailto:", "https:") or a file's URL with the system's default handler.
    virtual bool openUrl(const QUrl& url) = 0;
    // Shows the file browser with the file selected (or at least its folder open).
    virtual bool showInFileBrowser(const QString& path) = 0;
    virtual QString clipboardText() const = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual void clearClipboard() = 0;
};

// The real desktop. No command goes through a shell: programs get their arguments as a list.
std::unique_ptr<Desktop> MakeSystemDesktop();

// A program and its arguments, started directly.
struct ProgramCall {
    QString program;
    QStringList arguments;
};

enum class DesktopSystem { Linux, Windows, MacOS };
// How a file is shown selected in the file browser where a program does it: Windows' explorer with
// "/select," and the path as one argument, macOS' "open -R". Linux asks the desktop's file-manager
// service over D-Bus instead and has no program call (empty program).
ProgramCall FileBrowserCall(DesktopSystem system, const QString& path);

} // namespace zolt
