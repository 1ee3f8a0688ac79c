// The search index in memory: read from the database in one read transaction, through SQLite's own
// interface (half a million rows; Qt's results would make a variant of every value).

#include "library/LibraryIndex.h"
#include "library/LibraryTexts.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <sqlite3.h>
#include <unordered_map>

namespace zolt {
namespace {

// A statement that is finalized however the reading ends.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_ok = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return m_ok; }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return sqlite3_step(m_statement); }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    QByteArrayView text(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QByteArrayView(bytes, bytes ? sqlite3_column_bytes(m_statement, column) : 0);
    }

private:
    sqlite3_stmt* m_statement = nullptr;
    bool m_ok = false;
};

struct ValuesKey {
    int kind;
    qint64 hash;
    bool operator==(const ValuesKey& o) const { return kind == o.kind && hash == o.hash; }
};
struct ValuesKeyHash {
    size_t operator()(const ValuesKey& k) const { return size_t(k.hash) ^ (size_t(k.kind) * 0x9E3779B97F4A7C15ULL); }
};

// Ends the read transaction however the reading ends.
struct ReadTransaction {
    sqlite3* db;
    bool open;
    explicit ReadTransaction(sqlite3* d) : db(d) { open = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK; }
    ~ReadTransaction() {
        if (open) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
};

} // namespace

std::optional<qint64> LibraryGeneration(const QSqlDatabase& db) {
    sqlite3* h = NativeHandle(db);
    if (!h) return std::nullopt;
    Statement q(h, "SELECT n FROM generation");
    if (!q.ok() || q.step() != SQLITE_ROW) return std::nullopt;
    return q.integer(0);
}

qint64 LibrarySearchIndex::memory() const {
    return text.capacity() + names.capacity() +
           qint64((textStarts.capacity() + nameStarts.capacity() + files.capacity() + same.capacity()) *
                  sizeof(quint32)) +
           qint64(kinds.capacity() + numbers.capacity()) + qint64(hashes.capacity() * sizeof(qint64)) +
           std::accumulate(paths.begin(), paths.end(), qint64(0),
                           [](qint64 n, const QString& p) { return n + 32 + p.capacity() * 2; });
}

LibrarySearchIndexPtr LoadSearchIndex(const QSqlDatabase& db, const QString& path, QString* error) {
    sqlite3* h = NativeHandle(db);
    auto failed = [&]() -> LibrarySearchIndexPtr {
        if (error)
            *error = librarytexts::DatabaseError(path, h ? QString::fromUtf8(sqlite3_errmsg(h))
                                                         : QStringLiteral("no SQLite connection"));
        return nullptr;
    };
    if (!h) return failed();
    ReadTransaction transaction(h);
    if (!transaction.open) return failed();
    auto index = std::make_shared<LibrarySearchIndex>();

    Statement generation(h, "SELECT n FROM generation");
    if (!generation.ok() || generation.step() != SQLITE_ROW) return failed();
    index->generation = generation.integer(0);

    // The files in the order results list them: SQLite compares texts as their UTF-8 bytes.
    QHash<qint64, quint32> place; // file id -> index into paths
    {
        Statement files(h, "SELECT id, path FROM files WHERE state = 0 ORDER BY path");
        if (!files.ok()) return failed();
        int rc;
        while ((rc = files.step()) == SQLITE_ROW) {
            place.insert(files.integer(0), quint32(index->paths.size()));
            const QByteArrayView p = files.text(1);
            index->paths << QString::fromUtf8(p.data(), p.size());
        }
        if (rc != SQLITE_DONE) return failed();
    }

    // The elements as stored (by row id: by file, then as the session holds them), then put in the
    // order of their files.
    struct Row {
        quint32 file, text, textSize, name, nameSize;
        quint8 kind, number;
        qint64 hash;
    };
    std::vector<Row> rows;
    QByteArray text, names;
    std::unordered_map<ValuesKey, quint32, ValuesKeyHash> holders;
    {
        Statement elements(h, "SELECT file, kind, number, name, search, hash FROM elements ORDER BY id");
        if (!elements.ok()) return failed();
        int rc;
        while ((rc = elements.step()) == SQLITE_ROW) {
            const auto file = place.constFind(elements.integer(0));
            if (file == place.constEnd()) continue;
            const QByteArrayView name = elements.text(3), search = elements.text(4);
            Row r{*file,
                  quint32(text.size()),
                  quint32(search.size()),
                  quint32(names.size()),
                  quint32(name.size()),
                  quint8(elements.integer(1)),
                  quint8(elements.integer(2)),
                  elements.integer(5)};
            text.append(search.data(), search.size());
            names.append(name.data(), name.size());
            if (text.size() > std::numeric_limits<quint32>::max() / 2 ||
                names.size() > std::numeric_limits<quint32>::max() / 2)
                return failed();
            ++holders[{r.kind, r.hash}];
            rows.push_back(r);
        }
        if (rc != SQLITE_DONE) return failed();
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.file < b.file; });

    const size_t n = rows.size();
    index->text.reserve(text.size() + qsizetype(n));
    index->names.reserve(names.size() + qsizetype(n));
    index->textStarts.reserve(n + 1);
    index->nameStarts.reserve(n + 1);
    index->files.reserve(n);
    index->kinds.reserve(n);
    index->numbers.reserve(n);
    index->same.reserve(n);
    index->hashes.reserve(n);
    for (const Row& r : rows) {
        index->textStarts.push_back(quint32(index->text.size()));
        index->text.append(text.constData() + r.text, r.textSize).append('\0');
        index->nameStarts.push_back(quint32(index->names.size()));
        index->names.append(names.constData() + r.name, r.nameSize).append('\0');
        index->files.push_back(r.file);
        index->kinds.push_back(r.kind);
        index->numbers.push_back(r.number);
        index->same.push_back(holders[{r.kind, r.hash}] - 1);
        index->hashes.push_back(r.hash);
    }
    index->textStarts.push_back(quint32(index->text.size()));
    index->nameStarts.push_back(quint32(index->names.size()));
    return index;
}

LibrarySearchIndexPtr LoadLibrarySearchIndex(const QString& databasePath, QString* error) {
    const QString connection = NewConnectionName();
    LibrarySearchIndexPtr index;
    const LibraryStatus status = OpenLibraryDatabase(connection, databasePath, false);
    if (!status.ok()) {
        if (error) *error = status.message;
    } else {
        index = LoadSearchIndex(QSqlDatabase::database(connection, false), databasePath, error);
    }
    CloseLibraryDatabase(connection);
    return index;
}

} // namespace zolt
