#pragma once
// Session files: an XML document that carries every element of a session as its name, its dump
// header and its device line text(s). Writing and reading only copy texts; turning lines into values
// (and range checking) is the session's parse, which callers run afterwards.

#include "files/Dialogs.h"
#include "files/TimeStamp.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zolt {

class TSession;
class TElement;

// What the file records about the device the session came from (both empty when none was identified).
struct DeviceIdentity {
    QString VersionLine; // the identification line holding "ZOLT ver"
    QString SerialText;  // "The ZOLT serial# = " and the number
};

// The name a blank element name is replaced by: "Preset 1", "Pattern 21", "Rhythm 21", "Chord Seq 1".
QString DefaultElementName(const TElement& element);

// The file's bytes. Every blank name (nothing left after trimming control characters and blanks) is
// replaced by its default name, in the session as well. Callers build every line first (BuildAll).
QByteArray SessionFileBytes(TSession& session, const DeviceIdentity& device, const QString& dateSaved);

// Writes the file atomically: either the whole new file is at path, or what was there before stays.
// No backup, no questions; a folder or other non-regular file is refused. Returns the reason on failure.
std::optional<QString> WriteSessionFile(const QString& path, TSession& session, const DeviceIdentity& device,
                                        const QString& dateSaved = TimeStampText());

// For a name ending in a three-character extension, path with those three characters replaced by
// "bak" ("Session.ses" -> "Session.bak"); otherwise, or when that would name path itself, path + ".bak".
QString BackupPath(const QString& path);

struct SaveOutcome {
    enum Status {
        Written,      // the file is at path; an earlier file there became the backup
        Declined,     // the user answered No: nothing on disk changed
        RenameFailed, // the old file could not become the backup (the user was told): nothing changed
        WriteFailed,  // error holds the text for the general error report; the old file is still at path
        Refused, // path is a folder or not a regular file (error says so): nothing asked, nothing changed
    };
    Status status = Declined;
    QString error;
    // The save got past the backup questions.
    bool pastQuestions() const { return status == Written || status == WriteFailed; }
};

// The save of the device session with the backup of a replaced file: asks before replacing a file and
// before deleting an older backup, writes the new file completely beside it, then renames the
// existing file to BackupPath(path) and the new one to path. A link to a regular file is saved
// through (the backup beside its target); a folder or other non-regular file is refused unasked.
SaveOutcome SaveSessionFile(const QString& path, TSession& session, const DeviceIdentity& device,
                            Dialogs& dialogs, const QString& dateSaved = TimeStampText());

// -2 no such file; 0 the first three lines hold the declaration, the root and the information start tag
// (also when the file cannot be read, in which case readError gets the reason); 1, 2 or 3 the first line
// that lacks its text.
int CheckXMLFile(const QString& path, QString* readError = nullptr);
// The same test on the first bytes of a file (at least its first three lines).
int CheckXMLBytes(const QByteArray& head);
// The first bytes of device, as many as CheckXMLBytes needs: up to the end of its third line (read
// in 64 KiB pieces, at most 4 MiB).
QByteArray ReadHead(QIODevice& device);

// Texts for the labels of the last loaded file.
struct SessionFileLabels {
    QString FileName, FileType, Version, Serial, Date;
};

struct LoadOutcome {
    bool ok = false; // false: the file could not be read or is not well-formed XML; the session is unchanged
    QString error;   // the reason when !ok, for the general error report
    bool complete = false; // every preset and group was found whole
    SessionFileLabels labels;
    QString Version, Serial, DateSaved;
    QStringList log;      // what was read, one entry per line, for the receive buffer
    QStringList messages; // what the user was told (missing or incomplete elements), in order
};

// Reads a session file into session: names, dump headers and line texts, nothing parsed. Children of
// a preset or group are taken by position, the groups are found by name. A missing or incomplete
// element stops the load there: what was read before stays, the user is told once (through dialogs
// when given, always in the outcome's messages).
// With LoadLog::None the outcome's log stays empty (a reader that shows no receive buffer saves a copy
// of every text).
enum class LoadLog { Kept, None };
LoadOutcome LoadSessionFile(const QString& path, TSession& session, Dialogs* dialogs = nullptr,
                            LoadLog log = LoadLog::Kept);
// The same from bytes already in memory; path only names the file in the labels, log and messages.
LoadOutcome LoadSessionBytes(const QByteArray& bytes, const QString& path, TSession& session,
                             Dialogs* dialogs = nullptr, LoadLog log = LoadLog::Kept);
// The same read from device as it goes (an open regular file: nothing of it is held whole).
LoadOutcome LoadSessionDevice(QIODevice& device, const QString& path, TSession& session,
                              Dialogs* dialogs = nullptr, LoadLog log = LoadLog::Kept);

// Parses the elements' lines into values one element at a time. An element whose line does not convert
// keeps its line text and its previous values, and the others are still parsed. Returns one text per
// such element: its standard name and the conversion error ("Pattern 23: \"x20\" is an invalid integer").
QStringList ParseEachElement(const std::vector<TElement*>& elements, bool quiet);

} // namespace zolt
