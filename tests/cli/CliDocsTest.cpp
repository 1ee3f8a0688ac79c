// A command made of subcommands, run and documented through the command table: the dispatch, the
// overview, the man page and the bash completion all follow the table.

#include "cli/CliDocs.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zolt::cli;

namespace {

// "library add [--tag T] FILE" and "library list", recording what they were given.
QStringList g_given;
// Handler shared by both subcommands; withTag adds the option and the file argument.
// ParseArguments returns a code when the run is to end there, as after a usage error, and then
// nothing is recorded.
int Sub(Context& ctx, bool withTag) {
    QCommandLineParser parser;
    const QCommandLineOption tag("tag", "A tag.", "T");
    if (withTag) {
        parser.addOption(tag);
        parser.addPositionalArgument("FILE.ses", "The file.");
    }
    if (auto code =
            ParseArguments(ctx, parser, "A subcommand.", withTag ? QStringList{"FILE.ses"} : QStringList{}))
        return *code;
    // The arguments start with the full command name: "-q library add --tag x a.ses" is recorded
    // as "library add", "-q", "--tag", "x", "a.ses".
    g_given = ctx.args;
    return Ok;
}

// "library" has an empty handler of its own and carries its subcommands in the last field, so the
// work is done by the nested entries.
std::vector<Command> Table() {
    return {{"library",
             "Work on the library.",
             {},
             {{"add", "Add a file.", [](Context& c) { return Sub(c, true); }},
              {"list", "List the files.", [](Context& c) { return Sub(c, false); }}}}};
}

struct Result {
    int code;
    QString out, err;
};
Result RunLibrary(const QStringList& args) {
    Result r;
    {
        // The streams write to the strings in r through a buffer. The inner scope destroys them,
        // and so flushes them, before r is returned.
        QTextStream out(&r.out), err(&r.err);
        r.code = zolt::cli::Run(QStringList{"zoltctl"} + args, out, err, nullptr, Table());
    }
    return r;
}

} // namespace

TEST(Subcommands, TheWordAfterTheCommandPicksOneWhichGetsTheRest) {
    const struct {
        QStringList args;
        int code;
        QStringList given; // what the subcommand got; empty when it did not run
        QString out, err;
    } cases[] = {
        {{"-q", "library", "add", "--tag", "x", "a.ses"},
         Ok,
         {"library add", "-q", "--tag", "x", "a.ses"},
         {},
         {}},
        {{"library", "list"}, Ok, {"library list"}, {}, {}},
        {{"library", "ad"},
         Usage,
         {},
         {},
         "zoltctl: library: unknown command \"ad\": did you mean add? (zoltctl library --help lists them)\n"},
        {{"library", "add", "--tga", "x", "a.ses"},
         Usage,
         {},
         {},
         "zoltctl: library add: unknown option \"--tga\": did you mean --tag? (zoltctl library add --help "
         "lists "
         "the options)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // The record is global, so it is emptied before each run. An empty list afterwards then
        // proves that no subcommand ran.
        g_given.clear();
        const Result r = RunLibrary(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(g_given, c.given);
        EXPECT_EQ(r.err.toStdString(), c.err.toStdString());
    }
    const Result help = RunLibrary({"library", "--help"});
    EXPECT_EQ(help.code, Ok);
    EXPECT_TRUE(help.out.contains("  add   Add a file.\n  list  List the files.\n"))
        << help.out.toStdString();
    // Without a subcommand the same text as for --help appears, but on the error stream and with
    // the usage code.
    const Result bare = RunLibrary({"library"});
    EXPECT_EQ(bare.code, Usage);
    EXPECT_EQ(bare.err, help.out);
    EXPECT_TRUE(RunLibrary({"library", "add", "--help"})
                    .out.startsWith("Usage: zoltctl library add [options] FILE.ses\n"));
}

TEST(Subcommands, TheManPageAndTheCompletionListThem) {
    const std::vector<DescribedCommand> described = DescribeCommands(Table());
    // Version and date are passed in as fixed text, so the page does not change with the build or
    // the day.
    const QString page = ManPage(described, "overview\n", "1.2.3", "2026-01-02", "");
    // The expected section is made from what --help really prints, so the man page and the help
    // text cannot drift apart.
    EXPECT_TRUE(
        page.contains(".SS \"library add\"\n.nf\n" + RoffText(RunLibrary({"library", "add", "--help"}).out)))
        << page.toStdString();
    EXPECT_TRUE(page.contains(".SS \"library list\"\n"));

    QTemporaryDir dir;
    QFile script(dir.filePath("zoltctl"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(BashCompletion(described).toUtf8());
    // Closing writes the buffered text to disk, which must happen before bash reads the file.
    script.close();
    // Plays the part of the shell for one press of the completion key. "_" becomes $0 and the
    // script $1, which shift removes, so the words start with zoltctl at index 0 and the last is
    // the one being completed. For --port /dev/x library "" that is index 4. Sorting makes the
    // result independent of the order of the offers.
    const auto offers = [&](const QStringList& words) {
        QProcess bash;
        bash.start("bash", QStringList{"-c",
                                       "source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
                                       "_zoltctl; printf '%s\\n' \"${COMPREPLY[@]}\" | sort",
                                       "_", script.fileName(), "zoltctl"} +
                               words);
        bash.waitForFinished();
        // With no offers printf still prints one blank line; skipping empty parts turns it into an
        // empty list.
        return QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    };
    EXPECT_EQ(offers({""}), QStringList{"library"});
    // The value after --port must be passed over, or /dev/x would be taken for the command.
    EXPECT_EQ(offers({"--port", "/dev/x", "library", ""}), (QStringList{"--help", "-h", "add", "list"}));
    // -v is for the commands that talk to the device (they take --port).
    EXPECT_EQ(offers({"library", "add", "--"}), (QStringList{"--help", "--quiet", "--tag"}));
    // --tag belongs to add alone, so the same prefix finds nothing for list.
    EXPECT_EQ(offers({"library", "list", "--t"}), QStringList{});
}

// The completion's helpers keep their names whatever the commands are called: a command "ports" (or
// "value_ports") once replaced the helper that completes --port. Commands whose names differ only
// in punctuation would share a function: refused when the completion is made.
TEST(Completion, CommandsNeverTakeTheNamesOfItsHelpers) {
    // A handler that only parses: it returns the code from ParseArguments, or 0 when there is
    // none.
    const auto none = [](Context& c) {
        QCommandLineParser parser;
        return ParseArguments(c, parser, "Nothing.").value_or(0);
    };
    const std::vector<Command> table = {{"ports", "Ports.", none}, {"value_ports", "Ports.", none}};
    QTemporaryDir dir;
    QFile script(dir.filePath("zoltctl"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(BashCompletion(DescribeCommands(table)).toUtf8());
    script.close();
    QProcess bash;
    bash.start("bash", {"-c",
                        "source \"$1\"; COMP_WORDS=(zoltctl --port /dev/nul); COMP_CWORD=2; _zoltctl; "
                        "printf '%s\\n' \"${COMPREPLY[@]}\"",
                        "_", script.fileName()});
    // This fails when bash cannot be started or does not end in time, which keeps that apart from
    // a wrong completion.
    ASSERT_TRUE(bash.waitForFinished());
    // Index 2 is the value of --port, so /dev/nul has to be completed as a path. The whole output
    // is compared, so a second offer would fail too.
    EXPECT_EQ(QString::fromUtf8(bash.readAllStandardOutput()), "/dev/null\n");

    const std::vector<Command> clash = {{"a-b", "A.", none}, {"a_b", "B.", none}};
    EXPECT_THROW(BashCompletion(DescribeCommands(clash)), std::runtime_error);
}
