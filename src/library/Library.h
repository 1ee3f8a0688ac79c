#pragma once
// The library: an index of every session file in the folders a user chooses, kept in an SQLite
// database, searched by element name and name comment (the text after "//"), with the elements that
// hold the same values found across files. Qt Core and Qt SQL only: zoltctl and the window share it.
//
// Threads: a Library object and its database connection belong to the thread that opened it. A scan
// opens a connection of its own (ScanLibrary), so the window runs it in a worker thread while its own
// Library answers searches; SQLite's write-ahead log lets both read and write at once, and a second
// program waits up to LibraryBusyMs for a lock before it gives up with a message.
//
// The library never writes a session file: it reads them, and writes only its own database.

#include "model/Session.h"

#include <QByteArray>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace zolt {

// The database file's name in the program folder.
inline const QString LibraryFileName = QStringLiteral("Library.sqlite");
// The layout of the database; a library of an older layout is rebuilt (its folders kept).
constexpr int LibrarySchemaVersion = 2;
// Where a rebuild keeps the library it replaces: NAME.bak beside it.
QString LibraryBackupPath(const QString& path);
// How long a locked database is waited for before the library says so.
constexpr int LibraryBusyMs = 5000;

// ProgramDir + "Library.sqlite".
QString DefaultLibraryPath(const QString& programDir);

// Elements as `edit` names them: "preset:1", "pattern:21", "rhythm:40", "sequence:5".
QString ElementKindName(ElementKind kind); // "preset", "pattern", "rhythm", "sequence"
std::optional<ElementKind> ElementKindFromName(const QString& name); // the same names back
int FirstElementNumber(ElementKind kind);                 // 1 for presets and sequences, 21 otherwise
QString LibraryElementName(ElementKind kind, int number); // (Pattern, 21) -> "pattern:21"
struct ElementRef {
    ElementKind kind;
    int number; // as users see it: preset 1-8, pattern and rhythm 21-40, sequence 1-5
};
std::optional<ElementRef> ParseLibraryElementName(const QString& text);

// A name split at its first "//": the name before it (blanks at its end dropped) and the comment
// after it (blanks at both ends dropped). A name without "//" has no comment.
struct NameParts {
    QString name, comment;
};
NameParts SplitElementName(const QString& fullName);

// What searches are made on: the text with its case folded (every script's letters, not just ASCII),
// so that the same folding of the typed words finds it with a plain substring test.
QString LibrarySearchText(const QString& text);

// A 64-bit hash of bytes that stays the same across runs and machines (it is stored).
quint64 LibraryHash(const char* data, size_t size);

// The hash of an element's values: its line texts with each line's marker (which carries the
// element's own number) taken out, the kind included. Names and dump headers do not count, so the
// same steps stored as pattern 21 in one file and pattern 33 in another hash the same.
qint64 ElementValuesHash(ElementKind kind, const std::vector<std::string>& lines);
qint64 ElementValuesHash(const TElement& element, ElementKind kind);
// The same, of the element's values as the range check leaves them, which is how the library holds
// every element: an element held with the range check off is looked up as the library would hold it.
qint64 IndexedValuesHash(const TElement& element, ElementKind kind);

// One element of an indexed file, as searches, same-value lookups and duplicate groups return it.
struct LibraryElement {
    QString file; // the file's path as the scan found it
    ElementKind kind = ElementKind::Preset;
    int number = 0;   // as users see it: preset 1-8, pattern and rhythm 21-40, sequence 1-5
    QString fullName; // the name exactly as the file holds it (comment included)
    QString name;     // the part before "//"
    QString comment;  // the part after "//"
    int same = 0;     // how many other indexed elements hold the same values
    qint64 valuesHash = 0;
    QString element() const { return LibraryElementName(kind, number); }
    int slot() const { return number - FirstElementNumber(kind); } // 0-based, as TSession numbers slots
};

// Why a file of the folders was not indexed.
struct RefusedFile {
    QString path;
    QString reason;
};

struct ScanSummary {
    int read = 0;      // files read and indexed
    int unchanged = 0; // files skipped: size and modification time as at the last scan
    int removed = 0;   // files gone from disk since the last scan, taken out of the library
    int refused = 0;   // session files (or files named *.ses) that could not be indexed
    std::vector<RefusedFile> refusedFiles; // each with its reason, in the order found
    QStringList problems;                  // folders that could not be read, link loops: not fatal
    bool cancelled = false;                // stopped by the cancel flag; every batch before it is kept
    QString error;                         // the database failed (locked, unwritable): empty when not
    bool damaged = false;                  // the failure is the database's damage: a rebuild may help
    bool ok() const { return error.isEmpty(); }
};

struct ScanHooks {
    // Called from the scanning thread as files are looked at: files done, files to look at (grows
    // while the folders are walked), the file being read.
    std::function<void(int done, int total, const QString& file)> progress;
    // Asked between files, from the scanning thread: true stops the scan; what was committed stays.
    // (The window reads an atomic flag set by its Cancel button, zoltctl the Ctrl+C flag.)
    std::function<bool()> cancelled;
    bool reread = false;        // read every file again, changed or not
    int threads = 2;            // files read and parsed at once
    int busyMs = LibraryBusyMs; // how long a lock held by another program is waited for
};

// The state of an opened database.
struct LibraryStatus {
    enum Code {
        Ready,      // opened (or created) and of this program's schema
        Rebuilt,    // an older schema was found and the library rebuilt (its folders kept)
        Corrupt,    // a damaged SQLite database: message names the file; rebuild asks
        Foreign,    // an SQLite database of some other program: message names the file; rebuild asks
        Newer,      // made by a newer version of the program: left untouched
        Locked,     // another program held it longer than LibraryBusyMs
        Unwritable, // the file or its folder cannot be written: message says where
        NotAFile,   // a folder, device, FIFO or system file: never opened for writing, never rebuilt
        Other,      // a file that is no SQLite database at all: left as it is, never rebuilt
    };
    Code code = Ready;
    QString message; // for every code but Ready and Rebuilt; names the file
    QString backup;  // Rebuilt, and a rebuild asked for: where the library as it was is kept
    bool ok() const { return code == Ready || code == Rebuilt; }
    // A rebuild may replace the file (after keeping it as NAME.bak): a database, damaged or of
    // another program, and nothing else.
    bool rebuildable() const { return code == Corrupt || code == Foreign; }
};

// An element read again from its file when it is about to be used, so that nothing stale is used.
struct FreshElement {
    enum Status {
        Fresh,   // the file is as it was at the scan
        Reread,  // the file changed since the scan: it was indexed again, the element holds the values
                 // it has now
        Changed, // the file changed and the element no longer holds the values that were found
        Gone,    // the file vanished, is no longer a session file or cannot be read: message says why
    };
    Status status = Gone;
    QString message;  // why, for Changed and Gone
    QString fullName; // the element's name, dump header and line texts as the file holds them now
    QString dumpHeader;
    QStringList lines; // one text for patterns, rhythms and sequences; ten for presets
    bool usable() const { return status == Fresh || status == Reread; }
};

// What searches look in, held in memory: every indexed element's folded name, name, kind, number,
// file and how many others hold its values, in the order results are listed. Made in one read of the
// database and never changed after, so a worker thread can load it and hand it to the Library that
// searches (LoadLibrarySearchIndex). It knows the generation of the database it was read from: every
// write of any program makes a new one, and an index of an older generation is out of date.
struct LibrarySearchIndex;
using LibrarySearchIndexPtr = std::shared_ptr<const LibrarySearchIndex>;
// Loads the index of the library at databasePath on a connection of its own (callable from any
// thread). Null when the database could not be read; error then says why.
LibrarySearchIndexPtr LoadLibrarySearchIndex(const QString& databasePath, QString* error = nullptr);

class Library {
public:
    // busyMs: how long a lock held by another program is waited for before an operation gives up.
    explicit Library(QString path, int busyMs = LibraryBusyMs);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const QString& path() const { return m_path; }

    // Opens the database, creating it when missing. rebuild: a damaged or foreign database (checked
    // whole, not only its header) is kept as NAME.bak and replaced by an empty library (only ever on
    // the user's word); a file that is no database is never replaced. Session files are never touched.
    // readOnly: for reading only (a read-only file or disk can be searched); a library that is missing
    // or of an older layout is still made or brought up to date.
    LibraryStatus open(bool rebuild = false, bool readOnly = false);
    bool isOpen() const;
    void close();

    // The folders, as added (absolute, cleaned), sorted.
    QStringList folders();
    // Adds folders (made absolute); an error text when the database could not be written. A folder
    // that does not exist is refused with a reason in refused.
    std::optional<QString> addFolders(const QStringList& dirs, QStringList* refused = nullptr);
    // Removes folders and the files indexed under them that no other folder holds.
    std::optional<QString> removeFolders(const QStringList& dirs);

    // Scans every folder (ScanLibrary on this library's file).
    ScanSummary scan(ScanHooks hooks = {}); // with this library's busyMs

    // Every element whose name (comment included) holds all the words, in any order, case-insensitive;
    // of one kind when given. Sorted by file, then kind, then number. No words: nothing. At most limit
    // elements are returned (a word of one letter can find most of a large library); total, when
    // given, gets how many were found.
    std::vector<LibraryElement> search(const QStringList& words, std::optional<ElementKind> kind = {},
                                       size_t limit = std::numeric_limits<size_t>::max(),
                                       size_t* total = nullptr);
    // The same, each element handed to each as it is found and then dropped, so that a listing of
    // a large library holds one element at a time. Returns how many were found.
    size_t search(const QStringList& words, std::optional<ElementKind> kind,
                  const std::function<void(const LibraryElement&)>& each);
    // Every indexed element of the same kind holding the same values as hash (without the element at
    // file/number itself when it is indexed), sorted by file then element.
    std::vector<LibraryElement> same(ElementKind kind, qint64 valuesHash, const QString& exceptFile = {},
                                     int exceptNumber = 0);
    // The same for element number of kind in file (read now; it need not be in the library). error
    // gets the reason when the file cannot be read.
    std::vector<LibraryElement> same(const QString& file, ElementKind kind, int number, QString* error);
    // Groups of at least two indexed elements with the same values, each group sorted by file then
    // element, the groups by their first element.
    std::vector<std::vector<LibraryElement>> duplicates(std::optional<ElementKind> kind = {});

    // Reads the element from its file now. A file that changed since the scan is indexed again; a file
    // that vanished leaves the library. Never returns values the file does not hold now.
    FreshElement readElement(const LibraryElement& element);

    // Every indexed file: how many, and those that were refused with their reasons.
    int fileCount();
    std::vector<RefusedFile> refusedFiles();

    // Searches look in an index in memory (LibrarySearchIndex). Without a loader, the first search
    // after opening reads the database alone (one search, as zoltctl makes, costs less than loading
    // the index) and the next loads the index on this thread, again whenever it is out of date.
    // With a loader (the window), this object never loads it: when its index is missing or out of
    // date it calls loader, which loads one elsewhere and hands it over with setSearchIndex, and it
    // answers from the database meanwhile (never from an index that is out of date).
    void setSearchIndexLoader(std::function<void()> loader);
    void setSearchIndex(LibrarySearchIndexPtr index);
    // The index is there and of the database's generation now.
    bool searchIndexCurrent();

    QString lastError() const { return m_error; }
    // The last error is the database's damage: a rebuild may help.
    bool lastErrorDamaged() const { return m_damaged; }
    // The bytes the search index holds in memory (0 while there is none).
    qint64 searchMemory() const;

private:
    // The index to search in (see setSearchIndexLoader); null: search the database.
    const LibrarySearchIndex* searchIndex();
    std::optional<qint64> generation();
    size_t searchEach(const QStringList& words, std::optional<ElementKind> kind, size_t limit,
                      const std::function<void(LibraryElement&&)>& each);
    // Keeps the message for a failed statement (never the database's own text).
    void failed(const QSqlError& error);

    QString m_path;
    QString m_connection; // the Qt SQL connection's name, unique per object
    LibrarySearchIndexPtr m_index;
    std::function<void()> m_loader;
    int m_searched = 0; // searches since the database was opened
    QString m_error;
    bool m_damaged = false;
    int m_busyMs;
    bool m_open = false;
};

// Scans every folder of the library at databasePath on a connection of its own (callable from any
// thread): walks the folders, reads the files that changed, removes those gone, commits per batch.
ScanSummary ScanLibrary(const QString& databasePath, const ScanHooks& hooks = {});

} // namespace zolt
