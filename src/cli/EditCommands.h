#pragma once
// zoltctl get and edit: one element of a session file read or changed through the same functions
// the editors on the window's pages call.
//
//   zoltctl get FILE ELEMENT WHAT...
//   zoltctl edit FILE -o OUT [--yes] ELEMENT [--ctrl] [--every N] [--min V] [--max V] [--seed S] ACTION...
//
// ELEMENT is named as `send --element` names it: preset:1-8, pattern:21-40, rhythm:21-40,
// sequence:1-5. Options may stand anywhere on the line. The shared part here parses the command
// line, loads FILE (as `show` does: quiet load, every element parsed with range checking on), hands
// the element to the kind's editor functions and writes OUT (as the window saves: every line
// rebuilt, written through QSaveFile; an existing OUT is replaced only with --yes, after it became
// its "bak" backup).
//
// Presets and chord sequences (this file): WHAT is a list of cells (ROW.COLUMN), ACTION a list of
// CELL=TEXT assignments. Patterns and rhythms (StepEditCommands.cpp): WHAT is one word, ACTION a
// list of words with their arguments ("roll left", "step 3=12", "note 1 4 2").
//
// Exit codes: 0 done; 1 the editor refused a change (its message on standard error, nothing
// written) or OUT exists without --yes or could not be written; 2 usage; 4 FILE is missing, not a
// session file, incomplete, or holds a line that does not convert.

#include "cli/Cli.h"
#include "model/Session.h"

#include <QStringList>

#include <optional>

namespace zolt::cli {

// The element a command works on, in the loaded session, and the options that hold for the whole
// command. The session is the one written to OUT after a successful edit.
struct EditTarget {
    EditTarget(TSession& session, ElementKind kind, int slot) : session(session), kind(kind), slot(slot) {}
    TSession& session;
    ElementKind kind;
    int slot;                    // 0-based slot of its kind
    bool ctrl = false;           // --ctrl: Ctrl held
    int every = 1;               // --every N, the step or beat selection 1-7 (1 = "All")
    std::optional<int> min, max; // --min / --max: the limit labels' numbers (integers; range not checked)
    std::optional<quint32> seed; // --seed: seeds the command's one random generator
};

// The pattern and rhythm actions (StepEditCommands.cpp). Both are called only for
// ElementKind::Pattern and ElementKind::Rhythm, with the file loaded and the options parsed (--every
// checked to be 1-7; at least one action; exactly one WHAT).
// RunStepEdit applies actions in order to target. Returns Ok when every action was applied (the
// caller then writes OUT), Found after a refusal (its text printed with PrintEditorMessage; later
// actions not run; nothing is written), Usage for an unknown action, an action of the other kind,
// or an argument out of range (one line through ctx.error).
int RunStepEdit(Context& ctx, EditTarget& target, const QStringList& actions);
// RunStepGet prints what's texts to ctx.out, one per line. Returns Ok, or Usage for an unknown WHAT.
int RunStepGet(Context& ctx, EditTarget& target, const QString& what);

// An editor's message as the user would read it in its box: on standard error after "zoltctl: ",
// exact, each CR LF written as LF, ended by a line break.
void PrintEditorMessage(Context& ctx, const QString& text);

// "preset:3" -> {Preset, 2}; nullopt when the name or number is not one of the session's elements.
struct ElementName {
    ElementKind kind;
    int slot;
};
std::optional<ElementName> ParseElementName(const QString& text);

void AddEditCommands(std::vector<Command>& table);

} // namespace zolt::cli
