#pragma once
// The program folder: where the configuration, the error log and the "Sessions" folder live.

#include <QString>
#include <QStringList>

namespace zolt {

// Chooses the program folder, with a trailing '/': overrideDir when given (--program-dir), otherwise
// appDir when a file can be created in it, otherwise dataDir (created when missing).
QString ResolveProgramDir(const QString& overrideDir, const QString& appDir, const QString& dataDir);

// The folder given on the command line as "--program-dir DIR" or "--program-dir=DIR" (the last one
// wins); empty when there is none.
QString ProgramDirArgument(const QStringList& arguments);

// The per-user folder that every program of the librarian shares ("~/.local/share/ZOLT Library").
QString UserDataDir();

// ResolveProgramDir with the running program's folder and UserDataDir().
QString ProgramDir(const QString& overrideDir = {});

// ProgramDir + "Sessions/" and ProgramDir + "Sessions/Default.ses".
QString SessionsDir(const QString& programDir);
QString DefaultSessionPath(const QString& programDir);

// Creates programDir's "Sessions" folder when missing and copies the default session that ships
// beside the program (shippedDir + "Sessions/Default.ses") into it when it is not there yet. An
// existing file is never replaced. Returns false with a reason when the folder or the copy failed;
// a missing shipped file is not an error (the window then reports the missing default itself).
bool InstallDefaultSession(const QString& programDir, const QString& shippedDir, QString* error = nullptr);

} // namespace zolt
