#pragma once
// A device link on a fake port and a virtual clock, connected to "/dev/zolt".

#include "device/DeviceLink.h"
#include "device/DeviceTexts.h"
#include "support/FakeDevicePort.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace zolt::test {

inline const QString FakePortName = QStringLiteral("/dev/zolt");

class LinkTest : public ::testing::Test {
protected:
    FakeClock clock;
    FakeDevicePort port{clock};
    ScriptedDialogs dialogs;
    DeviceLink link{port, dialogs, &clock};
    RequestExchange& ex = link.Exchange();
    QStringList statuses;

    LinkTest() {
        link.ComPort = FakePortName;
        link.SetPortLister([] { return QStringList{FakePortName}; });
        QObject::connect(&link, &DeviceLink::status, [this](const QString& s) { statuses << s; });
    }
    // Opens the port and lets the line be quiet for as long as a freshly opened port needs, so that
    // the first request starts at once.
    void connectPort() {
        link.ConnectPort();
        ASSERT_TRUE(link.Connected());
        clock.pause(RequestExchange::OpenQuietMs);
    }
};

} // namespace zolt::test
