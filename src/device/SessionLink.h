#pragma once
// What the fetch, the store runs, the element send and the request console need of the device
// link. The window and zoltctl hand in the request exchange behind it; tests a scripted one.

#include <QString>
#include <QStringList>

#include <functional>

namespace zolt {

class SessionLink {
public:
    // Why the last SendRequest did not get its command accepted.
    enum class SendFailure { None, Refused, Silent, Lost, NotConnected };

    virtual ~SessionLink() = default;

    virtual bool Connected() const = 0;
    // Up to five tries; -1 not connected (nothing sent), 0 accepted, 5 never accepted. Reports its
    // own failures on the console and, when the user wants that, in message boxes.
    virtual int SendRequest(const QString& text) = 0;
    virtual SendFailure LastSendFailure() const = 0;
    // Sends a read command and collects the answer into the receive buffer; replaces the console's
    // content with it. `waitMs` is the wait before collecting. `complete`, when given, tells from the
    // lines received so far that the answer is whole, so that collecting need not wait for silence.
    // True when nothing came back (the silence message was shown, unless reportSilence is false:
    // the caller then says it once it knows what it got).
    virtual bool RequestDump(const QString& command, const QString& what, int waitMs,
                             const std::function<bool(const QStringList&)>& complete = {},
                             bool reportSilence = true) = 0;
    // The version request with its checks and messages (0 accepted, 1 router, 2 not a ZOLT).
    virtual int IdentifyDevice() = 0;
    virtual int SleepTimeGet() const = 0;

    virtual QStringList BufferLines() const = 0;
    // The buffer's lines whose line end has come (a line cut off by a lost port is not among them).
    virtual QStringList BufferCompleteLines() const { return BufferLines(); }
    // Noise (bytes that made no line of an answer) that came during the last request.
    virtual qint64 LastNoiseBytes() const { return 0; }
    // Every byte the device has sent on this connection, answers, noise and all.
    virtual qint64 BytesReceived() const { return 0; }
    // The port the device is on, for messages.
    virtual QString PortName() const { return {}; }
    // While held, a lost device is noted on the console but not told in a message box of its own:
    // the command that was running says it once, with what it got done.
    virtual void HoldLossMessage(bool) {}
    virtual void ClearBuffer() = 0;
    virtual void ConsoleAppend(const QString& line) = 0;
    virtual void ConsoleReplace(const QStringList& lines) = 0;
    virtual void ClearConsole() = 0;

    // Waits without freezing the window (window events keep running).
    virtual void Pause(int ms) = 0;
};

} // namespace zolt
