#pragma once
// A desktop for tests: records every link opened, every file shown in the file browser and every
// clipboard step, and keeps the clipboard's text itself. Nothing is started.

#include "app/Desktop.h"

namespace zolt::test {

class ScriptedDesktop : public Desktop {
public:
    QStringList opened;       // every URL given to openUrl, fully encoded
    QStringList shown;        // every path given to showInFileBrowser
    QStringList clipboardLog; // "clear", "set:<text>"
    QString clipboard = QStringLiteral("held before");
    bool launcher = true; // false: no program takes links or shows files (as on a bare system)

    bool openUrl(const QUrl& url) override {
        opened << url.toString(QUrl::FullyEncoded);
        return launcher;
    }
    bool showInFileBrowser(const QString& path) override {
        shown << path;
        return launcher;
    }
    QString clipboardText() const override { return clipboard; }
    void setClipboardText(const QString& text) override {
        clipboardLog << "set:" + text;
        clipboard = text;
    }
    void clearClipboard() override {
        clipboardLog << QStringLiteral("clear");
        clipboard.clear();
    }
};

} // namespace zolt::test
