/*
 * Adapts the session's interface to one DeviceLink and keeps no device state of its own. Most
 * calls forward straight to the link, its buffer, console or clock, so changes made here show to
 * everyone else using that link. RequestDump also lends its waitMs to the link's SleepTimeGet
 * until the dump ends, then puts the old value back.
 */
#pragma once
// The session logic's view of the real device link: requests go through its request exchange, the
// receive buffer and console are its own, and pauses run on its clock.

#include "device/DeviceLink.h"
#include "device/SessionLink.h"

namespace zolt {

class DeviceSessionLink : public SessionLink {
public:
    // Only the reference is kept, so link must outlive this object.
    explicit DeviceSessionLink(DeviceLink& link) : m_link(link) {}

    bool Connected() const override { return m_link.Connected(); }
    int SendRequest(const QString& text) override;
    SendFailure LastSendFailure() const override;
    bool RequestDump(const QString& command, const QString& what, int waitMs,
                     const std::function<bool(const QStringList&)>& complete = {},
                     bool reportSilence = true) override;
    // 0 also comes back when the port is not connected or the request was cancelled, so it does
    // not prove that a ZOLT answered.
    int IdentifyDevice() override { return m_link.IdentifyDevice(); }
    int SleepTimeGet() const override { return m_link.SleepTimeGet; }
    QStringList BufferLines() const override { return m_link.MemoBuf.lines(); }
    QStringList BufferCompleteLines() const override { return m_link.MemoBuf.completeLines(); }
    qint64 LastNoiseBytes() const override { return m_link.Exchange().LastNoiseBytes(); }
    qint64 BytesReceived() const override { return m_link.Exchange().BytesReceived; }
    QString PortName() const override { return m_link.ComPort; }
    void HoldLossMessage(bool hold) override { m_link.HoldLossMessage = hold; }
    void ClearBuffer() override { m_link.MemoBuf.clear(); }
    void ConsoleAppend(const QString& line) override { m_link.mComIn.append(line); }
    void ConsoleReplace(const QStringList& lines) override { m_link.mComIn.replace(lines); }
    void ClearConsole() override { m_link.mComIn.clear(); }
    void Pause(int ms) override { m_link.Clock().pause(ms); }

    DeviceLink& Link() { return m_link; }

private:
    DeviceLink& m_link;
};

} // namespace zolt
