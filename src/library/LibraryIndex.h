#pragma once
// Inside the library: the database connection and its schema, one session file read into what the
// index keeps, and the writing of those records. Library.cpp and the scan share it.

#include "library/Library.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

struct sqlite3;
struct sqlite3_stmt;

namespace zolt {

// A unique Qt SQL connection name ("zolt-library-N").
QString NewConnectionName();

// Opens the connection named connection on path and brings its schema up to date (see
// Library::open). On failure the connection is left for CloseLibraryDatabase to remove.
LibraryStatus OpenLibraryDatabase(const QString& connection, const QString& path, bool rebuild,
                                  int busyMs = LibraryBusyMs, bool readOnly = false);
void CloseLibraryDatabase(const QString& connection);

// One write transaction, begun IMMEDIATE so that a second program waits for the lock (busy timeout)
// instead of failing halfway; rolled back when not committed.
class Transaction {
public:
    Transaction(const QString& connection, const QString& path);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool begin();
    bool commit();
    // Rolls back and returns the message for error.
    QString fail(const QSqlError& error);
    QSqlDatabase db() const { return m_db; }
    const QString& error() const { return m_error; }

private:
    QSqlDatabase m_db;
    QString m_path, m_error;
    bool m_open = false;
};

// The message for a database error on path: locked, unwritable, damaged or other (never the
// database's own text).
QString DatabaseMessage(const QString& path, const QSqlError& error);
QString DatabaseMessage(const QString& path, int sqliteCode);
// The error is the database's damage (a rebuild may help).
bool DatabaseDamaged(const QSqlError& error);

// An element's name as the database keeps it, UTF-8: the whole name, its comment (SplitElementName)
// and its folded text (LibrarySearchText).
struct NameTexts {
    std::string fullName, comment, search;
};
// A name of ASCII characters only (most are) is split and folded on its bytes, any other through
// QString; both give what SplitElementName and LibrarySearchText give.
NameTexts ElementNameTexts(const std::string& name);

struct ElementRecord {
    ElementKind kind;
    int number;
    NameTexts name;
    qint64 hash;
};

struct FileRecord {
    enum State {
        Indexed = 0, // a session file; its elements are in the library
        Refused = 1, // a session file (or named like one) that could not be indexed: reason says why
        Other = 2,   // not a session file: kept only so that the next scan skips it unread
        Gone = 3,    // not on disk any more: leaves the library (never stored)
    };
    QString path;
    qint64 size = 0, mtime = 0; // mtime in milliseconds since 1970
    QByteArray contentHash;     // LibraryHash of the file's bytes (8 bytes)
    QString saved;              // the session's "Date_Saved"
    State state = Gone;
    QString reason;
    std::vector<ElementRecord> elements;
    QByteArray bytes; // the file's bytes (an indexed file only)
};

// Reads one file into a record: the session check, the size limit, the load and the parse of every
// element. Never throws. reuse: a session to load into (a reader's own, to spare making one a file).
FileRecord ReadSessionRecord(const QString& path, TSession* reuse = nullptr);

// Writes records with statements prepared once, through SQLite's own interface on the connection's
// handle (Qt's binding makes a name for every bound value: a first scan binds millions). The caller
// holds the transaction.
class RecordWriter {
public:
    explicit RecordWriter(QSqlDatabase db);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;
    // Replaces what the library holds for r.path with r (a Gone record removes it).
    std::optional<QSqlError> write(const FileRecord& r);

private:
    std::optional<QSqlError> run(sqlite3_stmt* statement);
    QSqlError error() const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt *m_upsert = nullptr, *m_clear = nullptr, *m_forget = nullptr, *m_forgetElements = nullptr;
    // Inserts a file's elements in one statement (a statement's own work costs more than a row's):
    // made for the number of elements the last file had, which a complete session always has.
    sqlite3_stmt* m_insert = nullptr;
    size_t m_insertRows = 0;
    std::optional<QSqlError> m_broken; // the statements could not be made
};

// An element's row id: its file's id times ElementIdsPerFile plus its place in the session, so that
// a file's elements are one range of row ids (no second index to keep them by file).
constexpr qint64 ElementIdsPerFile = 64;
static_assert(ElementIdsPerFile >= PresetSlots + PatternSlots + RhythmSlots + ChordSeqSlots);
qint64 ElementRowId(qint64 fileId, ElementKind kind, int number);

// The SQLite connection under a Qt SQL one (null when it is not one).
sqlite3* NativeHandle(const QSqlDatabase& db);

// The library's generation (see LibrarySearchIndex); nothing when it cannot be read.
std::optional<qint64> LibraryGeneration(const QSqlDatabase& db);

struct LibrarySearchIndex {
    qint64 generation = -1;
    // Per element, in the order results are listed (file path as UTF-8 bytes, then kind, number):
    QByteArray text;                 // the folded names as UTF-8, each followed by '\0'
    std::vector<quint32> textStarts; // where each starts in text; one more at the end
    QByteArray names;                // the names as the files hold them, UTF-8, each followed by '\0'
    std::vector<quint32> nameStarts; // as textStarts
    std::vector<quint32> files;      // index into paths
    std::vector<quint8> kinds, numbers;
    std::vector<quint32> same; // how many other elements hold the same values
    std::vector<qint64> hashes;
    QStringList paths; // the indexed files, sorted
    size_t size() const { return files.size(); }
    qint64 memory() const;
};

// Reads the index on an open connection (one read transaction).
LibrarySearchIndexPtr LoadSearchIndex(const QSqlDatabase& db, const QString& path, QString* error);

// file lies inside one of folders (paths without a trailing '/').
bool UnderAnyFolder(const QString& file, const QStringList& folders);

// Writes records (replacing what the library held for their paths; Gone ones are removed) in one
// transaction. An error text when it failed; nothing of the batch is then kept.
std::optional<QString> StoreRecords(const QString& connection, const QString& path,
                                    const std::vector<FileRecord>& records);

// Inside t: removes every indexed file under no folder of the library.
std::optional<QString> RemoveFilesOutsideFolders(Transaction& t);

// The content hash (hex) the library holds for file; nothing when it does not hold the file.
std::optional<QString> StoredContentHash(const QString& connection, const QString& file);

// Where element number of kind lies in TSession::Elements().
int SessionIndex(ElementKind kind, int number);

} // namespace zolt
