// The search index in memory: read from the database in one read transaction, through SQLite's own
// interface (half a million rows; Qt's results would make a variant of every value).

#include "library/LibraryIndex.h"
#include "library/LibraryTexts.h"

#include <algorithm>
#include <numeric>
#include <sqlite3.h>

namespace zolt {
namespace {

// A statement that is finalized however the reading ends.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        m_ok = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) == SQLITE_OK;
    }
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

// Ends the read transaction however the reading ends.
struct ReadTransaction {
    sqlite3* db;
    bool open;
    explicit ReadTransaction(sqlite3* d) : db(d) {
        open = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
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
        if (error) *error = DatabaseMessage(path, h ? sqlite3_extended_errcode(h) : SQLITE_ERROR);
        return nullptr;
    };
    if (!h) return failed();
    ReadTransaction transaction(h);
    if (!transaction.open) return failed();
    auto index = std::make_shared<LibrarySearchIndex>();

    Statement generation(h, "SELECT n FROM generation");
    if (!generation.ok() || generation.step() != SQLITE_ROW) return failed();
    index->generation = generation.integer(0);

    {
        // Room for every element at once: growing half a million entries step by step copies them
        // again and again.
        Statement count(h, "SELECT count(*) FROM elements");
        if (!count.ok() || count.step() != SQLITE_ROW) return failed();
        const auto rows = size_t(count.integer(0));
        for (auto* v : {&index->textStarts, &index->nameStarts, &index->files})
            v->reserve(rows + 1);
        index->kinds.reserve(rows);
        index->numbers.reserve(rows);
        index->hashes.reserve(rows);
        index->text.reserve(qsizetype(rows) * 24);
        index->names.reserve(qsizetype(rows) * 24);
    }

    // The elements in the order results list them: by file path (SQLite compares texts as their UTF-8
    // bytes, as results are sorted), then as the session holds them (their row ids). The files are
    // walked in the order of their path index and each file's elements are one range of row ids, so
    // nothing is sorted (CROSS JOIN keeps SQLite to that order of the loops).
    static_assert(ElementIdsPerFile == 64, "the statement spells the range out");
    Statement elements(h, "SELECT f.id, f.path, e.kind, e.number, e.name, e.search, e.hash FROM files f "
                          "CROSS JOIN elements e ON e.id >= f.id * 64 AND e.id < f.id * 64 + 64 "
                          "WHERE f.state = 0 ORDER BY f.path, e.id");
    if (!elements.ok()) return failed();
    qint64 file = -1;
    int rc;
    while ((rc = elements.step()) == SQLITE_ROW) {
        if (elements.integer(0) != file) {
            file = elements.integer(0);
            const QByteArrayView path = elements.text(1);
            index->paths << QString::fromUtf8(path.data(), path.size());
        }
        const QByteArrayView name = elements.text(4), search = elements.text(5);
        index->textStarts.push_back(quint32(index->text.size()));
        index->text.append(search.data(), search.size()).append('\0');
        index->nameStarts.push_back(quint32(index->names.size()));
        index->names.append(name.data(), name.size()).append('\0');
        if (index->text.size() > std::numeric_limits<quint32>::max() / 2 ||
            index->names.size() > std::numeric_limits<quint32>::max() / 2)
            return failed();
        index->files.push_back(quint32(index->paths.size() - 1));
        index->kinds.push_back(quint8(elements.integer(2)));
        index->numbers.push_back(quint8(elements.integer(3)));
        index->hashes.push_back(elements.integer(6));
    }
    if (rc != SQLITE_DONE) return failed();
    index->text.squeeze();
    index->names.squeeze();

    // How many others hold each element's values: the elements in order of their values, counted.
    const size_t n = index->size();
    std::vector<quint32> byValues(n);
    std::iota(byValues.begin(), byValues.end(), 0u);
    auto values = [&](quint32 i) { return std::pair(index->kinds[i], index->hashes[i]); };
    std::sort(byValues.begin(), byValues.end(), [&](quint32 a, quint32 b) { return values(a) < values(b); });
    index->same.resize(n);
    for (size_t run = 0; run < n;) {
        size_t end = run + 1;
        while (end < n && values(byValues[end]) == values(byValues[run]))
            ++end;
        for (size_t k = run; k < end; ++k)
            index->same[byValues[k]] = quint32(end - run - 1);
        run = end;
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
