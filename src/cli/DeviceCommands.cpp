// The device commands of zoltctl: ports, identify, request.

#include "cli/DeviceCommands.h"

#include "device/DeviceTexts.h"

#include <QFileInfo>

namespace zolt::cli {

CliDevice::CliDevice(Context& ctx, bool assumeYes) : dialogs(ctx, assumeYes), link(port, dialogs) {
    // Ctrl+C or SIGTERM ends the wait under way at once, not only between two exchanges.
    link.Exchange().CancelRequested = [] { return InterruptSignal() != 0; };
    Interruption::SetWake([this] { link.Clock().wake(); });
    if (!ctx.verbose) return;
    QObject::connect(&link.mComIn, &Console::changed, &link, [this, &ctx] {
        const QStringList& lines = link.mComIn.lines();
        if (lines.size() < m_shown) m_shown = 0; // the console was replaced
        for (; m_shown < lines.size(); ++m_shown)
            ctx.err << "  " << lines[m_shown] << Qt::endl;
    });
}

CliDevice::~CliDevice() {
    Interruption::SetWake({});
    link.Disconnect();
}

QString PortPath(const QString& typed, const QStringList& listed) {
    if (typed.isEmpty() || typed.startsWith('/')) return typed;
    for (const QString& p : listed)
        if (p == typed || p.endsWith('/' + typed)) return p;
    // As the port opens it, and as the Setup page takes it: "./zolt" is the file here, "zolt" is
    // /dev/zolt (the connection says so when only ./zolt exists).
    return SerialDevicePort::SystemLocation(typed);
}

std::optional<int> ApplyDeviceOptions(Context& ctx, const QCommandLineParser& parser,
                                      const DeviceOptions& options, DeviceLink& link) {
    if (!parser.isSet(options.port) || parser.value(options.port).isEmpty()) {
        ctx.error(ctx.args.value(0) + ": --port is required (zoltctl ports lists the ports)");
        return Usage;
    }
    // A path is opened as it is (ConnectPort lists the ports only if it does not exist); the system's
    // list, which takes tens of milliseconds, is needed here only to resolve a short name.
    const QString typed = parser.value(options.port);
    if (!typed.startsWith('/')) link.RefreshPortList();
    link.ComPort = PortPath(typed, link.PortList);
    struct Time {
        const QCommandLineOption& option;
        int& value;
    } times[] = {{options.sleepGet, link.SleepTimeGet},
                 {options.sleepSend, link.SleepTimeGSend},
                 {options.idleGap, link.IdleGapMs}};
    for (const Time& t : times) {
        if (!parser.isSet(t.option)) continue;
        bool ok = false;
        const int ms = parser.value(t.option).toInt(&ok);
        if (!ok || ms < 0) {
            ctx.error(ctx.args.value(0) + ": --" + t.option.names().first() + " needs milliseconds, not \"" +
                      parser.value(t.option) + "\"");
            return Usage;
        }
        t.value = ms;
    }
    link.ShowErrors = parser.isSet(options.showErrors);
    return std::nullopt;
}

namespace {

// ---- ports

int PortsCommand(Context& ctx) {
    QCommandLineParser parser;
    if (auto done =
            ParseArguments(ctx, parser, "Lists the serial ports the system offers now, one per line."))
        return *done;
    CliDevice device(ctx);
    device.link.RefreshPortList();
    for (const QString& p : device.link.PortList)
        ctx.out << p << '\n';
    return Ok;
}

// ---- identify

int IdentifyCommand(Context& ctx) {
    QCommandLineParser parser;
    DeviceOptions options;
    options.addTo(parser);
    if (auto done = ParseArguments(
            ctx, parser,
            "Connects to the ZOLT and identifies it: prints its version line and serial "
            "number.\nExit 3 when the port cannot be opened, the device does not answer, it is not a "
            "ZOLT, or it gives no serial number."))
        return *done;
    Interruption interruption;
    CliDevice device(ctx);
    DeviceLink& link = device.link;
    if (auto bad = ApplyDeviceOptions(ctx, parser, options, link)) return *bad;
    // The link says "You are connected" once the port is open, also when the device then did not
    // answer: that is said only when the device was identified.
    device.dialogs.echo = false;
    link.ConnectAndIdentify();
    QString connected;
    for (const QString& m : device.dialogs.messages) {
        if (m.startsWith(QLatin1String("You are connected to ")))
            connected = m;
        else
            ctx.error(m);
    }
    if (interruption.requested()) {
        ctx.error("interrupted while identifying the device");
        return interruption.exitCode();
    }
    if (!link.Connected()) return DeviceError;
    if (!link.VersionAnswered) {
        ctx.error("the device on \"" + link.ComPort +
                  "\" did not answer the version request: no ZOLT there?");
        return DeviceError;
    }
    if (link.VersionLine.isEmpty()) {
        ctx.error("the device on " + link.ComPort + " did not say what it is");
        return DeviceError;
    }
    if (link.SerialText.isEmpty()) {
        ctx.error("the device on \"" + link.ComPort + "\" did not give its serial number");
        return DeviceError;
    }
    if (!connected.isEmpty()) ctx.info(connected);
    ctx.out << "Version: " << link.VersionLine << '\n' << "Serial: " << link.SerialText << '\n';
    return Ok;
}

// ---- request

int RequestCommand(Context& ctx) {
    QCommandLineParser parser;
    DeviceOptions options;
    options.addTo(parser);
    parser.addPositionalArgument("text",
                                 "The request, sent as it is (for example \"<b>\" or \"<STRPatt21>\").");
    if (auto done =
            ParseArguments(ctx, parser,
                           "Sends one request to the ZOLT (no identification first) and prints the lines "
                           "of its answer.\nExit 3 when the port cannot be opened or nothing came back.",
                           {"text"}))
        return *done;
    const QString text = parser.positionalArguments().first();
    // An empty line is no request: the device would take it as the end of one.
    if (text.trimmed().isEmpty()) {
        ctx.error("request: the request is empty (see zoltctl help request)");
        return Usage;
    }
    Interruption interruption;
    CliDevice device(ctx);
    DeviceLink& link = device.link;
    if (auto bad = ApplyDeviceOptions(ctx, parser, options, link)) return *bad;
    link.ConnectPort();
    if (!link.Connected()) return DeviceError;

    // Read commands are known by their answer; everything else is an element line or a store command.
    static const QStringList reads = {"a", "b", "<n>", "<a>", "<b>", "<c>", "<d>"};
    RequestExchange& ex = link.Exchange();
    RequestExchange::Completion complete = ex.DumpComplete(text);
    int wait = link.SleepTimeGet;
    const bool read = reads.contains(text);
    if (!read) {
        complete = &RequestExchange::HasVerdict;
        wait = link.SleepTimeGSend;
    }
    const RequestExchange::Collected got = ex.Collect(text, wait, complete, read);
    if (interruption.requested()) {
        ctx.error("interrupted while waiting for the answer to " + text);
        return interruption.exitCode();
    }
    for (const QString& l : link.MemoBuf.lines())
        ctx.out << devtexts::Printable(l) << '\n';
    if (got == RequestExchange::Collected::Silent) {
        ctx.error("no answer to " + text + " within " + QString::number(wait) + " ms" +
                  devtexts::NoiseNote(ex.LastNoiseBytes()));
        return DeviceError;
    }
    if (got == RequestExchange::Collected::Lost) return DeviceError;
    return Ok;
}

} // namespace

void AddDeviceCommands(std::vector<Command>& table) {
    table.push_back({"ports", "List the serial ports present.", PortsCommand});
    table.push_back(
        {"identify", "Connect to the ZOLT and show its version and serial number.", IdentifyCommand});
    table.push_back({"request", "Send one raw request to the ZOLT and print its answer.", RequestCommand});
}

} // namespace zolt::cli
