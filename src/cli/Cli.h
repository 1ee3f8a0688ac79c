#pragma once
// zoltctl: the session model, files and device link without a window. Each command is one entry of
// the command table: a name, a one-line summary and a handler that parses its own arguments.
//
// Adding a command: write `int myCommand(Context& ctx)` that builds a QCommandLineParser, calls
// ParseArguments (which answers --help and usage errors), does its work, and returns an Exit code;
// then append {"name", "summary", myCommand} to the table in AllCommands() (Commands.cpp), or add
// an AddXxxCommands(table) function beside AddFileCommands and call it there.

#include "files/Dialogs.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>
#include <vector>

namespace zolt {
class TSession;
struct LoadOutcome;
} // namespace zolt

namespace zolt::cli {

enum Exit : int {
    Ok = 0,          // done, nothing to report
    Found = 1,       // a difference or a problem was found (or the work could not be done)
    Usage = 2,       // the command line is wrong
    DeviceError = 3, // the device or its port failed
    BadFile = 4,     // an input file is missing, unreadable or not a session file
};

struct Context {
    QStringList args; // the command's own arguments, its name first
    QTextStream& out;
    QTextStream& err;

    // One line on standard error: "zoltctl: " + text (line breaks in text become blanks).
    void error(const QString& text);
};

struct Command {
    QString name;
    QString summary;
    std::function<int(Context&)> run;
};

// Parses ctx.args. Adds --help; answers it (help on out, returns Ok) and reports a usage error (one
// line on err, returns Usage). Returns nullopt when the command should go on. positional lists the
// names of the required positional arguments, which are checked for count (with orMore, at least
// that many).
std::optional<int> ParseArguments(Context& ctx, QCommandLineParser& parser, const QString& description,
                                  const QStringList& positional = {}, bool orMore = false);

// Checks and loads path into session (names and lines, nothing parsed). Returns an exit code when the
// file is not a usable session file (the reason is on err); load messages go to dialogs.
std::optional<int> LoadChecked(Context& ctx, const QString& path, TSession& session, Dialogs* dialogs,
                               LoadOutcome* outcome = nullptr);
// Parses every element; a line that does not convert is reported for its element and the others are
// still parsed. Returns the conversion errors, one text per element.
QStringList ParseEach(TSession& session, bool quiet);

std::vector<Command> AllCommands();
void AddFileCommands(std::vector<Command>& table);
void AddDeviceCommands(std::vector<Command>& table); // ports, identify, request (DeviceCommands.cpp)
// fetch, store, verify, send: whole sessions and single elements to and from the device.
void AddSessionDeviceCommands(std::vector<Command>& table);
void AddEditCommands(std::vector<Command>& table); // get, edit (EditCommands.cpp)

// Runs zoltctl with argv (program name first); returns the exit code.
int Run(const QStringList& argv, QTextStream& out, QTextStream& err);

// Dialogs for the command line: messages go to standard error as one line each; questions are
// answered Yes when assumeYes, otherwise No (and said so); file dialogs are cancelled.
class ConsoleDialogs : public Dialogs {
public:
    ConsoleDialogs(Context& ctx, bool assumeYes) : m_ctx(ctx), m_yes(assumeYes) {}
    QStringList messages; // every message shown, in order

    void message(const QString& text) override;
    bool question(const QString& title, const QString& text) override;
    std::optional<QString> saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> openFileName(const QString&) override { return {}; }
    std::optional<QString> directory(const QString&) override { return {}; }
    std::optional<QString> text(const QString&, const QString&, const QString&) override { return {}; }

    bool echo = true; // print messages as they come

private:
    Context& m_ctx;
    bool m_yes;
};

} // namespace zolt::cli
