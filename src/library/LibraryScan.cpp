// The scan: walks the library's folders, reads the files that are new or changed in worker threads,
// and writes what they hold in batches, one transaction each, so that a cancel or a crash keeps
// every batch written before it. A batch is large (every commit writes the index pages it touched
// into the write-ahead log again, and the index of values is touched all over).

#include "files/FileAccess.h"
#include "library/LibraryIndex.h"
#include "library/LibraryTexts.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace zolt {
namespace {

constexpr int BatchFiles = 2000;                            // files per transaction at most
constexpr auto BatchTime = std::chrono::milliseconds(2000); // and at most this long between commits
constexpr size_t ReadAhead = 256;                           // files the readers may be ahead of the writer

struct WalkedFile {
    QString path;
    qint64 size, mtime;
};

qint64 MTimeMs(const struct stat& st) {
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// Walks folders by device and inode, so that a folder reached twice (through a link) is read once
// and a link back to a folder on the way down is reported as a loop instead of followed.
class Walker {
public:
    Walker(std::vector<WalkedFile>& files, QStringList& problems, std::vector<RefusedFile>& skipped,
           const ScanHooks& hooks)
        : m_files(files), m_problems(problems), m_skipped(skipped), m_hooks(hooks) {}

    // False when the folder itself is missing (its files then stay in the library).
    bool walkRoot(const QString& folder) {
        struct stat st;
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            m_problems << librarytexts::FolderMissing(folder);
            return false;
        }
        const Key key{st.st_dev, st.st_ino};
        if (m_visited.count(key)) return true;
        m_visited.insert(key);
        m_path.push_back({key, folder});
        walk(folder);
        m_path.pop_back();
        return true;
    }

private:
    using Key = std::pair<dev_t, ino_t>;

    void walk(const QString& dir) {
        DIR* d = ::opendir(QFile::encodeName(dir).constData());
        if (!d) {
            m_problems << librarytexts::FolderUnreadable(dir);
            return;
        }
        const int fd = ::dirfd(d);
        // A link out of the folders to /proc or /sys would lead the scan through files the kernel
        // makes up as they are read.
        if (IsSystemFileSystem(fd)) {
            ::closedir(d);
            m_problems << librarytexts::SystemFolder(dir);
            return;
        }
        std::vector<std::pair<QString, Key>> subfolders;
        while (const dirent* e = ::readdir(d)) {
            const char* name = e->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            struct stat st;
            if (::fstatat(fd, name, &st, 0) != 0) continue; // a dangling link or a file just removed
            const QString path = dir + '/' + QFile::decodeName(name);
            // A name that is not UTF-8 does not come back from its text: the file could not be read
            // by it, and would seem removed at every scan.
            if (QFile::encodeName(path.mid(dir.size() + 1)) != QByteArray(name)) {
                m_skipped.push_back({path, librarytexts::NameNotUtf8});
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                subfolders.push_back({path, {st.st_dev, st.st_ino}});
            } else {
                // Anything else is looked at by the safe open, which refuses what is not a regular
                // file with its reason, so that every file skipped is listed.
                m_files.push_back({path, qint64(st.st_size), MTimeMs(st)});
            }
        }
        ::closedir(d);
        if (m_hooks.progress) m_hooks.progress(0, int(m_files.size()), dir);
        for (const auto& [path, key] : subfolders) {
            if (m_visited.count(key)) {
                for (const auto& [onPath, name] : m_path)
                    if (onPath == key) m_problems << librarytexts::LinkLoop(path, name);
                continue;
            }
            m_visited.insert(key);
            m_path.push_back({key, path});
            walk(path);
            m_path.pop_back();
        }
    }

    std::vector<WalkedFile>& m_files;
    QStringList& m_problems;
    std::vector<RefusedFile>& m_skipped;
    const ScanHooks& m_hooks;
    std::set<Key> m_visited;
    std::vector<std::pair<Key, QString>> m_path; // the folders from the root down to the one walked
};

struct Known {
    qint64 size, mtime;
    int state;
    QString reason;
};

// Reads the files of the list in worker threads, in any order; the writer takes them in list order.
class Readers {
public:
    Readers(const std::vector<QString>& paths, int threads) : m_paths(paths), m_done(paths.size()) {
        for (int i = 0; i < std::max(1, threads); ++i)
            m_threads.emplace_back([this] { run(); });
    }
    ~Readers() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    FileRecord take(size_t i) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_done[i].has_value(); });
        FileRecord r = std::move(*m_done[i]);
        m_done[i].reset();
        m_taken = i + 1;
        lock.unlock();
        m_changed.notify_all();
        return r;
    }

private:
    void run() {
        TSession session;
        for (;;) {
            size_t i;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(
                    lock, [&] { return m_stop || m_next >= m_paths.size() || m_next < m_taken + ReadAhead; });
                if (m_stop || m_next >= m_paths.size()) return;
                i = m_next++;
            }
            FileRecord r = ReadSessionRecord(m_paths[i], &session);
            r.bytes.clear();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_done[i] = std::move(r);
            }
            m_changed.notify_all();
        }
    }

    const std::vector<QString>& m_paths;
    std::vector<std::optional<FileRecord>> m_done;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_next = 0, m_taken = 0;
    bool m_stop = false;
};

// Copies what the scan committed from the write-ahead log into the database, on a connection and a
// thread of its own, while the scan goes on: the copy waits for the disk (it syncs), and the scan's
// writer would otherwise wait with it, once the log had grown to its limit and at the end.
class Checkpointer {
public:
    explicit Checkpointer(const QString& databasePath) {
        if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &m_db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK ||
            sqlite3_busy_timeout(m_db, 2000) != SQLITE_OK ||
            // Reads the database's header: a connection knows the log only once it has read.
            sqlite3_exec(m_db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        m_thread = std::thread([this] { run(); });
    }
    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) m_thread.join();
        sqlite3_close(m_db);
    }
    bool running() const { return m_db != nullptr; }
    // A transaction was committed.
    void committed() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_commits;
        }
        m_changed.notify_all();
    }
    // Called before a transaction begins. The log starts again from its beginning only when a
    // transaction begins after everything in it was copied, which a writer going on at once never
    // waits for: once the log is longer than LogLimit pages, this waits for the copy.
    void beforeBegin() {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_logPages <= LogLimit) return;
        m_changed.wait(lock, [&] { return m_stop || m_copied == m_commits; });
    }

    static constexpr int LogLimit = 16384; // pages (64 MiB of 4 KiB pages)

private:
    void run() {
        for (;;) {
            int commits;
            bool last;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stop || m_commits > m_copied; });
                last = m_stop;
                commits = m_commits;
            }
            // Passive: takes no lock the writer needs and copies what it can; what it cannot (a
            // reader still uses it) is copied by a later one or when the last connection closes.
            int logPages = 0;
            sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, nullptr);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_copied = commits;
                m_logPages = logPages;
            }
            m_changed.notify_all();
            if (last) return;
        }
    }

    sqlite3* m_db = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_commits = 0, m_copied = 0; // transactions committed, and copied as far as was possible
    int m_logPages = 0;              // the log's length at the last copy
    bool m_stop = false;
};

ScanSummary Scan(const QString& connection, const QString& databasePath, const ScanHooks& hooks) {
    ScanSummary summary;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    auto failed = [&](const QString& error) {
        summary.error = error;
        return summary;
    };

    QStringList folders;
    QHash<QString, Known> known;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT path FROM folders ORDER BY path")))
            return failed(DatabaseMessage(databasePath, q.lastError()));
        while (q.next())
            folders << q.value(0).toString();
        if (!q.exec(QStringLiteral("SELECT path, size, mtime, state, reason FROM files")))
            return failed(DatabaseMessage(databasePath, q.lastError()));
        while (q.next())
            known.insert(q.value(0).toString(), {q.value(1).toLongLong(), q.value(2).toLongLong(),
                                                 q.value(3).toInt(), q.value(4).toString()});
    }

    std::vector<WalkedFile> walked;
    QStringList missingFolders;
    std::vector<RefusedFile> skipped;
    Walker walker(walked, summary.problems, skipped, hooks);
    for (const QString& folder : folders)
        if (!walker.walkRoot(folder)) missingFolders << folder;
    std::sort(walked.begin(), walked.end(),
              [](const WalkedFile& a, const WalkedFile& b) { return a.path < b.path; });
    summary.refused += int(skipped.size());
    for (RefusedFile& r : skipped)
        summary.refusedFiles.push_back(std::move(r));

    std::vector<QString> toRead;
    QSet<QString> seen;
    seen.reserve(qsizetype(walked.size()));
    for (const WalkedFile& f : walked) {
        if (seen.contains(f.path)) continue;
        seen.insert(f.path);
        const auto k = known.constFind(f.path);
        // A refused file is tried again every time: what refused it (its permissions, a lock, a
        // file system not mounted) can change without its size or time changing.
        if (!hooks.reread && k != known.constEnd() && k->size == f.size && k->mtime == f.mtime &&
            k->state != FileRecord::Refused) {
            if (k->state == FileRecord::Indexed) ++summary.unchanged;
            continue;
        }
        toRead.push_back(f.path);
    }

    // Files gone from disk leave the library; those of a folder that is missing altogether (a disk
    // not plugged in) stay until it is back, and a file another program indexed under a folder it
    // just added stays as long as it is on disk.
    std::vector<FileRecord> gone;
    for (auto k = known.constBegin(); k != known.constEnd(); ++k) {
        if (seen.contains(k.key()) || UnderAnyFolder(k.key(), missingFolders)) continue;
        struct stat st;
        if (!UnderAnyFolder(k.key(), folders) || ::stat(QFile::encodeName(k.key()).constData(), &st) != 0) {
            FileRecord r;
            r.path = k.key();
            gone.push_back(r);
        }
    }
    if (!gone.empty()) {
        if (auto error = StoreRecords(connection, databasePath, gone)) return failed(*error);
        summary.removed += int(gone.size());
    }

    const int total = int(toRead.size());
    if (total == 0) return summary;
    if (hooks.cancelled && hooks.cancelled()) {
        summary.cancelled = true;
        return summary;
    }
    // The write-ahead log is copied into the database by the checkpointer after every commit; should
    // it not run, once at 16384 pages (not the default 1000: a first scan writes tens of megabytes).
    Checkpointer checkpointer(databasePath);
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_autocheckpoint = %1")
                           .arg(checkpointer.running() ? 0 : Checkpointer::LogLimit));
    Readers readers(toRead, hooks.threads);
    RecordWriter writer(db);
    Transaction t(connection, databasePath);
    // The folders as the library holds them in each transaction: a folder removed (by another
    // program) while the scan runs gets none of its files written back.
    QStringList current;
    auto begin = [&]() {
        if (!t.begin()) return false;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT path FROM folders"))) {
            t.fail(q.lastError());
            return false;
        }
        current.clear();
        while (q.next())
            current << q.value(0).toString();
        return true;
    };
    if (!begin()) return failed(t.error());
    int inBatch = 0;
    auto batchStart = std::chrono::steady_clock::now();
    ScanSummary pending; // counts of the open batch, added to summary once it is committed
    auto commit = [&]() {
        if (!t.commit()) return false;
        checkpointer.committed();
        summary.read += pending.read;
        summary.removed += pending.removed;
        summary.refused += pending.refused;
        for (RefusedFile& r : pending.refusedFiles)
            summary.refusedFiles.push_back(std::move(r));
        pending = {};
        inBatch = 0;
        batchStart = std::chrono::steady_clock::now();
        return true;
    };
    for (int i = 0; i < total; ++i) {
        if (hooks.progress) hooks.progress(i, total, toRead[size_t(i)]);
        const FileRecord r = readers.take(size_t(i));
        if (!UnderAnyFolder(r.path, current)) continue;
        if (auto error = writer.write(r)) return failed(t.fail(*error));
        switch (r.state) {
        case FileRecord::Indexed:
            ++pending.read;
            break;
        case FileRecord::Refused:
            ++pending.refused;
            pending.refusedFiles.push_back({r.path, r.reason});
            break;
        case FileRecord::Gone:
            ++pending.removed;
            break;
        case FileRecord::Other:
            break;
        }
        const bool last = i + 1 == total;
        const bool cancel = !last && hooks.cancelled && hooks.cancelled();
        if (last || cancel || ++inBatch >= BatchFiles ||
            std::chrono::steady_clock::now() - batchStart > BatchTime) {
            if (!commit()) return failed(t.error());
            if (cancel) {
                summary.cancelled = true;
                return summary;
            }
            if (!last) {
                checkpointer.beforeBegin();
                if (!begin()) return failed(t.error());
            }
        }
    }
    if (hooks.progress) hooks.progress(total, total, {});
    return summary;
}

} // namespace

ScanSummary ScanLibrary(const QString& databasePath, const ScanHooks& hooks) {
    const QString connection = NewConnectionName();
    ScanSummary summary;
    const LibraryStatus status = OpenLibraryDatabase(connection, databasePath, false, hooks.busyMs);
    if (!status.ok()) {
        summary.error = status.message;
        summary.damaged = status.code == LibraryStatus::Corrupt;
    } else {
        summary = Scan(connection, databasePath, hooks);
        summary.damaged = !summary.ok() && summary.error == DatabaseMessage(databasePath, 11);
    }
    CloseLibraryDatabase(connection);
    return summary;
}

} // namespace zolt
