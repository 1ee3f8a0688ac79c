#pragma once
// The "Share Session" page: which session's file to share, and e-mail, clipboard, file browser and
// forum for it. The file labels show what the document holds.

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QRadioButton;

namespace zolt {

class Desktop;
class Dialogs;
class FileCommands;
class SessionDocument;
struct EditorState;

class SharePage : public QWidget {
    Q_OBJECT
public:
    SharePage(SessionDocument& document, FileCommands& files, EditorState& state, Dialogs& dialogs,
              std::function<Desktop&()> desktop, QWidget* parent = nullptr);

    // The file the sharing commands work on; nullopt (after saying so) when that session has none.
    std::optional<QString> ShareFileName();
    void bbEmailClick();
    void bbCopyFileMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void bbZOLTForumClick();
    // Said in the window's status strip.
    std::function<void(const QString&)> ShowStatus;
    // The file browser or a message box may take the key-ups of the modifiers held for a press.
    std::function<void()> ForgetModifierKeys;

private:
    void ShowInClipLabel(const QString& text);
    void CopyFileNameToClipboard(const QString& path);

    SessionDocument& m_doc;
    EditorState& m_state;
    Dialogs& m_dialogs;
    std::function<Desktop&()> m_desktop;
    QRadioButton* m_useDevice = nullptr;
    QLabel* m_inClip = nullptr;
};

} // namespace zolt
