#pragma once
// A main window in a fresh program folder with scripted dialogs, and helpers to reach its controls.

#include "app/BackupPage.h"
#include "app/EditPage.h"
#include "app/LibraryTab.h"
#include "app/Main.h"
#include "app/SetupPage.h"
#include "app/SharePage.h"
#include "files/SessionFile.h"
#include "support/ScriptedDialogs.h"
#include "workspace/AppSettings.h"
#include "workspace/DeviceController.h"
#include "workspace/FileCommands.h"
#include "workspace/SessionDocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace zolt::test {

class WindowFixture : public ::testing::Test {
protected:
    QTemporaryDir programDir; // the program folder the window works in
    QTemporaryDir shippedDir; // where a default session would ship (empty unless a test puts one there)
    ScriptedDialogs dialogs;
    std::unique_ptr<TfMain> w;

    // Without connect the window does not try the device at start-up (tests of other things would
    // otherwise all see the messages of a missing device first).
    void MakeWindow(const QString& port = {}, bool connect = false) {
        w.reset();
        w = NewWindow(programDir.path(), port, connect);
    }
    // A window in the program folder dir, beside w or in its place.
    std::unique_ptr<TfMain> NewWindow(const QString& dir, const QString& port = {}, bool connect = false) {
        StartOptions o;
        o.programDir = dir;
        o.shippedDir = shippedDir.path();
        o.portOverride = port;
        auto window = std::make_unique<TfMain>(dialogs, o);
        if (!connect) window->Device().connectAndIdentify = [] {};
        return window;
    }

public:
    // Writes a session file made of the built-in default elements, with element names changed by
    // rename (slot index over all 53 elements -> name).
    static void WriteSession(const QString& path, const std::function<void(TSession&)>& edit = {}) {
        TSession s;
        if (edit) edit(s);
        s.BuildAll();
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_FALSE(WriteSessionFile(path, s, {}, QStringLiteral("01 January 2026 10:00:00")).has_value());
    }

protected:
    QString DefaultSes() const { return programDir.filePath(QStringLiteral("Sessions/Default.ses")); }
    QString InProgramDir(const QString& name) const { return programDir.filePath(name); }

    // Builds the pages that are built on first show, as a user who goes to the control does.
    template <class T> T* Find(const QString& name) const {
        w->BuildAllPages();
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << "no control " << name.toStdString();
        return c;
    }

    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace zolt::test
