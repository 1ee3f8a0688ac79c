#include "files/SessionFile.h"

#include "files/FileAccess.h"
#include "files/Texts.h"
#include "files/Xml.h"
#include "model/Session.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace zolt {
namespace {

constexpr qint64 CheckReadLimit = 4 << 20; // the first three lines of any real file lie far inside this

const QString ElementVersion = QStringLiteral("Version");
const QString ElementSerial = QStringLiteral("Serial");
const QString ElementDate = QStringLiteral("Date_Saved");
const QString ElementName = QStringLiteral("Name");
const QString GroupPatterns = QStringLiteral("Patterns");
const QString GroupRhythms = QStringLiteral("Rhythms");
const QString GroupChordSeqs = QStringLiteral("ChordSeq");
constexpr int PresetChildren = 2 + PresetLayerCount; // name, header, ten lines

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Line ends in text, a CR LF counting once (a CR at the very end already ends its line).
int LineEnds(const QByteArray& text) {
    int ends = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') ++ends;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return ends;
}

bool IsBlank(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) > ' ') return false;
    return true;
}

QString SavedName(TElement& e) {
    if (IsBlank(e.Name)) e.Name = DefaultElementName(e).toStdString();
    return Q(e.Name);
}

template <class Element, size_t N>
void AddGroup(XmlElement& root, const QString& group, const QString& tag,
              const std::array<std::unique_ptr<Element>, N>& elements) {
    XmlElement& g = root.add(group);
    g.add({tag + "_0", Q(elements[0]->DumpHeader)});
    for (size_t k = 0; k < N; ++k) {
        g.add({ElementName, SavedName(*elements[k])});
        g.add({tag + '_' + QString::number(k + 1), Q(elements[k]->StrLine.Line)});
    }
}

constexpr int InfoChildren = 3; // version, serial, date

// How many children of a top-level element the loader reads by position (0: it does not read it). The
// first child of the root is the information block whatever its name; the presets and groups are found
// by name, the first of each name.
int ChildrenRead(const XmlElement& root, QStringView name) {
    const int asInfo = root.children.empty() ? InfoChildren : 0;
    int asNamed = 0;
    if (name == GroupPatterns)
        asNamed = 1 + 2 * PatternSlots;
    else if (name == GroupRhythms)
        asNamed = 1 + 2 * RhythmSlots;
    else if (name == GroupChordSeqs)
        asNamed = 1 + 2 * ChordSeqSlots;
    else if (name.startsWith(QLatin1String("Preset_")))
        for (int n = 1; n <= PresetSlots; ++n)
            if (name.mid(7) == QString::number(n)) asNamed = PresetChildren;
    if (asNamed > 0)
        for (const XmlElement& c : root.children)
            if (c.name == name) asNamed = 0; // a later element of the same name is never looked at
    return std::max(asInfo, asNamed);
}

// Keeps what the loader reads: the top-level elements above with their first children as values.
// Everything else (unknown elements, children past the ones read) is read past without being kept.
XmlFilter SessionFileFilter() {
    auto read = std::make_shared<int>(0); // children read of the top-level element open now
    return [read](const XmlElement* parent, int depth, QStringView name) {
        if (depth == 0) return XmlKeep::Tree;
        if (depth == 1) {
            *read = ChildrenRead(*parent, name);
            return *read > 0 ? XmlKeep::Tree : XmlKeep::Skip;
        }
        return int(parent->children.size()) < *read ? XmlKeep::Utf8Value : XmlKeep::Skip;
    };
}

// Walks a loaded tree into a session, keeping the log and telling the user what is missing. The texts
// move from the tree into the session: a file of long names is held once, not twice.
class Loader {
public:
    Loader(const QString& path, TSession& session, Dialogs* dialogs, LoadLog log, LoadOutcome& out)
        : m_path(path), m_session(session), m_dialogs(dialogs), m_log(log == LoadLog::Kept), m_out(out) {}

    void run(XmlElement& root) {
        m_out.labels.FileType = filetexts::LabelFileType(root.name);
        const XmlElement* info = root.child(0);
        m_out.Version = textAt(info, 0);
        m_out.Serial = textAt(info, 1);
        m_out.DateSaved = textAt(info, 2);
        m_out.labels.Version = filetexts::LabelVersion(m_out.Version);
        m_out.labels.Serial = filetexts::LabelSerial(m_out.Serial);
        m_out.labels.Date = filetexts::LabelDate(m_out.DateSaved);
        if (m_log)
            m_out.log << "File Name: " + m_path << root.name << " " << m_out.Version << m_out.Serial
                      << "Saved on " + m_out.DateSaved << " ";

        for (int n = 1; n <= PresetSlots; ++n)
            if (!preset(root, n)) return;
        if (!group(root, GroupPatterns, filetexts::MissingPatterns, m_session.Patterns, true) ||
            !group(root, GroupRhythms, filetexts::MissingRhythms, m_session.Rhythms, true) ||
            !group(root, GroupChordSeqs, filetexts::MissingChordSeqs, m_session.ChordSeqs, false))
            return;
        m_out.complete = true;
    }

private:
    static QString textAt(const XmlElement* parent, size_t pos) {
        const XmlElement* c = parent ? parent->child(pos) : nullptr;
        return c ? QString::fromStdString(c->utf8) : QString();
    }

    XmlElement* named(XmlElement& root, const QString& name) {
        for (XmlElement& c : root.children)
            if (c.name == name) return &c;
        return nullptr;
    }

    // Moves a value into the session, logged first (with prefix) when the log is kept.
    void take(XmlElement& value, std::string& into, const char* prefix = nullptr) {
        if (m_log)
            m_out.log << (prefix ? QLatin1String(prefix) : QLatin1String()) +
                             QString::fromStdString(value.utf8);
        into = std::move(value.utf8);
        value.utf8 = std::string();
    }
    void blank() {
        if (m_log) m_out.log << " ";
    }

    void tell(const QString& text) {
        m_out.messages << text;
        if (m_dialogs) m_dialogs->message(text);
    }

    // False when the element has fewer children than needed: the user is told and loading stops.
    bool whole(const XmlElement& e, int needed) {
        if (int(e.children.size()) >= needed) return true;
        tell(filetexts::IncompleteElement(QFileInfo(m_path).fileName(), e.name, int(e.children.size()),
                                          needed));
        return false;
    }

    bool preset(XmlElement& root, int n) {
        XmlElement* p = named(root, "Preset_" + QString::number(n));
        if (!p) {
            tell(filetexts::MissingPreset(n));
            return false;
        }
        TPreset& preset = *m_session.Presets[n - 1];
        const size_t have = p->children.size();
        if (have > 0) take(p->children[0], preset.Name, "Name = ");
        if (have > 1) take(p->children[1], preset.DumpHeader);
        for (size_t l = 0; l < PresetLayerCount && l + 2 < have; ++l) {
            take(p->children[l + 2], preset.Layers[l].Line);
            if (l == 7 || l == 9) blank();
        }
        if (!whole(*p, PresetChildren)) return false;
        blank();
        return true;
    }

    template <class Element, size_t N>
    bool group(XmlElement& root, const QString& name, const QString& missing,
               std::array<std::unique_ptr<Element>, N>& elements, bool closingBlank) {
        XmlElement* g = named(root, name);
        if (!g) {
            tell(missing);
            return false;
        }
        const size_t have = g->children.size();
        if (have > 0) {
            for (auto& e : elements)
                e->DumpHeader = g->children[0].utf8;
            if (m_log) m_out.log << QString::fromStdString(g->children[0].utf8);
        }
        for (size_t k = 0; k < N; ++k) {
            if (2 * k + 1 < have) take(g->children[2 * k + 1], elements[k]->Name, "Name = ");
            if (2 * k + 2 < have) take(g->children[2 * k + 2], elements[k]->StrLine.Line);
        }
        if (!whole(*g, int(1 + 2 * N))) return false;
        if (closingBlank) blank();
        return true;
    }

    const QString& m_path;
    TSession& m_session;
    Dialogs* m_dialogs;
    const bool m_log;
    LoadOutcome& m_out;
};

LoadOutcome Load(XmlReadResult read, const QString& path, TSession& session, Dialogs* dialogs, LoadLog log) {
    LoadOutcome out;
    out.labels.FileName = filetexts::LabelFileName(path);
    if (!read.root) {
        out.error = filetexts::NotXml(path, read.where());
        return out;
    }
    out.ok = true;
    Loader(path, session, dialogs, log, out).run(*read.root);
    return out;
}

} // namespace

QString DefaultElementName(const TElement& e) {
    return QString::fromStdString(e.DefaultName());
}

QByteArray SessionFileBytes(TSession& session, const DeviceIdentity& device, const QString& dateSaved) {
    XmlElement root(filetexts::SessionRoot);
    XmlElement& info = root.add(filetexts::SessionInfo);
    info.add({ElementVersion, device.VersionLine});
    info.add({ElementSerial, device.SerialText});
    info.add({ElementDate, dateSaved});
    for (int n = 1; n <= PresetSlots; ++n) {
        TPreset& preset = *session.Presets[n - 1];
        XmlElement& p = root.add("Preset_" + QString::number(n));
        p.add({ElementName, SavedName(preset)});
        p.add({QStringLiteral("Line_0"), Q(preset.DumpHeader)});
        for (int l = 1; l <= PresetLayerCount; ++l)
            p.add({"Line_" + QString::number(l), Q(preset.Layers[l - 1].Line)});
    }
    AddGroup(root, GroupPatterns, QStringLiteral("Patn"), session.Patterns);
    AddGroup(root, GroupRhythms, QStringLiteral("Rhym"), session.Rhythms);
    AddGroup(root, GroupChordSeqs, QStringLiteral("CSeq"), session.ChordSeqs);
    return WriteXml(root);
}

std::optional<QString> WriteSessionFile(const QString& path, TSession& session, const DeviceIdentity& device,
                                        const QString& dateSaved) {
    const QByteArray bytes = SessionFileBytes(session, device, dateSaved);
    return WriteFileAtomically(path, bytes);
}

QString BackupPath(const QString& path) {
    // Only a three-character extension is replaced ("Session.ses" -> "Session.bak"); any other name
    // gets ".bak" added, so that names like "ab" and "x.s" never share one backup.
    const QString name = QFileInfo(path).fileName();
    const bool extension = name.size() > 4 && name[name.size() - 4] == '.' && !name.right(3).contains('.');
    const QString backup = extension ? path.left(path.size() - 3) + "bak" : path + ".bak";
    return backup == path ? path + ".bak" : backup;
}

SaveOutcome SaveSessionFile(const QString& path, TSession& session, const DeviceIdentity& device,
                            Dialogs& dialogs, const QString& dateSaved) {
    SaveOutcome out;
    if (Seams().saveStarting) Seams().saveStarting(path);
    if (auto problem = OutputProblem(path)) {
        out.status = SaveOutcome::Refused;
        out.error = *problem;
        return out;
    }
    // A link to a session file saves into the file it points to, and the backup lies beside that file.
    const QString target = WriteThrough(path);
    const QFileInfo existing(target);
    QString backup;
    if (existing.exists()) {
        if (!dialogs.question(filetexts::FileExistsTitle, filetexts::FileExists(QFileInfo(path).fileName())))
            return out;
        backup = BackupPath(target);
        const QFileInfo old(backup);
        if ((old.exists() || old.isSymLink()) &&
            !dialogs.question(filetexts::BackupExistsTitle, filetexts::BackupExists(backup)))
            return out;
    }
    const ReplaceOutcome replaced = ReplaceFile(target, SessionFileBytes(session, device, dateSaved), backup);
    switch (replaced.status) {
    case ReplaceOutcome::Replaced:
        out.status = SaveOutcome::Written;
        break;
    case ReplaceOutcome::BackupFailed:
        dialogs.message(filetexts::RenameFailed());
        out.status = SaveOutcome::RenameFailed;
        break;
    case ReplaceOutcome::WriteFailed:
        out.status = SaveOutcome::WriteFailed;
        out.error = replaced.error + (backup.isEmpty()      ? QString()
                                      : replaced.backupMade ? filetexts::WriteFailedBackupMade(path)
                                                            : filetexts::WriteFailedNothingChanged(path));
        break;
    }
    return out;
}

int CheckXMLBytes(const QByteArray& head) {
    static const QByteArray required[3] = {filetexts::XmlDeclaration.toUtf8(),
                                           ('<' + filetexts::SessionRoot + '>').toUtf8(),
                                           ('<' + filetexts::SessionInfo + '>').toUtf8()};
    qsizetype pos = 0;
    for (int n = 0; n < 3; ++n) {
        qsizetype end = pos;
        while (end < head.size() && head[end] != '\n' && head[end] != '\r')
            ++end;
        if (!QByteArrayView(head).sliced(pos, end - pos).contains(required[n])) return n + 1;
        if (end < head.size() && head[end] == '\r' && end + 1 < head.size() && head[end + 1] == '\n') ++end;
        pos = std::min(end + 1, head.size());
    }
    return 0;
}

QByteArray ReadHead(QIODevice& device) {
    QByteArray head;
    // Three whole lines are enough; stop reading as soon as they are in. A CR LF is one line end,
    // so counting CR and LF apart would stop a line early and cut the third line short.
    while (LineEnds(head) < 3 && head.size() < CheckReadLimit) {
        const QByteArray chunk = device.read(64 * 1024);
        if (chunk.isEmpty()) break;
        head += chunk;
    }
    return head;
}

int CheckXMLFile(const QString& path, QString* readError) {
    const QFileInfo info(path);
    if (!info.exists()) return -2;
    QFile file;
    QByteArray head;
    if (auto why = OpenInput(file, path)) {
        if (readError) *readError = filetexts::CheckHandlingError(*why);
        return 0;
    }
    head = ReadHead(file);
    if (file.error() != QFileDevice::NoError) {
        if (readError) *readError = filetexts::CheckHandlingError(file.errorString());
        return 0;
    }
    return CheckXMLBytes(head);
}

QStringList ParseEachElement(const std::vector<TElement*>& elements, bool quiet) {
    QStringList errors;
    for (TElement* e : elements) {
        try {
            e->ParseLine(quiet);
        } catch (const ConvertError& error) {
            errors << Q(e->StandardName()) + ": " + QString::fromStdString(error.what());
        }
    }
    return errors;
}

LoadOutcome LoadSessionBytes(const QByteArray& bytes, const QString& path, TSession& session,
                             Dialogs* dialogs, LoadLog log) {
    return Load(ReadXml(bytes, SessionFileFilter()), path, session, dialogs, log);
}

LoadOutcome LoadSessionDevice(QIODevice& device, const QString& path, TSession& session, Dialogs* dialogs,
                              LoadLog log) {
    return Load(ReadXml(device, SessionFileFilter()), path, session, dialogs, log);
}

LoadOutcome LoadSessionFile(const QString& path, TSession& session, Dialogs* dialogs, LoadLog log) {
    QByteArray bytes;
    if (auto error = ReadWholeFile(path, bytes)) {
        LoadOutcome out;
        out.labels.FileName = filetexts::LabelFileName(path);
        out.error = *error;
        return out;
    }
    return Load(ReadXml(bytes, SessionFileFilter()), path, session, dialogs, log);
}

} // namespace zolt
