/*
 * Turns what QCommandLineParser reports after a refused parse into short messages, and prepares
 * option lists for the programs' parsers.
 */
#include "files/CommandLine.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace zolt {

QString CommandLineError(const QCommandLineParser& parser) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return "unknown option \"" + QString(unknown.first().size() == 1 ? "-" : "--") + unknown.first() +
               "\"";
    // The parser's other refusals name the option as it was typed, in quotes.
    static const QRegularExpression quoted(QStringLiteral("'(.*)'"));
    // The greedy pattern runs from the first quote to the last, so "Missing value after '--kind'."
    // yields --kind. A text that opens otherwise, such as a translated one, ends in the general
    // message below.
    const QString text = parser.errorText();
    const QString option = quoted.match(text).captured(1);
    if (!option.isEmpty() && text.startsWith(QLatin1String("Missing value")))
        return option + " needs a value";
    if (!option.isEmpty() && text.startsWith(QLatin1String("Unexpected value")))
        return option + " takes no value";
    return "the command line cannot be read";
}

QList<QCommandLineOption> HelpOptions() {
    QCommandLineOption all(QStringLiteral("help-all"), QStringLiteral("Show this help."));
    all.setFlags(QCommandLineOption::HiddenFromHelp);
    return {
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")),
        all};
}

// Changes the options in place, so a second call would append the defaults again. The values a and
// b become "Default: a, b."
void ShowDefaults(QList<QCommandLineOption>& options) {
    for (QCommandLineOption& o : options)
        if (!o.defaultValues().isEmpty())
            o.setDescription(o.description() + " Default: " + o.defaultValues().join(", ") + ".");
}

} // namespace zolt
