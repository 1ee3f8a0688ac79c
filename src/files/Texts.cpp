/*
 * Builds the messages, questions and label texts that need a value or a line break put in; the
 * fixed ones are constants in the header. Each function joins its arguments into a new string and
 * keeps no state, so the order of calls does not matter. Values go in by plain concatenation, so a
 * "%1" in a path stays as it is. Nothing is checked here: a text that tells what happened on disk
 * is only as true as the caller's choice of it.
 */
#include "files/Texts.h"

#include <QFileInfo>
#include <QStringList>

namespace zolt::filetexts {

QString FileExists(const QString& fileName) {
    return "The File \"" + fileName + "\" exists." + CRLF + " I will make a backup of the file. OK?";
}

QString BackupExists(const QString& backupPath) {
    return "The backup file \"" + backupPath + "\" exists." + CRLF +
           " Shall I delete it to make a new backup?";
}

QString RenameFailed() {
    return "ERROR: Can not rename file." + CRLF + "Exiting file saving";
}

QString CheckHandlingError(const QString& details) {
    return "CheckXMLFile handling error occurred. Details: " + details;
}

QString MissingPreset(int n) {
    return "Error in getting Preset_" + QString::number(n);
}

// The last sentence is a promise: use this only where loading really stops and keeps what it had
// read.
QString IncompleteElement(const QString& fileName, const QString& element, int found, int needed) {
    return "The file \"" + fileName + "\" is incomplete: " + element + " holds " + QString::number(found) +
           " of the " + QString::number(needed) + " entries it needs." + CRLF +
           "Loading stopped there; everything read before it is loaded.";
}

QString NotXml(const QString& path, const QString& where) {
    return "The file \"" + path + "\" is not a readable session file: " + where + ".";
}

QString CannotRead(const QString& path, const QString& reason) {
    return "Cannot read the file \"" + path + "\": " + reason;
}

QString CannotWrite(const QString& path, const QString& reason) {
    return "Cannot write the file \"" + path + "\": " + reason;
}

// The leading line break lets this follow an error text; on its own it would start with an empty
// line.
QString WriteFailedNothingChanged(const QString& path) {
    return CRLF + "\"" + path + "\" and its backup are as they were.";
}

QString WriteFailedBackupMade(const QString& path) {
    return CRLF + "\"" + path + "\" is as it was; its backup now holds the same.";
}

QString IsAFolder(const QString& path) {
    return "\"" + path + "\" is a folder, not a file.";
}

QString NotARegularFile(const QString& path) {
    return "\"" + path +
           "\" is not a regular file (a device, a pipe or a link to nothing): it is left as it is.";
}

// The shift turns bytes into whole MiB, rounding down: 4194304 >> 20 is 4, but a limit under 1 MiB
// would read as 0.
QString TooLarge(const QString& path, qint64 size, qint64 limit) {
    return "The file \"" + path + "\" is too large to be read: " + QString::number(size) +
           " bytes, more than " + QString::number(limit >> 20) + " MiB.";
}

// kind must bring its article, as KindPipe does: "it is a pipe (FIFO), not a regular file, and is
// not read".
QString NotRegularReason(const QString& kind) {
    return "it is " + kind + ", not a regular file, and is not read";
}

QString LockFileUnusable(const QString& why) {
    return why + CRLF +
           "So this window holds no lock on its program folder: a second librarian on it is not told of this "
           "one.";
}

QString LabelFileName(const QString& path) {
    // Keeps 13 + 85 = 98 characters, so from 101 upwards the two pieces cannot overlap; a path of
    // 150 shows as 103 with the " ... " between.
    if (path.size() > 100) return "Name: " + path.left(13) + " ... " + path.right(85);
    return "Name: " + path;
}

QString LabelFileType(const QString& rootName) {
    return "Type: " + rootName;
}
QString LabelVersion(const QString& version) {
    return "Created on ZOLT Version: " + version;
}
QString LabelSerial(const QString& serial) {
    return "Created on ZOLT Serial: " + serial;
}
QString LabelDate(const QString& date) {
    return "Creation Date: " + date;
}

// Puts each problem on its own line; an empty list would leave a blank line there.
QString ConfigProblems(const QString& path, const QStringList& problems) {
    return "The settings file \"" + path + "\" could not be read completely:" + CRLF + problems.join(CRLF) +
           CRLF + "The program goes on with the default for every setting it could not read.";
}

QString ProgramDirInUse(const QString& programDir, const QString& lockFile, qint64 pid, const QString& host) {
    // A pid of 0 or less means unknown and drops the host too. With 4711 and "studio" this gives "
    // (process 4711 on studio)".
    const QString who =
        pid > 0 ? " (process " + QString::number(pid) + (host.isEmpty() ? "" : " on " + host) + ")"
                : QString();
    return "Another ZOLT librarian" + who + " is using the program folder \"" + programDir +
           "\", as its lock file \"" + lockFile + "\" shows." + CRLF +
           "Both can go on: a setting changed in one window is written without undoing what the other "
           "changed. Sessions saved to the same file from both replace each other.";
}

QString ConfigNotXml(const QString& reason) {
    return "it cannot be read: " + reason;
}

QString ConfigWrongRoot(const QString& root) {
    return "its root element is \"" + root + "\" instead of \"" + ConfigRoot + "\"";
}

QString ConfigTooLarge(qint64 size, qint64 limit) {
    return "it is too large to be a settings file: " + QString::number(size) + " bytes, more than " +
           QString::number(limit >> 20) + " MiB";
}

// kept is the number that stays in force, so pass the value actually used, not the rejected one.
QString ConfigNotANumber(const QString& element, const QString& value, int kept) {
    return element + " holds \"" + value + "\", which is not a valid number; " + QString::number(kept) +
           " is used.";
}

} // namespace zolt::filetexts
