#include "device/RequestExchange.h"

#include "device/DeviceLink.h"
#include "device/DeviceTexts.h"
#include "files/Dialogs.h"

namespace zolt {

namespace T = devtexts;

namespace {

int CountContaining(const QStringList& lines, const QString& what, const QString& unless = {}) {
    int n = 0;
    for (const QString& l : lines)
        if (l.contains(what) && (unless.isEmpty() || !l.contains(unless))) ++n;
    return n;
}

// The result a line gives a try: Accepted, Refused, or NoVerdict.
int Verdict(const QString& line) {
    if (line.contains(T::Success)) return RequestExchange::Accepted;
    if (line.contains(T::Err)) return RequestExchange::Refused;
    return RequestExchange::NoVerdict;
}

} // namespace

bool RequestExchange::HasVerdict(const ReceiveBuffer& buffer) {
    for (const QString& l : buffer.completeLines())
        if (Verdict(l) != NoVerdict) return true;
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

int RequestExchange::OwedAnswerMs() const {
    return int(qMax<qint64>(qMax(m_link.IdleGapMs, RetryCount * m_link.SleepTimeGSend),
                            m_lateness + m_link.IdleGapMs));
}

void RequestExchange::answeredNow(Tries& tries, int n) {
    const qint64 now = m_link.Clock().now();
    for (int i = 0; i < n; ++i, ++tries.answered)
        if (tries.answered < tries.sentAt.size())
            m_lateness = qMax(m_lateness, now - tries.sentAt[tries.answered]);
}

void RequestExchange::PortOpened(qint64 discarded) {
    m_opened = true;
    m_openedAt = m_link.Clock().now();
    m_waitingAtOpen = discarded > 0;
    m_unasked.clear();
    m_unaskedBytes = 0;
    m_owed = {}; // a new connection owes nothing
    m_owedRead = {};
    m_lateness = 0;
    m_resyncSent = false;
}

void RequestExchange::Unasked(const QByteArray& bytes) {
    const qint64 now = m_link.Clock().now();
    // Noise does not keep the line from counting as quiet: a device that never stops sending
    // garbage must not hold up the next request.
    if (m_unasked.append(bytes, now)) m_lastUnasked = now;
    m_unaskedBytes += bytes.size();
}

void RequestExchange::pull() {
    // Bytes the port holds but has not announced yet are taken the same way as announced ones.
    if (m_link.Port().bytesAvailable() > 0) emit m_link.Port().received();
}

void RequestExchange::settle(qint64 request) {
    DevicePort& port = m_link.Port();
    ExchangeClock& clock = m_link.Clock();
    m_phase = Phase::Settling;

    // Answers owed to the tries of an earlier command are that command's, whenever they come.
    if (m_owed.owed() > 0 && m_owed.id != request) {
        const qint64 deadline = m_owed.lastSent + OwedAnswerMs();
        while (port.isOpen() && !Cancelled() && m_unasked.completeLines().size() < m_owed.owed() &&
               clock.now() < deadline) {
            clock.waitUntil(deadline);
            pull();
        }
        const QStringList lines = m_unasked.completeLines();
        const int n = qMin(int(lines.size()), m_owed.owed());
        for (int i = 0; i < n; ++i) {
            m_link.mComIn.append(T::LateAnswer(m_owed.text, lines[i]));
            ++LateAnswers;
        }
        m_unasked.dropLines(n);
        if (m_unasked.isEmpty()) m_unaskedBytes = 0;
        // Answers still owed now were dropped by the device or are later than awaited.
        if (n < m_owed.owed() && port.isOpen() && !Cancelled()) startResync(m_owed.text, request);
        m_owed = {};
    }
    if (m_resyncSent) {
        // Still out of step when a new request comes: ask again, so that a device that was only busy
        // or away for a while is taken back into step; its answer is awaited once per request.
        if (m_resyncRequest != request && clock.now() >= m_resyncDeadline && port.isOpen()) {
            m_resyncSent = false;
            startResync(m_resyncFor, request);
            m_resyncSent = true; // out of step until the answer came, even when the request could not go out
        }
        awaitResync();
    }

    // A read command that went unanswered may still be answered: its answer is no later command's.
    if (m_owedRead.id != 0 && m_owedRead.id != request) {
        // Listened for one idle gap more than the command's own wait, or as long as the device has
        // been seen to take.
        const qint64 deadline =
            qMax(m_owedRead.lastSent + m_lateness, m_owedRead.silentAt) + m_link.IdleGapMs;
        while (port.isOpen() && !Cancelled() && m_unasked.isEmpty() && clock.now() < deadline) {
            clock.waitUntil(deadline);
            pull();
        }
        if (!m_unasked.isEmpty())
            m_link.mComIn.append(T::LateAnswer(m_owedRead.text, m_unasked.lines().value(0)));
        m_owedRead = {};
    }

    // Anything else that came unasked, or may still be on its way to an earlier program when the
    // port has just been opened, answers nothing: wait until the line is quiet.
    if (m_opened || !m_unasked.isEmpty()) {
        const qint64 limit = clock.now() + qMax(0, m_link.MaxAnswerMs);
        for (;;) {
            if (!port.isOpen() || Cancelled()) break;
            const bool seen = m_waitingAtOpen || !m_unasked.isEmpty() || m_unasked.noiseBytes() > 0;
            const qint64 since = m_opened ? qMax(m_openedAt, m_lastUnasked) : m_lastUnasked;
            const int quiet = seen ? m_link.IdleGapMs : qMin(m_link.IdleGapMs, OpenQuietMs);
            const qint64 deadline = qMin(since + quiet, limit);
            if (clock.now() >= deadline) break;
            clock.waitUntil(deadline);
            pull();
        }
        if (m_unaskedBytes > 0) m_link.mComIn.append(T::UnaskedIgnored(m_unaskedBytes));
        m_unasked.clear();
        m_unaskedBytes = 0;
        m_opened = false;
        m_waitingAtOpen = false;
    }
    port.readAll();
    m_link.MemoBuf.clear();
}

void RequestExchange::startResync(const QString& owedBy, qint64 request) {
    if (m_resyncSent) return;
    const QByteArray probe = T::SerialRequest.toLatin1();
    if (!m_link.Port().write(probe)) return;
    BytesSent += probe.size();
    m_resyncSent = true;
    m_resyncFor = owedBy;
    m_resyncRequest = request;
    m_resyncDeadline = m_link.Clock().now() + qMax(OwedAnswerMs(), ResyncMs);
}

void RequestExchange::awaitResync() {
    DevicePort& port = m_link.Port();
    ExchangeClock& clock = m_link.Clock();
    const auto probeAnswer = [this] {
        const QStringList& lines = m_unasked.completeLines();
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(T::SerialTag)) return i;
        return -1;
    };
    // Waited for once, up to its deadline; later requests only look whether it has come since.
    while (port.isOpen() && !Cancelled() && probeAnswer() < 0 && clock.now() < m_resyncDeadline) {
        clock.waitUntil(m_resyncDeadline);
        pull();
    }
    const int at = probeAnswer();
    if (at < 0) return;
    const QStringList lines = m_unasked.completeLines();
    for (int i = 0; i < at; ++i) {
        m_link.mComIn.append(T::LateAnswer(m_resyncFor, lines[i]));
        ++LateAnswers;
    }
    m_unasked.dropLines(at + 1);
    if (m_unasked.isEmpty()) m_unaskedBytes = 0;
    m_resyncSent = false;
}

RequestExchange::Collected RequestExchange::collect(const QString& command, const Wait& wait,
                                                    qint64 request) {
    if (Collecting()) {
        m_lastRefused = true;
        m_link.ShowStatus(T::StillBusy(command));
        return Collected::Busy;
    }
    m_lastRefused = false;
    DevicePort& port = m_link.Port();
    if (!port.isOpen()) return Collected::NotOpen;
    struct Back {
        explicit Back(Phase& p) : p(p) {}
        ~Back() { p = Phase::Idle; }
        Phase& p;
    } back(m_phase);
    ExchangeClock& clock = m_link.Clock();

    settle(request);
    if (Cancelled()) return Collected::Cancelled;
    if (!port.isOpen()) return Collected::Lost;
    // Out of step with the device: an answer now could be one owed to an earlier command.
    if (m_resyncSent) return Collected::Silent;
    m_phase = Phase::Answer;
    const QByteArray bytes = command.toLatin1();
    if (!port.write(bytes)) return port.isOpen() ? Collected::Silent : Collected::Lost;
    BytesSent += bytes.size();
    m_wrote = true;

    const qint64 start = clock.now();
    m_lastSentAt = start;
    const qint64 silentDeadline = start + qMax(0, wait.firstByteMs) + qMax(0, wait.graceMs);
    const qint64 lastDeadline = silentDeadline + qMax(0, m_link.MaxAnswerMs);
    // Noise that comes meanwhile is counted, whatever the end of the wait.
    struct Noise {
        ~Noise() { total += buffer.noiseBytes(); }
        qint64& total;
        const ReceiveBuffer& buffer;
    } noise{m_noise, m_link.MemoBuf};
    while (m_link.MemoBuf.byteCount() == 0) {
        if (Cancelled()) return Collected::Cancelled;
        if (!port.isOpen()) return Collected::Lost;
        if (clock.now() >= silentDeadline) {
            if (wait.graceMs > 0) {
                m_owedRead.id = request;
                m_owedRead.text = command;
                m_owedRead.lastSent = start;
                m_owedRead.silentAt = silentDeadline;
            }
            return Collected::Silent;
        }
        clock.waitUntil(silentDeadline);
        pull();
    }
    for (;;) {
        if (wait.complete && wait.complete(m_link.MemoBuf)) return Collected::Answer;
        if (Cancelled()) return Collected::Cancelled;
        if (!port.isOpen()) return Collected::Lost;
        // LastArrival is the last progress: noise that keeps coming does not hold the answer open.
        const qint64 deadline = qMin(m_link.LastArrival() + qMax(0, wait.quietMs), lastDeadline);
        // What began as an answer may all have turned out to be noise (a line that never ended).
        if (clock.now() >= deadline) return m_link.MemoBuf.isEmpty() ? Collected::Silent : Collected::Answer;
        clock.waitUntil(deadline);
        pull();
    }
}

RequestExchange::Collected RequestExchange::Collect(const QString& command, int firstByteMs,
                                                    const Completion& complete, bool read) {
    Wait w;
    w.firstByteMs = firstByteMs;
    w.graceMs = read ? m_link.IdleGapMs : 0;
    w.complete = complete;
    w.quietMs = read && complete ? qMax(m_link.IdleGapMs, m_link.IncompleteGapMs) : m_link.IdleGapMs;
    m_wrote = false;
    m_noise = 0;
    const Collected got = collect(command, w, ++m_nextRequest);
    if (!read && got != Collected::Busy && got != Collected::NotOpen && got != Collected::Cancelled) {
        // One try of an element line or store command: what it still owes is awaited before the
        // next command, as for SendOnce.
        Tries t;
        t.id = m_nextRequest;
        t.text = command;
        if (m_wrote) {
            t.sent = 1;
            t.lastSent = m_lastSentAt;
            t.sentAt << m_lastSentAt;
        }
        answeredNow(t, int(m_link.MemoBuf.lines().size()));
        keepOwed(t);
    }
    return got;
}

void RequestExchange::keepOwed(const Tries& tries) {
    m_owed = tries.owed() > 0 ? tries : Tries{};
}

int RequestExchange::tryOnce(Tries& tries) {
    Wait w;
    w.firstByteMs = m_link.SleepTimeGSend;
    w.complete = &RequestExchange::HasVerdict;
    w.quietMs = m_link.IdleGapMs;
    m_wrote = false;
    const Collected got = collect(tries.text, w, tries.id);
    if (got == Collected::Busy) return Busy;
    if (got == Collected::Cancelled) return Silent;
    if (m_wrote) {
        ++tries.sent;
        tries.lastSent = m_lastSentAt;
        tries.sentAt << m_lastSentAt;
    }
    const QStringList lines = m_link.MemoBuf.lines();
    answeredNow(tries, int(lines.size()));
    if (lines.isEmpty()) {
        if (m_link.ShowErrors && m_link.Connected() && !Cancelled())
            m_link.dialogs().message(T::FailedToAnswer);
        return Silent;
    }
    for (const QString& l : lines) {
        const int v = Verdict(l);
        if (v != NoVerdict) {
            m_link.mComIn.append(l);
            return v;
        }
    }
    return NoVerdict;
}

int RequestExchange::awaitOwed(Tries& tries) {
    DevicePort& port = m_link.Port();
    ExchangeClock& clock = m_link.Clock();
    struct Back {
        explicit Back(Phase& p) : p(p) {}
        ~Back() { p = Phase::Idle; }
        Phase& p;
    } back(m_phase);
    m_phase = Phase::Answer;
    m_link.MemoBuf.clear();
    const qint64 deadline = tries.lastSent + OwedAnswerMs();
    while (port.isOpen() && !Cancelled() && !HasVerdict(m_link.MemoBuf) && clock.now() < deadline) {
        clock.waitUntil(deadline);
        pull();
    }
    const QStringList lines = m_link.MemoBuf.completeLines();
    answeredNow(tries, int(lines.size()));
    for (const QString& l : lines) {
        const int v = Verdict(l);
        if (v != NoVerdict) {
            m_link.mComIn.append(l);
            ++LateAnswers;
            return v;
        }
    }
    return Silent;
}

int RequestExchange::SendOnce(const QString& text) {
    if (Collecting()) {
        m_lastRefused = true;
        m_link.ShowStatus(T::StillBusy(text));
        return Busy;
    }
    Tries tries;
    tries.id = ++m_nextRequest;
    tries.text = text;
    m_noise = 0;
    const int r = tryOnce(tries);
    keepOwed(tries);
    return r;
}

int RequestExchange::SendRequest(const QString& text) {
    if (!m_link.Connected()) {
        m_lastFailure = Failure::NotConnected;
        return NotConnected;
    }
    if (Collecting()) {
        m_lastRefused = true;
        m_link.ShowStatus(T::StillBusy(text));
        return Busy;
    }
    m_lastFailure = Failure::None;
    m_noise = 0;
    if (Cancelled()) {
        m_lastFailure = Failure::Cancelled;
        return NotConnected;
    }
    m_link.mComIn.append(text);
    Tries tries;
    tries.id = ++m_nextRequest;
    tries.text = text;
    int silences = 0, refusals = 0;
    for (int i = 0; i < RetryCount && m_link.Connected(); ++i) {
        if (Cancelled()) {
            // Stopped by the user: nothing more goes out, and nothing is reported as the device's fault.
            keepOwed(tries);
            m_lastFailure = Failure::Cancelled;
            return NotConnected;
        }
        const int r = tryOnce(tries);
        if (r == Accepted || r == Busy) {
            keepOwed(tries);
            return r;
        }
        if (r == Refused)
            ++refusals;
        else
            ++silences;
    }
    if (refusals == 0 && tries.owed() > 0 && m_link.Connected() && !Cancelled()) {
        // The device may be slower than the wait: the first answer it still owes decides.
        const int late = awaitOwed(tries);
        if (late == Accepted) {
            keepOwed(tries);
            return Accepted;
        }
        if (late == Refused) {
            --silences;
            ++refusals;
        }
    }
    keepOwed(tries);
    m_link.SendFailed = true;
    m_lastFailure = !m_link.Connected() ? Failure::Lost : refusals > 0 ? Failure::Refused : Failure::Silent;
    const QString a = silences > 0 ? T::NoAnswerSummary(text, silences) + T::NoiseNote(m_noise) : QString();
    const QString b = refusals > 0 ? T::ErrSummary(text, refusals) : QString();
    if (!a.isEmpty()) m_link.mComIn.append(a);
    if (!b.isEmpty()) m_link.mComIn.append(b);
    // A lost device has already been reported once; more boxes would say nothing new.
    if (m_link.ShowErrors && m_link.Connected()) m_link.dialogs().message(a + T::CRLF + b);
    return RetryCount;
}

bool RequestExchange::RequestDump(const QString& command, const QString& what, bool reportSilence) {
    if (!m_link.Connected()) return false;
    const Collected got = Collect(command, m_link.SleepTimeGet, DumpComplete(command));
    switch (got) {
    case Collected::Answer:
        m_link.mComIn.replace(m_link.MemoBuf.lines());
        return false;
    case Collected::Silent:
        if (reportSilence) m_link.dialogs().message(T::DumpError(what) + T::NoiseNote(m_noise));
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
    case Collected::Cancelled:
        return true;
    }
    return true;
}

} // namespace zolt
