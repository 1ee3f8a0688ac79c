/*
 * Builds the messages about the library that a user reads, as functions and constants that keep no
 * state. The functions join fixed wording with paths, numbers or names by plain concatenation, so
 * a path that holds "%1" comes out unchanged. Some texts are whole sentences with a full stop,
 * while others, such as NotAFolder, NameNotUtf8 and NotSessionFile, are fragments without one and
 * can stand inside a longer text.
 */
#pragma once
// Every text the library shows, in one place.

#include <QString>

namespace zolt::librarytexts {

inline QString Quoted(const QString& path) {
    return '"' + path + '"';
}

// The text says that nothing was changed and offers a rebuild, so it fits only before anything is
// written to the file and only where a rebuild is allowed. NotADatabase is the counterpart for a
// file that is never rebuilt.
inline QString NotALibrary(const QString& path) {
    return "The library " + Quoted(path) +
           " is not a library database (it is damaged or some other file). Nothing was changed; "
           "rebuilding it replaces it with an empty library (session files are never touched).";
}
inline QString ForeignDatabase(const QString& path) {
    return "The library " + Quoted(path) +
           " is a database of some other program. Nothing was changed; rebuilding it replaces it with "
           "an empty library.";
}
inline QString NewerLibrary(const QString& path) {
    return "The library " + Quoted(path) +
           " was made by a newer version of this program; it is left as it is. Use that version or "
           "another library file.";
}
inline QString Locked(const QString& path) {
    return "The library " + Quoted(path) +
           " is in use by another program and stayed locked; try again when it has finished.";
}
// Both arguments are strings, so the compiler won't notice if they are swapped: the library file
// comes first, then the folder that refuses writing.
inline QString CannotCreate(const QString& path, const QString& folder) {
    return "The library " + Quoted(path) + " cannot be created: the folder " + Quoted(folder) +
           " cannot be written. Give another file with --library.";
}
inline QString CannotWrite(const QString& path) {
    return "The library " + Quoted(path) + " cannot be written. Give another file with --library.";
}
// A failure the library has no text of its own for: the database's own text is not shown (it means
// nothing to a user), its code is, for a report.
inline QString DatabaseError(const QString& path, int code) {
    // The code is printed in decimal as it is passed in: code 5 gives "(database error 5)".
    return "The library " + Quoted(path) + " could not be read or written (database error " +
           QString::number(code) + ").";
}
inline QString NotAFile(const QString& path) {
    return "The library " + Quoted(path) +
           " is not a regular file (a folder, a device, a pipe or a system file); it is left as it is. "
           "Give another file with --library.";
}
inline QString NotADatabase(const QString& path) {
    return "The library " + Quoted(path) +
           " is not a library database, nor any database: it is some other file and is left as it is "
           "(it is never rebuilt). Give another file with --library.";
}
// The library's path comes first and the backup's second. RebuiltKept is the text for the opposite
// outcome and names only the backup.
inline QString CannotKeepBackup(const QString& path, const QString& backup) {
    return "The library " + Quoted(path) + " was not rebuilt: it could not be kept as " + Quoted(backup) +
           ". Nothing was changed.";
}
inline QString RebuiltKept(const QString& backup) {
    return "The library as it was is kept as " + Quoted(backup) + ".";
}
// This one promises that the folder's files stay in the library, whereas FolderUnreadable and
// SystemFolder only say that the folder was left out.
inline QString FolderMissing(const QString& path) {
    return "The folder " + Quoted(path) + " does not exist; its files stay in the library until it is back.";
}
inline QString NotAFolder(const QString& path) {
    return Quoted(path) + " is not a folder";
}
inline QString FolderUnreadable(const QString& path) {
    return "The folder " + Quoted(path) + " cannot be read; it was left out.";
}
inline QString SystemFolder(const QString& path) {
    return "The folder " + Quoted(path) + " lies on a system file system (/proc, /sys); it was left out.";
}
inline const QString NameNotUtf8 = QStringLiteral(
    "its name is not valid UTF-8 (shown with a replacement character); rename it to have it indexed");
inline QString LinkLoop(const QString& link, const QString& target) {
    return "The link " + Quoted(link) + " leads back to " + Quoted(target) + "; it was not followed.";
}
inline QString NotSessionFile(int line, const QString& lacks) {
    return "not a session file: line " + QString::number(line) + " lacks " + lacks;
}
// Ends in a colon and a space, so the reason can be appended directly.
inline const QString IncompleteFile = QStringLiteral("incomplete: ");
inline const QString FileGone = QStringLiteral("The file no longer exists; it was taken out of the library.");
inline QString FileChanged(const QString& element) {
    return "The file has changed since the scan: " + element + " no longer holds the values that were found.";
}

} // namespace zolt::librarytexts
