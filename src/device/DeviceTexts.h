#pragma once
// Every text the device link shows or looks for, in one place. Line breaks are CR LF.

#include <QString>

namespace zolt::devtexts {

inline const QString CRLF = QStringLiteral("\r\n");

// What answers are judged by (case-sensitive substrings).
inline const QString Success = QStringLiteral("SUCCESS");
inline const QString Err = QStringLiteral("ERR");
inline const QString ZoltTag = QStringLiteral("ZOLT");
inline const QString BriqTag = QStringLiteral("BRIQ");
inline const QString VersionTag = QStringLiteral("ZOLT ver");
inline const QString SerialTag = QStringLiteral("<SN");
inline const QString SerialRequest = QStringLiteral("<n>");
inline const QString SerialPrefix = QStringLiteral("The ZOLT serial# = ");

// Device text as it may be shown or printed: every control character (C0, DEL, C1) written as
// "\xHH", so that an escape sequence from the device never acts on a terminal or a label.
QString Printable(const QString& text);

// Port choice and connection.
inline const QString PleaseSelect = QStringLiteral("Please Select");
inline const QString NotSelected =
    QStringLiteral("Serial Device is not selected.\r\nGoto the Setup page and select the ZOLT serial port.");
inline const QString LookingForPort = QStringLiteral("Looking for the Serial Port...");
QString NoDeviceMatch(const QString& port);
QString FailedToConnect(const QString& port);
// Another program holds the port; holder names it where the system tells ("" when not).
QString PortBusy(const QString& port, const QString& holder);
QString NotASerialPort(const QString& port);
// A bare port name means /dev/NAME; said when only a file NAME in the current folder exists.
QString OnlyInThisFolder(const QString& name);
QString NeedsGroup(const QString& group);
QString ConnectedTo(const QString& port);
QString DeviceLost(const QString& port);

// Identification.
inline const QString VersionInfoError =
    QStringLiteral("SERIAL PORT ERROR: There has been an error trying to get the Version Info");
inline const QString SerialNumberError =
    QStringLiteral("There has been an error trying to get the Serial Number");
QString BriqFound(const QString& port);
QString NotZolt(const QString& port);

// Request exchange.
inline const QString FailedToAnswer = QStringLiteral("ERROR: ZOLT Failed to answer. No data sent.");
QString NoAnswerSummary(const QString& text, int times);
QString ErrSummary(const QString& text, int times);
QString DumpError(const QString& what);
QString StillBusy(const QString& command);
// An answer that came after its command was over: shown, never taken for another command's.
QString LateAnswer(const QString& command, const QString& line);
// Added to the message of an unanswered request when noise came instead (empty for 0 bytes).
QString NoiseNote(qint64 bytes);
// Bytes the device sent that answer no request of this program (left over from an earlier one).
QString UnaskedIgnored(qint64 bytes);

} // namespace zolt::devtexts
