#pragma once
// The man page of zoltctl and its bash completion, made from the command table and what each
// command's parser declares, so that neither can miss a command or an option that --help shows.

#include "cli/Cli.h"

#include <QString>

#include <vector>

namespace zolt::cli {

struct DescribedCommand {
    QString name; // "fetch", or "NAME SUB" for a subcommand
    QString summary;
    QString help; // exactly what "zoltctl NAME --help" prints
    QList<QCommandLineOption> options;
    QStringList positional;
    bool orMore = false;
    std::vector<std::pair<QString, QStringList>> values; // as CommandSpec::values
    std::vector<DescribedCommand> subcommands;
};

// Every command of table as its --help describes it. Throws std::runtime_error naming a command
// whose parser declared nothing (one that does not go through ParseArguments).
std::vector<DescribedCommand> DescribeCommands(const std::vector<Command>& table);

// The roff source of zoltctl(1): the overview, every command's and subcommand's --help, then
// extraSections (roff, appended as they are). date is the page's date ("2026-12-16").
QString ManPage(const std::vector<DescribedCommand>& commands, const QString& overview,
                const QString& version, const QString& date, const QString& extraSections);

// The bash completion script: commands after the global options, each command's options, the
// values of the options that take known ones, files for file arguments.
QString BashCompletion(const std::vector<DescribedCommand>& commands);

// A text for a roff no-fill block: backslashes escaped, minus signs as such, lines that would be
// requests guarded.
QString RoffText(const QString& text);

} // namespace zolt::cli
