#pragma once
// Copies the device's whole contents into a session: the four dumps in turn, every received line
// filed into the slot its number names.

#include "device/DumpFiling.h"
#include "device/SessionLink.h"
#include "files/Dialogs.h"
#include "model/Session.h"

#include <functional>
#include <memory>

namespace zolt {

class SessionFetch {
public:
    SessionFetch(SessionLink& link, TSession& session, Dialogs& dialogs)
        : m_link(link), m_session(session), m_dialogs(dialogs) {}

    std::function<void(const QString&)> ShowStatus;
    // (lines received, lines a whole session has) while the dumps come in.
    std::function<void(int done, int total)> Progress;
    // Asked between the dumps; true stops the fetch and puts back what the session held before.
    std::function<bool()> CancelRequested;

    // How the fetch button's fetch ended.
    enum class Outcome {
        NotRun,     // not connected, or another fetch runs: nothing changed
        Cancelled,  // the session holds exactly what it held before
        Nothing,    // no line reached the session: it is as it was
        Incomplete, // some elements got no line (Filing().MissingText() names them) and keep their contents
        Complete,   // every element holds what the device sent
    };
    // The fetch button: connect if needed (connectPort opens the port, no identification), fetch,
    // then, when anything reached the session, standard names and a parse with messages. A
    // conversion error (a number that is not a number) stops it and is thrown on.
    Outcome bFetchSessionClick(const std::function<void()>& connectPort);

    // The four dumps. Does nothing and returns false when not connected. Ends with "Session
    // Received." when every slot got a line; otherwise with a status and one message naming the
    // elements that got none (they keep their contents). Throws ConvertError. While a fetch runs,
    // another one (a click let through by its waits) does nothing but say so. Returns false when
    // cancelled: the session then holds exactly what it held before; as it does when no line of any
    // dump reached it.
    bool FetchSession();
    void FetchPresets();
    void FetchPatterns();
    void FetchRhythms();
    void FetchChordSequences();

    // What the last fetch filed and missed.
    const DumpFiling& Filing() const { return *m_filing; }
    // Kinds of which no line reached the session (the dump was silent, brought nothing usable, or
    // the device was lost before it).
    const QList<DumpKind>& SilentDumps() const { return m_silent; }
    // Dumps of the last fetch that brought anything at all: 0 means the device never answered.
    int AnsweredDumps() const { return m_answered; }
    // Dumps answered with another kind's dump: (asked, sent).
    const QList<QPair<DumpKind, DumpKind>>& WrongDumps() const { return m_wrong; }
    // Any line of the last fetch reached a slot.
    bool AnyFiled() const;
    // The device went away during the last fetch.
    bool Lost() const { return m_lost; }
    // Noise (bytes that made no line) the dumps of the last fetch got.
    qint64 NoiseBytes() const { return m_noise; }

    static constexpr int PresetsDumpWaitMs = 200;
    static constexpr int SessionLineCount =
        PresetSlots * (PresetLayerCount + 1) + PatternSlots + RhythmSlots + ChordSeqSlots;

private:
    void FetchKind(DumpKind kind, const QString& command);
    bool Cancelled() const { return CancelRequested && CancelRequested(); }
    void Status(const QString& text) {
        if (ShowStatus) ShowStatus(text);
    }

    SessionLink& m_link;
    TSession& m_session;
    Dialogs& m_dialogs;
    std::unique_ptr<DumpFiling> m_filing = std::make_unique<DumpFiling>(m_session);
    QList<DumpKind> m_silent;
    QList<QPair<DumpKind, DumpKind>> m_wrong;
    int m_answered = 0;
    bool m_lost = false;
    qint64 m_noise = 0;
    int m_linesBefore = 0; // lines of earlier dumps of this fetch, for the progress
    bool m_running = false;
};

} // namespace zolt
