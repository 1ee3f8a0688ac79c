/*
 * Turns a path argument into a loaded session and a session into an output file or stream, and
 * maps each failure to an exit code with its reason as a message. LoadInput checks the opening
 * lines before the loader runs; standard input and pipes are read whole for this, while an
 * ordinary file is only sampled and then rewound. Writing takes two steps: CheckOutput judges the
 * target before a command does its work, and WriteOutput saves afterwards. The target can change
 * in between, so the save has its own declined and refused results, which WriteOutput translates
 * too.
 */
#include "cli/Files.h"

#include "files/FileAccess.h"
#include "files/Texts.h"
#include "model/Session.h"

#include <QFile>
#include <QFileInfo>

namespace zolt::cli {
namespace {

const QString StandardInput = QStringLiteral("standard input");

QString CheckReason(int result) {
    switch (result) {
    case 1:
        return "line 1 lacks " + filetexts::XmlDeclaration;
    case 2:
        return "line 2 lacks <" + filetexts::SessionRoot + ">";
    default:
        return "line 3 lacks <" + filetexts::SessionInfo + ">";
    }
}

} // namespace

std::optional<int> LoadInput(Context& ctx, const QString& path, TSession& session, Dialogs* dialogs,
                             LoadOutcome* outcome) {
    auto notASession = [&](const QString& name, int check) {
        ctx.error((name == StandardInput ? name : "\"" + name + "\"") +
                  " is not a session file: " + CheckReason(check));
        return BadFile;
    };
    LoadOutcome loaded;
    if (path == QLatin1String("-")) {
        QFile standardInput;
        QIODevice* in = ctx.in;
        // ctx.in, when set, takes the place of the process's own standard input. standardInput is
        // declared outside this block because in still points to it during the read.
        if (!in) {
            standardInput.open(stdin, QIODevice::ReadOnly);
            in = &standardInput;
        }
        // One byte more than the limit is asked for: input of exactly MaxFileBytes is accepted,
        // and a longer one is seen to be too long instead of being cut off and loaded.
        const QByteArray bytes = in->read(MaxFileBytes + 1);
        if (bytes.size() > MaxFileBytes) {
            ctx.error(QStringLiteral("standard input is too large to be read: more than %1 MiB")
                          .arg(MaxFileBytes >> 20));
            return BadFile;
        }
        if (const int check = CheckXMLBytes(bytes)) return notASession(StandardInput, check);
        loaded = LoadSessionBytes(bytes, StandardInput, session, dialogs, LoadLog::None);
    } else {
        const QFileInfo info(path);
        if (!info.exists()) {
            ctx.error("\"" + path + "\" does not exist");
            return BadFile;
        }
        QFile file;
        if (auto why = OpenInput(file, path, Streams::HandedOver)) {
            // A pipe given by name would keep the command waiting for a writer; a stream comes in
            // as "-" or as the shell's /dev/fd/N.
            const bool stream = !info.isFile() && !info.isDir();
            ctx.error(filetexts::CannotRead(path, *why) +
                      (stream ? QStringLiteral(" (a stream is read from \"-\" or /dev/fd/N)") : QString()));
            return BadFile;
        }
        // A pipe cannot be rewound after its first lines have been looked at, so it is read whole
        // and the same bytes serve the check and the load.
        if (file.isSequential()) {
            QByteArray bytes;
            if (auto error = ReadWholeFile(file, path, bytes)) {
                ctx.error(*error);
                return BadFile;
            }
            if (const int check = CheckXMLBytes(bytes)) return notASession(path, check);
            loaded = LoadSessionBytes(bytes, path, session, dialogs, LoadLog::None);
        } else {
            // A file is read as it goes: only its first lines are looked at before the load.
            if (file.size() > MaxFileBytes) {
                ctx.error(filetexts::TooLarge(path, file.size(), MaxFileBytes));
                return BadFile;
            }
            if (const int check = CheckXMLBytes(ReadHead(file))) return notASession(path, check);
            // ReadHead has read from the file, and the loader must start at its first byte.
            if (!file.seek(0)) {
                ctx.error(filetexts::CannotRead(path, file.errorString()));
                return BadFile;
            }
            loaded = LoadSessionDevice(file, path, session, dialogs, LoadLog::None);
        }
    }
    if (!loaded.ok) {
        ctx.error(loaded.error);
        return BadFile;
    }
    // Reached only on success: after a failure the caller's outcome is left as it was.
    if (outcome) *outcome = std::move(loaded);
    return std::nullopt;
}

std::optional<int> CheckOutput(Context& ctx, const QString& path, bool yes) {
    const QString command = ctx.args.value(0);
    if (path.isEmpty()) {
        ctx.error(command + ": -o FILE is required (see zoltctl help " + command + ")");
        return Usage;
    }
    if (path == QLatin1String("-")) return std::nullopt;
    // Comes before the test for an existing file, so --yes cannot open the way to a target that is
    // unfit as an output.
    if (auto problem = OutputProblem(path)) {
        ctx.error(*problem + " Nothing was written or renamed.");
        return BadFile;
    }
    if (QFileInfo::exists(path) && !yes) {
        ctx.error("\"" + path +
                  "\" exists: nothing was written; --yes replaces it and keeps the old file as \"" +
                  BackupPath(WriteThrough(path)) + "\"");
        return Found;
    }
    return std::nullopt;
}

int WriteOutput(Context& ctx, const QString& path, TSession& session, const DeviceIdentity& device,
                Dialogs& dialogs, const QString& dateSaved) {
    if (path == QLatin1String("-")) {
        ctx.out << QString::fromUtf8(SessionFileBytes(session, device, dateSaved));
        // The stream buffers its text, so a write error such as a full disk may show in status()
        // only after the flush.
        ctx.out.flush();
        if (ctx.out.status() != QTextStream::Ok) {
            const QFileDevice* file = qobject_cast<const QFileDevice*>(ctx.out.device());
            ctx.error("cannot write to standard output" + (file ? ": " + file->errorString() : QString()));
            return BadFile;
        }
        return Ok;
    }
    const SaveOutcome saved = SaveSessionFile(path, session, device, dialogs, dateSaved);
    switch (saved.status) {
    case SaveOutcome::Written:
        return Ok;
    case SaveOutcome::Declined:
        return Found;
    case SaveOutcome::RenameFailed:
        return BadFile; // the dialogs have said why
    case SaveOutcome::WriteFailed:
    case SaveOutcome::Refused:
        ctx.error(saved.error);
        return BadFile;
    }
    return BadFile;
}

} // namespace zolt::cli
