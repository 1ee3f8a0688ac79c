#include "library/Library.h"
#include "library/LibraryIndex.h"

#include "files/FileTestSupport.h"
#include "files/SessionFile.h"
#include "files/Texts.h"
#include "library/LibraryTexts.h"
#include "model/Session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Readable failures: texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace zolt;
using zolt::test::ReadAll;
using zolt::test::WriteAll;

namespace {

using Edit = std::function<void(TSession&)>;

// A pattern or rhythm line of the given element number, told apart by seed (held in its first two
// steps, in range, so that the range check leaves them), the rest as the built-in pattern.
std::string StepLine(const char* tag, int number, int seed) {
    return "<" + std::string(tag) + std::to_string(number) + "-20," + std::to_string(seed % 21) + "," +
           std::to_string(seed / 21 % 21) + ",3,5,7,9,10,12,14,17,18,8,10,9,20,0>";
}

void SetPattern(TSession& s, int number, const std::string& name, int first) {
    TPattern& p = *s.Patterns[size_t(number - 21)];
    p.Name = name;
    p.StrLine.Line = StepLine("Patt", number, first);
}

QStringList Elements(const std::vector<LibraryElement>& found) {
    QStringList out;
    for (const LibraryElement& e : found)
        out << QFileInfo(e.file).fileName() + ' ' + e.element();
    return out;
}

class LibraryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString db() const { return dir.filePath("Library.sqlite"); }
    QString tree() const { return dir.filePath("tree"); }

    QString writeSession(const QString& relative, const Edit& edit = {}) {
        const QString path = tree() + '/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        TSession s;
        if (edit) edit(s);
        EXPECT_FALSE(WriteSessionFile(path, s, {}, "05 March 2021 14:07:09")) << path.toStdString();
        return path;
    }

    // count copies of one session file, named f0000.ses on.
    void copies(int count) {
        const QString first = writeSession("f0000.ses");
        for (int i = 1; i < count; ++i)
            ASSERT_TRUE(QFile::copy(first, tree() + QString("/f%1.ses").arg(i, 4, 10, QChar('0'))));
    }

    // A library of tree, scanned once.
    std::unique_ptr<Library> scanned(ScanSummary* summary = nullptr) {
        auto library = std::make_unique<Library>(db());
        EXPECT_EQ(library->open().code, LibraryStatus::Ready);
        EXPECT_FALSE(library->addFolders({tree()}));
        const ScanSummary s = library->scan();
        EXPECT_TRUE(s.ok()) << s.error.toStdString();
        if (summary) *summary = s;
        return library;
    }

    // A library of one file, its pages past the first overwritten (header and table list intact).
    void damagedLibrary() {
        writeSession("riff.ses", [](TSession& s) { SetPattern(s, 21, "Riff", 7); });
        { auto library = scanned(); }
        QFile f(db());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 4 * 4096);
        ASSERT_TRUE(f.seek(4096));
        f.write(QByteArray(int(f.size() - 4096), '\xA5'));
    }

    int countRows(const QString& sql) {
        const QString name = QStringLiteral("count");
        int n = -1;
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", name);
            c.setDatabaseName(db());
            EXPECT_TRUE(c.open());
            QSqlQuery q(c);
            EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
            n = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(name);
        return n;
    }
};

TEST(LibraryNames, ElementNamesAsEditNamesThem) {
    EXPECT_EQ(LibraryElementName(ElementKind::Preset, 1), "preset:1");
    EXPECT_EQ(LibraryElementName(ElementKind::ChordSeq, 5), "sequence:5");
    const struct {
        const char* text;
        bool valid;
        ElementKind kind;
        int number;
    } cases[] = {{"pattern:21", true, ElementKind::Pattern, 21},
                 {"rhythm:40", true, ElementKind::Rhythm, 40},
                 {"preset:8", true, ElementKind::Preset, 8},
                 {"sequence:1", true, ElementKind::ChordSeq, 1},
                 {"pattern:20", false, {}, 0},
                 {"rhythm:41", false, {}, 0},
                 {"preset:0", false, {}, 0},
                 {"sequence:6", false, {}, 0},
                 {"chord:1", false, {}, 0},
                 {"pattern21", false, {}, 0},
                 {"pattern:x", false, {}, 0}};
    for (const auto& c : cases) {
        const auto ref = ParseLibraryElementName(c.text);
        ASSERT_EQ(ref.has_value(), c.valid) << c.text;
        if (ref) {
            EXPECT_EQ(ref->kind, c.kind) << c.text;
            EXPECT_EQ(ref->number, c.number) << c.text;
        }
    }
}

TEST(LibraryNames, NameAndCommentSplitAtTheFirstDoubleSlash) {
    const struct {
        const char* full;
        const char* name;
        const char* comment;
    } cases[] = {{"Bass // spring 2025", "Bass", "spring 2025"},
                 {"Bass", "Bass", ""},
                 {"a // b // c", "a", "b // c"},
                 {"//only comment ", "", "only comment"},
                 {"http://x", "http:", "x"}};
    for (const auto& c : cases) {
        const NameParts parts = SplitElementName(QString::fromUtf8(c.full));
        EXPECT_EQ(parts.name, QString::fromUtf8(c.name)) << c.full;
        EXPECT_EQ(parts.comment, QString::fromUtf8(c.comment)) << c.full;
    }
}

// The database's texts of a name are made on its bytes when it is ASCII: the same as through QString.
TEST(LibraryNames, TheDatabaseTextsOfANameAreSplitAndFoldedAsEverywhere) {
    for (const char* name : {"", "Bass", "BASS line // Spring 2025", "a//b", "Lead //  \t slow \r\n", "//",
                             "x // ", "  Pad  // x // y ", "first\nsecond",
                             "Stra\xc3\x9f"
                             "e // M\xc3\x9cller",
                             "\xce\xa9MEGA", "bad \xff byte // Up"}) {
        const NameTexts texts = ElementNameTexts(name);
        const QString full = QString::fromStdString(name);
        EXPECT_EQ(QString::fromStdString(texts.fullName), full) << name;
        EXPECT_EQ(QString::fromStdString(texts.comment), SplitElementName(full).comment) << name;
        EXPECT_EQ(QString::fromStdString(texts.search), LibrarySearchText(full)) << name;
    }
}

TEST(LibraryValues, TheElementsOwnNumberDoesNotCount) {
    const qint64 at21 = ElementValuesHash(ElementKind::Pattern, {StepLine("Patt", 21, 5)});
    EXPECT_EQ(at21, ElementValuesHash(ElementKind::Pattern, {StepLine("Patt", 33, 5)}));
    EXPECT_NE(at21, ElementValuesHash(ElementKind::Pattern, {StepLine("Patt", 21, 6)}));
    // The same text as a rhythm is another element.
    EXPECT_NE(at21, ElementValuesHash(ElementKind::Rhythm, {StepLine("Patt", 21, 5)}));
    // A negative first value keeps its sign: only the marker goes.
    EXPECT_NE(ElementValuesHash(ElementKind::Pattern, {StepLine("Patt", 21, -5)}),
              ElementValuesHash(ElementKind::Pattern, {StepLine("Patt", 21, 5)}));
    // An element of a session hashes as its lines do (the scan takes the one, lookups the other).
    TSession s;
    SetPattern(s, 33, "Riff", 5);
    EXPECT_EQ(at21, ElementValuesHash(*s.Elements()[size_t(SessionIndex(ElementKind::Pattern, 33))],
                                      ElementKind::Pattern));
}

// Names and paths with characters that SQL, LIKE patterns or line formats treat specially are found
// exactly; case is folded for every script.
TEST_F(LibraryTest, SearchFindsEveryWordInNameAndComment) {
    writeSession("plain.ses", [](TSession& s) {
        s.Presets[0]->Name = "Bass \"quoted\" line // spring 2025";
        SetPattern(s, 21, "100% groove", 1);
        SetPattern(s, 22, "Straße // Müller's", 2);
        s.Rhythms[19]->Name = "50_50 split";
        s.ChordSeqs[4]->Name = "first\nsecond";
        s.Presets[1]->Name = "ÉLAN vital";
        std::string many; // more words than a statement binds
        for (int i = 0; i < 40; ++i)
            many += "w" + std::to_string(100 + i) + ' ';
        s.Presets[2]->Name = many;
    });
    writeSession("we'ird %_ fold\nér/other.ses", [](TSession& s) {
        SetPattern(s, 40, "groove it's", 3);
        s.Presets[7]->Name = "5050 split";
    });
    auto library = scanned();

    QStringList forty, thousand{"spring"};
    for (int i = 0; i < 40; ++i)
        forty << "W" + QString::number(100 + i);
    for (int i = 0; i < 999; ++i)
        thousand << "absent" + QString::number(i);
    const struct {
        QStringList words;
        std::optional<ElementKind> kind;
        QStringList expected;
    } cases[] = {
        {{"groove"}, {}, {"plain.ses pattern:21", "other.ses pattern:40"}},
        {{"spring", "zzz"}, {}, {}}, // the shorter word is absent
        {forty, {}, {"plain.ses preset:3"}},
        {forty + QStringList{"zzz"}, {}, {}},
        {thousand, {}, {}},
        {{"spr", "spring", "SPRING", "ring"}, {}, {"plain.ses preset:1"}},
        {{"GROOVE"}, {}, {"plain.ses pattern:21", "other.ses pattern:40"}},
        {{"100%"}, {}, {"plain.ses pattern:21"}},
        {{"%"}, {}, {"plain.ses pattern:21"}},
        {{"_"}, {}, {"plain.ses rhythm:40"}},
        {{"50_50"}, {}, {"plain.ses rhythm:40"}},
        {{"split"}, {}, {"plain.ses rhythm:40", "other.ses preset:8"}},
        {{"\"quoted\""}, {}, {"plain.ses preset:1"}},
        {{"'"}, {}, {"plain.ses pattern:22", "other.ses pattern:40"}},
        {{"spring", "BASS"}, {}, {"plain.ses preset:1"}}, // any order, comment included
        {{"bass spring"}, {}, {"plain.ses preset:1"}},    // words in one argument
        {{"bass", "autumn"}, {}, {}},                     // every word must be there
        {{"//"}, {}, {"plain.ses preset:1", "plain.ses pattern:22"}},
        {{"MÜLLER"}, {}, {"plain.ses pattern:22"}},
        {{"élan"}, {}, {"plain.ses preset:2"}},
        {{"second"}, {}, {"plain.ses sequence:5"}},
        {{"groove"}, ElementKind::Pattern, {"plain.ses pattern:21", "other.ses pattern:40"}},
        {{"groove"}, ElementKind::Rhythm, {}},
        {{"split"}, ElementKind::Preset, {"other.ses preset:8"}},
        {{"Chord Seq 1"}, ElementKind::ChordSeq, {"plain.ses sequence:1", "other.ses sequence:1"}},
        {{}, {}, {}},
        {{"  "}, {}, {}},
    };
    library->search({"warm"});
    for (const auto& c : cases) {
        // The first search of a library asks the database; later ones the index in memory.
        Library fresh(db());
        ASSERT_TRUE(fresh.open().ok());
        for (Library* l : {&fresh, library.get()}) {
            const std::vector<LibraryElement> found = l->search(c.words, c.kind);
            // Sorted by file ("plain.ses" before the folder "we'ird ..."), then element.
            EXPECT_EQ(Elements(found), c.expected) << c.words.mid(0, 3).join('|').toStdString();
            EXPECT_EQ(l->lastError(), QString());
        }
    }
    // The path and the name come back exactly.
    const auto found = library->search({"groove"}, ElementKind::Pattern);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].file, tree() + "/we'ird %_ fold\nér/other.ses");
    EXPECT_EQ(found[1].fullName, "groove it's");
    const auto withComment = library->search({"müller"});
    ASSERT_EQ(withComment.size(), 1u);
    EXPECT_EQ(withComment[0].fullName, QString::fromUtf8("Straße // Müller's"));
    EXPECT_EQ(withComment[0].name, QString::fromUtf8("Straße"));
    EXPECT_EQ(withComment[0].comment, QString::fromUtf8("Müller's"));
    EXPECT_EQ(withComment[0].slot(), 1);
}

// The same values stored under another number, another name, in another file, or moved elsewhere.
TEST_F(LibraryTest, SameValuesAcrossRenamedAndMovedElements) {
    const QString a = writeSession("a.ses", [](TSession& s) {
        SetPattern(s, 21, "Riff", 77);
        s.Patterns[0]->DumpHeader = "Dump Patterns: 1";
    });
    const QString b = writeSession("sub/b.ses", [](TSession& s) {
        SetPattern(s, 33, "Renamed riff // copy", 77);
        SetPattern(s, 34, "Not the riff", 78);
        s.Rhythms[0]->StrLine.Line = StepLine("Rhym", 21, 77); // the same text as a rhythm: not the same
        s.Patterns[0]->DumpHeader = "Dump Patterns: 2";
    });
    auto library = scanned();

    QString error;
    EXPECT_EQ(Elements(library->same(a, ElementKind::Pattern, 21, &error)), QStringList{"b.ses pattern:33"});
    EXPECT_EQ(Elements(library->same(b, ElementKind::Pattern, 33, &error)), QStringList{"a.ses pattern:21"});
    EXPECT_TRUE(library->same(b, ElementKind::Pattern, 34, &error).empty());
    EXPECT_TRUE(error.isEmpty());

    // A file outside the library is read for the values.
    const QString outside = dir.filePath("outside.ses");
    {
        TSession s;
        SetPattern(s, 40, "Elsewhere", 77);
        ASSERT_FALSE(WriteSessionFile(outside, s, {}, "01 January 2027 00:00:00"));
    }
    EXPECT_EQ(Elements(library->same(outside, ElementKind::Pattern, 40, &error)),
              (QStringList{"a.ses pattern:21", "b.ses pattern:33"}));
    const auto riff = library->search({"riff"}, ElementKind::Pattern);
    ASSERT_EQ(Elements(riff), (QStringList{"a.ses pattern:21", "b.ses pattern:33", "b.ses pattern:34"}));
    EXPECT_EQ(riff[0].same, 1);
    EXPECT_EQ(riff[2].same, 0);

    // Moved to another folder: the next scan finds it there and nowhere else.
    QDir().mkpath(tree() + "/moved");
    ASSERT_TRUE(QFile::rename(b, tree() + "/moved/b2.ses"));
    const ScanSummary second = library->scan();
    EXPECT_EQ(second.read, 1);
    EXPECT_EQ(second.removed, 1);
    EXPECT_EQ(second.unchanged, 1);
    const auto after = library->same(a, ElementKind::Pattern, 21, &error);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].file, tree() + "/moved/b2.ses");

    // Groups of duplicates: the riff pair, and every element left at its built-in values.
    const auto groups = library->duplicates(ElementKind::Pattern);
    bool riffGroup = false;
    for (const auto& g : groups) {
        EXPECT_GE(g.size(), 2u);
        if (Elements(g) == QStringList{"a.ses pattern:21", "b2.ses pattern:33"}) riffGroup = true;
        for (const LibraryElement& e : g)
            EXPECT_EQ(e.kind, ElementKind::Pattern);
    }
    EXPECT_TRUE(riffGroup);
    for (const auto& g : library->duplicates())
        for (const LibraryElement& e : g)
            EXPECT_EQ(e.same, int(g.size()) - 1);
}

// An element is read from its file when it is used: a change since the scan is seen, never hidden.
TEST_F(LibraryTest, FileChangedBetweenScanAndUse) {
    const QString path = writeSession("a.ses", [](TSession& s) { SetPattern(s, 21, "Riff", 7); });
    auto library = scanned();
    const auto found = library->search({"riff"});
    ASSERT_EQ(found.size(), 1u);
    const QByteArray before = ReadAll(path);
    const QDateTime modified = QFileInfo(path).lastModified();

    FreshElement fresh = library->readElement(found[0]);
    EXPECT_EQ(fresh.status, FreshElement::Fresh);
    EXPECT_EQ(fresh.fullName, "Riff");
    EXPECT_EQ(fresh.lines, QStringList{QString::fromStdString(StepLine("Patt", 21, 7))});

    // Another element changed: the file is read again, this element still holds what was found.
    writeSession("a.ses", [](TSession& s) {
        SetPattern(s, 21, "Riff", 7);
        SetPattern(s, 22, "New", 8);
    });
    fresh = library->readElement(found[0]);
    EXPECT_EQ(fresh.status, FreshElement::Reread);
    EXPECT_TRUE(fresh.usable());
    EXPECT_EQ(Elements(library->search({"new"})), QStringList{"a.ses pattern:22"});

    // The element itself changed: reported, not used.
    writeSession("a.ses", [](TSession& s) { SetPattern(s, 21, "Riff", 9); });
    fresh = library->readElement(found[0]);
    EXPECT_EQ(fresh.status, FreshElement::Changed);
    EXPECT_FALSE(fresh.usable());
    EXPECT_TRUE(fresh.message.contains("pattern:21")) << fresh.message.toStdString();
    EXPECT_EQ(fresh.lines, QStringList{QString::fromStdString(StepLine("Patt", 21, 9))});

    // Gone: reported and out of the library.
    ASSERT_TRUE(QFile::remove(path));
    fresh = library->readElement(found[0]);
    EXPECT_EQ(fresh.status, FreshElement::Gone);
    EXPECT_TRUE(library->search({"riff"}).empty());
    EXPECT_EQ(library->fileCount(), 0);
    Q_UNUSED(before);
    Q_UNUSED(modified);
}

// Values are compared as the range check leaves them, as the window holds an element once it is used:
// a value out of range in one file and the value it is set to in another are the same values.
TEST_F(LibraryTest, ValuesAreComparedAsTheRangeCheckLeavesThem) {
    const QString oddFile = writeSession("odd.ses", [](TSession& s) {
        SetPattern(s, 21, "Odd", 7);
        s.Patterns[0]->StrLine.Line.replace(8, 2, "0"); // pattern type 0: out of range, set to 20
    });
    writeSession("even.ses", [](TSession& s) { SetPattern(s, 30, "Even", 7); });
    auto library = scanned();
    for (int i = 0; i < 2; ++i) { // the database, then the index in memory
        const std::vector<LibraryElement> odd = library->search({"odd"});
        ASSERT_EQ(odd.size(), 1u);
        EXPECT_EQ(odd[0].same, 1);
        EXPECT_EQ(Elements(library->same(ElementKind::Pattern, odd[0].valuesHash, odd[0].file, 21)),
                  QStringList{"even.ses pattern:30"});
    }
    // Held with the range check off (a window so set), the element is looked up as it is indexed.
    TSession raw;
    ASSERT_TRUE(LoadSessionFile(oddFile, raw).ok);
    const TPattern& held = *raw.Patterns[0];
    ASSERT_FALSE(held.RangeCheck);
    EXPECT_NE(ElementValuesHash(held, ElementKind::Pattern), library->search({"odd"})[0].valuesHash);
    EXPECT_EQ(IndexedValuesHash(held, ElementKind::Pattern), library->search({"odd"})[0].valuesHash);
    EXPECT_EQ(held.StrLine.Line.substr(8, 2), "0,") << "the element held is left as it was";
}

// A search lists at most its limit and counts every element it found, from the database and from the
// index in memory alike.
TEST_F(LibraryTest, ASearchListsAtMostItsLimitAndCountsAll) {
    copies(3);
    auto library = scanned();
    std::vector<QStringList> listed;
    for (int i = 0; i < 2; ++i) { // the database, then the index in memory
        size_t total = 0;
        listed.push_back(Elements(library->search({"preset"}, {}, 5, &total)));
        EXPECT_EQ(total, 24u);
        EXPECT_TRUE(library->search({"preset"}, ElementKind::Pattern, 5, &total).empty());
        EXPECT_EQ(total, 0u);
    }
    const std::vector<LibraryElement> all = library->search({"preset"});
    ASSERT_EQ(all.size(), 24u);
    const QStringList first = Elements({all.begin(), all.begin() + 5});
    EXPECT_EQ(listed, (std::vector<QStringList>{first, first}));
}

// Searches after the first look in what the library keeps in memory: every change is seen, made by
// another connection (a scan) or by the library itself (an element read again).
TEST_F(LibraryTest, RepeatedSearchesSeeEveryChange) {
    writeSession("a.ses", [](TSession& s) { SetPattern(s, 21, "Riff", 7); });
    auto library = scanned();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Elements(library->search({"riff"})), QStringList{"a.ses pattern:21"});
    EXPECT_GT(library->searchMemory(), 0);

    writeSession("b.ses", [](TSession& s) { SetPattern(s, 22, "Riff two", 8); });
    EXPECT_TRUE(library->scan().ok());
    EXPECT_EQ(Elements(library->search({"riff"})), (QStringList{"a.ses pattern:21", "b.ses pattern:22"}));

    const LibraryElement found = library->search({"two"}).at(0);
    writeSession("b.ses", [](TSession& s) {
        SetPattern(s, 22, "Riff two", 8);
        SetPattern(s, 23, "Fresh", 9);
    });
    EXPECT_EQ(library->readElement(found).status, FreshElement::Reread);
    EXPECT_EQ(Elements(library->search({"fresh"})), QStringList{"b.ses pattern:23"});
}

// The window's way: the index is loaded on another thread and handed over. Searches then never load
// it themselves, and never answer from an index older than the database.
TEST_F(LibraryTest, AnIndexLoadedElsewhereIsUsedOnlyWhileCurrent) {
    writeSession("a.ses", [](TSession& s) { SetPattern(s, 21, "Riff", 7); });
    auto library = scanned();
    int asked = 0;
    library->setSearchIndexLoader([&] { ++asked; });
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Elements(library->search({"riff"})), QStringList{"a.ses pattern:21"});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(library->searchMemory(), 0);

    LibrarySearchIndexPtr index;
    std::thread([&] { index = LoadLibrarySearchIndex(library->path()); }).join();
    ASSERT_TRUE(index);
    library->setSearchIndex(index);
    EXPECT_TRUE(library->searchIndexCurrent());
    const std::vector<LibraryElement> found = library->search({"riff"});
    EXPECT_EQ(Elements(found), QStringList{"a.ses pattern:21"});
    EXPECT_EQ(asked, 2);
    EXPECT_GT(library->searchMemory(), 0);

    // Another program's scan puts it out of date: the database answers, and a new one is asked for.
    writeSession("b.ses", [](TSession& s) { SetPattern(s, 21, "Riff", 7); });
    EXPECT_TRUE(ScanLibrary(library->path()).ok());
    EXPECT_FALSE(library->searchIndexCurrent());
    const std::vector<LibraryElement> now = library->search({"riff"});
    EXPECT_EQ(Elements(now), (QStringList{"a.ses pattern:21", "b.ses pattern:21"}));
    EXPECT_EQ(now.at(0).same, 1);
    EXPECT_EQ(found.at(0).same, 0);
    EXPECT_EQ(asked, 3);
}

TEST_F(LibraryTest, ScanNeverWritesASessionFile) {
    const QString path = writeSession("a.ses", [](TSession& s) { SetPattern(s, 21, "Riff", 7); });
    const QByteArray before = ReadAll(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    auto library = scanned();
    library->readElement(library->search({"riff"}).at(0));
    library->scan();
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    EXPECT_EQ(QDir(tree()).entryList(QDir::Files), QStringList{"a.ses"});
}

// Unchanged files are skipped, changed ones read, gone ones removed; refused files are listed with
// their reasons and the scan goes on.
TEST_F(LibraryTest, RescanReadsOnlyWhatChanged) {
    writeSession("a.ses");
    const QString b = writeSession("b.ses");
    const QString c = writeSession("c.ses");
    WriteAll(tree() + "/notes.txt", "not a session\n");
    WriteAll(tree() + "/broken.ses", "<?xml version=\"1.0\"?>\n<other>\n");
    QByteArray cut = ReadAll(c);
    cut.truncate(cut.indexOf("<Patterns>"));
    cut += "</ZOLT_Session_v1.0>\r\n";
    WriteAll(tree() + "/cut.ses", cut);
    {
        // Larger than any session file may be: refused from its size (a sparse file, nothing written).
        QFile big(tree() + "/big.ses");
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(ReadAll(c));
        ASSERT_TRUE(big.resize(qint64(17) << 20));
    }

    ScanSummary first;
    auto library = scanned(&first);
    EXPECT_EQ(first.read, 3);
    EXPECT_EQ(first.refused, 3);
    const std::pair<const char*, const char*> reasons[] = {
        {"big.ses", "too large to be read"},
        {"broken.ses", "not a session file: line 1 lacks <?xml"},
        {"cut.ses", "incomplete: Error in getting Pattern"}};
    ASSERT_EQ(first.refusedFiles.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(QFileInfo(first.refusedFiles[i].path).fileName(), reasons[i].first);
        EXPECT_TRUE(first.refusedFiles[i].reason.contains(reasons[i].second))
            << first.refusedFiles[i].reason.toStdString();
    }
    EXPECT_EQ(library->fileCount(), 3);

    ScanSummary second = library->scan();
    EXPECT_EQ(second.read, 0);
    EXPECT_EQ(second.unchanged, 3);
    EXPECT_EQ(second.refused, 3); // still listed, from what the library holds
    EXPECT_EQ(second.removed, 0);

    writeSession("b.ses", [](TSession& s) { s.Presets[0]->Name = "Changed"; });
    // Same size and time would hide a change; this one moves the time on.
    QFile(b).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    ASSERT_TRUE(QFile::remove(c));
    second = library->scan();
    EXPECT_EQ(second.read, 1);
    EXPECT_EQ(second.unchanged, 1);
    EXPECT_EQ(second.removed, 1);
    EXPECT_EQ(Elements(library->search({"changed"})), QStringList{"b.ses preset:1"});
    EXPECT_EQ(countRows("SELECT count(*) FROM elements"), 2 * SessionElementCount);
}

TEST_F(LibraryTest, LinkLoopsAndUnreadableFoldersAreReportedNotFatal) {
    writeSession("a/one.ses");
    writeSession("b/two.ses");
    ASSERT_EQ(::symlink("..", QFile::encodeName(tree() + "/a/up").constData()), 0);
    ASSERT_EQ(::symlink("../b", QFile::encodeName(tree() + "/a/b-again").constData()), 0);
    ScanSummary s;
    auto library = scanned(&s);
    EXPECT_EQ(s.read, 2); // b reached twice, read once
    ASSERT_EQ(s.problems.size(), 1) << s.problems.join('\n').toStdString();
    EXPECT_TRUE(s.problems[0].contains("/a/up")) << s.problems[0].toStdString();

    if (::geteuid() == 0) GTEST_SKIP() << "running as root: a folder without permissions is still readable";
    QDir().mkpath(tree() + "/closed");
    writeSession("closed/three.ses");
    QFile::setPermissions(tree() + "/closed", QFileDevice::Permissions());
    s = library->scan();
    QFile::setPermissions(tree() + "/closed",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(s.ok());
    EXPECT_EQ(s.problems.filter("closed").size(), 1) << s.problems.join('\n').toStdString();
}

TEST_F(LibraryTest, AMissingFolderKeepsItsFilesUntilItIsBack) {
    writeSession("a.ses");
    auto library = scanned();
    ASSERT_TRUE(QDir(tree()).rename(tree(), tree() + "-away"));
    ScanSummary s = library->scan();
    EXPECT_EQ(s.removed, 0);
    EXPECT_EQ(s.problems.size(), 1);
    EXPECT_EQ(library->fileCount(), 1);
    ASSERT_FALSE(library->removeFolders({tree()}));
    EXPECT_EQ(library->fileCount(), 0);
    EXPECT_TRUE(library->folders().isEmpty());
}

TEST_F(LibraryTest, CancelledScanKeepsWhatWasCommitted) {
    copies(600);
    Library library(db());
    ASSERT_TRUE(library.open().ok());
    ASSERT_FALSE(library.addFolders({tree()}));
    int seen = 0;
    ScanHooks hooks;
    hooks.progress = [&](int done, int, const QString&) { seen = std::max(seen, done); };
    hooks.cancelled = [&] { return seen >= 300; };
    const ScanSummary cancelled = library.scan(hooks);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_GT(cancelled.read, 0);
    EXPECT_LT(cancelled.read, 600);
    // Every file in the library is whole: all its elements or none of them.
    EXPECT_EQ(library.fileCount(), cancelled.read);
    EXPECT_EQ(countRows("SELECT count(*) FROM elements"), cancelled.read * SessionElementCount);
    const ScanSummary rest = library.scan();
    EXPECT_FALSE(rest.cancelled);
    EXPECT_EQ(rest.read, 600 - cancelled.read);
    EXPECT_EQ(rest.unchanged, cancelled.read);
    EXPECT_EQ(library.fileCount(), 600);
}

TEST_F(LibraryTest, TwoScansAtOnceLoseNothing) {
    copies(100);
    {
        Library library(db());
        ASSERT_TRUE(library.open().ok());
        ASSERT_FALSE(library.addFolders({tree()}));
    }
    ScanSummary one, two;
    std::thread a([&] { one = ScanLibrary(db()); });
    std::thread b([&] { two = ScanLibrary(db()); });
    a.join();
    b.join();
    EXPECT_TRUE(one.ok()) << one.error.toStdString();
    EXPECT_TRUE(two.ok()) << two.error.toStdString();
    EXPECT_EQ(countRows("SELECT count(*) FROM files"), 100);
    EXPECT_EQ(countRows("SELECT count(*) FROM elements"), 100 * SessionElementCount);
}

TEST_F(LibraryTest, LockedDatabaseWaitsThenSaysSo) {
    writeSession("a.ses");
    Library library(db(), 200);
    ASSERT_TRUE(library.open().ok());
    ASSERT_FALSE(library.addFolders({tree()}));
    const QString holder = QStringLiteral("holder");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", holder);
        other.setDatabaseName(db());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
        const auto error = library.addFolders({tree()});
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->contains("in use by another program")) << error->toStdString();
        EXPECT_TRUE(error->contains(db())) << error->toStdString();
        const ScanSummary s = library.scan();
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.error.contains("in use by another program")) << s.error.toStdString();
        // Searching reads a snapshot: the write lock does not stop it.
        EXPECT_TRUE(library.search({"x"}).empty());
        ASSERT_TRUE(q.exec("ROLLBACK"));
        // Held so that nobody else can even read it: still never rebuilt, not even when asked to.
        library.close();
        ASSERT_TRUE(q.exec("PRAGMA locking_mode = EXCLUSIVE"));
        ASSERT_TRUE(q.exec("BEGIN EXCLUSIVE"));
        ASSERT_TRUE(q.exec("INSERT INTO generation(n) VALUES(0)"));
        ASSERT_TRUE(q.exec("COMMIT"));
        Library asked(db(), 200);
        EXPECT_EQ(asked.open(true).code, LibraryStatus::Locked);
        EXPECT_FALSE(QFileInfo::exists(db() + ".bak"));
        ASSERT_TRUE(q.exec("PRAGMA locking_mode = NORMAL"));
        ASSERT_TRUE(q.exec("DELETE FROM generation WHERE n = 0"));
    }
    ASSERT_TRUE(library.open().ok());
    QSqlDatabase::removeDatabase(holder);
    EXPECT_EQ(library.folders(), QStringList{tree()});
    EXPECT_FALSE(library.addFolders({dir.path()}));
    EXPECT_TRUE(library.scan().ok());
    EXPECT_EQ(library.fileCount(), 1);
}

// A damaged, foreign or newer database is never misread and only replaced on the user's word.
TEST_F(LibraryTest, CorruptForeignAndNewerDatabases) {
    // A damaged database: its header is whole, pages further in are not.
    damagedLibrary();
    const QByteArray damaged = ReadAll(db());
    {
        Library library(db());
        ASSERT_EQ(library.open().code, LibraryStatus::Ready) << "the header alone looks right";
        EXPECT_TRUE(library.search({"riff"}).empty());
        EXPECT_EQ(library.lastError(), librarytexts::NotALibrary(db())) << "never the database's own text";
        EXPECT_TRUE(library.lastErrorDamaged());
        const LibraryStatus s = library.open(true);
        EXPECT_EQ(s.code, LibraryStatus::Ready) << s.message.toStdString();
        EXPECT_EQ(s.backup, db() + ".bak");
        EXPECT_TRUE(library.folders().isEmpty());
        EXPECT_TRUE(library.lastError().isEmpty());
    }
    EXPECT_EQ(ReadAll(db() + ".bak"), damaged) << "the damaged library is kept whole";
    ASSERT_TRUE(QFile::remove(db()));
    QFile::remove(db() + "-wal");
    QFile::remove(db() + "-shm");
    const QString name = QStringLiteral("setup");
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", name);
        c.setDatabaseName(db());
        ASSERT_TRUE(c.open());
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec("CREATE TABLE notes(text TEXT)"));
        ASSERT_TRUE(q.exec("INSERT INTO notes VALUES('keep me')"));
    }
    QSqlDatabase::removeDatabase(name);
    {
        Library library(db());
        const LibraryStatus s = library.open();
        EXPECT_EQ(s.code, LibraryStatus::Foreign);
        EXPECT_TRUE(s.message.contains(db()));
    }
    EXPECT_EQ(countRows("SELECT count(*) FROM notes"), 1);
    {
        Library library(db());
        EXPECT_EQ(library.open(true).code, LibraryStatus::Ready);
        EXPECT_FALSE(library.addFolders({dir.path()}));
    }
    {
        // The other program's database is kept, and opens as it was.
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", name);
        c.setDatabaseName(db() + ".bak");
        ASSERT_TRUE(c.open());
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec("SELECT text FROM notes") && q.next());
        EXPECT_EQ(q.value(0).toString(), "keep me");
    }
    QSqlDatabase::removeDatabase(name);
    // A later version's library is left alone.
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", name);
        c.setDatabaseName(db());
        ASSERT_TRUE(c.open());
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec("PRAGMA user_version = " + QString::number(LibrarySchemaVersion + 1)));
    }
    QSqlDatabase::removeDatabase(name);
    {
        Library library(db());
        EXPECT_EQ(library.open().code, LibraryStatus::Newer);
    }
    EXPECT_EQ(countRows("SELECT count(*) FROM folders"), 1);
}

TEST_F(LibraryTest, OlderSchemaIsRebuiltWithItsFolders) {
    writeSession("a.ses", [](TSession& s) { SetPattern(s, 21, "Riff", 7); });
    const QString name = QStringLiteral("old");
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", name);
        c.setDatabaseName(db());
        ASSERT_TRUE(c.open());
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec("PRAGMA application_id = 1515146324")); // 0x5A4F4C54, "ZOLT"
        ASSERT_TRUE(q.exec("PRAGMA user_version = " + QString::number(LibrarySchemaVersion - 1)));
        ASSERT_TRUE(q.exec("CREATE TABLE folders(path TEXT)"));
        q.prepare("INSERT INTO folders VALUES(?)");
        q.addBindValue(tree());
        ASSERT_TRUE(q.exec());
        // An element table of another layout, with a row that would be misread as a match.
        ASSERT_TRUE(q.exec("CREATE TABLE elements(name TEXT, file TEXT)"));
        ASSERT_TRUE(q.exec("INSERT INTO elements VALUES('Riff', 'x')"));
    }
    QSqlDatabase::removeDatabase(name);
    Library library(db());
    EXPECT_EQ(library.open().code, LibraryStatus::Rebuilt);
    EXPECT_EQ(library.folders(), QStringList{tree()});
    EXPECT_TRUE(library.search({"riff"}).empty());
    EXPECT_TRUE(library.scan().ok());
    EXPECT_EQ(Elements(library.search({"riff"})), QStringList{"a.ses pattern:21"});
    library.close();
    EXPECT_EQ(countRows("PRAGMA user_version"), LibrarySchemaVersion);
    EXPECT_EQ(countRows("SELECT count(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'"), 1);
}

TEST_F(LibraryTest, UnwritableFolderSaysWhere) {
    Library library(dir.filePath("no/such/folder/Library.sqlite"));
    const LibraryStatus s = library.open();
    EXPECT_EQ(s.code, LibraryStatus::Unwritable);
    EXPECT_TRUE(s.message.contains(dir.filePath("no/such/folder"))) << s.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no")));
}

// The library file is a regular file or nothing: anything else is neither opened for writing nor
// replaced, and a file that is no database is never rebuilt, whatever the user answers.
TEST_F(LibraryTest, OnlyARegularFileIsALibraryAndOnlyADatabaseIsRebuilt) {
    const QString session = writeSession("Gig.ses");
    const QByteArray sessionBytes = ReadAll(session);
    const QString fifo = dir.filePath("fifo"), folder = dir.filePath("folder"), text = dir.filePath("notes");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(folder);
    WriteAll(text, "SQLite"); // shorter than a database's header
    QFile::link("/proc/self/status", dir.filePath("proc-link"));
    const struct {
        QString path;
        LibraryStatus::Code code;
    } cases[] = {
        {fifo, LibraryStatus::NotAFile},
        {folder, LibraryStatus::NotAFile},
        {"/proc/self/status", LibraryStatus::NotAFile},
        {dir.filePath("proc-link"), LibraryStatus::NotAFile},
        {session, LibraryStatus::Other},
        {text, LibraryStatus::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        for (bool rebuild : {false, true}) {
            Library library(c.path);
            LibraryStatus s;
            EXPECT_TRUE(zolt::test::ReturnsWithoutWaiting(fifo, [&] { s = library.open(rebuild); }));
            EXPECT_EQ(s.code, c.code);
            EXPECT_FALSE(s.rebuildable());
            EXPECT_TRUE(s.message.contains(c.path)) << s.message.toStdString();
            EXPECT_FALSE(s.message.contains("rebuild")) << s.message.toStdString();
            for (const char* suffix : {"-wal", "-shm", "-journal", ".bak"})
                EXPECT_FALSE(QFileInfo::exists(c.path + suffix)) << suffix;
        }
    }
    EXPECT_EQ(ReadAll(session), sessionBytes);
    EXPECT_EQ(ReadAll(text), "SQLite");
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A scan reads regular files only, through the one safe open, and lists every file it skipped.
TEST_F(LibraryTest, AScanListsEveryFileItSkippedAndNeverWaits) {
    writeSession("a.ses");
    const QString fifo = tree() + "/fifo.ses";
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/proc/self/status", tree() + "/kernel.ses"));
    ASSERT_TRUE(QFile::link("/proc/self", tree() + "/proc-folder"));
    // A name that is not UTF-8: it cannot be read by its text, and never seems removed.
    const QByteArray latin1 = QFile::encodeName(tree()) + "/caf\xe9.ses";
    {
        const QByteArray bytes = ReadAll(tree() + "/a.ses");
        const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    auto library = std::make_unique<Library>(db());
    ASSERT_TRUE(library->open().ok());
    ASSERT_FALSE(library->addFolders({tree()}));
    ScanSummary s;
    EXPECT_TRUE(zolt::test::ReturnsWithoutWaiting(fifo, [&] { s = ScanLibrary(db()); }));
    EXPECT_EQ(s.read, 1);
    QStringList refused;
    for (const RefusedFile& r : s.refusedFiles)
        refused << QFileInfo(r.path).fileName() + ": " +
                       (r.reason.startsWith("Cannot read") ? r.reason.mid(r.reason.lastIndexOf("\": ") + 3)
                                                           : r.reason);
    refused.sort();
    EXPECT_EQ(refused, (QStringList{QString::fromUtf8("caf\xef\xbf\xbd.ses: ") + librarytexts::NameNotUtf8,
                                    "fifo.ses: it is a pipe (FIFO), not a regular file, and is not read",
                                    "kernel.ses: " + filetexts::SpecialFileSystemReason}));
    EXPECT_EQ(s.refused, 3);
    EXPECT_EQ(s.problems, QStringList{librarytexts::SystemFolder(tree() + "/proc-folder")});
    const ScanSummary again = library->scan();
    EXPECT_EQ(again.removed, 0);
    EXPECT_EQ(again.refused, 3);
    EXPECT_EQ(again.unchanged, 1);
    ::unlink(latin1.constData()); // a name the temporary folder's own removal cannot spell
}

// What refused a file can change without its size or time changing (permissions, a lock): a refused
// file is read again at every scan. A file rewritten with the same size and a new time is read again.
TEST_F(LibraryTest, ARefusedFileIsTriedAgainAndANewTimeIsAChange) {
    const QString path = writeSession("a.ses", [](TSession& s) { s.Presets[0]->Name = "AAAA"; });
    const QByteArray good = ReadAll(path);
    const QDateTime time = QFileInfo(path).lastModified();
    QByteArray bad = good;
    bad.replace("<Patterns>", "<Patterns_>"); // same size after its end tag is cut by one too
    bad.replace("</Patterns>", "</Pattern>");
    ASSERT_EQ(bad.size(), good.size());
    auto rewrite = [&](const QByteArray& bytes, const QDateTime& when) {
        WriteAll(path, bytes);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    rewrite(bad, time);
    ScanSummary s;
    auto library = scanned(&s);
    EXPECT_EQ(s.refused, 1);
    rewrite(good, time);
    s = library->scan();
    EXPECT_EQ(s.read, 1) << "refused before, with the same size and time";
    EXPECT_EQ(s.refused, 0);
    EXPECT_EQ(Elements(library->search({"aaaa"})), QStringList{"a.ses preset:1"});

    QByteArray renamed = good;
    renamed.replace("AAAA", "BBBB");
    rewrite(renamed, time.addSecs(7));
    s = library->scan();
    EXPECT_EQ(s.read, 1) << "same size, new time";
    EXPECT_EQ(Elements(library->search({"bbbb"})), QStringList{"a.ses preset:1"});
    EXPECT_TRUE(library->search({"aaaa"}).empty());
}

// A folder removed (by another program) while a scan runs gets none of its files written back.
TEST_F(LibraryTest, AFolderRemovedDuringAScanStaysRemoved) {
    writeSession("a.ses");
    writeSession("sub/b.ses");
    Library library(db());
    ASSERT_TRUE(library.open().ok());
    ASSERT_FALSE(library.addFolders({tree()}));
    Library other(db());
    ASSERT_TRUE(other.open().ok());
    bool removed = false;
    ScanHooks hooks;
    hooks.progress = [&](int, int, const QString&) {
        if (removed) return;
        removed = true;
        EXPECT_FALSE(other.removeFolders({tree()}));
    };
    const ScanSummary s = library.scan(hooks);
    EXPECT_TRUE(s.ok()) << s.error.toStdString();
    EXPECT_TRUE(removed);
    EXPECT_TRUE(library.folders().isEmpty());
    EXPECT_EQ(library.fileCount(), 0);
    EXPECT_EQ(countRows("SELECT count(*) FROM files"), 0);
}

// What only reads opens the library for reading: a library on a read-only disk or of mode 444 can be
// searched, and such an open writes nothing.
TEST_F(LibraryTest, AReadOnlyOpenSearchesAndWritesNothing) {
    writeSession("a.ses", [](TSession& s) { SetPattern(s, 21, "Riff", 7); });
    { auto library = scanned(); }
    const QByteArray before = ReadAll(db());
    ASSERT_TRUE(QFile::setPermissions(db(), QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    {
        Library library(db());
        ASSERT_EQ(library.open(false, true).code, LibraryStatus::Ready);
        EXPECT_EQ(Elements(library.search({"riff"})), QStringList{"a.ses pattern:21"});
        EXPECT_EQ(library.folders(), QStringList{tree()});
        EXPECT_TRUE(library.addFolders({dir.path()})) << "opened for reading only";
    }
    EXPECT_EQ(ReadAll(db()), before);
    if (::geteuid() != 0) {
        Library library(db());
        EXPECT_EQ(library.open().code, LibraryStatus::Unwritable) << "opened for writing, it says so";
    }
    QFile::setPermissions(db(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace
