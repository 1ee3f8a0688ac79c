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

#include <QDir>
#include <QFileInfo>

namespace zolt::cli {
namespace {

const QString KindHelp = QStringLiteral("preset, pattern, rhythm or sequence");

struct Subcommand {
    const char* name;
    const char* arguments;
    const char* summary;
};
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

void PrintLibraryHelp(QTextStream& out) {
    out << "Usage: zoltctl library [options] <subcommand> [arguments]\n\n"
           "The library of session files: an index of every session file in the folders you choose.\n\n"
           "Subcommands:\n";
    for (const Subcommand& s : Subcommands)
        out << "  " << QString(QLatin1String(s.name) + ' ' + QLatin1String(s.arguments)).leftJustified(36)
            << s.summary << '\n';
    out << "\nELEMENT as get and edit name it: preset:1-8, pattern:21-40, rhythm:21-40, sequence:1-5.\n"
           "--library FILE: the library file (default: Library.sqlite in the program folder).\n"
           "Found elements print as FILE<TAB>ELEMENT<TAB>NAME, sorted by file then element; a tab, line "
           "break or\nbackslash in FILE or NAME prints as \\t, \\n, \\r or \\\\.\n"
           "Exit codes: 0 done or found, 1 nothing found, 2 usage, 4 the library file or FILE cannot be "
           "used,\n130 interrupted (what was scanned is kept).\n";
}

QString Shown(QString text) {
    text.replace('\\', QLatin1String("\\\\"));
    text.replace('\t', QLatin1String("\\t"));
    text.replace('\n', QLatin1String("\\n"));
    text.replace('\r', QLatin1String("\\r"));
    return text;
}

Value ElementValue(const LibraryElement& e) {
    return Object{{"file", e.file},   {"element", e.element()}, {"kind", ElementKindName(e.kind)},
                  {"slot", e.number}, {"name", e.fullName},     {"comment", e.comment},
                  {"same", e.same}};
}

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
    QCommandLineOption port{"port", "Not used by the library.", "P"};
    QCommandLineOption kind{"kind", "Only elements of kind K: " + KindHelp + ".", "K"};
    QCommandLineOption json{"json", "Print the elements as JSON."};
    QCommandLineOption rebuild{"rebuild",
                               "Read every file again; replace a damaged or foreign library file."};
};

// Opens the library the options name. Returns an exit code when it cannot be used.
std::optional<int> OpenLibrary(Context& ctx, const QCommandLineParser& parser, const Options& o,
                               Library& library, bool rebuild) {
    const LibraryStatus status = library.open(rebuild);
    if (status.ok()) {
        if (status.code == LibraryStatus::Rebuilt)
            ctx.info("the library \"" + library.path() +
                     "\" was made by an earlier version and was rebuilt; its folders are kept, the next scan "
                     "reads every file");
        return std::nullopt;
    }
    QString text = status.message;
    if (status.code == LibraryStatus::Corrupt || status.code == LibraryStatus::Foreign)
        text += QStringLiteral(" \"zoltctl library scan --rebuild\" does so.");
    ctx.error(text);
    Q_UNUSED(parser);
    Q_UNUSED(o);
    return BadFile;
}

QString LibraryPath(const QCommandLineParser& parser, const Options& o) {
    if (parser.isSet(o.library)) return parser.value(o.library);
    return DefaultLibraryPath(ProgramDir(parser.value(o.programDir)));
}

std::optional<std::optional<ElementKind>> KindOption(Context& ctx, const QCommandLineParser& parser,
                                                     const Options& o) {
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
    hooks.cancelled = [&] { return interruption.requested(); };
    hooks.progress = [&](int done, int total, const QString& file) {
        progress.status(QFileInfo(file).fileName());
        progress.progress(done, total);
    };
    const ScanSummary s = library.scan(hooks);
    progress.done();
    for (const QString& problem : s.problems)
        ctx.error(problem);
    for (const RefusedFile& r : s.refusedFiles)
        ctx.error(Shown(r.path) + ": " + r.reason);
    if (!s.ok()) {
        ctx.error(s.error);
        return BadFile;
    }
    ctx.out << QStringLiteral("%1 read, %2 unchanged, %3 removed, %4 refused\n")
                   .arg(s.read)
                   .arg(s.unchanged)
                   .arg(s.removed)
                   .arg(s.refused);
    if (s.cancelled) {
        ctx.error(QStringLiteral("interrupted: the files read so far are kept; scan again to go on"));
        return interruption.exitCode();
    }
    return Ok;
}

int LibraryCommand(Context& ctx) {
    // The subcommand is the first argument that is neither an option nor an option's value.
    static const QStringList valued = {"--library", "--program-dir", "--port", "--kind"};
    qsizetype at = 1;
    for (; at < ctx.args.size(); ++at) {
        const QString& a = ctx.args[at];
        if (valued.contains(a)) {
            ++at;
            continue;
        }
        if (!a.startsWith('-') || a == QLatin1String("-")) break;
    }
    if (at >= ctx.args.size()) {
        if (ctx.args.contains(QLatin1String("--help")) || ctx.args.contains(QLatin1String("-h"))) {
            PrintLibraryHelp(ctx.out);
            return Ok;
        }
        PrintLibraryHelp(ctx.err);
        return Usage;
    }
    const QString sub = ctx.args[at];
    const Subcommand* known = nullptr;
    for (const Subcommand& s : Subcommands)
        if (sub == QLatin1String(s.name)) known = &s;
    if (!known) {
        ctx.error("library: unknown subcommand \"" + sub + "\" (zoltctl help library lists them)");
        return Usage;
    }
    QStringList args = ctx.args;
    args.removeAt(at);
    args[0] = "library " + sub;
    ctx.args = args;

    Options o;
    QCommandLineParser parser;
    parser.addOptions({o.library, o.programDir, o.port});
    const QString name = QLatin1String(known->name);
    const bool listing = name == QLatin1String("search") || name == QLatin1String("duplicates");
    if (listing) parser.addOption(o.kind);
    if (listing || name == QLatin1String("same")) parser.addOption(o.json);
    if (name == QLatin1String("scan")) parser.addOption(o.rebuild);
    QStringList positional;
    bool orMore = false;
    if (name == QLatin1String("add") || name == QLatin1String("remove")) {
        positional = {"DIR"};
        orMore = true;
    } else if (name == QLatin1String("search")) {
        positional = {"WORD"};
        orMore = true;
    } else if (name == QLatin1String("same")) {
        positional = {"FILE", "ELEMENT"};
    }
    for (const QString& p : positional)
        parser.addPositionalArgument(p, QString());
    if (auto code = ParseArguments(ctx, parser, QLatin1String(known->summary), positional, orMore))
        return *code;
    const QStringList arguments = parser.positionalArguments();
    const bool json = parser.optionNames().contains(QLatin1String("json"));
    const bool rebuild = parser.optionNames().contains(QLatin1String("rebuild"));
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

    Library library(LibraryPath(parser, o));
    if (auto code = OpenLibrary(ctx, parser, o, library, rebuild)) return *code;

    if (name == QLatin1String("folders")) {
        for (const QString& folder : library.folders())
            ctx.out << folder << '\n';
        return Ok;
    }
    if (name == QLatin1String("add")) {
        QStringList refused;
        if (auto error = library.addFolders(arguments, &refused)) {
            ctx.error(*error);
            return BadFile;
        }
        for (const QString& r : refused)
            ctx.error(r);
        const int code = RunScan(ctx, library, false);
        return code == Ok && !refused.isEmpty() ? BadFile : code;
    }
    if (name == QLatin1String("remove")) {
        const QStringList before = library.folders();
        int code = Ok;
        for (const QString& dir : arguments)
            if (!before.contains(QDir::cleanPath(QFileInfo(dir).absoluteFilePath()))) {
                ctx.error("\"" + dir +
                          "\" is not a folder of the library (zoltctl library folders lists them)");
                code = Found;
            }
        if (auto error = library.removeFolders(arguments)) {
            ctx.error(*error);
            return BadFile;
        }
        return code;
    }
    if (name == QLatin1String("scan")) return RunScan(ctx, library, rebuild);

    std::vector<LibraryElement> found;
    if (name == QLatin1String("search")) {
        found = library.search(arguments, *kind);
    } else if (name == QLatin1String("same")) {
        if (!QFileInfo::exists(arguments[0])) {
            ctx.error("\"" + arguments[0] + "\" does not exist");
            return BadFile;
        }
        QString error;
        found = library.same(arguments[0], element->kind, element->number, &error);
        if (!error.isEmpty()) {
            ctx.error(error);
            return BadFile;
        }
    } else {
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
        if (!library.lastError().isEmpty()) {
            ctx.error(library.lastError());
            return BadFile;
        }
        return groups.empty() ? Found : Ok;
    }
    if (!library.lastError().isEmpty()) {
        ctx.error(library.lastError());
        return BadFile;
    }
    PrintElements(ctx, found, json);
    return found.empty() ? Found : Ok;
}

} // namespace

void AddLibraryCommands(std::vector<Command>& table) {
    table.push_back(
        {"library", "Index, search and compare the session files of chosen folders.", LibraryCommand});
}

} // namespace zolt::cli
