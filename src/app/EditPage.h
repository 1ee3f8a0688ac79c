#pragma once
// The "Edit / Create Session" page as the window holds it: the element boxes and lists
// (EditSessionPage) with the four element editors in them, built when the page is first shown. It
// shows the document's sessions and the selection, and follows their signals; until it is built the
// selection still moves (the page shows it when built).

#include "model/Session.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QTabWidget;
class QWidget;

namespace zolt {

class AppSettings;
class ChordSeqEditor;
class DeviceController;
class Dialogs;
class EditSessionPage;
class ElementEditors;
class FileCommands;
class LazyPage;
class PatternEditor;
class PresetEditor;
class RhythmPage;
class SessionDocument;
struct ElementOffer;
struct EditorState;

class EditPage : public QObject {
    Q_OBJECT
public:
    EditPage(EditorState& state, SessionDocument& document, AppSettings& settings, DeviceController& device,
             FileCommands& files, Dialogs& dialogs, QObject* parent = nullptr);
    ~EditPage() override;

    // The tab page (its content is built when first shown).
    QWidget* holder() const;
    // The page's controls, built now when they were not yet.
    EditSessionPage* Page();
    // The preset and chord sequence grids are built when their sub-page is first shown (or asked for
    // here): most starts never show them, and they cost more than the rest of the window.
    PresetEditor* PresetGrids();
    ChordSeqEditor* ChordSeqGrids();
    QTabWidget* subPages();

    // The preset grids fill their pick lists (start-up); a grid built later fills them then.
    void FillPresetTables();
    // Editing a device element (true) or viewing a Resource element (false).
    void SetEditMode(bool editable);
    void SelectFirstElements();
    // Every editor shows the current device element of its kind, selected as a click on its box.
    void ShowCurrentElements();
    // After an undo or redo: these elements (positions in creation order) are shown again.
    void ShowRestored(const std::vector<int>& positions);
    // The store buttons' captions while Shift is held.
    void ShowShift(bool shift);
    // The window leaves this page: the editors work on a device element again.
    void Leave();
    // The kind of the sub-page in front.
    ElementKind ShownKind() const;
    // Shows slot of session read-only in the kind's editor, on the kind's sub-page, in front.
    void ShowReadOnly(TSession& session, ElementKind kind, int slot);
    // A paint stroke still running becomes its step.
    void FinishEdits();

    // The window brings this page to the front.
    std::function<void()> ToFront;
    // What the status strip says: building the page leaves it as it was.
    std::function<QString()> StatusText;
    // Controls outside the page whose elements drop on the boxes (the library's found elements).
    std::function<std::optional<ElementKind>(QObject* source)> OfferedKind;
    std::function<std::optional<ElementOffer>(QObject* source)> TakeOffer;

private:
    class Editors;
    QWidget* Build();
    void ApplyLevels(bool editable);
    void FillDeviceBoxes();

    EditorState& m_state;
    SessionDocument& m_doc;
    AppSettings& m_settings;
    DeviceController& m_device;
    FileCommands& m_files;
    Dialogs& m_dialogs;
    std::unique_ptr<Editors> m_editors;
    LazyPage* m_holder = nullptr;
    QPointer<EditSessionPage> m_page; // made by the holder when first shown, owned by it
    std::optional<bool> m_shift;      // unset until a key changed the store buttons' captions
};

} // namespace zolt
