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

    bool openUrl(const QUrl& url) override {
        opened << url.toString(QUrl::FullyEncoded);
        return true;
    }
    bool showInFileBrowser(const QString& path) override {
        shown << path;
        return true;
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
