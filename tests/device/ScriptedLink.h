#pragma once
// A device link for the session logic's tests: records every request, answers from a rule, and
// keeps the console and receive buffer as plain lists.

#include "device/SessionLink.h"

#include "SessionAnswers.h"

#include <QMap>

#include <functional>

namespace zolt::test {

class ScriptedLink : public SessionLink {
public:
    bool connected = true;
    QStringList sent;                           // every SendRequest text, in order
    QStringList dumps;                          // every RequestDump command, in order
    QList<int> dumpWaits;                       // the wait each dump asked for
    QMap<QString, QStringList> dumpAnswers;     // command -> answer lines; missing = silence
    std::function<int(const QString&)> answer;  // SendRequest result; accepts everything when empty
    std::function<void(const QString&)> onSend; // runs during a request, like a click while waiting
    std::function<void(const QString&)> onDump; // runs after a dump's answer arrived
    QStringList buffer, console, messagesFromDumps;
    QList<int> pauses;
    int identifications = 0;

    bool Connected() const override { return connected; }
    SendFailure failure = SendFailure::Refused; // why a request that was not accepted failed
    int SendRequest(const QString& text) override {
        if (!connected) {
            m_last = SendFailure::NotConnected;
            return -1;
        }
        sent << text;
        console << text;
        if (onSend) onSend(text);
        const int r = answer ? answer(text) : 0;
        m_last = r == 0 ? SendFailure::None : failure;
        return r;
    }
    SendFailure LastSendFailure() const override { return m_last; }
    bool RequestDump(const QString& command, const QString& what, int waitMs,
                     const std::function<bool(const QStringList&)>& complete, bool reportSilence) override {
        if (!connected) return false;
        dumps << command;
        dumpWaits << waitMs;
        buffer.clear();
        if (!dumpAnswers.contains(command)) {
            if (reportSilence) messagesFromDumps << "There has been an error trying to get the " + what;
            return true;
        }
        for (const QString& line : dumpAnswers[command]) {
            buffer << line;
            if (complete && complete(buffer)) break;
        }
        console = buffer;
        if (onDump) onDump(command);
        return false;
    }
    int IdentifyDevice() override {
        ++identifications;
        return 0;
    }
    int SleepTimeGet() const override { return 20; }
    QStringList BufferLines() const override { return buffer; }
    // The buffer's last line has no line end yet (a line cut off when the port went away).
    bool lastLineCut = false;
    QStringList BufferCompleteLines() const override {
        return lastLineCut ? buffer.mid(0, buffer.size() - 1) : buffer;
    }
    QString portName = QStringLiteral("/dev/zolt");
    QString PortName() const override { return portName; }
    void ClearBuffer() override { buffer.clear(); }
    void ConsoleAppend(const QString& line) override { console << line; }
    void ConsoleReplace(const QStringList& lines) override { console = lines; }
    void ClearConsole() override { console.clear(); }
    void Pause(int ms) override { pauses << ms; }

private:
    SendFailure m_last = SendFailure::None;
};

} // namespace zolt::test
