// zolt-soak: repeated store -> fetch -> verify cycles of random sessions through zoltctl against
// zolt-sim with random line faults, all drawn from one seed. After every step it checks that what
// zoltctl did not report as failed is as it said: the device holds what store said it stored, a
// fetched file holds the device's memory, verify's verdict is true, and a failed fetch left the old
// file alone. Prints the figures; exits 1 with the seed to replay when a mismatch went unreported.

#include "files/SessionFile.h"
#include "model/Session.h"
#include "model/StepTools.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <set>

using namespace zolt;

namespace {

// ---- random sessions and faults

// A session whose values are drawn from the source, then brought into range as a load does.
void RandomSession(TSession& s, RandomSource& random) {
    for (auto& p : s.Presets) {
        p->Pad.Strum = random.Upto(8);
        p->Pad.Range = random.Upto(8);
        p->Drone.Position = random.Upto(8);
        p->BuildLine();
    }
    for (auto& e : s.Patterns) {
        for (auto& v : e->Steps)
            v = random.Upto(20);
        e->BuildLine();
    }
    for (auto& e : s.Rhythms) {
        for (auto& v : e->Beats)
            v = random.Upto(127);
        e->BuildLine();
    }
    for (auto& e : s.ChordSeqs) {
        for (auto& r : e->Structure)
            r.Repeats = random.Upto(8);
        e->BuildLine();
    }
    s.SetMessageSink([](const std::string&) {});
    s.BuildAll();
    s.SetRangeCheck(true);
    s.ParseAll(true);
    s.BuildAll();
}

QString Two(int n) {
    return QString("%1").arg(n, 2, 10, QChar('0'));
}

// Where a cycle's faults strike: one element of a store run and the one after it (line trouble
// comes in bursts, and a fault on one command shows in how the next one is answered).
struct Spot {
    int kind;   // 0 presets, 1 patterns, 2 rhythms, 3 chord sequences
    int number; // the first of the two elements
};

Spot RandomSpot(RandomSource& random) {
    const int kind = random.Upto(3);
    switch (kind) {
    case 0:
        return {kind, 1 + random.Upto(PresetSlots - 2)};
    case 3:
        return {kind, 1 + random.Upto(ChordSeqSlots - 2)};
    default:
        return {kind, 21 + random.Upto(PatternSlots - 2)};
    }
}

// A command pattern a fault aims at: the line or the store command of the spot's elements, or now
// and then one dump.
QString RandomTarget(RandomSource& random, const Spot& spot) {
    if (random.Upto(7) == 0) return QString("^<") + QChar('a' + random.Upto(3)) + ">$";
    const int n = spot.number + random.Upto(1);
    const bool store = random.Upto(1) == 1;
    switch (spot.kind) {
    case 0: // layer lines do not say their preset: a count decides which preset's layer it hits
        return store ? "^<STRPre" + QString::number(n) + ">" : "^<PreL" + Two(1 + random.Upto(9)) + "-";
    case 1:
        return (store ? "^<STRPatt" : "^<Patt") + Two(n) + (store ? ">" : "-");
    case 2:
        return (store ? "^<STRRhym" : "^<Rhym") + Two(n) + (store ? ">" : "-");
    default:
        return "^<CSeq" + QString::number(n) + "-";
    }
}

// Noise a device may have left on the line before the port is opened.
const QStringList PendingTexts = {"SUCCESS\\r\\n", "ERR\\r\\n", "Dump Patterns:\\r\\n<Patt21-1,2,3>\\r\\n",
                                  "<CSeq1-0,0>\\r\\n", "\\x7f#~%"};
const int LateMs[] = {30, 120, 400, 900, 1500};

// zolt-sim's options for one cycle, and how many faults they hold.
QStringList RandomFaults(RandomSource& random, int& count) {
    QStringList args;
    count = 0;
    const int rules = random.Upto(3);
    const Spot spot = RandomSpot(random);
    for (int i = 0; i < rules; ++i) {
        static const char* const kinds[] = {"silent", "err", "garbage", "late"};
        const QString kind = kinds[random.Upto(3)];
        QString rule = kind + ":" + RandomTarget(random, spot);
        if (kind == "late") rule += ":" + QString::number(LateMs[random.Upto(4)]);
        const int times = random.Upto(6); // 0: every time
        if (times > 0) rule += ":" + QString::number(times);
        args << "--fault" << rule;
        ++count;
    }
    if (random.Upto(9) == 0) {
        args << "--fault"
             << "hangup-after:" + QString::number(random.Upto(170));
        ++count;
    }
    if (random.Upto(6) == 0) {
        args << "--chunk" << QString::number(1 + random.Upto(7));
        ++count;
    }
    if (random.Upto(4) == 0) {
        args << "--eol" << (random.Upto(1) ? "lf" : "cr");
        ++count;
    }
    if (random.Upto(6) == 0) {
        args << "--pending" << PendingTexts[random.Upto(PendingTexts.size() - 1)];
        ++count;
    }
    args << "--baud" << (random.Upto(9) == 0 ? "128000" : "0");
    return args;
}

// ---- what the device and the files hold

// Per element (session order) its line texts; empty when the file cannot be read whole.
std::vector<QString> ElementTexts(const QString& path) {
    TSession s;
    s.SetMessageSink([](const std::string&) {});
    const LoadOutcome loaded = LoadSessionFile(path, s);
    if (!loaded.ok || !loaded.complete) return {};
    std::vector<QString> texts;
    for (const TElement* e : s.Elements())
        texts.push_back(QString::fromStdString(e->LinesText()));
    return texts;
}

struct KindName {
    const char* plural; // as zoltctl lists elements: "Presets 1-8; Patterns 21, 22"
    const char* single; // as verify names one: "Pattern 23"
    int first, count;
};
const KindName Kinds[] = {{"Presets", "Preset", 1, PresetSlots},
                          {"Patterns", "Pattern", 21, PatternSlots},
                          {"Rhythms", "Rhythm", 21, RhythmSlots},
                          {"Chord Sequences", "Chord Sequence", 1, ChordSeqSlots}};

int ElementIndex(int kind, int number) {
    int base = 0;
    for (int k = 0; k < kind; ++k)
        base += Kinds[k].count;
    return base + number - Kinds[kind].first;
}

QString ElementName(int index) {
    for (const KindName& k : Kinds) {
        if (index < k.count) return QString(k.single) + " " + QString::number(k.first + index);
        index -= k.count;
    }
    return {};
}

// The elements of a list such as "Presets 1-8; Patterns 21, 23-40"; false when it does not read.
bool ParseElementList(const QString& text, std::set<int>& indices) {
    for (const QString& part : text.split("; ", Qt::SkipEmptyParts)) {
        int kind = -1;
        for (int k = 0; k < 4; ++k)
            if (part.startsWith(QString(Kinds[k].plural) + " ")) kind = k;
        if (kind < 0) return false;
        for (const QString& n : part.mid(int(strlen(Kinds[kind].plural)) + 1).split(", ")) {
            const QStringList range = n.split('-');
            bool ok1 = false, ok2 = true;
            const int from = range.value(0).toInt(&ok1);
            const int to = range.size() == 2 ? range[1].toInt(&ok2) : from;
            if (!ok1 || !ok2 || range.size() > 2) return false;
            for (int v = from; v <= to; ++v)
                indices.insert(ElementIndex(kind, v));
        }
    }
    return true;
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// ---- running the programs

struct Run {
    int code = -1;
    QString out, err;
    bool timedOut = false;
};

class Soak {
public:
    Soak(QString bin, QString work, uint32_t seed, bool verbose)
        : m_bin(std::move(bin)), m_work(std::move(work)), m_random(seed), m_verbose(verbose) {}

    // Cycles run, fault options given to the simulators, zoltctl runs that ended with a failure, and
    // checks that found something not as zoltctl reported it.
    int cycles = 0, injected = 0, reported = 0, mismatches = 0;
    bool broken = false; // the soak itself could not go on (a program did not start)

    // One store -> fetch -> verify cycle against a simulator with new faults.
    void Cycle() {
        ++cycles;
        TSession session;
        RandomSession(session, m_random);
        const QString file = QDir(m_work).filePath("session.ses");
        WriteSessionFile(file, session, {"ZOLT ver soak", "The ZOLT serial# = ZS-SOAK-00001"});
        const std::vector<QString> wanted = ElementTexts(file);
        int faults = 0;
        m_sim = RandomFaults(m_random, faults);
        injected += faults;

        QProcess sim;
        if (!StartSim(sim)) return;

        // store
        Run r = Ctl({"store", file, "--program-dir", m_work});
        std::vector<QString> device = Memory();
        if (r.code != 0) ++reported;
        if (r.code == 0) {
            ExpectElements("store said it stored everything", device, wanted, AllElements());
        } else if (r.code == 1) {
            const QRegularExpression notSaved("Not saved: ([^\n]*)");
            std::set<int> failed;
            const auto m = notSaved.match(r.err);
            if (!m.hasMatch() || !ParseElementList(m.captured(1), failed))
                Mismatch("store exited 1 without a list of what it did not save", r);
            std::set<int> claimed = AllElements();
            for (int i : failed)
                claimed.erase(i);
            ExpectElements("store said it stored all but " + m.captured(1), device, wanted, claimed);
        } else if (r.code == 3) {
            // "... was lost. Stored: Presets 1-8; Patterns 21 Not stored: ..." (or "Nothing was stored.")
            const auto m = QRegularExpression("Stored: ([^\n]*?) Not stored:").match(r.err);
            std::set<int> claimed;
            if (m.hasMatch() && !ParseElementList(m.captured(1), claimed))
                Mismatch("store's list of what it stored does not read", r);
            ExpectElements("store said it stored " + m.captured(1), device, wanted, claimed);
        } else {
            Mismatch("store ended with an unexpected exit code", r);
        }

        // fetch, over the file of the last cycle
        const QString fetched = QDir(m_work).filePath("fetched.ses");
        const QByteArray before = ReadBytes(fetched), backupBefore = ReadBytes(BackupPath(fetched));
        r = Ctl({"fetch", "-o", fetched, "--yes"});
        device = Memory();
        if (r.code != 0) ++reported;
        if (r.code == 0) {
            ExpectElements("fetch said it fetched the whole session", ElementTexts(fetched), device,
                           AllElements());
            if (!before.startsWith("(missing)") && ReadBytes(BackupPath(fetched)) != before)
                Mismatch("the file fetch replaced is not its backup", r);
        } else if (r.code == 3) {
            if (ReadBytes(fetched) != before || ReadBytes(BackupPath(fetched)) != backupBefore)
                Mismatch("a fetch that failed changed the output file or its backup", r);
        } else {
            Mismatch("fetch ended with an unexpected exit code", r);
        }

        // verify
        r = Ctl({"verify", file});
        device = Memory();
        if (r.code != 0) ++reported;
        if (r.code == 0 || r.code == 1) {
            QStringList differ, said;
            if (device.size() == wanted.size())
                for (size_t i = 0; i < wanted.size(); ++i)
                    if (device[i] != wanted[i]) differ << "differs: " + ElementName(int(i));
            for (const QString& l : r.out.split('\n', Qt::SkipEmptyParts))
                if (l.startsWith("differs: ")) said << l;
            if (device.empty() || said != differ || (r.code == 0) != differ.isEmpty())
                Mismatch("verify's verdict is not what the device holds (it differs in: " +
                             QString(differ.join(", ")).remove("differs: ") + ")",
                         r);
        } else if (r.code != 3) {
            Mismatch("verify ended with an unexpected exit code", r);
        }
        StopSim(sim);
    }

private:
    static std::set<int> AllElements() {
        std::set<int> all;
        for (int i = 0; i < SessionElementCount; ++i)
            all.insert(i);
        return all;
    }

    bool StartSim(QProcess& sim) {
        const QString memory = QDir(m_work).filePath("device.ses");
        if (!QFile::exists(memory)) {
            // The device starts with a random session as well: the built-in default session holds
            // values out of range, which a fetch (range-checked, as the window's) writes corrected.
            TSession first;
            RandomSession(first, m_random);
            WriteSessionFile(memory, first, {"ZOLT ver soak", "The ZOLT serial# = ZS-SOAK-00001"});
        }
        const QStringList args = QStringList{"--state", memory, "--session", memory} + m_sim;
        sim.start(QDir(m_bin).filePath("zolt-sim"), args);
        if (!sim.waitForStarted(10000)) return Problem("zolt-sim did not start: " + sim.errorString());
        while (!sim.canReadLine())
            if (!sim.waitForReadyRead(10000))
                return Problem("zolt-sim printed no port: " +
                               QString::fromLocal8Bit(sim.readAllStandardError()));
        const QString first = QString::fromLocal8Bit(sim.readLine()).trimmed();
        if (!first.startsWith("PORT ")) return Problem("zolt-sim said " + first);
        m_port = first.mid(5);
        return true;
    }

    void StopSim(QProcess& sim) {
        if (sim.state() == QProcess::NotRunning) return;
        sim.terminate();
        if (!sim.waitForFinished(10000)) {
            sim.kill();
            sim.waitForFinished(10000);
        }
    }

    // The device memory now: the simulator writes it (whole, by renaming) at every store.
    std::vector<QString> Memory() const { return ElementTexts(QDir(m_work).filePath("device.ses")); }

    Run Ctl(QStringList args) {
        args << "--port" << m_port;
        QProcess p;
        p.start(QDir(m_bin).filePath("zoltctl"), args);
        Run r;
        if (!p.waitForStarted(10000)) {
            r.err = "zoltctl did not start: " + p.errorString();
            return r;
        }
        // A whole store run against the slowest faults takes well under a minute.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(10000);
            r.timedOut = true;
        }
        r.code = r.timedOut ? -1 : p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        m_last = "zoltctl " + args.join(' ');
        if (m_verbose)
            std::fprintf(stderr, "cycle %d: %s -> %d\n%s", cycles, qPrintable(m_last), r.code,
                         qPrintable(r.err));
        return r;
    }

    void ExpectElements(const QString& claim, const std::vector<QString>& got,
                        const std::vector<QString>& want, const std::set<int>& which) {
        QStringList wrong;
        if (got.size() != want.size()) {
            wrong << "(the device memory or the file cannot be read)";
        } else {
            for (int i : which)
                if (got[size_t(i)] != want[size_t(i)]) wrong << ElementName(i);
        }
        if (!wrong.isEmpty()) Mismatch(claim + ", but these differ: " + wrong.join(", "), {});
    }

    void Mismatch(const QString& what, const Run& r) {
        ++mismatches;
        std::fprintf(stderr, "MISMATCH in cycle %d: %s\n  zolt-sim %s\n  %s\n%s", cycles, qPrintable(what),
                     qPrintable(m_sim.join(' ')), qPrintable(m_last), qPrintable(r.err));
    }

    bool Problem(const QString& what) {
        std::fprintf(stderr, "zolt-soak: %s\n", qPrintable(what));
        broken = true;
        return false;
    }

    QString m_bin, m_work, m_port, m_last;
    QStringList m_sim;
    RandomSource m_random;
    bool m_verbose;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("zolt-soak");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Repeated store -> fetch -> verify cycles of random sessions against zolt-sim with random faults. "
        "Exits 1 when a data mismatch went unreported.");
    parser.addHelpOption();
    parser.addPositionalArgument("seconds", "How long to run (default 60); the cycle under way is finished.");
    const QCommandLineOption seedOption("seed", "The seed of every random choice (default: from the clock).",
                                        "N");
    const QCommandLineOption binOption(
        "bin", "Where zoltctl and zolt-sim are (default: beside this program).", "DIR");
    const QCommandLineOption keepOption("keep", "Work in DIR and keep its files.", "DIR");
    const QCommandLineOption verboseOption({"v", "verbose"}, "Every zoltctl run and its messages.");
    parser.addOptions({seedOption, binOption, keepOption, verboseOption});
    parser.process(app);

    bool ok = true;
    const QStringList positional = parser.positionalArguments();
    const int seconds = positional.isEmpty() ? 60 : positional.first().toInt(&ok);
    if (!ok || seconds < 0 || positional.size() > 1) {
        std::fprintf(stderr, "zolt-soak: give the seconds as one number\n");
        return 2;
    }
    const uint32_t seed =
        parser.isSet(seedOption) ? parser.value(seedOption).toUInt(&ok) : RandomSource::ClockSeed();
    if (!ok) {
        std::fprintf(stderr, "zolt-soak: --seed takes a number\n");
        return 2;
    }
    const QString bin =
        parser.isSet(binOption) ? parser.value(binOption) : QCoreApplication::applicationDirPath();
    QTemporaryDir temporary;
    const QString work = parser.isSet(keepOption) ? parser.value(keepOption) : temporary.path();
    if (!QDir().mkpath(work)) {
        std::fprintf(stderr, "zolt-soak: cannot make %s\n", qPrintable(work));
        return 2;
    }

    std::printf("soak for %d s, seed %u\n", seconds, seed);
    std::fflush(stdout);
    Soak soak(bin, work, seed, parser.isSet(verboseOption));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < qint64(seconds) * 1000 && !soak.broken)
        soak.Cycle();

    std::printf(
        "cycles run: %d\nfaults injected: %d\nfaults reported: %d\ndata mismatches not reported: %d\n",
        soak.cycles, soak.injected, soak.reported, soak.mismatches);
    if (soak.broken) return 2;
    if (soak.mismatches > 0) {
        std::printf("replay: ./dev soak %d --seed %u\n", seconds, seed);
        return 1;
    }
    return 0;
}
