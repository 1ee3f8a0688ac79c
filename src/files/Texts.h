#pragma once
// Every text the file layer shows or writes, in one place. Line breaks are CR LF.

#include <QString>

namespace zolt::filetexts {

inline const QString CRLF = QStringLiteral("\r\n");

// Session file
inline const QString XmlDeclaration = QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>)");
inline const QString SessionRoot = QStringLiteral("ZOLT_Session_v1.0");
inline const QString SessionInfo = QStringLiteral("ZOLT_Info");
inline const QString FileExistsTitle = QStringLiteral("Warning: file exists...");
inline const QString BackupExistsTitle = QStringLiteral("Warning: backup file exists...");
QString FileExists(const QString& fileName);
QString BackupExists(const QString& backupPath);
QString RenameFailed();
QString CheckHandlingError(const QString& details);
QString MissingPreset(int n);
inline const QString MissingPatterns = QStringLiteral("Error in getting Pattern");
inline const QString MissingRhythms = QStringLiteral("Error in getting Rhythms");
inline const QString MissingChordSeqs = QStringLiteral("Error in getting Chord Sequences");
QString IncompleteElement(const QString& fileName, const QString& element, int found, int needed);
// where: the reason and where it was found (XmlReadResult::where).
QString NotXml(const QString& path, const QString& where);
QString CannotRead(const QString& path, const QString& reason);
QString CannotWrite(const QString& path, const QString& reason);
QString WriteFailedNothingChanged(const QString& path);
QString WriteFailedBackupMade(const QString& path);
QString IsAFolder(const QString& path);
// path exists but is neither a regular file nor a folder (a device, a FIFO, a socket, a dangling link).
QString NotARegularFile(const QString& path);
QString TooLarge(const QString& path, qint64 size, qint64 limit);
// Reasons an input is not read (after "Cannot read the file ...: ").
inline const QString IsAFolderReason = QStringLiteral("it is a folder");
inline const QString KindPipe = QStringLiteral("a pipe (FIFO)");
inline const QString KindDevice = QStringLiteral("a device");
inline const QString KindSocket = QStringLiteral("a socket");
// Such a file could keep the program waiting for ever: it is refused unread.
QString NotRegularReason(const QString& kind);
inline const QString NotWellFormed = QStringLiteral("the text is not well-formed XML");
inline const QString EndsEarly = QStringLiteral("the file ends early"); // a file cut short
// A file of /proc, /sys and their kind: made up as it is read, some never end or wait for ever.
inline const QString SpecialFileSystemReason =
    QStringLiteral("it lies on a system file system (/proc, /sys), not a regular file, and is not read");
inline const QString TooDeep = QStringLiteral("elements are nested too deeply");
inline const QString UnknownEntity = QStringLiteral("unknown entity reference");
// Entity declarations could expand to gigabytes or name other files; none of our files has a DTD.
inline const QString HasDocumentType =
    QStringLiteral("it has a document type declaration (<!DOCTYPE ...>), which these files never have; "
                   "its entities are not read");

// Labels of the last loaded file
QString LabelFileName(const QString& path);
QString LabelFileType(const QString& rootName);
QString LabelVersion(const QString& version);
QString LabelSerial(const QString& serial);
QString LabelDate(const QString& date);

// Configuration file
inline const QString ConfigFileName = QStringLiteral("Config.xml");
inline const QString ConfigRoot = QStringLiteral("ZOLT_Config");
inline const QString ConfigVersion = QStringLiteral("Ver 0.9.2");
inline const QString Yes = QStringLiteral("Yes");
inline const QString No = QStringLiteral("No");
inline const QString NoFile = QStringLiteral("No_File");
inline const QString SessionDirAtStart =
    QStringLiteral("AppDir/Session"); // the form's text of the folder label
inline const QString SessionsFolder = QStringLiteral("Sessions");
inline const QString DefaultSessionFile = QStringLiteral("Default.ses");
// The folder in the user's data folder that stands in for a program folder that is installed or
// cannot be written (the librarian's application name, so its files stay where they always were).
inline const QString UserFolderName = QStringLiteral("ZOLT Library");
QString ConfigProblems(const QString& path, const QStringList& problems);
// The lock file of a program folder in use, and what a second librarian on the folder is told.
inline const QString LockFileName = QStringLiteral("zolt-librarian.lock");
QString ProgramDirInUse(const QString& programDir, const QString& lockFile, qint64 pid, const QString& host);
// The lock file's name is taken by something that is not a regular file (why says so).
QString LockFileUnusable(const QString& why);
QString ConfigNotXml(const QString& reason);
QString ConfigWrongRoot(const QString& root);
QString ConfigTooLarge(qint64 size, qint64 limit);
QString ConfigNotANumber(const QString& element, const QString& value, int kept);

} // namespace zolt::filetexts
