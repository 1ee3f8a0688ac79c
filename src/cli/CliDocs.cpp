#include "cli/CliDocs.h"

#include <QRegularExpression>

#include <stdexcept>

namespace zolt::cli {
namespace {

// What the completion offers as the value of an option, by the option's name or its value's name.
struct ValueCompletion {
    const char* option; // long name, or nullptr to match by value name
    const char* value;  // value name (case-insensitive part), when option is nullptr
    const char* bash;   // the completion code
};
const ValueCompletion ValueCompletions[] = {
    {"port", nullptr, "_zoltctl_ports"},
    {"program-dir", nullptr, "COMPREPLY=($(compgen -d -- \"$cur\"))"},
    {"only", nullptr, "COMPREPLY=($(compgen -W \"presets patterns rhythms sequences\" -- \"$cur\"))"},
    {"element", nullptr,
     "COMPREPLY=($(compgen -W \"preset: pattern: rhythm: sequence:\" -- \"$cur\")); compopt -o nospace "
     "2>/dev/null"},
    {nullptr, "file", "_zoltctl_files"},
    {nullptr, "dir", "COMPREPLY=($(compgen -d -- \"$cur\"))"},
};

QString ValueCode(const QCommandLineOption& o) {
    for (const ValueCompletion& v : ValueCompletions) {
        if (v.option ? o.names().contains(QLatin1String(v.option))
                     : o.valueName().contains(QLatin1String(v.value), Qt::CaseInsensitive))
            return QString::fromLatin1(v.bash);
    }
    return QStringLiteral(":"); // a value of its own: nothing to offer
}

QString Dashed(const QString& name) {
    return (name.size() == 1 ? "-" : "--") + name;
}

QStringList Spellings(const QList<QCommandLineOption>& options) {
    QStringList all;
    for (const QCommandLineOption& o : options)
        for (const QString& n : o.names())
            all << Dashed(n);
    return all;
}

// A shell function name for a command ("library add" -> "library_add").
QString Ident(const QString& name) {
    QString id = name;
    id.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
    return id;
}

// The completion of one command (or subcommand) once its name is known: a case on the word before
// the cursor for options with values, then options or arguments.
QString CommandCase(const DescribedCommand& c) {
    QString text;
    text += "_zoltctl_" + Ident(c.name) + "() {\n";
    QStringList valued;
    for (const QCommandLineOption& o : c.options)
        if (!o.valueName().isEmpty()) {
            QStringList names;
            for (const QString& n : o.names())
                names << Dashed(n);
            valued << "        " + names.join(" | ") + ")\n            " + ValueCode(o) +
                          "\n            return 0 ;;\n";
        }
    if (!valued.isEmpty()) text += "    case $prev in\n" + valued.join("") + "    esac\n";
    text += "    if [[ $cur == -* ]]; then\n        COMPREPLY=($(compgen -W \"" +
            Spellings(c.options).join(' ') + "\" -- \"$cur\"))\n";
    if (c.name == QLatin1String("help"))
        text += "    else\n        COMPREPLY=($(compgen -W \"$_zoltctl_commands\" -- \"$cur\"))\n";
    else if (!c.positional.isEmpty())
        text += "    else\n        _zoltctl_files\n";
    text += "    fi\n}\n";
    return text;
}

} // namespace

std::vector<DescribedCommand> DescribeCommands(const std::vector<Command>& table) {
    std::vector<DescribedCommand> described;
    for (const Command& c : table) {
        DescribedCommand d{c.name, c.summary, {}, {}, {}, {}};
        QString help, ignored;
        QTextStream out(&help), quiet(&ignored);
        if (!c.subcommands.empty()) {
            PrintSubcommands(out, c);
            out.flush();
            d.help = help;
            d.options = {QCommandLineOption({"h", "help"}, "Show this help.")};
            for (Command sub : c.subcommands) {
                sub.name = c.name + " " + sub.name;
                auto subs = DescribeCommands({sub});
                d.subcommands.push_back(std::move(subs.front()));
            }
        } else {
            Context asked{{c.name, "--help"}, out, quiet};
            c.run(asked);
            out.flush();
            d.help = help;
            CommandSpec spec;
            Context ctx{{c.name}, quiet, quiet};
            ctx.describe = &spec;
            c.run(ctx);
            if (spec.options.isEmpty())
                throw std::runtime_error(
                    "zoltctl " + c.name.toStdString() +
                    " declared no options: its parser does not go through ParseArguments");
            d.options = spec.options;
            d.positional = spec.positional;
        }
        if (d.help.isEmpty())
            throw std::runtime_error("zoltctl " + c.name.toStdString() + " --help printed nothing");
        described.push_back(std::move(d));
    }
    return described;
}

QString RoffText(const QString& text) {
    QString t = text;
    t.replace('\\', QLatin1String("\\e"));
    t.replace('-', QLatin1String("\\-"));
    // A line starting with "." or "'" would be a request.
    t.replace(QRegularExpression("(^|\\n)([.'])"), "\\1\\\\&\\2");
    if (t.endsWith('\n')) t.chop(1);
    return t;
}

QString ManPage(const std::vector<DescribedCommand>& commands, const QString& overview,
                const QString& version, const QString& date, const QString& extraSections) {
    QString page;
    page += ".TH ZOLTCTL 1 \"" + date + "\" \"zoltctl " + version + "\" \"User Commands\"\n";
    page += ".SH NAME\nzoltctl \\- the ZOLT session librarian on the command line\n";
    page += ".SH SYNOPSIS\n.B zoltctl\n[\\fIglobal options\\fR] \\fIcommand\\fR [\\fIoptions\\fR] "
            "[\\fIarguments\\fR]\n";
    page += ".SH DESCRIPTION\n.nf\n" + RoffText(overview) + "\n.fi\n";
    page += ".SH COMMANDS\n";
    const std::function<void(const DescribedCommand&)> add = [&](const DescribedCommand& c) {
        page += ".SS \"" + c.name + "\"\n.nf\n" + RoffText(c.help) + "\n.fi\n";
        for (const DescribedCommand& s : c.subcommands)
            add(s);
    };
    for (const DescribedCommand& c : commands)
        add(c);
    page += extraSections;
    return page;
}

QString BashCompletion(const std::vector<DescribedCommand>& commands) {
    QStringList names, globals, globalValued;
    for (const DescribedCommand& c : commands)
        names << c.name;
    QString globalValues;
    for (const GlobalOption& g : GlobalOptions()) {
        for (const QString& n : g.names)
            globals << Dashed(n);
        if (!g.value.isEmpty()) {
            globalValued << Dashed(g.names.constLast());
            globalValues += "        " + Dashed(g.names.constLast()) + ")\n            " +
                            ValueCode(QCommandLineOption(g.names, g.text, g.value)) +
                            "\n            return ;;\n";
        }
    }

    QString text;
    text += "# bash completion for zoltctl, made from zoltctl's command table when it was built.\n\n";
    text += "_zoltctl_commands=\"" + names.join(' ') + "\"\n\n";
    text += "_zoltctl_files() {\n"
            "    COMPREPLY=($(compgen -f -X '!*.ses' -- \"$cur\") $(compgen -d -- \"$cur\"))\n"
            "    compopt -o filenames 2>/dev/null\n"
            "}\n\n";
    text += "_zoltctl_ports() {\n"
            "    COMPREPLY=($(compgen -W \"$(zoltctl ports 2>/dev/null)\" -- \"$cur\"))\n"
            "    COMPREPLY+=($(compgen -f -- \"${cur:-/dev/tty}\"))\n"
            "}\n\n";
    std::function<void(const DescribedCommand&)> addFunctions = [&](const DescribedCommand& c) {
        if (c.subcommands.empty()) {
            text += CommandCase(c) + "\n";
            return;
        }
        QStringList subs;
        for (const DescribedCommand& s : c.subcommands) {
            subs << s.name.section(' ', -1);
            addFunctions(s);
        }
        text += "_zoltctl_subcommands_" + Ident(c.name) + "=\"" + subs.join(' ') + "\"\n\n";
    };
    for (const DescribedCommand& c : commands)
        addFunctions(c);

    text += "_zoltctl() {\n"
            "    local cur prev words cword\n"
            "    _init_completion 2>/dev/null || {\n"
            "        cur=${COMP_WORDS[COMP_CWORD]}\n"
            "        prev=${COMP_WORDS[COMP_CWORD-1]}\n"
            "        words=(\"${COMP_WORDS[@]}\")\n"
            "        cword=$COMP_CWORD\n"
            "    }\n"
            "    # The command: the first word that is neither a global option nor its value.\n"
            "    local i=1 command=\"\"\n"
            "    while [ \"$i\" -lt \"$cword\" ]; do\n"
            "        case ${words[i]} in\n"
            "            " +
            globalValued.join(" | ") +
            ") i=$((i + 2)) ;;\n"
            "            -*) i=$((i + 1)) ;;\n"
            "            *) command=${words[i]}; break ;;\n"
            "        esac\n"
            "    done\n"
            "    case $prev in\n" +
            globalValues +
            "    esac\n"
            "    if [ -z \"$command\" ]; then\n"
            "        if [[ $cur == -* ]]; then\n"
            "            COMPREPLY=($(compgen -W \"" +
            globals.join(' ') +
            "\" -- \"$cur\"))\n"
            "        else\n"
            "            COMPREPLY=($(compgen -W \"$_zoltctl_commands\" -- \"$cur\"))\n"
            "        fi\n"
            "        return\n"
            "    fi\n"
            "    # A command made of subcommands: the next word that is not an option picks one.\n"
            "    local subs_var=_zoltctl_subcommands_${command//[^A-Za-z0-9]/_}\n"
            "    if [ -n \"${!subs_var:-}\" ]; then\n"
            "        local j=$((i + 1)) sub=\"\"\n"
            "        while [ \"$j\" -lt \"$cword\" ]; do\n"
            "            case ${words[j]} in\n"
            "                -*) j=$((j + 1)) ;;\n"
            "                *) sub=${words[j]}; break ;;\n"
            "            esac\n"
            "        done\n"
            "        if [ -z \"$sub\" ]; then\n"
            "            COMPREPLY=($(compgen -W \"${!subs_var} --help -h\" -- \"$cur\"))\n"
            "            return\n"
            "        fi\n"
            "        command=\"${command}_$sub\"\n"
            "    elif [ \"$command\" = help ] && [ \"$((i + 2))\" -eq \"$cword\" ]; then\n"
            "        # help COMMAND SUBCOMMAND\n"
            "        subs_var=_zoltctl_subcommands_${words[i+1]//[^A-Za-z0-9]/_}\n"
            "        COMPREPLY=($(compgen -W \"${!subs_var:-}\" -- \"$cur\"))\n"
            "        return\n"
            "    fi\n"
            "    command=${command//[^A-Za-z0-9]/_}\n"
            "    if declare -F \"_zoltctl_$command\" >/dev/null; then\n"
            "        \"_zoltctl_$command\"\n"
            "    fi\n"
            "}\n"
            "complete -F _zoltctl zoltctl\n";
    return text;
}

} // namespace zolt::cli
