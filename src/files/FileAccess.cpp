#include "files/FileAccess.h"

#include "files/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zolt {
namespace {

QString SystemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

std::optional<QString> OutputProblem(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return std::nullopt;
    if (info.isDir()) return filetexts::IsAFolder(path);
    if (!info.exists() || !info.isFile()) // a dangling link, or not a regular file
        return filetexts::NotARegularFile(path);
    return std::nullopt;
}

QString WriteThrough(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() && info.isFile()) return info.canonicalFilePath();
    return path;
}

std::optional<QString> ReadWholeFile(const QString& path, QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.isDir()) return filetexts::CannotRead(path, QStringLiteral("it is a folder"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return filetexts::CannotRead(path, file.errorString());
    if (info.isFile() && file.size() > MaxFileBytes)
        return filetexts::TooLarge(path, file.size(), MaxFileBytes);
    // Something that is not a regular file has no size to ask: read one byte past the limit.
    bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) return filetexts::CannotRead(path, file.errorString());
    if (bytes.size() > MaxFileBytes) {
        const qint64 size = bytes.size();
        bytes.clear();
        return filetexts::TooLarge(path, size, MaxFileBytes);
    }
    return std::nullopt;
}

ReplaceOutcome ReplaceFile(const QString& path, const QByteArray& bytes, const QString& backupPath) {
    ReplaceOutcome out;
    auto fail = [&](ReplaceOutcome::Status status, const QString& reason) {
        out.status = status;
        out.error = filetexts::CannotWrite(path, reason);
        return out;
    };
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    if (!temp.open()) return fail(ReplaceOutcome::WriteFailed, temp.errorString());
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        return fail(ReplaceOutcome::WriteFailed, temp.errorString());
    // The data is on the disk before any name changes, so a crash leaves the old file or the new one.
    if (::fsync(temp.handle()) != 0) return fail(ReplaceOutcome::WriteFailed, SystemError(errno));
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(path).constData(), &old) == 0;
    const mode_t mode = replacing ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(temp.handle(), mode) != 0) return fail(ReplaceOutcome::WriteFailed, SystemError(errno));
    temp.close();

    const QByteArray from = QFile::encodeName(temp.fileName()), to = QFile::encodeName(path);
    const bool keepBackup = replacing && !backupPath.isEmpty();
    if (keepBackup) {
        const QFileInfo backup(backupPath);
        if ((backup.exists() || backup.isSymLink()) && !QFile::remove(backupPath)) {
            out.status = ReplaceOutcome::BackupFailed;
            out.error =
                filetexts::CannotWrite(backupPath, QStringLiteral("the old backup cannot be removed"));
            return out;
        }
        if (::rename(to.constData(), QFile::encodeName(backupPath).constData()) != 0) {
            out.status = ReplaceOutcome::BackupFailed;
            out.error = filetexts::CannotWrite(backupPath, SystemError(errno));
            return out;
        }
    }
    if (::rename(from.constData(), to.constData()) != 0) {
        const int error = errno;
        if (keepBackup) // put the old file back where it was
            ::rename(QFile::encodeName(backupPath).constData(), to.constData());
        return fail(ReplaceOutcome::WriteFailed, SystemError(error));
    }
    temp.setAutoRemove(false); // it is path now
    return out;
}

} // namespace zolt
