/*
 * Keeps the selection and the editors in step. Selecting a device element switches to editing,
 * points ShownSession at the device session, then updates the kind's slot and editor. With no
 * editors the state still changes. DeviceSession must be set first.
 */
#include "workspace/EditorState.h"

#include "workspace/ElementEditors.h"

namespace zolt {

int EditorState::CurrentSlot(ElementKind kind) const {
    switch (kind) {
    case ElementKind::Preset:
        return CurrentPreset;
    case ElementKind::Pattern:
        return CurrentPattern;
    case ElementKind::Rhythm:
        return CurrentRhythm;
    case ElementKind::ChordSeq:
        break;
    }
    return CurrentChordSeq;
}

void EditorState::ShowNameComment(const QString& name) const {
    // For "Bass//slow" at is 4 and the strip gets " slow"; without "//" an empty text wipes the
    // previous comment.
    const int at = name.indexOf(QLatin1String("//"));
    if (ShowStatus) ShowStatus(at < 0 ? QString() : " " + name.mid(at + 2));
}

void EditorState::SetEditMode(ElementEditors* editors, bool editable) {
    ResourceShown = !editable;
    if (editors) editors->SetEditable(editable);
}

void EditorState::SelectDeviceElement(ElementEditors* editors, ElementKind kind, int slot) {
    SetEditMode(editors, true);
    ShownSession = DeviceSession;
    ShowNameComment(QString::fromStdString(DeviceSession->Element(kind, slot).Name));
    TSession& device = *DeviceSession;
    switch (kind) {
    case ElementKind::Preset:
        CurrentPreset = slot;
        if (editors) editors->ShowPreset(slot, device);
        break;
    case ElementKind::Pattern:
        CurrentPattern = slot;
        if (editors) {
            // The backup is of the current pattern, so it has to follow the change of
            // CurrentPattern above; rhythms keep the same order.
            editors->TakePatternBackup();
            editors->ShowPattern(slot, device);
        }
        break;
    case ElementKind::Rhythm:
        CurrentRhythm = slot;
        if (editors) {
            editors->TakeRhythmBackup();
            editors->ShowRhythm(slot, device);
        }
        break;
    case ElementKind::ChordSeq:
        CurrentChordSeq = slot;
        if (editors) editors->ShowChordSeq(slot, device);
        break;
    }
}

} // namespace zolt
