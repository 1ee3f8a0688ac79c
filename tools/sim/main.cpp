// zolt-sim: a simulated ZOLT on a pseudo-terminal. Prints "PORT <path>" as its first line, then
// answers every command the librarian sends until SIGTERM or SIGINT. See --help.

#include "SimDevice.h"
#include "files/CommandLine.h"
#include "files/FileAccess.h"
#include "files/SessionFile.h"
#include "files/TimeStamp.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace zolt;
using namespace zolt::sim;

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

int64_t NowUs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

[[noreturn]] void Fail(const QString& text) {
    std::fprintf(stderr, "zolt-sim: %s\n", qPrintable(text));
    std::exit(2);
}

struct Options {
    int64_t usPerByte = 0; // 0: unpaced
    int64_t latencyUs = 2000;
    std::string eol = "\r\n";
    int chunk = 0;
    int64_t chunkGapUs = 0;
    int hangupAfter = -1;
    // After this many commands the device answers nothing more and sends noise without line ends
    // without end: every floodGapUs one byte (a trickle), or with 0 as fast as the line carries.
    int floodAfter = -1;
    int64_t floodGapUs = 0;
    FILE* log = nullptr;
};

// What a flooding device sends: bytes that are no text and hold no line end.
const std::string NoiseBlock = [] {
    std::string b;
    for (int i = 0; i < 4096; ++i) {
        char c = char((i * 37 + 11) & 0xff);
        if (c == '\r' || c == '\n') c = '#';
        b += c;
    }
    return b;
}();

class Server {
public:
    Server(int master, SimDevice& device, const Options& o) : m_fd(master), m_device(device), m_o(o) {}

    // Serves until stopped, or until the line is hung up on purpose.
    //
    // The device takes a command once its last byte has come over the modelled line, and queues its
    // answer: after the answer latency (and a late rule's delay), never before the answers to the
    // commands before it, and byte by byte at the modelled speed. Commands keep coming meanwhile.
    void Run() {
        char buf[4096];
        if (m_o.floodAfter == 0) StartFlood();
        while (!g_stop) {
            while (!m_inbox.empty() && m_inbox.front().at <= NowUs()) {
                const Incoming c = m_inbox.front();
                m_inbox.pop_front();
                if (m_o.hangupAfter >= 0 && m_served >= m_o.hangupAfter) {
                    Log("> " + c.command);
                    Log("hang-up");
                    return;
                }
                Log("> " + c.command);
                if (m_flooding) continue;
                ++m_served;
                Queue(c.at, m_device.Handle(c.command));
                if (m_o.floodAfter >= 0 && m_served >= m_o.floodAfter) StartFlood();
            }
            while (!m_outbox.empty() && m_outbox.front().at <= NowUs() && !g_stop) {
                WriteAll(m_outbox.front().bytes.data(), m_outbox.front().bytes.size());
                const bool hangUp = m_outbox.front().hangUp;
                m_outbox.pop_front();
                if (hangUp) {
                    // As a cable pulled after these bytes were on their way: they reach the other end
                    // before the line goes (closing at once would let the system throw them away).
                    tcdrain(m_fd);
                    usleep(200000);
                    Log("hang-up");
                    return;
                }
            }
            bool waitRoom = false;
            if (m_flooding && m_outbox.empty() && NowUs() >= m_nextNoise) waitRoom = Flood();

            int64_t next = NowUs() + 200000;
            if (!m_inbox.empty()) next = std::min(next, m_inbox.front().at);
            if (!m_outbox.empty()) next = std::min(next, m_outbox.front().at);
            if (m_flooding && m_outbox.empty() && !waitRoom) next = std::min(next, m_nextNoise);
            const int64_t wait = std::max<int64_t>(0, next - NowUs());
            const timespec ts{time_t(wait / 1000000), long(wait % 1000000) * 1000};
            // A full-speed flood waits for room on the line as well as for commands.
            pollfd p{m_fd, short(POLLIN | (waitRoom ? POLLOUT : 0)), 0};
            const int r = ppoll(&p, 1, &ts, nullptr);
            if (r <= 0 || !(p.revents & POLLIN)) continue;
            const ssize_t n = read(m_fd, buf, sizeof buf);
            if (n <= 0) {
                if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
                // Nobody holds the other end open (should not happen: we keep it open ourselves).
                usleep(20000);
                continue;
            }
            const int64_t readAt = NowUs();
            for (ssize_t i = 0; i < n; ++i) {
                // A byte is only there once the line at the modelled baud rate could have carried it.
                m_inFree = std::max(readAt, m_inFree) + m_o.usPerByte;
                for (const std::string& command : m_device.Feed(buf + i, 1))
                    m_inbox.push_back({m_inFree, command});
            }
        }
    }

private:
    struct Incoming {
        int64_t at; // when its last byte has arrived
        std::string command;
    };
    struct Piece {
        int64_t at; // when its last byte has been clocked out
        std::string bytes;
        bool hangUp = false; // the device hangs up once it is out
    };

    void StartFlood() {
        Log("flood");
        m_flooding = true;
        m_nextNoise = NowUs();
        // The line may be full: a flood never blocks the device from seeing SIGTERM or commands.
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }

    // Sends the next noise; true when the line took all it could and more waits for room.
    bool Flood() {
        const size_t n = m_o.floodGapUs > 0 ? 1 : NoiseBlock.size();
        const ssize_t w = write(m_fd, NoiseBlock.data() + (m_noiseAt % NoiseBlock.size()),
                                std::min(n, NoiseBlock.size() - m_noiseAt % NoiseBlock.size()));
        if (w > 0) m_noiseAt += size_t(w);
        const int64_t per =
            m_o.floodGapUs > 0 ? m_o.floodGapUs : int64_t(std::max<ssize_t>(w, 0)) * m_o.usPerByte;
        m_nextNoise = NowUs() + per;
        return w < 0 || (m_o.floodGapUs == 0 && m_o.usPerByte == 0);
    }

    void Log(const std::string& line) {
        if (m_o.log) {
            std::fprintf(m_o.log, "%s\n", line.c_str());
            std::fflush(m_o.log);
        }
    }

    void Queue(int64_t arrivedAt, const sim::Answer& a) {
        if (a.silent) {
            Log("(silent)");
            return;
        }
        std::string bytes;
        for (const std::string& l : a.lines) {
            Log("< " + l);
            bytes += l + m_o.eol;
        }
        int64_t t = arrivedAt + m_o.latencyUs + int64_t(a.delayMs) * 1000;
        const bool cut = a.cutAfter >= 0 && size_t(a.cutAfter) < bytes.size();
        if (cut) bytes.resize(size_t(a.cutAfter));
        const size_t piece = m_o.chunk > 0 ? size_t(m_o.chunk) : 16;
        for (size_t i = 0; i < bytes.size(); i += piece) {
            const size_t len = std::min(piece, bytes.size() - i);
            m_outFree = std::max(t, m_outFree) + int64_t(len) * m_o.usPerByte;
            m_outbox.push_back({m_outFree, bytes.substr(i, len)});
            t = m_outFree + (m_o.chunk > 0 ? m_o.chunkGapUs : 0);
        }
        if (cut) {
            Log("cut after " + std::to_string(bytes.size()) + " bytes");
            if (m_outbox.empty()) m_outbox.push_back({t, std::string()});
            m_outbox.back().hangUp = true;
        }
    }

    void WriteAll(const char* p, size_t len) {
        while (len > 0 && !g_stop) {
            const ssize_t w = write(m_fd, p, len);
            if (w < 0) {
                if (errno == EINTR || errno == EAGAIN) {
                    usleep(1000);
                    continue;
                }
                return;
            }
            p += w;
            len -= size_t(w);
        }
    }

    int m_fd;
    SimDevice& m_device;
    const Options& m_o;
    int64_t m_inFree = 0, m_outFree = 0;
    int m_served = 0;
    bool m_flooding = false;
    int64_t m_nextNoise = 0;
    size_t m_noiseAt = 0;
    std::deque<Incoming> m_inbox;
    std::deque<Piece> m_outbox;
};

// "\r", "\n", "\t", "\\" and "\xHH" in a text given on the command line.
std::string Unescape(const QString& text) {
    const QByteArray in = text.toLatin1();
    std::string out;
    for (int i = 0; i < in.size(); ++i) {
        if (in[i] != '\\' || i + 1 >= in.size()) {
            out += in[i];
            continue;
        }
        const char c = in[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 't')
            out += '\t';
        else if (c == 'x' && i + 2 < in.size()) {
            out += char(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // Answered before anything starts: no display, no port needed to say the version.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            std::printf("%s %s\n", "zolt-sim", ZOLT_VERSION);
            return 0;
        }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("zolt-sim");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "A simulated ZOLT on a pseudo-terminal. Prints \"PORT <path>\" first, then serves until SIGTERM or "
        "SIGINT.\nExit codes: 0 stopped by a signal, 2 a wrong option or value, or a file it cannot use.");
    const QList<QCommandLineOption> helpOptions = HelpOptions();
    parser.addOptions(helpOptions);
    parser.addOption(QCommandLineOption({QStringLiteral("V"), QStringLiteral("version")},
                                        QStringLiteral("Print the version and exit.")));
    const QCommandLineOption link("link", "Also make PATH a symbolic link to the port.", "PATH");
    const QCommandLineOption baud("baud", "Model the line at N baud, 8N1, both ways (0 = unpaced).", "N",
                                  "128000");
    const QCommandLineOption latency("latency-ms", "Time before each answer.", "N", "2");
    const QCommandLineOption eol("eol", "Line end of answers: crlf, lf or cr.", "EOL", "crlf");
    const QCommandLineOption chunk("chunk", "Send answers in pieces of N bytes (0: pieces of 16).", "N", "0");
    const QCommandLineOption chunkGap("chunk-gap-ms", "Gap between pieces.", "M", "0");
    const QCommandLineOption identity(
        "identity", "What answers the version request: zolt, briq, other, silent.", "KIND", "zolt");
    const QCommandLineOption serial("serial", "The serial number (13 characters).", "TEXT");
    const QCommandLineOption serialLine("serial-line", "The whole answer line to the serial request.",
                                        "TEXT");
    const QCommandLineOption versionLine("version-line", "The version line.", "TEXT");
    const QCommandLineOption fault("fault",
                                   "silent:REGEX[:COUNT], err:REGEX[:COUNT], garbage:REGEX[:COUNT], "
                                   "late:REGEX:MS[:COUNT], wrong:REGEX:COMMAND[:COUNT], cut:REGEX:BYTES, "
                                   "hangup-after:N, flood-after:N or trickle-after:N:MS. Repeatable.",
                                   "RULE");
    const QCommandLineOption session("session",
                                     "Start with the memory held in this session file (without it, or "
                                     "when it does not exist yet and --state names it too: the default "
                                     "session).",
                                     "FILE.ses");
    const QCommandLineOption state(
        "state", "Write the memory to this session file at start, after every store and at exit.",
        "FILE.ses");
    const QCommandLineOption pending(
        "pending", "Bytes already waiting on the line when a program first opens the port (\\r, \\n, \\xHH).",
        "TEXT");
    const QCommandLineOption logFile("log", "Log every command (\"> \") and answer line (\"< \").", "FILE");
    QList<QCommandLineOption> options{session,    state,       link,     baud,     latency,
                                      eol,        chunk,       chunkGap, identity, serial,
                                      serialLine, versionLine, fault,    pending,  logFile};
    ShowDefaults(options);
    parser.addOptions(options);
    if (!parser.parse(app.arguments()))
        Fail(CommandLineError(parser) + " (zolt-sim --help lists the options)");
    if (parser.isSet(helpOptions[0]) || parser.isSet(helpOptions[1])) {
        // Qt names the program by the path it was started with; the help names it as one types it.
        QString text = parser.helpText();
        const QString started = app.arguments().constFirst();
        text.replace(text.indexOf(started), started.size(), QStringLiteral("zolt-sim"));
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        Fail("unexpected argument \"" + parser.positionalArguments().constFirst() +
             "\" (zolt-sim --help lists the options)");

    SimDevice device;
    Options o;
    bool ok = true;
    const int baudRate = parser.value(baud).toInt(&ok);
    if (!ok || baudRate < 0) Fail("--baud needs a number");
    o.usPerByte = baudRate > 0 ? 10 * 1000000LL / baudRate : 0;
    o.latencyUs = parser.value(latency).toLongLong(&ok) * 1000;
    if (!ok || o.latencyUs < 0) Fail("--latency-ms needs a number");
    const QString e = parser.value(eol);
    if (e == "crlf")
        o.eol = "\r\n";
    else if (e == "lf")
        o.eol = "\n";
    else if (e == "cr")
        o.eol = "\r";
    else
        Fail("--eol takes crlf, lf or cr");
    o.chunk = parser.value(chunk).toInt(&ok);
    if (!ok || o.chunk < 0) Fail("--chunk needs a number");
    o.chunkGapUs = parser.value(chunkGap).toLongLong(&ok) * 1000;
    if (!ok || o.chunkGapUs < 0) Fail("--chunk-gap-ms needs a number");
    const QString id = parser.value(identity);
    if (id == "zolt")
        device.identity = Identity::Zolt;
    else if (id == "briq")
        device.identity = Identity::Briq;
    else if (id == "other")
        device.identity = Identity::Other;
    else if (id == "silent")
        device.identity = Identity::Silent;
    else
        Fail("--identity takes zolt, briq, other or silent");
    if (parser.isSet(serial)) device.serial = parser.value(serial).toStdString();
    if (parser.isSet(serialLine)) device.serialLine = parser.value(serialLine).toStdString();
    if (parser.isSet(versionLine)) device.versionLine = parser.value(versionLine).toStdString();
    for (const QString& rule : parser.values(fault)) {
        if (rule.startsWith("hangup-after:")) {
            o.hangupAfter = rule.mid(13).toInt(&ok);
            if (!ok || o.hangupAfter < 0) Fail("hangup-after needs a number");
            continue;
        }
        if (rule.startsWith("flood-after:")) {
            o.floodAfter = rule.mid(12).toInt(&ok);
            if (!ok || o.floodAfter < 0) Fail("flood-after needs a number");
            continue;
        }
        if (rule.startsWith("trickle-after:")) {
            const QStringList parts = rule.mid(14).split(':');
            bool ok2 = false;
            o.floodAfter = parts.value(0).toInt(&ok);
            o.floodGapUs = parts.value(1).toLongLong(&ok2) * 1000;
            if (parts.size() != 2 || !ok || !ok2 || o.floodAfter < 0 || o.floodGapUs <= 0)
                Fail("trickle-after looks like trickle-after:N:MS");
            continue;
        }
        FaultRule f;
        QString error;
        if (!ParseFaultRule(rule, f, error)) Fail(error);
        device.faults.push_back(f);
    }
    if (parser.isSet(logFile)) {
        o.log = std::fopen(QFile::encodeName(parser.value(logFile)).constData(), "w");
        if (!o.log) Fail("cannot write the log " + parser.value(logFile) + ": " + std::strerror(errno));
    }

    const QString statePath = parser.value(state);
    if (parser.isSet(session)) {
        const QString path = parser.value(session);
        // A device whose state is kept in the file it starts from: the first run has none yet.
        const bool fresh = !QFileInfo::exists(path) && path == statePath;
        if (!fresh) {
            if (!QFileInfo::exists(path))
                Fail("--session " + path + ": no such file (zoltctl new -o " + path +
                     " writes the default session)");
            QFile file;
            if (const auto why = OpenInput(file, path)) Fail("--session " + path + ": " + *why);
            file.close();
            if (const int line = CheckXMLFile(path); line != 0)
                Fail("--session " + path + ": not a session file (its line " + QString::number(line) +
                     " is not what a session file holds there)");
            const LoadOutcome loaded = LoadSessionFile(path, device.memory);
            if (!loaded.ok) Fail("--session " + path + ": " + loaded.error);
            for (const QString& m : loaded.messages)
                std::fprintf(stderr, "zolt-sim: %s\n", qPrintable(QString(m).replace("\r\n", " ")));
            device.memory.SetNames();
            device.ResetBuffers();
        }
    }
    // The device keeps no names: its memory is written with the standard ones, lines as the device holds
    // them. A state that cannot be written at start is refused then: the device would lose it.
    bool started = false;
    const auto writeState = [&] {
        if (statePath.isEmpty()) return;
        const DeviceIdentity identity{QString::fromStdString(device.versionLine),
                                      "The ZOLT serial# = " + QString::fromStdString(device.serial)};
        if (auto error = WriteSessionFile(statePath, device.memory, identity)) {
            if (!started) Fail("--state: " + *error);
            std::fprintf(stderr, "zolt-sim: cannot write the state %s: %s\n", qPrintable(statePath),
                         qPrintable(*error));
        }
    };
    device.onStored = writeState;
    writeState();
    started = true;

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        Fail(QString("no pseudo-terminal: ") + std::strerror(errno));
    const char* name = ptsname(master);
    if (!name) Fail("no pseudo-terminal name");
    const std::string path = name;
    // Holding the other end open ourselves keeps the port alive between clients, and raw mode keeps
    // the terminal from echoing or translating anything before a client sets it up.
    const int slave = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) Fail(QString("cannot open ") + path.c_str() + ": " + std::strerror(errno));
    termios tio;
    if (tcgetattr(slave, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
    }

    std::string linkPath;
    if (parser.isSet(link)) {
        linkPath = QFile::encodeName(parser.value(link)).toStdString();
        struct stat st;
        if (lstat(linkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(linkPath.c_str());
        if (symlink(path.c_str(), linkPath.c_str()) != 0)
            Fail("cannot make the link " + parser.value(link) + ": " + std::strerror(errno));
    }

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    if (parser.isSet(pending)) {
        // Written to the line before anybody opens it: it waits in the port's input until read.
        const std::string bytes = Unescape(parser.value(pending));
        if (write(master, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            Fail(QString("cannot write the pending bytes: ") + std::strerror(errno));
    }

    std::printf("PORT %s\n", path.c_str());
    std::fflush(stdout);

    Server server(master, device, o);
    server.Run();

    // Closing the master is what the client sees as the device going away.
    close(master);
    writeState();
    close(slave);
    if (!linkPath.empty()) unlink(linkPath.c_str());
    if (o.log) std::fclose(o.log);
    return 0;
}
