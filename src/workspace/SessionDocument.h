#pragma once
// The session document: the device and Resource sessions behind the window, the files they came
// from, whether the device session was fetched, saved or changed, whether the last fetch was
// complete, and the undo history. Opening, saving, clearing and fetching go through here, and so does
// every change a user makes; an undo step gives back everything its change moved (elements, file
// name, saved and fetched state). Pages show what it holds and follow its signals; nothing else keeps
// a copy. No widgets: tests drive it headless.

#include "files/Dialogs.h"
#include "files/SessionFile.h"
#include "model/Session.h"
#include "workspace/SessionHistory.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zolt {

class SessionDocument : public QObject {
    Q_OBJECT
public:
    explicit SessionDocument(Dialogs& dialogs, QObject* parent = nullptr);
    enum class Replaced { ReadBack, Opened, Fetched };
    ~SessionDocument() override;

    TSession& DeviceSession() { return *m_device; }
    TSession& ResourceSession() { return *m_resource; }
    // Where a found library element is read into to be shown or used.
    TSession& LibrarySession() { return *m_library; }
    const TSession& DeviceSession() const { return *m_device; }
    SessionHistory& History() { return *m_history; }
    Dialogs& dialogs() { return m_dialogs; }

    // ---- what the pages show ----
    const QString& DeviceFileName() const { return m_state.FileName; }
    const QString& ResourceFileName() const { return m_resourceFile; }
    // The device file labels' text: the file, or what a fetch or an incomplete load left.
    QString DeviceFileText() const;
    // The Resource file labels' text; unset until a Resource file is loaded.
    const std::optional<QString>& ResourceFileText() const { return m_resourceText; }
    // The last file loaded into either session: its name, type, version, serial and date.
    const std::optional<QStringList>& LastFileLabels() const { return m_fileLabels; }
    // The last fetch left elements out (one line per kind); empty when complete or none.
    const QString& Missing() const { return m_state.Missing; }
    bool Incomplete() const { return !m_state.Missing.isEmpty(); }
    // A fetch not saved since, or changes no file holds.
    bool Unsaved() const;
    bool FetchedUnsaved() const { return m_state.FetchedUnsaved; }

    // ---- opening, saving, clearing ----
    // Reads path into the device session as one undo step named step (none during start-up or when
    // step is empty). False when the file was not loaded (the user has been told why).
    bool OpenDevice(const QString& path, const QString& step);
    bool OpenResource(const QString& path);
    // Saves the device session to path and reads it back; true when the file was written. An
    // incomplete session is saved only after the user said Yes to saving it anyway.
    bool Save(const QString& path, const DeviceIdentity& identity);
    // Whether saving may go on: asks about an incomplete session (default No).
    bool ConfirmSaveIncomplete();
    // A passing text in the device file labels ("Save cancelled"); the next change replaces it.
    void ShowDeviceNotice(const QString& text);

    // ---- fetching ----
    // The device session now holds a fetch that left out missing (empty: nothing) and was just
    // parsed: one undo step. A fetch that filed nothing must not come here.
    void Fetched(const QString& missing, const QString& notice);

    // ---- start-up ----
    // While starting, loads are no steps and mark nothing; the end takes the session as saved (unless
    // its load stopped early) and starts the history.
    void BeginStartUp() { m_startingUp = true; }
    void EndStartUp();

    // ---- changes and their history ----
    // One user change (already in the session) becomes one step named what.
    void RecordChange(const QString& what);
    // Undo or redo one step: its status text, or the text saying there was nothing to do.
    QString Undo();
    QString Redo();
    // What the device session holds, as a save would write it: compared with what the file holds.
    QString FingerprintNow() const;

signals:
    // The device file's name or state changed (labels, caption and the Share page follow).
    void deviceFileChanged();
    void resourceFileChanged();
    // A file was loaded: what the load read, one entry per line (the receive buffer shows it).
    void fileLoaded(const QStringList& log);
    // A whole new device session is in: boxes and editors show it (after a fetch, the first element
    // of each kind; after an Open or a Clear, the current ones; a save read back changes no element).
    void deviceSessionReplaced(SessionDocument::Replaced how);
    // A Resource file is loaded: its lists show it.
    void resourceSessionReplaced();
    // An undo or redo wrote these elements (positions in the session's creation order) back.
    void elementsRestored(const std::vector<int>& positions);

private:
    bool LoadInto(const QString& path, TSession& session, bool& complete);
    void SetState(const DocumentState& state);

    Dialogs& m_dialogs;
    std::unique_ptr<TSession> m_device, m_resource, m_library;
    std::unique_ptr<SessionHistory> m_history;
    DocumentState m_state;
    QString m_notice; // a passing label text; empty: the labels show the state
    QString m_resourceFile;
    std::optional<QString> m_resourceText;
    std::optional<QStringList> m_fileLabels;
    bool m_startingUp = false;
    bool m_readingBack = false; // a saved file is read back: the history goes on
};

} // namespace zolt
