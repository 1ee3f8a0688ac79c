#include "files/ProgramDir.h"

#include "files/FileAccess.h"
#include "files/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace zolt {
namespace {

QString WithSlash(QString dir) {
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    return dir.endsWith('/') ? dir : dir + '/';
}

// Asking the file system beats reading permission bits: it also sees read-only mounts and ACLs.
bool CanCreateFileIn(const QString& dir) {
    if (!QFileInfo(dir).isDir()) return false;
    QTemporaryFile probe(WithSlash(dir) + QStringLiteral(".write-test-XXXXXX"));
    return probe.open();
}

// A program installed with its shared data (bin/ beside share/) keeps the user's files in the user's
// data folder even where it could write beside itself (run by root, or installed into a writable
// prefix): settings and logs do not belong among the programs.
bool IsInstalled(const QString& appDir) {
    return QFileInfo::exists(DefaultSessionPath(InstalledDataDir(appDir)));
}

} // namespace

QString InstalledDataDir(const QString& appDir) {
    return WithSlash(WithSlash(appDir) + QStringLiteral(ZOLT_BIN_TO_DATA));
}

QString InstalledDocDir(const QString& appDir) {
    return WithSlash(WithSlash(appDir) + QStringLiteral(ZOLT_BIN_TO_DOC));
}

QString ShippedDir(const QString& appDir) {
    if (!QFileInfo::exists(DefaultSessionPath(appDir)) && IsInstalled(appDir))
        return InstalledDataDir(appDir);
    return WithSlash(appDir);
}

QString ResolveProgramDir(const QString& overrideDir, const QString& appDir, const QString& dataDir) {
    if (!overrideDir.isEmpty()) return WithSlash(overrideDir);
    if (CanCreateFileIn(appDir) && !IsInstalled(appDir)) return WithSlash(appDir);
    QDir().mkpath(dataDir);
    return WithSlash(dataDir);
}

QString ProgramDirArgument(const QStringList& arguments) {
    static const QString option = QStringLiteral("--program-dir");
    QString dir;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == option && i + 1 < arguments.size())
            dir = arguments[++i];
        else if (arguments[i].startsWith(option + '='))
            dir = arguments[i].mid(option.size() + 1);
    }
    return dir;
}

QString UserDataDir() {
    // Not the running program's own data folder: the librarian and zoltctl must find one another's
    // configuration and error log there.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(filetexts::UserFolderName);
}

QString ProgramDir(const QString& overrideDir) {
    return ResolveProgramDir(overrideDir, QCoreApplication::applicationDirPath(), UserDataDir());
}

bool MakeProgramDir(const QString& programDir, QString* reason) {
    std::error_code ec;
    const std::filesystem::path dir(QFile::encodeName(programDir).toStdString());
    std::filesystem::create_directories(dir, ec);
    if (!ec && !std::filesystem::is_directory(dir, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec && reason) *reason = QString::fromStdString(ec.message());
    return !ec;
}

QString SessionsDir(const QString& programDir) {
    return WithSlash(programDir) + filetexts::SessionsFolder + '/';
}

QString DefaultSessionPath(const QString& programDir) {
    return SessionsDir(programDir) + filetexts::DefaultSessionFile;
}

bool InstallDefaultSession(const QString& programDir, const QString& shippedDir, QString* error) {
    const QString target = DefaultSessionPath(programDir);
    if (!QDir().mkpath(SessionsDir(programDir))) {
        if (error)
            *error = filetexts::CannotWrite(SessionsDir(programDir),
                                            QStringLiteral("the folder cannot be created"));
        return false;
    }
    const QString source = DefaultSessionPath(shippedDir);
    // Only a regular file is copied: anything else could keep the start-up waiting on its open.
    if (QFileInfo::exists(target) || !QFileInfo(source).isFile() ||
        QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return true;
    QFile in(source);
    if (!in.copy(target)) {
        if (error) *error = filetexts::CannotWrite(target, in.errorString());
        return false;
    }
    // A copy of an installed, read-only file would stay read-only: the user must be able to save over it.
    QFile::setPermissions(target,
                          QFile::permissions(target) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    return true;
}

ProgramDirLock LockProgramDir(const QString& programDir) {
    ProgramDirLock out;
    const QString path = QDir(programDir).filePath(filetexts::LockFileName);
    // QLockFile reads an existing lock file to see whose it is: a FIFO or a /proc file there would keep
    // the start-up waiting for ever.
    if (auto why = KeptFileProblem(path)) {
        out.message = filetexts::LockFileUnusable(*why);
        return out;
    }
    auto lock = std::make_shared<QLockFile>(path);
    lock->setStaleLockTime(0); // held for a whole run: only a lock whose process is gone is stale
    if (lock->tryLock(0)) {
        out.lock = lock;
        return out;
    }
    if (lock->error() != QLockFile::LockFailedError) return out; // the folder cannot hold one
    qint64 pid = 0;
    QString host, application;
    lock->getLockInfo(&pid, &host, &application);
    out.message = filetexts::ProgramDirInUse(QDir::toNativeSeparators(programDir), path, pid, host);
    return out;
}

} // namespace zolt
