/*
 * Builds the device link's messages around values such as a port name, a count or a group, and
 * makes device text displayable. The functions keep no state; the caller decides whether a text
 * goes to a dialog, the console or the status. The message builders insert their arguments
 * unchanged, so text from the device has to go through Printable first.
 */
#include "device/DeviceTexts.h"

#include <QStringList>

namespace zolt::devtexts {

// Works character by character: ESC (0x1b) becomes the four characters \x1b, and a tab becomes
// \x09. CR and LF are escaped too, so text must be split into lines before it comes here, as
// Console::append does.
QString Printable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QChar('0'));
        else
            out += c;
    }
    return out;
}

QString NoDeviceMatch(const QString& port) {
    return "No Serial Devices match " + port + CRLF + "Go to Setup and select an new port.";
}

// The join leaves no break at the end, so ConnectPort can add CRLF and the NeedsGroup advice as a
// further line.
QString FailedToConnect(const QString& port) {
    return QStringList{"ZOLT failed to connect to " + port,
                       "You might have the wrong serial port ",
                       " Check in Settings",
                       "Do you have the ZOLT connected ",
                       " and is it powered up?",
                       "This error is sometimes caused by the ",
                       " ZOLT serial being locked to another process. You may need to reboot."}
        .join(CRLF);
}

// An empty holder drops the colon as well, so the sentence still ends cleanly in "another
// program."
QString PortBusy(const QString& port, const QString& holder) {
    return "ZOLT failed to connect to " + port + CRLF + "The port is in use by another program" +
           (holder.isEmpty() ? QString() : ": " + holder) + "." + CRLF +
           "Close that program (or let it finish), then connect again from Setup.";
}

QString NotASerialPort(const QString& port) {
    return "ZOLT failed to connect to " + port + CRLF + port +
           " is not a serial port (the ZOLT's port is a device such as /dev/ttyACM0).";
}

QString OnlyInThisFolder(const QString& name) {
    return "A port name without a folder means /dev/" + name + ", which does not exist; for the " + name +
           " in the current folder give ./" + name + ".";
}

// The group may be empty because QFileInfo gives no name when it cannot determine one; that case
// shares the advice for root.
QString NeedsGroup(const QString& group) {
    // Joining root's group would give a user far more than the port: advise a rule for the port instead.
    if (group.isEmpty() || group == QLatin1String("root"))
        return QStringLiteral(
            "You may not have permission to use the port: only root may open it. Add a udev "
            "rule that gives it to the dialout group (and join that group), or run with sudo.");
    // The -a matters: usermod -G without it would replace the user's other supplementary groups. A
    // new login is needed because a running session keeps the groups it started with.
    return "You may not have permission to use the port: your user needs to be in the port's group " + group +
           ". Run: sudo usermod -aG " + group + " $USER and log in again.";
}

QString ConnectedTo(const QString& port) {
    return "You are connected to " + port;
}

// The first line must make sense alone: DeviceLink::onLost cuts the text at the first CRLF for the
// status and uses the whole for the console and the message box.
QString DeviceLost(const QString& port) {
    return "The connection to the ZOLT on " + port + " was lost." + CRLF +
           "Check the cable and the power, then connect again from Setup.";
}

// IdentifyDevice tests for this case first, so an answer holding both the BRIQ and ZOLT tags gets
// this message.
QString BriqFound(const QString& port) {
    return "SERIAL PORT ERROR:" + CRLF + "Looks like you are connected to the BRIQ on serial port " + port +
           CRLF + "Try selecting another serial port.";
}

QString NotZolt(const QString& port) {
    return "SERIAL PORT ERROR:" + CRLF + "Looks like you are connected, but NOT to the ZOLT on serial port " +
           port + CRLF + "Try selecting another serial port.";
}

QString NoAnswerSummary(const QString& text, int times) {
    return "ZOLT did not return an answer to " + text + " " + QString::number(times) + " times.";
}

QString ErrSummary(const QString& text, int times) {
    return "ZOLT returned \"ERR\" message for " + text + CRLF + "Tried " + QString::number(times) +
           " times : giving up on this data";
}

QString DumpError(const QString& what) {
    return "There has been an error trying to get the " + what;
}

QString StillBusy(const QString& command) {
    return "Not sent: " + command +
           " (the ZOLT is still answering another request; try again when it has finished)";
}

QString LateAnswer(const QString& command, const QString& line) {
    return "Late answer to " + command + ": " + line;
}

// Starts with its own line break and is empty for zero or less, so callers append it to an error
// text without testing the count.
QString NoiseNote(qint64 bytes) {
    if (bytes <= 0) return {};
    return CRLF + "The ZOLT sent noise instead: " + QString::number(bytes) +
           " bytes that make no line of an answer (another device, a wrong line speed or a bad cable?)";
}

// Has no such case for zero: a count of 0 would still give a sentence.
QString UnaskedIgnored(qint64 bytes) {
    return "Ignored " + QString::number(bytes) +
           " bytes the ZOLT sent that answer no request of this program.";
}

} // namespace zolt::devtexts
