/*
 * Turns a choice in the request list into a call on the session link.
 */
#include "device/RequestConsole.h"

namespace zolt {

QStringList RequestConsole::Items() {
    QStringList items;
    for (const auto& r : sessiontexts::ConsoleRequests())
        items << r.item;
    return items;
}

void RequestConsole::rgComSendClick(int index) {
    const auto& requests = sessiontexts::ConsoleRequests();
    if (!m_link.Connected() || index < 0 || index >= requests.size()) return;
    // Item 0 is the identification, not a dump, so it has to stay first in ConsoleRequests.
    if (index == 0) {
        m_link.IdentifyDevice();
        return;
    }
    m_link.RequestDump(requests[index].command, requests[index].what, m_link.SleepTimeGet());
}

void RequestConsole::bClearDispClick() {
    m_link.ClearConsole();
    m_link.ClearBuffer();
}

} // namespace zolt
