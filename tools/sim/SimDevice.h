#pragma once
// The simulated ZOLT's behaviour, without any I/O: one command in, the answer lines out.
// Its memory is a session of the project's own model; element lines go into the buffer of their
// kind (a chord sequence straight into memory) and store commands copy a buffer into memory.

#include "model/Session.h"

#include <QRegularExpression>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zolt::sim {

enum class Identity { Zolt, Briq, Other, Silent };

// "silent:REGEX[:COUNT]", "err:REGEX[:COUNT]", "garbage:REGEX[:COUNT]": the first COUNT commands
// that REGEX finds a match in (all of them without COUNT) get no answer, "ERR", or noise.
// "late:REGEX:MS[:COUNT]": their answer (whatever it is) comes MS milliseconds late; a late rule
// changes only the timing, so it combines with one of the others.
// "wrong:REGEX:COMMAND[:COUNT]": they get the answer COMMAND would get (another kind's dump).
// "cut:REGEX:BYTES": the first command REGEX finds a match in gets the first BYTES bytes of its
// answer, then the device hangs up (the port closes in the middle of a line).
struct FaultRule {
    enum Kind { Silent, Err, Garbage, Late, Wrong, Cut } kind;
    QRegularExpression pattern;
    int remaining;      // -1: unlimited
    int delayMs = 0;    // Late
    std::string answer; // Wrong: the command whose answer is sent
    int bytes = 0;      // Cut
};

// Parses one rule; false with an explanation in error when it is not valid.
bool ParseFaultRule(const QString& text, FaultRule& rule, QString& error);

struct Answer {
    bool silent = false;            // nothing at all is sent
    int delayMs = 0;                // sent this much later than usual (a late rule)
    std::vector<std::string> lines; // each sent with the configured line end
    int cutAfter = -1;              // only this many bytes go out, then the device hangs up
};

class SimDevice {
public:
    SimDevice();

    Identity identity = Identity::Zolt;
    std::string serial = "ZS-2026-00042"; // 13 characters
    std::string serialLine;               // the whole "<n>" answer; empty: built from serial
    std::string versionLine = "ZOLT ver 1.0.7 (simulated)";
    std::vector<FaultRule> faults;

    TSession memory;
    // Called after every store into memory (a preset, pattern or rhythm store, a chord sequence line).
    std::function<void()> onStored;

    Answer Handle(const std::string& command);
    // Gives every memory slot its own marker and fills the element buffers from memory (preset 1,
    // pattern 21, rhythm 21), as after power-up.
    void ResetBuffers();

    // Commands carry no terminator: "a" and "b" alone, everything else between "<" and ">".
    // Feed bytes as they come; returns the commands completed by them.
    std::vector<std::string> Feed(const char* data, size_t size);

private:
    Answer Respond(const std::string& command, const QString& text);
    Answer Serve(const std::string& command);
    bool TakeElementLine(const std::string& line);
    bool Store(const std::string& command);

    std::array<std::string, PresetLayerCount> m_presetBuffer;
    std::string m_patternBuffer, m_rhythmBuffer;
    std::string m_partial;
    bool m_inCommand = false;
};

} // namespace zolt::sim
