#include "device/DeviceTexts.h"

#include <QStringList>

namespace zolt::devtexts {

QString NoDeviceMatch(const QString& port) {
    return "No Serial Devices match " + port + CRLF + "Go to Setup and select an new port.";
}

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

QString NeedsGroup(const QString& group) {
    // Joining root's group would give a user far more than the port: advise a rule for the port instead.
    if (group.isEmpty() || group == QLatin1String("root"))
        return QStringLiteral(
            "You may not have permission to use the port: only root may open it. Add a udev "
            "rule that gives it to the dialout group (and join that group), or run with sudo.");
    return "You may not have permission to use the port: your user needs to be in the port's group " + group +
           ". Run: sudo usermod -aG " + group + " $USER and log in again.";
}

QString ConnectedTo(const QString& port) {
    return "You are connected to " + port;
}

QString DeviceLost(const QString& port) {
    return "The connection to the ZOLT on " + port + " was lost." + CRLF +
           "Check the cable and the power, then connect again from Setup.";
}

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

QString UnaskedIgnored(qint64 bytes) {
    return "Ignored " + QString::number(bytes) +
           " bytes the ZOLT sent that answer no request of this program.";
}

} // namespace zolt::devtexts
