// zoltctl scales: the scales and chords chart of the "  Scales " page, as text or JSON.

#include "cli/Cli.h"
#include "cli/Report.h"
#include "scales/ScalesChart.h"

namespace zolt::cli {
namespace {

namespace S = scales;

// Reads the bytes as UTF-8.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// An index in this list is the scale number the chart expects, so the order must stay that of the
// table.
QStringList ScaleNames() {
    QStringList names;
    for (int i = 0; i < S::ScaleCount; ++i)
        names << Q(S::DropDownName(i));
    return names;
}

// An index here is the key number within the chosen table. Trimming keeps any padding in the table
// out of messages and offered values.
QStringList KeyNames(bool sharp) {
    QStringList names;
    for (const char* k : sharp ? S::SharpKeys : S::FlatKeys)
        names << QString::fromLatin1(k).trimmed();
    return names;
}

// The position of a name in names, letters matched without regard to case ("harmonic minor", "a").
int IndexOfName(const QStringList& names, const QString& given) {
    // Both sides are trimmed, the first match wins, and -1 means no match.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].trimmed().compare(given.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The separator closes one quote and opens the next, so A and B become "A", "B".
QString Quoted(const QStringList& names) {
    return "\"" + names.join("\", \"") + "\"";
}

// A table position given as a number from first to last, or one of names (position = index + first).
std::optional<int> Position(const QString& given, const QStringList& names, int first) {
    const QString g = given.trimmed();
    bool number = false;
    const int n = g.toInt(&number);
    // Input that parses as a number is judged as a number alone and never tried as a name. With
    // first 0 and 15 names, "14" gives 14 and "15" gives nothing; with first 1, "1" would give
    // index 0.
    if (number) return n >= first && n < first + names.size() ? std::optional<int>(n - first) : std::nullopt;
    const int i = IndexOfName(names, g);
    return i >= 0 ? std::optional<int>(i) : std::nullopt;
}

// Works in two passes, since a column's width is known only after every row has been measured.
QString AlignedText(const S::ChartGrid& g) {
    std::array<qsizetype, S::ChartColumns> width{};
    for (const auto& row : g.cells)
        for (int c = 0; c < S::ChartColumns; ++c)
            width[c] = std::max(width[c], Q(row[c]).size());
    QString out;
    for (const auto& row : g.cells) {
        QString line;
        for (int c = 0; c < S::ChartColumns; ++c)
            line += Q(row[c]).leftJustified(width[c]) + (c + 1 < S::ChartColumns ? "  " : "");
        // Padding of the last filled column is dropped, and a row of blank cells becomes an empty
        // line.
        while (line.endsWith(' '))
            line.chop(1);
        out += line + '\n';
    }
    return out;
}

// Checks the scale, the key and then the mode, and returns Usage at the first bad one. The chart
// is computed and printed only after all three pass, so a refused command leaves no chart output.
int ScalesCommand(Context& ctx) {
    QCommandLineParser parser;
    const QCommandLineOption scale(
        "scale", "The scale: its position 0 to 14 or its name as the page lists it (any case).", "N|NAME",
        "0");
    const QCommandLineOption key("key",
                                 "The key: one of the flat names (C, Db, D, ...), or of the sharp names "
                                 "with --sharp (C, C#, D, ...), in any case.",
                                 "KEY", "C");
    const QCommandLineOption sharp("sharp", "Name the keys and notes with sharps.");
    const QCommandLineOption interval("interval", "Show semitones from the root instead of note names.");
    const QCommandLineOption chordsOf("chords-of", "The mode whose chords are shown, 1 to 7 (I to VII).", "N",
                                      "1");
    const QCommandLineOption json("json", "Print the cells and the row colours as JSON.");
    parser.addOptions({scale, key, sharp, interval, chordsOf, json});
    OfferValues(ctx, "scale", ScaleNames());
    OfferValues(ctx, "key", KeyNames(false));
    OfferValues(ctx, "key", KeyNames(true), "sharp");
    OfferValues(ctx, "chords-of", {"1", "2", "3", "4", "5", "6", "7"});
    // A value here means the command ends now with that exit code; an empty result means carry on.
    if (auto code = ParseArguments(ctx, parser,
                                   "The seven-tone scales chart: the modes of a scale in a key, "
                                   "and the seventh chords of one mode."))
        return *code;

    S::ChartChoice choice;
    choice.sharp = parser.isSet(sharp);
    choice.interval = parser.isSet(interval);
    const QStringList scales = ScaleNames();
    const std::optional<int> s = Position(parser.value(scale), scales, 0);
    if (!s) {
        ctx.error("scales: --scale \"" + parser.value(scale) + "\": expected a position 0 to 14 or one of " +
                  Quoted(scales));
        return Usage;
    }
    choice.scale = *s;
    // The sharp flag must be read before this, as it selects the list the key is looked up in.
    // "Db" is found among the flat names but refused with --sharp, where the same key is "C#".
    const QStringList keys = KeyNames(choice.sharp);
    // Unlike the scale, the key is matched by name only, so a number is refused.
    const int k = IndexOfName(keys, parser.value(key));
    if (k < 0) {
        ctx.error("scales: --key \"" + parser.value(key) + "\": expected one of " + Quoted(keys) +
                  (choice.sharp ? QString(" (the sharp names)")
                                : QString(" (the flat names; --sharp for sharps)")));
        return Usage;
    }
    choice.key = k;
    const QStringList modes = {"I", "II", "III", "IV", "V", "VI", "VII"};
    bool number = false;
    const int c = parser.value(chordsOf).trimmed().toInt(&number);
    if (!number || c < 1 || c > 7) {
        ctx.error("scales: --chords-of \"" + parser.value(chordsOf) +
                  "\": expected 1 to 7 (the modes I to VII)");
        return Usage;
    }
    // The option counts modes from 1 and the chart from 0: "1" becomes 0 and "7" becomes 6.
    choice.chordsOf = c - 1;

    const S::ChartGrid g = S::Chart(choice);
    if (parser.isSet(json)) {
        // The two arrays run in parallel: entry r of colours belongs to row r of cells. Each row
        // holds only strings, so ToJson prints it on one line.
        Array cells, colours;
        for (int r = 0; r < S::ChartRows; ++r) {
            Array row;
            for (const std::string& cell : g.cells[r])
                row.push_back(Q(cell));
            cells.push_back(std::move(row));
            colours.push_back(S::ColourName(g.colours[r]));
        }
        // No newline is added in either branch, because both ToJson and AlignedText end their
        // output with one.
        ctx.out << ToJson(Object{{"cells", cells}, {"colours", colours}});
    } else {
        ctx.out << AlignedText(g);
    }
    return Ok;
}

} // namespace

// Appends to the caller's table and leaves existing entries alone. The command function is local
// to this source, so it is reached through this entry.
void AddScalesCommands(std::vector<Command>& table) {
    table.push_back({"scales", "Print the scales and chords chart of a scale in a key.", ScalesCommand});
}

} // namespace zolt::cli
