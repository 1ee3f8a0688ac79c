// The file commands: new, check, show, diff.

#include "cli/Cli.h"
#include "cli/Files.h"
#include "cli/Report.h"
#include "files/SessionFile.h"
#include "files/Texts.h"
#include "model/GridCells.h"
#include "model/Session.h"

#include <QFileInfo>

namespace zolt::cli {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// How zoltctl names an element in its messages: "Preset 3", "Pattern 23", "Chord Sequence 2".
QString Label(const TElement& e) {
    return Q(e.StandardName());
}

// Checks and loads path ("-": standard input) into session. Returns an exit code when the file is not
// a usable session file (the reason is on err); load messages go to dialogs.
std::optional<int> LoadChecked(Context& ctx, const QString& path, TSession& session, Dialogs* dialogs,
                               LoadOutcome* outcome = nullptr) {
    return LoadInput(ctx, path, session, dialogs, outcome);
}

// Parses every element; a line that does not convert is reported for its element and the others are
// still parsed. Returns the conversion errors, one text per element.
QStringList ParseEach(TSession& session, bool quiet) {
    return ParseEachElement(session.Elements(), quiet);
}

// ---- new

int NewCommand(Context& ctx) {
    QCommandLineParser parser;
    const QCommandLineOption output({"o", "output"},
                                    "Write the session file to <file> (\"-\": standard output).", "file");
    const QCommandLineOption savedAt("saved-at", "Record <text> as the time of saving (reproducible bytes).",
                                     "text");
    const QCommandLineOption yes("yes", "Replace an existing file; it becomes its backup (\"bak\").");
    parser.addOptions({output, savedAt, yes});
    if (auto code = ParseArguments(ctx, parser, "Write the built-in default session to a session file."))
        return *code;
    const QString path = parser.value(output);
    // A missing -o gives an empty path, which CheckOutput turns into a usage error. The check
    // comes before the session is built, so a target that cannot be used ends the command with
    // nothing done.
    if (auto code = CheckOutput(ctx, path, parser.isSet(yes))) return *code;
    TSession session;
    session.BuildAll();
    // A file that appeared after the check is not replaced unless --yes said so.
    ConsoleDialogs dialogs(ctx, parser.isSet(yes));
    return WriteOutput(ctx, path, session, {}, dialogs,
                       parser.isSet(savedAt) ? parser.value(savedAt) : TimeStampText());
}

// ---- check

int CheckCommand(Context& ctx) {
    QCommandLineParser parser;
    parser.addPositionalArgument("file", "The session file to check (\"-\": standard input).");
    if (auto code =
            ParseArguments(ctx, parser,
                           "Check a session file: load it and parse every element with range checking on,\n"
                           "printing every message the load and the parse give.",
                           {"file"}))
        return *code;
    TSession session;
    ConsoleDialogs dialogs(ctx, false);
    // The load's messages are printed from dialogs.messages at the end, in one list with those of
    // the parse, so they are not echoed as they arrive.
    dialogs.echo = false;
    if (auto code = LoadChecked(ctx, parser.positionalArguments()[0], session, &dialogs)) return *code;
    QStringList messages = dialogs.messages;
    // Set only after the load, whose messages have come through dialogs. The sink writes into the
    // local list by reference, so it serves only the parse in this function.
    session.SetMessageSink(
        [&messages](const std::string& text) { messages << QString::fromStdString(text); });
    session.SetRangeCheck(true);
    // ParseEach returns its errors only when it is through, so the list ends up as load messages,
    // then what the sink received during the parse, then the conversion errors; it is not sorted
    // by element.
    messages << ParseEach(session, false);
    // Each message is taken by copy because replace changes the string in place.
    for (QString m : messages)
        ctx.out << m.replace(QLatin1String("\r\n"), QLatin1String("\n")) << "\n\n";
    return messages.isEmpty() ? Ok : Found;
}

// ---- show

Array Ints(const std::vector<int32_t>& values) {
    return Array(values.begin(), values.end());
}
template <size_t N> Array Ints(const std::array<int32_t, N>& values) {
    return Array(values.begin(), values.end());
}

Object Common(const TElement& e) {
    return {{"number", e.Number()}, {"name", Q(e.Name)}, {"dumpHeader", Q(e.DumpHeader)}};
}

// The grids' rows as their cells show them: for the text form one line per row with each column's
// title and quoted text (blanks at the ends stay visible); for JSON the texts in column order.
template <class E> void AddShownRows(Object& o, const E& e, const std::vector<Grid>& grids, bool json) {
    // Filled only for JSON, where the rows go into one nested object under "shown"; in the text
    // form each row becomes a field of o itself.
    Object shown;
    for (Grid g : grids) {
        const GridShape& shape = Shape(g);
        // Rows count from 1 while RowNames counts from 0: row 1 takes RowNames[0], and the last
        // row takes RowNames[shape.Rows - 1]. RowNames must therefore hold at least shape.Rows
        // names.
        for (int r = 1; r <= shape.Rows; ++r) {
            const QString row = Q(shape.RowNames[size_t(r - 1)]);
            if (json) {
                Array texts;
                for (const GridColumn& c : shape.Columns)
                    texts.push_back(Q(CellText(e, g, r, c.Column)));
                shown.push_back({row, texts});
            } else {
                // Two columns titled A and B whose cells show "1" and " 2" give the text A "1", B
                // " 2". The title is trimmed, the cell text is not.
                QStringList cells;
                for (const GridColumn& c : shape.Columns)
                    cells << QString::fromUtf8(c.Title).trimmed() + " \"" + Q(CellText(e, g, r, c.Column)) +
                                 "\"";
                o.push_back({row, cells.join(", ")});
            }
        }
    }
    if (json) o.push_back({"shown", shown});
}

// Both forms begin with the layers' line texts and decoded values, where the same index means the
// same layer. The text form then adds the grid rows and ends; JSON goes on with the typed fields
// and puts the rows last.
Value PresetValue(const TPreset& p, bool json) {
    Object o = Common(p);
    Array lines, values;
    for (const TStrLine& l : p.Layers) {
        lines.push_back(Q(l.Line));
        values.push_back(Ints(l.Values));
    }
    o.push_back({"lines", lines});
    o.push_back({"values", values});
    if (!json) {
        AddShownRows(o, p, PresetGrids(), false);
        return o;
    }
    const TDrone& d = p.Drone;
    o.push_back({"drone", Object{{"channel", d.Channel},
                                 {"onOff", d.OnOff},
                                 {"position", d.Position},
                                 {"droneType", d.DroneType},
                                 {"trigger", d.Trigger}}});
    const TPad& a = p.Pad;
    o.push_back({"pad", Object{{"channel", a.Channel},
                               {"onOff", a.OnOff},
                               {"position", a.Position},
                               {"strum", a.Strum},
                               {"range", a.Range},
                               {"spread", a.Spread},
                               {"polyChannels", a.PolyChannels},
                               {"chordInvert", a.ChordInvert},
                               {"quantize", a.Quantize},
                               {"velocity", a.Velocity}}});
    // The first pair spells out its type so that the second can be a bare brace list. Pointers let
    // both motifs go through one field list without being copied.
    for (const auto& [key, m] :
         {std::pair<const char*, const TMotif*>{"motif1", &p.Motif1}, {"motif2", &p.Motif2}})
        o.push_back({key, Object{{"channel", m->Channel},
                                 {"onOff", m->OnOff},
                                 {"position", m->Position},
                                 {"velocity", m->Velocity},
                                 {"minVelocity", m->MinVelocity},
                                 {"patternNum", m->PatternNum},
                                 {"variation", m->Variation},
                                 {"patternLength", m->PatternLength},
                                 {"rhythmNum", m->RhythmNum},
                                 {"rhythmLength", m->RhythmLength},
                                 {"clockDiv", m->ClockDiv},
                                 {"accent", m->Accent},
                                 {"humanise", m->Humanise},
                                 {"offset", m->Offset}}});
    Array mods, lfos;
    // Mods is read from index 1 to 8, while a JSON array counts from 0: position 0 of mods is
    // Mods[1] and position 7 is Mods[8]. LFOs below is read the same way, from 1 to 3.
    for (int n = 1; n <= 8; ++n)
        mods.push_back(Object{{"source", p.Mods[n].Source},
                              {"destination", p.Mods[n].Destination},
                              {"offset", p.Mods[n].Offset},
                              {"amount", p.Mods[n].Amount}});
    for (int n = 1; n <= 3; ++n)
        lfos.push_back(Object{
            {"shape", p.LFOs[n].Shape}, {"rate", p.LFOs[n].Rate}, {"probability", p.LFOs[n].Probability}});
    o.push_back({"mods", mods});
    o.push_back({"lfos", lfos});
    AddShownRows(o, p, PresetGrids(), true);
    return o;
}

Value PatternValue(const TPattern& p) {
    Object o = Common(p);
    o.push_back({"line", Q(p.StrLine.Line)});
    o.push_back({"pitchType", p.PitchType});
    o.push_back({"steps", Ints(p.Steps)});
    return o;
}

Value RhythmValue(const TRhythm& r) {
    Object o = Common(r);
    o.push_back({"line", Q(r.StrLine.Line)});
    o.push_back({"beats", Ints(r.Beats)});
    return o;
}

Value ChordSeqValue(const TChordSeq& c, bool json) {
    Object o = Common(c);
    o.push_back({"line", Q(c.StrLine.Line)});
    if (!json) {
        AddShownRows(o, c, ChordSeqGrids(), false);
        return o;
    }
    Array sections, structure;
    // Each section becomes an array of its changes, without a name or number, so it is known only
    // by its position in sections. A section without changes still adds an empty array and so
    // keeps the positions of those after it.
    for (const TSection& s : c.Sections) {
        Array changes;
        for (const TChordChange& ch : s.Changes)
            changes.push_back(Object{{"length", ch.Length},
                                     {"degree", ch.Degree},
                                     {"chordType", ch.ChordType},
                                     {"key", ch.Key},
                                     {"mode", ch.Mode}});
        sections.push_back(changes);
    }
    for (const TSectionRepeat& r : c.Structure)
        structure.push_back(Object{{"section", r.Section}, {"repeats", r.Repeats}});
    o.push_back({"sections", sections});
    o.push_back({"structure", structure});
    AddShownRows(o, c, ChordSeqGrids(), true);
    return o;
}

Value SessionValue(const TSession& s, const LoadOutcome& loaded, bool json) {
    Array presets, patterns, rhythms, chordSeqs;
    for (const auto& p : s.Presets)
        presets.push_back(PresetValue(*p, json));
    for (const auto& p : s.Patterns)
        patterns.push_back(PatternValue(*p));
    for (const auto& r : s.Rhythms)
        rhythms.push_back(RhythmValue(*r));
    for (const auto& c : s.ChordSeqs)
        chordSeqs.push_back(ChordSeqValue(*c, json));
    return Object{
        {"info", Object{{"version", loaded.Version}, {"serial", loaded.Serial}, {"date", loaded.DateSaved}}},
        {"presets", presets},
        {"patterns", patterns},
        {"rhythms", rhythms},
        {"chordSeqs", chordSeqs}};
}

int ShowCommand(Context& ctx) {
    QCommandLineParser parser;
    parser.addPositionalArgument("file", "The session file to show (\"-\": standard input).");
    const QCommandLineOption json("json", "Print JSON instead of text.");
    const QCommandLineOption noRange("no-range-check",
                                     "Show the values as they stand, without range correction.");
    parser.addOptions({json, noRange});
    if (auto code =
            ParseArguments(ctx, parser,
                           "Show every element of a session file: names, line texts, decoded values and\n"
                           "typed fields, after a quiet load and parse (range checking on by default).\n"
                           "Presets and chord sequences show their editors' rows, each cell as its grid\n"
                           "shows it; --json gives those texts beside the typed fields.",
                           {"file"}))
        return *code;
    TSession session;
    ConsoleDialogs dialogs(ctx, false);
    LoadOutcome loaded;
    if (auto code = LoadChecked(ctx, parser.positionalArguments()[0], session, &dialogs, &loaded))
        return *code;
    // Must precede ParseEach, which decodes the values: set later, the option would have no effect
    // on what is shown.
    session.SetRangeCheck(!parser.isSet(noRange));
    // An element that fails to convert is reported through ctx.error but does not stop the
    // command: the report is still printed, and the exit code becomes Found.
    const QStringList errors = ParseEach(session, true);
    for (const QString& e : errors)
        ctx.error(e);
    const Value report = SessionValue(session, loaded, parser.isSet(json));
    ctx.out << (parser.isSet(json) ? ToJson(report) : ToText(report));
    return dialogs.messages.isEmpty() && errors.isEmpty() ? Ok : Found;
}

// ---- diff

struct Difference {
    QString element, field;
    Value a, b;
};

// Both elements must stand for the same slot: the label is taken from a alone, and linesB is read
// with linesA's indexes, so b has to have at least as many line objects as a.
void CompareElements(const TElement& a, const TElement& b, bool parsedA, bool parsedB,
                     std::vector<Difference>& out) {
    const QString label = Label(a);
    if (a.Name != b.Name) out.push_back({label, "name", Q(a.Name), Q(b.Name)});
    if (a.DumpHeader != b.DumpHeader) out.push_back({label, "dumpHeader", Q(a.DumpHeader), Q(b.DumpHeader)});
    const auto linesA = a.LineObjects();
    const auto linesB = b.LineObjects();
    const bool several = linesA.size() > 1;
    for (size_t l = 0; l < linesA.size(); ++l) {
        const QString where = several ? "line " + QString::number(l + 1) : QStringLiteral("line");
        // A line that does not decode has no values to compare: its text is compared instead.
        if (!parsedA || !parsedB) {
            if (linesA[l]->Line != linesB[l]->Line)
                out.push_back({label, where, Q(linesA[l]->Line), Q(linesB[l]->Line)});
            continue;
        }
        const auto& va = linesA[l]->Values;
        const auto& vb = linesB[l]->Values;
        // Runs to the longer of the two lists, so extra values at the end are reported as well.
        // With 1, 2, 3 against 1, 5 the first pair is skipped, "value 2" is reported as 2 and 5,
        // and "value 3" as 3 and an empty string.
        for (size_t i = 0; i < std::max(va.size(), vb.size()); ++i) {
            if (i < va.size() && i < vb.size() && va[i] == vb[i]) continue;
            out.push_back({label, where + " value " + QString::number(i + 1),
                           i < va.size() ? Value(va[i]) : Value(""),
                           i < vb.size() ? Value(vb[i]) : Value("")});
        }
    }
}

// Parses quietly, with range correction unless rangeCheck is off (then what each file holds is
// compared as it stands).
std::vector<bool> ParseForDiff(TSession& s, bool rangeCheck) {
    s.SetRangeCheck(rangeCheck);
    std::vector<bool> parsed;
    // Gives one flag per element, in the order of Elements(), so DiffCommand can use one index for
    // elements and flags. The error is caught inside the loop so that the elements after a bad
    // line are still parsed.
    for (TElement* e : s.Elements()) {
        try {
            e->ParseLine(true);
            parsed.push_back(true);
        } catch (const ConvertError&) {
            parsed.push_back(false);
        }
    }
    return parsed;
}

// Texts are quoted, so a side without a value shows as "" instead of a gap. Other values are
// trimmed because the result has to fit inside one line of the listing.
QString Shown(const Value& v) {
    if (auto s = std::get_if<QString>(&v.v)) return '"' + *s + '"';
    return ToText(v).trimmed();
}

int DiffCommand(Context& ctx) {
    QCommandLineParser parser;
    parser.addPositionalArgument("a", "The first session file (\"-\": standard input).");
    parser.addPositionalArgument("b", "The second session file.");
    const QCommandLineOption json("json", "Print JSON instead of text.");
    const QCommandLineOption noRange("no-range-check",
                                     "Compare the values as they stand, without range correction.");
    parser.addOptions({json, noRange});
    if (auto code = ParseArguments(ctx, parser,
                                   "Compare two session files element by element: names, dump headers and\n"
                                   "decoded values, after the same range-checked load as verify.\n"
                                   "Exit 0 when equal, 1 when not.",
                                   {"a", "b"}))
        return *code;
    const QStringList files = parser.positionalArguments();
    // Standard input can be read through only once, so a second "-" would find nothing left.
    if (files[0] == QLatin1String("-") && files[1] == QLatin1String("-")) {
        ctx.error("diff: standard input can stand for one of the files only");
        return Usage;
    }
    TSession a, b;
    ConsoleDialogs dialogs(ctx, false);
    if (auto code = LoadChecked(ctx, files[0], a, &dialogs)) return *code;
    if (auto code = LoadChecked(ctx, files[1], b, &dialogs)) return *code;
    const bool rangeCheck = !parser.isSet(noRange);
    // Both sides get the same range setting. With correction on, an out-of-range value in one file
    // equals the other file's value if it is corrected to it; --no-range-check makes that a
    // difference.
    const std::vector<bool> parsedA = ParseForDiff(a, rangeCheck), parsedB = ParseForDiff(b, rangeCheck);
    const auto ea = a.Elements(), eb = b.Elements();
    std::vector<Difference> diffs;
    // Elements and flags are paired by position, which relies on two sessions listing the same
    // elements in the same order.
    for (size_t i = 0; i < ea.size(); ++i)
        CompareElements(*ea[i], *eb[i], parsedA[i], parsedB[i], diffs);

    if (parser.isSet(json)) {
        Array list;
        for (const Difference& d : diffs)
            list.push_back(Object{{"element", d.element}, {"field", d.field}, {"a", d.a}, {"b", d.b}});
        // "equal" speaks of the differences alone. If either load gave a message, the exit code
        // below is Found even when "equal" is true and the list is empty.
        ctx.out << ToJson(Object{{"equal", diffs.empty()}, {"differences", list}});
    } else {
        for (const Difference& d : diffs)
            ctx.out << d.element << ", " << d.field << ": " << Shown(d.a) << " -> " << Shown(d.b) << '\n';
    }
    return diffs.empty() && dialogs.messages.isEmpty() ? Ok : Found;
}

} // namespace

// The handlers stay in the unnamed namespace and are reached only through the table rows added
// here.
void AddFileCommands(std::vector<Command>& table) {
    table.push_back({"new", "Write the built-in default session to a file.", NewCommand});
    table.push_back({"check", "Check a session file; print every load and range message.", CheckCommand});
    table.push_back({"show", "Show every element of a session file (text or --json).", ShowCommand});
    table.push_back({"diff", "Compare two session files element by element.", DiffCommand});
}

} // namespace zolt::cli
