#include "files/FileAccess.h"

#include "files/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <memory>

#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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

// Why a file of this mode is not read as an input; nothing for a regular file.
std::optional<QString> NotReadable(mode_t mode) {
    if (S_ISREG(mode)) return std::nullopt;
    if (S_ISDIR(mode)) return filetexts::IsAFolderReason;
    if (S_ISFIFO(mode)) return filetexts::NotRegularReason(filetexts::KindPipe);
    if (S_ISSOCK(mode)) return filetexts::NotRegularReason(filetexts::KindSocket);
    return filetexts::NotRegularReason(filetexts::KindDevice);
}

} // namespace

bool IsSystemFileSystem(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case BINFMTFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case 0x62656570: // configfs
    case 0x65735543: // fusectl
        return true;
    default:
        return false;
    }
}

namespace {

// Why the file open on fd is not used as a regular file; nothing when it is one.
std::optional<QString> DescriptorProblem(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return SystemError(errno);
    if (auto why = NotReadable(info.st_mode)) return why;
    if (IsSystemFileSystem(fd)) return filetexts::SpecialFileSystemReason;
    return std::nullopt;
}

} // namespace

bool IsHandedOverStream(const QString& path) {
    static const QRegularExpression stream(QStringLiteral("^/dev/(fd/[0-9]+|stdin)$"));
    return stream.match(path).hasMatch();
}

std::optional<QString> OpenInput(QFile& file, const QString& path, Streams streams) {
    file.setFileName(path);
    if (streams == Streams::HandedOver && IsHandedOverStream(path)) {
        if (!file.open(QIODevice::ReadOnly)) return file.errorString();
        return std::nullopt;
    }
    // A look first, so that a device is never opened at all (opening a serial port can reset the
    // instrument on it); then a non-blocking open, since a FIFO swapped in after the look would
    // otherwise wait for a writer, and a second look at what was really opened.
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) return SystemError(errno);
    if (auto why = NotReadable(info.st_mode)) return why;
    if (Seams().inputLooked) Seams().inputLooked(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return SystemError(errno);
    // The flag stays: a regular file on a disk reads the same either way, and a "regular" one that
    // the kernel makes up could otherwise keep a read waiting.
    std::optional<QString> why = DescriptorProblem(fd);
    if (!why && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) why = file.errorString();
    if (why) {
        if (!file.isOpen()) ::close(fd);
        return why;
    }
    return std::nullopt;
}

std::optional<QString> KeptFileProblem(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            // Missing, or a link to nothing: a link would make the file where it points.
            struct stat link {};
            if (::lstat(name.constData(), &link) == 0) return filetexts::NotARegularFile(path);
            return std::nullopt;
        }
        return filetexts::CannotRead(path, SystemError(errno));
    }
    std::optional<QString> why = DescriptorProblem(fd);
    ::close(fd);
    if (!why) return std::nullopt;
    if (*why == filetexts::IsAFolderReason) return filetexts::IsAFolder(path);
    return filetexts::NotARegularFile(path);
}

std::optional<QString> OpenAppend(QFile& file, const QString& path) {
    file.setFileName(path);
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0) {
        if (auto why = NotReadable(info.st_mode)) return why;
    } else if (errno != ENOENT) {
        return SystemError(errno);
    }
    const int fd =
        ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return SystemError(errno);
    std::optional<QString> why = DescriptorProblem(fd);
    if (!why && !file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle))
        why = file.errorString();
    if (why) {
        if (!file.isOpen()) ::close(fd);
        return why;
    }
    return std::nullopt;
}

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

std::optional<QString> ReadWholeFile(const QString& path, QByteArray& bytes, Streams streams) {
    QFile file;
    if (auto why = OpenInput(file, path, streams)) return filetexts::CannotRead(path, *why);
    return ReadWholeFile(file, path, bytes);
}

std::optional<QString> ReadWholeFile(QFile& file, const QString& path, QByteArray& bytes) {
    if (!file.isSequential() && file.size() > MaxFileBytes)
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

namespace {

// The hidden names a save of target uses beside it while it runs: ".NAME.XXXXXX".
QString HiddenTemplate(const QFileInfo& target) {
    return target.absolutePath() + "/." + target.fileName() + ".XXXXXX";
}

// A save holds an exclusive lock on each hidden file it makes for as long as it runs; the system
// drops the lock when the process ends, however it ends. So a hidden file nobody holds is one that
// a save killed part-way left behind.
bool HoldForSave(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Removes the hidden files that saves of target ended by a crash or a kill left beside it. Those of a
// save of the same file running now (in another window) are held and stay.
void RemoveLeftovers(const QFileInfo& target) {
    const QRegularExpression leftover("^\\." + QRegularExpression::escape(target.fileName()) +
                                      "\\.[A-Za-z0-9]{6}$");
    const QDir folder(target.absolutePath());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!leftover.match(name).hasMatch()) continue;
        const QByteArray file = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(file.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && HoldForSave(fd)) ::unlink(file.constData());
        ::close(fd);
    }
}

// Some file systems (FAT, some network shares) have no hard links: the backup is then a copy.
bool NoLinksHere(int error) {
    return error == EPERM || error == EXDEV || error == EMLINK || error == ENOSYS || error == EOPNOTSUPP ||
           error == ENOTSUP;
}

void SyncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // some file systems cannot sync a folder; the renames are then as safe as they get
    ::close(fd);
}

// What a save holds beside the file it replaces: the new file, and the old one under a second name
// until that name becomes the backup's. Unless released, both go when the save ends early.
class Hidden {
public:
    explicit Hidden(QString path) : m_path(std::move(path)) {}
    Hidden(const Hidden&) = delete;
    Hidden& operator=(const Hidden&) = delete;
    ~Hidden() {
        if (!m_path.isEmpty()) ::unlink(QFile::encodeName(m_path).constData());
        if (m_fd >= 0) ::close(m_fd);
    }
    const QString& path() const { return m_path; }
    void hold(int fd) { m_fd = fd; }
    // The name is taken by a rename: nothing to remove any more.
    void release() { m_path.clear(); }

private:
    QString m_path;
    int m_fd = -1;
};

// Makes a second name for the file at path beside it under a hidden name (a hard link, or a copy
// where the file system has none), held for the save. The reason when it cannot.
std::optional<QString> SecondName(const QString& path, const QFileInfo& target,
                                  std::unique_ptr<Hidden>& out) {
    const QByteArray from = QFile::encodeName(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTemporaryFile probe(HiddenTemplate(target)); // only for a free name
        if (!probe.open()) return probe.errorString();
        const QString name = probe.fileName();
        probe.close();
        probe.remove();
        if (::link(from.constData(), QFile::encodeName(name).constData()) == 0) {
            out = std::make_unique<Hidden>(name);
            const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
            if (fd >= 0) {
                HoldForSave(fd);
                out->hold(fd);
            }
            return std::nullopt;
        }
        if (errno == EEXIST) continue; // taken in between: another name
        if (!NoLinksHere(errno)) return SystemError(errno);
        break;
    }
    // A copy, made as carefully as the new file: written whole and synced before it is given a name.
    QFile old;
    if (auto why = OpenInput(old, path)) return why;
    QTemporaryFile copy(HiddenTemplate(target));
    if (!copy.open()) return copy.errorString();
    HoldForSave(copy.handle());
    while (!old.atEnd()) {
        const QByteArray block = old.read(1 << 20);
        if (old.error() != QFileDevice::NoError) return old.errorString();
        if (copy.write(block) != block.size()) return copy.errorString();
    }
    struct stat info {};
    if (!copy.flush() || ::fsync(copy.handle()) != 0 || ::fstat(old.handle(), &info) != 0 ||
        ::fchmod(copy.handle(), info.st_mode & 07777) != 0)
        return SystemError(errno);
    copy.setAutoRemove(false);
    out = std::make_unique<Hidden>(copy.fileName());
    out->hold(::dup(copy.handle())); // the lock lives on in the duplicate
    return std::nullopt;
}

} // namespace

FileSeams& Seams() {
    static FileSeams seams;
    return seams;
}

ReplaceOutcome ReplaceFile(const QString& path, const QByteArray& bytes, const QString& backupPath) {
    ReplaceOutcome out;
    auto fail = [&](ReplaceOutcome::Status status, const QString& file, const QString& reason) {
        out.status = status;
        out.error = filetexts::CannotWrite(file, reason);
        return out;
    };
    auto step = [](ReplaceStep s) {
        if (Seams().replaceStep) Seams().replaceStep(s);
    };
    const QFileInfo target(path);
    RemoveLeftovers(target);

    // 1. The new file, complete and on the disk under a hidden name: a crash from here on leaves the
    // old file or the new one under the name, never neither.
    QTemporaryFile temp(HiddenTemplate(target));
    if (!temp.open()) return fail(ReplaceOutcome::WriteFailed, path, temp.errorString());
    HoldForSave(temp.handle());
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        return fail(ReplaceOutcome::WriteFailed, path, temp.errorString());
    if (::fsync(temp.handle()) != 0) return fail(ReplaceOutcome::WriteFailed, path, SystemError(errno));
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(path).constData(), &old) == 0;
    const mode_t mode = replacing ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(temp.handle(), mode) != 0)
        return fail(ReplaceOutcome::WriteFailed, path, SystemError(errno));
    step(ReplaceStep::NewFileWritten);

    // 2. The backup: the old file gets a second name, which then replaces the old backup in one rename.
    // The old file keeps its own name all along.
    if (replacing && !backupPath.isEmpty()) {
        std::unique_ptr<Hidden> second;
        if (auto why = SecondName(path, target, second))
            return fail(ReplaceOutcome::BackupFailed, backupPath, *why);
        step(ReplaceStep::OldFileLinked);
        const QByteArray backup = QFile::encodeName(backupPath);
        if (::rename(QFile::encodeName(second->path()).constData(), backup.constData()) != 0)
            return fail(ReplaceOutcome::BackupFailed, backupPath, SystemError(errno));
        // A backup that already was the same file (a link made by hand) leaves the second name: it goes.
        struct stat left {};
        if (::lstat(QFile::encodeName(second->path()).constData(), &left) != 0) second->release();
        out.backupMade = true;
        step(ReplaceStep::BackupMade);
    }

    // 3. One rename puts the new file in the old one's place.
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(ReplaceOutcome::WriteFailed, path, SystemError(errno));
    temp.setAutoRemove(false); // it is path now
    step(ReplaceStep::Renamed);

    // 4. The new names on the disk too.
    SyncFolder(target.absolutePath());
    return out;
}

} // namespace zolt
