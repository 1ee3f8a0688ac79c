// The session commands that talk to the device: fetch, store, verify, send.

#include "cli/Cli.h"
#include "cli/DeviceCommands.h"
#include "cli/Files.h"
#include "cli/ProgressLine.h"
#include "device/DeviceSessionLink.h"
#include "device/ElementSend.h"
#include "device/ErrorLog.h"
#include "device/SessionFetch.h"
#include "device/SessionStore.h"
#include "device/SessionTexts.h"
#include "files/ProgramDir.h"
#include "files/SessionFile.h"
#include "files/TimeStamp.h"
#include "model/Session.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace zolt::cli {
namespace {

namespace T = sessiontexts;

// The device link of one command and the session logic's view of it.
struct Device : CliDevice {
    Device(Context& ctx, bool assumeYes) : CliDevice(ctx, assumeYes), session(link) {}
    DeviceSessionLink session;
};

// Applies the options and opens the port. Returns an exit code when the device cannot be used.
std::optional<int> Open(Context& ctx, const QCommandLineParser& parser, const DeviceOptions& o, Device& d) {
    if (auto code = ApplyDeviceOptions(ctx, parser, o, d.link)) return code;
    d.link.ConnectPort();
    if (!d.link.Connected()) {
        // The link has said why, in one line; otherwise this says it.
        if (d.dialogs.messages.isEmpty()) ctx.error("cannot open the port \"" + d.link.ComPort + "\"");
        return DeviceError;
    }
    return std::nullopt;
}

// Loads a session file ("-": standard input) whole, then parses it the way the window opens one:
// with range checking on unless rangeCheck is off.
std::optional<int> Load(Context& ctx, const QString& path, TSession& session, Dialogs& dialogs,
                        bool rangeCheck = true) {
    LoadOutcome loaded;
    if (auto code = LoadInput(ctx, path, session, &dialogs, &loaded)) return code;
    if (!loaded.complete) return BadFile; // the loader has said what is missing
    // Out-of-range values are corrected silently, so a store sends, and a verify expects, what the
    // window would.
    session.SetRangeCheck(rangeCheck);
    try {
        session.ParseAll(true);
    } catch (const ConvertError& e) {
        ctx.error("\"" + path + "\": " + QString::fromStdString(e.what()));
        return BadFile;
    }
    return std::nullopt;
}

// What a stop by a signal says: where it stopped and that nothing partial was kept.
int Stopped(Context& ctx, const Interruption& interruption, const QString& where, const QString& what) {
    ctx.error("interrupted" + (where.isEmpty() ? QString() : " at \"" + where.trimmed() + "\"") + ": " +
              what);
    return interruption.exitCode();
}

// Fetches the whole session into `session` (standard names, parsed with range messages).
// Returns an exit code when the fetch could not be finished.
std::optional<int> Fetch(Context& ctx, TSession& session, ProgressLine& progress, SessionFetch& fetch,
                         const Interruption& interruption, bool rangeCheck = true) {
    // Where the fetch was when it was stopped: the last status before the stop, not the text that
    // says it was cancelled.
    QString where;
    fetch.ShowStatus = [&](const QString& s) {
        if (!interruption.requested()) where = s;
        progress.status(s);
    };
    fetch.Progress = [&](int done, int total) { progress.progress(done, total); };
    fetch.CancelRequested = [&] { return interruption.requested(); };
    session.SetMessageSink([&](const std::string& m) { ctx.error(QString::fromStdString(m)); });
    session.SetRangeCheck(rangeCheck);
    try {
        if (!fetch.FetchSession() && interruption.requested()) {
            progress.done();
            return Stopped(ctx, interruption, where, "the fetch stopped there; nothing was written");
        }
        session.SetNames();
        session.ParseAll(false);
    } catch (const ConvertError& e) {
        progress.done();
        ctx.error("the device sent a line that is not a device line: " + QString::fromStdString(e.what()));
        return DeviceError;
    }
    progress.done();
    return std::nullopt;
}

// "Presets: 4 (layers 5-10); Patterns: 24" from the fetch's list of what did not come.
QString MissingText(const SessionFetch& fetch) {
    return QString(fetch.Filing().MissingText()).replace("\r\n", "; ");
}

QString ElementLabel(const TElement& e) {
    const QString n = QString::number(e.Number());
    if (dynamic_cast<const TPreset*>(&e)) return "Preset " + n;
    if (dynamic_cast<const TPattern*>(&e)) return "Pattern " + n;
    if (dynamic_cast<const TRhythm*>(&e)) return "Rhythm " + n;
    return "Chord Sequence " + n;
}

// ---- fetch

int FetchCommand(Context& ctx) {
    QCommandLineParser parser;
    DeviceOptions o;
    o.addTo(parser);
    const QCommandLineOption output({"o", "output"}, "Write the session to <file> (\"-\": standard output).",
                                    "file");
    const QCommandLineOption yes("yes",
                                 "Replace an existing file; it becomes its backup (\"Session.bak\" for "
                                 "\"Session.ses\").");
    const QCommandLineOption identify("identify",
                                      "Ask the device for its version and serial number first and "
                                      "record them in the file (the version answer has no end mark: "
                                      "about 0.1 s more).");
    const QCommandLineOption partial("partial", "Write what came even when the device left out elements "
                                                "(they hold the built-in defaults); exits 1.");
    parser.addOptions({output, yes, identify, partial});
    if (auto code =
            ParseArguments(ctx, parser,
                           "Fetch the device's whole session and write it to a session file.\n"
                           "When the device left out elements nothing is written and the exit code is 3, "
                           "naming what is missing; --partial writes what came and exits 1.\n"
                           "Interrupt (Ctrl+C) stops between two dumps and writes nothing."))
        return *code;
    const QString path = parser.value(output);
    if (auto code = CheckOutput(ctx, path, parser.isSet(yes))) return *code;

    Interruption interruption;
    Device d(ctx, parser.isSet(yes));
    if (auto code = Open(ctx, parser, o, d)) return *code;
    ProgressLine progress(ctx);
    // Like the window's fetch button, the port is only opened: the window identified the device when
    // it connected, zoltctl only when asked.
    if (parser.isSet(identify)) {
        if (d.link.IdentifyDevice() != 0) return DeviceError;
        if (d.link.VersionLine.isEmpty()) {
            ctx.error("the device did not say what it is: nothing was written");
            return DeviceError;
        }
    }
    TSession session;
    SessionFetch fetch(d.session, session, d.dialogs);
    d.dialogs.echo = false; // what is missing is said once, below
    if (auto code = Fetch(ctx, session, progress, fetch, interruption)) return *code;
    d.dialogs.echo = true;

    const bool complete = fetch.Filing().Complete();
    const bool nothing = (fetch.SilentDumps().size() == 4 && fetch.WrongDumps().isEmpty()) ||
                         d.link.Exchange().BytesReceived == 0;
    if (!complete && (nothing || !parser.isSet(partial))) {
        QString why = !nothing ? "the fetch is incomplete (missing " + MissingText(fetch) + ")"
                      : fetch.NoiseBytes() > 0
                          ? "the device sent nothing but noise (" + QString::number(fetch.NoiseBytes()) +
                                " bytes that make no line)"
                          : QString("the device sent nothing");
        QStringList wrong;
        for (const auto& [asked, sent] : fetch.WrongDumps())
            wrong << T::WrongDump(asked, sent);
        if (!wrong.isEmpty()) why += " (" + wrong.join("; ") + ")";
        ctx.error(why + (!d.link.Connected() ? ": the connection was lost" : QString()) +
                  "; nothing was written" + (nothing ? QString() : QString(" (--partial writes what came)")));
        return DeviceError;
    }
    session.BuildAll();
    if (const int code = WriteOutput(ctx, path, session, {d.link.VersionLine, d.link.SerialText}, d.dialogs,
                                     TimeStampText()))
        return code;
    if (!complete) {
        // The cause as the window says it: a line cut by a lost port is missing because of the loss.
        ctx.error("written, but incomplete: " + MissingText(fetch) +
                  (!d.link.Connected() ? " (" + T::FetchLost(d.link.ComPort) + ")" : QString()));
        return Found;
    }
    if (path != QLatin1String("-")) ctx.info("fetched the whole session into " + path);
    return Ok;
}

// ---- store

// The program folder and its ERROR.LOG as the store runs use them.
QCommandLineOption ProgramDirOption() {
    return {"program-dir",
            "Program folder: where ERROR.LOG is written (default: beside the program, or the "
            "per-user folder when that is not writable).",
            "DIR"};
}

// The program folder of a run that may write ERROR.LOG: one named with --program-dir is created when
// missing, as the window does, so that a failed element is logged rather than ending the run half
// done; one that cannot be created stops the command before anything is sent.
std::optional<int> UseProgramDir(Context& ctx, const QCommandLineParser& parser,
                                 const QCommandLineOption& option, QString& dir) {
    dir = ProgramDir(parser.value(option));
    QString reason;
    if (parser.isSet(option) && !MakeProgramDir(dir, &reason)) {
        ctx.error(ctx.args.value(0) + ": the program folder \"" + parser.value(option) +
                  "\" cannot be created: " + reason + "; nothing was sent");
        return BadFile;
    }
    return std::nullopt;
}

int StoreCommand(Context& ctx) {
    QCommandLineParser parser;
    DeviceOptions o;
    o.addTo(parser);
    const QCommandLineOption programDir = ProgramDirOption();
    const QCommandLineOption breakOnError("break-on-error", "Stop the run at its first failed element.");
    const QCommandLineOption only("only", "Store one kind only: presets, patterns, rhythms or sequences.",
                                  "kind");
    const QCommandLineOption buffer("buffer", "Send the lines to the device's buffers without storing them "
                                              "(presets: preset 1 only, the device has one preset buffer; "
                                              "chord sequences have no buffer and are kept at once).");
    parser.addOptions({programDir, breakOnError, only, buffer});
    parser.addPositionalArgument("FILE.ses", "The session file to send (\"-\": standard input).");
    if (auto code =
            ParseArguments(ctx, parser,
                           "Send a session file to the device and store it, overwriting what the device "
                           "holds.\nInterrupt (Ctrl+C) stops before the next request and says where. "
                           "Exits 1 when an element was not confirmed by the device, 3 when the "
                           "connection was lost.",
                           {"FILE.ses"}))
        return *code;
    const QString kindName = parser.value(only);
    const QStringList kinds = {"presets", "patterns", "rhythms", "sequences"};
    if (parser.isSet(only) && !kinds.contains(kindName)) {
        ctx.error("store: --only takes presets, patterns, rhythms or sequences");
        return Usage;
    }
    const QString path = parser.positionalArguments().first();

    Interruption interruption;
    Device d(ctx, false);
    TSession session;
    if (auto code = Load(ctx, path, session, d.dialogs)) return *code;
    QString folder;
    if (auto code = UseProgramDir(ctx, parser, programDir, folder)) return *code;
    if (auto code = Open(ctx, parser, o, d)) return *code;

    ProgressLine progress(ctx);
    SessionStore store(d.session, session, d.dialogs);
    store.ShowErrors = parser.isSet(o.showErrors);
    store.BreakOnSendError = parser.isSet(breakOnError);
    store.ProgramDir = folder;
    d.dialogs.errorLogPath = QDir(store.ProgramDir).filePath(QString::fromLatin1(ErrorLog::FileName));
    store.DeviceFileName =
        path == QLatin1String("-") ? QStringLiteral("standard input") : QFileInfo(path).absoluteFilePath();
    store.TimeStamp = [] { return TimeStampText(); };
    store.ShowStatus = [&](const QString& s) { progress.status(s); };
    store.Progress = [&](int done, int total) { progress.progress(done, total); };
    store.CancelRequested = [&] { return interruption.requested(); };

    const bool toBuffer = parser.isSet(buffer);
    // The whole session in one run, as the window's Send Session does; otherwise kind by kind (the
    // window's store buttons), which is also how the whole session goes to the buffers only.
    const QStringList runs = parser.isSet(only) ? QStringList{kindName} : toBuffer ? kinds : QStringList{};
    // Kind by kind, a device that is gone is said once below, for all the runs.
    store.SayDeviceGoneAtEnd = runs.isEmpty();
    QStringList notConfirmed, stored;
    QString stoppedAt;
    bool absent = false, stoppedAnswering = false;
    try {
        if (runs.isEmpty()) store.bSendZOLTSessionClick(false, 0);
        for (const QString& run : runs) {
            const DumpKind kind = run == "presets"    ? DumpKind::Presets
                                  : run == "patterns" ? DumpKind::Patterns
                                  : run == "rhythms"  ? DumpKind::Rhythms
                                                      : DumpKind::ChordSeqs;
            if (!d.link.Connected() || stoppedAnswering) {
                // The device went away or stopped answering in an earlier run: nothing of this kind
                // was sent (of the presets, the buffer run sends preset 1 only).
                std::vector<int> numbers;
                const int first = kind == DumpKind::Patterns || kind == DumpKind::Rhythms ? 21 : 1;
                const int count = kind == DumpKind::Presets && toBuffer ? 1 : SlotCount(kind);
                for (int n = first; n < first + count; ++n)
                    numbers.push_back(n);
                notConfirmed << T::KindPlural(kind) + " " + T::NumberList(numbers);
                continue;
            }
            if (kind == DumpKind::Presets)
                store.bStorePresetsClick(toBuffer, 0);
            else
                store.bStoreClick(kind, toBuffer);
            if (!store.Report().AllConfirmed()) notConfirmed << store.Report().NotConfirmedText();
            if (!store.Report().StoredText().isEmpty()) stored << store.Report().StoredText();
            stoppedAt = store.Report().StoppedAt;
            absent = store.Report().DeviceAbsent;
            stoppedAnswering = store.Report().StoppedAnswering;
            if (!stoppedAt.isEmpty() || absent) break;
        }
    } catch (const ErrorLogError& e) {
        // The run ends where its error log could not be written: an output that failed.
        progress.done();
        stored << store.Report().StoredText();
        stored.removeAll(QString());
        ctx.error(QString::fromUtf8(e.what()) + "; the store run stopped there" +
                  (stored.isEmpty() ? QString() : "; stored before it: " + stored.join("; ")));
        return BadFile;
    } catch (const std::exception& e) {
        progress.done();
        ctx.error(QString::fromUtf8(e.what()));
        return Found;
    }
    progress.done();

    if (interruption.requested()) {
        if (runs.isEmpty()) stoppedAt = store.Report().StoppedAt;
        return Stopped(
            ctx, interruption, stoppedAt,
            "it and the elements after it were not stored" +
                (notConfirmed.isEmpty() ? QString() : "; not confirmed: " + notConfirmed.join("; ")));
    }
    if (runs.isEmpty() && store.Report().DeviceGone())
        return DeviceError; // said once by the run, with what was stored
    if (absent) {
        d.dialogs.message(T::StoreDeviceAbsent(d.link.ComPort, d.link.Exchange().LastNoiseBytes()));
        return DeviceError;
    }
    if (stoppedAnswering && d.link.Connected()) {
        d.dialogs.message(
            T::StoreStoppedAnswering(d.link.ComPort, stored.join("; "), notConfirmed.join("; ")));
        return DeviceError;
    }
    if (!d.link.Connected()) {
        // Exactly what the device confirmed before it went away, and what it did not, in one message.
        d.dialogs.message(T::StoreLost(d.link.ComPort, stored.join("; "), notConfirmed.join("; ")));
        return DeviceError;
    }
    if (d.link.Exchange().BytesReceived == 0) {
        ctx.error("the device on \"" + d.link.ComPort + "\" never answered: nothing was stored");
        return DeviceError;
    }
    if (runs.isEmpty())
        // The whole-session run has said what was not saved in its final message.
        return store.Report().AllConfirmed() ? Ok : Found;
    if (!notConfirmed.isEmpty() || !stoppedAt.isEmpty()) {
        ctx.error((stoppedAt.isEmpty() ? QString() : T::StoreCancelled(stoppedAt) + " ") +
                  "Not confirmed: " + notConfirmed.join("; "));
        return Found;
    }
    return Ok;
}

// ---- verify

int VerifyCommand(Context& ctx) {
    QCommandLineParser parser;
    DeviceOptions o;
    o.addTo(parser);
    const QCommandLineOption noRange("no-range-check",
                                     "Compare the lines as stored, without the range-checked load.");
    parser.addOption(noRange);
    parser.addPositionalArgument("FILE.ses",
                                 "The session file the device should hold (\"-\": standard input).");
    if (auto code = ParseArguments(
            ctx, parser,
            "Fetch the device's session and compare it with a session file, element by "
            "element (names are not compared: the device keeps none), after the same "
            "range-checked load as diff.\n"
            "Exits 1 listing the elements that differ, 3 naming those the device left out (they are not "
            "compared).",
            {"FILE.ses"}))
        return *code;
    const QString path = parser.positionalArguments().first();
    const bool rangeCheck = !parser.isSet(noRange);
    Interruption interruption;
    Device d(ctx, false);
    TSession expected;
    if (auto code = Load(ctx, path, expected, d.dialogs, rangeCheck)) return *code;
    if (auto code = Open(ctx, parser, o, d)) return *code;
    ProgressLine progress(ctx);
    TSession fetched;
    SessionFetch fetch(d.session, fetched, d.dialogs);
    d.dialogs.echo = false; // the missing elements are listed below with the differences
    if (auto code = Fetch(ctx, fetched, progress, fetch, interruption, rangeCheck)) return *code;
    if (!d.link.Connected()) {
        // What came before the loss is no picture of the device: nothing is compared.
        ctx.error("the connection was lost during the fetch from \"" + d.link.ComPort +
                  "\"; nothing was compared");
        return DeviceError;
    }

    // Both sides as the device gets them: every line rebuilt from its values (or as stored).
    if (rangeCheck) {
        expected.BuildAll();
        fetched.BuildAll();
    }
    QStringList differing;
    const auto want = expected.Elements();
    const auto got = fetched.Elements();
    for (size_t i = 0, kind = 0, slot = 0; i < want.size(); ++i, ++slot) {
        if (int(slot) == SlotCount(DumpKind(kind))) {
            ++kind;
            slot = 0;
        }
        // What the device left out holds no picture of it: it is listed as such below, not compared.
        if (!fetch.Filing().SlotComplete(DumpKind(kind), int(slot))) continue;
        const auto a = want[i]->LineObjects();
        const auto b = got[i]->LineObjects();
        for (size_t l = 0; l < a.size(); ++l)
            if (a[l]->Line != b[l]->Line) {
                differing << ElementLabel(*want[i]);
                break;
            }
    }
    const QString missing = fetch.Filing().MissingText();
    for (const QString& d : differing)
        ctx.out << "differs: " << d << '\n';
    if (!missing.isEmpty())
        for (const QString& m : missing.split("\r\n"))
            ctx.out << "not sent by the device: " << m << '\n';
    if (!missing.isEmpty()) {
        ctx.error("the device left out elements" +
                  QString(d.link.Connected() ? "" : ": the connection was lost"));
        return DeviceError;
    }
    if (differing.isEmpty()) {
        if (!ctx.quiet)
            ctx.out << "The device holds "
                    << (path == QLatin1String("-") ? QStringLiteral("standard input") : path) << " ("
                    << SessionElementCount << " elements)\n";
        return Ok;
    }
    return Found;
}

// ---- send

int SendCommand(Context& ctx) {
    QCommandLineParser parser;
    DeviceOptions o;
    o.addTo(parser);
    const QCommandLineOption programDir = ProgramDirOption();
    parser.addOption(programDir);
    const QCommandLineOption element("element",
                                     "The element: preset:N (1-8), pattern:N or rhythm:N (21-40), "
                                     "sequence:N (1-5).",
                                     "kind:N");
    const QCommandLineOption storeIt("store", "Store it in the device's flash memory as well.");
    const QCommandLineOption as("as", "Send it as element number N of its kind (not for presets).", "N");
    parser.addOptions({element, storeIt, as});
    parser.addPositionalArgument("FILE.ses",
                                 "The session file that holds the element (\"-\": standard input).");
    if (auto code = ParseArguments(
            ctx, parser,
            "Send one element of a session file to the device's buffer, or with --store "
            "into its flash memory.\nExits 3 when the device did not accept it (or, with --store, "
            "did not store it: a line it refused is never stored) or the connection was "
            "lost. Interrupt (Ctrl+C) stops before the next line.",
            {"FILE.ses"}))
        return *code;

    const QStringList elementArg = parser.value(element).split(':');
    struct Kind {
        const char* name;
        const char* box;
        int first, last;
    };
    static const Kind kinds[] = {{"preset", "lePre", 1, 8},
                                 {"pattern", "lePat", 21, 40},
                                 {"rhythm", "leRhy", 21, 40},
                                 {"sequence", "leChd", 1, 5}};
    const Kind* kind = nullptr;
    for (const Kind& k : kinds)
        if (elementArg.value(0) == QLatin1String(k.name)) kind = &k;
    bool ok = false;
    const int number = elementArg.value(1).toInt(&ok);
    if (elementArg.size() != 2 || !kind || !ok || number < kind->first || number > kind->last) {
        ctx.error("send: --element takes preset:1-8, pattern:21-40, rhythm:21-40 or sequence:1-5");
        return Usage;
    }
    QString outNumber = T::Selected;
    if (parser.isSet(as)) {
        const int n = parser.value(as).toInt(&ok);
        if (kind->first == 1 && kind->last == 8) {
            ctx.error("send: a preset has only one buffer; --as does not apply");
            return Usage;
        }
        if (!ok || n < kind->first || n > kind->last) {
            ctx.error(QString("send: --as takes %1 to %2 for a %3")
                          .arg(kind->first)
                          .arg(kind->last)
                          .arg(kind->name));
            return Usage;
        }
        outNumber = QString::number(n);
    }
    if (QLatin1String(kind->name) == QLatin1String("sequence") && !parser.isSet(storeIt)) {
        ctx.error(
            "send: a chord sequence has no buffer; add --store to keep it in the device's flash memory");
        return Usage;
    }

    const QString path = parser.positionalArguments().first();
    Interruption interruption;
    Device d(ctx, false);
    TSession session;
    if (auto code = Load(ctx, path, session, d.dialogs)) return *code;
    QString folder;
    if (auto code = UseProgramDir(ctx, parser, programDir, folder)) return *code;
    if (auto code = Open(ctx, parser, o, d)) return *code;

    // Counts the answers the element send itself does not look at; after an interrupt nothing more
    // goes out.
    struct Counting : DeviceSessionLink {
        Counting(DeviceLink& l, const Interruption& i) : DeviceSessionLink(l), interruption(i) {}
        const Interruption& interruption;
        QStringList refused;
        QString notSent;
        int SendRequest(const QString& text) override {
            if (interruption.requested()) {
                if (notSent.isEmpty()) notSent = text;
                return -1;
            }
            const int r = DeviceSessionLink::SendRequest(text);
            // Stopped in the middle of its wait: this line is where it stopped.
            if (r != 0 && interruption.requested()) {
                if (notSent.isEmpty()) notSent = text;
                return r;
            }
            if (r != 0) refused << text;
            return r;
        }
    } link(d.link, interruption);
    SessionStore store(link, session, d.dialogs);
    store.ProgramDir = folder;
    d.dialogs.errorLogPath = QDir(store.ProgramDir).filePath(QString::fromLatin1(ErrorLog::FileName));
    ElementSend send(link, session, store);
    send.ClkShiftSend = true;
    send.PatOutNum = send.RhyOutNum = send.SeqOutNum = outNumber;
    QString lastStatus;
    send.ShowStatus = [&](const QString& s) { lastStatus = s; };
    const int slot = number - kind->first + 1;
    send.SubLabelAllMouseDown(kind->box + QString("%1").arg(slot, 2, 10, QChar('0')),
                              parser.isSet(storeIt) ? MouseButton::Right : MouseButton::Left, true, false,
                              false);
    if (interruption.requested())
        return Stopped(ctx, interruption, link.notSent.section('-', 0, 0),
                       link.notSent.isEmpty() ? QString("after the last line")
                                              : "it and what follows were not sent");
    // Not stored (or, without --store, not taken into the buffer): the device did not do it, and a
    // line it did not take is never stored. The status says what and why.
    const ElementSend::Result& result = send.Last();
    if (!d.link.Connected() || !(parser.isSet(storeIt) ? result.stored : result.accepted)) {
        ctx.error(!result.failure.isEmpty() ? result.failure
                  : !d.link.Connected()     ? QString("the connection was lost")
                                            : "the device did not accept " + link.refused.join(", "));
        return DeviceError;
    }
    // A preset's last status is its send to the buffer, which the store command followed.
    if (parser.isSet(storeIt) && kind->first == 1 && kind->last == 8)
        ctx.info("Preset " + QString::number(number) + " stored in the device's flash memory");
    else
        ctx.info(lastStatus);
    return Ok;
}

} // namespace

void AddSessionDeviceCommands(std::vector<Command>& table) {
    table.push_back({"fetch", "Fetch the device's whole session into a session file.", FetchCommand});
    table.push_back({"store", "Send a session file to the device and store it.", StoreCommand});
    table.push_back({"verify", "Compare the device's session with a session file.", VerifyCommand});
    table.push_back({"send", "Send one element of a session file to the device.", SendCommand});
}

} // namespace zolt::cli
