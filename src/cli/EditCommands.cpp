// zoltctl get and edit: the shared command line, loader and writer, and the preset and chord
// sequence cells.

#include "cli/EditCommands.h"
#include "library/Library.h"

#include "cli/Files.h"
#include "files/SessionFile.h"
#include "files/Texts.h"
#include "model/GridCells.h"

namespace zolt::cli {

namespace {

// Reads or changes one element of a session file. GetCommand and EditCommand check the element
// name and options, load the file into a local TSession through LoadForEdit, and pass an
// EditTarget that refers to this session to a worker: RunStepGet or RunStepEdit for patterns and
// rhythms, GridGet or GridEdit for presets and chord sequences. An edit changes only the session
// in memory; WriteEdited runs after the worker returned Ok and CheckOutput let the path through.
// Helpers returning std::optional<int> give the exit code to stop with, and nullopt where the
// command goes on.
const QString ElementHelp = QStringLiteral("preset:1-8, pattern:21-40, rhythm:21-40 or sequence:1-5");

// Splits the kinds in two: whatever is not a step kind takes the cell path, where anything but a
// preset counts as a chord sequence. A further ElementKind would therefore end up among the chord
// sequence cells unless this and CellByName learn about it.
bool IsStepKind(ElementKind kind) {
    return kind == ElementKind::Pattern || kind == ElementKind::Rhythm;
}

// The options of the pattern and rhythm tools, accepted by both commands' parsers so that they may
// stand anywhere.
struct StepOptions {
    QCommandLineOption ctrl{"ctrl",
                            "Patterns and rhythms: Ctrl held (roll by 4, the Ctrl jumps and factors)."};
    QCommandLineOption every{"every",
                             "Patterns and rhythms: the step or beat selection N (1-7; 1 is \"All\").", "N"};
    QCommandLineOption min{"min", "Patterns and rhythms: the randomise lower limit V.", "V"};
    QCommandLineOption max{"max", "Patterns and rhythms: the randomise upper limit V.", "V"};
    QCommandLineOption seed{"seed", "Patterns and rhythms: seed the random generator with S.", "S"};
    void addTo(QCommandLineParser& p) const { p.addOptions({ctrl, every, min, max, seed}); }
    // Has to name the same options as addTo: one missing here would be silently ignored for a
    // preset or chord sequence instead of refused.
    bool anySet(const QCommandLineParser& p) const {
        return p.isSet(ctrl) || p.isSet(every) || p.isSet(min) || p.isSet(max) || p.isSet(seed);
    }
};

// Fills the target's options from the parser; a usage error on err when one does not read.
std::optional<int> ReadStepOptions(Context& ctx, const QString& command, const QCommandLineParser& parser,
                                   const StepOptions& o, EditTarget& target) {
    // The parser accepts these options for every kind, since the kind is known only after parsing;
    // for a preset or chord sequence they are refused here rather than dropped.
    if (!IsStepKind(target.kind)) {
        if (o.anySet(parser)) {
            ctx.error(command +
                      ": --ctrl, --every, --min, --max and --seed apply to patterns and rhythms only");
            return Usage;
        }
        return std::nullopt;
    }
    bool ok = true;
    target.ctrl = parser.isSet(o.ctrl);
    if (parser.isSet(o.every)) {
        // toInt gives 0 and clears ok for text that is no number, so "x", "0" and "8" all end in
        // the same usage error. Without the option the target keeps its default of 1.
        target.every = parser.value(o.every).toInt(&ok);
        if (!ok || target.every < 1 || target.every > 7) {
            ctx.error(command + ": --every takes 1 to 7");
            return Usage;
        }
    }
    // One loop fills both limits through pointers into the target. A limit that was not given
    // stays nullopt, which the step functions can tell from a given 0. Neither the range nor min
    // against max is checked here.
    for (auto [option, field] : {std::pair{&o.min, &target.min}, std::pair{&o.max, &target.max}}) {
        if (!parser.isSet(*option)) continue;
        *field = parser.value(*option).toInt(&ok);
        if (!ok) {
            ctx.error(command + ": --" + option->names().constFirst() + " takes a whole number");
            return Usage;
        }
    }
    if (parser.isSet(o.seed)) {
        // toUInt also fails for a negative number or one above 4294967295, so a seed is never
        // wrapped to another value.
        target.seed = parser.value(o.seed).toUInt(&ok);
        if (!ok) {
            ctx.error(command + ": --seed takes a whole number from 0 to 4294967295");
            return Usage;
        }
    }
    return std::nullopt;
}

// Loads path ("-": standard input) as `show` does and parses every element with range checking on,
// quietly. A file that is not a session file, is incomplete, or holds a line that does not convert
// is refused (exit 4): writing it back would put built-in defaults in place of what could not be read.
std::optional<int> LoadForEdit(Context& ctx, const QString& path, TSession& session, LoadOutcome& loaded) {
    ConsoleDialogs dialogs(ctx, false);
    // With echo off the messages are not printed as they come; those of an incomplete file are
    // printed below from loaded.messages.
    dialogs.echo = false;
    if (auto code = LoadInput(ctx, path, session, &dialogs, &loaded)) return code;
    // LoadInput can succeed on a file that ends early, so completeness is a check of its own.
    if (!loaded.complete) {
        for (const QString& m : loaded.messages)
            ctx.error(m);
        ctx.error("\"" + path + "\" is incomplete; nothing is edited");
        return BadFile;
    }
    // Must come before ParseEachElement, which is to run with range checking on.
    session.SetRangeCheck(true);
    const QStringList errors = ParseEachElement(session.Elements(), true);
    if (!errors.isEmpty()) {
        for (const QString& e : errors)
            ctx.error(e);
        return BadFile;
    }
    return std::nullopt;
}

// Writes the session as the window saves it: every line rebuilt, an existing file kept as its backup.
// A file that appeared after CheckOutput is not replaced unless yes.
int WriteEdited(Context& ctx, TSession& session, const LoadOutcome& loaded, const QString& path, bool yes) {
    // The edits changed the parsed elements, so the lines are rebuilt from them before
    // WriteOutput; the version and serial number of the loaded file go along, with a new time
    // stamp.
    session.BuildAll();
    ConsoleDialogs dialogs(ctx, yes);
    return WriteOutput(ctx, path, session, {loaded.Version, loaded.Serial}, dialogs, TimeStampText());
}

// ---- preset and chord sequence cells

std::optional<CellRef> CellByName(ElementKind kind, const QString& name) {
    return kind == ElementKind::Preset ? PresetCellByName(name.toStdString())
                                       : ChordSeqCellByName(name.toStdString());
}

// Always holds a code, never nullopt: callers dereference the result without a test.
std::optional<int> UnknownCell(Context& ctx, const QString& command, ElementKind kind, const QString& name) {
    ctx.error(command + ": \"" + name + "\" is not a " +
              (kind == ElementKind::Preset ? "preset" : "chord sequence") + " cell (zoltctl " + command +
              " --help lists them)");
    return Usage;
}

// Resolves every name before printing, so an unknown third cell leaves nothing on standard output
// from the first two. A cell named twice is printed twice.
int GridGet(Context& ctx, EditTarget& t, const QStringList& cells) {
    std::vector<CellRef> refs;
    for (const QString& name : cells) {
        const auto ref = CellByName(t.kind, name);
        if (!ref) return *UnknownCell(ctx, "get", t.kind, name);
        refs.push_back(*ref);
    }
    for (const CellRef& r : refs) {
        const std::string text = t.kind == ElementKind::Preset
                                     ? CellText(*t.session.Presets[t.slot], r.grid, r.row, r.column)
                                     : CellText(*t.session.ChordSeqs[t.slot], r.grid, r.row, r.column);
        ctx.out << QString::fromStdString(text) << '\n';
    }
    return Ok;
}

// Applies the assignments in order, each one seeing the effect of those before it. A refusal
// returns Found at once but does not undo the earlier changes, so the caller must not write the
// session after any result but Ok.
int GridEdit(Context& ctx, EditTarget& t, const QStringList& assignments) {
    std::vector<std::pair<CellRef, QString>> edits;
    for (const QString& a : assignments) {
        // Splits at the first "=": "drone.3=a=b" is cell "drone.3" with text "a=b", and "drone.3="
        // asks for the empty text.
        const qsizetype eq = a.indexOf('=');
        if (eq < 0) {
            ctx.error("edit: \"" + a + "\" is not CELL=TEXT");
            return Usage;
        }
        const auto ref = CellByName(t.kind, a.left(eq));
        if (!ref) return *UnknownCell(ctx, "edit", t.kind, a.left(eq));
        edits.emplace_back(*ref, a.mid(eq + 1));
    }
    for (const auto& [r, text] : edits) {
        const CellChoice c =
            t.kind == ElementKind::Preset
                ? ChooseCellText(*t.session.Presets[t.slot], r.grid, r.row, r.column, text.toStdString())
                : ChooseCellText(*t.session.ChordSeqs[t.slot], r.grid, r.row, r.column, text.toStdString());
        if (!c.Accepted) {
            PrintEditorMessage(ctx, QString::fromStdString(c.Message));
            return Found;
        }
    }
    return Ok;
}

// Makes one help line per grid: the row names padded to 28 characters, then each column's number
// and title. One row shows as its name, two as "first, last", more as "first...last". Each grid
// needs at least one row name, as front() is taken unchecked.
QString CellList(const std::vector<Grid>& grids) {
    QString text;
    for (Grid g : grids) {
        const GridShape& s = Shape(g);
        QString rows = QString::fromStdString(s.RowNames.front());
        if (s.RowNames.size() > 1)
            rows += (s.RowNames.size() == 2 ? ", " : "...") + QString::fromStdString(s.RowNames.back());
        // A plain "first...last" would read "a1...c6" and hide that the rows are three groups of
        // six.
        if (g == Grid::ChordChange) rows = "a1...a6, b1...b6, c1...c6";
        QStringList columns;
        // Shows the column's own number, the one typed after the dot in ROW.COLUMN, not its index
        // in the list.
        for (const GridColumn& c : s.Columns)
            columns << QString::number(c.Column) + " \"" + c.Title + "\"";
        text += "  " + rows.leftJustified(28) + columns.join(", ") + "\n";
    }
    return text;
}

// Both commands build this text on every run, not only for --help, because it is part of the
// description given to ParseArguments.
QString CellHelp() {
    return "Preset cells, ROW.COLUMN (drone.3, motif2.11, mod4.3):\n" + CellList(PresetGrids()) +
           "Chord sequence cells, ROW.COLUMN (a1.2, c6.6, structure3.1):\n" + CellList(ChordSeqGrids());
}

// ---- the two commands

int GetCommand(Context& ctx) {
    QCommandLineParser parser;
    parser.addPositionalArgument("FILE.ses", "The session file.");
    parser.addPositionalArgument("ELEMENT", "The element: " + ElementHelp + ".");
    parser.addPositionalArgument("WHAT",
                                 "Preset and chord sequence cells (ROW.COLUMN), or for a pattern or "
                                 "rhythm one word (see zoltctl get --help).",
                                 "WHAT...");
    if (auto code =
            ParseArguments(ctx, parser,
                           "Print what the element's editor shows: for presets and chord sequences the "
                           "text of each\nnamed cell, one line per cell in the order given (a blank cell "
                           "prints an empty line);\nfor a pattern: notes, sevenths, bars, pitch-type or "
                           "legend; for a rhythm: velocities or bars.\n\n" +
                               CellHelp(),
                           {"FILE.ses", "ELEMENT", "WHAT"}, true))
        return *code;
    // ParseArguments has already turned away a line lacking a required argument, so args[0],
    // args[1] and at least one WHAT exist.
    const QStringList args = parser.positionalArguments();
    const auto element = ParseElementName(args[1]);
    if (!element) {
        ctx.error("get: ELEMENT takes " + ElementHelp);
        return Usage;
    }
    TSession session;
    // Keeps a reference to the still empty session, which LoadForEdit fills below; the session
    // must outlive the target.
    EditTarget target{session, element->kind, element->slot};
    const QStringList what = args.mid(2);
    // Counted before loading, so that a wrong command line exits 2 whatever state the file is in.
    if (IsStepKind(element->kind) && what.size() != 1) {
        ctx.error("get: a pattern or rhythm takes one WHAT");
        return Usage;
    }
    LoadOutcome loaded;
    if (auto code = LoadForEdit(ctx, args[0], session, loaded)) return *code;
    return IsStepKind(element->kind) ? RunStepGet(ctx, target, what[0]) : GridGet(ctx, target, what);
}

int EditCommand(Context& ctx) {
    QCommandLineParser parser;
    // Added whatever the element is; ReadStepOptions later decides whether they fit its kind.
    StepOptions step;
    step.addTo(parser);
    const QCommandLineOption output({"o", "output"}, "Write the edited session to <file>.", "file");
    const QCommandLineOption yes("yes", "Replace an existing output file; it becomes its backup (\"bak\").");
    parser.addOptions({output, yes});
    parser.addPositionalArgument("FILE.ses", "The session file to edit (it is only read).");
    parser.addPositionalArgument("ELEMENT", "The element: " + ElementHelp + ".");
    parser.addPositionalArgument("ACTION",
                                 "Presets and chord sequences: CELL=TEXT, TEXT an entry of the cell's "
                                 "list.\nPatterns and rhythms: the tools' actions.",
                                 "ACTION...");
    if (auto code = ParseArguments(
            ctx, parser,
            "Change one element of a session file as its editor does and write the whole session to another\n"
            "file. The actions run in order; when the editor refuses one, its message is printed, nothing\n"
            "is written and the exit code is 1.\n\n"
            "Presets and chord sequences: CELL=TEXT chooses TEXT from the cell's drop-down list (exactly,\n"
            "or else with blanks at both ends trimmed). A MOD destination change sets the row's target\n"
            "value to the new list's first entry.\n"
            "Patterns and rhythms: pitch-type chords|scale|chromatic, roll left|right, inc, dec, expand,\n"
            "compress, invert, reverse, equal-first, randomise, gate G, toggle N, note START END GATE,\n"
            "step N=V, step N+U, step N-U.\n\n" +
                CellHelp(),
            {"FILE.ses", "ELEMENT", "ACTION"}, true))
        return *code;
    const QStringList args = parser.positionalArguments();
    const auto element = ParseElementName(args[1]);
    if (!element) {
        ctx.error("edit: ELEMENT takes " + ElementHelp);
        return Usage;
    }
    const QString out = parser.value(output);
    TSession session;
    EditTarget target{session, element->kind, element->slot};
    if (auto code = ReadStepOptions(ctx, "edit", parser, step, target)) return *code;
    if (!IsStepKind(element->kind)) {
        // Cell names and the CELL=TEXT form are checked before anything is read.
        for (const QString& a : args.mid(2)) {
            // Must split as GridEdit does. GridEdit resolves the names again, since the cells
            // found here are not kept.
            const qsizetype eq = a.indexOf('=');
            if (eq < 0) {
                ctx.error("edit: \"" + a + "\" is not CELL=TEXT");
                return Usage;
            }
            if (!CellByName(element->kind, a.left(eq)))
                return *UnknownCell(ctx, "edit", element->kind, a.left(eq));
        }
    }
    // A missing -o and an empty value both arrive here as an empty path. The result is
    // dereferenced untested, so CheckOutput has to return a code for an empty path.
    if (out.isEmpty()) return *CheckOutput(ctx, out, false); // -o is required
    // The edit first: a refusal is the answer even when OUT exists; then whether OUT may be written.
    LoadOutcome loaded;
    if (auto code = LoadForEdit(ctx, args[0], session, loaded)) return *code;
    const int done = IsStepKind(element->kind) ? RunStepEdit(ctx, target, args.mid(2))
                                               : GridEdit(ctx, target, args.mid(2));
    // Leaving here drops the session with whatever actions were already applied; no file has been
    // touched.
    if (done != Ok) return done;
    if (auto code = CheckOutput(ctx, out, parser.isSet(yes))) return *code;
    return WriteEdited(ctx, session, loaded, out, parser.isSet(yes));
}

} // namespace

void PrintEditorMessage(Context& ctx, const QString& text) {
    QString t = text;
    // Only CR LF pairs change; a lone CR or LF stays as it is.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    ctx.err << "zoltctl: " << t << Qt::endl;
}

std::optional<ElementName> ParseElementName(const QString& text) {
    const std::optional<ElementRef> element = ParseLibraryElementName(text);
    if (!element) return std::nullopt;
    // Turns the number the user typed into a 0-based slot: with patterns starting at 21,
    // "pattern:21" gives slot 0 and "pattern:40" slot 19.
    return ElementName{element->kind, element->number - FirstElementNumber(element->kind)};
}

void AddEditCommands(std::vector<Command>& table) {
    // The messages above spell "get" and "edit" out, also in the "--help" hint of UnknownCell, so
    // a renamed command needs those changed too.
    table.push_back({"get", "Print cells or bars of one element as its editor shows them.", GetCommand});
    table.push_back({"edit", "Change one element of a session file as its editor does.", EditCommand});
}

} // namespace zolt::cli
