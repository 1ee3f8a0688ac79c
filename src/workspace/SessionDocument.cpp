#include "workspace/SessionDocument.h"

#include "workspace/DocumentTexts.h"

#include <QFileInfo>

namespace zolt {

namespace dt = doctexts;

namespace {

QString FingerprintOf(const TSession& session) {
    QString f;
    for (TElement* e : session.Elements()) {
        f += QString::fromStdString(e->Name) + QChar(0x1F) + QString::fromStdString(e->DumpHeader);
        for (const TStrLine* l : static_cast<const TElement*>(e)->LineObjects())
            f += QChar(0x1F) + QString::fromStdString(l->Line);
        f += QChar(0x1E);
    }
    return f;
}

} // namespace

SessionDocument::SessionDocument(Dialogs& dialogs, QObject* parent) : QObject(parent), m_dialogs(dialogs) {
    auto sink = [this](const std::string& text) { m_dialogs.message(QString::fromStdString(text)); };
    m_device = std::make_unique<TSession>(sink);
    m_resource = std::make_unique<TSession>(sink);
    m_library = std::make_unique<TSession>(sink);
    m_history = std::make_unique<SessionHistory>(*m_device);
    m_history->CaptureState = [this] { return m_state; };
    m_history->RestoreState = [this](const DocumentState& s) { SetState(s); };
    m_history->Applied = [this](const std::vector<int>& positions) { emit elementsRestored(positions); };
    m_history->Resync();
}

SessionDocument::~SessionDocument() = default;

QString SessionDocument::DeviceFileText() const {
    if (!m_notice.isEmpty()) return m_notice;
    if (Incomplete()) return dt::IncompleteFetchLabel(m_state.Missing);
    if (m_state.FetchedUnsaved) return dt::FetchedAutoSaveOff;
    if (m_state.LoadIncomplete) return dt::IncompleteLoad(m_state.FileName);
    return m_state.FileName;
}

void SessionDocument::SetState(const DocumentState& state) {
    m_state = state;
    m_notice.clear();
    emit deviceFileChanged();
}

void SessionDocument::ShowDeviceNotice(const QString& text) {
    m_notice = text;
    emit deviceFileChanged();
}

QString SessionDocument::FingerprintNow() const {
    // Rebuild every line in a scratch session so that edits made in typed fields but not yet written
    // back to the lines count, without touching the session itself.
    try {
        TSession scratch;
        const TSession& d = *m_device;
        for (int i = 0; i < PresetSlots; ++i) {
            TSession::CopyPreset(*d.Presets[i], *scratch.Presets[i]);
            TPreset& s = *scratch.Presets[i];
            const TPreset& o = *d.Presets[i];
            s.Drone = o.Drone;
            s.Pad = o.Pad;
            s.Motif1 = o.Motif1;
            s.Motif2 = o.Motif2;
            s.Mods = o.Mods;
            s.LFOs = o.LFOs;
        }
        for (int i = 0; i < PatternSlots; ++i) {
            TSession::CopyPattern(*d.Patterns[i], *scratch.Patterns[i]);
            scratch.Patterns[i]->PitchType = d.Patterns[i]->PitchType;
            scratch.Patterns[i]->Steps = d.Patterns[i]->Steps;
        }
        for (int i = 0; i < RhythmSlots; ++i) {
            TSession::CopyRhythm(*d.Rhythms[i], *scratch.Rhythms[i]);
            scratch.Rhythms[i]->Beats = d.Rhythms[i]->Beats;
        }
        for (int i = 0; i < ChordSeqSlots; ++i) {
            TSession::CopyChordSeq(*d.ChordSeqs[i], *scratch.ChordSeqs[i]);
            scratch.ChordSeqs[i]->Sections = d.ChordSeqs[i]->Sections;
            scratch.ChordSeqs[i]->Structure = d.ChordSeqs[i]->Structure;
        }
        scratch.BuildAll();
        // The values as a quiet parse with the session's range check leaves them. A parse corrects
        // some MOD offsets silently in the typed fields and keeps the old text until the next
        // rebuild, so the same element reads differently before and after it was first shown (the
        // default session is read before the range check setting); both must count as the same.
        if (d.Presets[0]->RangeCheck) {
            scratch.SetRangeCheck(true);
            for (TElement* e : scratch.Elements()) {
                e->ParseLine(true);
                e->BuildLine();
            }
        }
        return FingerprintOf(scratch);
    } catch (const ConvertError&) {
        // A line that does not parse cannot be rebuilt: compare the texts as they stand.
        return FingerprintOf(*m_device);
    }
}

bool SessionDocument::Unsaved() const {
    if (m_state.FetchedUnsaved || m_state.LoadIncomplete || Incomplete()) return true;
    return !m_state.SavedFingerprint || *m_state.SavedFingerprint != FingerprintNow();
}

bool SessionDocument::LoadInto(const QString& path, TSession& session, bool& complete) {
    const QString name = QFileInfo(path).fileName();
    const int check = CheckXMLFile(path);
    if (check != 0) {
        m_dialogs.message(check == 2 ? dt::WrongVersionFile(name) : dt::BadZoltFile(name));
        return false;
    }
    LoadOutcome out = LoadSessionFile(path, session, &m_dialogs);
    if (!out.ok) {
        // Unreadable or not well-formed: the session is unchanged.
        m_dialogs.message(out.error);
        return false;
    }
    complete = out.complete;
    m_fileLabels = QStringList{out.labels.FileName, out.labels.FileType, out.labels.Version,
                               out.labels.Serial, out.labels.Date};
    emit fileLoaded(out.log);
    const QStringList errors = ParseEachElement(session.Elements(), true);
    if (!errors.isEmpty()) m_dialogs.message(dt::ValuesNotConverted(name, errors));
    return true;
}

bool SessionDocument::OpenDevice(const QString& path, const QString& step) {
    bool complete = false;
    if (!LoadInto(path, *m_device, complete)) return false;
    // The boxes number every element by its slot; what the file holds is compared after that.
    m_device->RenumberAll();
    DocumentState s;
    s.FileName = path;
    // A load that stopped early left a mixture of the file and what the session held before: the
    // labels say so, and the session counts as changed until it is saved.
    s.LoadIncomplete = !complete;
    s.SavedFingerprint = m_state.SavedFingerprint;
    if (complete && !m_startingUp) s.SavedFingerprint = FingerprintNow();
    SetState(s);
    emit deviceSessionReplaced(m_readingBack ? Replaced::ReadBack : Replaced::Opened);
    if (m_readingBack) {
        // The session read back after a save is the same session: the history goes on.
        m_history->Resync();
        return true;
    }
    if (!m_startingUp && !step.isEmpty()) RecordChange(step);
    return true;
}

bool SessionDocument::OpenResource(const QString& path) {
    bool complete = false;
    if (!LoadInto(path, *m_resource, complete)) return false;
    m_resourceFile = path;
    m_resourceText = complete ? path : dt::IncompleteLoad(path);
    emit resourceFileChanged();
    emit resourceSessionReplaced();
    return true;
}

bool SessionDocument::ConfirmSaveIncomplete() {
    if (!Incomplete()) return true;
    return m_dialogs.question(dt::IncompleteFetchSaveTitle, dt::IncompleteFetchSaveQuestion(m_state.Missing));
}

bool SessionDocument::Save(const QString& path, const DeviceIdentity& identity) {
    m_device->BuildAll();
    const SaveOutcome out = SaveSessionFile(path, *m_device, identity, m_dialogs);
    if (!out.error.isEmpty()) m_dialogs.message(out.error);
    // Only a file that was written becomes the device file: after a declined backup question or a
    // failed write the labels keep naming the file the session really came from.
    if (out.status != SaveOutcome::Written) return false;
    m_readingBack = true;
    OpenDevice(path, QString()); // what it cannot read it says; the file is written all the same
    m_readingBack = false;
    DocumentState s;
    s.FileName = path;
    s.SavedFingerprint = FingerprintNow();
    SetState(s);
    // A save is no step: undo goes on from here with the file named as it now is.
    m_history->Resync();
    return true;
}

void SessionDocument::Fetched(const QString& missing, const QString& notice) {
    DocumentState s = m_state;
    s.FetchedUnsaved = true;
    s.Missing = missing;
    s.LoadIncomplete = false;
    SetState(s);
    if (missing.isEmpty() && !notice.isEmpty()) ShowDeviceNotice(notice);
    emit deviceSessionReplaced(Replaced::Fetched);
    RecordChange(dt::ChangeFetch);
}

void SessionDocument::EndStartUp() {
    m_startingUp = false;
    DocumentState s = m_state;
    if (!s.LoadIncomplete) s.SavedFingerprint = FingerprintNow();
    SetState(s);
    m_history->Reset();
}

void SessionDocument::RecordChange(const QString& what) {
    m_history->Record(what);
}

QString SessionDocument::Undo() {
    const QString text = m_history->Undo();
    return text.isEmpty() ? QString::fromLatin1(dt::NothingToUndo) : text;
}

QString SessionDocument::Redo() {
    const QString text = m_history->Redo();
    return text.isEmpty() ? QString::fromLatin1(dt::NothingToRedo) : text;
}

} // namespace zolt
