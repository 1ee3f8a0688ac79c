#pragma once
// The configuration file "Config.xml" in the program folder: the user's settings, rewritten whole after
// every change and read once at start-up.

#include "files/Dialogs.h"
#include "files/SessionFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zolt {

class TSession;

// The settings the file carries, with their first-start defaults. The comments name the control or
// field of the window each one belongs to.
struct Settings {
    QString CfgVersion = QStringLiteral("Ver 0.9.2"); // read and kept, not used
    QString TimeSaved;                                // read and kept, not used
    QString ComPort;                                  // ComPort, the port label lSerialPort
    bool AutoSave = true;                             // cbSessionAutoSave
    bool StartLoadResource = true;                    // cbReloadFiles
    bool EditBoxSend = false;                         // cbClkShiftSend
    bool ErrNote = false;                             // cbShowErrors
    bool BreakOnSendError = false;                    // cbBreakOnSendError
    bool SessionRangeCheck = true;                    // cbSessionErrorCheck
    bool Randomise = false;                           // cbRandom
    bool Extras = false;                              // cbExtras
    bool SelectAdj = false;                           // cbSelectAdj
    QString SessionDir =
        QStringLiteral("AppDir/Session"); // what lSessionDir shows ("AppDir/Session" until start-up)
    QString LastResourceFile;             // empty: no file to reopen
    int MouseWheelDivisor = 120;          // udMouseWheel / stMWval
    int SleepTimeGet = 20;                // milliseconds
    int SleepTimeGSend = 40;              // milliseconds
};

QString ConfigPath(const QString& programDir);

// The file's bytes for these settings, written at timeSaved. ZOLT_Serial and ZOLT_Firmware come from the
// device last identified (the serial text without "The ZOLT serial# = ", the version line without its
// first 15 characters).
QByteArray ConfigBytes(const Settings& settings, const DeviceIdentity& device, const QString& timeSaved);

// Replaces programDir's Config.xml atomically (a crash or a full disk keeps the previous file whole).
// Returns the reason when it could not be written.
std::optional<QString> WriteConfig(const QString& programDir, const Settings& settings,
                                   const DeviceIdentity& device,
                                   const QDateTime& now = QDateTime::currentDateTime());

// Writes the settings this writer changed (those where now differs from known, what it last read from
// the file or wrote) onto what programDir's Config.xml holds at this moment, so that a setting another
// librarian on the same folder changed meanwhile is not written back to its old value. What the file
// lacks, or a file that cannot be read, takes this writer's settings. Returns the reason when it could
// not be written.
std::optional<QString> WriteConfigChanges(const QString& programDir, const Settings& known,
                                          const Settings& now, const DeviceIdentity& device,
                                          const QDateTime& time = QDateTime::currentDateTime());

// The settings in onFile with every setting that differs between known and now set to now's value.
Settings WithChanges(Settings onFile, const Settings& known, const Settings& now);

struct ConfigReadHooks {
    bool* ConfigLoading = nullptr; // true while reading, false afterwards whatever happens
    // Called as soon as ComPort was read, before the rest (the window connects to the device there).
    std::function<void(const QString& comPort)> ComPortRead;
    // Every session gets SetRangeCheck with the SessionRangeCheck setting after reading, whether read or
    // default.
    std::vector<TSession*> Sessions;
    Dialogs* dialogs = nullptr; // shows the one message about a bad file, when given
};

struct ConfigReadOutcome {
    QString message; // empty when the file was read without trouble; otherwise the one text for the user
};

// Reads programDir's Config.xml into settings. A missing element keeps its setting. A file that cannot
// be read or is not well-formed keeps every setting as it was; a sleep time or divisor that is not a
// number keeps its setting; either way the user is told once which file was wrong and why.
ConfigReadOutcome ReadConfig(const QString& programDir, Settings& settings,
                             const ConfigReadHooks& hooks = {});
// The same from bytes; path names the file in the message and anchors "Sessions" (its folder).
ConfigReadOutcome ReadConfigBytes(const QByteArray& bytes, const QString& programDir, Settings& settings,
                                  const ConfigReadHooks& hooks = {});

} // namespace zolt
