#pragma once
// The content of the "Edit / Create Session" page: the device and resource panels with the file
// commands, and one sub-page per element kind with the element boxes of the device session, the
// list of the resource session's elements and, below them, a container for the kind's editor.
//
// The window owns the sessions, the state and the editors. It connects the file-command and store
// buttons by object name (findChild) and shows paths in the file labels with its own text fitting.

#include "workspace/EditorState.h"
#include "workspace/ElementEditors.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace zolt {

class ElementBox;
class NumberLabel;

// An element offered by a control outside the page (the library's found elements): the session that
// holds it now and its slot there.
struct ElementOffer {
    TSession* session = nullptr;
    int slot = 0;
};

class EditSessionPage : public QWidget {
    Q_OBJECT
public:
    // Controls outside the page whose elements can be dropped on the boxes. OfferedKind is asked while
    // a drag moves (it must be cheap): the kind the control offers now, nothing when it offers none.
    // TakeOffer is asked once, at the drop: the element read now, nothing when it cannot be used (the
    // user has been told why). A drop from such a control takes the resource list's path.
    std::function<std::optional<ElementKind>(QObject* source)> OfferedKind;
    std::function<std::optional<ElementOffer>(QObject* source)> TakeOffer;

    // state must outlive the page and hold both sessions before the first fill or selection.
    explicit EditSessionPage(EditorState& state, QWidget* parent = nullptr);

    // nullptr (the default) leaves the editor areas empty; the page then only keeps the state.
    void setEditors(ElementEditors* editors) { m_editors = editors; }

    // Where the kind's editor goes, below the boxes ("editorPresets", "editorPatterns", ...).
    QWidget* editorArea(ElementKind kind) const { return m_editorAreas[idx(kind)]; }
    QLineEdit* box(ElementKind kind, int slot) const;
    QListWidget* resourceList(ElementKind kind) const { return m_lists[idx(kind)]; }
    QTabWidget* subPages() const { return m_pcEdit; }
    // One of the page's command buttons by its name ("bEditOpenZOLTFile", "bStorePatterns", ...).
    QAbstractButton* commandButton(const QString& name) const;
    // For the window's text fitting of paths.
    QLabel* deviceFileLabel() const { return m_deviceFile; }
    QLabel* resourceFileLabel() const { return m_resourceFile; }

    // Box texts := device element names; preset dump headers reset, other lines renumbered.
    void FillDeviceBoxes();
    void FillBoxes(ElementKind kind); // one kind of the above, with FillingBoxes set
    // List items := resource element names; nothing until a resource file is loaded.
    void FillResourceLists();
    void SelectFirstElements();
    // Selects the current element of every kind, as clicks on their boxes do (a page built after
    // the start catches up with the selections made meanwhile).
    void SelectCurrentElements();

    // Select a device element as a click on its box does.
    void leAllClick(QLineEdit* box);
    // Resource list clicks: view the current item's resource element, read-only.
    void lbResPresetsClick() { resourceListClick(ElementKind::Preset); }
    void lbResPatternsClick() { resourceListClick(ElementKind::Pattern); }
    void lbResRhythmsClick() { resourceListClick(ElementKind::Rhythm); }
    void lbResChordClick() { resourceListClick(ElementKind::ChordSeq); }
    void lbResSelectionChange(QListWidget* list);
    // Shows slot of session (not the device session) in the kind's editor, read-only, as a click on a
    // resource list item does.
    void ShowReadOnly(TSession& session, ElementKind kind, int slot);

    void SetEditMode(bool editable);
    // Shows the text after the first "//" of a name in the status strip; clears it otherwise.
    void ShowNameComment(const QString& name);

    // A box's text changed: rename its device element unless the boxes are being filled.
    void leAllChange(QLineEdit* box);

    // A click on a box's number label: sets the out number when no modifier key is held.
    void SubLabelAllClick(QLabel* label);
    // A mouse-down on a box's number label: with Shift alone, asks the window to send the element.
    void SubLabelAllMouseDown(QLabel* label, Qt::MouseButton button);

    // Would a drop of the dragged control on this box be accepted?
    bool leAllDragOver(QLineEdit* box, QObject* source) const;
    // Drop the dragged control on this box. Ctrl (CtrlDown) makes a box-to-box drop copy, not swap.
    void leAllDragDrop(QLineEdit* box, QObject* source);

    // The sub-page changed to this index (kind order).
    void pcEditChange(int index);
    // The window is about to leave this page: go back to editing the shown kind's device element.
    void LeaveEditPage();

signals:
    // Shift + mouse-down on a number label; store is true for the right button (send and store).
    void sendElementRequested(ElementKind kind, int slot, bool store);
    // PatOutNum, RhyOutNum or SeqOutNum was set to this element number.
    void outNumberChanged(ElementKind kind, int number);
    // After a sub-page change was handled; the window runs its own page-change handling.
    void subPageChanged(int index);

private:
    static int idx(ElementKind kind) { return static_cast<int>(kind); }
    QWidget* buildPanels();
    QWidget* buildSubPage(ElementKind kind);
    void resourceListClick(ElementKind kind);
    void dropOnBox(QLineEdit* target, QObject* source, bool copy);
    void mark(ElementKind kind, QLineEdit* box);
    void setInfo2(bool readOnly);
    QString elementName(const TSession& session, ElementKind kind, int slot) const;

    EditorState& m_state;
    ElementEditors* m_editors = nullptr;
    QTabWidget* m_pcEdit = nullptr;
    QLabel* m_deviceFile = nullptr;
    QLabel* m_resourceFile = nullptr;
    QLabel* m_stInfo2 = nullptr;
    std::array<std::vector<ElementBox*>, 4> m_boxes;
    std::array<QListWidget*, 4> m_lists{};
    std::array<QWidget*, 4> m_editorAreas{};
    std::array<QLineEdit*, 4> m_marked{}; // the box whose number label is highlighted, per kind
};

} // namespace zolt
