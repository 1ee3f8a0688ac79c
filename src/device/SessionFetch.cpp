#include "device/SessionFetch.h"

#include "device/DeviceTexts.h"
#include "device/SessionTexts.h"

#include <algorithm>

namespace zolt {
namespace T = sessiontexts;

namespace {

// The line that closes a whole answer of each dump; when it has arrived, collecting can stop at once
// instead of waiting for the line to fall silent.
bool PresetsComplete(const QStringList& lines) {
    if (lines.isEmpty() || !lines.last().contains("<PreL10-")) return false;
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (it->contains("Preset")) return it->endsWith('8');
    return false;
}

QString LastMarker(DumpKind kind) {
    switch (kind) {
    case DumpKind::Patterns:
        return "<Patt40-";
    case DumpKind::Rhythms:
        return "<Rhym40-";
    case DumpKind::ChordSeqs:
        return "<CSeq5-";
    case DumpKind::Presets:
        break;
    }
    return {};
}

// A preset comes as its header line and ten layer lines.
int ExpectedLines(DumpKind kind) {
    return SlotCount(kind) * (kind == DumpKind::Presets ? PresetLayerCount + 1 : 1);
}

// Filing changes only line texts and dump headers (the parse comes after the fetch), so keeping
// those is enough to give a cancelled fetch's session back exactly. No parse here: a session may
// hold a line that does not parse, and a cancel must not fail on it.
struct SessionTexts {
    explicit SessionTexts(const TSession& session) {
        for (const TElement* e : session.Elements()) {
            headers.push_back(e->DumpHeader);
            for (const TStrLine* l : e->LineObjects())
                lines.push_back(l->Line);
        }
    }
    void restore(TSession& session) const {
        size_t h = 0, l = 0;
        for (TElement* e : session.Elements()) {
            e->DumpHeader = headers[h++];
            for (TStrLine* line : e->LineObjects())
                line->Line = lines[l++];
        }
    }
    std::vector<std::string> headers, lines;
};

} // namespace

SessionFetch::Outcome SessionFetch::bFetchSessionClick(const std::function<void()>& connectPort) {
    if (m_running) {
        // A click let through while the fetch waits for the device.
        Status(T::FetchBusy);
        return Outcome::NotRun;
    }
    if (!m_link.Connected() && connectPort) connectPort();
    if (!m_link.Connected()) {
        m_dialogs.message(T::FetchNotConnected);
        return Outcome::NotRun;
    }
    if (!FetchSession()) return Outcome::Cancelled;
    if (!AnyFiled()) return Outcome::Nothing;
    m_session.SetNames();
    m_session.ParseAll(false);
    return m_filing->Complete() ? Outcome::Complete : Outcome::Incomplete;
}

bool SessionFetch::AnyFiled() const {
    return std::any_of(std::begin(AllDumpKinds), std::end(AllDumpKinds),
                       [this](DumpKind k) { return m_filing->KindGotAny(k); });
}

bool SessionFetch::FetchSession() {
    if (!m_link.Connected()) return false;
    if (m_running) {
        Status(T::FetchBusy);
        return false;
    }
    struct Running {
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
        bool& flag;
    } running(m_running);
    m_filing = std::make_unique<DumpFiling>(m_session);
    m_silent.clear();
    m_wrong.clear();
    m_answered = 0;
    m_lost = false;
    m_noise = 0;
    m_linesBefore = 0;
    // A device lost during the fetch is said once, with what the fetch got.
    struct Hold {
        explicit Hold(SessionLink& l) : link(l) { link.HoldLossMessage(true); }
        ~Hold() { link.HoldLossMessage(false); }
        SessionLink& link;
    } hold(m_link);

    // What the session holds now, so that a cancelled fetch can leave it as it was.
    const SessionTexts before(m_session);

    const std::pair<DumpKind, void (SessionFetch::*)()> steps[] = {
        {DumpKind::Presets, &SessionFetch::FetchPresets},
        {DumpKind::Patterns, &SessionFetch::FetchPatterns},
        {DumpKind::Rhythms, &SessionFetch::FetchRhythms},
        {DumpKind::ChordSeqs, &SessionFetch::FetchChordSequences},
    };
    for (const auto& [kind, fetch] : steps) {
        if (Cancelled()) {
            before.restore(m_session);
            Status(T::FetchCancelled);
            m_link.ConsoleAppend(T::FetchCancelled);
            return false;
        }
        Status(T::GettingKind(kind));
        (this->*fetch)();
    }
    if (Progress) Progress(SessionLineCount, SessionLineCount);
    // Nothing of any dump reached a slot: whatever a stray header line touched goes back too.
    if (!AnyFiled()) before.restore(m_session);
    m_lost = !m_link.Connected();
    const QString lost = m_lost ? T::FetchLost(m_link.PortName()) : QString();
    const QString missing = m_filing->MissingText();
    if (missing.isEmpty()) {
        Status(m_lost ? lost : T::SessionReceived);
        if (m_lost) m_dialogs.message(lost);
    } else {
        Status((m_lost ? lost + " " : QString()) + T::SessionIncompleteStatus(missing));
        m_dialogs.message((m_lost ? lost + T::CRLF : QString()) + T::SessionIncompleteMessage(missing));
    }
    return true;
}

void SessionFetch::FetchPresets() {
    FetchKind(DumpKind::Presets, "<a>");
}
void SessionFetch::FetchPatterns() {
    FetchKind(DumpKind::Patterns, "<b>");
}
void SessionFetch::FetchRhythms() {
    FetchKind(DumpKind::Rhythms, "<c>");
}
void SessionFetch::FetchChordSequences() {
    FetchKind(DumpKind::ChordSeqs, "<d>");
}

void SessionFetch::FetchKind(DumpKind kind, const QString& command) {
    if (!m_link.Connected()) {
        // The device went away during the fetch (it was reported then): the buffer holds nothing of
        // this kind, and the kinds still to come get nothing either.
        m_silent << kind;
        m_linesBefore += ExpectedLines(kind);
        return;
    }
    const int base = m_linesBefore;
    const int expected = ExpectedLines(kind);
    const QString last = LastMarker(kind);
    auto complete = [&](const QStringList& lines) {
        if (Progress) Progress(base + std::min<int>(lines.size(), expected), SessionLineCount);
        return kind == DumpKind::Presets ? PresetsComplete(lines)
                                         : !lines.isEmpty() && lines.last().contains(last);
    };
    // The presets dump is the longest: the device gets more time before the answer is collected.
    const int wait = kind == DumpKind::Presets ? PresetsDumpWaitMs : m_link.SleepTimeGet();
    // The dump's silence is said below, once it is known what reached the session.
    const bool silent = m_link.RequestDump(command, T::KindPlural(kind), wait, complete, false);
    m_linesBefore += expected;

    m_noise += m_link.LastNoiseBytes();
    QStringList lines = m_link.BufferLines();
    // A last line without its line end is whole only when it closes with ">" and the device is still
    // there: a line cut off by a lost port is not filed, and its element counts as missing.
    QString cut;
    if (lines.size() > m_link.BufferCompleteLines().size() &&
        (!m_link.Connected() || !lines.last().endsWith('>')))
        cut = lines.takeLast();
    const int unplacedBefore = m_filing->Unplaced().size();
    m_filing->FileElements(kind, lines);
    m_link.ConsoleReplace(lines);
    if (!cut.isEmpty()) m_link.ConsoleAppend(T::CutLine(cut));
    for (int i = unplacedBefore; i < m_filing->Unplaced().size(); ++i)
        m_link.ConsoleAppend(T::UnplacedLine(m_filing->Unplaced().at(i)));
    if (!lines.isEmpty()) ++m_answered;
    // A dump counts as failed only when none of its lines reached the session, so that its message
    // and the closing summary (which names every element that got no line) always agree.
    if (!m_filing->KindGotAny(kind)) {
        m_silent << kind;
        // Another kind's lines: the device answered, with the wrong dump.
        static const std::pair<DumpKind, const char*> tags[] = {{DumpKind::Presets, "<Pr"},
                                                                {DumpKind::Patterns, "<Pa"},
                                                                {DumpKind::Rhythms, "<Rh"},
                                                                {DumpKind::ChordSeqs, "<CS"}};
        for (const auto& [other, tag] : tags) {
            if (other == kind) continue;
            const bool found =
                std::any_of(lines.begin(), lines.end(),
                            [t = QLatin1String(tag)](const QString& l) { return l.contains(t); });
            if (!found) continue;
            m_wrong.append({kind, other});
            if (m_link.Connected() && !Cancelled()) m_dialogs.message(T::WrongDump(kind, other));
            return;
        }
        if (silent && lines.isEmpty() && m_link.Connected() && !Cancelled())
            m_dialogs.message(devtexts::DumpError(T::KindPlural(kind)) +
                              devtexts::NoiseNote(m_link.LastNoiseBytes()));
    }
}

} // namespace zolt
