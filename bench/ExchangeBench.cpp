// The request exchange on a modelled line: one full restore (every element line and store command,
// 173 requests) against zolt-sim at 128000 baud with 2 ms answer latency, through the real serial
// port code. Prints the measured time beside the wire-time bound (bytes both ways at 12800 bytes/s
// plus the device's latency per request) and the floor of a design that always sleeps the full wait.

#include "device/DeviceLink.h"
#include "device/SerialDevicePort.h"
#include "files/Dialogs.h"
#include "model/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

using namespace zolt;

namespace {

// Answers each prompt at once with No or a cancel, so the run can't stall waiting for a user.
// Messages go to standard error, which keeps the results on standard output apart.
class PrintingDialogs : public Dialogs {
public:
    void message(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    bool question(const QString&, const QString&) override { return false; }
    std::optional<QString> saveFileName(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> openFileName(const QString&) override { return {}; }
    std::optional<QString> directory(const QString&) override { return {}; }
    std::optional<QString> text(const QString&, const QString&, const QString&) override { return {}; }
};

// Pads with zeros to at least two digits: 7 gives "07", 12 stays "12".
QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// What a whole-session restore sends, in order.
QStringList RestoreRequests(TSession& s) {
    s.BuildAll();
    QStringList out;
    for (auto& p : s.Presets) {
        for (const TStrLine& l : p->Layers)
            out << QString::fromStdString(l.Line);
        // The store command comes after all layer lines of its preset, and its number is not
        // padded, unlike those of patterns and rhythms below.
        out << "<STRPre" + QString::number(p->Number()) + ">";
    }
    for (auto& p : s.Patterns)
        out << QString::fromStdString(p->StrLine.Line) << "<STRPatt" + TwoDigits(p->Number()) + ">";
    for (auto& r : s.Rhythms)
        out << QString::fromStdString(r->StrLine.Line) << "<STRRhym" + TwoDigits(r->Number()) + ">";
    for (auto& c : s.ChordSeqs)
        out << QString::fromStdString(c->StrLine.Line);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Baud and LatencyMs go both to the simulator and into the bound below, so the two describe
    // the same line.
    constexpr int Baud = 128000, LatencyMs = 2, SleepTimeGSend = 40;

    QProcess sim;
    sim.start(QStringLiteral(ZOLT_SIM_PATH),
              {"--baud", QString::number(Baud), "--latency-ms", QString::number(LatencyMs)});
    if (!sim.waitForStarted(10000) || !sim.waitForReadyRead(10000)) {
        std::fprintf(stderr, "zolt-sim did not start\n");
        return 1;
    }
    // The simulator's first output line carries the port name after a five-character prefix, which
    // mid(5) drops.
    const QString port = QString::fromLocal8Bit(sim.readLine()).trimmed().mid(5);

    SerialDevicePort serial;
    PrintingDialogs dialogs;
    DeviceLink link(serial, dialogs);
    link.ComPort = port;
    link.SleepTimeGSend = SleepTimeGSend;
    link.ConnectPort();
    if (!link.Connected()) {
        sim.terminate();
        sim.waitForFinished();
        return 1;
    }

    TSession session;
    // Built before the timer starts, so that making the lines is not measured.
    const QStringList requests = RestoreRequests(session);
    RequestExchange& ex = link.Exchange();
    // Zeroed after connecting, so that only the restore's own traffic enters the bound.
    ex.BytesSent = ex.BytesReceived = 0;
    int failed = 0;
    QElapsedTimer timer;
    timer.start();
    // A request that is not accepted adds one to the count and the loop goes on, so the time
    // always covers the whole list.
    for (const QString& r : requests)
        failed += ex.SendRequest(r) != RequestExchange::Accepted;
    const double measured = timer.nsecsElapsed() / 1e9;

    link.Disconnect();
    sim.terminate();
    sim.waitForFinished(10000);

    // Length of the list if each request goes out a single time; a larger BytesSent is reported as
    // second tries.
    qint64 once = 0;
    for (const QString& r : requests)
        once += r.size();
    const qint64 bytes = ex.BytesSent + ex.BytesReceived;
    // Ten bits on the wire per byte make 12800 bytes/s; for 173 requests the latency term is 173 *
    // 2 / 1000 = 0.346 s.
    const double bound = double(bytes) / (Baud / 10) + requests.size() * LatencyMs / 1000.0;
    // With 173 requests this is 173 * 40 / 1000 = 6.92 s, so the 4x goal needs a measured time of
    // 1.73 s or less.
    const double floor = requests.size() * SleepTimeGSend / 1000.0;
    std::printf("exchange: full restore, %lld requests, %lld bytes (%lld sent, %lld received), %d failed%s\n",
                (long long)requests.size(), (long long)bytes, (long long)ex.BytesSent,
                (long long)ex.BytesReceived, failed,
                ex.BytesSent > once ? ", some requests needed a second try" : "");
    std::printf("  measured          %7.3f s\n", measured);
    std::printf("  wire-time bound   %7.3f s   ratio %.2fx (goal <= 1.5x)\n", bound, measured / bound);
    std::printf("  fixed-sleep floor %7.3f s   %.1fx faster (goal >= 4x)\n", floor, floor / measured);
    // Only failed requests change the exit code; a missed speed goal is just visible in the
    // printed ratios.
    return failed == 0 ? 0 : 1;
}
