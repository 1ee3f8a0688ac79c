#include "device/RequestExchange.h"

#include "device/DeviceLink.h"
#include "device/DeviceTexts.h"
#include "files/Dialogs.h"

namespace zolt {

namespace T = devtexts;

namespace {
struct Flag {
    explicit Flag(bool& f) : f(f) { f = true; }
    ~Flag() { f = false; }
    bool& f;
};

int CountContaining(const QStringList& lines, const QString& what, const QString& unless = {}) {
    int n = 0;
    for (const QString& l : lines)
        if (l.contains(what) && (unless.isEmpty() || !l.contains(unless))) ++n;
    return n;
}
int CountVerdicts(const QStringList& lines) {
    int n = 0;
    for (const QString& l : lines)
        if (l.contains(T::Success) || l.contains(T::Err)) ++n;
    return n;
}
} // namespace

void RequestExchange::drainOwedAnswers(const QString& nextCommand) {
    if (m_owed <= 0 || nextCommand == m_owedCommand) return;
    DevicePort& port = m_link.Port();
    ExchangeClock& clock = m_link.Clock();
    m_link.MemoBuf.clear();
    const qint64 deadline = clock.now() + qMax(m_link.IdleGapMs, m_link.SleepTimeGSend);
    while (port.isOpen() && CountVerdicts(m_link.MemoBuf.completeLines()) < m_owed && clock.now() < deadline) {
        clock.waitUntil(deadline);
        pull();
    }
    m_owed = 0;
}

bool RequestExchange::HasVerdict(const ReceiveBuffer& buffer) {
    for (const QString& l : buffer.completeLines())
        if (l.contains(T::Success) || l.contains(T::Err)) return true;
    return false;
}

RequestExchange::Completion RequestExchange::DumpComplete(const QString& command) {
    // Counted the way the fetch files the lines: per preset a "Preset" header and ten "<Pr" layers.
    if (command == QLatin1String("<a>"))
        return [](const ReceiveBuffer& b) {
            const QStringList& l = b.completeLines();
            return CountContaining(l, QStringLiteral("Preset")) >= 8 &&
                   CountContaining(l, QStringLiteral("<Pr"), QStringLiteral("Preset")) >= 80;
        };
    struct Kind {
        const char *command, *tag;
        int count;
    };
    static const Kind kinds[] = {{"<b>", "<Pa", 20}, {"<c>", "<Rh", 20}, {"<d>", "<CS", 5}};
    for (const Kind& k : kinds)
        if (command == QLatin1String(k.command)) {
            const QString tag = QString::fromLatin1(k.tag);
            const int count = k.count;
            return [tag, count](const ReceiveBuffer& b) {
                return CountContaining(b.completeLines(), tag) >= count;
            };
        }
    return {};
}

void RequestExchange::pull() {
    // Bytes the port holds but has not announced yet are taken the same way as announced ones.
    if (m_link.Port().bytesAvailable() > 0) emit m_link.Port().received();
}

RequestExchange::Collected RequestExchange::Collect(const QString& command, int firstByteMs,
                                                    const Completion& complete) {
    if (m_collecting) {
        m_lastRefused = true;
        m_link.ShowStatus(T::StillBusy(command));
        return Collected::Busy;
    }
    m_lastRefused = false;
    DevicePort& port = m_link.Port();
    if (!port.isOpen()) return Collected::NotOpen;
    Flag collecting(m_collecting);
    ExchangeClock& clock = m_link.Clock();

    drainOwedAnswers(command);
    // Whatever is still pending belongs to an earlier answer, never to this one.
    port.readAll();
    m_link.MemoBuf.clear();
    const QByteArray bytes = command.toLatin1();
    if (!port.write(bytes)) return port.isOpen() ? Collected::Silent : Collected::Lost;
    BytesSent += bytes.size();

    const qint64 start = clock.now();
    const qint64 firstDeadline = start + qMax(0, firstByteMs);
    const qint64 lastDeadline = firstDeadline + qMax(0, m_link.MaxAnswerMs);
    while (m_link.MemoBuf.byteCount() == 0) {
        if (!port.isOpen()) return Collected::Lost;
        if (clock.now() >= firstDeadline) return Collected::Silent;
        clock.waitUntil(firstDeadline);
        pull();
    }
    for (;;) {
        if (complete && complete(m_link.MemoBuf)) return Collected::Answer;
        if (!port.isOpen()) return Collected::Lost;
        const qint64 deadline = qMin(m_link.LastArrival() + m_link.IdleGapMs, lastDeadline);
        if (clock.now() >= deadline) return Collected::Answer;
        clock.waitUntil(deadline);
        pull();
    }
}

int RequestExchange::SendOnce(const QString& text) {
    const Collected got = Collect(text, m_link.SleepTimeGSend, &RequestExchange::HasVerdict);
    if (got == Collected::Busy) return Busy;
    const QStringList lines = m_link.MemoBuf.lines();
    if (got != Collected::NotOpen) {
        const int verdicts = CountVerdicts(lines);
        m_owed = qMax(0, (text == m_owedCommand ? m_owed : 0) + 1 - verdicts);
        m_owedCommand = text;
    }
    if (lines.isEmpty()) {
        if (m_link.ShowErrors && m_link.Connected()) m_link.dialogs().message(T::FailedToAnswer);
        return Silent;
    }
    for (const QString& l : lines) {
        if (l.contains(T::Success)) {
            m_link.mComIn.append(l);
            return Accepted;
        }
        if (l.contains(T::Err)) {
            m_link.mComIn.append(l);
            return Refused;
        }
    }
    return NoVerdict;
}

int RequestExchange::SendRequest(const QString& text) {
    if (!m_link.Connected()) return NotConnected;
    if (m_collecting) {
        m_lastRefused = true;
        m_link.ShowStatus(T::StillBusy(text));
        return Busy;
    }
    m_link.mComIn.append(text);
    int silences = 0, refusals = 0;
    for (int i = 0; i < RetryCount && m_link.Connected(); ++i) {
        const int r = SendOnce(text);
        if (r == Accepted) return Accepted;
        if (r == Busy) return Busy;
        if (r == Refused)
            ++refusals;
        else
            ++silences;
    }
    m_link.SendFailed = true;
    const QString a = silences > 0 ? T::NoAnswerSummary(text, silences) : QString();
    const QString b = refusals > 0 ? T::ErrSummary(text, refusals) : QString();
    if (!a.isEmpty()) m_link.mComIn.append(a);
    if (!b.isEmpty()) m_link.mComIn.append(b);
    // A lost device has already been reported once; more boxes would say nothing new.
    if (m_link.ShowErrors && m_link.Connected()) m_link.dialogs().message(a + T::CRLF + b);
    return RetryCount;
}

bool RequestExchange::RequestDump(const QString& command, const QString& what) {
    if (!m_link.Connected()) return false;
    const Collected got = Collect(command, m_link.SleepTimeGet, DumpComplete(command));
    switch (got) {
    case Collected::Answer:
        m_link.mComIn.replace(m_link.MemoBuf.lines());
        return false;
    case Collected::Silent:
        m_link.dialogs().message(T::DumpError(what));
        return true;
    case Collected::Lost:
        // What came before the loss is shown, followed again by the note of the loss.
        if (!m_link.MemoBuf.isEmpty()) {
            m_link.mComIn.replace(m_link.MemoBuf.lines());
            m_link.mComIn.append(T::DeviceLost(m_link.ComPort));
        }
        return true;
    case Collected::Busy:
    case Collected::NotOpen:
        return true;
    }
    return true;
}

} // namespace zolt
