// zoltctl's device commands, run in-process against zolt-sim.
#include "cli/Cli.h"
#include "support/SimProcess.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextStream>

using namespace zolt;
using namespace zolt::test;

namespace {

struct Result {
    int code;
    QString out, err;
};

// Puts the program name in front, as a real argument list has it. The strings are declared before
// the streams writing into them, so they outlive the streams.
Result Zoltctl(const QStringList& args) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = cli::Run(QStringList{"zoltctl"} + args, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}

// Each test owns its simulator and starts it itself, because the arguments decide which device it
// plays.
class CliDevice : public ::testing::Test {
protected:
    SimProcess sim;
    // Unpaced: these tests are about what zoltctl says, not the line's speed.
    void startSim(QStringList args = {}) {
        args << "--baud"
             << "0";
        const QString error = sim.start(args);
        // ASSERT leaves only this helper: the test that called it goes on, with the failure
        // recorded.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Waits that a loaded machine never runs into; answers with a known end do not wait them out.
    QStringList Port() const {
        // Reads sim.port at the time of the call, so use it after startSim, and again after a
        // restart.
        return {"--port", sim.port, "--sleep-get", "3000", "--sleep-send", "3000", "--idle-gap", "400"};
    }
};

TEST_F(CliDevice, IdentifyPrintsTheVersionAndSerialOfAZolt) {
    startSim({"--serial", "ZS-CLI-000042", "--version-line", "ZOLT ver 4.2 cli"});
    const Result r = Zoltctl(QStringList{"identify"} + Port());
    EXPECT_EQ(r.code, cli::Ok) << r.err.toStdString();
    EXPECT_EQ(r.out, "Version: ZOLT ver 4.2 cli\nSerial: The ZOLT serial# = ZS-CLI-000042\n");
    // The connection notice goes to the error stream, which keeps the output above to exactly two
    // lines.
    EXPECT_TRUE(r.err.contains("You are connected to " + sim.port));
}

TEST_F(CliDevice, IdentifyExitsWithADeviceErrorForABriqASilentDeviceOrAPortThatCannotBeOpened) {
    startSim({"--identity", "briq"});
    Result r = Zoltctl(QStringList{"identify"} + Port());
    EXPECT_EQ(r.code, cli::DeviceError);
    EXPECT_TRUE(r.err.contains("BRIQ")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    QTemporaryDir dir;
    // The directory is new and empty, so nothing can match this name.
    r = Zoltctl({"identify", "--port", dir.filePath("no-such-port")});
    EXPECT_EQ(r.code, cli::DeviceError);
    EXPECT_EQ(r.err, "zoltctl: No Serial Devices match " + dir.filePath("no-such-port") +
                         " (zoltctl ports lists the ports).\n");

    // A port that cannot be opened is said once, in one line of sentences.
    const QString notAPort = dir.filePath("not-a-port");
    // The temporary QFile creates an empty regular file and closes it at the end of the statement.
    // The path now exists, so the run gets past the "No Serial Devices match" answer and fails at
    // connecting.
    QFile(notAPort).open(QIODevice::WriteOnly);
    r = Zoltctl({"fetch", "--port", notAPort, "-o", dir.filePath("x.ses")});
    EXPECT_EQ(r.code, cli::DeviceError);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("zoltctl: ZOLT failed to connect to " + notAPort + ". "))
        << r.err.toStdString();
    // Two spaces in a row would show that the sentences were joined carelessly into the one line.
    EXPECT_FALSE(r.err.contains("  ")) << r.err.toStdString();

    // A device that never answers the version request is no identified ZOLT either.
    sim.stop();
    startSim({"--identity", "silent"});
    // Silence has to be waited out in full, so this run asks for 300 ms instead of the 3000 of
    // Port().
    r = Zoltctl({"identify", "--port", sim.port, "--sleep-get", "300"});
    EXPECT_EQ(r.code, cli::DeviceError);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_FALSE(r.err.contains("You are connected")) << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith("zoltctl: the device on \"" + sim.port +
                               "\" did not answer the version request: no ZOLT there?\n"))
        << r.err.toStdString();
}

TEST_F(CliDevice, RequestPrintsTheAnswerLines) {
    // A device's text reaches the terminal as text: its control characters print escaped.
    startSim({"--version-line", "ZOLT\x1b[2J\x07ver"});
    const Result version = Zoltctl(QStringList{"request"} + Port() + QStringList{"a"});
    EXPECT_EQ(version.code, cli::Ok) << version.err.toStdString();
    // The newline in front requires the version to stand on a line of its own, after another line.
    // ESC and BEL must come out as the visible texts \x1b and \x07.
    EXPECT_TRUE(version.out.contains("\nZOLT\\x1b[2J\\x07ver\n")) << version.out.toStdString();
    EXPECT_FALSE(version.out.contains(QChar(0x1b)));

    Result r = Zoltctl(QStringList{"request"} + Port() + QStringList{"<d>"});
    EXPECT_EQ(r.code, cli::Ok) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // ASSERT guards the index below. One line comes before the five sequences, so sequence 5 is at
    // index 5.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[5].startsWith("<CSeq5-"));

    r = Zoltctl(QStringList{"request"} + Port() + QStringList{"<STRPatt99>"});
    // ERR is an answer like any other here: it is printed and the exit code stays Ok.
    EXPECT_EQ(r.code, cli::Ok);
    EXPECT_EQ(r.out, "ERR\n");
}

// No simulator is started, since the arguments alone are at fault. Listing the ports works without
// a device too.
TEST_F(CliDevice, UsageErrors) {
    EXPECT_EQ(Zoltctl({"request", "<b>"}).code, cli::Usage); // no port
    EXPECT_EQ(Zoltctl({"request", "--port", "/dev/null", "--sleep-get", "soon", "<b>"}).code, cli::Usage);
    EXPECT_EQ(Zoltctl({"identify", "--port", "/dev/null", "extra"}).code, cli::Usage);
    EXPECT_EQ(Zoltctl({"ports"}).code, cli::Ok);
}

} // namespace
