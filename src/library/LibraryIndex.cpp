#include "library/LibraryIndex.h"

#include "files/FileAccess.h"
#include "files/SessionFile.h"
#include "files/Texts.h"
#include "library/LibraryTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <optional>
#include <sys/stat.h>

namespace zolt {
namespace {

// "ZOLT" in the database header: a library is told from any other SQLite database by it.
constexpr qint64 ApplicationId = 0x5A4F4C54;

// SQLite's primary result codes that the library tells apart.
constexpr int SqliteBusy = 5, SqliteLocked = 6, SqliteReadOnly = 8, SqliteCantOpen = 14, SqliteCorrupt = 11,
              SqliteNotADb = 26, SqlitePerm = 3;

// Qt binds a null QString as SQL NULL; the text columns hold "" for nothing.
QString Text(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}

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
    "CREATE TABLE IF NOT EXISTS elements(id INTEGER PRIMARY KEY, file INTEGER NOT NULL, "
    "kind INTEGER NOT NULL, number INTEGER NOT NULL, name TEXT NOT NULL, comment TEXT NOT NULL, "
    "search TEXT NOT NULL, hash INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS elements_file ON elements(file)",
    "CREATE INDEX IF NOT EXISTS elements_values ON elements(kind, hash)",
};
// Every table a library of any layout has had; an older library loses them all (its folders kept).
const char* const KnownTables[] = {"elements", "files", "folders"};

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
    return {code, message};
}

LibraryStatus FromError(const QString& path, const QSqlError& error) {
    switch (PrimaryCode(error)) {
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
        return Fail(LibraryStatus::Corrupt, librarytexts::DatabaseError(path, error.text()));
    }
}

bool RemoveDatabaseFiles(const QString& path) {
    bool ok = true;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile f(path + suffix);
        if (f.exists() && !f.remove()) ok = false;
    }
    return ok;
}

bool ConnectDatabase(const QString& connection, const QString& path, int busyMs) {
    QSqlDatabase db = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection, false)
                                                         : QSqlDatabase::addDatabase("QSQLITE", connection);
    db.setDatabaseName(path);
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=" + QString::number(busyMs));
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

void CloseLibraryDatabase(const QString& connection) {
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (db.isOpen()) db.close();
    }
    if (QSqlDatabase::contains(connection)) QSqlDatabase::removeDatabase(connection);
}

LibraryStatus OpenLibraryDatabase(const QString& connection, const QString& path, bool rebuild, int busyMs) {
    const QFileInfo info(path);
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
    const bool readable = Exec(db, QStringLiteral("PRAGMA application_id"), &error, &appId) &&
                          Exec(db, QStringLiteral("PRAGMA user_version"), &error, &version) &&
                          Exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), &error, &tables);
    LibraryStatus status;
    if (!readable) {
        status = FromError(path, error);
        if (status.code != LibraryStatus::Corrupt || !rebuild) return status;
    } else if (tables.toInt() > 0 && appId.toLongLong() != ApplicationId) {
        if (!rebuild) return Fail(LibraryStatus::Foreign, librarytexts::ForeignDatabase(path));
    } else if (tables.toInt() > 0 && version.toInt() > LibrarySchemaVersion) {
        return Fail(LibraryStatus::Newer, librarytexts::NewerLibrary(path));
    }

    const bool replace = !readable || (tables.toInt() > 0 && appId.toLongLong() != ApplicationId);
    if (replace) {
        // Only on the user's word: the damaged or foreign file makes way for an empty library.
        db.close();
        if (!RemoveDatabaseFiles(path))
            return Fail(LibraryStatus::Unwritable, librarytexts::CannotWrite(path));
        if (!ConnectDatabase(connection, path, busyMs))
            return Fail(LibraryStatus::Unwritable, librarytexts::CannotWrite(path));
        db = QSqlDatabase::database(connection, false);
        tables = 0;
        status = {};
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
        QStringList folders;
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT path FROM folders")))
            while (q.next())
                folders << q.value(0).toString();
        if (auto failed = CreateSchema(db, folders)) return FromError(path, *failed);
        return {LibraryStatus::Rebuilt, {}};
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
    if (!Exec(m_db, QStringLiteral("COMMIT"), &error)) {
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
    if (!S_ISREG(st.st_mode)) return other(1);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return refuse(filetexts::CannotRead(path, file.errorString()));
    // The first lines decide whether it is a session file at all, before a large file is read whole.
    QByteArray bytes = file.read(64 * 1024);
    if (const int check = CheckXMLBytes(bytes)) return other(check);
    if (r.size > MaxFileBytes) return refuse(filetexts::TooLarge(path, r.size, MaxFileBytes));
    bytes += file.read(MaxFileBytes + 1 - bytes.size());
    if (file.error() != QFileDevice::NoError) return refuse(filetexts::CannotRead(path, file.errorString()));
    if (bytes.size() > MaxFileBytes) return refuse(filetexts::TooLarge(path, bytes.size(), MaxFileBytes));
    const quint64 content = LibraryHash(bytes.constData(), size_t(bytes.size()));
    r.contentHash = QByteArray(reinterpret_cast<const char*>(&content), sizeof content);

    // A session of the caller's is reused: only a complete load is indexed, and that sets every name,
    // header and line, so nothing of an earlier file is left in what is kept.
    std::optional<TSession> own;
    if (!reuse) reuse = &own.emplace();
    TSession& session = *reuse;
    const LoadOutcome loaded = LoadSessionBytes(bytes, path, session);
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
        ElementRecord element{kind, e.Number(), QString::fromStdString(e.Name),
                              {},   {},         ElementValuesHash(e, kind)};
        element.comment = SplitElementName(element.fullName).comment;
        element.search = LibrarySearchText(element.fullName);
        r.elements.push_back(std::move(element));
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

RecordWriter::RecordWriter(QSqlDatabase db)
    : m_upsert(db), m_clear(db), m_insert(db), m_forget(db), m_forgetElements(db) {
    m_upsert.prepare(QStringLiteral(
        "INSERT INTO files(path, size, mtime, hash, saved, state, reason) VALUES(?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(path) DO UPDATE SET size = excluded.size, mtime = excluded.mtime, hash = excluded.hash, "
        "saved = excluded.saved, state = excluded.state, reason = excluded.reason RETURNING id"));
    m_clear.prepare(QStringLiteral("DELETE FROM elements WHERE file = ?"));
    m_insert.prepare(QStringLiteral(
        "INSERT INTO elements(file, kind, number, name, comment, search, hash) VALUES(?, ?, ?, ?, ?, ?, ?)"));
    m_forgetElements.prepare(
        QStringLiteral("DELETE FROM elements WHERE file IN (SELECT id FROM files WHERE path = ?)"));
    m_forget.prepare(QStringLiteral("DELETE FROM files WHERE path = ?"));
}

std::optional<QSqlError> RecordWriter::write(const FileRecord& r) {
    if (r.state == FileRecord::Gone) {
        m_forgetElements.bindValue(0, r.path);
        if (!m_forgetElements.exec()) return m_forgetElements.lastError();
        m_forget.bindValue(0, r.path);
        if (!m_forget.exec()) return m_forget.lastError();
        return std::nullopt;
    }
    m_upsert.bindValue(0, r.path);
    m_upsert.bindValue(1, r.size);
    m_upsert.bindValue(2, r.mtime);
    m_upsert.bindValue(3, r.contentHash.isEmpty() ? QVariant() : QVariant(r.contentHash));
    m_upsert.bindValue(4, Text(r.saved));
    m_upsert.bindValue(5, int(r.state));
    m_upsert.bindValue(6, r.reason.isEmpty() ? QVariant() : QVariant(r.reason));
    if (!m_upsert.exec() || !m_upsert.next()) return m_upsert.lastError();
    const qint64 id = m_upsert.value(0).toLongLong();
    m_upsert.finish();
    m_clear.bindValue(0, id);
    if (!m_clear.exec()) return m_clear.lastError();
    for (const ElementRecord& e : r.elements) {
        m_insert.bindValue(0, id);
        m_insert.bindValue(1, int(e.kind));
        m_insert.bindValue(2, e.number);
        m_insert.bindValue(3, Text(e.fullName));
        m_insert.bindValue(4, Text(e.comment));
        m_insert.bindValue(5, Text(e.search));
        m_insert.bindValue(6, e.hash);
        if (!m_insert.exec()) return m_insert.lastError();
    }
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
