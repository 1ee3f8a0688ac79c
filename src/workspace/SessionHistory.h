#pragma once
// The undo history of the device session. Every user change reaches Record() once the changed
// elements' lines are rebuilt; the history compares the session with what it last saw and keeps the
// elements that differ, before and after, as one step. A step also keeps the document's state (file
// name, saved and fetched state) when the change moved it, so that undoing an Open, a Clear or a
// Fetch gives back the name and the state that belonged to the session it restores. Undo and redo
// write those texts back and let the owner show what changed. Nothing here talks to the device.

#include "model/Session.h"

#include <optional>

#include <QString>
#include <QUndoStack>

#include <functional>
#include <string>
#include <vector>

namespace zolt {

// The texts that make up one element: name, dump header and line texts (typed fields follow from a
// parse of the lines).
struct ElementTexts {
    std::string Name;
    std::string DumpHeader;
    std::vector<std::string> Lines;
    bool operator==(const ElementTexts& o) const {
        return Name == o.Name && DumpHeader == o.DumpHeader && Lines == o.Lines;
    }
    bool operator!=(const ElementTexts& o) const { return !(*this == o); }
    size_t Bytes() const;
};

// What the document says about the device session besides its elements: which file it came from,
// what that file holds, whether it holds a fetch not saved since, and what the last fetch missed.
struct DocumentState {
    QString FileName;                        // the device file; empty: none
    std::optional<QString> SavedFingerprint; // what the file holds; unset: nothing saved
    bool FetchedUnsaved = false;             // a fetch not saved since
    QString Missing;                         // what the last fetch left out; empty: complete
    bool LoadIncomplete = false;             // the file's load stopped early
    bool operator==(const DocumentState& o) const {
        return FileName == o.FileName && SavedFingerprint == o.SavedFingerprint &&
               FetchedUnsaved == o.FetchedUnsaved && Missing == o.Missing &&
               LoadIncomplete == o.LoadIncomplete;
    }
    bool operator!=(const DocumentState& o) const { return !(*this == o); }
};

// One changed element of a step: its place in the session's creation order and both states.
struct ElementChange {
    int Position = 0; // 0..52: presets, patterns, rhythms, chord sequences
    ElementTexts Before, After;
};

// Kind and 0-based slot of a position in the session's creation order.
ElementKind KindAt(int position, int* slot);

class SessionHistory {
public:
    explicit SessionHistory(TSession& session);

    // Compares the session with the last state seen and records the elements that differ as one step
    // named what. Consecutive renames of one element merge into one step. Returns false when nothing
    // changed (no step).
    bool Record(const QString& what);
    // Forgets every step: a new session was opened. Takes the session as it is now as the start.
    void Reset();
    // Takes what the session and the document hold now as the state last seen, without a step
    // (changes the user cannot undo, such as a refresh that renumbers lines, or a save).
    void Resync();

    bool CanUndo() const { return m_stack.canUndo(); }
    bool CanRedo() const { return m_stack.canRedo(); }
    // Undo or redo one step; the status text is "Undo: <step>" / "Redo: <step>"; empty when there was
    // nothing to do.
    QString Undo();
    QString Redo();

    QUndoStack& Stack() { return m_stack; }
    // What the recorded steps hold, in bytes (texts and their bookkeeping).
    size_t MemoryBytes() const;

    // After an undo or redo wrote texts back: the changed positions, for the window to show them.
    std::function<void(const std::vector<int>& positions)> Applied;
    // The document's state as it stands, and how a step puts a recorded one back (before Applied).
    // Unset: steps hold elements only.
    std::function<DocumentState()> CaptureState;
    std::function<void(const DocumentState&)> RestoreState;

private:
    friend class ChangeCommand;
    std::vector<ElementTexts> Capture() const;
    void Apply(const std::vector<ElementChange>& changes, const std::optional<DocumentState>& state);
    DocumentState State() const { return CaptureState ? CaptureState() : DocumentState(); }

    TSession& m_session;
    QUndoStack m_stack;
    std::vector<ElementTexts> m_seen;
    DocumentState m_seenState;
    bool m_applying = false;
    bool m_forward = true; // the step being applied is redone (true) or undone
};

} // namespace zolt
