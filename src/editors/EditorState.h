#pragma once
// State the main window shares with the element boxes and the editors. The window owns the two
// sessions and this object; the editors read and write it, never the window's widgets.

#include "files/Dialogs.h"
#include "model/Session.h"

#include <QString>

#include <functional>

namespace zolt {

enum class ElementKind { Preset, Pattern, Rhythm, ChordSeq };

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

    // Modifier keys as the window's application-wide key filter tracks them.
    bool ShiftDown = false, CtrlDown = false, AltDown = false;

    Dialogs* dialogs = nullptr;
    std::function<void(const QString&)> ShowStatus; // the window's status strip

    // Every accepted user change to a device element goes through here once its lines are rebuilt:
    // what names the change for the user ("Randomise", "Gate"). The window marks the session changed
    // and keeps its history from this one stream; editors never mark anything themselves.
    std::function<void(ElementKind kind, int slot, const QString& what)> ElementChanged;
};

} // namespace zolt
