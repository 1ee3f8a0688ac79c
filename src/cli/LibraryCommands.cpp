// zoltctl library: the library of session files from a shell.
//
//   zoltctl library [--library FILE] add DIR...
//   zoltctl library [--library FILE] remove DIR...
//   zoltctl library [--library FILE] folders
//   zoltctl library [--library FILE] scan [--rebuild]
//   zoltctl library [--library FILE] search [--kind K] [--json] WORD...
//   zoltctl library [--library FILE] same FILE ELEMENT [--json]
//   zoltctl library [--library FILE] duplicates [--kind K] [--json]
//
// Found elements print one per line as FILE<TAB>ELEMENT<TAB>NAME (a tab, a line break or a
// backslash inside FILE or NAME as \t, \n, \r and \\), or with --json as objects. search, same and
// duplicates exit 0 when something was found and 1 when nothing was (as grep does).

#include "cli/Cli.h"
#include "cli/ProgressLine.h"
#include "cli/Report.h"
#include "files/ProgramDir.h"
#include "library/Library.h"
#include "library/LibraryTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace zolt::cli {
namespace {

// Used in the help, in the error for a bad --kind and, split at ", " and " or ", as the list of
// values offered for the option: preset, pattern, rhythm, sequence. A new wording has to keep
// these separators.
const QString KindHelp = QStringLiteral("preset, pattern, rhythm or sequence");

struct Subcommand {
    const char* name;
    const char* arguments;
    const char* summary;
};
// LibrarySubcommand tells the rows apart by name, and a name it does not test for ends up in its
// last branch, the one for duplicates; a new row therefore needs a branch of its own. The commands
// keep references to these rows, so the table must live as long as they do.
constexpr Subcommand Subcommands[] = {
    {"add", "DIR...", "Add the folders to the library and scan it."},
    {"remove", "DIR...", "Take the folders and their files out of the library."},
    {"folders", "", "Print the library's folders, one per line."},
    {"scan", "[--rebuild]",
     "Scan every folder again: new and changed files are read, unchanged ones skipped, removed ones "
     "forgotten. --rebuild reads every file again and replaces a damaged library file."},
    {"search", "[--kind K] [--json] WORD...",
     "Every element whose name (comment included) holds all the words, in any order, case-insensitive."},
    {"same", "FILE ELEMENT [--json]",
     "Every indexed element of the same kind with the same values as ELEMENT of FILE."},
    {"duplicates", "[--kind K] [--json]", "Groups of indexed elements with the same values."},
};

// What a subcommand's --help adds to its summary: what it reads, prints and exits with.
const QString ElementNote =
    QStringLiteral("ELEMENT as get and edit name it: preset:1-8, pattern:21-40, rhythm:21-40, sequence:1-5.");
const QString FoundNote = QStringLiteral(
    "Found elements print as FILE<TAB>ELEMENT<TAB>NAME, sorted by file then element; a tab, a line feed, a "
    "carriage return or a backslash in FILE or NAME prints as \\t, \\n, \\r or \\\\, any other control "
    "character as \\xHH or \\uHHHH.");
const QString ScanNote = QStringLiteral(
    "A scan reads the regular files of the folders and their subfolders and indexes those that begin as "
    "session files do; it lists every file it did not index with the reason (not a regular file, a "
    "system file, a name that is not UTF-8, unreadable, damaged).");

QString LibraryNotes(const QString& name) {
    if (name == QLatin1String("same"))
        return ElementNote + ' ' + FoundNote +
               " Exit codes: 0 found, 1 nothing found, 2 usage, 4 the library file or FILE cannot be used.";
    if (name == QLatin1String("search") || name == QLatin1String("duplicates"))
        return FoundNote +
               " Exit codes: 0 found, 1 nothing found, 2 usage, 4 the library file cannot be used.";
    if (name == QLatin1String("remove"))
        return QStringLiteral(
            "Exit codes: 0 done, 1 a folder given is not one of the library's, 2 usage, 4 the "
            "library file cannot be used.");
    if (name == QLatin1String("folders"))
        return QStringLiteral("Exit codes: 0 done, 2 usage, 4 the library file cannot be used.");
    return ScanNote +
           QStringLiteral(" Exit codes: 0 done, 2 usage, 4 the library file or a folder cannot be used, 130 "
                          "interrupted (what was scanned is kept).");
}

// A path or name in a line of fields (found elements, folders).
QString Shown(const QString& text) {
    return Escaped(text, true);
}

// A message naming paths: nothing in it may act on the terminal.
QString Said(const QString& text) {
    return Escaped(text);
}

// The names go in as they are: the escapes of Shown belong to the tab-separated form only.
Value ElementValue(const LibraryElement& e) {
    return Object{{"file", e.file},   {"element", e.element()}, {"kind", ElementKindName(e.kind)},
                  {"slot", e.number}, {"name", e.fullName},     {"comment", e.comment},
                  {"same", e.same}};
}

// search prints one element at a time and does not come through here; it writes the same two
// formats itself, so a change to either format has to be made in both places.
void PrintElements(Context& ctx, const std::vector<LibraryElement>& found, bool json) {
    if (json) {
        Array array;
        for (const LibraryElement& e : found)
            array.push_back(ElementValue(e));
        ctx.out << ToJson(array);
        return;
    }
    for (const LibraryElement& e : found)
        ctx.out << Shown(e.file) << '\t' << e.element() << '\t' << Shown(e.fullName) << '\n';
}

// The options every subcommand takes, and those some do.
struct Options {
    QCommandLineOption library{"library", "The library file (default: Library.sqlite in the program folder).",
                               "FILE"};
    QCommandLineOption programDir{"program-dir", "The program folder, where Library.sqlite is by default.",
                                  "DIR"};
    QCommandLineOption kind{"kind", "Only elements of kind K: " + KindHelp + ".", "K"};
    QCommandLineOption json{"json", "Print the elements as JSON."};
    QCommandLineOption rebuild{"rebuild",
                               "Read every file again; replace a damaged or foreign library file."};
};

const QString RebuildHint = QStringLiteral(" \"zoltctl library scan --rebuild\" does so.");

// Opens the library the options name. Returns an exit code when it cannot be used.
std::optional<int> OpenLibrary(Context& ctx, Library& library, bool rebuild, bool readOnly) {
    const LibraryStatus status = library.open(rebuild, readOnly);
    if (status.ok()) {
        // A rebuild of an outdated library and a backup that was kept are told separately, and
        // neither is a failure, so the command goes on.
        if (status.code == LibraryStatus::Rebuilt)
            ctx.info("the library \"" + Said(library.path()) +
                     "\" was made by an earlier version and was rebuilt; its folders are kept, the next scan "
                     "reads every file");
        if (!status.backup.isEmpty()) ctx.info(Said(librarytexts::RebuiltKept(status.backup)));
        return std::nullopt;
    }
    // The rebuild is advised only where it may happen: never for a file that is no database.
    ctx.error(Said(status.message) + (status.rebuildable() ? RebuildHint : QString()));
    return BadFile;
}

// Reports the library's last error, if any, with the rebuild's hint when the database is damaged.
std::optional<int> LibraryFailed(Context& ctx, const Library& library) {
    // The library's queries return plain lists, in which a failure can look the same as nothing
    // found. Callers therefore ask here before they report an empty result.
    if (library.lastError().isEmpty()) return std::nullopt;
    ctx.error(Said(library.lastError()) + (library.lastErrorDamaged() ? RebuildHint : QString()));
    return BadFile;
}

QString LibraryPath(const QCommandLineParser& parser, const Options& o) {
    if (parser.isSet(o.library)) return parser.value(o.library);
    return DefaultLibraryPath(ProgramDir(parser.value(o.programDir)));
}

std::optional<std::optional<ElementKind>> KindOption(Context& ctx, const QCommandLineParser& parser,
                                                     const Options& o) {
    // The result has three cases: an empty outer optional is a usage error already reported, an
    // empty inner one means that no --kind was given, and otherwise the inner one holds the kind.
    // Returning std::nullopt here would empty the outer one and turn a missing option into an
    // error.
    if (!parser.isSet(o.kind)) return std::optional<ElementKind>();
    const auto kind = ElementKindFromName(parser.value(o.kind));
    if (!kind) {
        ctx.error(ctx.args.value(0) + ": --kind takes " + KindHelp + ", not \"" + parser.value(o.kind) +
                  "\"");
        return std::nullopt;
    }
    return std::optional<ElementKind>(kind);
}

int RunScan(Context& ctx, Library& library, bool reread) {
    Interruption interruption;
    ProgressLine progress(ctx);
    ScanHooks hooks;
    hooks.reread = reread;
    // The scan asks here whether to stop, so an interruption still lets it return a summary of
    // what was read.
    hooks.cancelled = [&] { return interruption.requested(); };
    hooks.progress = [&](int done, int total, const QString& file) {
        progress.status(QFileInfo(file).fileName());
        progress.progress(done, total);
    };
    const ScanSummary s = library.scan(hooks);
    // The progress line is finished before anything else is printed, so that the messages below do
    // not run into it.
    progress.done();
    // Problems and refused files are listed before the scan's success is looked at, so they are
    // seen even when it failed. Refused files alone do not change the exit code.
    for (const QString& problem : s.problems)
        ctx.error(Said(problem));
    for (const RefusedFile& r : s.refusedFiles)
        ctx.error(Shown(r.path) + ": " + Said(r.reason));
    if (!s.ok()) {
        ctx.error(Said(s.error) + (s.damaged ? RebuildHint : QString()));
        return BadFile;
    }
    ctx.out << QStringLiteral("%1 read, %2 unchanged, %3 removed, %4 refused\n")
                   .arg(s.read)
                   .arg(s.unchanged)
                   .arg(s.removed)
                   .arg(s.refused);
    // The counts above cover the part that was done. A scan that failed has already returned
    // BadFile, which so takes precedence over the interruption's code.
    if (s.cancelled) {
        ctx.error(QStringLiteral("interrupted: the files read so far are kept; scan again to go on"));
        return interruption.exitCode();
    }
    return Ok;
}

// One subcommand of "zoltctl library"; ctx.args[0] is "library SUB".
int LibrarySubcommand(Context& ctx, const Subcommand& sub) {
    const Subcommand* known = &sub;
    Options o;
    QCommandLineParser parser;
    parser.addOptions({o.library, o.programDir});
    const QString name = QLatin1String(known->name);
    const bool listing = name == QLatin1String("search") || name == QLatin1String("duplicates");
    if (listing) parser.addOption(o.kind);
    OfferValues(ctx, "kind", KindHelp.split(QRegularExpression(", | or ")));
    if (listing || name == QLatin1String("same")) parser.addOption(o.json);
    if (name == QLatin1String("scan")) parser.addOption(o.rebuild);
    // The names ParseArguments demands; orMore lets the last one repeat. add, remove and search
    // take one or more, same takes exactly two, and the others leave the list empty.
    QStringList positional;
    bool orMore = false;
    if (name == QLatin1String("add") || name == QLatin1String("remove")) {
        positional = {"DIR"};
        orMore = true;
        parser.addPositionalArgument("DIR",
                                     name == QLatin1String("add") ? "A folder to index, with its sub-folders."
                                                                  : "A folder of the library.",
                                     "DIR...");
    } else if (name == QLatin1String("search")) {
        positional = {"WORD"};
        orMore = true;
        parser.addPositionalArgument("WORD", "A word the name or comment holds (any case).", "WORD...");
    } else if (name == QLatin1String("same")) {
        positional = {"FILE", "ELEMENT"};
        parser.addPositionalArgument("FILE", "The session file that holds the element.");
        parser.addPositionalArgument("ELEMENT", "The element (preset:1-8, pattern:21-40, ...).");
    }
    if (auto code = ParseArguments(ctx, parser, QLatin1String(known->summary) + ' ' + LibraryNotes(name),
                                   positional, orMore))
        return *code;
    const QStringList arguments = parser.positionalArguments();
    // optionNames() holds what was found on the command line, so the answer is simply false for a
    // subcommand that never declared the option.
    const bool json = parser.optionNames().contains(QLatin1String("json"));
    const bool rebuild = parser.optionNames().contains(QLatin1String("rebuild"));
    // Subcommands without --kind get a filled outer optional with nothing inside, which passes the
    // test below and means no filter.
    const auto kind = listing ? KindOption(ctx, parser, o)
                              : std::optional<std::optional<ElementKind>>(std::optional<ElementKind>());
    if (!kind) return Usage;
    std::optional<ElementRef> element;
    if (name == QLatin1String("same")) {
        element = ParseLibraryElementName(arguments[1]);
        if (!element) {
            ctx.error(ctx.args.value(0) + ": \"" + arguments[1] +
                      "\" is not an element: preset:1-8, pattern:21-40, rhythm:21-40 or sequence:1-5");
            return Usage;
        }
    }

    // A program folder named on the command line is made when missing, as the window makes it.
    QString reason;
    // With --library the program folder is not needed and is not made, even if --program-dir is
    // given too.
    if (!parser.isSet(o.library) && parser.isSet(o.programDir) &&
        !MakeProgramDir(ProgramDir(parser.value(o.programDir)), &reason)) {
        ctx.error(ctx.args.value(0) + ": the program folder \"" + parser.value(o.programDir) +
                  "\" cannot be created: " + reason);
        return BadFile;
    }
    // A single word with something in it is enough: "" alone is refused, "" together with bass
    // goes on to the search.
    if (name == QLatin1String("search") &&
        std::all_of(arguments.begin(), arguments.end(),
                    [](const QString& w) { return w.trimmed().isEmpty(); })) {
        ctx.error(ctx.args.value(0) + ": give at least one word to look for");
        return Usage;
    }

    // What only reads opens the library for reading: a read-only file or disk can still be searched.
    const bool reads =
        name != QLatin1String("add") && name != QLatin1String("remove") && name != QLatin1String("scan");
    Library library(LibraryPath(parser, o));
    if (auto code = OpenLibrary(ctx, library, rebuild, reads)) return *code;

    if (name == QLatin1String("folders")) {
        const QStringList folders = library.folders();
        if (auto code = LibraryFailed(ctx, library)) return *code;
        for (const QString& folder : folders)
            ctx.out << Shown(folder) << '\n';
        return Ok;
    }
    if (name == QLatin1String("add")) {
        // A folder can be refused on its own while the command goes on with the rest; a returned
        // error means the call failed as a whole, and then no scan is run.
        QStringList refused;
        if (auto error = library.addFolders(arguments, &refused)) {
            ctx.error(Said(*error));
            return BadFile;
        }
        for (const QString& r : refused)
            ctx.error(Said(r));
        const int code = RunScan(ctx, library, false);
        // A refused folder makes an otherwise good run end with BadFile. If the scan itself gave
        // another code, such as that of an interruption, that one is kept.
        return code == Ok && !refused.isEmpty() ? BadFile : code;
    }
    if (name == QLatin1String("remove")) {
        // Taken before the removal, since afterwards a folder that was removed would look like one
        // the library never had.
        const QStringList before = library.folders();
        int code = Ok;
        // Arguments are compared as clean absolute paths: in /home/u the argument sets/../songs/
        // becomes /home/u/songs. An unknown folder is reported and sets the exit code, but
        // removeFolders is still called for the whole list.
        for (const QString& dir : arguments)
            if (!before.contains(QDir::cleanPath(QFileInfo(dir).absoluteFilePath()))) {
                ctx.error("\"" + Said(dir) +
                          "\" is not a folder of the library (zoltctl library folders lists them)");
                code = Found;
            }
        if (auto error = library.removeFolders(arguments)) {
            ctx.error(Said(*error));
            return BadFile;
        }
        return code;
    }
    // --rebuild works twice: OpenLibrary has already been given it for the library file, and here
    // it makes the scan read unchanged files again.
    if (name == QLatin1String("scan")) return RunScan(ctx, library, rebuild);

    std::vector<LibraryElement> found;
    if (name == QLatin1String("search")) {
        // Printed as found, one element held at a time: a library of long names would otherwise be
        // held whole, and again as text.
        size_t listed = 0;
        library.search(arguments, *kind, [&](const LibraryElement& e) {
            if (!json) {
                ctx.out << Shown(e.file) << '\t' << e.element() << '\t' << Shown(e.fullName) << '\n';
            } else {
                // The element as an array of one prints it, indented, between "[\n" and "\n]\n".
                const QString item = ToJson(Array{ElementValue(e)});
                // Two characters go from the front and three from the end, five in all: "[\n
                // {}\n]\n" has 9 characters, and the 4 from position 2 on are "  {}". The
                // separator depends on listed, which is therefore raised only after the element is
                // written.
                ctx.out << (listed == 0 ? "[\n" : ",\n") << QStringView(item).mid(2, item.size() - 5);
            }
            ++listed;
        });
        // With nothing listed no "[" has been written, so the empty array is printed whole. The
        // array is closed before the error check, so the output remains complete JSON even if the
        // search broke off.
        if (json) ctx.out << (listed == 0 ? "[]\n" : "\n]\n");
        if (auto code = LibraryFailed(ctx, library)) return *code;
        return listed == 0 ? Found : Ok;
    }
    if (name == QLatin1String("same")) {
        if (!QFileInfo::exists(arguments[0])) {
            ctx.error("\"" + Said(arguments[0]) + "\" does not exist");
            return BadFile;
        }
        QString error;
        found = library.same(arguments[0], element->kind, element->number, &error);
        if (!error.isEmpty()) {
            ctx.error(Said(error));
            return BadFile;
        }
    } else {
        // JSON gives an array of groups, each an array of elements. In the text form only a blank
        // line parts one group from the next, with none after the last.
        const auto groups = library.duplicates(*kind);
        if (json) {
            Array array;
            for (const auto& group : groups) {
                Array g;
                for (const LibraryElement& e : group)
                    g.push_back(ElementValue(e));
                array.push_back(std::move(g));
            }
            ctx.out << ToJson(array);
        } else {
            for (size_t i = 0; i < groups.size(); ++i) {
                if (i > 0) ctx.out << '\n';
                PrintElements(ctx, groups[i], false);
            }
        }
        if (auto code = LibraryFailed(ctx, library)) return *code;
        return groups.empty() ? Found : Ok;
    }
    // Only same arrives here. An error of the library is reported as such before an empty list can
    // be taken for nothing found.
    if (auto code = LibraryFailed(ctx, library)) return *code;
    PrintElements(ctx, found, json);
    return found.empty() ? Found : Ok;
}

} // namespace

void AddLibraryCommands(std::vector<Command>& table) {
    Command library{"library", "Index, search and compare the session files of chosen folders.", nullptr};
    // The lambda keeps a reference to the table row. It stays valid after the loop because s
    // refers to an element of the static Subcommands, not to a copy.
    for (const Subcommand& s : Subcommands)
        library.subcommands.push_back({QLatin1String(s.name), QLatin1String(s.summary),
                                       [&s](Context& ctx) { return LibrarySubcommand(ctx, s); }});
    table.push_back(std::move(library));
}

} // namespace zolt::cli
