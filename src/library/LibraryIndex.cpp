#include "library/LibraryIndex.h"

#include "files/FileAccess.h"
#include "files/SessionFile.h"
#include "files/Texts.h"
#include "library/LibraryTexts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolt {
namespace {

// "ZOLT" in the database header: a library is told from any other SQLite database by it.
constexpr qint64 ApplicationId = 0x5A4F4C54;

// SQLite's primary result codes that the library tells apart.
constexpr int SqliteBusy = 5, SqliteLocked = 6, SqliteReadOnly = 8, SqliteCantOpen = 14, SqliteCorrupt = 11,
              SqliteNotADb = 26, SqlitePerm = 3;

int PrimaryCode(const QSqlError& error) {
    return error.nativeErrorCode().toInt() & 0xff;
}

const char* const Schema[] = {
    "CREATE TABLE IF NOT EXISTS folders(path TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID",
    // state: 0 indexed, 1 refused (reason says why), 2 not a session file
    "CREATE TABLE IF NOT EXISTS files(id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, "
    "size INTEGER NOT NULL, mtime INTEGER NOT NULL, hash BLOB, saved TEXT, state INTEGER NOT NULL, reason "
    "TEXT)",
    // name: the whole name as the file holds it; comment: the text after "//"; search: the name with
    // its case folded (LibrarySearchText); hash: the element's values (ElementValuesHash)
    // id: ElementRowId (a file's elements are one range of ids)
    "CREATE TABLE IF NOT EXISTS elements(id INTEGER PRIMARY KEY, file INTEGER NOT NULL, "
    "kind INTEGER NOT NULL, number INTEGER NOT NULL, name TEXT NOT NULL, comment TEXT NOT NULL, "
    "search TEXT NOT NULL, hash INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS elements_values ON elements(kind, hash)",
    // One row: counted up by every write, so that a search index tells whether it is out of date
    // (SQLite's own data_version is a connection's, and the window loads its index on another one).
    "CREATE TABLE IF NOT EXISTS generation(n INTEGER NOT NULL)",
};
// Every table a library of any layout has had; an older library loses them all (its folders kept).
const char* const KnownTables[] = {"elements", "files", "folders", "generation"};

bool Exec(QSqlDatabase db, const QString& sql, QSqlError* error = nullptr, QVariant* first = nullptr) {
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        if (error) *error = q.lastError();
        return false;
    }
    if (first) *first = q.next() ? q.value(0) : QVariant();
    return true;
}

LibraryStatus Fail(LibraryStatus::Code code, const QString& message) {
    return {code, message, {}};
}

LibraryStatus FromCode(const QString& path, int code) {
    switch (code & 0xff) {
    case SqliteNotADb:
    case SqliteCorrupt:
        return Fail(LibraryStatus::Corrupt, librarytexts::NotALibrary(path));
    case SqliteBusy:
    case SqliteLocked:
        return Fail(LibraryStatus::Locked, librarytexts::Locked(path));
    case SqliteReadOnly:
    case SqliteCantOpen:
    case SqlitePerm:
        return Fail(LibraryStatus::Unwritable, librarytexts::CannotWrite(path));
    default:
        // Not known to be damage (a disk's read error, say): never a reason to replace the file.
        return Fail(LibraryStatus::Unwritable, librarytexts::DatabaseError(path, code));
    }
}

LibraryStatus FromError(const QString& path, const QSqlError& error) {
    return FromCode(path, error.nativeErrorCode().toInt());
}

// The first bytes of every SQLite database.
const QByteArray SqliteHeader = QByteArrayLiteral("SQLite format 3\0");

// Whether the regular file at path starts as an SQLite database does; an empty file is one SQLite
// makes its own, and one that cannot be read is left to the database to say why. Read through the
// program's safe open: never waits.
bool LooksLikeDatabase(const QString& path) {
    QFile file;
    if (OpenInput(file, path)) return true;
    const QByteArray head = file.read(SqliteHeader.size());
    return head.isEmpty() || head == SqliteHeader;
}

// Keeps the library at path as NAME.bak, its write-ahead log with it (as NAME.bak-wal, where SQLite
// looks for it), so that the backup opens as the library did. The reason when it cannot.
std::optional<QString> KeepAsBackup(const QString& path) {
    const QString backup = LibraryBackupPath(path);
    if (OutputProblem(backup)) return backup;
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        ::unlink(QFile::encodeName(backup + suffix).constData());
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(backup).constData()) != 0)
        return backup;
    ::rename(QFile::encodeName(path + "-wal").constData(), QFile::encodeName(backup + "-wal").constData());
    ::unlink(QFile::encodeName(path + "-shm").constData());
    return std::nullopt;
}

bool ConnectDatabase(const QString& connection, const QString& path, int busyMs, bool readOnly = false) {
    QSqlDatabase db = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection, false)
                                                         : QSqlDatabase::addDatabase("QSQLITE", connection);
    db.setDatabaseName(path);
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=" + QString::number(busyMs) +
                         (readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    return db.open();
}

std::optional<QSqlError> CreateSchema(QSqlDatabase db, const QStringList& keepFolders) {
    QSqlError error;
    if (!Exec(db, QStringLiteral("BEGIN IMMEDIATE"), &error)) return error;
    auto fail = [&]() {
        Exec(db, QStringLiteral("ROLLBACK"));
        return error;
    };
    for (const char* table : KnownTables)
        if (!Exec(db, QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(table), &error)) return fail();
    for (const char* sql : Schema)
        if (!Exec(db, QLatin1String(sql), &error)) return fail();
    QSqlQuery q(db);
    // A rebuilt library counts on from where no earlier one of this file can have come.
    q.prepare(QStringLiteral("INSERT INTO generation(n) VALUES(?)"));
    q.addBindValue(QDateTime::currentMSecsSinceEpoch() * 1000);
    if (!q.exec()) {
        error = q.lastError();
        return fail();
    }
    q.prepare(QStringLiteral("INSERT OR IGNORE INTO folders(path) VALUES(?)"));
    for (const QString& folder : keepFolders) {
        q.addBindValue(folder);
        if (!q.exec()) {
            error = q.lastError();
            return fail();
        }
    }
    // The numbers are constants of this program, not outside text.
    if (!Exec(db, "PRAGMA application_id = " + QString::number(ApplicationId), &error) ||
        !Exec(db, "PRAGMA user_version = " + QString::number(LibrarySchemaVersion), &error) ||
        !Exec(db, QStringLiteral("COMMIT"), &error))
        return fail();
    return std::nullopt;
}

} // namespace

QString NewConnectionName() {
    static std::atomic<int> next{0};
    return QStringLiteral("zolt-library-") + QString::number(++next);
}

QString DatabaseMessage(const QString& path, const QSqlError& error) {
    return FromError(path, error).message;
}

QString DatabaseMessage(const QString& path, int sqliteCode) {
    return FromCode(path, sqliteCode).message;
}

bool DatabaseDamaged(const QSqlError& error) {
    const int code = PrimaryCode(error);
    return code == SqliteCorrupt || code == SqliteNotADb;
}

void CloseLibraryDatabase(const QString& connection) {
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (db.isOpen()) db.close();
    }
    if (QSqlDatabase::contains(connection)) QSqlDatabase::removeDatabase(connection);
}

LibraryStatus OpenLibraryDatabase(const QString& connection, const QString& path, bool rebuild, int busyMs,
                                  bool readOnly) {
    // Only a regular file is a library: a device or a FIFO named here is never opened for writing
    // (SQLite would write its header over a disk and make its journals beside it), and a file that
    // is no database at all is never replaced, whatever the user answers.
    if (KeptFileProblem(path)) return Fail(LibraryStatus::NotAFile, librarytexts::NotAFile(path));
    const QFileInfo info(path);
    if (info.exists() && !LooksLikeDatabase(path))
        return Fail(LibraryStatus::Other, librarytexts::NotADatabase(path));
    // A library that cannot be written can still be read: a read-only open looks at it first, and
    // only one that must be made or brought up to date is opened for writing.
    if (readOnly && info.exists() && info.size() > 0 && !rebuild) {
        if (!ConnectDatabase(connection, path, busyMs, true))
            return Fail(LibraryStatus::Unwritable, librarytexts::CannotWrite(path));
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        QSqlError error;
        QVariant appId, version, tables;
        if (!Exec(db, QStringLiteral("PRAGMA application_id"), &error, &appId) ||
            !Exec(db, QStringLiteral("PRAGMA user_version"), &error, &version) ||
            !Exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), &error, &tables))
            return FromError(path, error);
        if (tables.toInt() > 0 && appId.toLongLong() != ApplicationId)
            return Fail(LibraryStatus::Foreign, librarytexts::ForeignDatabase(path));
        if (tables.toInt() > 0 && version.toInt() > LibrarySchemaVersion)
            return Fail(LibraryStatus::Newer, librarytexts::NewerLibrary(path));
        if (tables.toInt() > 0 && version.toInt() == LibrarySchemaVersion) return {};
        db.close(); // to be made or brought up to date: below, for writing
    }
    if (info.isDir()) return Fail(LibraryStatus::Unwritable, librarytexts::CannotWrite(path));
    if (!info.exists()) {
        const QFileInfo folder(info.absolutePath());
        if (!folder.isDir() || !folder.isWritable())
            return Fail(LibraryStatus::Unwritable, librarytexts::CannotCreate(path, info.absolutePath()));
    } else if (!info.isWritable()) {
        return Fail(LibraryStatus::Unwritable, librarytexts::CannotWrite(path));
    }
    if (!ConnectDatabase(connection, path, busyMs))
        return Fail(LibraryStatus::Unwritable, librarytexts::CannotWrite(path));
    QSqlDatabase db = QSqlDatabase::database(connection, false);

    QSqlError error;
    QVariant appId, version, tables;
    bool readable = Exec(db, QStringLiteral("PRAGMA application_id"), &error, &appId) &&
                    Exec(db, QStringLiteral("PRAGMA user_version"), &error, &version) &&
                    Exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), &error, &tables);
    // A header can be whole where pages further in are not: a rebuild looks at every page, so that
    // a library damaged in its middle is rebuilt rather than refused.
    if (readable && rebuild && tables.toInt() > 0) {
        QVariant check;
        if (!Exec(db, QStringLiteral("PRAGMA quick_check(1)"), &error, &check)) {
            readable = false;
        } else if (check.toString() != QLatin1String("ok")) {
            readable = false;
            error = QSqlError({}, {}, QSqlError::StatementError, QString::number(SqliteCorrupt));
        }
    }
    LibraryStatus status;
    if (!readable) {
        status = FromError(path, error);
        // Only damage is rebuilt: a library that is locked or cannot be written stays as it is.
        if (status.code != LibraryStatus::Corrupt || !rebuild) return status;
    } else if (tables.toInt() > 0 && appId.toLongLong() != ApplicationId) {
        if (!rebuild) return Fail(LibraryStatus::Foreign, librarytexts::ForeignDatabase(path));
    } else if (tables.toInt() > 0 && version.toInt() > LibrarySchemaVersion) {
        return Fail(LibraryStatus::Newer, librarytexts::NewerLibrary(path));
    }

    const bool replace = !readable || (tables.toInt() > 0 && appId.toLongLong() != ApplicationId);
    if (replace) {
        // Only on the user's word, and the file as it was stays beside it as NAME.bak.
        db.close();
        if (KeepAsBackup(path))
            return Fail(LibraryStatus::Unwritable,
                        librarytexts::CannotKeepBackup(path, LibraryBackupPath(path)));
        if (!ConnectDatabase(connection, path, busyMs))
            return Fail(LibraryStatus::Unwritable, librarytexts::CannotWrite(path));
        db = QSqlDatabase::database(connection, false);
        tables = 0;
        status = {};
        status.backup = LibraryBackupPath(path);
    }

    if (!Exec(db, QStringLiteral("PRAGMA journal_mode = WAL"), &error)) return FromError(path, error);
    // In write-ahead mode NORMAL keeps the database consistent across a crash; only the last
    // commits may be lost when the power goes.
    Exec(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
    // The index of values takes rows in no order: a cache that holds it keeps a large scan from
    // reading and writing the same pages again and again (32 MiB; memory is taken only as used).
    Exec(db, QStringLiteral("PRAGMA cache_size = -32768"));
    // No memory-mapped reads: a read error of the disk would end the program with SIGBUS instead of
    // an error the library reports (and mapping measured no faster here).

    if (tables.toInt() == 0) {
        if (auto failed = CreateSchema(db, {})) return FromError(path, *failed);
        return status;
    }
    if (version.toInt() < LibrarySchemaVersion) {
        // The older library stays beside the new one as NAME.bak, whole (a copy made by the database
        // itself, its log included); without it nothing is changed.
        const QString backup = LibraryBackupPath(path);
        if (OutputProblem(backup))
            return Fail(LibraryStatus::Unwritable, librarytexts::CannotKeepBackup(path, backup));
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            ::unlink(QFile::encodeName(backup + suffix).constData());
        {
            QSqlQuery copy(db);
            copy.prepare(QStringLiteral("VACUUM INTO ?"));
            copy.addBindValue(backup);
            if (!copy.exec())
                return Fail(LibraryStatus::Unwritable, librarytexts::CannotKeepBackup(path, backup));
        }
        QStringList folders;
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT path FROM folders")))
            while (q.next())
                folders << q.value(0).toString();
        if (auto failed = CreateSchema(db, folders)) return FromError(path, *failed);
        return {LibraryStatus::Rebuilt, {}, backup};
    }
    return status;
}

Transaction::Transaction(const QString& connection, const QString& path)
    : m_db(QSqlDatabase::database(connection, false)), m_path(path) {}

Transaction::~Transaction() {
    if (m_open) Exec(m_db, QStringLiteral("ROLLBACK"));
}

bool Transaction::begin() {
    QSqlError error;
    if (!Exec(m_db, QStringLiteral("BEGIN IMMEDIATE"), &error)) {
        m_error = DatabaseMessage(m_path, error);
        return false;
    }
    m_open = true;
    return true;
}

bool Transaction::commit() {
    QSqlError error;
    if (!Exec(m_db, QStringLiteral("UPDATE generation SET n = n + 1"), &error) ||
        !Exec(m_db, QStringLiteral("COMMIT"), &error)) {
        fail(error);
        return false;
    }
    m_open = false;
    return true;
}

QString Transaction::fail(const QSqlError& error) {
    if (m_open) Exec(m_db, QStringLiteral("ROLLBACK"));
    m_open = false;
    return m_error = DatabaseMessage(m_path, error);
}

int SessionIndex(ElementKind kind, int number) {
    switch (kind) {
    case ElementKind::Preset:
        return number - 1;
    case ElementKind::Pattern:
        return PresetSlots + number - 21;
    case ElementKind::Rhythm:
        return PresetSlots + PatternSlots + number - 21;
    case ElementKind::ChordSeq:
        return PresetSlots + PatternSlots + RhythmSlots + number - 1;
    }
    return 0;
}

namespace {

ElementKind KindAt(int index) {
    if (index < PresetSlots) return ElementKind::Preset;
    if (index < PresetSlots + PatternSlots) return ElementKind::Pattern;
    if (index < PresetSlots + PatternSlots + RhythmSlots) return ElementKind::Rhythm;
    return ElementKind::ChordSeq;
}

bool NamedLikeSessionFile(const QString& path) {
    return path.endsWith(QLatin1String(".ses"), Qt::CaseInsensitive);
}

QString CheckReason(int result) {
    switch (result) {
    case 1:
        return librarytexts::NotSessionFile(1, filetexts::XmlDeclaration);
    case 2:
        return librarytexts::NotSessionFile(2, '<' + filetexts::SessionRoot + '>');
    default:
        return librarytexts::NotSessionFile(3, '<' + filetexts::SessionInfo + '>');
    }
}

} // namespace

FileRecord ReadSessionRecord(const QString& path, TSession* reuse) {
    FileRecord r;
    r.path = path;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return r; // Gone
    r.size = st.st_size;
    r.mtime = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    auto refuse = [&](const QString& reason) {
        r.state = FileRecord::Refused;
        r.reason = reason;
        r.bytes.clear();
        return r;
    };
    auto other = [&](int check) {
        if (NamedLikeSessionFile(path)) return refuse(CheckReason(check));
        r.state = FileRecord::Other;
        r.bytes.clear();
        return r;
    };
    // Through the program's one safe open: a FIFO, a device, a socket or a file of /proc or /sys (also
    // by a link from inside a folder) is refused unread with the reason, never waited on.
    QFile file;
    if (auto why = OpenInput(file, path)) return refuse(filetexts::CannotRead(path, *why));
    // The first lines decide whether it is a session file at all, before a large file is read whole.
    constexpr qint64 FirstBytes = 64 * 1024;
    QByteArray bytes = file.read(FirstBytes);
    if (const int check = CheckXMLBytes(bytes)) return other(check);
    if (r.size > MaxFileBytes) return refuse(filetexts::TooLarge(path, r.size, MaxFileBytes));
    // The rest, when the first read did not reach the end (a read makes room for all it may read).
    if (bytes.size() == FirstBytes && !file.atEnd()) bytes += file.read(MaxFileBytes + 1 - bytes.size());
    if (file.error() != QFileDevice::NoError) return refuse(filetexts::CannotRead(path, file.errorString()));
    if (bytes.size() > MaxFileBytes) return refuse(filetexts::TooLarge(path, bytes.size(), MaxFileBytes));
    const quint64 content = LibraryHash(bytes.constData(), size_t(bytes.size()));
    r.contentHash = QByteArray(reinterpret_cast<const char*>(&content), sizeof content);

    // A session of the caller's is reused: only a complete load is indexed, and that sets every name,
    // header and line, so nothing of an earlier file is left in what is kept.
    std::optional<TSession> own;
    if (!reuse) reuse = &own.emplace();
    TSession& session = *reuse;
    // Values are kept as the range check leaves them (the window's setting by default): an element
    // used from the library holds them so, and "Where else" looks for what the window holds.
    session.SetRangeCheck(true);
    const LoadOutcome loaded = LoadSessionBytes(bytes, path, session, nullptr, LoadLog::None);
    if (!loaded.ok) return refuse(loaded.error);
    if (!loaded.complete) return refuse(librarytexts::IncompleteFile + loaded.messages.join(' '));
    const std::vector<TElement*> elements = session.Elements();
    const QStringList errors = ParseEachElement(elements, true);
    if (!errors.isEmpty()) return refuse(errors.join(QLatin1String("; ")));
    r.saved = loaded.DateSaved;
    r.elements.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        const ElementKind kind = KindAt(int(i));
        const TElement& e = *elements[i];
        r.elements.push_back({kind, e.Number(), ElementNameTexts(e.Name), ElementValuesHash(e, kind)});
    }
    r.state = FileRecord::Indexed;
    r.bytes = std::move(bytes);
    return r;
}

std::optional<QString> StoreRecords(const QString& connection, const QString& path,
                                    const std::vector<FileRecord>& records) {
    Transaction t(connection, path);
    if (!t.begin()) return t.error();
    RecordWriter writer(t.db());
    for (const FileRecord& r : records)
        if (auto error = writer.write(r)) return t.fail(*error);
    if (!t.commit()) return t.error();
    return std::nullopt;
}

qint64 ElementRowId(qint64 fileId, ElementKind kind, int number) {
    return fileId * ElementIdsPerFile + SessionIndex(kind, number);
}

sqlite3* NativeHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

namespace {

// Binds a text as SQLite reads it; the QString outlives the statement's step.
void BindText(sqlite3_stmt* s, int i, const QString& text) {
    sqlite3_bind_text16(s, i, text.utf16(), int(text.size() * 2), SQLITE_STATIC);
}

void BindUtf8(sqlite3_stmt* s, int i, const std::string& text) {
    sqlite3_bind_text(s, i, text.data(), int(text.size()), SQLITE_STATIC);
}

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

NameTexts ElementNameTexts(const std::string& name) {
    NameTexts out;
    if (!std::all_of(name.begin(), name.end(), [](char c) { return (unsigned char)c < 0x80; })) {
        const QString full = QString::fromStdString(name);
        out.fullName = full.toStdString();
        out.comment = SplitElementName(full).comment.toStdString();
        out.search = LibrarySearchText(full).toStdString();
        return out;
    }
    out.fullName = name;
    out.search = name;
    for (char& c : out.search)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    const size_t at = name.find("//");
    if (at != std::string::npos) {
        size_t begin = at + 2, end = name.size();
        while (begin < end && IsBlank(name[begin]))
            ++begin;
        while (end > begin && IsBlank(name[end - 1]))
            --end;
        out.comment = name.substr(begin, end - begin);
    }
    return out;
}

RecordWriter::RecordWriter(QSqlDatabase db) : m_db(NativeHandle(db)) {
    if (!m_db) {
        m_broken = QSqlError(QStringLiteral("no SQLite connection"), {}, QSqlError::ConnectionError);
        return;
    }
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&m_upsert, "INSERT INTO files(path, size, mtime, hash, saved, state, reason) VALUES(?1, ?2, ?3, ?4, "
                    "?5, ?6, ?7) "
                    "ON CONFLICT(path) DO UPDATE SET size = excluded.size, mtime = excluded.mtime, hash = "
                    "excluded.hash, "
                    "saved = excluded.saved, state = excluded.state, reason = excluded.reason RETURNING id"},
        {&m_clear, "DELETE FROM elements WHERE id >= ?1 * 64 AND id < ?1 * 64 + 64"},
        {&m_forgetElements, "DELETE FROM elements WHERE id >= (SELECT id * 64 FROM files WHERE path = ?1) "
                            "AND id < (SELECT id * 64 + 64 FROM files WHERE path = ?1)"},
        {&m_forget, "DELETE FROM files WHERE path = ?1"},
    };
    static_assert(ElementIdsPerFile == 64, "the statements above spell the range out");
    for (const auto& [statement, sql] : statements)
        if (sqlite3_prepare_v2(m_db, sql, -1, statement, nullptr) != SQLITE_OK) {
            m_broken = error();
            return;
        }
}

RecordWriter::~RecordWriter() {
    for (sqlite3_stmt* s : {m_upsert, m_clear, m_insert, m_forget, m_forgetElements})
        sqlite3_finalize(s);
}

QSqlError RecordWriter::error() const {
    return QSqlError(QStringLiteral("SQLite"), QString::fromUtf8(sqlite3_errmsg(m_db)),
                     QSqlError::StatementError, QString::number(sqlite3_extended_errcode(m_db)));
}

std::optional<QSqlError> RecordWriter::run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return error();
    return std::nullopt;
}

std::optional<QSqlError> RecordWriter::write(const FileRecord& r) {
    if (m_broken) return m_broken;
    if (r.state == FileRecord::Gone) {
        BindText(m_forgetElements, 1, r.path);
        if (auto failed = run(m_forgetElements)) return failed;
        BindText(m_forget, 1, r.path);
        return run(m_forget);
    }
    BindText(m_upsert, 1, r.path);
    sqlite3_bind_int64(m_upsert, 2, r.size);
    sqlite3_bind_int64(m_upsert, 3, r.mtime);
    if (r.contentHash.isEmpty())
        sqlite3_bind_null(m_upsert, 4);
    else
        sqlite3_bind_blob(m_upsert, 4, r.contentHash.constData(), int(r.contentHash.size()), SQLITE_STATIC);
    BindText(m_upsert, 5, r.saved);
    sqlite3_bind_int(m_upsert, 6, int(r.state));
    if (r.reason.isEmpty())
        sqlite3_bind_null(m_upsert, 7);
    else
        BindText(m_upsert, 7, r.reason);
    if (sqlite3_step(m_upsert) != SQLITE_ROW) {
        const QSqlError failed = error();
        sqlite3_reset(m_upsert);
        return failed;
    }
    const qint64 id = sqlite3_column_int64(m_upsert, 0);
    if (auto failed = run(m_upsert)) return failed; // steps to the end: the row is written
    sqlite3_bind_int64(m_clear, 1, id);
    if (auto failed = run(m_clear)) return failed;
    if (r.elements.empty()) return std::nullopt;
    if (r.elements.size() != m_insertRows) {
        sqlite3_finalize(m_insert);
        m_insert = nullptr;
        m_insertRows = 0;
        // OR FAIL: a failed row fails the statement without undoing its earlier rows, so SQLite keeps
        // no statement journal (a temporary file it would write for every file); a failure rolls the
        // whole transaction back anyway.
        std::string sql =
            "INSERT OR FAIL INTO elements(id, file, kind, number, name, comment, search, hash) VALUES";
        for (size_t k = 0; k < r.elements.size(); ++k)
            sql += k ? ",(?,?,?,?,?,?,?,?)" : "(?,?,?,?,?,?,?,?)";
        if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &m_insert, nullptr) != SQLITE_OK)
            return error();
        m_insertRows = r.elements.size();
    }
    int column = 1;
    for (const ElementRecord& e : r.elements) {
        sqlite3_bind_int64(m_insert, column++, ElementRowId(id, e.kind, e.number));
        sqlite3_bind_int64(m_insert, column++, id);
        sqlite3_bind_int(m_insert, column++, int(e.kind));
        sqlite3_bind_int(m_insert, column++, e.number);
        BindUtf8(m_insert, column++, e.name.fullName);
        BindUtf8(m_insert, column++, e.name.comment);
        BindUtf8(m_insert, column++, e.name.search);
        sqlite3_bind_int64(m_insert, column++, e.hash);
    }
    if (auto failed = run(m_insert)) return failed;
    return std::nullopt;
}

std::optional<QString> RemoveFilesOutsideFolders(Transaction& t) {
    QSqlDatabase db = t.db();
    QStringList folders;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT path FROM folders"))) return t.fail(q.lastError());
    while (q.next())
        folders << q.value(0).toString();
    std::vector<FileRecord> outside;
    if (!q.exec(QStringLiteral("SELECT path FROM files"))) return t.fail(q.lastError());
    while (q.next()) {
        const QString file = q.value(0).toString();
        if (!UnderAnyFolder(file, folders)) {
            FileRecord r;
            r.path = file;
            outside.push_back(r);
        }
    }
    RecordWriter writer(db);
    for (const FileRecord& r : outside)
        if (auto error = writer.write(r)) return t.fail(*error);
    return std::nullopt;
}

bool UnderAnyFolder(const QString& file, const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString prefix = folder.endsWith('/') ? folder : folder + '/';
        if (file.startsWith(prefix)) return true;
    }
    return false;
}

std::optional<QString> StoredContentHash(const QString& connection, const QString& file) {
    QSqlQuery q(QSqlDatabase::database(connection, false));
    q.prepare(QStringLiteral("SELECT hash FROM files WHERE path = ? AND state = 0"));
    q.addBindValue(file);
    if (!q.exec() || !q.next()) return std::nullopt;
    return QString::fromLatin1(q.value(0).toByteArray().toHex());
}

} // namespace zolt
