#pragma once
// The Library page in the window: a found element shown read-only as a Resource element is, put into
// a device slot through the drop path of the boxes, its file opened as the Resource file, and the
// selected device element looked up. Every found element is read from its file when it is used.

#include "model/Session.h"

#include <QObject>

#include <optional>

class QWidget;

namespace zolt {

class Dialogs;
class EditPage;
class FileCommands;
class LazyPage;
class LibraryPage;
class SessionDocument;
struct EditorState;
struct ElementOffer;
struct LibraryElement;

class LibraryTab : public QObject {
    Q_OBJECT
public:
    LibraryTab(SessionDocument& document, EditorState& state, EditPage& edit, FileCommands& files,
               Dialogs& dialogs, std::function<QString()> libraryFile, QObject* parent = nullptr);

    QWidget* holder() const;
    // The library database the page opens.
    QString File() const { return m_libraryFile(); }
    // The page, built (and its library opened) now when it was not yet.
    LibraryPage* View();
    void bLibShowClick();
    void bLibUseClick();
    void bLibOpenResourceClick();
    // The selected device element (the kind of the edit page's sub-page in front) looked up.
    void bLibWhereElseClick();
    // The page came to the front.
    void Shown();
    std::function<void()> ToFront;

private:
    std::optional<ElementOffer> TakeElement();
    std::optional<ElementOffer> TakeElement(const LibraryElement& entry);
    std::pair<ElementKind, int> SelectedDeviceElement() const;
    void ShowWhereElseCaption();

    SessionDocument& m_doc;
    EditorState& m_state;
    EditPage& m_edit;
    FileCommands& m_files;
    Dialogs& m_dialogs;
    std::function<QString()> m_libraryFile;
    LazyPage* m_holder = nullptr;
    LibraryPage* m_page = nullptr;
    bool m_taken = false; // the latest TakeElement gave an element
};

} // namespace zolt
