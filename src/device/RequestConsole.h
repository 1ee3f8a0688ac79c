#pragma once
// The request list of the "Data Received" page as data: what each choice sends and how the answer is
// named. The page only shows the list and the console.

#include "device/SessionLink.h"
#include "device/SessionTexts.h"

namespace zolt {

class RequestConsole {
public:
    explicit RequestConsole(SessionLink& link) : m_link(link) {}

    // The list's captions in order ("Version Info", "Boot Menu Settings", "Dump All Presets", ...).
    static QStringList Items();
    // The reference label's lines.
    static const QStringList& SendCodes() { return sessiontexts::SendCodes(); }

    // A choice in the list (0-based): nothing when not connected; the identification for "Version
    // Info" (the port stays open whatever the answer); otherwise the dump, whose answer replaces
    // the console's content and is filed nowhere.
    void rgComSendClick(int index);
    // "Clear text": empties the console and the receive buffer.
    void bClearDispClick();

private:
    SessionLink& m_link;
};

} // namespace zolt
