/*
 * Sends a session's elements to the device as text requests and reports, kind by kind, which
 * numbers were confirmed and which were not. The public commands turn away a click while another
 * command runs, open a Run that resets the shared report and flags, and then call the lower-case
 * workers, which rely on that Run being open. Before a line or store command goes out the workers
 * ask CancelBefore, and after it they ask Absent whether going on makes sense. A run that ends
 * early still enters the remaining numbers as not confirmed, so the closing message can name them.
 */
#include "device/SessionStore.h"

#include "device/ErrorLog.h"
#include "device/SessionTexts.h"

namespace zolt {
namespace T = sessiontexts;

namespace {

constexpr int ConfirmedResult = 0;
// The third result, -1 for not connected, matches neither constant: the element is then
// unconfirmed, but it is not counted or logged as a send error.
constexpr int GaveUpResult = 5; // SendRequest's result after five unaccepted tries

// The slot counts from 0. Presets must not be passed: they are not single-line elements, and the
// default branch would index ChordSeqs with their slot.
TSingleLineElement& ElementAt(TSession& s, DumpKind kind, int slot) {
    switch (kind) {
    case DumpKind::Patterns:
        return *s.Patterns[slot];
    case DumpKind::Rhythms:
        return *s.Rhythms[slot];
    default:
        return *s.ChordSeqs[slot];
    }
}

// The number is padded to two digits, so pattern 7 gives "<STRPatt07>". An empty result means that
// the kind has no store command, and storeAll tests for exactly that.
QString StoreCommand(DumpKind kind, int number) {
    const QString nn = QString("%1").arg(number, 2, 10, QChar('0'));
    switch (kind) {
    case DumpKind::Patterns:
        return "<STRPatt" + nn + ">";
    case DumpKind::Rhythms:
        return "<STRRhym" + nn + ">";
    default:
        return {}; // presets have their own run; chord sequences need no store command
    }
}

} // namespace

// Also true for a report in which nothing was tried, since only entries in NotConfirmed count
// against it.
bool StoreReport::AllConfirmed() const {
    for (const auto& list : NotConfirmed)
        if (!list.empty()) return false;
    return true;
}

// Kinds appear in DumpKind order and those with nothing missing are left out; the text is empty
// when no kind has an entry.
QString StoreReport::NotConfirmedText() const {
    QStringList parts;
    for (int k = 0; k < DumpKindCount; ++k)
        if (!NotConfirmed[k].empty())
            parts << T::KindPlural(DumpKind(k)) + " " + T::NumberList(NotConfirmed[k]);
    return parts.join("; ");
}

QString StoreReport::StoredText() const {
    QStringList parts;
    for (int k = 0; k < DumpKindCount; ++k)
        if (!Stored[k].empty()) parts << T::KindPlural(DumpKind(k)) + " " + T::NumberList(Stored[k]);
    return parts.join("; ");
}

// A command's report and cancel request live as long as the command. The runs of a whole-session
// send share one report, so a cancel stops all of them. While a command runs, a lost device is
// said by the command, once, with what was stored.
struct SessionStore::Run {
    // command: one of the store commands (not a single preset sent for the element send, which
    // leaves the loss to the link to say).
    Run(SessionStore& s, int total, bool command = true) : store(s), holds(command && s.m_depth == 0) {
        // The initialiser of holds has read m_depth before this increment, so both tests see the
        // same outermost level. A nested Run must not reset anything, or it would wipe what the
        // outer command has already reported.
        if (store.m_depth++ == 0) {
            store.m_report = {};
            store.m_cancel = false;
            store.m_answered = false;
            store.m_wasConnected = store.m_link.Connected();
            // The starting mark for Absent: bytes that came before this command are no sign that
            // the device is there now.
            store.m_bytesSeen = store.m_link.BytesReceived();
            store.m_done = 0;
            store.m_total = total;
            if (holds) store.m_link.HoldLossMessage(true);
        }
    }
    // Runs after the command's SayDeviceGone, because the Run is a local of the command. Until
    // then the loss message stays held and m_depth keeps other clicks out, even while a closing
    // message box is open.
    ~Run() {
        --store.m_depth;
        if (holds) store.m_link.HoldLossMessage(false);
    }
    SessionStore& store;
    const bool holds;
};

// Tells whether the run must stop. Call it once, directly after each SendRequest, because it reads
// that request's failure and moves the byte mark on.
bool SessionStore::Absent(int result) {
    const SessionLink::SendFailure f = m_link.LastSendFailure();
    const qint64 received = m_link.BytesReceived();
    const bool bytesCame = received > m_bytesSeen;
    // Moved on even when the request succeeded, so that bytesCame speaks of the latest request
    // alone.
    m_bytesSeen = received;
    // A refusal is an answer too. Noise is not: a device that has sent only noise still ends as
    // DeviceAbsent below, because m_answered is tested before bytesCame.
    if (result == ConfirmedResult || f == SessionLink::SendFailure::Refused) m_answered = true;
    if (result != GaveUpResult || f != SessionLink::SendFailure::Silent) return false;
    // Every element after this one would wait out all its tries as well: a store of the whole
    // session would take minutes to say what one element shows.
    if (!m_answered) {
        m_report.DeviceAbsent = true;
        return true;
    }
    // A device that sent anything (noise, an answer too late) is still there: only that element failed.
    if (bytesCame) return false;
    // Example: pattern 1's line is accepted, then the next request gets five silent tries and not
    // one byte. The device did answer earlier, so this is StoppedAnswering, not DeviceAbsent.
    m_report.StoppedAnswering = true;
    return true;
}

// Takes a slot counted from 0 and enters element numbers. The slot itself is included, so the
// caller must not have entered it already, or it would be listed twice.
void SessionStore::NotConfirmedFrom(DumpKind kind, int from) {
    const int first = kind == DumpKind::Patterns || kind == DumpKind::Rhythms ? PatternBaseNumber : 1;
    for (int s = from; s < SlotCount(kind); ++s)
        m_report.NotConfirmed[size_t(kind)].push_back(first + s);
}

// Shows at most one message, the first that applies: absent, lost, stopped answering. Call it
// after the remaining numbers are entered, since the texts list them.
bool SessionStore::SayDeviceGone() {
    // Set before the early return below, so the report records the loss even when the message is
    // switched off.
    if (m_wasConnected && !m_link.Connected()) m_report.Lost = true;
    if (!SayDeviceGoneAtEnd) return m_report.DeviceGone();
    if (m_report.DeviceAbsent) {
        m_dialogs.message(T::StoreDeviceAbsent(m_link.PortName(), m_link.LastNoiseBytes()));
        return true;
    }
    if (m_report.Lost) {
        m_dialogs.message(
            T::StoreLost(m_link.PortName(), m_report.StoredText(), m_report.NotConfirmedText()));
        return true;
    }
    if (m_report.StoppedAnswering) {
        m_dialogs.message(
            T::StoreStoppedAnswering(m_link.PortName(), m_report.StoredText(), m_report.NotConfirmedText()));
        return true;
    }
    return false;
}

// The match is case-sensitive and the first hit wins; a name with none of the three parts means
// presets.
DumpKind SessionStore::KindOfButton(const QString& objectName) {
    if (objectName.contains("Pat")) return DumpKind::Patterns;
    if (objectName.contains("Rhy")) return DumpKind::Rhythms;
    if (objectName.contains("Seq")) return DumpKind::ChordSeqs;
    return DumpKind::Presets;
}

// Once true, it stays true for the rest of the run, because StoppedAt keeps the first element that
// was stopped. Only that first call writes to the console and status, so nested workers can all
// ask without repeating it. The caller enters the unconfirmed numbers.
bool SessionStore::CancelBefore(const QString& element) {
    if (CancelRequested && CancelRequested()) m_cancel = true;
    if (!m_cancel && m_report.StoppedAt.isEmpty()) return false;
    if (m_report.StoppedAt.isEmpty()) {
        m_report.StoppedAt = element;
        m_link.ConsoleAppend(T::StoreCancelled(element));
        Status(T::StoreCancelled(element));
    }
    return true;
}

void SessionStore::Advance() {
    ++m_done;
    if (Progress) Progress(m_done, m_total);
}

// For single-line kinds, Shift sends the lines without store commands. For presets it sends only
// preset 1, as the index passed on is 0.
void SessionStore::bStoreClick(DumpKind kind, bool shiftDown) {
    if (!m_link.Connected()) {
        m_dialogs.message(T::StoreNotConnected);
        return;
    }
    if (kind == DumpKind::Presets) return bStorePresetsClick(shiftDown, 0);
    StoreAllElements(kind, !shiftDown);
}

// Must be asked before the command opens its own Run, which raises m_depth. For the same reason
// the workers call each other and not the public commands, which would be refused here.
bool SessionStore::Refused() {
    if (m_depth == 0) return false;
    // A click handled while a run waits for the device: the run goes on, the click does nothing.
    Status(T::StoreBusy);
    return true;
}

void SessionStore::StoreAllElements(DumpKind kind, bool store) {
    if (Refused()) return;
    Run run(*this, SlotCount(kind));
    storeAll(kind, store);
    SayDeviceGone();
}

void SessionStore::storeAll(DumpKind kind, bool store) {
    const auto k = size_t(kind);
    m_link.ConsoleAppend(" ");
    int ErrorCount = 0;
    QStringList entries; // written to the log as they happen; kept for the cancel note
    const int count = SlotCount(kind);
    // NotConfirmedFrom uses the same first numbers; the two must agree, or the report would name
    // the wrong elements.
    const int first = kind == DumpKind::ChordSeqs ? 1 : PatternBaseNumber;
    const ErrorLog log(ProgramDir);
    bool stoppedEarly = false;

    for (int slot = 0; slot < count; ++slot) {
        const int number = first + slot;
        TSingleLineElement& element = ElementAt(m_session, kind, slot);
        if (CancelBefore(T::ElementName(kind, number))) {
            for (int s = slot; s < count; ++s)
                m_report.NotConfirmed[k].push_back(first + s);
            stoppedEarly = true;
            break;
        }
        // Brings StrLine.Line up to date with the element before it is read on the next line.
        element.BuildLine();
        const QString L = QString::fromStdString(element.StrLine.Line);
        const QString S = StoreCommand(kind, number);
        Status(T::SavingElement(kind, number));

        QString E;
        int r = m_link.SendRequest(L);
        bool confirmed = r == ConfirmedResult;
        if (Absent(r)) {
            // Nothing has answered in this command: no device there. Said once when the command
            // ends, logged once here.
            NotConfirmedFrom(kind, slot);
            log.Append(m_report.DeviceAbsent
                           ? T::NoAnswerEntry(T::ElementName(kind, number), m_link.LastNoiseBytes())
                           : T::StoppedAnsweringEntry(T::ElementName(kind, number)));
            log.Append(T::Summary(kind, TimeStamp ? TimeStamp() : QString(), DeviceFileName));
            return;
        }
        // Reached with this result only when the device refused the line, was lost, or sent some
        // bytes during the tries; plain silence has already returned above.
        if (r == GaveUpResult) {
            // From the first error on, no store command is sent, though the remaining lines still
            // are. If the third pattern fails, the first two stay stored and the later ones are
            // entered as not confirmed.
            ++ErrorCount;
            E = T::EntryA(kind, number, L);
        } else if (store && !S.isEmpty() && ErrorCount == 0 && r == ConfirmedResult) {
            // The line has been accepted but not stored, so this slot counts among the unconfirmed
            // ones.
            if (CancelBefore(T::ElementName(kind, number))) {
                for (int s = slot; s < count; ++s)
                    m_report.NotConfirmed[k].push_back(first + s);
                stoppedEarly = true;
                break;
            }
            r = m_link.SendRequest(S);
            confirmed = r == ConfirmedResult;
            if (Absent(r)) {
                // The line was taken, the store command got no answer at all: the device stopped.
                NotConfirmedFrom(kind, slot);
                log.Append(T::StoppedAnsweringEntry(T::ElementName(kind, number)));
                log.Append(T::Summary(kind, TimeStamp ? TimeStamp() : QString(), DeviceFileName));
                return;
            }
            if (r == GaveUpResult) {
                ++ErrorCount;
                E = T::EntryB(kind, number, L);
            }
        } else if (store && !S.isEmpty()) {
            confirmed = false; // sent to the buffer, but no longer stored after an earlier error
        }
        // A chord sequence is kept as soon as its line is accepted; the others only by their store command.
        if (confirmed && (kind == DumpKind::ChordSeqs || (store && !S.isEmpty())))
            m_report.Stored[k].push_back(number);
        // With store false, an accepted pattern or rhythm enters neither list: it was taken, but
        // nothing was stored.
        if (!confirmed) m_report.NotConfirmed[k].push_back(number);
        Advance();

        if (!E.isEmpty()) {
            m_link.ConsoleAppend(E);
            if (BreakOnSendError) {
                m_dialogs.message(E);
                // Starts one slot further on, because the current number was entered above. This
                // way out writes neither the log entry nor the summary.
                for (int s = slot + 1; s < count; ++s)
                    m_report.NotConfirmed[k].push_back(first + s);
                return;
            }
            log.Append(E);
            entries << E;
        }
    }

    // After a cancel, CancelBefore has already set the status, and it must not be overwritten.
    if (!stoppedEarly) {
        const auto& missed = m_report.NotConfirmed[k];
        Status(missed.empty() ? T::SavingComplete(kind) : T::SavingIncomplete(kind, T::NumberList(missed)));
    }
    if (ErrorCount > 0) {
        QStringList summary = T::Summary(kind, TimeStamp ? TimeStamp() : QString(), DeviceFileName);
        // The cancel note goes in just before the summary's last line, so the summary must not be
        // empty.
        if (stoppedEarly) summary.insert(summary.size() - 1, T::StoreCancelled(m_report.StoppedAt));
        log.Append(summary);
        // A lost device is said once by the command, with what was stored and what was not.
        if (m_link.Connected()) m_dialogs.message(T::ErrorsOccured(ErrorCount));
    }
}

// Opens its Run with command false, so the link reports a lost device itself. False can mean
// refused, cancelled or not confirmed.
bool SessionStore::StorePreset(int n, bool store) {
    if (Refused()) return false;
    Run run(*this, 1, false);
    return storePreset(n, store);
}

// Takes the preset number counted from 1. The layer lines go first, stopping at the first one not
// accepted, and the store command follows only when all were accepted.
bool SessionStore::storePreset(int n, bool store) {
    const auto k = size_t(DumpKind::Presets);
    const QString element = T::ElementName(DumpKind::Presets, n);
    m_link.ConsoleAppend("");
    m_link.ConsoleAppend(T::SendPreset(n));
    TPreset& preset = *m_session.Presets[n - 1];
    bool confirmed = true;
    // -1 means no request failed, which also holds after a cancel; 1 and up name the layer whose
    // line failed; 0 stands for the store command.
    m_failedLayer = -1;
    m_failure = SessionLink::SendFailure::None;
    for (int layer = 0; layer < PresetLayerCount && confirmed; ++layer) {
        if (CancelBefore(element)) {
            m_report.NotConfirmed[k].push_back(n);
            return false;
        }
        preset.BuildLine();
        const int r = m_link.SendRequest(QString::fromStdString(preset.Layers[layer].Line));
        confirmed = r == ConfirmedResult;
        if (Absent(r)) {
            m_failedLayer = layer + 1;
            m_failure = m_link.LastSendFailure();
            m_report.NotConfirmed[k].push_back(n);
            // Presets go to the log only when no device is there at all (as every kind does then).
            if (m_report.DeviceAbsent) {
                const ErrorLog log(ProgramDir);
                log.Append(T::NoAnswerEntry(element, m_link.LastNoiseBytes()));
                log.Append(
                    T::Summary(DumpKind::Presets, TimeStamp ? TimeStamp() : QString(), DeviceFileName));
            }
            return false;
        }
        if (!confirmed) {
            m_failedLayer = layer + 1;
            m_failure = m_link.LastSendFailure();
        }
        if (r == GaveUpResult) {
            const QString t = T::PresetNotSaved(n);
            m_link.ConsoleAppend(t);
            if (ShowErrors) m_dialogs.message(t);
        }
    }
    if (confirmed && store) {
        // All layers were accepted, but without the store command the preset is not saved, so it
        // is entered as not confirmed.
        if (CancelBefore(element)) {
            m_report.NotConfirmed[k].push_back(n);
            return false;
        }
        // Unlike in StoreCommand the number is not padded: preset 7 gives "<STRPre7>".
        const int r = m_link.SendRequest("<STRPre" + QString::number(n) + ">");
        confirmed = r == ConfirmedResult;
        if (Absent(r)) {
            m_failedLayer = 0;
            m_failure = m_link.LastSendFailure();
            m_report.NotConfirmed[k].push_back(n);
            return false;
        }
        if (!confirmed) {
            m_failedLayer = 0;
            m_failure = m_link.LastSendFailure();
        }
        if (r == GaveUpResult) {
            const QString t = T::PresetCouldNotSave(n);
            m_link.ConsoleAppend(t);
            if (ShowErrors) m_dialogs.message(t);
        }
    }
    if (confirmed && store) m_report.Stored[k].push_back(n);
    if (!confirmed) m_report.NotConfirmed[k].push_back(n);
    return confirmed;
}

void SessionStore::bStorePresetsClick(bool shiftDown, int currentPreset) {
    if (Refused()) return;
    Run run(*this, shiftDown ? 1 : PresetSlots);
    storePresets(shiftDown, currentPreset);
    SayDeviceGone();
}

void SessionStore::storePresets(bool shiftDown, int currentPreset) {
    m_link.ConsoleAppend(" ");
    if (!m_link.Connected()) return;
    m_link.ClearBuffer();
    if (shiftDown) {
        // currentPreset counts from 0 and storePreset from 1. The false leaves out the store
        // command, so the preset only reaches the device's buffer.
        storePreset(currentPreset + 1, false);
        Advance();
        if (!m_report.Cancelled()) Status(T::CurrentPresetInBuffer);
        return;
    }
    for (int n = 1; n <= PresetSlots; ++n) {
        // Also catches a cancel made inside the previous preset. If preset 3 was stopped between
        // layers, storePreset entered 3 itself, and this loop enters 4 onwards.
        if (CancelBefore(T::ElementName(DumpKind::Presets, n))) {
            for (int m = n; m <= PresetSlots; ++m)
                m_report.NotConfirmed[size_t(DumpKind::Presets)].push_back(m);
            return;
        }
        Status(T::SavingPreset(n));
        storePreset(n, true);
        Advance();
        if (m_report.DeviceAbsent || m_report.StoppedAnswering) {
            // storePreset has already entered n, so the rest starts at n + 1.
            for (int m = n + 1; m <= PresetSlots; ++m)
                m_report.NotConfirmed[size_t(DumpKind::Presets)].push_back(m);
            return;
        }
    }
    // A cancel inside the last preset is not seen by the loop's own check, as no further pass
    // follows; this keeps its status from being replaced.
    if (m_report.Cancelled()) return;
    const auto& missed = m_report.NotConfirmed[size_t(DumpKind::Presets)];
    Status(missed.empty() ? T::SavingComplete(DumpKind::Presets)
                          : T::SavingIncomplete(DumpKind::Presets, T::NumberList(missed)));
}

void SessionStore::bSendZOLTSessionClick(bool shiftDown, int currentPreset) {
    if (!m_link.Connected() || Refused()) return;
    // One Run spans all four kinds, so they share the report, the cancel and the progress total.
    Run run(*this, (shiftDown ? 1 : PresetSlots) + PatternSlots + RhythmSlots + ChordSeqSlots);
    auto labels = [&](const QString& text) {
        if (UpdateDeviceFileLabels) UpdateDeviceFileLabels(text);
    };
    labels(T::PleaseWaitSending);
    storePresets(shiftDown, currentPreset);
    for (DumpKind kind : {DumpKind::Patterns, DumpKind::Rhythms, DumpKind::ChordSeqs}) {
        if (m_report.Cancelled() || m_report.DeviceAbsent || m_report.StoppedAnswering ||
            !m_link.Connected()) {
            // Kinds that are skipped are entered in full, so the closing message names them too
            // and AllConfirmed cannot be true.
            NotConfirmedFrom(kind, 0);
            continue;
        }
        storeAll(kind, true);
    }
    // The order matters: a device that is gone outranks a cancel, and a cancel outranks single
    // unconfirmed elements, so the user gets one closing message instead of several.
    if (SayDeviceGone()) {
        labels(T::SessionNotAllStoredLabel);
    } else if (m_report.Cancelled()) {
        m_dialogs.message(T::StoreCancelled(m_report.StoppedAt) + T::CRLF +
                          T::NotAllStored({m_report.NotConfirmedText()}));
        labels(T::SessionSendCancelledLabel);
    } else if (!m_report.AllConfirmed()) {
        m_dialogs.message(T::NotAllStored({m_report.NotConfirmedText()}));
        labels(T::SessionNotAllStoredLabel);
    } else {
        m_dialogs.message(T::AllDataSent);
        labels(T::SessionSentAndSaved);
    }
}

} // namespace zolt
