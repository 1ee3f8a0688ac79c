#pragma once
// Every modal exchange with the user goes through this interface, so that logic can be driven from
// the window (message boxes and file dialogs), from zoltctl (standard error and flags) and from tests
// (scripted answers) alike.

#include <QString>

#include <optional>

namespace zolt {

class Dialogs {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Dialogs() = default;
    // A message box with an OK button. Texts use CR LF line breaks.
    virtual void message(const QString& text) = 0;
    // A Yes/No question; No (and closing the box) answers false.
    virtual bool question(const QString& title, const QString& text) = 0;
    // A Yes/No/Cancel question (closing the box answers Cancel). Implementations without a way to
    // offer Cancel fall back to the Yes/No question.
    virtual Answer questionYesNoCancel(const QString& title, const QString& text) {
        return question(title, text) ? Answer::Yes : Answer::No;
    }
    // Save dialog in dir with a proposed name and the extension filter ext (e.g. "ses"); nullopt when
    // cancelled.
    virtual std::optional<QString> saveFileName(const QString& dir, const QString& name,
                                                const QString& ext) = 0;
    virtual std::optional<QString> openFileName(const QString& dir) = 0;
    virtual std::optional<QString> directory(const QString& start) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<QString> text(const QString& title, const QString& prompt,
                                        const QString& preset) = 0;
};

} // namespace zolt
