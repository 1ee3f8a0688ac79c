#include "cli/Cli.h"

#include "device/SessionTexts.h"

#include <QRegularExpression>

#include <csignal>

#ifndef ZOLT_VERSION
#error "ZOLT_VERSION is set by the build"
#endif

namespace zolt::cli {
namespace {

QString OneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace('\n', ' ').replace('\r', ' ');
    return text;
}

void PrintOverview(QTextStream& out, const std::vector<Command>& table) {
    out << "Usage: zoltctl [global options] <command> [options] [arguments]\n\n"
           "The ZOLT session librarian on the command line.\n\nCommands:\n";
    qsizetype width = 0;
    for (const Command& c : table)
        width = std::max(width, c.name.size());
    for (const Command& c : table)
        out << "  " << c.name.leftJustified(width + 2) << c.summary << '\n';
    out << "\nGlobal options (before the command; each applies to the commands that take it):\n"
           "  --port P           the ZOLT's serial port\n"
           "  --program-dir DIR  the program folder (ERROR.LOG, Library.sqlite)\n"
           "  --library FILE     the library file of the library command\n"
           "  -q, --quiet        nothing on standard error but errors\n"
           "  -v, --verbose      the device exchange on standard error\n"
           "  -V, --version      the version\n"
           "\nRun \"zoltctl help <command>\" for the options of a command.\n"
           "Exit codes: 0 ok, 1 difference or problem found (or --yes needed), 2 usage, 3 device or port\n"
           "error (nothing written), 4 file that cannot be read or written, 130/143 interrupted.\n";
}

// Texts of the device layer that report success rather than a fault.
bool IsInformation(const QString& text) {
    return text.startsWith(QLatin1String("You are connected to ")) || text == sessiontexts::AllDataSent;
}

volatile std::sig_atomic_t g_signal = 0;
extern "C" void OnSignal(int number) {
    g_signal = number;
    std::signal(number, SIG_DFL); // a second one ends the program at once
}

} // namespace

QString VersionText(const QString& program) {
    return program + " " + QStringLiteral(ZOLT_VERSION);
}

int InterruptSignal() {
    return g_signal;
}

Interruption::Interruption() {
    g_signal = 0;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

Interruption::~Interruption() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

QString ForShell(const QString& text) {
    namespace ST = sessiontexts;
    static const QString Ports = QStringLiteral("zoltctl ports lists the ports");
    static const std::pair<QRegularExpression, QString> rewrites[] = {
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
    err << "zoltctl: " << OneLine(text) << Qt::endl;
}

void Context::info(const QString& text) {
    if (!quiet) error(text);
}

void ConsoleDialogs::message(const QString& text) {
    QString shown = ForShell(text);
    if (!errorLogPath.isEmpty())
        shown.replace(QLatin1String("Please check the ERROR.LOG in the program directory"),
                      "See " + errorLogPath);
    messages << shown;
    if (!echo) return;
    if (IsInformation(text))
        m_ctx.info(shown);
    else
        m_ctx.error(shown);
}

bool ConsoleDialogs::question(const QString& title, const QString& text) {
    if (!m_yes) m_ctx.error(title + " " + text + " (answered No; --yes answers Yes)");
    return m_yes;
}

std::optional<int> ParseArguments(Context& ctx, QCommandLineParser& parser, const QString& description,
                                  const QStringList& positional, bool orMore) {
    parser.setApplicationDescription(description);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    const QCommandLineOption quiet({"q", "quiet"}, "Nothing on standard error but errors.");
    const QCommandLineOption verbose({"v", "verbose"}, "Show the device exchange on standard error.");
    parser.addOptions({help, quiet, verbose});
    const QString name = ctx.args.value(0);
    if (!parser.parse(ctx.args)) {
        ctx.error(name + ": " + parser.errorText());
        return Usage;
    }
    if (parser.isSet(help)) {
        // The parser names the running program in its usage line; zoltctl names the command instead.
        QString text = parser.helpText();
        const qsizetype end = text.indexOf('\n');
        QString usage = text.left(end);
        const qsizetype options = usage.indexOf(QLatin1String(" ["));
        usage = "Usage: zoltctl " + name + (options >= 0 ? usage.mid(options) : QString());
        ctx.out << usage << text.mid(end);
        return Ok;
    }
    QStringList seen;
    for (const QString& option : parser.optionNames()) {
        if (seen.contains(option)) continue;
        seen << option;
        if (parser.values(option).size() > 1) {
            ctx.error(name + ": " + (option.size() == 1 ? "-" : "--") + option + " is given more than once");
            return Usage;
        }
    }
    ctx.quiet = ctx.quiet || parser.isSet(quiet);
    ctx.verbose = ctx.verbose || parser.isSet(verbose);
    const qsizetype given = parser.positionalArguments().size();
    if (orMore ? given < positional.size() : given != positional.size()) {
        ctx.error(name + ": expected " +
                  (positional.isEmpty() ? QStringLiteral("no arguments") : positional.join(' ')) +
                  (orMore ? QStringLiteral("...") : QString()) + " (see zoltctl help " + name + ")");
        return Usage;
    }
    return std::nullopt;
}

std::vector<Command> AllCommands() {
    std::vector<Command> table;
    AddFileCommands(table);
    AddDeviceCommands(table);
    AddSessionDeviceCommands(table);
    AddScalesCommands(table);
    AddEditCommands(table);
    AddLibraryCommands(table);
    return table;
}

int Run(const QStringList& argv, QTextStream& out, QTextStream& err, QIODevice* in) {
    const std::vector<Command> table = AllCommands();
    Context ctx{argv.mid(1), out, err, in};
    // Global options come before the command, git-style; those that belong to commands are handed on
    // to the command's own parser, which refuses them where they do not apply.
    QStringList handOn;
    qsizetype i = 1;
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
        if (a == QLatin1String("-q") || a == QLatin1String("--quiet") || a == QLatin1String("-v") ||
            a == QLatin1String("--verbose")) {
            handOn << a;
            continue;
        }
        bool valued = false;
        for (const char* option : {"--port", "--program-dir", "--library"}) {
            const QLatin1String o(option);
            if (a == o && i + 1 < argv.size()) {
                handOn << a << argv[++i];
                valued = true;
            } else if (a.startsWith(o + QLatin1Char('='))) {
                handOn << a;
                valued = true;
            }
        }
        if (!valued) {
            ctx.error("unknown global option \"" + a + "\" (zoltctl --help lists them)");
            return Usage;
        }
    }
    QString name = argv.value(i);
    QStringList rest = argv.mid(i + 1);
    if (name.isEmpty()) {
        PrintOverview(err, table);
        return Usage;
    }
    if (name == QLatin1String("help")) {
        if (rest.isEmpty()) {
            PrintOverview(out, table);
            return Ok;
        }
        name = rest.first();
        rest = {QStringLiteral("--help")};
    }
    for (const Command& c : table) {
        if (c.name == name) {
            ctx.args = QStringList{name} + handOn + rest;
            const int code = c.run(ctx);
            out.flush();
            err.flush();
            return code;
        }
    }
    ctx.error("unknown command \"" + name + "\" (zoltctl --help lists the commands)");
    return Usage;
}

} // namespace zolt::cli
