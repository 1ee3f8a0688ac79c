/*
 * Keeps undo and redo for a session by comparing snapshots of its elements' texts. Record compares
 * the present texts and document state with the last ones seen and pushes the differences as one
 * command on a QUndoStack. Undoing or redoing that command leads back into Apply, which writes the
 * recorded texts, parses them into the typed fields, calls the owner's callbacks and takes a new
 * snapshot. Every path that changes the session must end in Record, Reset or Resync, or its change
 * falls into the next recorded step.
 */
#include "workspace/SessionHistory.h"

#include <QUndoCommand>

namespace zolt {

namespace {

constexpr int RenameId = 1;
const QString RenameWhat = QStringLiteral("Rename");

ElementTexts TextsOf(const TElement& e) {
    ElementTexts t;
    t.Name = e.Name;
    t.DumpHeader = e.DumpHeader;
    for (const TStrLine* l : e.LineObjects())
        t.Lines.push_back(l->Line);
    return t;
}

} // namespace

size_t ElementTexts::Bytes() const {
    // Counts capacity, not length, because the reserved memory is what a step holds on to.
    size_t n = sizeof(ElementTexts) + Name.capacity() + DumpHeader.capacity() +
               Lines.capacity() * sizeof(std::string);
    for (const std::string& l : Lines)
        n += l.capacity();
    return n;
}

// Walks the kinds in creation order, subtracting each count until the position fits. With 8
// presets and 20 patterns, position 30 becomes 22, then 2: rhythm slot 2. A position past the last
// kind gives slot -1, so the returned kind means nothing then. The order here must match that of
// the session's Elements().
ElementKind KindAt(int position, int* slot) {
    static const struct {
        ElementKind kind;
        int count;
    } order[] = {{ElementKind::Preset, PresetSlots},
                 {ElementKind::Pattern, PatternSlots},
                 {ElementKind::Rhythm, RhythmSlots},
                 {ElementKind::ChordSeq, ChordSeqSlots}};
    for (const auto& o : order) {
        if (position < o.count) {
            if (slot) *slot = position;
            return o.kind;
        }
        position -= o.count;
    }
    if (slot) *slot = -1;
    return ElementKind::ChordSeq;
}

// One step: the changed elements before and after. The first redo (the push) finds the session
// already changed, so it only writes when the step is redone later.
class ChangeCommand : public QUndoCommand {
public:
    ChangeCommand(SessionHistory& history, const QString& what, std::vector<ElementChange> changes,
                  std::optional<std::pair<DocumentState, DocumentState>> state)
        : QUndoCommand(what), m_history(history), m_changes(std::move(changes)), m_state(std::move(state)) {}

    void undo() override {
        // Set before Apply, which picks the Before or After texts by this flag.
        m_history.m_forward = false;
        m_history.Apply(m_changes, m_state ? std::optional(m_state->first) : std::nullopt);
    }
    void redo() override {
        m_history.m_forward = true;
        if (m_pushed) m_history.Apply(m_changes, m_state ? std::optional(m_state->second) : std::nullopt);
        m_pushed = true;
    }
    // QUndoStack tries a merge only between equal ids other than -1, so a step that also moved the
    // document state stays on its own.
    int id() const override { return m_rename && !m_state ? RenameId : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* o = static_cast<const ChangeCommand*>(other);
        if (!m_rename || !o->m_rename || o->m_state || m_changes.size() != 1 || o->m_changes.size() != 1 ||
            m_changes[0].Position != o->m_changes[0].Position)
            return false;
        // Before stays that of the first rename: A to B, then B to C, becomes one step from A to
        // C.
        m_changes[0].After = o->m_changes[0].After;
        return true;
    }
    size_t Bytes() const {
        size_t n = sizeof(*this) + text().capacity() * sizeof(QChar);
        for (const ElementChange& c : m_changes)
            n += sizeof(ElementChange) + c.Before.Bytes() + c.After.Bytes();
        return n;
    }

    bool m_rename = false;

private:
    SessionHistory& m_history;
    std::vector<ElementChange> m_changes;
    std::optional<std::pair<DocumentState, DocumentState>> m_state;
    bool m_pushed = false;
};

SessionHistory::SessionHistory(TSession& session) : m_session(session) {
    m_stack.setUndoLimit(0); // unlimited
    // CaptureState cannot be set yet at this point, so only the elements are captured; the
    // document state is first read by a later Resync, Record or Apply.
    m_seen = Capture();
}

std::vector<ElementTexts> SessionHistory::Capture() const {
    std::vector<ElementTexts> all;
    for (const TElement* e : m_session.Elements())
        all.push_back(TextsOf(*e));
    return all;
}

bool SessionHistory::Record(const QString& what) {
    // Callbacks run by Apply may end up here; what an undo or redo writes must not become a new
    // step.
    if (m_applying) return false;
    std::vector<ElementTexts> now = Capture();
    std::vector<ElementChange> changes;
    // Elements are paired by index, which relies on the session keeping their number and order.
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != m_seen[i]) changes.push_back({int(i), m_seen[i], now[i]});
    // Both snapshots move on even when no step results.
    m_seen = std::move(now);
    DocumentState state = State();
    std::optional<std::pair<DocumentState, DocumentState>> stateChange;
    if (state != m_seenState) stateChange = std::make_pair(m_seenState, state);
    m_seenState = std::move(state);
    if (changes.empty() && !stateChange) return false;
    QString text = what;
    if (changes.size() == 1)
        text += ' ' + QString::fromStdString(m_session.Elements()[changes[0].Position]->StandardName());
    const bool rename = what == RenameWhat && changes.size() == 1;
    auto* command = new ChangeCommand(*this, text, std::move(changes), std::move(stateChange));
    // Must precede the push, which asks for the id and may merge the command into the previous one
    // and delete it.
    command->m_rename = rename;
    m_stack.push(command);
    return true;
}

void SessionHistory::Reset() {
    m_stack.clear();
    Resync();
}

void SessionHistory::Resync() {
    m_seen = Capture();
    m_seenState = State();
}

QString SessionHistory::Undo() {
    if (!m_stack.canUndo()) return {};
    // Read first, since after the undo the stack names the step below.
    const QString text = m_stack.undoText();
    m_stack.undo();
    return QStringLiteral("Undo: ") + text;
}

QString SessionHistory::Redo() {
    if (!m_stack.canRedo()) return {};
    const QString text = m_stack.redoText();
    m_stack.redo();
    return QStringLiteral("Redo: ") + text;
}

size_t SessionHistory::MemoryBytes() const {
    size_t n = 0;
    for (int i = 0; i < m_stack.count(); ++i)
        n += static_cast<const ChangeCommand*>(m_stack.command(i))->Bytes();
    return n;
}

void SessionHistory::Apply(const std::vector<ElementChange>& changes,
                           const std::optional<DocumentState>& state) {
    const bool after = m_forward;
    m_applying = true;
    const std::vector<TElement*> elements = m_session.Elements();
    std::vector<int> positions;
    for (const ElementChange& c : changes) {
        TElement& e = *elements[c.Position];
        const ElementTexts& t = after ? c.After : c.Before;
        e.Name = t.Name;
        e.DumpHeader = t.DumpHeader;
        const std::vector<TStrLine*> lines = e.LineObjects();
        for (size_t i = 0; i < lines.size() && i < t.Lines.size(); ++i)
            lines[i]->Line = t.Lines[i];
        // The values follow the recorded texts exactly, as they were when recorded: a range check
        // switched on since then must not clamp them here (a later rebuild of the lines from the
        // values would write the clamped values back).
        const bool rangeCheck = e.RangeCheck;
        e.RangeCheck = false;
        try {
            e.ParseLine(true);
        } catch (const ConvertError&) {
            // A text that was recorded unparsable goes back as it was; the typed fields keep their values.
        }
        e.RangeCheck = rangeCheck;
        // Written a second time so that the recorded texts stand whatever the parse did to the
        // lines.
        for (size_t i = 0; i < lines.size() && i < t.Lines.size(); ++i)
            lines[i]->Line = t.Lines[i];
        positions.push_back(c.Position);
    }
    if (state && RestoreState) RestoreState(*state);
    if (Applied) Applied(positions);
    // Without a new snapshot the next Record would take the undo or redo itself for a user change.
    m_seen = Capture();
    m_seenState = State();
    m_applying = false;
}

} // namespace zolt
