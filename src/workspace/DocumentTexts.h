#pragma once
// The texts of the session document: step names, file label texts and the questions and messages
// of opening, saving and clearing. Line breaks are CR LF where a message box shows them.

#include <QString>
#include <QStringList>

namespace zolt::doctexts {

// Names of the undo steps of whole-session changes.
inline const QString ChangeFetch = QStringLiteral("Fetch");
inline const QString ChangeClear = QStringLiteral("Clear Session");
inline const QString ChangeOpen = QStringLiteral("Open File");
inline const char* const NothingToUndo = "Nothing to undo";
inline const char* const NothingToRedo = "Nothing to redo";

// What the device file labels say.
inline const QString AutoSaving = QStringLiteral(" Auto saving ZOLT Session. ");
inline const QString FetchedAutoSaveOff =
    QStringLiteral(" ZOLT Session fetched, but file not saved. Auto Save is OFF. ");
inline const QString SaveCancelled =
    QStringLiteral(" ZOLT Session fetched, file not saved. Auto Save is ON. ");
// Every label text of a fetch not saved since holds this.
inline const QString FetchedNotSavedMark = QStringLiteral("ZOLT Session fetched, but file not saved");
// A load that stopped at a missing or incomplete element: what the file labels show.
QString IncompleteLoad(const QString& path);
// A fetch that left elements out (missing: one line per kind): label, caption and status.
QString IncompleteFetchLabel(const QString& missing);
QString IncompleteCaption(const QString& missing);
inline const QString IncompleteFetchSaveTitle = QStringLiteral("Incomplete ZOLT Session");
QString IncompleteFetchSaveQuestion(const QString& missing);
inline const QString FetchGotNothing =
    QStringLiteral("Nothing was received from the ZOLT: the session is as it was before the fetch.");

// Opening and saving
inline const QString SessionExt = QStringLiteral("ses");
inline const QString SessionDefaultName = QStringLiteral("Session");
QString ValuesNotConverted(const QString& fileName, const QStringList& elementErrors);
QString BadZoltFile(const QString& fileName);
QString WrongVersionFile(const QString& fileName);
inline const QString ClearTitle = QStringLiteral("Overwriting the ZOLT data");
inline const QString ClearQuestion = QStringLiteral("Warning: Do you want to load the Default file?");
inline const QString DefaultSesMissing =
    QStringLiteral("Cannot find the \"Default.ses\" file. \r\n"
                   "It should be in the \"Sessions\" directory where the program is.\r\n"
                   "Go to the Settings page and set the directory \r\n"
                   "where the Session files are to be kept.");

// Unsaved changes
inline const QString UnsavedTitle = QStringLiteral("Unsaved changes");
inline const QString UnsavedQuestion = QStringLiteral(
    "The ZOLT Session holds changes that are not saved to a file.\r\nSave them before closing?");
inline const QString UnsavedOpenQuestion = QStringLiteral(
    "The ZOLT Session holds changes that are not saved to a file.\r\nSave them before opening another file?");

// The device commands
inline const QString ProgressFetch = QStringLiteral("Fetching the ZOLT Session");
inline const QString ProgressSend = QStringLiteral("Sending the Session to the ZOLT and storing it");
inline const QString ProgressStore = QStringLiteral("Storing in the ZOLT");
// Commands that need the device, given while none is connected
inline const QString NoZoltConnected = QStringLiteral(
    "No ZOLT is connected.\r\n"
    "Connect it on the Setup page: pick its port from \"List available ports\" under \"ZOLT Com Port\".");

} // namespace zolt::doctexts
