/*
 * Keeps an index of session elements in an SQLite database and answers searches, same-value
 * lookups and duplicate listings from it. Searches take one of two paths to the same listing: an
 * in-memory index when it matches the database's current generation, otherwise a statement on the
 * folded names stored in the database. Elements are matched by a hash of their kind and line
 * values, so the same steps in different slots or files compare equal. open() has to succeed
 * before the queries return anything; a failed query leaves its message in m_error and its damage
 * flag in m_damaged, which several later calls clear before they start.
 */
#include "library/Library.h"

#include "files/SessionFile.h"
#include "files/Texts.h"
#include "library/LibraryIndex.h"
#include "library/LibraryTexts.h"
#include "model/Session.h"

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

// One row per element kind: its name in typed references and the inclusive range of numbers users
// see. Name lookup, parsing and first numbers all read this table, so a new kind needs a row here.
struct KindName {
    const char* name;
    ElementKind kind;
    int first, last;
};
constexpr KindName KindNames[] = {{"preset", ElementKind::Preset, 1, PresetSlots},
                                  {"pattern", ElementKind::Pattern, 21, 20 + PatternSlots},
                                  {"rhythm", ElementKind::Rhythm, 21, 20 + RhythmSlots},
                                  {"sequence", ElementKind::ChordSeq, 1, ChordSeqSlots}};

// A kind without a row falls back to the first one, so it would be named and numbered as a preset.
const KindName& Of(ElementKind kind) {
    for (const KindName& k : KindNames)
        if (k.kind == kind) return k;
    return KindNames[0];
}

// Reads columns 0 to 5 by position: path, kind, number, name, hash, count of others.
// ElementColumns and the statement in duplicates() must both keep this order.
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

// Paths are compared as UTF-8 bytes, as SQLite orders UTF-8 text by default. Comparing QStrings
// goes by UTF-16 units and differs beyond U+FFFF: U+1F600 starts with the unit D83D and would sort
// before U+FF5E, while in UTF-8 its first byte F0 sorts after EF.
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

// Adds a slash only where one is needed: "/opt/zolt" and "/opt/zolt/" both give
// "/opt/zolt/Library.sqlite". An empty folder gives the bare file name, a path relative to the
// working directory.
QString DefaultLibraryPath(const QString& programDir) {
    QString dir = programDir;
    if (!dir.isEmpty() && !dir.endsWith('/')) dir += '/';
    return dir + LibraryFileName;
}

QString LibraryBackupPath(const QString& path) {
    return path + QStringLiteral(".bak");
}

QString ElementKindName(ElementKind kind) {
    return QLatin1String(Of(kind).name);
}

// The match is exact and case-sensitive: "Pattern" gives nothing.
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

// Accepts exactly one colon, a known kind name and a number inside that kind's range. "pattern:21"
// parses; "pattern:20" is below the first number, "pattern:x" has no number and "pattern:21:1"
// splits into three parts, so all three give nothing.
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

// Cuts at the first "//" only, so "Lead // warm // old" gives the name "Lead" and the comment
// "warm // old". Blanks at the start of the name stay. A text that begins with "//" has an empty
// name, which is why the trimming loop tests for empty first.
NameParts SplitElementName(const QString& fullName) {
    const qsizetype at = fullName.indexOf(QLatin1String("//"));
    if (at < 0) return {fullName, {}};
    QString name = fullName.left(at);
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    return {name, fullName.mid(at + 2).trimmed()};
}

// Stored names and typed words have to be folded alike. After a change to this folding, names
// folded the old way no longer match newly folded words until they are indexed again.
QString LibrarySearchText(const QString& text) {
    return text.toCaseFolded();
}

quint64 LibraryHash(const char* data, size_t size) {
    // MurmurHash64A: 8 bytes a step, well mixed; stable across runs and machines, so it can be stored.
    constexpr quint64 m = 0xc6a4a7935bd1e995ULL;
    constexpr int r = 47;
    quint64 h = 0x5A4F4C54ULL ^ (size * m);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    // End of the whole 8-byte blocks. For 11 bytes this is p + 8: the loop takes one step and the
    // switch below mixes in the remaining 3.
    const unsigned char* end = p + (size / 8) * 8;
    for (; p != end; p += 8) {
        quint64 k;
        // Copied rather than read through a cast pointer, as the data need not be aligned for a
        // 64-bit read.
        std::memcpy(&k, p, 8);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    // The cases fall through on purpose: with 3 bytes left, p[2], p[1] and p[0] are mixed in at
    // shifts 16, 8 and 0, then multiplied once. A size divisible by 8 matches no case and skips
    // that multiplication.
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

// Hashes one string: a character for the kind, then each line without its marker, ended by a
// newline. "<Patt21-5" and "<Patt33-5" both add "5", so the slot number has no effect. The newline
// keeps line borders in the hash: "ab", "c" and "a", "bc" would otherwise give the same bytes.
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

// Must build byte for byte the same string as the form taking lines; otherwise hashes made by the
// two forms would stop matching each other.
qint64 ElementValuesHash(const TElement& element, ElementKind kind) {
    // As the other form, without copying the lines first (a scan hashes every element of every file).
    thread_local std::string values;
    // assign() drops the previous element's text but normally keeps the buffer for reuse; being
    // thread_local, the buffer is not shared between scanning threads.
    values.assign(1, char('0' + int(kind)));
    for (const TStrLine* line : element.LineObjects()) {
        const size_t dash = line->Line.find('-');
        values.append(line->Line, dash == std::string::npos ? 0 : dash + 1, std::string::npos);
        values += '\n';
    }
    return qint64(LibraryHash(values.data(), values.size()));
}

// Copies the line texts into the same slot of a scratch session with the range check on, parses
// them there and hashes the result. The element passed in is left unchanged.
qint64 IndexedValuesHash(const TElement& element, ElementKind kind) {
    // Checked on a copy, whatever the element's own setting: it may have been turned on after the
    // element was loaded.
    TSession scratch;
    scratch.SetRangeCheck(true);
    TElement& checked = *scratch.Elements()[size_t(SessionIndex(kind, element.Number()))];
    const std::vector<const TStrLine*> from = element.LineObjects();
    const std::vector<TStrLine*> to = checked.LineObjects();
    // The texts go in first because ParseLine works on the lines the element holds; the loop stops
    // at the shorter of the two lists.
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        to[i]->Line = from[i]->Line;
    try {
        checked.ParseLine(true);
    } catch (const ConvertError&) {
        return ElementValuesHash(element, kind); // a line the library would refuse: as it stands
    }
    return ElementValuesHash(checked, kind);
}

Library::Library(QString path, int busyMs) : m_path(std::move(path)), m_busyMs(busyMs) {
    m_connection = NewConnectionName();
}

Library::~Library() {
    close();
}

// Closes whatever was open, so it can be called again on the same object to retry or rebuild.
// Resetting m_searched makes the next search count as the first after opening, which searchIndex()
// treats differently.
LibraryStatus Library::open(bool rebuild, bool readOnly) {
    close();
    m_index.reset();
    m_searched = 0;
    m_damaged = false;
    const LibraryStatus status = OpenLibraryDatabase(m_connection, m_path, rebuild, m_busyMs, readOnly);
    m_open = status.ok();
    if (!m_open) {
        m_error = status.message;
        m_damaged = status.code == LibraryStatus::Corrupt;
        // The connection is dropped here because close() skips it while m_open is false; the same
        // connection name is used again by the next open().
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

// Sets the message and the damage flag together, so lastErrorDamaged() speaks of the same error as
// lastError().
void Library::failed(const QSqlError& error) {
    m_error = DatabaseMessage(m_path, error);
    m_damaged = DatabaseDamaged(error);
}

QStringList Library::folders() {
    m_error.clear();
    m_damaged = false;
    QStringList out;
    if (!m_open) return out;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT path FROM folders ORDER BY path"))) {
        failed(q.lastError());
        return out;
    }
    while (q.next())
        out << q.value(0).toString();
    if (q.lastError().isValid()) failed(q.lastError()); // a damaged page is found as rows are read
    return out;
}

// Refused folders do not stop the others: they are reported through refused, when given, and the
// remaining ones are still added. All checks on disk come before the transaction begins, so the
// database is not held while folders are looked up.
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
        // Stored in one absolute, cleaned form: "/a/b/../c/" becomes "/a/c". removeFolders() forms
        // its paths the same way, which is what lets its DELETE match.
        add << QDir::cleanPath(info.absoluteFilePath());
    }
    Transaction t(m_connection, m_path);
    if (!t.begin()) return m_error = t.error();
    QSqlQuery q(t.db());
    // OR IGNORE passes over a path that clashes with a row already stored, so adding a folder
    // twice is no error.
    q.prepare(QStringLiteral("INSERT OR IGNORE INTO folders(path) VALUES(?)"));
    for (const QString& dir : add) {
        q.addBindValue(dir);
        if (!q.exec()) return m_error = t.fail(q.lastError());
    }
    if (!t.commit()) return m_error = t.error();
    return std::nullopt;
}

// The folder rows and the files left without a folder go in one transaction. The cleanup runs
// after the deletes, since it has to see which folders remain.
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
    if (!t.commit()) return m_error = t.error();
    return std::nullopt;
}

ScanSummary Library::scan(ScanHooks hooks) {
    // Replaces whatever wait the caller put in hooks; the scan uses its own connection but waits
    // for locks as long as this object does.
    hooks.busyMs = m_busyMs;
    return ScanLibrary(m_path, hooks);
}

namespace {

// Searches by length, because the slices of the index text passed in end where the next element
// starts, not at a terminator.
bool Contains(const char* begin, const char* end, const QByteArray& word) {
    return memmem(begin, size_t(end - begin), word.constData(), size_t(word.size())) != nullptr;
}

// The elements of the index whose folded name holds every word (folded, UTF-8), of kind when given,
// in the index's order. A substring of a name's folded UTF-8 is a substring of the folded name and the
// other way round: UTF-8 never starts a character inside another.
void SearchIn(const LibrarySearchIndex& index, std::vector<QByteArray> words, std::optional<ElementKind> kind,
              size_t limit, size_t& total, const std::function<void(LibraryElement&&)>& each) {
    // The longest word first: it is found in the fewest places.
    std::sort(words.begin(), words.end(),
              [](const QByteArray& a, const QByteArray& b) { return a.size() > b.size(); });
    // Looks for the longest word through the whole text at once instead of element by element, and
    // tests the other words only inside an element where it was found. words must not be empty;
    // searchEach() returns before this call when no words are left.
    const char* text = index.text.constData();
    const char* end = text + index.text.size();
    const auto& starts = index.textStarts;
    const QByteArray& first = words.front();
    for (const char* at = text; at < end;) {
        const void* hit = memmem(at, size_t(end - at), first.constData(), size_t(first.size()));
        if (!hit) break;
        const auto offset = quint32(static_cast<const char*>(hit) - text);
        // Turns a text offset into an element position: with starts 0, 5, 9 and a hit at 6,
        // upper_bound points at 9 (position 2), so i is 1. The list needs one start more than
        // there are elements, as starts[i + 1] is read for the last one too.
        const size_t i = size_t(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
        // Goes on at the next element, so a name holding the word several times is counted once.
        at = text + starts[i + 1];
        if (kind && index.kinds[i] != quint8(*kind)) continue;
        bool all = true;
        for (size_t w = 1; all && w < words.size(); ++w)
            all = Contains(text + starts[i], text + starts[i + 1], words[w]);
        // Matches past the limit are still counted but not built: with a limit of 2 and five
        // matches, total ends at 5 and two elements are handed out.
        if (!all || ++total > limit) continue;
        LibraryElement e;
        e.file = index.paths[qsizetype(index.files[i])];
        e.kind = ElementKind(index.kinds[i]);
        e.number = index.numbers[i];
        // Each name is followed by one byte that is not part of it: with starts 10 and 15, the
        // name is the 15 - 10 - 1 = 4 bytes from 10.
        const quint32 name = index.nameStarts[i];
        e.fullName =
            QString::fromUtf8(index.names.constData() + name, qsizetype(index.nameStarts[i + 1] - name - 1));
        NameParts parts = SplitElementName(e.fullName);
        e.name = std::move(parts.name);
        e.comment = std::move(parts.comment);
        e.valuesHash = index.hashes[i];
        e.same = int(index.same[i]);
        each(std::move(e));
    }
}

} // namespace

std::optional<qint64> Library::generation() {
    return LibraryGeneration(QSqlDatabase::database(m_connection, false));
}

void Library::setSearchIndexLoader(std::function<void()> loader) {
    m_loader = std::move(loader);
}

// A null index, as a failed load gives, leaves the present one in place. The generation is not
// checked here; searchIndexCurrent() does that at each search.
void Library::setSearchIndex(LibrarySearchIndexPtr index) {
    if (index) m_index = std::move(index);
}

// Asks the database for its generation on each call, so a write by another program is noticed at
// the next search. A closed library or an unreadable generation counts as not current.
bool Library::searchIndexCurrent() {
    const std::optional<qint64> now = m_open ? generation() : std::nullopt;
    return m_index && now && m_index->generation == *now;
}

// The count goes up before the other tests, so a search answered by a current index counts as
// well. With a loader set, each search that finds no current index calls it and gets null, even if
// the loader hands over an index at once; the new index serves from the next search on.
const LibrarySearchIndex* Library::searchIndex() {
    const bool first = m_searched++ == 0;
    if (searchIndexCurrent()) return m_index.get();
    if (m_loader) {
        m_loader();
        return nullptr;
    }
    if (first) return nullptr;
    // A failed load leaves m_index null, and the caller then searches the database.
    m_index = LoadSearchIndex(QSqlDatabase::database(m_connection, false), m_path, nullptr);
    return m_index.get();
}

// Elements collected before a failure are thrown away, so the caller gets a complete answer or an
// empty one with lastError() set.
std::vector<LibraryElement> Library::search(const QStringList& words, std::optional<ElementKind> kind,
                                            size_t limit, size_t* total) {
    std::vector<LibraryElement> out;
    const size_t found =
        searchEach(words, kind, limit, [&](LibraryElement&& e) { out.push_back(std::move(e)); });
    if (!m_error.isEmpty()) out.clear();
    if (total) *total = m_error.isEmpty() ? found : 0;
    return out;
}

// Elements already handed to each cannot be taken back when reading fails later. The result is
// then 0, the same as for nothing found, so lastError() tells the two apart.
size_t Library::search(const QStringList& words, std::optional<ElementKind> kind,
                       const std::function<void(const LibraryElement&)>& each) {
    return searchEach(words, kind, std::numeric_limits<size_t>::max(), [&](LibraryElement&& e) { each(e); });
}

// Splits the words at white space, folds them, drops the redundant ones and searches the index or
// the database. Returns how many elements match, which may be more than limit; each is called for
// at most limit of them.
size_t Library::searchEach(const QStringList& words, std::optional<ElementKind> kind, size_t limit,
                           const std::function<void(LibraryElement&&)>& each) {
    m_error.clear();
    m_damaged = false;
    size_t found = 0;
    QStringList folded;
    for (const QString& w : words)
        for (const QString& part : w.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            folded << LibrarySearchText(part);
    // A word inside another word is found wherever that one is: it adds nothing but work (and a
    // thousand words would be a thousand bound values).
    std::sort(folded.begin(), folded.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // Longest first means a word that contains another is already kept when the shorter one comes
    // up: "bass", "as", "bass" leaves just "bass".
    QStringList distinct;
    for (const QString& w : folded)
        if (std::none_of(distinct.begin(), distinct.end(),
                         [&](const QString& kept) { return kept.contains(w); }))
            distinct << w;
    folded = distinct;
    if (!m_open || folded.isEmpty()) return 0;

    // A word the index cannot look for exactly (not plain UTF-16, or holding a NUL) is left to the
    // database.
    const bool plain = std::all_of(folded.begin(), folded.end(), [](const QString& w) {
        return w.isValidUtf16() && !w.contains(QChar(0));
    });
    if (const LibrarySearchIndex* index = plain ? searchIndex() : nullptr) {
        std::vector<QByteArray> utf8;
        for (const QString& w : folded)
            utf8.push_back(w.toUtf8());
        SearchIn(*index, std::move(utf8), kind, limit, found, each);
        return found;
    }

    // A plain substring test on the folded names: every character stands for itself (no pattern
    // characters to escape, as LIKE would need). The statement's text depends only on how many words
    // there are and whether a kind and a limit are given; the words and numbers are bound. A
    // statement takes only so many bound values: words past BoundWords are looked for here.
    constexpr qsizetype BoundWords = 32;
    const QStringList bound = folded.mid(0, BoundWords), rest = folded.mid(BoundWords);
    // Each word adds a condition ending in AND, and the kind test, or a plain 1, closes the chain:
    // two words and a kind give three conditions and three placeholders. run() binds in that
    // order, with the limit last.
    QString where;
    for (qsizetype i = 0; i < bound.size(); ++i)
        where += QStringLiteral("instr(e.search, ?) > 0 AND ");
    where += kind ? QStringLiteral("e.kind = ?") : QStringLiteral("1");
    // With words left over for the loop below, LIMIT would count rows that the loop then drops and
    // so cut the listing short. The default limit is too large for the signed value bound here and
    // means no LIMIT at all.
    const bool limited = limit < size_t(std::numeric_limits<qint64>::max()) && rest.isEmpty();
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    auto run = [&](const QString& sql, bool withLimit) {
        q.prepare(sql);
        for (const QString& w : bound)
            q.addBindValue(w);
        if (kind) q.addBindValue(int(*kind));
        if (withLimit) q.addBindValue(qint64(limit));
        if (q.exec()) return true;
        failed(q.lastError());
        return false;
    };
    // The elements listed (each with its count of the same values, which costs a lookup), then, when
    // there are as many as the limit, how many there are in all.
    if (!run("SELECT " + ElementColumns + ", e.search FROM elements e JOIN files f ON f.id = e.file WHERE " +
                 where + " ORDER BY f.path, e.kind, e.number" +
                 (limited ? QStringLiteral(" LIMIT ?") : QString()),
             limited))
        return 0;
    while (q.next()) {
        if (!rest.isEmpty()) {
            // Column 6 is e.search, the folded name, selected right after the six ElementColumns.
            const QString text = q.value(6).toString();
            if (!std::all_of(rest.begin(), rest.end(), [&](const QString& w) { return text.contains(w); }))
                continue;
        }
        // Without LIMIT in the statement, rows past the limit are still counted here but not
        // handed out.
        if (++found <= limit) each(ElementFromRow(q));
    }
    if (q.lastError().isValid()) {
        failed(q.lastError());
        return 0;
    }
    // Fewer rows than the limit are the full count: 37 rows under a limit of 100 mean 37. Exactly
    // 100 may mean more, so the same conditions are counted again without LIMIT. A limit of 0
    // lists nothing and still gets its count this way.
    if (limited && found == limit) {
        if (!run("SELECT count(*) FROM elements e WHERE " + where, false) || !q.next()) return 0;
        found = size_t(q.value(0).toLongLong());
    }
    return found;
}

// Kind and hash pick the rows, and the NOT condition leaves out the one element asked about. The
// default number 0 is below every kind's range, so then nothing is left out.
std::vector<LibraryElement> Library::same(ElementKind kind, qint64 valuesHash, const QString& exceptFile,
                                          int exceptNumber) {
    m_error.clear();
    m_damaged = false;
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
        failed(q.lastError());
        return out;
    }
    while (q.next())
        out.push_back(ElementFromRow(q));
    if (q.lastError().isValid()) {
        failed(q.lastError());
        return {};
    }
    return out;
}

// Hashes come from the file as it is now, not from the database, so an edited file is compared by
// its present values. An element the file does not hold gives an empty list without setting error.
std::vector<LibraryElement> Library::same(const QString& file, ElementKind kind, int number, QString* error) {
    const FileRecord record = ReadSessionRecord(file);
    if (record.state != FileRecord::Indexed) {
        // A folder, a FIFO or a device is refused as any command refuses it, with its reason.
        if (error)
            *error = !record.reason.isEmpty() ? record.reason
                     : record.state == FileRecord::Gone
                         ? librarytexts::FileGone
                         : librarytexts::Quoted(file) + ": " +
                               librarytexts::NotSessionFile(1, filetexts::XmlDeclaration);
        return {};
    }
    for (const ElementRecord& e : record.elements)
        if (e.kind == kind && e.number == number)
            return same(kind, e.hash, QDir::cleanPath(QFileInfo(file).absoluteFilePath()), number);
    return {};
}

// The inner query finds each kind and hash held more than once, and the join fetches the elements.
// g.n - 1 fills the column ElementFromRow reads as same: in a group of three, each element gets 2.
std::vector<std::vector<LibraryElement>> Library::duplicates(std::optional<ElementKind> kind) {
    m_error.clear();
    m_damaged = false;
    std::vector<std::vector<LibraryElement>> groups;
    if (!m_open) return groups;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT f.path, e.kind, e.number, e.name, e.hash, g.n - 1 FROM "
        "(SELECT kind, hash, count(*) AS n FROM elements WHERE ? < 0 OR kind = ? GROUP BY kind, hash "
        "HAVING count(*) > 1) g JOIN elements e ON e.kind = g.kind AND e.hash = g.hash "
        "JOIN files f ON f.id = e.file"));
    // -1 makes "? < 0" true for all rows, which switches the kind test off. The value is bound
    // twice, once for each placeholder.
    const int k = kind ? int(*kind) : -1;
    q.addBindValue(k);
    q.addBindValue(k);
    if (!q.exec()) {
        failed(q.lastError());
        return groups;
    }
    std::map<std::pair<int, qint64>, std::vector<LibraryElement>> byValues;
    while (q.next()) {
        LibraryElement e = ElementFromRow(q);
        byValues[{int(e.kind), e.valuesHash}].push_back(std::move(e));
    }
    if (q.lastError().isValid()) {
        failed(q.lastError());
        return groups;
    }
    // The statement has no ORDER BY, so the order is made here: first inside each group, then
    // among groups by their first element. The second sort relies on the first and on groups not
    // being empty, which holds as a group comes into being with its first element.
    for (auto& [key, group] : byValues) {
        std::sort(group.begin(), group.end(), ElementBefore);
        groups.push_back(std::move(group));
    }
    std::sort(groups.begin(), groups.end(),
              [](const auto& a, const auto& b) { return ElementBefore(a.front(), b.front()); });
    return groups;
}

// Reads the file again, brings its library record up to date when the content differs, then
// compares the element's hash with the one the caller found. The texts are filled in for Changed
// too, so callers go by usable(), not by whether there are lines.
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
    // Fetched before StoreRecords() writes the new record; afterwards the stored hash would be
    // that of the file just read and no change would show.
    if (m_open) stale = StoredContentHash(m_connection, element.file);
    if (record.state == FileRecord::Gone || record.state != FileRecord::Indexed) {
        if (m_open) StoreRecords(m_connection, m_path, {record});
        out.status = FreshElement::Gone;
        out.message = record.state == FileRecord::Gone ? librarytexts::FileGone : record.reason;
        return out;
    }
    // A file without a stored hash counts as changed. That includes a closed library: nothing is
    // stored then, and an element with matching values is reported as Reread.
    const bool changed = !stale || *stale != QString::fromLatin1(record.contentHash.toHex());
    if (changed && m_open) StoreRecords(m_connection, m_path, {record});
    const ElementRecord* now = nullptr;
    for (const ElementRecord& e : record.elements)
        if (e.kind == element.kind && e.number == element.number) now = &e;
    TElement* e = session.Elements()[size_t(SessionIndex(element.kind, element.number))];
    out.fullName = QString::fromStdString(e->Name);
    out.dumpHeader = QString::fromStdString(e->DumpHeader);
    for (const TStrLine* line : e->LineObjects())
        out.lines << QString::fromStdString(line->Line);
    // The file may have changed elsewhere while this element kept its values; that is still
    // usable, as Reread. Only a missing element or a different hash makes it Changed.
    if (!now || now->hash != element.valuesHash) {
        out.status = FreshElement::Changed;
        out.message = librarytexts::FileChanged(element.element());
    } else {
        out.status = changed ? FreshElement::Reread : FreshElement::Fresh;
    }
    return out;
}

qint64 Library::searchMemory() const {
    return m_index ? m_index->memory() : 0;
}

// 0 also stands for a closed library or a failed statement; m_error is left as it was.
int Library::fileCount() {
    if (!m_open) return 0;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT count(*) FROM files WHERE state = 0")) || !q.next()) return 0;
    return q.value(0).toInt();
}

// Reads the reasons stored in the database without looking at the files again, so the list is as
// current as the last record written for each file.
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
