#include "library/Library.h"

#include "files/SessionFile.h"
#include "library/LibraryIndex.h"
#include "library/LibraryTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

namespace zolt {
namespace {

struct KindName {
    const char* name;
    ElementKind kind;
    int first, last;
};
constexpr KindName KindNames[] = {{"preset", ElementKind::Preset, 1, PresetSlots},
                                  {"pattern", ElementKind::Pattern, 21, 20 + PatternSlots},
                                  {"rhythm", ElementKind::Rhythm, 21, 20 + RhythmSlots},
                                  {"sequence", ElementKind::ChordSeq, 1, ChordSeqSlots}};

const KindName& Of(ElementKind kind) {
    for (const KindName& k : KindNames)
        if (k.kind == kind) return k;
    return KindNames[0];
}

LibraryElement ElementFromRow(const QSqlQuery& q) {
    LibraryElement e;
    e.file = q.value(0).toString();
    e.kind = ElementKind(q.value(1).toInt());
    e.number = q.value(2).toInt();
    e.fullName = q.value(3).toString();
    const NameParts parts = SplitElementName(e.fullName);
    e.name = parts.name;
    e.comment = parts.comment;
    e.valuesHash = q.value(4).toLongLong();
    e.same = q.value(5).toInt();
    return e;
}

bool ElementBefore(const LibraryElement& a, const LibraryElement& b) {
    if (a.file != b.file) return a.file.toUtf8() < b.file.toUtf8();
    if (a.kind != b.kind) return int(a.kind) < int(b.kind);
    return a.number < b.number;
}

// The columns ElementFromRow reads, for the element e of the file f; same counts the others.
const QString ElementColumns =
    QStringLiteral("f.path, e.kind, e.number, e.name, e.hash, "
                   "(SELECT count(*) FROM elements s WHERE s.kind = e.kind AND s.hash = e.hash) - 1");

} // namespace

QString DefaultLibraryPath(const QString& programDir) {
    QString dir = programDir;
    if (!dir.isEmpty() && !dir.endsWith('/')) dir += '/';
    return dir + LibraryFileName;
}

QString ElementKindName(ElementKind kind) {
    return QLatin1String(Of(kind).name);
}

std::optional<ElementKind> ElementKindFromName(const QString& name) {
    for (const KindName& k : KindNames)
        if (name == QLatin1String(k.name)) return k.kind;
    return std::nullopt;
}

int FirstElementNumber(ElementKind kind) {
    return Of(kind).first;
}

QString LibraryElementName(ElementKind kind, int number) {
    return ElementKindName(kind) + ':' + QString::number(number);
}

std::optional<ElementRef> ParseLibraryElementName(const QString& text) {
    const QStringList parts = text.split(':');
    if (parts.size() != 2) return std::nullopt;
    bool ok = false;
    const int number = parts[1].toInt(&ok);
    for (const KindName& k : KindNames)
        if (parts[0] == QLatin1String(k.name) && ok && number >= k.first && number <= k.last)
            return ElementRef{k.kind, number};
    return std::nullopt;
}

NameParts SplitElementName(const QString& fullName) {
    const qsizetype at = fullName.indexOf(QLatin1String("//"));
    if (at < 0) return {fullName, {}};
    QString name = fullName.left(at);
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    return {name, fullName.mid(at + 2).trimmed()};
}

QString LibrarySearchText(const QString& text) {
    return text.toCaseFolded();
}

quint64 LibraryHash(const char* data, size_t size) {
    // MurmurHash64A: 8 bytes a step, well mixed; stable across runs and machines, so it can be stored.
    constexpr quint64 m = 0xc6a4a7935bd1e995ULL;
    constexpr int r = 47;
    quint64 h = 0x5A4F4C54ULL ^ (size * m);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + (size / 8) * 8;
    for (; p != end; p += 8) {
        quint64 k;
        std::memcpy(&k, p, 8);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    switch (size & 7) {
    case 7:
        h ^= quint64(p[6]) << 48;
        [[fallthrough]];
    case 6:
        h ^= quint64(p[5]) << 40;
        [[fallthrough]];
    case 5:
        h ^= quint64(p[4]) << 32;
        [[fallthrough]];
    case 4:
        h ^= quint64(p[3]) << 24;
        [[fallthrough]];
    case 3:
        h ^= quint64(p[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= quint64(p[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= quint64(p[0]);
        h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

qint64 ElementValuesHash(ElementKind kind, const std::vector<std::string>& lines) {
    std::string values(1, char('0' + int(kind)));
    for (const std::string& line : lines) {
        // The marker runs to the first '-' ("<Patt21-", "<PreL03-"); a line without one counts whole.
        const size_t dash = line.find('-');
        values.append(line, dash == std::string::npos ? 0 : dash + 1, std::string::npos);
        values += '\n';
    }
    return qint64(LibraryHash(values.data(), values.size()));
}

qint64 ElementValuesHash(const TElement& element, ElementKind kind) {
    // As the other form, without copying the lines first (a scan hashes every element of every file).
    thread_local std::string values;
    values.assign(1, char('0' + int(kind)));
    for (const TStrLine* line : element.LineObjects()) {
        const size_t dash = line->Line.find('-');
        values.append(line->Line, dash == std::string::npos ? 0 : dash + 1, std::string::npos);
        values += '\n';
    }
    return qint64(LibraryHash(values.data(), values.size()));
}

Library::Library(QString path, int busyMs) : m_path(std::move(path)), m_busyMs(busyMs) {
    m_connection = NewConnectionName();
}

Library::~Library() {
    close();
}

LibraryStatus Library::open(bool rebuild) {
    close();
    m_index.reset();
    m_searched = 0;
    const LibraryStatus status = OpenLibraryDatabase(m_connection, m_path, rebuild, m_busyMs);
    m_open = status.ok();
    if (!m_open) {
        m_error = status.message;
        CloseLibraryDatabase(m_connection);
    }
    return status;
}

bool Library::isOpen() const {
    return m_open;
}

void Library::close() {
    if (m_open) CloseLibraryDatabase(m_connection);
    m_open = false;
    m_index.reset();
}

QStringList Library::folders() {
    QStringList out;
    if (!m_open) return out;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT path FROM folders ORDER BY path"))) return out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

std::optional<QString> Library::addFolders(const QStringList& dirs, QStringList* refused) {
    if (!m_open) return m_error;
    QStringList add;
    for (const QString& dir : dirs) {
        const QFileInfo info(dir);
        if (!info.isDir()) {
            if (refused)
                *refused << (info.exists() ? librarytexts::NotAFolder(dir)
                                           : librarytexts::FolderMissing(dir));
            continue;
        }
        add << QDir::cleanPath(info.absoluteFilePath());
    }
    Transaction t(m_connection, m_path);
    if (!t.begin()) return m_error = t.error();
    QSqlQuery q(t.db());
    q.prepare(QStringLiteral("INSERT OR IGNORE INTO folders(path) VALUES(?)"));
    for (const QString& dir : add) {
        q.addBindValue(dir);
        if (!q.exec()) return m_error = t.fail(q.lastError());
    }
    if (!t.commit()) return m_error = t.error();
    return std::nullopt;
}

std::optional<QString> Library::removeFolders(const QStringList& dirs) {
    if (!m_open) return m_error;
    Transaction t(m_connection, m_path);
    if (!t.begin()) return m_error = t.error();
    QSqlQuery q(t.db());
    q.prepare(QStringLiteral("DELETE FROM folders WHERE path = ?"));
    for (const QString& dir : dirs) {
        q.addBindValue(QDir::cleanPath(QFileInfo(dir).absoluteFilePath()));
        if (!q.exec()) return m_error = t.fail(q.lastError());
    }
    if (auto error = RemoveFilesOutsideFolders(t)) return m_error = *error;
    m_index.reset(); // this connection's own commits leave its data_version as it was
    if (!t.commit()) return m_error = t.error();
    return std::nullopt;
}

ScanSummary Library::scan(ScanHooks hooks) {
    hooks.busyMs = m_busyMs;
    return ScanLibrary(m_path, hooks);
}

// What a search needs to find its elements without reading every row of the database: each
// element's folded name as UTF-8 in one buffer (a substring of the folded UTF-8 is a substring of the
// folded name, and the other way round), its row id and kind, and how many elements hold each set of
// values that more than one holds. Loaded when first needed and again when the database changed: a
// commit of any other connection changes its data_version; this object's own writes drop the index.
struct Library::SearchIndex {
    qint64 dataVersion = -1;
    QByteArray text;             // the folded names, each followed by '\0'
    std::vector<quint32> starts; // where each element's name starts in text; one more at the end
    std::vector<qint64> ids;     // each element's row id
    std::vector<quint8> kinds;
    std::vector<quint32> unsure; // elements whose name is not plain UTF-16: always handed to the database
    std::map<std::pair<int, qint64>, int> holders; // (kind, values hash) -> elements holding them, > 1
};

namespace {

std::optional<qint64> DataVersion(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next()) return std::nullopt;
    return q.value(0).toLongLong();
}

bool Contains(const char* begin, const char* end, const QByteArray& word) {
    return memmem(begin, size_t(end - begin), word.constData(), size_t(word.size())) != nullptr;
}

} // namespace

Library::SearchIndex* Library::searchIndex() {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const std::optional<qint64> version = DataVersion(db);
    if (!version) return nullptr;
    if (m_index && m_index->dataVersion == *version) return m_index.get();
    m_index.reset();
    auto index = std::make_unique<SearchIndex>();
    index->dataVersion = *version;
    // One snapshot for both reads.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("BEGIN"))) return nullptr;
    bool ok = q.exec(QStringLiteral("SELECT id, kind, search FROM elements"));
    while (ok && q.next()) {
        const QString search = q.value(2).toString();
        if (!search.isValidUtf16() || search.contains(QChar(0)))
            index->unsure.push_back(quint32(index->ids.size()));
        index->starts.push_back(quint32(index->text.size()));
        index->text += search.toUtf8();
        index->text += '\0';
        index->ids.push_back(q.value(0).toLongLong());
        index->kinds.push_back(quint8(q.value(1).toInt()));
    }
    index->starts.push_back(quint32(index->text.size()));
    ok = ok && q.exec(QStringLiteral(
                   "SELECT kind, hash, count(*) FROM elements GROUP BY kind, hash HAVING count(*) > 1"));
    while (ok && q.next())
        index->holders[{q.value(0).toInt(), q.value(1).toLongLong()}] = q.value(2).toInt();
    QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    if (!ok || index->text.size() > std::numeric_limits<quint32>::max()) return nullptr;
    index->text.squeeze();
    index->starts.shrink_to_fit();
    index->ids.shrink_to_fit();
    index->kinds.shrink_to_fit();
    m_index = std::move(index);
    return m_index.get();
}

std::vector<LibraryElement> Library::search(const QStringList& words, std::optional<ElementKind> kind) {
    m_error.clear();
    std::vector<LibraryElement> out;
    QStringList folded;
    for (const QString& w : words)
        for (const QString& part : w.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            folded << LibrarySearchText(part);
    if (!m_open || folded.isEmpty()) return out;

    // The index picks the elements that hold every word; the database then checks each of them again
    // and returns them in order. A word the index cannot look for exactly leaves it to the database.
    bool everyRow = true;
    QByteArray ids; // a JSON array of row ids
    // The index pays from the second search on: a single search (zoltctl's) reads the rows once
    // instead of loading them all into memory first.
    SearchIndex* index = m_searched++ ? searchIndex() : nullptr;
    if (index && std::all_of(folded.begin(), folded.end(),
                             [](const QString& w) { return w.isValidUtf16() && !w.contains(QChar(0)); })) {
        everyRow = false;
        std::vector<QByteArray> utf8;
        for (const QString& w : folded)
            utf8.push_back(w.toUtf8());
        // The longest word first: it is found in the fewest places.
        std::sort(utf8.begin(), utf8.end(),
                  [](const QByteArray& a, const QByteArray& b) { return a.size() > b.size(); });
        const char* text = index->text.constData();
        const char* end = text + index->text.size();
        auto holdsAll = [&](size_t i) {
            if (kind && index->kinds[i] != quint8(*kind)) return false;
            for (size_t w = 1; w < utf8.size(); ++w)
                if (!Contains(text + index->starts[i], text + index->starts[i + 1], utf8[w])) return false;
            return true;
        };
        std::vector<quint32> found;
        const QByteArray& first = utf8.front();
        for (const char* at = text; at < end;) {
            const void* hit = memmem(at, size_t(end - at), first.constData(), size_t(first.size()));
            if (!hit) break;
            const size_t i = size_t(std::upper_bound(index->starts.begin(), index->starts.end(),
                                                     quint32(static_cast<const char*>(hit) - text)) -
                                    index->starts.begin()) -
                             1;
            if (holdsAll(i)) found.push_back(quint32(i));
            at = text + index->starts[i + 1];
        }
        for (quint32 i : index->unsure)
            if (!kind || index->kinds[i] == quint8(*kind)) found.push_back(i);
        if (found.empty()) return out;
        ids.reserve(qsizetype(found.size()) * 8 + 2);
        ids += '[';
        for (quint32 i : found) {
            if (ids.size() > 1) ids += ',';
            ids += QByteArray::number(index->ids[i]);
        }
        ids += ']';
    }

    // A plain substring test on the folded names: every character stands for itself (no pattern
    // characters to escape, as LIKE would need). The statement's text depends only on how many words
    // there are; the words and the row ids are bound.
    QString sql =
        everyRow ? "SELECT " + ElementColumns + " FROM elements e JOIN files f ON f.id = e.file WHERE "
                 : QStringLiteral("SELECT f.path, e.kind, e.number, e.name, e.hash FROM json_each(?) j "
                                  "JOIN elements e ON e.id = j.value JOIN files f ON f.id = e.file WHERE ");
    for (qsizetype i = 0; i < folded.size(); ++i)
        sql += QStringLiteral("instr(e.search, ?) > 0 AND ");
    sql += kind ? QStringLiteral("e.kind = ?") : QStringLiteral("1");
    sql += QStringLiteral(" ORDER BY f.path, e.kind, e.number");
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(sql);
    if (!everyRow) q.addBindValue(QString::fromLatin1(ids));
    for (const QString& w : folded)
        q.addBindValue(w);
    if (kind) q.addBindValue(int(*kind));
    if (!q.exec()) {
        m_error = librarytexts::DatabaseError(m_path, q.lastError().text());
        return out;
    }
    while (q.next()) {
        out.push_back(ElementFromRow(q));
        if (!everyRow) {
            LibraryElement& e = out.back();
            const auto holders = index->holders.find({int(e.kind), e.valuesHash});
            e.same = holders == index->holders.end() ? 0 : holders->second - 1;
        }
    }
    return out;
}

std::vector<LibraryElement> Library::same(ElementKind kind, qint64 valuesHash, const QString& exceptFile,
                                          int exceptNumber) {
    m_error.clear();
    std::vector<LibraryElement> out;
    if (!m_open) return out;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare("SELECT " + ElementColumns +
              " FROM elements e JOIN files f ON f.id = e.file WHERE e.kind = ? AND e.hash = ?"
              " AND NOT (f.path = ? AND e.number = ?) ORDER BY f.path, e.kind, e.number");
    q.addBindValue(int(kind));
    q.addBindValue(valuesHash);
    q.addBindValue(exceptFile);
    q.addBindValue(exceptNumber);
    if (!q.exec()) {
        m_error = librarytexts::DatabaseError(m_path, q.lastError().text());
        return out;
    }
    while (q.next())
        out.push_back(ElementFromRow(q));
    return out;
}

std::vector<LibraryElement> Library::same(const QString& file, ElementKind kind, int number, QString* error) {
    const FileRecord record = ReadSessionRecord(file);
    if (record.state != FileRecord::Indexed) {
        if (error) *error = record.reason;
        return {};
    }
    for (const ElementRecord& e : record.elements)
        if (e.kind == kind && e.number == number)
            return same(kind, e.hash, QDir::cleanPath(QFileInfo(file).absoluteFilePath()), number);
    return {};
}

std::vector<std::vector<LibraryElement>> Library::duplicates(std::optional<ElementKind> kind) {
    m_error.clear();
    std::vector<std::vector<LibraryElement>> groups;
    if (!m_open) return groups;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT f.path, e.kind, e.number, e.name, e.hash, g.n - 1 FROM "
        "(SELECT kind, hash, count(*) AS n FROM elements WHERE ? < 0 OR kind = ? GROUP BY kind, hash "
        "HAVING count(*) > 1) g JOIN elements e ON e.kind = g.kind AND e.hash = g.hash "
        "JOIN files f ON f.id = e.file"));
    const int k = kind ? int(*kind) : -1;
    q.addBindValue(k);
    q.addBindValue(k);
    if (!q.exec()) {
        m_error = librarytexts::DatabaseError(m_path, q.lastError().text());
        return groups;
    }
    std::map<std::pair<int, qint64>, std::vector<LibraryElement>> byValues;
    while (q.next()) {
        LibraryElement e = ElementFromRow(q);
        byValues[{int(e.kind), e.valuesHash}].push_back(std::move(e));
    }
    for (auto& [key, group] : byValues) {
        std::sort(group.begin(), group.end(), ElementBefore);
        groups.push_back(std::move(group));
    }
    std::sort(groups.begin(), groups.end(),
              [](const auto& a, const auto& b) { return ElementBefore(a.front(), b.front()); });
    return groups;
}

FreshElement Library::readElement(const LibraryElement& element) {
    FreshElement out;
    const QFileInfo info(element.file);
    FileRecord record;
    if (!info.exists()) {
        record.path = element.file;
        record.state = FileRecord::Gone;
    } else {
        record = ReadSessionRecord(element.file);
    }
    TSession session;
    if (record.state == FileRecord::Indexed) {
        // Read again for the texts; the record was made from the same bytes.
        LoadSessionBytes(record.bytes, element.file, session);
    }
    std::optional<QString> stale;
    if (m_open) stale = StoredContentHash(m_connection, element.file);
    if (record.state == FileRecord::Gone || record.state != FileRecord::Indexed) {
        if (m_open) StoreRecords(m_connection, m_path, {record});
        m_index.reset();
        out.status = FreshElement::Gone;
        out.message = record.state == FileRecord::Gone ? librarytexts::FileGone : record.reason;
        return out;
    }
    const bool changed = !stale || *stale != QString::fromLatin1(record.contentHash.toHex());
    if (changed && m_open) StoreRecords(m_connection, m_path, {record});
    if (changed) m_index.reset();
    const ElementRecord* now = nullptr;
    for (const ElementRecord& e : record.elements)
        if (e.kind == element.kind && e.number == element.number) now = &e;
    TElement* e = session.Elements()[size_t(SessionIndex(element.kind, element.number))];
    out.fullName = QString::fromStdString(e->Name);
    out.dumpHeader = QString::fromStdString(e->DumpHeader);
    for (const TStrLine* line : e->LineObjects())
        out.lines << QString::fromStdString(line->Line);
    if (!now || now->hash != element.valuesHash) {
        out.status = FreshElement::Changed;
        out.message = librarytexts::FileChanged(element.element());
    } else {
        out.status = changed ? FreshElement::Reread : FreshElement::Fresh;
    }
    return out;
}

qint64 Library::searchMemory() const {
    if (!m_index) return 0;
    return m_index->text.capacity() + qint64(m_index->starts.capacity() * sizeof(quint32)) +
           qint64(m_index->ids.capacity() * sizeof(qint64)) + qint64(m_index->kinds.capacity()) +
           qint64(m_index->unsure.capacity() * sizeof(quint32)) +
           qint64(m_index->holders.size()) * 64; // a map node: the pair, the count and the tree's links
}

int Library::fileCount() {
    if (!m_open) return 0;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT count(*) FROM files WHERE state = 0")) || !q.next()) return 0;
    return q.value(0).toInt();
}

std::vector<RefusedFile> Library::refusedFiles() {
    std::vector<RefusedFile> out;
    if (!m_open) return out;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT path, reason FROM files WHERE state = 1 ORDER BY path"))) return out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

} // namespace zolt
