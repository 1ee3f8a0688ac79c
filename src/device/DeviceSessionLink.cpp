#include "device/DeviceSessionLink.h"

namespace zolt {

int DeviceSessionLink::SendRequest(const QString& text) {
    m_link.SendFailed = false;
    return m_link.Exchange().SendRequest(text);
}

SessionLink::SendFailure DeviceSessionLink::LastSendFailure() const {
    switch (m_link.Exchange().LastFailure()) {
    case RequestExchange::Failure::None:
        return SendFailure::None;
    case RequestExchange::Failure::Refused:
        return SendFailure::Refused;
    case RequestExchange::Failure::Silent:
        return SendFailure::Silent;
    case RequestExchange::Failure::Lost:
        return SendFailure::Lost;
    case RequestExchange::Failure::NotConnected:
    case RequestExchange::Failure::Cancelled: // nothing more was sent
        return SendFailure::NotConnected;
    }
    return SendFailure::None;
}

bool DeviceSessionLink::RequestDump(const QString& command, const QString& what, int waitMs,
                                    const std::function<bool(const QStringList&)>& complete,
                                    bool reportSilence) {
    // The exchange knows when a dump is whole; `complete` is only told what has arrived (progress).
    // This connection is made after the link's own, so the buffer already holds the new bytes.
    QMetaObject::Connection progress;
    if (complete)
        progress = QObject::connect(&m_link.Port(), &DevicePort::received, &m_link,
                                    [this, complete] { complete(m_link.MemoBuf.completeLines()); });
    const int keep = m_link.SleepTimeGet;
    m_link.SleepTimeGet = waitMs;
    const bool silent = m_link.Exchange().RequestDump(command, what, reportSilence);
    m_link.SleepTimeGet = keep;
    QObject::disconnect(progress);
    return silent;
}

} // namespace zolt
