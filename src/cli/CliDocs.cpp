/*
 * Turns the command table into the text of a man page and of a bash completion script.
 * DescribeCommands comes first: it runs the handlers so that they print their help and declare
 * their options, and follows subcommands down. ManPage and BashCompletion then only format the
 * descriptions it returns. The completion is bash source joined from strings: shared helpers, one
 * function for each command without subcommands, and a dispatcher that finds the command typed and
 * calls its function by name. That name is formed here and again in the shell, so both ways must
 * stay the same.
 */
#include "cli/CliDocs.h"

#include <QRegularExpression>

#include <stdexcept>

namespace zolt::cli {
namespace {

// The shell functions the completion is made of. Each kind of name has a prefix of its own
// (helpers _zoltctl_value_, commands _zoltctl_cmd_), so a command can never take a helper's name.
const QString ValuePrefix = QStringLiteral("_zoltctl_value_");
const QString CommandPrefix = QStringLiteral("_zoltctl_cmd_");

// What the completion offers as the value of an option, by the option's name or its value's name.
struct ValueCompletion {
    // When this is set, value is not looked at.
    const char* option; // long name, or nullptr to match by value name
    const char* value;  // value name (case-insensitive part), when option is nullptr
    const char* bash;   // the completion code
};
// ValueCode takes the first row that matches, so the rows for a named option must stay above those
// for a value name. With "file" first, a --library option whose value is named FILE would be
// offered session files instead of libraries.
const ValueCompletion ValueCompletions[] = {
    {"port", nullptr, "_zoltctl_value_ports"},
    {"program-dir", nullptr, "_zoltctl_value_folders"},
    {"library", nullptr, "_zoltctl_value_libraries"},
    {"only", nullptr, "COMPREPLY=($(compgen -W \"presets patterns rhythms sequences\" -- \"$cur\"))"},
    {"element", nullptr, "_zoltctl_value_elements"},
    {nullptr, "file", "_zoltctl_value_sessions"},
    {nullptr, "dir", "_zoltctl_value_folders"},
};

// A word for the shell, in single quotes.
QString ShellWord(const QString& word) {
    // Nothing is special to the shell between single quotes except the quote itself, which has to
    // close the string, appear escaped and open it again: it's becomes 'it'\''s'.
    return "'" + QString(word).replace('\'', QLatin1String("'\\''")) + "'";
}

// A call of the script's words helper with one quoted argument for each value, so that a value
// with blanks stays one candidate. compgen -W would split it.
QString WordsCode(const QStringList& words) {
    QStringList quoted;
    for (const QString& w : words)
        quoted << ShellWord(w);
    return "_zoltctl_value_words " + quoted.join(' ');
}

// The completion code of an option's value: the values the command offered for it, else by its name.
QString ValueCode(const QCommandLineOption& o, const std::vector<std::pair<QString, QStringList>>& offered) {
    // A key is either the option's long name alone or that name, a blank and a switch. "key" fills
    // plain; "key --sharp" fills instead and sets when to "--sharp". Only one switch is kept for
    // an option: a later entry replaces an earlier one.
    QString plain, instead, when;
    for (const auto& [key, values] : offered) {
        const QString option = key.section(' ', 0, 0);
        if (!o.names().contains(option)) continue;
        if (key.contains(' ')) {
            when = key.section(' ', 1);
            instead = WordsCode(values);
        } else {
            plain = WordsCode(values);
        }
    }
    // The test is made in the shell at completion time, on all words of the line, so the switch
    // counts before or after the cursor. The blanks around both sides make it match whole words:
    // --sharp does not match inside --sharpen.
    if (!instead.isEmpty())
        return "if [[ \" ${words[*]} \" == *\" " + when + " \"* ]]; then\n                " + instead +
               "\n            else\n                " + plain + "\n            fi";
    // Values the command offered itself win over the general table below.
    if (!plain.isEmpty()) return plain;
    for (const ValueCompletion& v : ValueCompletions) {
        if (v.option ? o.names().contains(QLatin1String(v.option))
                     : o.valueName().contains(QLatin1String(v.value), Qt::CaseInsensitive))
            return QString::fromLatin1(v.bash);
    }
    return QStringLiteral(":"); // a value of its own: nothing to offer
}

// The completion of a positional argument, by the name its command gives it.
QString PositionalCode(const QString& name) {
    if (name.contains(QLatin1String("DIR"))) return QStringLiteral("_zoltctl_value_folders");
    if (name == QLatin1String("ELEMENT")) return QStringLiteral("_zoltctl_value_elements");
    if (name.contains(QLatin1String("file"), Qt::CaseInsensitive) || name == QLatin1String("a") ||
        name == QLatin1String("b"))
        return QStringLiteral("_zoltctl_value_sessions");
    return QStringLiteral(":"); // words of the user's own
}

// Qt keeps option names without dashes, so they are put back here: "q" gives -q and "quiet" gives
// --quiet.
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
    // The dispatcher in the script makes the same replacement with ${command//[^A-Za-z0-9]/_} to
    // find the function. A change to this pattern must be made there too, or the function is not
    // found and nothing is offered.
    QString id = name;
    id.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
    return id;
}

// The completion of one command (or subcommand) once its name is known: a case on the word before
// the cursor for options with values, then options, then the argument at the cursor's position
// ($first is the index of the word after the command).
QString CommandCase(const DescribedCommand& c) {
    // The function made here takes no arguments. It reads cur, prev, words, cword and first, which
    // are locals of _zoltctl; bash lets a called function see its caller's locals. It can
    // therefore only be called from there.
    QString text;
    text += CommandPrefix + Ident(c.name) + "() {\n";
    QStringList valued, valuedSpellings;
    for (const QCommandLineOption& o : c.options)
        if (!o.valueName().isEmpty()) {
            QStringList names;
            for (const QString& n : o.names())
                names << Dashed(n);
            valuedSpellings << names;
            // One branch of the case on $prev, with every spelling of the option as a pattern,
            // such as "-o | --output)". It returns at once because the word at the cursor is the
            // option's value, not an option or a positional argument.
            valued << "        " + names.join(" | ") + ")\n            " + ValueCode(o, c.values) +
                          "\n            return ;;\n";
        }
    if (!valued.isEmpty()) text += "    case $prev in\n" + valued.join("") + "    esac\n";
    text += "    if [[ $cur == -* ]]; then\n        COMPREPLY=($(compgen -W \"" +
            Spellings(c.options).join(' ') + "\" -- \"$cur\"))\n        return\n    fi\n";
    if (c.name == QLatin1String("help")) {
        text += "    COMPREPLY=($(compgen -W \"$_zoltctl_commands\" -- \"$cur\"))\n";
    } else if (!c.positional.isEmpty()) {
        // Counts in n the positional words between the command and the cursor. An option with a
        // value moves k one further, so its value is not counted: after "-o x a", -o puts k on x,
        // the loop steps past it and a makes n 1, which selects the second positional argument.
        text += "    local k n=0\n"
                "    for ((k = first; k < cword; k++)); do\n"
                "        case ${words[k]} in\n";
        if (!valuedSpellings.isEmpty())
            text += "            " + valuedSpellings.join(" | ") + ") k=$((k + 1)) ;;\n";
        // This pattern must come after the options with values, since it would match them too and
        // their values would then be counted. It also takes "--output=x", which carries its value
        // in the same word.
        text += "            -*) ;;\n"
                "            *) n=$((n + 1)) ;;\n"
                "        esac\n"
                "    done\n"
                "    case $n in\n";
        for (qsizetype i = 0; i < c.positional.size(); ++i) {
            const bool last = i + 1 == c.positional.size();
            // The last argument gets the pattern * when it may be repeated. For two names that
            // gives "0)" and "*)", so the third and later words are completed like the second.
            // Without orMore, words beyond the last name match no branch and get no offer.
            text += QStringLiteral("        %1) %2 ;;\n")
                        .arg(last && c.orMore ? "*" : QString::number(i), PositionalCode(c.positional[i]));
        }
        text += "    esac\n";
    }
    text += "}\n";
    return text;
}

} // namespace

std::vector<DescribedCommand> DescribeCommands(const std::vector<Command>& table) {
    std::vector<DescribedCommand> described;
    for (const Command& c : table) {
        DescribedCommand d{c.name, c.summary, {}, {}, {}, false, {}, {}};
        QString help, ignored;
        // What the commands print goes into strings; the text in ignored is dropped.
        QTextStream out(&help), quiet(&ignored);
        if (!c.subcommands.empty()) {
            PrintSubcommands(out, c);
            out.flush();
            d.help = help;
            d.options = {QCommandLineOption({"h", "help"}, "Show this help.")};
            // Works on a copy, so the full name "library add" is set without changing the table.
            // The recursive call gets a table of one command and so returns exactly one
            // description.
            for (Command sub : c.subcommands) {
                sub.name = c.name + " " + sub.name;
                auto subs = DescribeCommands({sub});
                d.subcommands.push_back(std::move(subs.front()));
            }
        } else {
            // The handler is really run, twice: once with --help for its text, then with describe
            // set for its options. Both runs rely on the handler calling ParseArguments and
            // returning on its answer before it does any work; otherwise making the documentation
            // would carry out the command. The exit codes are not looked at, the results are
            // checked instead.
            Context asked{{c.name, "--help"}, out, quiet};
            c.run(asked);
            // QTextStream buffers, so help may still be empty or cut short until the stream is
            // flushed.
            out.flush();
            d.help = help;
            CommandSpec spec;
            Context ctx{{c.name}, quiet, quiet};
            ctx.describe = &spec;
            c.run(ctx);
            // ParseArguments adds --help, -q and -v to every parser, so an empty list means that
            // it was not reached, not that the command has no options.
            if (spec.options.isEmpty())
                throw std::runtime_error(
                    "zoltctl " + c.name.toStdString() +
                    " declared no options: its parser does not go through ParseArguments");
            d.options = spec.options;
            d.positional = spec.positional;
            d.orMore = spec.orMore;
            d.values = spec.values;
        }
        if (d.help.isEmpty())
            throw std::runtime_error("zoltctl " + c.name.toStdString() + " --help printed nothing");
        described.push_back(std::move(d));
    }
    return described;
}

QString RoffText(const QString& text) {
    QString t = text;
    // Backslashes go first, because the next steps add backslashes of their own that must not be
    // escaped again. "a\b-c" becomes "a\eb\-c"; in the other order the \- would turn into \e-.
    t.replace('\\', QLatin1String("\\e"));
    // A bare "-" may be set as a hyphen, which cannot be pasted back into a shell as an option's
    // dash.
    t.replace('-', QLatin1String("\\-"));
    // A line starting with "." or "'" would be a request.
    t.replace(QRegularExpression("(^|\\n)([.'])"), "\\1\\\\&\\2");
    // The callers add the line break before .fi themselves; a second one would show as a blank
    // line in unfilled text.
    if (t.endsWith('\n')) t.chop(1);
    return t;
}

// Only the overview and the help texts pass through RoffText. version, date and the command names
// are put in as they are, and extraSections must already be roff source. The help stands between
// .nf and .fi, which keeps its line breaks and columns.
QString ManPage(const std::vector<DescribedCommand>& commands, const QString& overview,
                const QString& version, const QString& date, const QString& extraSections) {
    QString page;
    page += ".TH ZOLTCTL 1 \"" + date + "\" \"zoltctl " + version + "\" \"User Commands\"\n";
    page += ".SH NAME\nzoltctl \\- the ZOLT session librarian on the command line\n";
    page += ".SH SYNOPSIS\n.B zoltctl\n[\\fIglobal options\\fR] \\fIcommand\\fR [\\fIoptions\\fR] "
            "[\\fIarguments\\fR]\n";
    page += ".SH DESCRIPTION\n.nf\n" + RoffText(overview) + "\n.fi\n";
    page += ".SH COMMANDS\n";
    // A std::function, so that the lambda can call itself; subcommands follow directly after their
    // command.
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
        QStringList spellings;
        for (const QString& n : g.names) {
            globals << Dashed(n);
            spellings << Dashed(n);
        }
        if (!g.value.isEmpty()) {
            globalValued << spellings;
            // Global options have no offered values, so ValueCode decides by name alone: --port
            // gets the ports helper and --program-dir the folders helper.
            globalValues += "        " + spellings.join(" | ") + ")\n            " +
                            ValueCode(QCommandLineOption(g.names, g.text, g.value), {}) +
                            "\n            return ;;\n";
        }
    }

    QString text;
    text += "# bash completion for zoltctl, made from zoltctl's command table when it was built.\n\n";
    text += "_zoltctl_commands=\"" + names.join(' ') + "\"\n\n";
    text += ValuePrefix +
            "sessions() {\n"
            "    COMPREPLY=($(compgen -f -X '!*.ses' -- \"$cur\") $(compgen -d -- \"$cur\"))\n"
            "    compopt -o filenames 2>/dev/null\n"
            "}\n\n" +
            ValuePrefix +
            "libraries() {\n"
            "    COMPREPLY=($(compgen -f -X '!*.sqlite' -- \"$cur\") $(compgen -d -- \"$cur\"))\n"
            "    compopt -o filenames 2>/dev/null\n"
            "}\n\n" +
            ValuePrefix +
            "folders() {\n"
            "    COMPREPLY=($(compgen -d -- \"$cur\"))\n"
            "    compopt -o filenames 2>/dev/null\n"
            "}\n\n" +
            ValuePrefix +
            "ports() {\n"
            "    local IFS=$'\\n'\n"
            "    COMPREPLY=($(compgen -W \"$(zoltctl ports 2>/dev/null)\" -- \"$cur\"))\n"
            "    COMPREPLY+=($(compgen -f -- \"${cur:-/dev/tty}\"))\n"
            "    compopt -o filenames 2>/dev/null\n"
            "}\n\n" +
            ValuePrefix +
            "elements() {\n"
            "    COMPREPLY=($(compgen -W \"preset: pattern: rhythm: sequence:\" -- \"$cur\"))\n"
            "    compopt -o nospace 2>/dev/null\n"
            "}\n\n" +
            "# The words given that begin with what is typed, in any case (the commands take any case),\n"
            "# quoted for the shell: a scale's name has blanks.\n" +
            ValuePrefix +
            "words() {\n"
            "    local w typed=${cur//\\\\/}\n"
            "    COMPREPLY=()\n"
            "    for w in \"$@\"; do\n"
            "        [[ ${w,,} == \"${typed,,}\"* ]] && COMPREPLY+=(\"$(printf '%q' \"$w\")\")\n"
            "    done\n"
            "}\n\n";
    QStringList functions;
    // A command with subcommands gets no function, only a variable with their last words, "add"
    // for "library add". The dispatcher knows such a command by that variable not being empty.
    std::function<void(const DescribedCommand&)> addFunctions = [&](const DescribedCommand& c) {
        if (c.subcommands.empty()) {
            functions << CommandPrefix + Ident(c.name);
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
    // Two commands whose names differ only in their punctuation would share a function.
    functions.sort();
    // Sorting puts equal names side by side. "library-add" and "library add" both give
    // library_add, and in bash the later definition would silently replace the earlier one.
    for (qsizetype i = 1; i < functions.size(); ++i)
        if (functions[i] == functions[i - 1])
            throw std::runtime_error("two zoltctl commands complete through " + functions[i].toStdString());

    // For "--output=x" bash gives the words "--output", "=" and "x". The "=" is joined to the word
    // before it because that begins with a dash, then "x" because that word now ends in "=". cword
    // is counted anew in the joined list. At the end cur and prev are cut at the first "=", giving
    // prev "--output" and cur "x", so the case on $prev works as for "--output x".
    text +=
        "# As bash-completion's _init_completion -s without it: bash splits \"--output=x\" at \"=\",\n"
        "# the words are put together again.\n"
        "_zoltctl_split_words() {\n"
        "    local k w\n"
        "    words=()\n"
        "    cword=0\n"
        "    for ((k = 0; k < ${#COMP_WORDS[@]}; k++)); do\n"
        "        w=${COMP_WORDS[k]}\n"
        "        if [[ ${#words[@]} -gt 1 && ( ($w == = && ${words[-1]} == -*) || ${words[-1]} == -*= ) ]]; "
        "then\n"
        "            words[-1]+=$w\n"
        "        else\n"
        "            words+=(\"$w\")\n"
        "        fi\n"
        "        [[ $k -eq $COMP_CWORD ]] && cword=$((${#words[@]} - 1))\n"
        "    done\n"
        "    cur=${words[cword]}\n"
        "    prev=${words[cword - 1]}\n"
        "    if [[ $cur == -*=* ]]; then\n"
        "        prev=${cur%%=*}\n"
        "        cur=${cur#*=}\n"
        "    fi\n"
        "}\n\n";
    // The dispatcher. In "zoltctl --port X fetch", --port moves i from 1 to 3, fetch becomes the
    // command and first is 4. If no command stands before the cursor, it offers a global option's
    // value, the global options or the command names. For a command with subcommands it searches
    // again in the same way, then joins both words with "_", as Ident does with the blank. The
    // search for options with values must come before the -* pattern, or their values would be
    // taken for the command.
    text += "_zoltctl() {\n"
            "    local cur prev words cword split\n"
            "    if declare -F _init_completion >/dev/null; then\n"
            "        _init_completion -s || return\n"
            "    else\n"
            "        _zoltctl_split_words\n"
            "    fi\n"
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
            "    if [ -z \"$command\" ]; then\n"
            "        case $prev in\n" +
            QString(globalValues).replace("\n        ", "\n            ").prepend("    ") +
            "        esac\n"
            "        if [[ $cur == -* ]]; then\n"
            "            COMPREPLY=($(compgen -W \"" +
            globals.join(' ') +
            "\" -- \"$cur\"))\n"
            "        else\n"
            "            COMPREPLY=($(compgen -W \"$_zoltctl_commands\" -- \"$cur\"))\n"
            "        fi\n"
            "        return\n"
            "    fi\n"
            "    local first=$((i + 1))\n"
            "    # A command made of subcommands: the next word that is not an option (nor the value of\n"
            "    # a global one) picks one.\n"
            "    local subs_var=_zoltctl_subcommands_${command//[^A-Za-z0-9]/_}\n"
            "    if [ -n \"${!subs_var:-}\" ]; then\n"
            "        local j=$((i + 1)) sub=\"\"\n"
            "        while [ \"$j\" -lt \"$cword\" ]; do\n"
            "            case ${words[j]} in\n"
            "                " +
            globalValued.join(" | ") +
            ") j=$((j + 2)) ;;\n"
            "                -*) j=$((j + 1)) ;;\n"
            "                *) sub=${words[j]}; break ;;\n"
            "            esac\n"
            "        done\n"
            "        if [ -z \"$sub\" ]; then\n"
            "            case $prev in\n" +
            QString(globalValues).replace("\n        ", "\n                ").prepend("        ") +
            "            esac\n"
            "            COMPREPLY=($(compgen -W \"${!subs_var} --help -h\" -- \"$cur\"))\n"
            "            return\n"
            "        fi\n"
            "        command=\"${command}_$sub\"\n"
            "        first=$((j + 1))\n"
            "    elif [ \"$command\" = help ] && [ \"$((i + 2))\" -eq \"$cword\" ]; then\n"
            "        # help COMMAND SUBCOMMAND\n"
            "        subs_var=_zoltctl_subcommands_${words[i+1]//[^A-Za-z0-9]/_}\n"
            "        COMPREPLY=($(compgen -W \"${!subs_var:-}\" -- \"$cur\"))\n"
            "        return\n"
            "    fi\n"
            "    command=" +
            CommandPrefix +
            "${command//[^A-Za-z0-9]/_}\n"
            "    if declare -F \"$command\" >/dev/null; then\n"
            "        \"$command\"\n"
            "    fi\n"
            "}\n"
            "complete -F _zoltctl zoltctl\n";
    // Loading the script only sets variables, defines functions and registers _zoltctl; the work
    // is done when the user asks for a completion.
    return text;
}

} // namespace zolt::cli
