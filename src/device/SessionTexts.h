#pragma once
// Every text the fetch, the store runs, the element send and the request console show, in one place.
// Line breaks are CR LF.

#include "device/DumpFiling.h"
#include "device/SessionLink.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zolt::sessiontexts {

inline const QString CRLF = QStringLiteral("\r\n");

// "21, 23-26, 40": consecutive numbers as ranges.
QString NumberList(const std::vector<int>& numbers);

// Fetch
QString KindPlural(DumpKind kind);  // "Presets", "Patterns", "Rhythms", "Chord Sequences"
QString GettingKind(DumpKind kind); // "Getting Presets" ... "Getting Sequences"
inline const QString SessionReceived = QStringLiteral("Session Received.");
inline const QString FetchNotConnected =
    QStringLiteral("Error Serial port not connected.\r\nGo to Setup and select the ZOLT Port.");
inline const QString FetchBusy = QStringLiteral("Still fetching from the ZOLT: wait for it.");
inline const QString FetchCancelled =
    QStringLiteral("Fetch cancelled: the session is as it was before the fetch.");
QString MissingKind(const QString& kindPlural, const QString& numbers); // "Patterns: 24, 31"
QString SessionIncompleteStatus(const QString& missing);
QString SessionIncompleteMessage(const QString& missing);
QString UnplacedLine(const QString& line);
// The connection went away during a fetch; added to the fetch's message.
QString FetchLost(const QString& port);
// A dump answered with another kind's dump.
QString WrongDump(DumpKind asked, DumpKind sent);
// A dump line whose end never came (the port was lost in the middle of it).
QString CutLine(const QString& line);

// Store runs
QString StoreKindName(DumpKind kind); // "Preset", "Pattern", "Rhythm", "Sequence"
QString SavingElement(DumpKind kind, int number);
QString SavingComplete(DumpKind kind);
QString EntryA(DumpKind kind, int number, const QString& line);
QString EntryB(DumpKind kind, int number, const QString& line);
QStringList Summary(DumpKind kind, const QString& timeStamp, const QString& deviceFileName);
QString ErrorsOccured(int errorCount);
inline const QString StoreNotConnected = QStringLiteral("Error: The serial port is not connected.");
QString SavingPreset(int n);
inline const QString CurrentPresetInBuffer = QStringLiteral("Current Preset in ZOLT buffer");
QString SendPreset(int n);
QString PresetNotSaved(int n);
QString PresetCouldNotSave(int n);
inline const QString PleaseWaitSending = QStringLiteral(" Please wait while ZOLT data is sent and saved.");
inline const QString AllDataSent = QStringLiteral("All data sent to ZOLT");
inline const QString SessionSentAndSaved = QStringLiteral(" ZOLT Session sent to and saved in the ZOLT ");
QString NotAllStored(const QStringList& failed);
inline const QString SessionNotAllStoredLabel =
    QStringLiteral(" ZOLT Session sent, but NOT all of it was saved. ");
QString StoreCancelled(const QString& element);
// No request of a store command was answered: no device there (with the noise it sent instead).
QString StoreDeviceAbsent(const QString& port, qint64 noiseBytes);
// The error log's entry for it.
QString NoAnswerEntry(const QString& element, qint64 noiseBytes);
// The device went away during a store command: what it had stored and what not, in one message.
QString StoreLost(const QString& port, const QString& stored, const QString& notStored);
// The device answered earlier in the command, then an element got no answer to any try.
QString StoppedAnsweringEntry(const QString& element);
QString StoreStoppedAnswering(const QString& port, const QString& stored, const QString& notStored);
QString SavingIncomplete(DumpKind kind, const QString& numbers);
QString ElementName(DumpKind kind, int number); // "Preset 2", "Pattern 27", "Sequence 3"
inline const QString StoreBusy = QStringLiteral("Still sending to the ZOLT: wait for it, or cancel it.");
inline const QString SessionSendCancelledLabel = QStringLiteral(" ZOLT Session send cancelled. ");

// Element send
inline const QString Selected = QStringLiteral("Selected");
QString SentToPresetBuffer(int k);
inline const QString NoChordSeqBuffer =
    QStringLiteral("There is no buffer for the Chord Seq. SHIFT + Right Mouse button will save to Flash");
QString SentStatus(const QString& line);
QString SavedToFlash(const QString& what);
// Why a send was not accepted, as the end of a sentence: "was refused (ERR)", "got no answer", ...
QString FailureReason(SessionLink::SendFailure failure);
// "NOT saved to flash: Pattern 23 - its line was refused (ERR); the store command was not sent"
QString NotSavedLine(const QString& element, SessionLink::SendFailure failure);
// "Pattern 23 - its line was refused by the ZOLT (ERR)" (layer 0: the line, else that layer)
QString NotAccepted(const QString& element, int layer, SessionLink::SendFailure failure);
// A chord sequence has no store command: it is kept once its line is accepted.
QString NotSavedChordSeq(const QString& element, SessionLink::SendFailure failure);
QString NotSavedLayer(const QString& element, int layer, SessionLink::SendFailure failure);
QString NotSavedStoreCommand(const QString& element, const QString& command,
                             SessionLink::SendFailure failure);

// Request console
struct ConsoleRequest {
    QString item;    // the request list's caption
    QString command; // what goes to the device
    QString what;    // names the answer in the silence message
};
const QList<ConsoleRequest>& ConsoleRequests(); // in list order; item 0 is the identification
const QStringList& SendCodes();                 // the reference label's six lines

} // namespace zolt::sessiontexts
