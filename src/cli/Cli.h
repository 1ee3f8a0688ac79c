#pragma once
// zoltctl: the session model, files and device link without a window. Each command is one entry of
// the command table: a name, a one-line summary and a handler that parses its own arguments.
//
// Adding a command: write `int myCommand(Context& ctx)` that builds a QCommandLineParser, calls
// ParseArguments (which answers --help and usage errors), does its work, and returns an Exit code;
// then append {"name", "summary", myCommand} to the table in AllCommands() (Cli.cpp), or add an
// AddXxxCommands(table) function beside AddFileCommands and call it there. A command made of
// subcommands ("zoltctl NAME SUB ...") lists them in `subcommands` instead of having a run of its own.
// The overview, the man page and the bash completion are made from this table and the options each
// command's parser declares (CliDocs.h), so a new command or option shows in all of them.

#include "files/Dialogs.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace zolt::cli {

enum Exit : int {
    Ok = 0,            // done, nothing to report
    Found = 1,         // a difference or a problem was found (or the work could not be done)
    Usage = 2,         // the command line is wrong
    DeviceError = 3,   // the port, the device or the connection failed; nothing was written
    BadFile = 4,       // an input file is missing, unreadable or not a session file, or an output
                       // cannot be written
    Interrupted = 130, // SIGINT (Ctrl+C); 128 + the signal's number in general
    Terminated = 143,  // SIGTERM
};

struct CommandSpec;

struct Context {
    QStringList args; // the command's own arguments, its name first
    QTextStream& out;
    QTextStream& err;
    QIODevice* in = nullptr; // what "-" reads; standard input when null
    bool quiet = false;      // -q: nothing on standard error but errors
    bool verbose = false;    // -v: the device exchange on standard error as it happens
    // When set, ParseArguments records what the command's parser declares here and the command ends
    // there (the man page and the completion are made from it).
    CommandSpec* describe = nullptr;

    // One line on standard error: "zoltctl: " + text (line breaks in text become blanks).
    void error(const QString& text);
    // The same, unless quiet.
    void info(const QString& text);
};

// The version of every program of the librarian, set once in the build.
QString VersionText(const QString& program);

// The signal that asked a device command to stop (SIGINT, SIGTERM), or 0. Every device command
// installs the handlers with an Interruption and looks at this between two exchanges.
int InterruptSignal();
// The first signal also wakes the running wait at once (through a pipe the event loop watches), so
// that a command stops in the middle of a wait, not only between two exchanges.
class Interruption {
public:
    Interruption();
    ~Interruption();
    // Called on the event loop when a signal came (a device link wakes its clock); empty: nothing.
    static void SetWake(std::function<void()> wake);
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;
    bool requested() const { return InterruptSignal() != 0; }
    // The exit code for the signal received (130, 143).
    int exitCode() const { return 128 + InterruptSignal(); }

private:
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

// A window text rewritten for a shell: no pages to go to, no mouse buttons, real paths.
QString ForShell(const QString& text);

struct Command {
    QString name;
    QString summary;
    std::function<int(Context&)> run;
    // A command made of subcommands: the word after the name picks one, which gets the arguments after
    // it (its name in messages is "NAME SUB"); run is not used.
    std::vector<Command> subcommands = {};
};

// What one command's parser declares: what --help prints, the options it lists and the positional
// arguments.
struct CommandSpec {
    QString help;
    QList<QCommandLineOption> options;
    QStringList positional;
    bool orMore = false; // the last positional argument may be repeated
    // The values an option takes, by its long name, for the completion; "NAME --switch" holds the
    // values that apply instead when the switch is on the command line (--key with --sharp).
    std::vector<std::pair<QString, QStringList>> values;
};

// Records the values option takes for the man page and the completion (only when ctx is being
// described); call it before ParseArguments. when: a switch that makes these the values instead.
void OfferValues(Context& ctx, const QString& option, const QStringList& values, const QString& when = {});

// The options zoltctl takes before the command (--port, --program-dir, -q, -v, -V, -h).
struct GlobalOption {
    QStringList names; // the short name first, if any
    QString value;     // the value's name, empty for a switch
    QString text;
    bool handedOn; // given on to the command, which decides whether it applies
};
const std::vector<GlobalOption>& GlobalOptions();

// The options a command's --help text lists ("Options:"), with the names of their values.
QList<QCommandLineOption> OptionsInHelp(const QString& help);

// The overview of a command made of subcommands: its usage, summary and subcommands.
void PrintSubcommands(QTextStream& out, const Command& command);

// The overview --help prints: usage, the commands of table with their summaries, the global options.
void PrintOverview(QTextStream& out, const std::vector<Command>& table);

// Parses ctx.args. Adds --help, -q/--quiet and -v/--verbose; answers --help (help on out, returns Ok)
// and reports a usage error (one line on err, returns Usage), also for an option that takes a value
// given twice. Returns nullopt when the command should go on. positional lists the names of the
// required positional arguments, which are checked for count (with orMore, at least that many).
std::optional<int> ParseArguments(Context& ctx, QCommandLineParser& parser, const QString& description,
                                  const QStringList& positional = {}, bool orMore = false);

std::vector<Command> AllCommands();
void AddFileCommands(std::vector<Command>& table);
void AddDeviceCommands(std::vector<Command>& table); // ports, identify, request (DeviceCommands.cpp)
// fetch, store, verify, send: whole sessions and single elements to and from the device.
void AddSessionDeviceCommands(std::vector<Command>& table);
void AddScalesCommands(std::vector<Command>& table);  // scales (ScalesCommand.cpp)
void AddEditCommands(std::vector<Command>& table);    // get, edit (EditCommands.cpp)
void AddLibraryCommands(std::vector<Command>& table); // library (LibraryCommands.cpp)

// Runs zoltctl with argv (program name first); returns the exit code. "-" inputs read in (standard
// input when null).
int Run(const QStringList& argv, QTextStream& out, QTextStream& err, QIODevice* in = nullptr);
// The same with another command table.
int Run(const QStringList& argv, QTextStream& out, QTextStream& err, QIODevice* in,
        const std::vector<Command>& table);

// Dialogs for the command line: messages go to standard error as one line each, rewritten for a
// shell (ForShell), informational ones only when not quiet; questions are answered Yes when
// assumeYes, otherwise No (and said so); file dialogs are cancelled.
class ConsoleDialogs : public Dialogs {
public:
    ConsoleDialogs(Context& ctx, bool assumeYes) : m_ctx(ctx), m_yes(assumeYes) {}
    QStringList messages; // every message shown, in order

    void message(const QString& text) override;
    bool question(const QString& title, const QString& text) override;
    std::optional<QString> saveFileName(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> openFileName(const QString&) override { return {}; }
    std::optional<QString> directory(const QString&) override { return {}; }
    std::optional<QString> text(const QString&, const QString&, const QString&) override { return {}; }

    bool echo = true;     // print messages as they come
    QString errorLogPath; // where ERROR.LOG really is, named in place of "the program directory"

private:
    Context& m_ctx;
    bool m_yes;
};

} // namespace zolt::cli
