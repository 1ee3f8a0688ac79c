#pragma once
// Writes a session into the device: each element's line to the device's buffer for its kind, then a
// store command that saves it in flash (chord sequences need none). Failed pattern, rhythm and chord
// sequence runs are written to the error log.

#include "device/DumpFiling.h"
#include "device/SessionLink.h"
#include "files/Dialogs.h"
#include "model/Session.h"

#include <array>
#include <functional>
#include <vector>

namespace zolt {

// What a store run (or a whole-session send) got the device to confirm.
struct StoreReport {
    // Element numbers per kind whose requested action the device did not confirm: the line (buffer
    // runs) or the line and the store command (store runs). Elements never sent are included.
    std::array<std::vector<int>, DumpKindCount> NotConfirmed;
    // Element numbers per kind that the device confirmed as stored in flash.
    std::array<std::vector<int>, DumpKindCount> Stored;
    QString StoppedAt; // "Pattern 27" when a cancel stopped the run there; empty otherwise
    // No request of the command was ever answered and the first element's tries all went unanswered:
    // no device there. The command stopped at once.
    bool DeviceAbsent = false;
    bool Lost = false; // the device went away during the command
    // The device had answered in this command, then an element's tries all went unanswered: it has
    // stopped answering (as good as lost). The command stopped there.
    bool StoppedAnswering = false;
    bool DeviceGone() const { return DeviceAbsent || Lost || StoppedAnswering; }
    bool Cancelled() const { return !StoppedAt.isEmpty(); }
    bool AllConfirmed() const;
    QString NotConfirmedText() const; // "Presets 2; Patterns 23-40"
    QString StoredText() const;       // "Presets 1-8; Patterns 21, 22": confirmed as stored in flash
};

class SessionStore {
public:
    SessionStore(SessionLink& link, TSession& session, Dialogs& dialogs)
        : m_link(link), m_session(session), m_dialogs(dialogs) {}

    // Settings and window state read by the runs; the window keeps them current.
    bool ShowErrors = false;       // "Notify if there are errors sending data to ZOLT"
    bool BreakOnSendError = false; // "Break when a "Send" error occurs"
    QString ProgramDir;            // where ERROR.LOG lives
    QString DeviceFileName;        // named in the error log's summary
    // A command that ends without its device (none answered, or it was lost) says so in one message.
    // Off when the caller runs several commands as one and says it once for all of them.
    bool SayDeviceGoneAtEnd = true;

    std::function<void(const QString&)> ShowStatus;
    std::function<void(const QString&)> UpdateDeviceFileLabels;
    std::function<QString()> TimeStamp; // the summary's time stamp
    // (elements done, elements in the whole command) after every element.
    std::function<void(int done, int total)> Progress;

    // The kind a store button stands for: its name contains "Pat", "Rhy" or "Seq" (else presets).
    static DumpKind KindOfButton(const QString& objectName);

    // Handlers. `shiftDown`: send to the device's buffer only; `currentPreset`: 0-based slot. While
    // one command runs, another one (a click let through by its wait) does nothing but say so.
    void bStoreClick(DumpKind kind, bool shiftDown);
    void bStorePresetsClick(bool shiftDown, int currentPreset);
    void bSendZOLTSessionClick(bool shiftDown, int currentPreset);

    // One kind of patterns, rhythms or chord sequences; `store` false sends the lines only.
    void StoreAllElements(DumpKind kind, bool store);
    // Preset n (1-8): its ten layers, then with `store` the store command. True when the device
    // accepted everything that was sent.
    bool StorePreset(int n, bool store);

    // Asks the running command to stop before its next request (the window's Cancel button, which
    // runs while the exchange waits). The run says where it stopped.
    void RequestCancel() { m_cancel = true; }
    // Polled before every request as well (zoltctl's interrupt key).
    std::function<bool()> CancelRequested;
    const StoreReport& Report() const { return m_report; }
    // Of the last StorePreset that failed: the layer (1-10) whose line was not accepted, 0 for the
    // store command; and why.
    int FailedLayer() const { return m_failedLayer; }
    SessionLink::SendFailure Failure() const { return m_failure; }

private:
    struct Run;     // begins a command: resets the report and the cancel request
    bool Refused(); // a command is already running (its wait lets clicks through)
    void storeAll(DumpKind kind, bool store);
    bool storePreset(int n, bool store);
    void storePresets(bool shiftDown, int currentPreset);
    bool CancelBefore(const QString& element);
    void Status(const QString& text) {
        if (ShowStatus) ShowStatus(text);
    }
    void Advance();
    // After a request: notes whether the device has answered anything in this command, and whether
    // the request's tries all went unanswered, which means that no device is there (nothing answered
    // before) or that it stopped answering (it had): then true, and the command stops.
    bool Absent(int result);
    // Every element of a kind from `from` (0-based slot) on counts as not confirmed.
    void NotConfirmedFrom(DumpKind kind, int from);
    // The one message of a command that ended without a device (absent or lost); true when shown.
    bool SayDeviceGone();

    SessionLink& m_link;
    TSession& m_session;
    Dialogs& m_dialogs;
    StoreReport m_report;
    bool m_cancel = false;
    bool m_answered = false; // a request of this command got an answer
    bool m_wasConnected = false;
    qint64 m_bytesSeen = 0; // the link's bytes received after the last request looked at
    int m_depth = 0;
    int m_done = 0, m_total = 0;
    int m_failedLayer = -1;
    SessionLink::SendFailure m_failure = SessionLink::SendFailure::None;
};

} // namespace zolt
