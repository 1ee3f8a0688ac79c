/*
 * Plays the device side of the protocol: raw bytes are cut into commands, and each command becomes
 * an Answer that the caller sends. Feed collects bytes across calls, and Handle takes one finished
 * command, settles its delay and passes it to Respond, which applies the first matching fault or
 * lets Serve answer. Serve reads the dumps out of memory and hands the rest to TakeElementLine or
 * Store. Those two share the element buffers: an element line fills one, and a later store command
 * copies it into a numbered slot, so the line must come first.
 */
#include "SimDevice.h"

#include "model/StrLine.h"

#include <QStringList>

namespace zolt::sim {

namespace {

// Bounds m_partial when a "<" is never followed by its ">".
constexpr size_t MaxCommandLength = 4096;

// "<Kind" + number + "-" + count comma-separated integers + ">" and nothing after it.
bool ValuesWellFormed(const std::string& line, size_t dash, int count) {
    // Callers run NumberAfter first, which refuses a missing "-", so dash is a real position here.
    if (line.size() < dash + 2 || line.back() != '>') return false;
    const std::string body = line.substr(dash + 1, line.size() - dash - 2);
    int n = 0;
    size_t pos = 0;
    // For "<CSeq1-5,6>" the dash is at 6 and the body is "5,6", so n ends at 2. A trailing comma
    // adds one more, empty piece rather than being ignored.
    for (;;) {
        const size_t comma = body.find(',', pos);
        try {
            StrToInt(body.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        } catch (const ConvertError&) {
            return false;
        }
        ++n;
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return n == count;
}

// The number between a prefix and the "-" (or ">"), when it is all digits and of the given width.
int NumberAfter(const std::string& text, size_t prefixLength, size_t end, int minWidth, int maxWidth) {
    // -1 stands for every failure; the callers' ranges start at 1 or 21, so their range check
    // refuses it too.
    if (end == std::string::npos || end <= prefixLength) return -1;
    const std::string digits = text.substr(prefixLength, end - prefixLength);
    // The width is part of the format: with 2 to 2, "1" and "021" are both refused. The small
    // maximum also keeps v from overflowing.
    if (int(digits.size()) < minWidth || int(digits.size()) > maxWidth) return -1;
    int v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// With a start position of 0, rfind can only match at the beginning and doesn't scan the line.
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Cuts at the first "-", so minus signs among the values survive, and the marker has to bring its
// own "-". In a line without one, npos + 1 wraps to 0 and the whole line follows the marker.
std::string WithMarker(const std::string& line, const std::string& marker) {
    return marker + line.substr(line.find('-') + 1);
}

} // namespace

// The kind ends at the first colon, while numbers and commands are taken off the far end, so the
// regex between may hold colons itself. "silent:<Patt:2" gives the pattern "<Patt" and a count of
// 2. On failure rule may already be partly filled.
bool ParseFaultRule(const QString& text, FaultRule& rule, QString& error) {
    const int colon = text.indexOf(':');
    const QString kind = text.left(colon);
    if (colon < 0) {
        error = "a fault rule looks like KIND:REGEX[:COUNT]: " + text;
        return false;
    }
    if (kind == "silent")
        rule.kind = FaultRule::Silent;
    else if (kind == "err")
        rule.kind = FaultRule::Err;
    else if (kind == "garbage")
        rule.kind = FaultRule::Garbage;
    else if (kind == "late")
        rule.kind = FaultRule::Late;
    else if (kind == "wrong")
        rule.kind = FaultRule::Wrong;
    else if (kind == "cut")
        rule.kind = FaultRule::Cut;
    else {
        error = "unknown fault kind: " + kind;
        return false;
    }
    QString regex = text.mid(colon + 1);
    rule.remaining = -1;
    if (rule.kind == FaultRule::Late) {
        // REGEX:MS or REGEX:MS:COUNT.
        static const QRegularExpression times(QStringLiteral(":(\\d+)(?::(\\d+))?$"));
        // "<a>:500:2" gives a delay of 500 and a count of 2, and chopping the match leaves "<a>".
        // A single number is always the delay, never the count.
        const auto m = times.match(regex);
        if (!m.hasMatch()) {
            error = "a late rule looks like late:REGEX:MS[:COUNT]: " + text;
            return false;
        }
        rule.delayMs = m.captured(1).toInt();
        if (!m.captured(2).isEmpty()) rule.remaining = m.captured(2).toInt();
        regex.chop(m.capturedLength());
    } else if (rule.kind == FaultRule::Wrong) {
        // REGEX:COMMAND or REGEX:COMMAND:COUNT; a command is "a", "b" or "<...>".
        static const QRegularExpression other(QStringLiteral(":([ab]|<[^>]*>)(?::(\\d+))?$"));
        const auto m = other.match(regex);
        if (!m.hasMatch()) {
            error = "a wrong rule looks like wrong:REGEX:COMMAND[:COUNT]: " + text;
            return false;
        }
        rule.answer = m.captured(1).toStdString();
        if (!m.captured(2).isEmpty()) rule.remaining = m.captured(2).toInt();
        regex.chop(m.capturedLength());
    } else if (rule.kind == FaultRule::Cut) {
        static const QRegularExpression bytes(QStringLiteral(":(\\d+)$"));
        const auto m = bytes.match(regex);
        if (!m.hasMatch()) {
            error = "a cut rule looks like cut:REGEX:BYTES: " + text;
            return false;
        }
        rule.bytes = m.captured(1).toInt();
        // One use is enough, as the device hangs up after it. A further number isn't a count:
        // "a:5:1" means the pattern "a:5" and 1 byte.
        rule.remaining = 1;
        regex.chop(m.capturedLength());
    } else {
        // A regex that itself ends in a colon and digits loses them to the count.
        static const QRegularExpression count(QStringLiteral(":(\\d+)$"));
        const auto m = count.match(regex);
        if (m.hasMatch()) {
            rule.remaining = m.captured(1).toInt();
            regex.chop(m.capturedLength());
        }
    }
    rule.pattern.setPattern(regex);
    if (!rule.pattern.isValid()) {
        error = "invalid regular expression: " + regex + " (" + rule.pattern.errorString() + ")";
        return false;
    }
    return true;
}

// Filled from the start, so a store command that comes before any element line still copies whole
// lines.
SimDevice::SimDevice() {
    ResetBuffers();
}

void SimDevice::ResetBuffers() {
    // Every slot carries its own number, whatever the lines it was given say.
    for (auto& p : memory.Patterns)
        p->Renumber();
    for (auto& r : memory.Rhythms)
        r->Renumber();
    for (auto& c : memory.ChordSeqs)
        c->Renumber();
    // Call ResetBuffers again after loading another session into memory; otherwise the next store
    // would copy lines of the old one.
    for (int l = 0; l < PresetLayerCount; ++l)
        m_presetBuffer[l] = memory.Presets[0]->Layers[l].Line;
    m_patternBuffer = memory.Patterns[0]->StrLine.Line;
    m_rhythmBuffer = memory.Rhythms[0]->StrLine.Line;
}

std::vector<std::string> SimDevice::Feed(const char* data, size_t size) {
    std::vector<std::string> done;
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        // A "<" starts afresh even inside a command, so "<Pa<n>" yields just "<n>" and a broken
        // line can't swallow the next command.
        if (c == '<') {
            m_inCommand = true;
            m_partial = "<";
        } else if (m_inCommand) {
            m_partial += c;
            if (c == '>') {
                done.push_back(m_partial);
                m_inCommand = false;
                m_partial.clear();
            } else if (m_partial.size() > MaxCommandLength) {
                // The unfinished command is dropped without an answer, and reading goes on as if
                // outside "<...>".
                m_inCommand = false;
                m_partial.clear();
            }
        } else if (c == 'a' || c == 'b') {
            done.emplace_back(1, c);
        }
        // Anything else outside "<...>" (line ends, noise) is not a command.
    }
    return done;
}

Answer SimDevice::Handle(const std::string& command) {
    const QString text = QString::fromLatin1(command.data(), int(command.size()));
    int delayMs = 0;
    for (FaultRule& rule : faults) {
        // A used-up rule (0) is passed over, so a later late rule can take its place. Only the
        // first live match counts; delays don't add up.
        if (rule.kind != FaultRule::Late || rule.remaining == 0 || !rule.pattern.match(text).hasMatch())
            continue;
        if (rule.remaining > 0) --rule.remaining;
        delayMs = rule.delayMs;
        break;
    }
    Answer a = Respond(command, text);
    // Set last, because Respond builds its answers with no delay of their own.
    a.delayMs = delayMs;
    return a;
}

Answer SimDevice::Respond(const std::string& command, const QString& text) {
    for (FaultRule& rule : faults) {
        // Order matters: with "err:a:1" before "silent:a", the first "a" gets "ERR" and the
        // following ones get silence.
        if (rule.kind == FaultRule::Late || rule.remaining == 0 || !rule.pattern.match(text).hasMatch())
            continue;
        if (rule.remaining > 0) --rule.remaining;
        // Silent, Err and Garbage return without calling Serve, so a store command they hit leaves
        // memory unchanged. Wrong carries out its own command instead of the one received. Cut
        // carries out the received one in full, and only its answer is shortened.
        switch (rule.kind) {
        case FaultRule::Silent:
            return Answer{true, 0, {}};
        case FaultRule::Err:
            return Answer{false, 0, {"ERR"}};
        case FaultRule::Garbage:
            return Answer{false, 0, {std::string("\x7f#~%\xa0\x15?&\x01 ") + std::to_string(command.size())}};
        case FaultRule::Wrong:
            return Serve(rule.answer);
        case FaultRule::Cut: {
            Answer a = Serve(command);
            a.cutAfter = rule.bytes;
            return a;
        }
        case FaultRule::Late:
            break;
        }
    }
    return Serve(command);
}

// Looks at no fault rules, so a Wrong rule's command can't set off another rule.
Answer SimDevice::Serve(const std::string& command) {
    Answer a;
    if (command == "a") {
        switch (identity) {
        case Identity::Zolt:
            a.lines = {"ZOLT MIDI Sequencer (simulated)", versionLine,
                       "Presets 8 Patterns 20 Rhythms 20 Sequences 5"};
            break;
        case Identity::Briq:
            a.lines = {"BRIQ MIDI Router ver 2.1", "Ports linked: ZOLT, DIN 1, DIN 2"};
            break;
        case Identity::Other:
            a.lines = {"MIDI Merge Box", "Firmware 3.2"};
            break;
        case Identity::Silent:
            a.silent = true;
            break;
        }
        return a;
    }
    if (command == "<n>") {
        if (identity == Identity::Silent)
            a.silent = true;
        else
            a.lines = {serialLine.empty() ? "<SN>Serial#:" + serial + ">" : serialLine};
        return a;
    }
    if (command == "b") {
        a.lines = {"Boot Menu Settings", "MIDI Clock: Internal", "Clock Out PPQ: 24", "Start Preset: 1",
                   "USB MIDI: On"};
        return a;
    }
    if (command == "<a>") {
        // Layer lines go out exactly as stored; the header line before them tells which preset
        // they belong to.
        for (auto& p : memory.Presets) {
            a.lines.push_back("Dump RAW Preset:" + std::to_string(p->Number()));
            for (const TStrLine& l : p->Layers)
                a.lines.push_back(l.Line);
        }
        return a;
    }
    if (command == "<b>") {
        a.lines.push_back("Dump Patterns:");
        for (auto& p : memory.Patterns)
            a.lines.push_back(WithMarker(p->StrLine.Line, p->MarkerText()));
        return a;
    }
    if (command == "<c>") {
        a.lines.push_back("Dump Rhythm:");
        for (auto& r : memory.Rhythms)
            a.lines.push_back(WithMarker(r->StrLine.Line, r->MarkerText()));
        return a;
    }
    if (command == "<d>") {
        a.lines.push_back("Dump Chord Sequence:");
        // The device numbers its dump lines itself, whatever a loaded file's lines say.
        for (auto& c : memory.ChordSeqs)
            a.lines.push_back(WithMarker(c->StrLine.Line, c->MarkerText()));
        return a;
    }
    // An unknown command also ends up in TakeElementLine, which refuses it, and so gets "ERR".
    const bool ok = StartsWith(command, "<STR") ? Store(command) : TakeElementLine(command);
    a.lines = {ok ? "SUCCESS" : "ERR"};
    return a;
}

// A refused line changes nothing: the buffer keeps the last good one.
bool SimDevice::TakeElementLine(const std::string& line) {
    const size_t dash = line.find('-');
    if (StartsWith(line, "<PreL")) {
        const int layer = NumberAfter(line, 5, dash, 2, 2);
        if (layer < 1 || layer > PresetLayerCount || !ValuesWellFormed(line, dash, LayerValueCount(layer)))
            return false;
        m_presetBuffer[layer - 1] = line;
        return true;
    }
    if (StartsWith(line, "<Patt") || StartsWith(line, "<Rhym")) {
        const int n = NumberAfter(line, 5, dash, 2, 2);
        const bool pattern = line[1] == 'P';
        // The slot number is only checked for range. There is one buffer per kind, and the store
        // command decides where the line goes.
        if (n < 21 || n > 40 || !ValuesWellFormed(line, dash, pattern ? 17 : RhythmBeatCount)) return false;
        (pattern ? m_patternBuffer : m_rhythmBuffer) = line;
        return true;
    }
    if (StartsWith(line, "<CSeq")) {
        const int n = NumberAfter(line, 5, dash, 1, 1);
        if (n < 1 || n > ChordSeqSlots || !ValuesWellFormed(line, dash, ChordSeqValueCount)) return false;
        memory.ChordSeqs[n - 1]->StrLine.Line = line;
        // Called after the change, so that the callback sees the new memory.
        if (onStored) onStored();
        return true;
    }
    return false;
}

bool SimDevice::Store(const std::string& command) {
    // Index of the closing ">", where the number ends. In "<STRPatt25>" it is 10, so the digits
    // are at 8 and 9 and the slot is Patterns[4].
    const size_t close = command.size() - 1;
    if (StartsWith(command, "<STRPre")) {
        const int n = NumberAfter(command, 7, close, 1, 2);
        if (n < 1 || n > PresetSlots) return false;
        // Copied without a new marker, since a layer line carries its layer's number, not the
        // preset's.
        for (int l = 0; l < PresetLayerCount; ++l)
            memory.Presets[n - 1]->Layers[l].Line = m_presetBuffer[l];
    } else if (StartsWith(command, "<STRPatt") || StartsWith(command, "<STRRhym")) {
        const int n = NumberAfter(command, 8, close, 2, 2);
        if (n < 21 || n > 40) return false;
        if (command[4] == 'P') {
            TPattern& p = *memory.Patterns[n - 21];
            // The buffered line may name another slot, so it gets this slot's marker. The buffer
            // itself stays as it was and can be stored again elsewhere.
            p.StrLine.Line = WithMarker(m_patternBuffer, p.MarkerText());
        } else {
            TRhythm& r = *memory.Rhythms[n - 21];
            r.StrLine.Line = WithMarker(m_rhythmBuffer, r.MarkerText());
        }
    } else {
        return false;
    }
    if (onStored) onStored();
    return true;
}

} // namespace zolt::sim
