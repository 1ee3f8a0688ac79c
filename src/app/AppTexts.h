/*
 * Defines the wording as inline constants, so the units that include it share one object per text,
 * and as small functions where a number, name or path has to be filled in. Most of those functions
 * replace %1, %2 and so on through QString::arg, two of them with their bodies in AppTexts.cpp.
 * Some lists correspond to each other by position, so the order of their items matters as much as
 * the words. The using directive makes the doctexts names reachable as apptexts names; a qualified
 * lookup takes a name declared here first and goes on to doctexts only when there is none.
 */
#pragma once
// Every caption, hint and message of the window layer, in one place. Line breaks are CR LF
// ("\r\n") where the program shows them in a message box.

#include "workspace/DocumentTexts.h"

#include <QString>
#include <QStringList>

namespace zolt::apptexts {

// The session document's texts are the window's too.
using namespace doctexts;

// Application and main window
inline const QString AppTitle = QStringLiteral("ZOLT Library");
// The ":/" start makes this a path in Qt's built-in resources, not on disk, so a size works only
// if an icon of that size is compiled in. Size 32 gives ":/icon/32.argb".
inline const QString IconResource = QStringLiteral(":/icon/%1.argb"); // %1: the size in pixels
// Written without the ".desktop" ending, the form in which Qt expects a desktop file name.
inline const QString DesktopFileName = QStringLiteral("zolt-librarian");
// The suffixes below bring their own " - ", so they can be appended to a caption as they are.
// VersionSuffix joins its literal to ZOLT_VERSION at compile time, so the build must define that
// macro as a quoted string, not as a bare number.
inline const QString MainCaption = QStringLiteral("The ZOLT Session Librarian");
// The program's own version, the one --version, the package and the guide give.
inline const QString VersionSuffix = QStringLiteral(" - Version " ZOLT_VERSION);
inline const QString CaptionShift = QStringLiteral(" - Shift");
inline const QString CaptionControl = QStringLiteral(" - Control");
inline const QString CaptionAlt = QStringLiteral(" - Alt");

// Pages and sub-pages (blanks are part of the captions)
inline const QString PageBackup = QStringLiteral("Backup Session");
inline const QString PageEdit = QStringLiteral("Edit / Create Session");
inline const QString PageShare = QStringLiteral("Share Session");
inline const QString PageSetup = QStringLiteral("Setup");
// The number of blanks differs from caption to caption, so code that looks for a sub-page by its
// text has to compare with these constants; a retyped "Presets" would not match.
inline const QString SubPresets = QStringLiteral(" Presets ");
inline const QString SubPatterns = QStringLiteral(" Patterns ");
inline const QString SubRhythms = QStringLiteral(" Rhythms ");
inline const QString SubChordSeqs = QStringLiteral(" Chord Sequences ");
inline const QString SubSettings = QStringLiteral("  Settings  ");
inline const QString SubDataReceived = QStringLiteral("    Data Received   ");
inline const QString SubScales = QStringLiteral("  Scales ");

// Store buttons (on the edit page, which gives their first captions): the buffer captions while
// Shift is held, and the normal captions after a key-up.
inline const QStringList StoreButtonNames = {"bStorePresets", "bStorePatterns", "bStoreRhythms",
                                             "bStoreSequences"};
// Runs parallel to StoreButtonNames and StoreNormalCaptions: index 1 is bStorePatterns, "Send
// Pattns to Buf" and "Store All Patterns". A button added, removed or moved in one list needs the
// same change in the other two, or buttons get each other's captions.
inline const QStringList StoreBufferCaptions = {"Send this Pre to Buf", "Send Pattns to Buf",
                                                "Send Rhythms to Buf", "Send this Seq to Buf"};
inline const QStringList StoreNormalCaptions = {"Store All Presets", "Store All Patterns",
                                                "Store All Rhythms ", "Store All Sequences"};

// Command line (before the window exists)
inline const QString NoDisplay =
    QStringLiteral("no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set). "
                   "Start it from a desktop session, or use zoltctl on the command line.");
inline const QString SeeHelp = QStringLiteral("Try \"zolt-librarian --help\".");
// The argument is put in by a single arg() call, which does not search the inserted text again, so
// an argument that itself holds "%1" is reported as typed.
inline QString UnexpectedArgument(const QString& arg) {
    return QStringLiteral("unexpected argument \"%1\"").arg(arg);
}
// Qt's own options that take a value; QApplication reads them.
inline const QStringList QtOptionsWithValue = {
    "-platform",        "-style",        "-stylesheet",  "-display",       "-geometry",
    "-qwindowgeometry", "-qwindowtitle", "-qwindowicon", "-platformtheme", "-plugin"};

// Help
inline const QString HelpPdf = QStringLiteral("ZOLT LIbrary.pdf");
inline const QString HelpPdfFailed = QStringLiteral("Could not open help pdf");

// The undo history: names of the window's own steps and what Ctrl+Z / Ctrl+Y say with none left.
inline const QString HelpCaption = QStringLiteral("Mouse + Key Actions");

// Backup Session page
inline const QString HintFetch =
    QStringLiteral("Get all the data (a complete Session) \r\nfrom the ZOLT and put it in the ZOLT Session");
inline const QString HintSendSession =
    QStringLiteral("Send a complete Session and \r\nOVER WRITE all the data currently in the ZOLT ");
inline const QString HintSave =
    QStringLiteral("Save the complete Session from the \r\nZOLT Session area to disk.");
inline const QString HintOpen = QStringLiteral("Open a file and load it into the ZOLT  Session");
// The desktop's keys for the ZOLT side's Open File and Save to File, as their tool tips add them.
inline const QString KeyOpen = QStringLiteral("Ctrl+O"), KeySave = QStringLiteral("Ctrl+S");
// With a hint, the key goes on a line of its own in brackets: HintSave with KeySave ends in
// "(Ctrl+S)". With an empty hint the key stands alone, without brackets or a leading line break.
// The break added here is a plain LF.
inline QString WithKey(const QString& hint, const QString& key) {
    return hint.isEmpty() ? key : hint + QStringLiteral("\n(") + key + QLatin1Char(')');
}
inline const QString ZoltVersionForm = QStringLiteral("ZOLT Version");
inline const QString ZoltSerialForm = QStringLiteral("ZOLT Serial");
inline const QString BackupFileForm = QStringLiteral(" ZOLT File : Not Loaded ");
inline const QString CancelCaption = QStringLiteral("Cancel");
// Captions under the picture buttons, so the buttons say what they do without their hints.
inline const QString UnderFetch = QStringLiteral("Fetch from ZOLT");
inline const QString UnderSend = QStringLiteral("Send to ZOLT");
inline const QString UnderSave = QStringLiteral("Save to File");
inline const QString UnderOpen = QStringLiteral("Open File");

// Share Session page (its file commands)
inline const QString ShareOpenZolt = QStringLiteral("Open File to ZOLT Session");
inline const QString ShareOpenResource = QStringLiteral("Open File - Resource Session");
inline const QString ShareFileForm = QStringLiteral("  File  ");

// Share Session page (sharing)
inline const QString RgFileType = QStringLiteral("Use...");
inline const QString HintFileType = QStringLiteral("Select which Session to use");
// The shorter caption has more dashes, which brings the two arrow heads close to the same column;
// when one caption is reworded its dashes need adjusting too.
inline const QStringList FileTypeItems = {QStringLiteral("Current ZOLT Session--------->"),
                                          QStringLiteral("Current Resource Session---->")};
inline const QString UnderEmail = QStringLiteral("Email ZOLT File");
// One sentence split over two entries, so the entries have to be shown together and in this order.
inline const QStringList EmailLines = {QStringLiteral("It also puts the Filename into the clipboard"),
                                       QStringLiteral("to Paste if you need it")};
inline const QString HintEmail =
    QStringLiteral("This opens you email client program\r\nand fills in some details about the Session.\r\n"
                   "Click on your email clients attachment area\r\nand CTRL+ V to paste in the Session file");
inline const QString UnderCopyFile = QStringLiteral("Copy ZOLT File to clipboard");
// These lines and HintCopyFile describe the same modifier keys. A change to what Ctrl+Click or
// Ctrl+Shift+Click does has to be made in both texts.
inline const QStringList CopyFileLines = {
    QStringLiteral("Ctrl+Click Put filename in clipboard"),
    QStringLiteral("Ctrl+Shift+Click shows the file in the file browser")};
inline const QString HintCopyFile =
    QStringLiteral("Copy the contents of the file.\r\nCtrl+Click: copy the file name instead.\r\n"
                   "Ctrl+Shift+Click: show the file in your file browser.");
inline const QString UnderForum = QStringLiteral("ZOLT Forum");
inline const QString HintForum =
    QStringLiteral("Opens the ZOLT Forum in your web browser\r\nand puts the file name into the clipboard.");
inline const QString FileInClipForm = QStringLiteral("Filename In Clipboard : No");
// This message and the next answer to the two choices of FileTypeItems: one for the ZOLT session,
// one for the Resource session.
inline const QString NoZoltFile = QStringLiteral("ERROR: There is no ZOLT file loaded.");
inline const QString NoResourceFile = QStringLiteral("ERROR: There is no Resource file loaded.");
// Fetched data lives only in the session until it is saved, so at this point there is no file on
// disk that matches it and could be attached.
inline const QString MailFetchedNotSaved = QStringLiteral(
    "Data has been fetched from the ZOLT but NOT saved to a file.\r\nSave the file and try again");
inline const QString MailTitle = QStringLiteral("Who is the email for?");
inline const QString MailPrompt = QStringLiteral("Please type in the email address");
// The domain is one reserved for examples, so the placeholder cannot be somebody's real address.
inline const QString MailPlaceholder = QStringLiteral("name@example.com");
// The wording offers blank as a valid answer, so the check that goes with it has to let an empty
// address through.
inline const QString MailRefused = QStringLiteral("You must enter a new email address or blank");
inline const QString MailSubject = QStringLiteral("ZOLT Session File");
inline const QString MailBody = QStringLiteral("Here is the ZOLT file.");
// Both functions are defined in AppTexts.cpp, so a new wording there does not recompile the files
// that include this header. Each makes one arg() call, which leaves percent signs in the path,
// such as "%20", untouched.
QString FileInClip(const QString& path);     // " File:" CR LF path CR LF " is in the clipboard. "
QString FileNameInClip(const QString& path); // " Filename :" CR LF path CR LF " is in the clipboard. "
// Sharing where the desktop has no program for it: what could not be started, and what to do instead.
inline const QString NoMailProgram = QStringLiteral(
    "No mail program could be started.\r\nThe file name is in the clipboard: attach the file in your mail "
    "program yourself.");
// Like the mail and web browser messages around it, this one tells the user that the file name is
// already in the clipboard. The caller must have put it there before showing the text, or the
// advice is of no use.
inline const QString NoFileBrowser = QStringLiteral(
    "No file browser could be started.\r\nThe file name is in the clipboard: open its folder yourself.");
inline const QString NoWebBrowser = QStringLiteral(
    "No web browser could be started.\r\nThe file name is in the clipboard: open the ZOLT Forum "
    "yourself.");
// The forum address is fixed when the program is built, so a build without one has no page to
// open. The clipboard promise holds here too: the file name has to be copied even when there is no
// address.
inline const QString NoForumAddress = QStringLiteral(
    "The file name is in the clipboard. No forum address was set when this program was built.");

// File commands
inline const QString FitEllipsis = QStringLiteral("...");

// Unsaved changes on close

// Settings page
inline const QString CbSessionAutoSave = QStringLiteral("When fetching ZOLT session - Auto Save to file?");
inline const QString HintSessionAutoSave =
    QStringLiteral("After Fetching the ZOLT data\r\nOpen the Save to disk dialog.\r\nSo you have a copy of "
                   "the\r\nZOLT Session on disk.");
inline const QString CbReloadFiles = QStringLiteral("Reload on startup the last Resource file used");
inline const QString HintReloadFiles = QStringLiteral(
    "The next time you start the program\r\nthe current Resource Session \r\nwill be loaded back in.");
inline const QString CbShowErrors = QStringLiteral("Notify if there are errors sending data to ZOLT");
inline const QString HintShowErrors =
    QStringLiteral("Send message box if there is \r\nan error from the ZOLT");
inline const QString CbBreakOnSendError = QStringLiteral("Break when a \"Send\" error occurs");
// The option limits the message boxes that CbShowErrors turns on: after the first error box, later
// errors are not shown.
inline const QString HintBreakOnSendError =
    QStringLiteral("This stops the Message dialog display\r\nafter one error. The rest are ignored.");
// Range checking is the RangeCheck flag of the session elements. After a configuration read,
// fuzz_config expects the flag of the device session's first preset to equal the SessionRangeCheck
// setting.
inline const QString CbSessionErrorCheck = QStringLiteral("Allow Session range error checking");
inline const QString HintSessionErrorCheck =
    QStringLiteral("This allow the incomming Session values\r\nchecked to see that they are in range");
inline const QString CbClkShiftSend =
    QStringLiteral("Allow SHIFT+ Click Editbox-Number to Send Element to ZOLT buffer");
// The caption runs on in RandomExtraLine, "of a Pattern or Rhythm", so the two have to be reworded
// together.
inline const QString CbRandom = QStringLiteral("Enable SHIFT + drag (paint) values, randomising values");
inline const QString RandomExtraLine = QStringLiteral("of a Pattern or Rhythm");
inline const QString HintRandom =
    QStringLiteral("To prevent cluttering up the edit pages leave this off.\r\n Extra features:");
// Ends in a comma because the sentence goes on in ExtraLine; shown alone it would break off.
inline const QString CbExtras = QStringLiteral("View and enable extra Pattern or Rhythm editing controls,");
inline const QString ExtraLine = QStringLiteral("show COM Viewer and Scale Viewer pages");
inline const QString HintExtras =
    QStringLiteral("To prevent cluttering up the edit pages leave this off.\r\nEven more Extra features:");
inline const QString CbSelectAdj = QStringLiteral("Select Steps for adjustment");
// fuzz_config requires the MouseWheelDivisor setting to be from 0 to 200 after any configuration
// read. Zero is within that range, so code that divides by the setting has to deal with zero
// first.
inline const QString StMWDiv = QStringLiteral("Mouse Wheel Divisor");
inline const QString HintMWDiv =
    QStringLiteral("There are different setting in the Mouse drivers\r\nas well as different values for "
                   "differnt mice.\r\nTry to match them up.");
inline const QString LSesDir = QStringLiteral("Session Directory:");
// fuzz_config spells out this same text: it takes a SessionDir that still holds it as a label no
// successful read has set, and puts a real folder in its place before comparing two writes. A new
// wording here has to be carried over there.
inline const QString SessionDirForm = QStringLiteral("AppDir/Session");
inline const QString BSelDir = QStringLiteral("Browse");
inline const QString HintSelDir =
    QStringLiteral("If you want the Session directory in a \r\ndifferent place to ..program/Session \r\nthen "
                   "use this to let the program know\r\nwhere it is.");
inline const QString ComPortCaption = QStringLiteral("ZOLT Com Port");
inline const QString SerialPortForm = QStringLiteral("COM 3");
inline const QString PleaseSelect = QStringLiteral("Please Select");
inline const QString BListSerialPort = QStringLiteral("List available ports");
inline const QString HintListSerialPort = QStringLiteral("Cick to select.");
inline const QString LFile = QStringLiteral("Last Loaded File:");
inline const QString HintDonate = QStringLiteral("Support the ZOLT Session Librarian");
inline const QStringList Credits = {
    QStringLiteral("The ZOLT Session Librarian: back up, restore and edit your ZOLT sessions."),
    QStringLiteral("Written in C++ with Qt. Thanks to every ZOLT player who sent ideas and sessions."),
    QStringLiteral(
        "Keep your sessions backed up: a fetched session is only safe once it is saved to a file."),
};

// Port dialog
inline const QString EditSerialCaption = QStringLiteral("Edit Serial Port");
inline const QString EditSerialLabel = QStringLiteral("ZOLT Serial Port");

// Data Received page
inline const QString RgComSend = QStringLiteral("ZOLT Request");
inline const QString HintComSend = QStringLiteral(
    "Click to send a message to the ZOLT\r\nAlso a place to see what is comming from the ZOLT");
inline const QString HintComIn = QStringLiteral(
    "A place to see what is comming from the ZOLT\r\nYou can copy the test for use somewhere else.");
inline const QString BClearDisp = QStringLiteral("Clear text");

// Scales page
inline const QString ScalesTitle = QStringLiteral("Seven Tone Scale Builder");
inline const QString HintScaleSelect = QStringLiteral("Select Scale to display");
inline const QString RgKey = QStringLiteral("Key");
inline const QString HintKey = QStringLiteral("Choose a Root note or Key");
// A choice read back by position is 0 for Flat and 1 for Sharp, so swapping the items would swap
// their meaning for such code.
inline const QStringList SharpFlatItems = {QStringLiteral("Flat"), QStringLiteral("Sharp")};
inline const QString HintSharpFlat = QStringLiteral("Swap enharmonic values");
inline const QString RgNoteInt = QStringLiteral("Display");
// By position, Note is 0 and Interval is 1; the order has to stay in step with the code that reads
// the choice.
inline const QStringList NoteIntItems = {QStringLiteral("Note"), QStringLiteral("Interval")};
inline const QString HintNoteInt =
    QStringLiteral("Notes (A, Bb, C# etc) or\r\nIntervals (1,3,4,7 etc) distance from the root note");
inline const QString RgModeChord = QStringLiteral("Mode");
inline const QString ChordsOf = QStringLiteral("Chords of");
// One numeral for each degree of a seven-tone scale, so the index is the degree less one: "V", the
// fifth degree, is at index 4.
inline const QStringList ModeChordItems = {"I", "II", "III", "IV", "V", "VI", "VII"};
inline const QString HintModeChord =
    QStringLiteral("Position the chord details for \r\nthe scale built on this degree ");
// The source sets the entries out in pairs, but this is one flat list, read left to right and then
// down. In these symbols "#7" is the major seventh and "b7" the minor one. On the root C, "b5b7"
// is C E Gb Bb, "m#7" is C Eb G B, and "#5#7" is C E G# B, where Aug7 has Bb on top. The signs "ø"
// and "º" are not ASCII, so the file has to stay in the encoding the compiler reads, or they turn
// into other characters.
inline const QStringList ChordLegend = {
    QStringLiteral("7th = Dominant 7th"),        QStringLiteral("m7 = Minor 7th"),
    QStringLiteral("ø 7 = Half Diminished 7th"), QStringLiteral("º 7 = Diminished 7th"),
    QStringLiteral("Maj7 = Major 7th"),          QStringLiteral("b5b7 = Maj with b5 and b7"),
    QStringLiteral("m#7 = Minor with #7"),       QStringLiteral("Aug7 = Dominant 7 with #5"),
    QStringLiteral("#5#7 = Like Aug7, but #7"),  QStringLiteral("ºMaj7 = Diminished Major7th"),
};
inline const QString StepsFromRoot = QStringLiteral("Steps from the root");
// Ordered from the most sharp to the most flat. A digit after the sign counts the accidentals, so
// "#3" is three sharps and "b3" three flats; counting starts at 3 because one and two have signs
// of their own. The entry with blanks between its quotes means that a natural note carries no
// sign.
inline const QStringList AccidentalLegend = {
    QStringLiteral("'#3','#4','#5','#6'= excessive sharps"),
    QStringLiteral("'x' = Double Sharp"),
    QStringLiteral("'#' =  Sharp"),
    QStringLiteral("'  ' = Natural"),
    QStringLiteral("'b' = Flat"),
    QStringLiteral("'bb' = Double Flat"),
    QStringLiteral("'b6','b5','b4','b3'= excessive flats"),
};

// Library page
inline const QString PageLibrary = QStringLiteral("Library");
inline const QString LibFolders = QStringLiteral("Folders of the library:");
inline const QString LibAddFolder = QStringLiteral("Add Folder...");
inline const QString LibRemoveFolder = QStringLiteral("Remove Folder");
inline const QString LibScan = QStringLiteral("Scan");
// The files skipped this way are what LibScanSummary counts as "unchanged".
inline const QString HintLibScan =
    QStringLiteral("Read every session file in the folders; files unchanged since the last scan are skipped");
inline const QString LibSearch = QStringLiteral("Search:");
inline const QString HintLibSearch =
    QStringLiteral("Words of the name or of its comment (after \"//\"), in any order");
// "All" comes first, so every kind sits one place later than in LibKindWords: "Patterns" is index
// 2 here and "pattern" is index 1 there. Code that goes from this choice to a kind has to take off
// one and handle 0 separately.
inline const QStringList LibKinds = {QStringLiteral("All"), QStringLiteral("Presets"),
                                     QStringLiteral("Patterns"), QStringLiteral("Rhythms"),
                                     QStringLiteral("Sequences")};
// The position is the column number, from Name at 0 to Same at 5. Moving a heading here does not
// move the data below it, so the code that fills the cells has to change with it.
inline const QStringList LibColumns = {QStringLiteral("Name"), QStringLiteral("Comment"),
                                       QStringLiteral("Kind"), QStringLiteral("Slot"),
                                       QStringLiteral("File"), QStringLiteral("Same")};
// The element itself is not counted: of three elements with equal values, each shows 2.
inline const QString HintLibSame =
    QStringLiteral("How many other elements of the library hold the same values");
inline const QString HintLibResults =
    QStringLiteral("Double click or Enter: show the element (read-only)\r\n"
                   "Drag it onto an element box of the Edit / Create Session page to use it there");
inline const QString LibShow = QStringLiteral("Show");
inline const QString LibUse = QStringLiteral("Use in Slot...");
inline const QString LibOpenResource = QStringLiteral("Open File as Resource");
inline const QString LibWhereElse = QStringLiteral("Where else is this?");
// The form of LibWhereElse for a known element, which it names in the question.
inline QString LibWhereElseOf(const QString& element) {
    return QStringLiteral("Where else is %1?").arg(element);
}
// Each arg() call fills the lowest-numbered marker still left, so the order of the calls decides
// which number goes where: 3 and 12 give "Scanning: 3 of 12 files".
inline QString LibScanning(int done, int total) {
    return QStringLiteral("Scanning: %1 of %2 files").arg(done).arg(total);
}
// The blank at the end lets another text, such as LibScanSummary, follow directly on the same
// line.
inline const QString LibScanCancelled = QStringLiteral("Scan cancelled; the files read so far are kept. ");
// Four counts of the same type are easy to mix up at the call, and the compiler will not notice.
// 5, 40, 1 and 2 give "5 read, 40 unchanged, 1 removed, 2 refused".
inline QString LibScanSummary(int read, int unchanged, int removed, int refused) {
    return QStringLiteral("%1 read, %2 unchanged, %3 removed, %4 refused")
        .arg(read)
        .arg(unchanged)
        .arg(removed)
        .arg(refused);
}
inline QString LibFileCount(int files) {
    return QStringLiteral("%1 session files in the library").arg(files);
}
// The longer text is for a list that was cut short: 200 shown of 500 found gives "500 found; the
// first 200 are listed". There %1 is found and %2 is shown, the reverse of the parameter order, so
// found is filled in first. The caller must not pass a shown greater than found, since any
// difference selects this text.
inline QString LibFound(int shown, int found) {
    return shown == found ? QStringLiteral("%1 found").arg(found)
                          : QStringLiteral("%1 found; the first %2 are listed").arg(found).arg(shown);
}
// The number is filled in before the name. The other way round, a name holding "%1" would have
// that part replaced by the number.
inline QString LibSameAs(const QString& element, int found) {
    return QStringLiteral("%1 with the same values as %2").arg(found).arg(element);
}
inline const QString LibNoneSelected = QStringLiteral("Select an element of the list first.");
inline const QString LibUseTitle = QStringLiteral("Use in Slot");
// The kind stands in the middle of a sentence, so it should be a lower-case singular such as those
// in LibKindWords: "pattern", 1 and 20 give "Replace which pattern (1 to 20)?". Both limits are
// named as allowed slots.
inline QString LibUsePrompt(const QString& kind, int first, int last) {
    return QStringLiteral("Replace which %1 (%2 to %3)?").arg(kind).arg(first).arg(last);
}
inline QString LibBadSlot(const QString& typed, int first, int last) {
    return QStringLiteral("\"%1\" is not a number from %2 to %3.").arg(typed).arg(first).arg(last);
}
inline const QString LibRebuildTitle = QStringLiteral("Library");
// The message is joined on with + and not passed through arg(), so percent signs in it have no
// effect. The two CR LF pairs leave an empty line before the question.
inline QString LibRebuildQuestion(const QString& message) {
    return message + QStringLiteral("\r\n\r\nRebuild the library now?");
}
// Both texts go into one arg() call, which replaces the markers in a single pass. With two chained
// calls, an element name holding "%2" would take the file name in its place.
inline QString LibShown(const QString& element, const QString& file) {
    return QStringLiteral(" %1 of %2").arg(element, file);
}
// Starts with a blank so that it can follow another text, such as LibShown, on the same line. The
// message should be a whole sentence with its own full stop, because a new sentence comes straight
// after it.
inline QString LibChangedNote(const QString& message) {
    return QStringLiteral(" %1 The file was opened as it is now.").arg(message);
}
// Singular and lower case, for use inside sentences. The order is that of LibKinds without its
// leading "All", so a kind inserted in one list has to go into the other at the matching place.
inline const QStringList LibKindWords = {QStringLiteral("preset"), QStringLiteral("pattern"),
                                         QStringLiteral("rhythm"), QStringLiteral("sequence")};

// General error report
inline const QString UnknownError = QStringLiteral("An unexpected error occurred.");

} // namespace zolt::apptexts
