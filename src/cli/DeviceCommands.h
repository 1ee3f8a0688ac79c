#pragma once
// What every zoltctl command that talks to the device shares: the port and timing options, and a
// device link on the real serial port that reports through the command line.

#include "cli/Cli.h"
#include "device/DeviceLink.h"
#include "device/SerialDevicePort.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <memory>

namespace zolt::cli {

// --port P (required), --sleep-get MS, --sleep-send MS, --idle-gap MS, --show-errors.
struct DeviceOptions {
    QCommandLineOption port{"port", "The ZOLT's serial port: a name the system lists or a device path.", "P"};
    QCommandLineOption sleepGet{"sleep-get", "How long a read command may stay unanswered (default 20).",
                                "MS"};
    QCommandLineOption sleepSend{
        "sleep-send", "How long an element line or store command may stay unanswered (default 40).", "MS"};
    QCommandLineOption idleGap{"idle-gap", "Quiet time that ends an answer of unknown length (default 100).",
                               "MS"};
    QCommandLineOption showErrors{"show-errors", "Report every unanswered or refused send."};

    void addTo(QCommandLineParser& parser) const {
        parser.addOptions({port, sleepGet, sleepSend, idleGap, showErrors});
    }
};

// A device link on the serial port, its messages on standard error; with --verbose the console's
// lines (what was sent and what came back) follow there as they come.
struct CliDevice {
    CliDevice(Context& ctx, bool assumeYes = false);
    SerialDevicePort port;
    ConsoleDialogs dialogs;
    DeviceLink link;
    ~CliDevice();

private:
    qsizetype m_shown = 0;
};

// A port as the user typed it, as the system names it: "ttyACM0" is the listed "/dev/ttyACM0"; a name
// that is not listed is the file the port opens: "./zolt" the one here, "zolt" /dev/zolt.
QString PortPath(const QString& typed, const QStringList& listed);

// Applies the options to the link. Returns a Usage exit (reason on err) when --port is missing or a
// time is not a number of milliseconds.
std::optional<int> ApplyDeviceOptions(Context& ctx, const QCommandLineParser& parser,
                                      const DeviceOptions& options, DeviceLink& link);

} // namespace zolt::cli
