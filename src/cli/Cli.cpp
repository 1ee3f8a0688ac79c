#include "cli/Cli.h"

namespace zolt::cli {
namespace {

QString OneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace('\n', ' ').replace('\r', ' ');
    return text;
}

void PrintOverview(QTextStream& out, const std::vector<Command>& table) {
    out << "Usage: zoltctl <command> [options] [arguments]\n\n"
           "The ZOLT session librarian on the command line.\n\nCommands:\n";
    qsizetype width = 0;
    for (const Command& c : table)
        width = std::max(width, c.name.size());
    for (const Command& c : table)
        out << "  " << c.name.leftJustified(width + 2) << c.summary << '\n';
    out << "\nRun \"zoltctl <command> --help\" for the options of a command.\n"
           "Exit codes: 0 ok, 1 difference or problem found, 2 usage, 3 device or port error, 4 bad file.\n";
}

} // namespace

void Context::error(const QString& text) { err << "zoltctl: " << OneLine(text) << Qt::endl; }

void ConsoleDialogs::message(const QString& text) {
    messages << text;
    if (echo)
        m_ctx.error(text);
}

bool ConsoleDialogs::question(const QString& title, const QString& text) {
    if (!m_yes)
        m_ctx.error(title + " " + text + " (answered No; --yes answers Yes)");
    return m_yes;
}

std::optional<int> ParseArguments(Context& ctx, QCommandLineParser& parser, const QString& description,
                                  const QStringList& positional, bool orMore) {
    parser.setApplicationDescription(description);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    parser.addOption(help);
    if (!parser.parse(ctx.args)) {
        ctx.error(ctx.args.value(0) + ": " + parser.errorText());
        return Usage;
    }
    if (parser.isSet(help)) {
        // The parser names the running program in its usage line; zoltctl names the command instead.
        QString text = parser.helpText();
        const qsizetype end = text.indexOf('\n');
        QString usage = text.left(end);
        const qsizetype options = usage.indexOf(QLatin1String(" ["));
        usage = "Usage: zoltctl " + ctx.args.value(0) + (options >= 0 ? usage.mid(options) : QString());
        ctx.out << usage << text.mid(end);
        return Ok;
    }
    const qsizetype given = parser.positionalArguments().size();
    if (orMore ? given < positional.size() : given != positional.size()) {
        ctx.error(ctx.args.value(0) + ": expected " +
                  (positional.isEmpty() ? QStringLiteral("no arguments") : positional.join(' ')) +
                  (orMore ? QStringLiteral("...") : QString()) +
                  " (see zoltctl " + ctx.args.value(0) + " --help)");
        return Usage;
    }
    return std::nullopt;
}

std::vector<Command> AllCommands() {
    std::vector<Command> table;
    AddFileCommands(table);
    AddDeviceCommands(table);
    AddSessionDeviceCommands(table);
    AddEditCommands(table);
    return table;
}

int Run(const QStringList& argv, QTextStream& out, QTextStream& err) {
    const std::vector<Command> table = AllCommands();
    const QString name = argv.value(1);
    if (name.isEmpty()) {
        PrintOverview(err, table);
        return Usage;
    }
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        PrintOverview(out, table);
        return Ok;
    }
    for (const Command& c : table) {
        if (c.name == name) {
            Context ctx{argv.mid(1), out, err};
            const int code = c.run(ctx);
            out.flush();
            err.flush();
            return code;
        }
    }
    Context ctx{argv.mid(1), out, err};
    ctx.error("unknown command \"" + name + "\" (zoltctl --help lists the commands)");
    return Usage;
}

} // namespace zolt::cli
