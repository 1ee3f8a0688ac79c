#pragma once
// Every command the program sends to the device goes through here: one command, then collecting
// its answer into the link's receive buffer, then judging it.
//
// Collecting: the command's wait (SleepTimeGet for read commands, SleepTimeGSend for element lines
// and store commands, whatever the caller set for the presets dump) is the deadline for the FIRST
// byte: a device silent that long has not answered. Once bytes come, the answer ends as soon as it
// is complete (a line with "SUCCESS" or "ERR" for element lines and store commands; every expected
// line of a dump; the "<SN" line of the serial number), or when no byte came for IdleGapMs.
// Waiting runs the clock's local event loop, so the window stays responsive meanwhile.
//
// Late answers: a device slower than the wait is sent the command again; each extra try may still
// be answered. Those owed answers are awaited (for at most the longer of the idle gap and
// SleepTimeGSend) and discarded before another command goes out; a retry of the same command takes
// them as its own answer.
//
// One exchange at a time: a request made while another is collecting (from a click handled during
// the wait) is refused without touching the port or the buffer; it returns Busy (or true from
// RequestDump, with LastRefused() set) and shows a status text.

#include <QString>

#include <functional>

namespace zolt {

class DeviceLink;
class ReceiveBuffer;

class RequestExchange {
public:
    static constexpr int RetryCount = 5;

    // SendOnce results.
    static constexpr int Accepted = 0;  // a line held "SUCCESS" (before any line with "ERR")
    static constexpr int NoVerdict = 1; // lines came, none held "SUCCESS" or "ERR"
    static constexpr int Refused = 2;   // a line held "ERR" (before any line with "SUCCESS")
    static constexpr int Silent = 100;  // nothing came
    // SendRequest results besides Accepted and RetryCount.
    static constexpr int NotConnected = -1;
    // SendOnce and SendRequest: refused because another exchange is collecting; nothing was sent.
    static constexpr int Busy = -2;

    enum class Collected { Answer, Silent, Lost, Busy, NotOpen };
    // Decides from what has arrived so far whether the answer is complete.
    using Completion = std::function<bool(const ReceiveBuffer&)>;

    explicit RequestExchange(DeviceLink& link) : m_link(link) {}

    // One try: send text, collect, judge. Shows "ERROR: ZOLT Failed to answer..." when nothing came
    // and the error option is on; appends the deciding line to the console.
    int SendOnce(const QString& text);
    // Up to RetryCount tries for an element line or store command: 0 accepted, RetryCount when no
    // try was accepted (SendFailed set, summary on the console and, with the error option, in one
    // message box), NotConnected, or Busy. A device lost meanwhile ends the tries at once.
    int SendRequest(const QString& text);
    // A read command whose whole answer is wanted ("<a>" ... "<d>", "b"). True when nothing came back
    // (message "There has been an error trying to get the " + what), when the device was lost, or
    // when refused (LastRefused()); false when not connected (nothing happens) or when answered: the
    // buffer then holds the answer's lines and the console shows them.
    bool RequestDump(const QString& command, const QString& what);

    // The building block of all of the above and of the identification: clears the buffer, sends
    // command, waits up to firstByteMs for the first byte, then collects until complete(buffer)
    // (when given) or the idle gap.
    Collected Collect(const QString& command, int firstByteMs, const Completion& complete);

    bool Collecting() const { return m_collecting; }
    bool LastRefused() const { return m_lastRefused; }

    // Completion rules.
    static bool HasVerdict(const ReceiveBuffer& buffer);    // a complete line with "SUCCESS" or "ERR"
    static Completion DumpComplete(const QString& command); // empty for commands without a known size

    // Traffic since the link was made (benchmarks, zoltctl's summary).
    qint64 BytesSent = 0;
    qint64 BytesReceived = 0;

private:
    void pull();
    // Waits a little for answers still owed to earlier tries, and throws them away.
    void drainOwedAnswers(const QString& nextCommand);
    // Element lines and store commands sent whose verdict has not come yet. A try counted as silent
    // may still be answered late; without this, that late "SUCCESS" would be taken as the answer
    // to the next command, and a command the device never confirmed would count as stored.
    int m_owed = 0;
    QString m_owedCommand; // the command they answer: a retry of it may take them as its own
    DeviceLink& m_link;
    bool m_collecting = false;
    bool m_lastRefused = false;
};

} // namespace zolt
