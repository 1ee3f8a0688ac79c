/*
 * Checks how a SessionStore run sends a session's lines and store commands, and what it says about
 * them, against a scripted link instead of a port. The link's `answer` decides how each text fares
 * and `onSend` lets a test act while a text is under way, such as cancelling or clicking again.
 * Results are read back from the texts in `link.sent`, the console, the dialogs, the status lines,
 * the run's Report() and ERROR.LOG in a temporary folder. Scripts and lists persist within one
 * test, so tests with several runs clear `link.sent` and the messages between them.
 */
#include "device/SessionStore.h"
#include "device/ErrorLog.h"
#include "support/ScriptedDialogs.h"

#include "ScriptedLink.h"
#include "SessionAnswers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace zolt;
using namespace zolt::test;

namespace {

// A fixed time, so that the log's summary can be compared whole.
const QString Stamp = "05 March 2021 14:07:09";
const QString Rule(75, '=');

// Each test gets its own session, link and folder, so neither a log nor an answer script carries
// over from another test.
struct StoreFixture : ::testing::Test {
    TSession session;
    ScriptedLink link;
    ScriptedDialogs dialogs;
    // Must stay below `session`, `link` and `dialogs`: members are initialised in declaration
    // order, and the store is built from all three.
    SessionStore store{link, session, dialogs};
    QTemporaryDir dir;
    QStringList statuses, labels;

    void SetUp() override {
        MakeDistinct(session);
        store.ProgramDir = dir.path() + "/";
        store.DeviceFileName = "/home/me/Sessions/Live.ses";
        store.TimeStamp = [] { return Stamp; };
        store.ShowStatus = [this](const QString& s) { statuses << s; };
        store.UpdateDeviceFileLabels = [this](const QString& s) { labels << s; };
    }
    // Takes a slot, not a device number: slot 0 is pattern 21, slot 2 is pattern 23.
    QString Line(int patternSlot) const {
        return QString::fromStdString(session.Patterns[patternSlot]->StrLine.Line);
    }
    // Read without QIODevice::Text, which would turn CR LF into LF and break the comparisons
    // below. A missing log also gives an empty text, so tests about its absence ask QFile::exists
    // instead.
    QString LogText() const {
        QFile f(dir.filePath("ERROR.LOG"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Refuses every try of the texts that start with one of `refused`.
    void Refuse(const QStringList& refused) {
        // The number returned counts failed tries: 0 means accepted, and 5 is the count that
        // appears in "returned ERR 5 times". The list is captured by value because the lambda is
        // called after Refuse has returned.
        link.answer = [refused](const QString& t) {
            for (const QString& r : refused)
                if (t.startsWith(r)) return 5;
            return 0;
        };
    }
    // Keeps the order of sending, so callers can compare sequences and not just counts.
    QStringList SentStarting(const QString& prefix) const {
        QStringList out;
        for (const QString& s : link.sent)
            if (s.startsWith(prefix)) out << s;
        return out;
    }
};

TEST_F(StoreFixture, RefusedPattern23IsLoggedAndLaterPatternsAreSentButNotStored) {
    Refuse({"<Patt23-"});
    store.bStoreClick(DumpKind::Patterns, false);

    // Slots 0 and 1 give a line and a store command each, and from slot 2 on only lines follow: 2
    // * 2 + 18 = 22 texts. One refused pattern thus ends the storing but not the sending.
    QStringList expected;
    for (int slot = 0; slot < PatternSlots; ++slot) {
        expected << Line(slot);
        if (slot < 2) expected << QString("<STRPatt%1>").arg(21 + slot);
    }
    EXPECT_EQ(link.sent, expected);

    // The entry has no line break at its end; the log adds one before the rule, while the console
    // and the dialog show the entry as it is.
    const QString entryA = "ERROR: Pattern23 returned ERR 5 times Pattern NOT saved \r\nSent " + Line(2);
    EXPECT_TRUE(link.console.contains(entryA));
    EXPECT_EQ(LogText(), entryA + "\r\n" + Rule + "\r\nPattern Error List above. Time : " + Stamp +
                             "\r\nIn File : /home/me/Sessions/Live.ses\r\n" + Rule + "\r\n");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("1 Errors have occured.\r\n"));
    EXPECT_EQ(dialogs.messages[0],
              "1 Errors have occured.\r\nPlease check the ERROR.LOG in the program directory");
    EXPECT_EQ(store.Report().Stored[size_t(DumpKind::Patterns)], (std::vector<int>{21, 22}));
    // Patterns 24-40 were accepted by the device but got no store command, so they count as not
    // confirmed together with the refused 23.
    EXPECT_EQ(store.Report().NotConfirmedText(), "Patterns 23-40");
    EXPECT_EQ(statuses.last(), "Saving to ZOLT NOT complete for Patterns. Not saved: 23-40");
}

TEST_F(StoreFixture, BreakOnSendErrorShowsTheEntryAndWritesNoLog) {
    // With this option the entry itself goes to the dialog, in place of the error count that
    // points to the log.
    store.BreakOnSendError = true;
    Refuse({"<Patt23-"});
    store.bStoreClick(DumpKind::Patterns, false);
    EXPECT_EQ(dialogs.messages,
              QStringList{"ERROR: Pattern23 returned ERR 5 times Pattern NOT saved \r\nSent " + Line(2)});
    EXPECT_FALSE(QFile::exists(dir.filePath("ERROR.LOG")));
    EXPECT_EQ(link.sent.last(), Line(2)) << "patterns 24 to 40 are not sent";
}

TEST_F(StoreFixture, RefusedStoreCommandGivesEntryBAndTheLogIsOnlyAppendedTo) {
    {
        // An existing log, to show that a run adds to the file and does not truncate it.
        QFile f(dir.filePath("ERROR.LOG"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier run\r\n");
    }
    Refuse({"<STRRhym30>"});
    // The flag has the opposite sense of bStoreClick's: true here sends store commands, while true
    // there means buffer only.
    store.StoreAllElements(DumpKind::Rhythms, true);
    // Rhythms are numbered from 21 like patterns, so slot 9 is rhythm 30.
    const QString line = QString::fromStdString(session.Rhythms[9]->StrLine.Line);
    // This entry begins with its own line break, hence the empty line after "earlier run", and the
    // rhythm's line follows "Failed" without a separator.
    EXPECT_TRUE(
        LogText().startsWith("earlier run\r\n\r\nERROR: Rhythm30 returned message \r\nSave Sent Failed" +
                             line + "\r\n" + Rule + "\r\nRhythm Error List above."));
    // A refused store command has the same effect as a refused line: no store command follows 30,
    // yet all 20 lines are sent.
    EXPECT_TRUE(SentStarting("<STRRhym").endsWith("<STRRhym30>"));
    EXPECT_EQ(SentStarting("<Rhym").size(), 20);
}

TEST_F(StoreFixture, ChordSequencesAreStoredByTheirLinesAlone) {
    store.bStoreClick(DumpKind::ChordSeqs, false);
    // One line for each of the five sequences; a sequence needs no store command to count as
    // stored in the report.
    EXPECT_EQ(link.sent.size(), 5);
    EXPECT_TRUE(SentStarting("<STR").isEmpty());
    EXPECT_EQ(statuses, QStringList({"Saving Sequence 1 to ZOLT.", "Saving Sequence 2 to ZOLT.",
                                     "Saving Sequence 3 to ZOLT.", "Saving Sequence 4 to ZOLT.",
                                     "Saving Sequence 5 to ZOLT.", "Saving to ZOLT complete for Sequences"}));
    EXPECT_EQ(store.Report().Stored[size_t(DumpKind::ChordSeqs)], (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(StoreFixture, ShiftSendsToTheBufferOnly) {
    store.bStoreClick(DumpKind::Patterns, true);
    EXPECT_EQ(link.sent.size(), 20);
    EXPECT_TRUE(SentStarting("<STR").isEmpty());

    link.sent.clear();
    // The index counts from 0, so 2 is the third preset. To the buffer goes only this one preset,
    // as its ten layers; a storing click runs through all eight.
    store.bStorePresetsClick(true, 2);
    ASSERT_EQ(link.sent.size(), 10);
    for (int l = 0; l < 10; ++l)
        EXPECT_EQ(link.sent[l], QString::fromStdString(session.Presets[2]->Layers[l].Line));
    EXPECT_EQ(statuses.last(), "Current Preset in ZOLT buffer");
}

TEST_F(StoreFixture, FailedLayer4OfPreset2StopsThatPresetOnly) {
    // The text is already in `link.sent` when `answer` is asked, so a count of 2 means preset 2's
    // copy is the one being answered.
    const QString layer4 = QString::fromStdString(session.Presets[1]->Layers[3].Line);
    // Layer 4 is the same text in every preset: refuse it while preset 2 is being sent.
    link.answer = [&](const QString& t) { return t == layer4 && link.sent.count(layer4) == 2 ? 5 : 0; };
    for (bool showErrors : {false, true}) {
        // Clearing also restarts the count that `answer` relies on; without it the second pass
        // would never reach exactly 2 at preset 2.
        link.sent.clear();
        dialogs.messages.clear();
        store.ShowErrors = showErrors;
        store.bStorePresetsClick(false, 0);
        // Preset 1 takes ten layers and a store command, preset 2 ends at its fourth layer, and
        // presets 3 to 8 are sent whole: 11 + 4 + 66 = 81 texts.
        EXPECT_EQ(link.sent.size(), 11 + 4 + 6 * 11);
        EXPECT_EQ(link.sent[11 + 3], layer4);
        EXPECT_EQ(link.sent[11 + 4], QString::fromStdString(session.Presets[2]->Layers[0].Line));
        EXPECT_EQ(SentStarting("<STRPre"), QStringList({"<STRPre1>", "<STRPre3>", "<STRPre4>", "<STRPre5>",
                                                        "<STRPre6>", "<STRPre7>", "<STRPre8>"}));
        // The console gets the error in both passes; ShowErrors only adds the dialog.
        EXPECT_TRUE(link.console.contains("\r\nERROR: Preset 2 NOT saved "));
        EXPECT_EQ(dialogs.messages,
                  showErrors ? QStringList{"\r\nERROR: Preset 2 NOT saved "} : QStringList{});
        EXPECT_FALSE(QFile::exists(dir.filePath("ERROR.LOG"))) << "preset failures are never logged";
        EXPECT_EQ(statuses.last(), "Saving to ZOLT NOT complete for Presets. Not saved: 2");
    }
}

TEST_F(StoreFixture, RefusedPresetStoreCommandIsReported) {
    Refuse({"<STRPre5>"});
    store.ShowErrors = true;
    store.bStorePresetsClick(false, 0);
    EXPECT_EQ(dialogs.messages, QStringList{"\r\nERROR: Preset05 Could not save Preset"});
    // Only 5 is missing: a failed preset does not stop the storing of later ones, unlike a failed
    // pattern or rhythm.
    EXPECT_EQ(store.Report().NotConfirmedText(), "Presets 5");
}

TEST_F(StoreFixture, NotConnected) {
    link.connected = false;
    store.bStoreClick(DumpKind::Rhythms, false);
    EXPECT_EQ(dialogs.messages, QStringList{"Error: The serial port is not connected."});
    store.bStorePresetsClick(false, 0);
    store.bSendZOLTSessionClick(false, 0);
    // Still the one message from bStoreClick: the other two clicks add none, and the session click
    // returns before it sets a label.
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(labels.isEmpty());
}

TEST_F(StoreFixture, WholeSessionInOrderWithProgress) {
    QList<int> done;
    store.Progress = [&](int d, int total) {
        // Progress counts elements, not texts sent: 8 presets + 20 patterns + 20 rhythms + 5
        // sequences = 53.
        EXPECT_EQ(total, 53);
        done << d;
    };
    store.bSendZOLTSessionClick(false, 0);
    // Eight presets of ten layers and a store command, patterns and rhythms with a store command
    // each, sequences without: 88 + 40 + 40 + 5 = 173.
    EXPECT_EQ(link.sent.size(), 8 * 11 + 20 * 2 + 20 * 2 + 5);
    EXPECT_EQ(link.sent[10], "<STRPre1>");
    EXPECT_EQ(link.sent[88], Line(0));
    EXPECT_TRUE(link.sent.last().startsWith("<CSeq5-"));
    EXPECT_EQ(done.size(), 53);
    EXPECT_EQ(done.last(), 53);
    EXPECT_EQ(dialogs.messages, QStringList{"All data sent to ZOLT"});
    EXPECT_EQ(labels, QStringList({" Please wait while ZOLT data is sent and saved.",
                                   " ZOLT Session sent to and saved in the ZOLT "}));
}

TEST_F(StoreFixture, WholeSessionWithAnUnstoredElementDoesNotClaimSuccess) {
    // The two failures reach differently far: preset 2 is missing alone, rhythm 33 takes 34-40
    // with it, and the chord sequences after them are still stored.
    Refuse({"<STRPre2>", "<Rhym33-"});
    store.bSendZOLTSessionClick(false, 0);
    EXPECT_FALSE(dialogs.messages.contains("All data sent to ZOLT"));
    EXPECT_EQ(dialogs.messages.last(),
              "NOT all data was saved in the ZOLT.\r\nNot saved: Presets 2; Rhythms 33-40");
    EXPECT_EQ(labels.last(), " ZOLT Session sent, but NOT all of it was saved. ");
}

TEST_F(StoreFixture, CancelStopsBetweenRequestsAndNamesWhereItStopped) {
    // The line of 27 is itself accepted. The cancel is seen before the next request, which would
    // be 27's store command, so 27 counts as not stored.
    link.onSend = [&](const QString& t) {
        if (t.startsWith("<Patt27-")) store.RequestCancel(); // clicked while the line's answer is awaited
    };
    store.bSendZOLTSessionClick(false, 0);
    EXPECT_TRUE(link.sent.last().startsWith("<Patt27-")) << "the store command of 27 is not sent";
    EXPECT_EQ(store.Report().StoppedAt, "Pattern 27");
    EXPECT_EQ(store.Report().Stored[size_t(DumpKind::Patterns)], (std::vector<int>{21, 22, 23, 24, 25, 26}));
    EXPECT_TRUE(store.Report().Stored[size_t(DumpKind::Rhythms)].empty());
    EXPECT_EQ(store.Report().NotConfirmedText(), "Patterns 27-40; Rhythms 21-40; Chord Sequences 1-5");
    const QString note = "Sending cancelled at Pattern 27: it and the elements after it were not saved.";
    EXPECT_TRUE(link.console.contains(note));
    EXPECT_EQ(statuses.last(), note);
    // Cancel note and list of what is missing come in one dialog, not two.
    EXPECT_EQ(dialogs.messages,
              QStringList{note +
                          "\r\nNOT all data was saved in the ZOLT.\r\nNot saved: Patterns 27-40; Rhythms "
                          "21-40; Chord Sequences 1-5"});
    EXPECT_EQ(labels.last(), " ZOLT Session send cancelled. ");
}

TEST_F(StoreFixture, ClickDuringARunDoesNothingButSaySo) {
    // Counts the callback's runs, so the test cannot pass without the nested clicks having
    // happened.
    int nested = 0;
    link.onSend = [&](const QString& t) {
        if (t.startsWith("<Patt30-")) { // the user clicks again while the run waits
            ++nested;
            store.bStoreClick(DumpKind::Rhythms, false);
            store.bSendZOLTSessionClick(false, 0);
            store.StorePreset(1, false);
        }
    };
    store.bStoreClick(DumpKind::Patterns, false);
    EXPECT_EQ(nested, 1);
    EXPECT_TRUE(SentStarting("<Rhym").isEmpty());
    EXPECT_TRUE(SentStarting("<PreL").isEmpty());
    EXPECT_TRUE(statuses.contains("Still sending to the ZOLT: wait for it, or cancel it."));
    // The rejected clicks leave the running report untouched, and a run of patterns alone is
    // judged by the patterns only.
    EXPECT_TRUE(store.Report().AllConfirmed());
    EXPECT_EQ(statuses.last(), "Saving to ZOLT complete for Patterns");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(StoreFixture, CancelAfterAnErrorPutsTheStopIntoTheLogSummary) {
    Refuse({"<Patt22-"});
    // After the error at 22 no store commands are sent, so 25 has no request left when the cancel
    // arrives and the stop is named at 26. In a run without errors the pending store command makes
    // it the same pattern.
    link.onSend = [&](const QString& t) {
        if (t.startsWith("<Patt25-")) store.RequestCancel();
    };
    store.bStoreClick(DumpKind::Patterns, false);
    EXPECT_TRUE(LogText().contains(
        "Sending cancelled at Pattern 26: it and the elements after it were not saved.\r\n" + Rule + "\r\n"));
    EXPECT_TRUE(link.sent.last().startsWith("<Patt25-"))
        << "after an error lines are sent without store commands";
}

// A device that answers nothing at all: the command stops after the first element's tries, says so
// once and logs it once. One that answered before and then falls silent gets the usual run.
TEST_F(StoreFixture, NoAnswerEverStopsAfterTheFirstElementWithOneMessageAndOneLogEntry) {
    link.failure = SessionLink::SendFailure::Silent;
    link.answer = [](const QString&) { return 5; };
    store.bSendZOLTSessionClick(false, 0);
    // The link lists a text once however many tries it took, so one entry stands for all of layer
    // 1's tries.
    EXPECT_EQ(link.sent, QStringList{QString::fromStdString(session.Presets[0]->Layers[0].Line)});
    EXPECT_EQ(dialogs.messages, QStringList{"The ZOLT on /dev/zolt does not answer: nothing was stored.\r\n"
                                            "Check the cable and the power, then connect again from Setup."});
    // A refused preset is not logged, but a device that never answered is, under the preset
    // heading where the run stopped.
    EXPECT_EQ(LogText(), "ERROR: Preset 1 got no answer; the ZOLT answered nothing, nothing was stored\r\n" +
                             Rule + "\r\nPreset Error List above. Time : " + Stamp +
                             "\r\nIn File : /home/me/Sessions/Live.ses\r\n" + Rule + "\r\n");
    EXPECT_TRUE(store.Report().DeviceAbsent);
    EXPECT_EQ(store.Report().NotConfirmedText(),
              "Presets 1-8; Patterns 21-40; Rhythms 21-40; Chord Sequences 1-5");
    EXPECT_EQ(labels.last(), " ZOLT Session sent, but NOT all of it was saved. ");

    // The patterns alone: stopped at pattern 21, which is logged once.
    link.sent.clear();
    dialogs.messages.clear();
    store.bStoreClick(DumpKind::Patterns, false);
    EXPECT_EQ(link.sent, QStringList{Line(0)});
    EXPECT_EQ(dialogs.messages.size(), 1);
    // One entry from the session run above and one from this run, as the log is appended to.
    EXPECT_EQ(LogText().count("got no answer"), 2);

    // Answered before, then an element's tries all went unanswered: the device stopped answering.
    // Every later element would wait out its tries too; the run stops and says so once.
    link.sent.clear();
    dialogs.messages.clear();
    link.answer = [](const QString& t) { return t.startsWith("<Patt23-") ? 5 : 0; };
    store.bStoreClick(DumpKind::Patterns, false);
    EXPECT_FALSE(store.Report().DeviceAbsent);
    EXPECT_TRUE(store.Report().StoppedAnswering);
    // Patterns 21 and 22 were answered, which makes this "stopped answering" and not "absent"; 23
    // is the last one tried.
    EXPECT_EQ(SentStarting("<Patt").size(), 3);
    EXPECT_EQ(dialogs.messages,
              QStringList{"The ZOLT on /dev/zolt stopped answering; the rest was not sent.\r\n"
                          "Stored: Patterns 21, 22\r\nNot stored: Patterns 23-40\r\n"
                          "Check the cable and the power, then connect again from Setup."});

    // The whole session, the device silent from the first pattern on: one pattern is tried, not 45
    // elements, and what the presets got is said.
    link.sent.clear();
    dialogs.messages.clear();
    link.answer = [](const QString& t) { return t.startsWith("<Pre") || t.startsWith("<STRPre") ? 0 : 5; };
    store.bSendZOLTSessionClick(false, 0);
    EXPECT_EQ(SentStarting("<Patt").size(), 1);
    EXPECT_TRUE(SentStarting("<Rhym").isEmpty());
    EXPECT_TRUE(SentStarting("<CSeq").isEmpty());
    EXPECT_EQ(dialogs.messages,
              QStringList{"The ZOLT on /dev/zolt stopped answering; the rest was not sent.\r\n"
                          "Stored: Presets 1-8\r\n"
                          "Not stored: Patterns 21-40; Rhythms 21-40; Chord Sequences 1-5\r\n"
                          "Check the cable and the power, then connect again from Setup."});
    EXPECT_EQ(labels.last(), " ZOLT Session sent, but NOT all of it was saved. ");

    // A refusal is an answer: the run goes on past it.
    link.failure = SessionLink::SendFailure::Refused;
    // Same script as in the run that stopped at 23; only the kind of failure differs, and now all
    // 20 lines are sent.
    link.sent.clear();
    dialogs.messages.clear();
    link.answer = [](const QString& t) { return t.startsWith("<Patt23-") ? 5 : 0; };
    store.bStoreClick(DumpKind::Patterns, false);
    EXPECT_FALSE(store.Report().StoppedAnswering);
    EXPECT_EQ(SentStarting("<Patt").size(), 20);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("1 Errors have occured."));
}

TEST_F(StoreFixture, ADeviceLostMidStoreIsSaidOnceWithWhatIsStoredAndWhatIsNot) {
    link.answer = [&](const QString&) {
        // Preset 1 uses 11 texts, so the 15th, which is already counted here, is the fourth layer
        // of preset 2.
        if (link.sent.size() < 15) return 0;
        link.connected = false; // lost at preset 2's layer 4
        link.failure = SessionLink::SendFailure::Lost;
        return 5;
    };
    store.bSendZOLTSessionClick(false, 0);
    EXPECT_EQ(dialogs.messages,
              QStringList{"The connection to the ZOLT on /dev/zolt was lost.\r\nStored: Presets 1\r\n"
                          "Not stored: Presets 2-8; Patterns 21-40; Rhythms 21-40; Chord Sequences 1-5\r\n"
                          "Check the cable and the power, then connect again from Setup."});
    EXPECT_TRUE(store.Report().Lost);
    EXPECT_EQ(labels.last(), " ZOLT Session sent, but NOT all of it was saved. ");

    // A pattern run lost half-way: its error entry is logged, but the one message is the loss.
    link.connected = true;
    link.sent.clear();
    dialogs.messages.clear();
    // `link.failure` is still Lost from the first half, so only the connection has to be dropped
    // here.
    link.answer = [&](const QString& t) {
        if (!t.startsWith("<Patt25-")) return 0;
        link.connected = false;
        return 5;
    };
    store.bStoreClick(DumpKind::Patterns, false);
    ASSERT_EQ(dialogs.messages.size(), 1);
    // Neighbouring numbers are joined into a range, here 21-24, but two alone are listed as "21,
    // 22".
    EXPECT_TRUE(dialogs.messages[0].startsWith("The connection to the ZOLT on /dev/zolt was lost.\r\nStored: "
                                               "Patterns 21-24\r\nNot stored: Patterns 25-40"));
}

TEST_F(StoreFixture, UnwritableErrorLogStopsTheRunWithTheFileError) {
    // The folder does not exist, so the entry for the refused pattern 21 cannot be written. The
    // exception leaves StoreAllElements after that one text.
    store.ProgramDir = dir.filePath("missing/folder");
    Refuse({"<Patt21-"});
    EXPECT_THROW(store.StoreAllElements(DumpKind::Patterns, true), ErrorLogError);
    EXPECT_EQ(link.sent.size(), 1);

    // A FIFO under the log's name: refused at once, never waited on for a reader.
    store.ProgramDir = dir.path() + "/";
    const QString log = dir.filePath("ERROR.LOG");
    // Opening a FIFO for writing blocks until someone opens it for reading, unless the open is
    // non-blocking. Pattern 21 is still refused, so the run does try to open the log.
    ASSERT_EQ(mkfifo(QFile::encodeName(log).constData(), 0600), 0);
    link.sent.clear();
    QString error;
    // Runs on another thread so that a blocked open shows up as a timeout and does not hang the
    // test. `error` is shared without a lock and may be read only once the future is ready.
    auto done = std::async(std::launch::async, [&] {
        try {
            store.StoreAllElements(DumpKind::Patterns, true);
        } catch (const ErrorLogError& e) {
            error = QString::fromUtf8(e.what());
        }
    });
    const bool waited = done.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    EXPECT_FALSE(waited) << "the log's open waited for a reader";
    // Needed even after the failure is noted: the destructor of a future from std::async waits for
    // its thread, so a blocked open would hang the test there.
    if (waited) { // a reader lets it go on, so that the test ends
        // O_NONBLOCK lets the reading end open at once even if no writer is there yet.
        const int reader = ::open(QFile::encodeName(log).constData(), O_RDONLY | O_NONBLOCK);
        // The reader stays open until the thread ends, because writing to a FIFO without a reader
        // raises SIGPIPE.
        done.wait();
        ::close(reader);
    }
    EXPECT_EQ(error, "Unable to open file \"" + log +
                         "\": it is a pipe (FIFO), not a regular file, and is not read");
}

} // namespace
