/*
 * Turns an argument list into one run of a zoltctl command and its exit code. Run reads the global
 * options, finds the command and perhaps its subcommand in a table, and calls its function with a
 * Context that holds the arguments and streams. The command's function fills a parser and hands it
 * to ParseArguments, which answers help and usage errors and returns a code when the command has
 * to stop. Window texts of the device layer pass through ForShell on their way to standard error.
 * Signals are kept in process-wide variables that an Interruption object sets up and takes down.
 */
#include "cli/Cli.h"

#include "device/SessionTexts.h"
#include "files/CommandLine.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

#ifndef ZOLT_VERSION
#error "ZOLT_VERSION is set by the build"
#endif

namespace zolt::cli {
namespace {

// A window text on one line: each line break, with the blanks around it, becomes one blank.
QString OneLine(QString text) {
    // CR LF comes first among the alternatives, so the pair gives one blank and not two: "a \r\n
    // b" becomes "a b".
    static const QRegularExpression breaks(QStringLiteral("[ \\t]*(\\r\\n|\\n|\\r)[ \\t]*"));
    return text.replace(breaks, QStringLiteral(" "));
}

// The distance between two words in single-character edits, a swap of two neighbours counting one.
int EditDistance(const QString& a, const QString& b) {
    const qsizetype n = a.size(), m = b.size();
    // d[i][j] is the distance between the first i characters of a and the first j of b. Row and
    // column 0 compare with an empty word, which costs one edit per character.
    std::vector<std::vector<int>> d(size_t(n + 1), std::vector<int>(size_t(m + 1)));
    for (qsizetype i = 0; i <= n; ++i)
        d[size_t(i)][0] = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        d[0][size_t(j)] = int(j);
    for (qsizetype i = 1; i <= n; ++i)
        for (qsizetype j = 1; j <= m; ++j) {
            int& here = d[size_t(i)][size_t(j)];
            // The three ways to get here: drop a character of a, insert one of b, or replace one
            // by the other, which is free when they are equal.
            here = std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                             d[size_t(i - 1)][size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // The last two characters are swapped: "ftech" is 1 away from "fetch" here, where two
            // replacements would make it 2. The tests on i and j come first because the indexes
            // reach two back.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                here = std::min(here, d[size_t(i - 2)][size_t(j - 2)] + 1);
        }
    return d[size_t(n)][size_t(m)];
}

// " (did you mean fetch?)" for the nearest of candidates when it is near enough to be a slip.
QString Nearest(const QString& given, const QStringList& candidates) {
    QString best;
    int bestDistance = std::numeric_limits<int>::max();
    for (const QString& c : candidates) {
        const int d = EditDistance(given, c);
        // Strictly less, so the earlier candidate wins a tie.
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    // At most 2 edits, and fewer than the given word has characters. Otherwise a two-letter word
    // would match any other two-letter word, as "ab" is 2 away from "cd".
    if (best.isEmpty() || bestDistance > 2 || bestDistance >= given.size()) return {};
    return best;
}

// Empty when nothing is near, so callers can append the result to their message without a test.
QString DidYouMean(const QString& given, const QStringList& candidates) {
    const QString near = Nearest(given, candidates);
    return near.isEmpty() ? QString() : ": did you mean " + near + "?";
}

QStringList CommandNames(const std::vector<Command>& table) {
    QStringList names;
    for (const Command& c : table)
        names << c.name;
    return names;
}

void PrintCommandList(QTextStream& out, const std::vector<Command>& table) {
    // The longest name sets the column: with 7 characters, each summary starts after 2 + 7 + 2 =
    // 11.
    qsizetype width = 0;
    for (const Command& c : table)
        width = std::max(width, c.name.size());
    for (const Command& c : table)
        out << "  " << c.name.leftJustified(width + 2) << c.summary << '\n';
}

} // namespace

// Written to standard output when help was asked for and to standard error when the subcommand was
// left out; Run chooses the stream.
void PrintSubcommands(QTextStream& out, const Command& command) {
    out << "Usage: zoltctl " << command.name << " <command> [options] [arguments]\n\n"
        << command.summary << "\n\nCommands:\n";
    PrintCommandList(out, command.subcommands);
    out << "\nRun \"zoltctl help " << command.name << " <command>\" for the options of a command.\n";
}

namespace {

// Texts of the device layer that report success rather than a fault.
bool IsInformation(const QString& text) {
    return text.startsWith(QLatin1String("You are connected to ")) || text == sessiontexts::AllDataSent;
}

// OnSignal touches just the number and the descriptor. g_wake is a std::function, which a signal
// handler must not call, so the socket notifier calls it from the event loop instead.
volatile std::sig_atomic_t g_signal = 0;
volatile int g_wakeFd = -1;
std::function<void()> g_wake;
extern "C" void OnSignal(int number) {
    g_signal = number;
    std::signal(number, SIG_DFL); // a second one ends the program at once
    const int fd = g_wakeFd;
    if (fd >= 0) {
        const char byte = 1;
        // The pipe does not block. If it is full the write fails, which loses nothing: the bytes
        // already waiting wake the loop.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
}

int HelpCommand(Context& ctx) {
    QCommandLineParser parser;
    parser.addPositionalArgument("COMMAND", "The command (and subcommand) whose help is shown.",
                                 "[COMMAND [SUBCOMMAND]]");
    // No required names together with orMore lets any number of words through, none included.
    if (auto code = ParseArguments(ctx, parser,
                                   "Show the help of a command: zoltctl help COMMAND is zoltctl COMMAND "
                                   "--help. Without a command, the list of commands.",
                                   {}, true))
        return *code;
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty()) {
        PrintOverview(ctx.out, AllCommands());
        return Ok;
    }
    // Runs the command again with --help at the end: "help library search" becomes "zoltctl
    // library search --help". The command's own parser then prints the text, so there is no second
    // copy of it to maintain.
    return Run(QStringList{"zoltctl"} + words + QStringList{"--help"}, ctx.out, ctx.err, ctx.in);
}

} // namespace

// Reads the options back from a parser's help text, so options hidden from the help are left out.
// The example below yields the names "o" and "output" with the value name "file".
QList<QCommandLineOption> OptionsInHelp(const QString& help) {
    // "  -o, --output <file>  Write ..." in the "Options:" block, which ends at an empty line.
    static const QRegularExpression entry(QStringLiteral("^  (-[^\\s,]+(?:, -[^\\s,]+)*)(?: <([^>]+)>)?"));
    QList<QCommandLineOption> options;
    bool inOptions = false;
    for (const QString& line : help.split('\n')) {
        // The heading is compared literally, and lines before it, such as the usage and the
        // description, are skipped.
        if (line == QLatin1String("Options:")) {
            inOptions = true;
            continue;
        }
        if (!inOptions) continue;
        if (line.isEmpty()) break;
        const QRegularExpressionMatch m = entry.match(line);
        if (!m.hasMatch()) continue; // a description's second line
        QStringList names;
        for (const QString& n : m.captured(1).split(QLatin1String(", ")))
            names << QString(n).remove(QRegularExpression(QStringLiteral("^-+")));
        // Without a "<...>" part the second capture is empty, which makes the option a plain flag.
        options << QCommandLineOption(names, QString(), m.captured(2));
    }
    return options;
}

// An empty value marks a flag. The last field says whether Run passes the option on to the
// command; it answers version and help itself. The table is static, so the pointer that Run keeps
// to an entry stays valid.
const std::vector<GlobalOption>& GlobalOptions() {
    static const std::vector<GlobalOption> options = {
        {{"port"}, "P", "the ZOLT's serial port", true},
        {{"program-dir"}, "DIR", "the program folder (ERROR.LOG, Library.sqlite)", true},
        {{"library"}, "FILE", "the library file of the library command", true},
        {{"q", "quiet"}, {}, "nothing on standard error but errors", true},
        {{"v", "verbose"}, {}, "the device exchange on standard error", true},
        {{"V", "version"}, {}, "the version", false},
        {{"h", "help"}, {}, "this help", false},
    };
    return options;
}

void PrintOverview(QTextStream& out, const std::vector<Command>& table) {
    out << "Usage: zoltctl [global options] <command> [options] [arguments]\n\n"
           "The ZOLT session librarian on the command line.\n\nCommands:\n";
    PrintCommandList(out, table);
    out << "\nGlobal options (before the command or among its options; each applies to the commands that "
           "take "
           "it):\n";
    // Filled in the order of GlobalOptions, because the loop that prints pairs the two lists by
    // index. The widest entry is "--program-dir DIR" with 17 characters, so the texts start after
    // 2 + 17 + 2 = 21.
    QStringList shown;
    for (const GlobalOption& o : GlobalOptions()) {
        QStringList names;
        for (const QString& n : o.names)
            names << (n.size() == 1 ? "-" : "--") + n;
        shown << names.join(", ") + (o.value.isEmpty() ? QString() : " " + o.value);
    }
    qsizetype width = 0;
    for (const QString& s : shown)
        width = std::max(width, s.size());
    for (size_t i = 0; i < GlobalOptions().size(); ++i)
        out << "  " << shown[qsizetype(i)].leftJustified(width + 2) << GlobalOptions()[i].text << '\n';
    out << "\nRun \"zoltctl help <command>\" for the options of a command.\n"
           "Exit codes: 0 ok, 1 difference or problem found (or --yes needed), 2 usage, 3 device or port\n"
           "error (nothing written), 4 file that cannot be read or written, 130/143 interrupted.\n";
}

QString VersionText(const QString& program) {
    return program + " " + QStringLiteral(ZOLT_VERSION);
}

// Zero until a signal arrives. The number outlives the Interruption object and is cleared when the
// next one is made. The interrupted exit codes in the overview are 128 plus this number: 130 for
// SIGINT (2), 143 for SIGTERM (15).
int InterruptSignal() {
    return g_signal;
}

// One object at a time: the signal number, the descriptor and the handlers belong to the whole
// process, so a second object would take over the first one's pipe, and destroying either would
// switch off both.
Interruption::Interruption() {
    g_signal = 0;
    // The notifier needs an application's event loop. Without one, or when no pipe can be made,
    // the handlers are still installed and the signal shows through InterruptSignal alone.
    if (QCoreApplication::instance() && ::pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) == 0) {
        m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [fd = m_pipe[0]] {
            char buf[16];
            // Emptied completely, or the notifier would fire again at once for the bytes left
            // behind.
            while (::read(fd, buf, sizeof buf) > 0) {
            }
            if (g_wake) g_wake();
        });
        // Set once the notifier is listening and before the handlers are installed, so the first
        // signal already finds the pipe ready.
        g_wakeFd = m_pipe[1];
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

Interruption::~Interruption() {
    // The order matters: the handlers go first, so none can write to a closed descriptor, and the
    // notifier goes before the pipe it watches.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_wakeFd = -1;
    delete m_notifier;
    for (int fd : m_pipe)
        if (fd >= 0) ::close(fd);
}

// Called from the event loop and not from the handler, so it may do ordinary work. An empty
// function is allowed and is skipped.
void Interruption::SetWake(std::function<void()> wake) {
    g_wake = std::move(wake);
}

QString ForShell(const QString& text) {
    namespace ST = sessiontexts;
    static const QString Ports = QStringLiteral("zoltctl ports lists the ports");
    // Applied in this order, each to the result of the one before: the first needs the line break
    // that the next two remove. The patterns repeat the window texts letter by letter, CR LF
    // included, so a text reworded elsewhere passes through unchanged. The last is built from the
    // constant and follows it.
    static const std::pair<QRegularExpression, QString> rewrites[] = {
        // The first line is a sentence of its own.
        {QRegularExpression("^(ZOLT failed to connect to [^\r\n]*)\r\n"), "\\1.\r\n"},
        {QRegularExpression("\r\nGo to Setup and select an? new port\\."), " (" + Ports + ")."},
        {QRegularExpression("\r\nGo to Setup and select the ZOLT Port\\."),
         ": give it with --port (" + Ports + ")."},
        {QRegularExpression("You might have the wrong serial port \r\n Check in Settings"),
         "You might have the wrong serial port (" + Ports + ")."},
        {QRegularExpression("Try selecting another serial port\\."), "Try another port (" + Ports + ")."},
        {QRegularExpression(", then connect again from Setup\\."), ", then run the command again."},
        {QRegularExpression(QRegularExpression::escape(ST::NoChordSeqBuffer)),
         "A chord sequence has no buffer: --store saves it into the device's flash memory."},
    };
    QString out = text;
    for (const auto& [from, to] : rewrites)
        out.replace(from, to);
    return out;
}

void Context::error(const QString& text) {
    // Qt::endl also flushes, so the line appears at once and keeps its place among other output.
    err << "zoltctl: " << OneLine(text) << Qt::endl;
}

void Context::info(const QString& text) {
    if (!quiet) error(text);
}

void ConsoleDialogs::message(const QString& text) {
    // Has to come before error() or info(), which turn the line breaks that ForShell looks for
    // into blanks.
    QString shown = ForShell(text);
    if (!errorLogPath.isEmpty())
        shown.replace(QLatin1String("Please check the ERROR.LOG in the program directory"),
                      "See " + errorLogPath);
    // Recorded even when echo is off, so a caller can silence the output and still inspect what
    // was said.
    messages << shown;
    if (!echo) return;
    // Judged by the original text, since the rewritten one need no longer match.
    if (IsInformation(text))
        m_ctx.info(shown);
    else
        m_ctx.error(shown);
}

// Never waits for input. A No is explained as an error, so --quiet does not hide why nothing was
// done; a Yes is silent.
bool ConsoleDialogs::question(const QString& title, const QString& text) {
    if (!m_yes) m_ctx.error(title + " " + text + " (answered No; --yes answers Yes)");
    return m_yes;
}

// Does nothing unless the command is being described, so commands can call it freely. They have to
// do so before ParseArguments, whose result ends them in that case. With "format" and when "json"
// the entry is named "format --json".
void OfferValues(Context& ctx, const QString& option, const QStringList& values, const QString& when) {
    if (ctx.describe)
        ctx.describe->values.emplace_back(when.isEmpty() ? option : option + " --" + when, values);
}

// A returned code means the caller stops with it; nullopt means the arguments are good and the
// work may start. The caller adds its own options and positional arguments first, since the help
// text read here is built from them.
std::optional<int> ParseArguments(Context& ctx, QCommandLineParser& parser, const QString& description,
                                  const QStringList& positional, bool orMore) {
    parser.setApplicationDescription(description);
    // A single dash followed by several letters is one long option: "-port" means "--port", and
    // "-qv" is not -q with -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    const QCommandLineOption quiet({"q", "quiet"}, "Nothing on standard error but errors.");
    QCommandLineOption verbose({"v", "verbose"}, "Show the device exchange on standard error.");
    // -v is shown by the commands that talk to the device (they take --port); the others take it
    // from the global options unseen, since it says nothing there.
    if (!parser.helpText().contains(QLatin1String("--port")))
        verbose.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({help, quiet, verbose});
    // Run puts the command's name in front, where the parser expects the program's name and skips
    // it.
    const QString name = ctx.args.value(0);
    // The parser names the running program in its usage line; zoltctl names the command instead.
    const auto helpText = [&] {
        QString text = parser.helpText();
        const qsizetype end = text.indexOf('\n');
        QString usage = text.left(end);
        // Everything from the first " [" on is kept: "Usage: /usr/bin/zoltctl [options] FILE"
        // becomes "Usage: zoltctl fetch [options] FILE" for the command fetch.
        const qsizetype options = usage.indexOf(QLatin1String(" ["));
        usage = "Usage: zoltctl " + name + (options >= 0 ? usage.mid(options) : QString());
        return usage + text.mid(end);
    };
    // The command is only being asked about itself: its help and options are recorded, nothing is
    // parsed, and the returned Ok keeps it from doing its work.
    if (ctx.describe) {
        ctx.describe->help = helpText();
        ctx.describe->options = OptionsInHelp(ctx.describe->help);
        ctx.describe->positional = positional;
        ctx.describe->orMore = orMore;
        return Ok;
    }
    if (!parser.parse(ctx.args)) {
        const QStringList unknown = parser.unknownOptionNames();
        // The options are all known, so the fault is another one, such as a missing value.
        if (unknown.isEmpty()) {
            ctx.error(name + ": " + CommandLineError(parser) + " (zoltctl " + name +
                      " --help lists the options)");
        } else {
            // The parser reports the name without its dashes; they are put back by its length.
            const QString given = (unknown.first().size() == 1 ? "-" : "--") + unknown.first();
            QStringList known;
            for (const QCommandLineOption& o : OptionsInHelp(helpText()))
                for (const QString& n : o.names())
                    if (n.size() > 1) known << "--" + n;
            ctx.error(name + ": unknown option \"" + given + "\"" + DidYouMean(given, known) + " (zoltctl " +
                      name + " --help lists the options)");
        }
        return Usage;
    }
    if (parser.isSet(help)) {
        ctx.out << helpText();
        return Ok;
    }
    QStringList seen;
    for (const QString& option : parser.optionNames()) {
        if (seen.contains(option)) continue;
        seen << option;
        // Global options are handed on, so "zoltctl --port A fetch --port B" is caught here as
        // well. Flags carry no values, and repeating one is accepted.
        if (parser.values(option).size() > 1) {
            ctx.error(name + ": " + (option.size() == 1 ? "-" : "--") + option + " is given more than once");
            return Usage;
        }
    }
    // Combined with the old value, so a setting made before parsing is not switched off.
    ctx.quiet = ctx.quiet || parser.isSet(quiet);
    ctx.verbose = ctx.verbose || parser.isSet(verbose);
    const qsizetype given = parser.positionalArguments().size();
    // With two names in positional, exactly two arguments are accepted, or two and more with
    // orMore.
    if (orMore ? given < positional.size() : given != positional.size()) {
        ctx.error(name + ": expected " +
                  (positional.isEmpty() ? QStringLiteral("no arguments") : positional.join(' ')) +
                  (orMore ? QStringLiteral("...") : QString()) + " (see zoltctl help " + name + ")");
        return Usage;
    }
    return std::nullopt;
}

// The order of these calls is the order in which the overview lists the commands.
std::vector<Command> AllCommands() {
    std::vector<Command> table;
    AddFileCommands(table);
    AddDeviceCommands(table);
    AddSessionDeviceCommands(table);
    AddScalesCommands(table);
    AddEditCommands(table);
    AddLibraryCommands(table);
    table.push_back({"help", "Show the options of a command (zoltctl help COMMAND).", HelpCommand});
    return table;
}

int Run(const QStringList& argv, QTextStream& out, QTextStream& err, QIODevice* in) {
    return Run(argv, out, err, in, AllCommands());
}

// Returns the exit code. The table has to live until the command returns, because the command is
// held by a pointer into it; the overload above passes a temporary that lasts for the whole call.
int Run(const QStringList& argv, QTextStream& out, QTextStream& err, QIODevice* in,
        const std::vector<Command>& table) {
    Context ctx{argv.mid(1), out, err, in};
    // Global options come before the command, git-style; those that belong to commands are handed on
    // to the command's own parser, which refuses them where they do not apply.
    QStringList handOn;
    qsizetype i = 1;
    // Stops at the first word without a dash, the command. A lone "-" is no option and ends the
    // loop too.
    for (; i < argv.size() && argv[i].startsWith('-') && argv[i] != QLatin1String("-"); ++i) {
        const QString& a = argv[i];
        if (a == QLatin1String("--version") || a == QLatin1String("-V")) {
            out << VersionText(QStringLiteral("zoltctl")) << '\n';
            return Ok;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            PrintOverview(out, table);
            return Ok;
        }
        const GlobalOption* global = nullptr;
        QStringList known;
        for (const GlobalOption& o : GlobalOptions())
            for (const QString& n : o.names) {
                const QString option = (n.size() == 1 ? "-" : "--") + n;
                known << option;
                // The "=" form counts only for options that take a value: "--port=P" is found,
                // while "--quiet=1" is refused as unknown.
                if (a == option || (!o.value.isEmpty() && a.startsWith(option + '='))) global = &o;
            }
        if (!global || !global->handedOn) {
            ctx.error("unknown global option \"" + a + "\"" + DidYouMean(a, known) +
                      " (zoltctl --help lists them)");
            return Usage;
        }
        handOn << a;
        if (!global->value.isEmpty() && !a.contains('=')) {
            if (i + 1 >= argv.size()) {
                ctx.error(a + " needs a value (zoltctl --help lists the global options)");
                return Usage;
            }
            // The word after the option is its value whatever it looks like, so the loop must step
            // over it or take it for the command.
            handOn << argv[++i];
        }
    }
    const QString name = argv.value(i);
    QStringList rest = argv.mid(i + 1);
    if (name.isEmpty()) {
        if (!handOn.isEmpty()) {
            ctx.error("a command is missing after \"" + handOn.join(' ') +
                      "\" (zoltctl --help lists the commands)");
            return Usage;
        }
        PrintOverview(err, table);
        return Usage;
    }
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == name; });
    if (found == table.end()) {
        ctx.error("unknown command \"" + name + "\"" + DidYouMean(name, CommandNames(table)) +
                  " (zoltctl --help lists the commands)");
        return Usage;
    }
    const Command* command = &*found;
    QString shownName = name;
    if (!command->subcommands.empty()) {
        // Options may come between the command and its subcommand ("library --library F search"):
        // they go on to the subcommand.
        QStringList before;
        // Help stops the loop, so that it lands in the subcommand's place and is answered below.
        while (!rest.isEmpty() && rest.first().startsWith('-') && rest.first() != QLatin1String("-") &&
               rest.first() != QLatin1String("--help") && rest.first() != QLatin1String("-h")) {
            const QString option = rest.takeFirst();
            before << option;
            // Only a global option with a value brings the next word along. Without this, F in
            // "--library F search" would be taken for the subcommand.
            for (const GlobalOption& o : GlobalOptions())
                if (!o.value.isEmpty() && !option.contains('=') && o.names.contains(option.mid(2)) &&
                    !rest.isEmpty())
                    before << rest.takeFirst();
        }
        // The subcommand moves to the front with the collected options right behind it: "--library
        // F search x" becomes "search --library F x".
        rest = rest.mid(0, 1) + before + rest.mid(1);
        const QString sub = rest.value(0);
        if (sub == QLatin1String("--help") || sub == QLatin1String("-h")) {
            PrintSubcommands(out, *command);
            return Ok;
        }
        if (sub.isEmpty()) {
            PrintSubcommands(err, *command);
            return Usage;
        }
        const auto s = std::find_if(command->subcommands.begin(), command->subcommands.end(),
                                    [&](const Command& c) { return c.name == sub; });
        if (s == command->subcommands.end()) {
            ctx.error(name + ": unknown command \"" + sub + "\"" +
                      DidYouMean(sub, CommandNames(command->subcommands)) + " (zoltctl " + name +
                      " --help lists them)");
            return Usage;
        }
        command = &*s;
        shownName = name + " " + sub;
        rest = rest.mid(1);
    }
    // "zoltctl --port P library --quiet search x" arrives here as "library search", "--port", "P",
    // "--quiet", "x". The two-word name is one element, so ParseArguments can show it whole.
    ctx.args = QStringList{shownName} + handOn + rest;
    const int code = command->run(ctx);
    out.flush();
    err.flush();
    return code;
}

} // namespace zolt::cli
