/*
 * Builds message strings purely from the arguments; the only lasting data are the separator rule
 * and two lists made on first use. Larger texts are put together from smaller ones: KindPlural
 * names a kind in fetch messages, StoreKindName gives the singular for store messages, and
 * FailureReason supplies the closing clause for the functions that report an element as not
 * accepted or not saved. Nothing here decides whether something failed or which numbers are
 * missing, so callers must pick the function that matches the outcome.
 */
#include "device/SessionTexts.h"

#include "device/DeviceTexts.h"

namespace zolt::sessiontexts {
namespace {
// Pads to at least two digits: 3 gives "03" and 21 stays "21". A longer number is not cut.
QString Two(int n) {
    return QString("%1").arg(n, 2, 10, QChar('0'));
}
const QString Rule = QString(75, QChar('='));
} // namespace

// Scans for runs in which each number is one more than the last, so the input must be ascending; a
// duplicate or a step back simply starts a new part. An empty vector gives an empty string.
QString NumberList(const std::vector<int>& numbers) {
    QStringList parts;
    for (size_t i = 0; i < numbers.size();) {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        // Only three or more numbers become a range: 21, 22, 23 gives "21-23", while 21, 22 stays
        // "21, 22".
        if (j - i >= 2) {
            parts << QString("%1-%2").arg(numbers[i]).arg(numbers[j]);
        } else {
            for (size_t k = i; k <= j; ++k)
                parts << QString::number(numbers[k]);
        }
        // The scan resumes after the run's last element; j is at least i, so the loop moves on
        // even for a single number.
        i = j + 1;
    }
    return parts.join(", ");
}

// There is no default case, so a compiler that warns about unhandled enum values can point at a
// kind added later. The return after the switch covers a value outside the enum.
QString KindPlural(DumpKind kind) {
    switch (kind) {
    case DumpKind::Presets:
        return "Presets";
    case DumpKind::Patterns:
        return "Patterns";
    case DumpKind::Rhythms:
        return "Rhythms";
    case DumpKind::ChordSeqs:
        return "Chord Sequences";
    }
    return {};
}

// Chord sequences use the shorter "Sequences" here, so KindPlural cannot serve all four kinds.
QString GettingKind(DumpKind kind) {
    return "Getting " + (kind == DumpKind::ChordSeqs ? QString("Sequences") : KindPlural(kind));
}

QString MissingKind(const QString& kindPlural, const QString& numbers) {
    return kindPlural + ": " + numbers;
}

// A status is one line, so the line breaks between kinds become "; ": "Patterns: 24", CR LF,
// "Rhythms: 21" turns into "Patterns: 24; Rhythms: 21". The copy is needed because replace changes
// the string it is called on.
QString SessionIncompleteStatus(const QString& missing) {
    return "Session received, but incomplete. Missing " + QString(missing).replace(CRLF, "; ");
}

// Takes the same kind of list as SessionIncompleteStatus but keeps its line breaks, so that each
// kind stands on its own line.
QString SessionIncompleteMessage(const QString& missing) {
    return "The ZOLT did not send its whole session." + CRLF +
           "These elements got no data and keep their previous contents:" + CRLF + missing;
}

QString UnplacedLine(const QString& line) {
    return "Ignored, its number is out of range: " + line;
}

// SavingComplete and SavingIncomplete form the plural by adding "s", so a name returned here has
// to allow that.
QString StoreKindName(DumpKind kind) {
    switch (kind) {
    case DumpKind::Presets:
        return "Preset";
    case DumpKind::Patterns:
        return "Pattern";
    case DumpKind::Rhythms:
        return "Rhythm";
    case DumpKind::ChordSeqs:
        return "Sequence";
    }
    return {};
}

QString SavingElement(DumpKind kind, int number) {
    return "Saving " + StoreKindName(kind) + " " + QString::number(number) + " to ZOLT.";
}

QString SavingComplete(DumpKind kind) {
    return "Saving to ZOLT complete for " + StoreKindName(kind) + "s";
}

// The padded number follows the name without a space, so sequence 3 reads "Sequence03". The "5
// times" is fixed text and is not counted here; it has to agree with the number of tries the
// sender makes.
QString EntryA(DumpKind kind, int number, const QString& line) {
    const QString k = StoreKindName(kind);
    return "ERROR: " + k + Two(number) + " returned ERR 5 times " + k + " NOT saved " + CRLF + "Sent " + line;
}

QString EntryB(DumpKind kind, int number, const QString& line) {
    return CRLF + "ERROR: " + StoreKindName(kind) + Two(number) + " returned message " + CRLF +
           "Save Sent Failed" + line;
}

// Returns separate lines without line breaks, unlike the entries above. The text says "above", so
// it belongs after the entries it sums up.
QStringList Summary(DumpKind kind, const QString& timeStamp, const QString& deviceFileName) {
    return {Rule, StoreKindName(kind) + " Error List above. Time : " + timeStamp,
            "In File : " + deviceFileName, Rule};
}

QString ErrorsOccured(int errorCount) {
    return QString::number(errorCount) + " Errors have occured." + CRLF +
           "Please check the ERROR.LOG in the program directory";
}

QString SavingPreset(int n) {
    return "Saving Preset " + QString::number(n) + " to ZOLT";
}
QString SendPreset(int n) {
    return "Send Preset " + QString::number(n);
}
QString PresetNotSaved(int n) {
    return CRLF + "ERROR: Preset " + QString::number(n) + " NOT saved ";
}
// Pads the number and sets it against the word, "Preset03", where PresetNotSaved writes "Preset
// 3".
QString PresetCouldNotSave(int n) {
    return CRLF + "ERROR: Preset" + Two(n) + " Could not save Preset";
}

// An empty list would leave nothing after "Not saved: ", so this is for at least one failed item.
QString NotAllStored(const QStringList& failed) {
    return "NOT all data was saved in the ZOLT." + CRLF + "Not saved: " + failed.join(", ");
}

// The text counts the named element as not saved, so pass the element the run stopped before, not
// the last one stored.
QString StoreCancelled(const QString& element) {
    return "Sending cancelled at " + element + ": it and the elements after it were not saved.";
}

QString StoreDeviceAbsent(const QString& port, qint64 noiseBytes) {
    return "The ZOLT on " + port + " does not answer: nothing was stored." + devtexts::NoiseNote(noiseBytes) +
           CRLF + "Check the cable and the power, then connect again from Setup.";
}

// The noise remark appears only for a positive byte count; with 0 the entry ends after "nothing
// was stored".
QString NoAnswerEntry(const QString& element, qint64 noiseBytes) {
    return "ERROR: " + element + " got no answer; the ZOLT answered nothing, nothing was stored" +
           (noiseBytes > 0 ? " (it sent " + QString::number(noiseBytes) + " bytes of noise)" : QString());
}

// An empty `stored` becomes a sentence of its own, whereas `notStored` is printed as given and
// should not be empty.
QString StoreLost(const QString& port, const QString& stored, const QString& notStored) {
    return "The connection to the ZOLT on " + port + " was lost." + CRLF +
           (stored.isEmpty() ? QString("Nothing was stored.") : "Stored: " + stored) + CRLF +
           "Not stored: " + notStored + CRLF +
           "Check the cable and the power, then connect again from Setup.";
}

QString StoppedAnsweringEntry(const QString& element) {
    return "ERROR: " + element +
           " got no answer; the ZOLT stopped answering, the elements after it were not sent";
}

// Differs from StoreLost only in its first line; a change to the layout or the advice belongs in
// both.
QString StoreStoppedAnswering(const QString& port, const QString& stored, const QString& notStored) {
    return "The ZOLT on " + port + " stopped answering; the rest was not sent." + CRLF +
           (stored.isEmpty() ? QString("Nothing was stored.") : "Stored: " + stored) + CRLF +
           "Not stored: " + notStored + CRLF +
           "Check the cable and the power, then connect again from Setup.";
}

QString FetchLost(const QString& port) {
    return "The connection to the ZOLT on " + port + " was lost during the fetch.";
}

// The arguments come in the order asked, sent, but the sentence names the sent kind first.
QString WrongDump(DumpKind asked, DumpKind sent) {
    return "The ZOLT sent the wrong dump: " + KindPlural(sent) + " when asked for the " + KindPlural(asked);
}

QString CutLine(const QString& line) {
    return "Cut off, its end never came: " + line;
}

QString SavingIncomplete(DumpKind kind, const QString& numbers) {
    return "Saving to ZOLT NOT complete for " + StoreKindName(kind) + "s. Not saved: " + numbers;
}

QString ElementName(DumpKind kind, int number) {
    return StoreKindName(kind) + " " + QString::number(number);
}

QString SentToPresetBuffer(int k) {
    return "Sent to Preset buffer: Preset " + QString::number(k);
}
// The limit of 150 includes the "Sent: " prefix, so up to 144 characters of the line are shown.
// The dots are added to a short line as well.
QString SentStatus(const QString& line) {
    return ("Sent: " + line).left(150) + "...";
}
QString SavedToFlash(const QString& what) {
    return "Saved to flash: " + what;
}
// Each result is a clause without a subject; the caller puts "its line", "its layer 3" or the
// store command in front. None leaves the switch and gets the general wording at the end.
QString FailureReason(SessionLink::SendFailure failure) {
    switch (failure) {
    case SessionLink::SendFailure::Refused:
        return "was refused by the ZOLT (ERR)";
    case SessionLink::SendFailure::Silent:
        return "got no answer from the ZOLT";
    case SessionLink::SendFailure::Lost:
        return "was cut off: the connection to the ZOLT was lost";
    case SessionLink::SendFailure::NotConnected:
        return "was not sent: no ZOLT is connected";
    case SessionLink::SendFailure::None:
        break;
    }
    return "was not accepted by the ZOLT";
}
QString NotAccepted(const QString& element, int layer, SessionLink::SendFailure failure) {
    return element + " - its " + (layer > 0 ? "layer " + QString::number(layer) : QString("line")) + " " +
           FailureReason(failure);
}
QString NotSavedLine(const QString& element, SessionLink::SendFailure failure) {
    return "NOT saved to flash: " + element + " - its line " + FailureReason(failure) +
           "; the store command was not sent";
}
QString NotSavedChordSeq(const QString& element, SessionLink::SendFailure failure) {
    return "NOT saved to flash: " + element + " - its line " + FailureReason(failure);
}
QString NotSavedLayer(const QString& element, int layer, SessionLink::SendFailure failure) {
    return "NOT saved to flash: " + element + " - its layer " + QString::number(layer) + " " +
           FailureReason(failure) + "; the store command was not sent";
}
// Used when the failure came at the store command itself, so the command is quoted and no "was not
// sent" clause follows.
QString NotSavedStoreCommand(const QString& element, const QString& command,
                             SessionLink::SendFailure failure) {
    return "NOT saved to flash: " + element + " - the store command " + command + " " +
           FailureReason(failure);
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<ConsoleRequest>& ConsoleRequests() {
    static const QList<ConsoleRequest> list = {
        {"Version Info", "a", ""},
        {"Boot Menu Settings", "b", " ZOLT Boot status"},
        {"Dump All Presets", "<a>", " ZOLT Presets"},
        {"Dump All Patterns", "<b>", " ZOLT Patterns"},
        {"Dump All Rhythms", "<c>", " ZOLT Rhythms"},
        {"Dump All Chord Seq", "<d>", " ZOLT Chord Sequences"},
    };
    return list;
}

// The columns are aligned with spaces inside the strings, so editing one line can shift it against
// the others.
const QStringList& SendCodes() {
    static const QStringList lines = {
        "Preset                       Data              Save",
        "       Lines 1 to 10 <PreL01-...> ",
        "               1 to  8                       <STRPre1>",
        "Pattern   21 to 40 <Patt21-...>   <STRPatt21>",
        "Rhythm  21 to 40 <Rhym21-...> <STRRhy21>",
        "ChordSeq 1 to  5  <CSeq1-...>   <STRCSeq1>",
    };
    return lines;
}

} // namespace zolt::sessiontexts
