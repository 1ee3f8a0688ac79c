#pragma once
// The window's dialogs: message boxes, file and folder dialogs, input boxes. HeadlessDialogs serves
// runs that must never wait for a person (start-up timing, screenshots): messages go to standard
// error, questions are answered No and file dialogs are cancelled.

#include "files/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace zolt {

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(const QString& text) override;
    bool question(const QString& title, const QString& text) override;
    Answer questionYesNoCancel(const QString& title, const QString& text) override;
    std::optional<QString> saveFileName(const QString& dir, const QString& name, const QString& ext) override;
    std::optional<QString> openFileName(const QString& dir) override;
    std::optional<QString> directory(const QString& start) override;
    std::optional<QString> text(const QString& title, const QString& prompt, const QString& preset) override;

private:
    QPointer<QWidget> m_parent;
    QString m_lastSaveName; // the save dialog offers the name last chosen
};

class HeadlessDialogs : public Dialogs {
public:
    void message(const QString& text) override;
    bool question(const QString& title, const QString& text) override;
    Answer questionYesNoCancel(const QString& title, const QString& text) override;
    std::optional<QString> saveFileName(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> openFileName(const QString&) override { return {}; }
    std::optional<QString> directory(const QString&) override { return {}; }
    std::optional<QString> text(const QString&, const QString&, const QString&) override { return {}; }
};

} // namespace zolt
