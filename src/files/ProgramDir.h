#pragma once
// The program folder: where the configuration, the error log and the "Sessions" folder live.

#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

namespace zolt {

// Chooses the program folder, with a trailing '/': overrideDir when given (--program-dir), otherwise
// appDir when a file can be created in it and it is not an installed program's folder (see
// InstalledDataDir), otherwise dataDir (created when missing).
QString ResolveProgramDir(const QString& overrideDir, const QString& appDir, const QString& dataDir);

// The folder given on the command line as "--program-dir DIR" or "--program-dir=DIR" (the last one
// wins); empty when there is none.
QString ProgramDirArgument(const QStringList& arguments);

// Where an installed program (appDir is its bin/ folder) finds what ships with it, with a trailing
// '/': the shared data ("Sessions/Default.ses"; share/zolt-librarian/) and the documentation (the
// help document and the guide; share/doc/zolt-librarian/). The paths are relative to appDir, so an
// installed tree can be moved or unpacked anywhere.
QString InstalledDataDir(const QString& appDir);
QString InstalledDocDir(const QString& appDir);

// The folder whose "Sessions/Default.ses" is the default session that ships with the program:
// appDir in a build (it is written beside the programs), InstalledDataDir(appDir) when installed.
QString ShippedDir(const QString& appDir);

// The user's data folder shared by the librarian and zoltctl: $XDG_DATA_HOME/ZOLT Library
// (~/.local/share/ZOLT Library), without a trailing '/'.
QString UserDataDir();

// ResolveProgramDir with the running program's folder and the user's data folder.
QString ProgramDir(const QString& overrideDir = {});

// Creates programDir when missing, with the folders above it, as the window's start-up does. False
// with the reason (the system's words) when it cannot be created or is something else than a folder.
bool MakeProgramDir(const QString& programDir, QString* reason = nullptr);

// ProgramDir + "Sessions/" and ProgramDir + "Sessions/Default.ses".
QString SessionsDir(const QString& programDir);
QString DefaultSessionPath(const QString& programDir);

// Creates programDir's "Sessions" folder when missing and copies the default session that ships
// beside the program (shippedDir + "Sessions/Default.ses") into it when it is not there yet. An
// existing file is never replaced. Returns false with a reason when the folder or the copy failed;
// a missing shipped file is not an error (the window then reports the missing default itself).
bool InstallDefaultSession(const QString& programDir, const QString& shippedDir, QString* error = nullptr);

// What a librarian's run holds in its program folder so that a second one on the same folder learns of
// the first: the lock (empty when another running librarian holds it) and, then, the text saying so.
struct ProgramDirLock {
    std::shared_ptr<QLockFile> lock;
    QString message;
};

// Takes programDir's lock file ("zolt-librarian.lock") for as long as the result's lock lives. A lock
// left by a librarian that is no longer running is taken over. When the folder cannot hold a lock file
// at all there is no lock and no message: nothing else may use the folder either.
ProgramDirLock LockProgramDir(const QString& programDir);

} // namespace zolt
