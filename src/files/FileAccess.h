#pragma once
// Reading and replacing the files a user keeps (session and configuration files) so that nothing
// is lost: a size limit before anything is read whole, outputs that must be regular files, and a
// replacement that writes the new file completely before the old one is moved.

#include <QByteArray>
#include <QString>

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

// Reads a whole file of at most MaxFileBytes into bytes; the reason when it cannot (a larger file is
// refused from its size alone).
std::optional<QString> ReadWholeFile(const QString& path, QByteArray& bytes);

struct ReplaceOutcome {
    enum Status {
        Replaced,     // path holds bytes; an earlier file there is at the backup path (when asked for)
        WriteFailed,  // the new bytes could not be written: path and the backup are as they were
        BackupFailed, // the old file could not become the backup: path and the backup are as they were
    };
    Status status = Replaced;
    QString error; // the reason, for every status but Replaced
};

// Replaces path (already resolved with WriteThrough) with bytes: the new file is written completely
// to a temporary file in the same folder first, then an existing file at path is renamed to
// backupPath (when not empty; an existing file there is removed first), then the new file takes
// path's name. A new file gets the usual permissions (0666 less the umask), a replacing one those of
// the file it replaces. Any failure removes the temporary file and leaves the old files in place.
ReplaceOutcome ReplaceFile(const QString& path, const QByteArray& bytes, const QString& backupPath = {});

} // namespace zolt
