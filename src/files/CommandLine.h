#pragma once
// The command lines of the programs: what QCommandLineParser refused, said in the programs' own
// words rather than the parser's, and the help options every program takes.

#include <QCommandLineOption>
#include <QList>
#include <QString>

class QCommandLineParser;

namespace zolt {

// What is wrong with the command line the parser refused: "unknown option \"--x\"",
// "--kind needs a value", "--json takes no value". Without a prefix or a help pointer.
QString CommandLineError(const QCommandLineParser& parser);

// -h, --help, and --help-all (hidden; the same help: the programs have no options beyond it).
// Added in place of QCommandLineParser::addHelpOption, whose --help-all lists Qt's own options,
// which the programs either do not read or do not document as theirs.
QList<QCommandLineOption> HelpOptions();

// "Default: V." appended to the description of every option with a default value.
void ShowDefaults(QList<QCommandLineOption>& options);

} // namespace zolt
