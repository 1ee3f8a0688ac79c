#pragma once
// The undo history of the device session. Every user change reaches Record() once the changed
// elements' lines are rebuilt; the history compares the session with what it last saw and keeps the
// elements that differ, before and after, as one step. Undo and redo write those texts back and let
// the window show what changed. Nothing here talks to the device.

#include "editors/EditorState.h"
#include "model/Session.h"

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
    // Takes what the session holds now as the state last seen, without a step (changes the user
    // cannot undo, such as a refresh that renumbers lines).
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

private:
    friend class ChangeCommand;
    std::vector<ElementTexts> Capture() const;
    void Apply(const std::vector<ElementChange>& changes, bool after);

    TSession& m_session;
    QUndoStack m_stack;
    std::vector<ElementTexts> m_seen;
    bool m_applying = false;
};

} // namespace zolt
