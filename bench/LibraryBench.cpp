// The library's measures, in one run, each beside its baseline:
//   library_bench WORK [--files N] [--seed S] [--generate-only]
// makes WORK/tree (N session files, 10000 by default, when it is not there yet: random names and
// comments, every element kind, one element in ten taken from a pool shared between files, and some
// bad files), then measures
//   - a first scan into an empty library against one pass of Qt's XML reader over the same files,
//   - a second scan (nothing changed) against a plain walk of the tree that stats every file,
//   - one-word searches over all kinds (median),
//   - the database's size against the files' size,
// and prints the rows of the performance table ("measure|this|baseline|ratio|goal").
// Wall and CPU time are both given: the machine may be shared, and CPU time shows the work done.
// For a profiler: --profile times a first scan's stages one after the other in one thread;
// --profile-reader runs only what each reader thread of a scan does, over the whole tree.

#include "files/SessionFile.h"
#include "library/Library.h"
#include "library/LibraryIndex.h"
#include "model/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <sys/stat.h>

using namespace zolt;

namespace {

struct Times {
    double wall = 0, cpu = 0; // seconds
};

double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

template <class F> Times Measure(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    f();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            CpuSeconds() - cpu};
}

// ---- the tree ------------------------------------------------------------------------------------

class Generator {
public:
    explicit Generator(quint32 seed) : m_random(seed) {
        const char* syllables[] = {"ba",  "lo",  "ri", "fu",  "dan", "ke",  "mo",  "zu", "tra", "pel",
                                   "ghi", "sto", "vi", "nor", "ax",  "que", "lim", "bo", "tes", "ur"};
        for (int i = 0; i < 300; ++i) {
            std::string w;
            const int n = 2 + int(m_random() % 2);
            for (int k = 0; k < n; ++k)
                w += syllables[m_random() % std::size(syllables)];
            m_words.push_back(QString::fromStdString(w));
        }
        // Words of other scripts and with the characters SQL and patterns treat specially.
        m_words << QString::fromUtf8("Straße") << QString::fromUtf8("Müller") << QString::fromUtf8("élan")
                << QString::fromUtf8("Ωmega") << QString::fromUtf8("ナイト") << "100%"
                << "a_b"
                << "it's"
                << "\"quoted\"";
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 200; ++i) {
                TSession s;
                randomise(*s.Elements()[size_t(k == 0 ? 0 : k == 1 ? 8 : k == 2 ? 28 : 48)]);
                m_shared[k].push_back(lines(*s.Elements()[size_t(k == 0   ? 0
                                                                 : k == 1 ? 8
                                                                 : k == 2 ? 28
                                                                          : 48)]));
            }
    }

    const QStringList& words() const { return m_words; }

    QByteArray sessionFile() {
        TSession s;
        const std::vector<TElement*> elements = s.Elements();
        for (size_t i = 0; i < elements.size(); ++i) {
            TElement& e = *elements[i];
            const int kind = i < 8 ? 0 : i < 28 ? 1 : i < 48 ? 2 : 3;
            if (m_random() % 10 == 0)
                setLines(e, m_shared[kind][m_random() % m_shared[kind].size()]);
            else
                randomise(e);
            if (m_random() % 5 != 0) e.Name = name().toStdString();
        }
        return SessionFileBytes(s, {}, QStringLiteral("05 March 2021 14:07:09"));
    }

    QString name() {
        QStringList parts;
        const int n = 1 + int(m_random() % 3);
        for (int k = 0; k < n; ++k)
            parts << m_words[int(m_random() % m_words.size())];
        QString text = parts.join(' ');
        if (m_random() % 3 == 0) {
            QStringList comment;
            const int c = 1 + int(m_random() % 4);
            for (int k = 0; k < c; ++k)
                comment << m_words[int(m_random() % m_words.size())];
            text += " // " + comment.join(' ');
        }
        return text;
    }

    std::mt19937& random() { return m_random; }

private:
    // Random values, then set into range as the device and this program keep them (files with values
    // out of range are hand-made and rare).
    void randomise(TElement& e) {
        int i = 0;
        for (TStrLine* line : e.LineObjects()) {
            for (int32_t& v : line->Values)
                v = int32_t(m_random() % 21);
            line->Build(e.Marker(size_t(i++)));
        }
        e.RangeCheck = true;
        e.ParseLine(true);
        e.BuildLine();
        e.RangeCheck = false;
    }
    static std::vector<std::string> lines(TElement& e) {
        std::vector<std::string> out;
        for (TStrLine* line : e.LineObjects())
            out.push_back(line->Line);
        return out;
    }
    static void setLines(TElement& e, const std::vector<std::string>& from) {
        const std::vector<TStrLine*> to = e.LineObjects();
        for (size_t i = 0; i < to.size(); ++i) {
            const std::string& l = from[i];
            to[i]->Line = e.Marker(i) + l.substr(l.find('-') + 1);
        }
    }

    std::mt19937 m_random;
    QStringList m_words;
    std::vector<std::vector<std::string>> m_shared[4];
};

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// N files in folders of at most 100, two levels deep; one in 200 bad (not XML, cut short, incomplete),
// and one far too large.
void MakeTree(const QString& tree, int files, quint32 seed) {
    Generator g(seed);
    for (int i = 0; i < files; ++i) {
        const QString folder =
            QStringLiteral("%1/g%2/s%3").arg(tree).arg(i / 1000, 2, 10, QChar('0')).arg(i / 100 % 10);
        if (i % 100 == 0) QDir().mkpath(folder);
        const QString path =
            folder + '/' + g.name().left(40).replace('/', '-').replace(' ', '_') + QString("-%1.ses").arg(i);
        QByteArray bytes = g.sessionFile();
        switch (i % 200 == 199 ? (i / 200) % 3 : -1) {
        case 0:
            bytes = "not a session file\n";
            break;
        case 1:
            bytes.truncate(bytes.size() / 2);
            break;
        case 2:
            bytes.truncate(bytes.indexOf("<Rhythms>"));
            bytes += "</ZOLT_Session_v1.0>\r\n";
            break;
        default:
            break;
        }
        if (!WriteFile(path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    QFile big(tree + "/too-large.ses");
    big.open(QIODevice::WriteOnly);
    big.write(g.sessionFile());
    big.resize(qint64(17) << 20);
}

// ---- baselines -----------------------------------------------------------------------------------

QStringList Files(const QString& tree) {
    QStringList out;
    QDirIterator it(tree, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

// Reads and parses every file with Qt's XML reader, nothing else.
qint64 XmlPass(const QStringList& files) {
    qint64 tokens = 0;
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.size() > (qint64(16) << 20)) continue;
        QXmlStreamReader xml(f.readAll());
        while (!xml.atEnd()) {
            xml.readNext();
            ++tokens;
        }
    }
    return tokens;
}

qint64 StatWalk(const QString& tree) {
    qint64 bytes = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tree.toStdString())) {
        struct stat st;
        if (::stat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            bytes += st.st_size + st.st_mtim.tv_nsec % 2;
    }
    return bytes;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Row(const QString& measure, const QString& value, const QString& baseline, double ratio,
         const QString& goal) {
    std::printf("%s|%s|%s|%.3f|%s\n", qPrintable(measure), qPrintable(value), qPrintable(baseline), ratio,
                qPrintable(goal));
    std::fflush(stdout);
}

QString Seconds(double s) {
    return s < 1 ? QString::number(s * 1000, 'f', 1) + " ms" : QString::number(s, 'f', 2) + " s";
}

qint64 FileSize(const QString& path) {
    return QFileInfo(path).size();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: library_bench WORK [--files N] [--seed S] [--generate-only]\n");
        return 2;
    }
    const QString work = QFileInfo(args[1]).absoluteFilePath();
    int files = 10000;
    quint32 seed = 1;
    if (const auto i = args.indexOf("--files"); i > 0) files = args.value(i + 1).toInt();
    if (const auto i = args.indexOf("--seed"); i > 0) seed = args.value(i + 1).toUInt();
    const QString tree = work + "/tree";
    if (!QFileInfo::exists(tree)) {
        std::fprintf(stderr, "making %d session files in %s\n", files, qPrintable(tree));
        MakeTree(tree, files, seed);
    }
    if (args.contains("--generate-only")) return 0;

    const QStringList all = Files(tree);
    qint64 treeBytes = 0;
    for (const QString& f : all)
        if (FileSize(f) <= (qint64(16) << 20)) treeBytes += FileSize(f);
    if (args.contains("--profile-reader")) {
        // The scan's reading alone, as each reader thread does it (one session reused), for a profiler.
        TSession session;
        size_t elements = 0;
        const Times t = Measure([&] {
            for (const QString& f : all)
                elements += ReadSessionRecord(f, &session).elements.size();
        });
        std::fprintf(stderr, "reader %.3f s cpu, %zu elements\n", t.cpu, elements);
        return 0;
    }
    if (args.contains("--profile")) {
        // Where a first scan's time goes, one thread, stage by stage.
        std::fprintf(stderr, "xml pass %.3f s cpu\n", Measure([&] { XmlPass(all); }).cpu);
        TSession session;
        std::fprintf(stderr, "read+load %.3f s cpu\n",
                     Measure([&] {
                         for (const QString& f : all) {
                             QByteArray bytes;
                             QFile file(f);
                             if (file.size() > (16 << 20) || !file.open(QIODevice::ReadOnly)) continue;
                             LoadSessionBytes(file.readAll(), f, session, nullptr, LoadLog::None);
                         }
                     }).cpu);
        std::fprintf(stderr, "read+load+parse %.3f s cpu\n",
                     Measure([&] {
                         for (const QString& f : all) {
                             QFile file(f);
                             if (file.size() > (16 << 20) || !file.open(QIODevice::ReadOnly)) continue;
                             LoadSessionBytes(file.readAll(), f, session, nullptr, LoadLog::None);
                             ParseEachElement(session.Elements(), true);
                         }
                     }).cpu);
        std::fprintf(stderr, "new session each %.3f s cpu\n", Measure([&] {
                                                                  for (int i = 0; i < all.size(); ++i)
                                                                      TSession s;
                                                              }).cpu);
        std::vector<FileRecord> records;
        std::fprintf(stderr, "records %.3f s cpu\n", Measure([&] {
                                                         for (const QString& f : all) {
                                                             records.push_back(ReadSessionRecord(f));
                                                             records.back().bytes.clear();
                                                         }
                                                     }).cpu);
        const QString pdb = work + "/profile.sqlite";
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(pdb + suffix);
        OpenLibraryDatabase("profile", pdb, false);
        std::fprintf(stderr, "store %.3f s cpu\n",
                     Measure([&] { StoreRecords("profile", pdb, records); }).cpu);
        CloseLibraryDatabase("profile");
        return 0;
    }
    const QString db = work + "/Library.sqlite";
    auto fresh = [&] {
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(db + suffix);
        Library library(db);
        library.open();
        library.addFolders({tree});
    };

    // --search-only: the searches alone, on the library a run before left in WORK.
    const bool searchOnly = args.contains("--search-only");
    if (!searchOnly) {
        // First scan against the XML reader's pass, in turn, three times each; medians.
        XmlPass(all); // both then read from the page cache
        std::vector<double> xmlWall, xmlCpu, scanWall, scanCpu;
        ScanSummary first;
        for (int round = 0; round < 3; ++round) {
            const Times x = Measure([&] { XmlPass(all); });
            fresh();
            const Times s = Measure([&] { first = ScanLibrary(db); });
            xmlWall.push_back(x.wall);
            xmlCpu.push_back(x.cpu);
            scanWall.push_back(s.wall);
            scanCpu.push_back(s.cpu);
            std::fprintf(stderr,
                         "first scan %.2f s (cpu %.2f) / xml %.2f s (cpu %.2f); %d read, %d refused\n",
                         s.wall, s.cpu, x.wall, x.cpu, first.read, first.refused);
        }
        const QString filesText =
            QStringLiteral("%1 files, %2 MB").arg(all.size()).arg(double(treeBytes) / 1e6, 0, 'f', 0);
        Row("library: first scan, wall (" + filesText + ")", Seconds(Median(scanWall)),
            Seconds(Median(xmlWall)) + " one pass of Qt's XML reader over the files",
            Median(scanWall) / Median(xmlWall), "≤ 2");
        Row("library: first scan, CPU (every thread of the scan)", Seconds(Median(scanCpu)),
            Seconds(Median(xmlCpu)) + " one pass of Qt's XML reader over the files",
            Median(scanCpu) / Median(xmlCpu), "none set");

        std::vector<double> walkWall, secondWall, walkCpu, secondCpu;
        ScanSummary second;
        for (int round = 0; round < 5; ++round) {
            const Times w = Measure([&] { StatWalk(tree); });
            const Times s = Measure([&] { second = ScanLibrary(db); });
            walkWall.push_back(w.wall);
            walkCpu.push_back(w.cpu);
            secondWall.push_back(s.wall);
            secondCpu.push_back(s.cpu);
        }
        std::fprintf(stderr, "second scan: %d unchanged, %d read\n", second.unchanged, second.read);
        Row("library: second scan, nothing changed, wall", Seconds(Median(secondWall)),
            Seconds(Median(walkWall)) + " a walk of the tree that stats every file",
            Median(secondWall) / Median(walkWall), "≤ 2");
        Row("library: second scan, CPU", Seconds(Median(secondCpu)),
            Seconds(Median(walkCpu)) + " a walk of the tree that stats every file",
            Median(secondCpu) / Median(walkCpu), "none set");
    }

    Library library(db);
    library.open();
    std::vector<double> searches, searchCpu;
    size_t hits = 0;
    const QStringList words = Generator(seed).words();
    // The first search reads the database alone (as one zoltctl search does); the next loads what
    // later searches look in, again after every change. The median leaves both out.
    const Times once = Measure([&] { library.search({words[0]}); });
    Row("library: one search right after opening (the database alone, as zoltctl searches)",
        Seconds(once.wall), Seconds(once.cpu) + " CPU", once.wall / 0.020, "none set");
    const Times load = Measure([&] { library.search({words[0]}); });
    Row("library: the next search (loads the search index)", Seconds(load.wall), Seconds(load.cpu) + " CPU",
        load.wall / 0.020, "none set");
    for (int i = 0; i < 41; ++i) {
        const QString word = words[i * 7 % words.size()];
        const Times t = Measure([&] { hits += library.search({word}).size(); });
        searches.push_back(t.wall);
        searchCpu.push_back(t.cpu);
    }
    Row(QStringLiteral(
            "library: search, one word, all kinds (median of 41 words, %1 elements found on average)")
            .arg(hits / 41),
        Seconds(Median(searches)), "20 ms", Median(searches) / 0.020, "≤ 1");
    Row("library: search, CPU (the same searches)", Seconds(Median(searchCpu)), "20 ms",
        Median(searchCpu) / 0.020, "none set");
    Row("library: search index in memory (names as held and folded, files, shared values)",
        QString::number(double(library.searchMemory()) / 1e6, 'f', 1) + " MB",
        QString::number(double(treeBytes) / 1e6, 'f', 1) + " MB the session files",
        double(library.searchMemory()) / double(treeBytes), "none set");
    library.close();
    const qint64 dbBytes = FileSize(db) + FileSize(db + "-wal");
    Row("library: database size", QString::number(double(dbBytes) / 1e6, 'f', 1) + " MB",
        QString::number(double(treeBytes) / 1e6, 'f', 1) + " MB the session files",
        double(dbBytes) / double(treeBytes), "none set");
    return 0;
}
