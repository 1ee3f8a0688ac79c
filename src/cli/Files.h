#pragma once
// The session files zoltctl reads and writes: "-" for standard input or output, the size limit,
// outputs that must be regular files, and the backup of a replaced file.

#include "cli/Cli.h"
#include "files/SessionFile.h"

namespace zolt {
class TSession;
}

namespace zolt::cli {

// Reads path ("-": the command's standard input) and loads it into session, after the check of its
// first lines. Returns an exit code (4, the reason on err) when it is not a usable session file; load
// messages go to dialogs.
std::optional<int> LoadInput(Context& ctx, const QString& path, TSession& session, Dialogs* dialogs,
                             LoadOutcome* outcome = nullptr);

// Checks an -o target before any work is done: 2 when none is given, 4 when it cannot be an output
// (a folder, a device, a FIFO, a link to one), 1 when it exists and yes is not given. "-" always passes.
std::optional<int> CheckOutput(Context& ctx, const QString& path, bool yes);

// Writes session to path ("-": standard output), an existing file becoming its backup. Returns 0, or
// 4 with the reason on err when it could not be written (the old file and its backup then stay).
int WriteOutput(Context& ctx, const QString& path, TSession& session, const DeviceIdentity& device,
                Dialogs& dialogs, const QString& dateSaved);

} // namespace zolt::cli
