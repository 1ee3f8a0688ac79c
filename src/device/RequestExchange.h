#pragma once
// Every command the program sends to the device goes through here: one command, then collecting
// its answer into the link's receive buffer, then judging it.
//
// Collecting: the command's wait (SleepTimeGet for read commands, SleepTimeGSend for element lines
// and store commands, whatever the caller set for the presets dump) is the deadline for the FIRST
// byte: a device silent that long has not answered. A read command is given the idle gap on top
// before it counts as unanswered, so that a slow line (whose first bytes take longer to come) is
// not taken for a silent device. Once bytes come, the answer ends as soon as it is complete (a line
// with "SUCCESS" or "ERR" for element lines and store commands; every expected line of a dump; the
// "<SN" line of the serial number), or when no byte came for IdleGapMs. A dump that is known to be
// incomplete is given IncompleteGapMs between bytes instead: its bytes keep coming on a slow line,
// and it is collected to its end whatever the line's speed.
// Waiting runs the clock's local event loop, so the window stays responsive meanwhile.
//
// An answer belongs to the command it answers. The device answers in the order it was sent
// commands; a try that got no answer within its wait still owes one. Answers that come while a
// command is being retried are that command's (whichever of its tries they answer). Answers still
// owed when a command is over are awaited before the next command goes out (for at most
// OwedAnswerMs() after the last of those tries was sent), shown on the console as late answers and
// never taken as the answer of a later command.
//
// Answers that are still owed when that time is over leave the exchange out of step: the device has
// dropped those commands, or it answers later still, and which of the two cannot be told from a
// "SUCCESS" or "ERR". The serial number request "<n>" is sent then: its answer names itself, and the
// device answers in order, so whatever comes before it answered the earlier commands. Until it has
// come (it is awaited for ResyncMs, or as long as an owed answer if that is longer; each later
// request asks once more and awaits that answer as long) nothing else is sent and every request
// counts as unanswered.
//
// What the line brings unasked is no answer either: bytes waiting when the port is opened are
// thrown away, and before the next request the line is drained until it has been quiet for the
// idle gap (right after opening, when nothing was waiting and nothing comes, OpenQuietMs is
// enough). A line that has been quiet since the last answer costs no wait at all.
//
// A device that sends without end (noise: lines longer than any the device sends, or that never
// end, see ReceiveBuffer) makes no progress of an answer: a wait that gets only noise ends as a
// silence ends, and LastNoiseBytes() says how much came. CancelRequested is asked in every wait:
// when it says stop, the wait ends at once (wake the clock to make it look) and the request counts
// as cancelled.
//
// One exchange at a time: a request made while another is collecting (from a click handled during
// the wait) is refused without touching the port or the buffer; it returns Busy (or true from
// RequestDump, with LastRefused() set) and shows a status text.

#include "device/ReceiveBuffer.h"

#include <QString>

#include <functional>

namespace zolt {

class DeviceLink;

class RequestExchange {
public:
    static constexpr int RetryCount = 5;
    // Right after opening, with nothing waiting: how long the line must stay quiet before the first
    // request (a device still sending to an earlier program shows itself at once).
    static constexpr int OpenQuietMs = 20;
    // Out of step: how long the serial number request's answer is awaited at least (the late answers
    // before it come first).
    static constexpr int ResyncMs = 2000;

    // SendOnce results.
    static constexpr int Accepted = 0;  // a line held "SUCCESS" (before any line with "ERR")
    static constexpr int NoVerdict = 1; // lines came, none held "SUCCESS" or "ERR"
    static constexpr int Refused = 2;   // a line held "ERR" (before any line with "SUCCESS")
    static constexpr int Silent = 100;  // nothing came
    // SendRequest results besides Accepted and RetryCount.
    static constexpr int NotConnected = -1;
    // SendOnce and SendRequest: refused because another exchange is collecting; nothing was sent.
    static constexpr int Busy = -2;

    enum class Collected { Answer, Silent, Lost, Busy, NotOpen, Cancelled };
    // Why the last SendRequest did not get its command accepted.
    enum class Failure { None, Refused, Silent, Lost, NotConnected, Cancelled };
    // Decides from what has arrived so far whether the answer is complete.
    using Completion = std::function<bool(const ReceiveBuffer&)>;

    explicit RequestExchange(DeviceLink& link) : m_link(link) {}

    // One try: send text, collect, judge. Shows "ERROR: ZOLT Failed to answer..." when nothing came
    // and the error option is on; appends the deciding line to the console.
    int SendOnce(const QString& text);
    // Up to RetryCount tries for an element line or store command: 0 accepted, RetryCount when no
    // try was accepted (SendFailed set, summary on the console and, with the error option, in one
    // message box), NotConnected, or Busy. A device lost meanwhile ends the tries at once. When
    // every try stayed unanswered, answers still owed to them are awaited before giving up: a late
    // "SUCCESS" accepts the command, a late "ERR" refuses it.
    int SendRequest(const QString& text);
    // A read command whose whole answer is wanted ("<a>" ... "<d>", "b"). True when nothing came back
    // (message "There has been an error trying to get the " + what, unless reportSilence is false),
    // when the device was lost, or when refused (LastRefused()); false when not connected (nothing
    // happens) or when answered: the buffer then holds the answer's lines and the console shows them.
    bool RequestDump(const QString& command, const QString& what, bool reportSilence = true);

    // The building block of all of the above and of the identification: clears the buffer, sends
    // command, waits up to firstByteMs for the first byte (a read command: the idle gap more), then
    // collects until complete(buffer) (when given) or the idle gap.
    Collected Collect(const QString& command, int firstByteMs, const Completion& complete, bool read = true);

    bool Collecting() const { return m_phase != Phase::Idle; }
    // Asked in every wait; true ends the wait and the request at once (a Cancel button, a signal).
    std::function<bool()> CancelRequested;
    bool Cancelled() const { return CancelRequested && CancelRequested(); }
    // Noise (bytes that made no line of an answer) received during the last Collect, SendOnce,
    // SendRequest or RequestDump.
    qint64 LastNoiseBytes() const { return m_noise; }
    bool LastRefused() const { return m_lastRefused; }
    Failure LastFailure() const { return m_lastFailure; }

    // The port was opened; `discarded` bytes were waiting and have been thrown away.
    void PortOpened(qint64 discarded);
    // Bytes that arrived while no answer was being collected (the link hands them over).
    void Unasked(const QByteArray& bytes);
    // True while arriving bytes are the answer being collected (the link's buffer takes them).
    bool TakingAnswer() const { return m_phase == Phase::Answer; }

    // How long after its last try was sent an owed answer is still awaited: all the tries of a
    // command, and at least as long as the device has been seen to take, plus the idle gap.
    int OwedAnswerMs() const;

    // Completion rules.
    static bool HasVerdict(const ReceiveBuffer& buffer);    // a complete line with "SUCCESS" or "ERR"
    static Completion DumpComplete(const QString& command); // empty for commands without a known size

    // Traffic since the link was made (benchmarks, zoltctl's summary).
    qint64 BytesSent = 0;
    qint64 BytesReceived = 0;
    // Answers that came after their command was over (each shown on the console).
    int LateAnswers = 0;

private:
    enum class Phase { Idle, Settling, Answer };
    struct Wait {
        int firstByteMs = 0;
        int graceMs = 0; // more time for the first byte before the answer counts as silent
        Completion complete;
        int quietMs = 0; // no byte for this long ends the answer
    };
    // The tries of one command.
    struct Tries {
        qint64 id = 0;
        QString text;
        int sent = 0;
        int answered = 0; // answer lines received for them
        qint64 lastSent = 0;
        QList<qint64> sentAt; // when each try went out
        qint64 silentAt = 0;  // a read command: when it was given up as unanswered
        int owed() const { return qMax(0, sent - answered); }
    };
    // Counts n more answer lines for tries, in the order the tries were sent, and learns from them
    // how late the device answers.
    void answeredNow(Tries& tries, int n);

    Collected collect(const QString& command, const Wait& wait, qint64 request);
    int tryOnce(Tries& tries);
    // Takes the answers of the current tries that came after the last one was over; the result of
    // the first verdict among them, or Silent.
    int awaitOwed(Tries& tries);
    void keepOwed(const Tries& tries);
    void settle(qint64 request);
    // Sends the serial number request that brings the exchange back in step (once).
    void startResync(const QString& owedBy, qint64 request);
    // Takes everything up to its answer as late answers; keeps the exchange out of step while it has
    // not come.
    void awaitResync();
    void pull();

    DeviceLink& m_link;
    Phase m_phase = Phase::Idle;
    bool m_lastRefused = false;
    Failure m_lastFailure = Failure::None;
    qint64 m_nextRequest = 0;
    Tries m_owed;            // answers the last command's tries still owe
    Tries m_owedRead;        // a read command that went unanswered (id 0: none)
    ReceiveBuffer m_unasked; // what came while no answer was being collected
    qint64 m_unaskedBytes = 0;
    qint64 m_lastUnasked = 0;
    bool m_opened = false; // no request since the port was opened
    qint64 m_openedAt = 0;
    bool m_waitingAtOpen = false;
    qint64 m_lateness = 0;     // the longest a try waited for its answer on this connection
    bool m_wrote = false;      // the last collect sent its command
    qint64 m_lastSentAt = 0;   // when it did
    bool m_resyncSent = false; // out of step: the serial number request is out, its answer not in
    qint64 m_resyncDeadline = 0;
    QString m_resyncFor;        // the command whose answers were owed
    qint64 m_resyncRequest = 0; // the request that last sent the serial number request
    qint64 m_noise = 0;         // noise during the current request
};

} // namespace zolt
