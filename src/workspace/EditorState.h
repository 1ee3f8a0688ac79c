#pragma once
// The selection being edited: which element of each kind is current, which session the editors
// show, the out numbers, what the device was last sent (the SEND marks), the modifier keys and the
// settings the editors read. The session document owns the sessions; the editors and pages read
// and write this, never each other's widgets.

#include "files/Dialogs.h"
#include "model/Session.h"
#include "model/StepTools.h"

#include <QString>

#include <functional>

namespace zolt {

class ElementEditors;

struct EditorState {
    TSession* DeviceSession = nullptr;   // mirrors the device; every edit changes it
    TSession* ResourceSession = nullptr; // the read-only library
    TSession* ShownSession = nullptr;    // the session whose element the editors show

    // Device slot (0-based) selected per kind; survives viewing a resource element.
    int CurrentPreset = 0, CurrentPattern = 0, CurrentRhythm = 0, CurrentChordSeq = 0;

    bool ResourceShown = false;      // editors show a resource element and must not change it
    bool FillingBoxes = false;       // boxes are being filled: their change handlers do not rename
    bool ResourceFileLoaded = false; // the resource lists stay empty until a resource file is loaded

    // Number a pattern, rhythm or chord sequence is sent under (the out-number labels); 0 reads
    // "Selected": the element's own number. A plain click on a box's number label sets it.
    int PatOutNum = 0, RhyOutNum = 0, SeqOutNum = 0;

    // What this run last sent of each pattern and rhythm: the "SEND" marks.
    SentLines PatternsSent{PatternSlots};
    SentLines RhythmsSent{RhythmSlots};
    // The current slot of the kind (CurrentPreset, CurrentPattern, ...).
    int CurrentSlot(ElementKind kind) const;
    // Shows the text after the first "//" of a name in the status strip; clears it otherwise.
    void ShowNameComment(const QString& name) const;
    // Editing a device element (true) or viewing a Resource element (false); editors may be null (the
    // edit page not built yet).
    void SetEditMode(ElementEditors* editors, bool editable);
    // The device element in slot of its kind becomes the current one and is shown in its editor, with
    // the comment of its name in the status strip.
    void SelectDeviceElement(ElementEditors* editors, ElementKind kind, int slot);

    // The device session now holds exactly what the device holds (a whole fetch): no element waits
    // to be sent, and each goes out under its own number.
    void DeviceHoldsSession() {
        PatOutNum = RhyOutNum = SeqOutNum = 0;
        for (int i = 0; i < PatternSlots; ++i)
            PatternsSent.Sent(i, 0, DeviceSession->Patterns[i]->StrLine.Line);
        for (int i = 0; i < RhythmSlots; ++i)
            RhythmsSent.Sent(i, 0, DeviceSession->Rhythms[i]->StrLine.Line);
    }

    // Modifier keys as the window's application-wide key filter tracks them.
    bool ShiftDown = false, CtrlDown = false, AltDown = false;

    // Settings the pattern and rhythm tools read. The window's settings chain keeps the two flags
    // current; the divisor is read at each wheel event (0 is selectable and moves nothing).
    bool PaintValues = false; // "Enable SHIFT + drag (paint) values, randomising values" (cbRandom)
    bool SelectAdj = false;   // "Select Steps for adjustment" (cbSelectAdj)
    std::function<int()> WheelDivisor;

    // Sends an element line through the request exchange and waits for its answer without freezing
    // the window; sends nothing while no device is connected (then -1, else the exchange's result).
    std::function<int(const QString& line)> SendLine;

    // The one generator every "Randomise" draws from: the window seeds it once per run.
    RandomSource* Random = nullptr;

    Dialogs* dialogs = nullptr;
    std::function<void(const QString&)> ShowStatus; // the window's status strip

    // Every accepted user change to a device element goes through here once its lines are rebuilt:
    // what names the change for the user ("Randomise", "Gate"). The window marks the session changed
    // and keeps its history from this one stream; editors never mark anything themselves.
    std::function<void(ElementKind kind, int slot, const QString& what)> ElementChanged;
};

} // namespace zolt
