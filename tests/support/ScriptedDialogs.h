#pragma once
// Dialogs for tests: records every text shown and answers from queues. A question, file dialog or
// input box with no scripted answer fails the test, so a test never waits for a person.

#include "files/Dialogs.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>

namespace zolt::test {

class ScriptedDialogs : public Dialogs {
public:
    QStringList messages;  // every message() text, in order
    QStringList questions; // every question() text, in order
    std::deque<bool> answers;
    std::deque<Answer> threeWayAnswers; // for questionYesNoCancel
    std::deque<std::optional<QString>> saveNames, openNames, directories, texts;

    void message(const QString& text) override { messages << text; }
    bool question(const QString& title, const QString& text) override {
        questions << text;
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << title.toStdString() << ": " << text.toStdString();
            return false;
        }
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    Answer questionYesNoCancel(const QString& title, const QString& text) override {
        questions << text;
        if (threeWayAnswers.empty()) {
            ADD_FAILURE() << "unexpected question: " << title.toStdString() << ": " << text.toStdString();
            return Answer::Cancel;
        }
        Answer a = threeWayAnswers.front();
        threeWayAnswers.pop_front();
        return a;
    }
    std::optional<QString> saveFileName(const QString& dir, const QString& name, const QString&) override {
        return take(saveNames, "save dialog in " + dir + " for " + name);
    }
    std::optional<QString> openFileName(const QString& dir) override {
        return take(openNames, "open dialog in " + dir);
    }
    std::optional<QString> directory(const QString& start) override {
        return take(directories, "folder dialog at " + start);
    }
    std::optional<QString> text(const QString& title, const QString& prompt, const QString&) override {
        return take(texts, "input box " + title + ": " + prompt);
    }

private:
    static std::optional<QString> take(std::deque<std::optional<QString>>& q, const QString& what) {
        if (q.empty()) {
            ADD_FAILURE() << "unexpected " << what.toStdString();
            return std::nullopt;
        }
        // Taken apart rather than copied whole: g++ 12 wrongly warns that a copied optional<QString>
        // may be uninitialised.
        const bool given = q.front().has_value();
        const QString value = given ? *q.front() : QString();
        q.pop_front();
        if (!given) return std::nullopt;
        return value;
    }
};

} // namespace zolt::test
