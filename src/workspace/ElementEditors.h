#pragma once
// How the element boxes reach the four element editors. The edit page owns no editor: the window
// plugs them in, and until it does the page works with none (selections still update the state).

#include "model/Session.h"
#include "workspace/EditorState.h"

namespace zolt {

class ElementEditors {
public:
    virtual ~ElementEditors() = default;
    // Show one element (0-based slot) of the given session in the kind's editor.
    virtual void ShowPreset(int slot, TSession& session) = 0;
    virtual void ShowPattern(int slot, TSession& session) = 0;
    virtual void ShowRhythm(int slot, TSession& session) = 0;
    virtual void ShowChordSeq(int slot, TSession& session) = 0;
    // Refresh the editor's backup of the current device pattern or rhythm.
    virtual void TakePatternBackup() = 0;
    virtual void TakeRhythmBackup() = 0;
    // Editing a device element (true) or viewing a resource element (false): grids enabled, out-number
    // labels visible, the extra tools' cascade, and the step and beat selections reset to "All".
    virtual void SetEditable(bool editable) = 0;
    // The device element changed without being sent (an undo or redo): editors that mark unsent
    // changes show their mark for it.
    virtual void MarkChanged(ElementKind /*kind*/, int /*slot*/) {}
    // An edit still under way (a Shift-paint stroke) ends here and reports its change, so that an undo
    // or redo never runs over a change the history has not seen.
    virtual void FinishEdits() {}
};

} // namespace zolt
