#pragma once
// Reading and replacing the files a user keeps (session and configuration files) so that nothing
// is lost: a size limit before anything is read whole, outputs that must be regular files, and a
// replacement that writes the new file completely before the old one is moved.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <optional>

namespace zolt {

// No session or configuration file comes near this; anything larger is refused before it is read.
constexpr qint64 MaxFileBytes = qint64(16) << 20;

// Why path cannot be written as an output: it exists and is a folder, or something other than a
// regular file (a device node, a FIFO, a socket, a symbolic link to any of those or to nothing).
// Nothing when path is missing, a regular file or a link to one.
std::optional<QString> OutputProblem(const QString& path);

// Where writing path really goes: the target of a symbolic link to a regular file, else path.
QString WriteThrough(const QString& path);

// Whether an input that is not a regular file may be read: only what the user hands over on purpose
// as a stream (/dev/fd/N, /dev/stdin: a shell's process substitution or redirection).
enum class Streams { Refused, HandedOver };

// A path that names one of the program's own open files: /dev/fd/N or /dev/stdin.
bool IsHandedOverStream(const QString& path);

// Opens path for reading into file without ever waiting: anything but a regular file (a FIFO, a
// device, a socket, a folder) or a file on /proc, /sys and their kind is refused, unopened or, when
// it was swapped in between the look and the open, closed again unread. The descriptor stays
// non-blocking, so that a read never waits either. With Streams::HandedOver a handed-over stream is opened as
// it is. Returns the reason when the file is not open ("it is a pipe (FIFO), ...", or the system's text).
std::optional<QString> OpenInput(QFile& file, const QString& path, Streams streams = Streams::Refused);

// Why path cannot be used as a file the program keeps open and writes in place (the library's
// database, a lock file): it exists and is not a regular file, or lies on a file system whose files
// are made up as they are read (/proc, /sys). Looked at on a descriptor that can neither read nor
// write (O_PATH), so that a device is never opened and a FIFO never waited on. Nothing when path is
// missing, a regular file or a link to one.
std::optional<QString> KeptFileProblem(const QString& path);

// The file open on fd lies on a file system whose files the kernel makes up as they are read (/proc,
// /sys and their kind): some never end, some wait for ever.
bool IsSystemFileSystem(int fd);

// Opens path for appending (a log), creating it when missing, without ever waiting: anything but a
// regular file is refused as OpenInput refuses it (a device never opened, a FIFO never waited on).
std::optional<QString> OpenAppend(QFile& file, const QString& path);

// Reads a whole file of at most MaxFileBytes into bytes; the reason when it cannot (a larger file is
// refused from its size alone, a file that is not a regular one unread as OpenInput says).
std::optional<QString> ReadWholeFile(const QString& path, QByteArray& bytes,
                                     Streams streams = Streams::Refused);
// The same for a file OpenInput opened; path names it in the reason.
std::optional<QString> ReadWholeFile(QFile& file, const QString& path, QByteArray& bytes);

struct ReplaceOutcome {
    enum Status {
        Replaced,     // path holds bytes; an earlier file there is at the backup path (when asked for)
        WriteFailed,  // the new bytes could not be written: path and the backup are as they were
        BackupFailed, // the old file could not become the backup: path and the backup are as they were
    };
    Status status = Replaced;
    QString error;           // the reason, for every status but Replaced
    bool backupMade = false; // the backup holds the old file (also when the last rename then failed)
};

// The steps of ReplaceFile, in order; a save ended by a crash after any of them leaves a whole file
// under the name.
enum class ReplaceStep {
    NewFileWritten, // the new file is complete and synced under a hidden name beside path
    OldFileLinked,  // the old file has a second, hidden name (a hard link or a copy)
    BackupMade,     // that name has become the backup's; path still holds the old file
    Renamed,        // the new file holds path's name; the folder is not yet synced
};

// Replaces path (already resolved with WriteThrough) with bytes, so that path never lacks a whole file:
// the new file is written completely to a hidden file beside it (".NAME.XXXXXX") first; then, when
// backupPath is given and path exists, the old file gets a second name (a hard link, or a copy where
// the file system has no links) which replaces backupPath in one rename; then one rename puts the new
// file onto path, and the folder is synced. Hidden files that an earlier save of path ended by a
// crash left behind are removed first. A new file gets the usual permissions (0666 less the umask), a
// replacing one those of the file it replaces. Any failure removes the hidden files and leaves path
// as it was (and the backup too, unless the failure is the last rename's).
ReplaceOutcome ReplaceFile(const QString& path, const QByteArray& bytes, const QString& backupPath = {});

// Test seams: called at the points named, so that a test can change the files there or end the process
// as a crash would. Empty in the programs.
struct FileSeams {
    std::function<void(ReplaceStep)> replaceStep;          // after each step of ReplaceFile
    std::function<void(const QString& path)> inputLooked;  // OpenInput: after the look, before the open
    std::function<void(const QString& path)> saveStarting; // SaveSessionFile: before it looks at path
};
FileSeams& Seams();

} // namespace zolt
