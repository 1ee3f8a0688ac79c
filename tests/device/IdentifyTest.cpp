// Port choice, opening and identification against a scripted device.
#include "LinkFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

using namespace zolt;
using namespace zolt::test;
namespace T = zolt::devtexts;

namespace {

// Adds nothing to LinkTest; it only gives these tests their own suite name. The link, the scripted
// port, the recorded dialogs, the clock and connectPort() are inherited.
class Identify : public LinkTest {};

// A full answer to "a". The link takes the second line as VersionLine, while the console gets all
// three.
const QByteArrayList ZoltVersion = {"ZOLT MIDI Sequencer", "ZOLT ver 2.0.4", "(c) ZOLT"};

TEST_F(Identify, AZoltIsAcceptedWithItsVersionAndSerialNumber) {
    // The script must be in place before ConnectAndIdentify, because the whole exchange runs
    // inside that call: first "a" for the version, then "<n>" for the serial number.
    port.expect("a", Reply::lines(ZoltVersion));
    port.expect("<n>", Reply::lines({"<SN>Serial#:ZS2A-00417-XY>"}));
    int accepted = 0;
    QObject::connect(&link, &DeviceLink::connectionAccepted, [&] { ++accepted; });
    link.ConnectAndIdentify();
    EXPECT_TRUE(link.Connected());
    EXPECT_EQ(link.VersionLine, "ZOLT ver 2.0.4");
    // "<SN>Serial#:" is 12 characters, so the number starts at the 13th. It is 13 characters long,
    // which leaves the closing ">" as the 26th, just outside what is taken.
    EXPECT_EQ(link.SerialText, "The ZOLT serial# = ZS2A-00417-XY");
    EXPECT_EQ(dialogs.messages, QStringList({"You are connected to /dev/zolt"}));
    EXPECT_EQ(link.mComIn.lines(), QStringList({"ZOLT MIDI Sequencer", "ZOLT ver 2.0.4", "(c) ZOLT"}));
    EXPECT_EQ(accepted, 1);
}

// The version answer alone decides here; no "<n>" is scripted for either device. The first row has
// a valid ZOLT line after the BRIQ one and is still refused, so the BRIQ check has to win over the
// ZOLT check.
TEST_F(Identify, RefusedDevicesAreToldApartAndThePortIsClosed) {
    struct Case {
        const char* name;
        QByteArrayList answer;
        QString message;
        bool consoleReplaced;
    } cases[] = {
        {"briq even with a zolt line",
         {"BRIQ MIDI Router ver 1.1", "ZOLT ver 2.0"},
         "SERIAL PORT ERROR:\r\nLooks like you are connected to the BRIQ on serial port /dev/zolt\r\n"
         "Try selecting another serial port.",
         false},
        {"another device",
         {"MIDI Thing", "ver 3"},
         "SERIAL PORT ERROR:\r\nLooks like you are connected, but NOT to the ZOLT on serial port "
         "/dev/zolt\r\n"
         "Try selecting another serial port.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        // A known line in the console makes a replacement visible: after the BRIQ "old" is still
        // first, after the other device "MIDI Thing" is.
        link.mComIn.replace({"old"});
        port.expect("a", Reply::lines(c.answer));
        link.ConnectAndIdentify();
        EXPECT_FALSE(link.Connected());
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(dialogs.messages, QStringList({c.message}));
        EXPECT_EQ(link.mComIn.lines().first(), c.consoleReplaced ? QString::fromLatin1(c.answer[0]) : "old");
        EXPECT_TRUE(link.VersionLine.isEmpty());
    }
}

// Silence is not a refusal: the link reports the failed version request and then connects all the
// same. Only an answer that names another device closes the port.
TEST_F(Identify, ASilentDeviceStaysConnectedAndKeepsTheOldTexts) {
    link.VersionLine = "ZOLT ver 1";
    link.SerialText = "The ZOLT serial# = OLD";
    port.expect("a", Reply::silent());
    link.ConnectAndIdentify();
    EXPECT_TRUE(link.Connected());
    // The list is compared whole, so order counts, and the serial number error must not appear in
    // it.
    EXPECT_EQ(dialogs.messages,
              QStringList({"SERIAL PORT ERROR: There has been an error trying to get the Version Info",
                           "You are connected to /dev/zolt"}));
    EXPECT_EQ(link.VersionLine, "ZOLT ver 1");
    EXPECT_EQ(link.SerialText, "The ZOLT serial# = OLD");
}

// "<SN> number:" fills the first 12 characters, so the serial starts at the 13th. The 30-character
// line loses "DEFG>", the 20-character line gives the 8 characters it has, and of two serial lines
// the later one is used.
TEST_F(Identify, TheSerialNumberIsCharacters13To25OfTheLastSerialLine) {
    connectPort();
    struct Case {
        QByteArrayList answer;
        QString serial;
    } cases[] = {
        {{"<SN> number:0123456789ABCDEFG>"}, "0123456789ABC"}, // 30 characters
        {{"<SN> number:01234567"}, "01234567"},                // 20 characters
        {{"<SN> number:FIRST000000000", "<SN> number:SECOND0000000"}, "SECOND0000000"},
    };
    for (const Case& c : cases) {
        port.expect("<n>", Reply::lines(c.answer));
        link.RequestSerialNumber();
        EXPECT_EQ(link.SerialText, T::SerialPrefix + c.serial);
    }
    port.expect("<n>", Reply::silent());
    link.RequestSerialNumber();
    // The messages were not cleared after the loop, so this exact list also proves that none of
    // the three answers above, the short one included, raised an error.
    EXPECT_EQ(dialogs.messages, QStringList({"There has been an error trying to get the Serial Number"}));
    // A failed request leaves the serial text of the last good one in place.
    EXPECT_EQ(link.SerialText, T::SerialPrefix + "SECOND0000000");
}

TEST_F(Identify, ReconnectingClosesAndIdentifiesAgain) {
    port.expect("a", Reply::lines(ZoltVersion));
    port.expect("<n>", Reply::lines({"<SN>Serial#:A>"}));
    link.ConnectAndIdentify();
    port.expect("a", Reply::lines(ZoltVersion));
    port.expect("<n>", Reply::lines({"<SN>Serial#:B>"}));
    // Called while still connected, with no disconnect in between: the second call has to go
    // through the full identification again.
    link.ConnectAndIdentify();
    EXPECT_TRUE(link.Connected());
    // The record runs on over both connections, so it shows the order as well as the repetition.
    EXPECT_EQ(port.written, QByteArrayList({"a", "<n>", "a", "<n>"}));
    // "<SN>Serial#:B>" has only 14 characters, so the closing ">" lies within characters 13 to 25
    // and becomes part of the text.
    EXPECT_EQ(link.SerialText, T::SerialPrefix + "B>");
}

TEST_F(Identify, PortsThatCannotBeUsedAreReportedAndNothingIsOpened) {
    // In the first three rows the port would open if it were asked to, so a link that skips its
    // check of the name is caught by openedName. In the other rows the name is found and the
    // opening itself fails.
    struct Case {
        const char* name;
        QString comPort;
        DevicePort::OpenResult open;
        // Compared whole, not as a beginning: any text added to a message in the link has to be
        // added here too.
        QString messageStart;
    } cases[] = {
        {"not selected", "Please Select", DevicePort::OpenResult::Opened,
         "Serial Device is not selected.\r\nGoto the Setup page and select the ZOLT serial port."},
        {"none chosen yet", "", DevicePort::OpenResult::Opened,
         "Serial Device is not selected.\r\nGoto the Setup page and select the ZOLT serial port."},
        {"not present", "COM9", DevicePort::OpenResult::Opened,
         "No Serial Devices match COM9\r\nGo to Setup and select an new port."},
        {"open fails", FakePortName, DevicePort::OpenResult::Failed,
         "ZOLT failed to connect to /dev/zolt\r\nYou might have the wrong serial port \r\n Check in "
         "Settings\r\n"
         "Do you have the ZOLT connected \r\n and is it powered up?\r\nThis error is sometimes caused by the "
         "\r\n"
         " ZOLT serial being locked to another process. You may need to reboot."},
        // A known cause gets its own words, never the reboot advice.
        {"held by another program", FakePortName, DevicePort::OpenResult::Busy,
         "ZOLT failed to connect to /dev/zolt\r\nThe port is in use by another program: minicom (process "
         "4242).\r\nClose that program (or let it finish), then connect again from Setup."},
        {"not a serial port", FakePortName, DevicePort::OpenResult::NotASerialPort,
         "ZOLT failed to connect to /dev/zolt\r\n/dev/zolt is not a serial port (the ZOLT's port is a device "
         "such as /dev/ttyACM0)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        port.openedName.clear();
        link.ComPort = c.comPort;
        port.openResult = c.open;
        // Set for every row, but only the Busy message may name the holder; the exact comparison
        // fails if it turns up in another one.
        port.holder = "minicom (process 4242)";
        link.ConnectAndIdentify();
        EXPECT_FALSE(link.Connected());
        // Stops the test here if there is no message, since the next line reads the first entry.
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0], c.messageStart);
        // Opened marks the rows that must stop before the port is touched, so openedName is empty
        // for exactly those.
        EXPECT_EQ(port.openedName.isEmpty(), c.open == DevicePort::OpenResult::Opened);
    }
}

#ifdef Q_OS_LINUX
TEST_F(Identify, APermissionErrorGivesAdviceThatFitsThePortsOwner) {
    // A port of the dialout group: join it. A port of root alone: never "join root", a rule or sudo.
    QTemporaryDir dir;
    // An ordinary file is enough to stand for the port: the advice depends on the group that owns
    // the path, and the fake port supplies the failure.
    const QString dialoutPort = dir.filePath("ttyACM9");
    QFile f(dialoutPort);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The -1 keeps the owner and changes only the group. This fails for a user who may not give
    // files to group 20, and that id can carry another name elsewhere, so both the call and the
    // resulting name are checked.
    const bool haveDialout = chown(QFile::encodeName(dialoutPort).constData(), -1, 20) == 0 &&
                             QFileInfo(dialoutPort).group() == "dialout";
    const struct {
        QString port;
        QString advice;
    } cases[] = {
        {"/dev/null",
         "You may not have permission to use the port: only root may open it. Add a udev rule that "
         "gives it to the dialout group (and join that group), or run with sudo."},
        {dialoutPort,
         "You may not have permission to use the port: your user needs to be in the port's group "
         "dialout. Run: sudo usermod -aG dialout $USER and log in again."},
    };
    for (const auto& c : cases) {
        if (c.port == dialoutPort && !haveDialout) continue; // no dialout group with id 20 here
        dialogs.messages.clear();
        link.ComPort = c.port;
        // The refusal is scripted, so the result does not depend on the rights of the user running
        // the tests, root included.
        port.openResult = DevicePort::OpenResult::PermissionDenied;
        link.ConnectPort();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0], T::FailedToConnect(c.port) + "\r\n" + c.advice);
    }
}
#endif

#ifndef Q_OS_WIN
// A bare name is the device under /dev/, as the port opens it: a file of that name here is not
// taken for it, and the message says how to give that file.
TEST_F(Identify, ABareNameIsTheDeviceUnderDevAndAFileOfThatNameHereIsNamedInTheMessage) {
    QTemporaryDir dir;
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QFile file("no-such-zolt-port");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    link.ComPort = "no-such-zolt-port";
    link.ConnectPort();
    // The current directory belongs to the whole process. It is put back before the temporary
    // folder is removed, or later tests would run in a folder that is gone.
    QDir::setCurrent(here);
    EXPECT_FALSE(link.Connected());
    EXPECT_TRUE(port.openedName.isEmpty()) << "nothing was opened";
    EXPECT_EQ(
        dialogs.messages,
        QStringList{T::NoDeviceMatch("no-such-zolt-port") +
                    "\r\nA port name without a folder means /dev/no-such-zolt-port, which does not exist; "
                    "for the no-such-zolt-port in the current folder give ./no-such-zolt-port."});
    // "null" is /dev/null: found and opened under that name.
    link.ComPort = "null";
    port.openResult = DevicePort::OpenResult::NotASerialPort;
    link.ConnectPort();
    // The link looks the name up under /dev/ but hands it to the port as it was given; the message
    // keeps the short form too.
    EXPECT_EQ(port.openedName, "null");
    EXPECT_EQ(dialogs.messages.last(), T::NotASerialPort("null"));
}

TEST_F(Identify, TheSystemsPortsAreListedOnlyToFindANameThatIsNoPath) {
    // /dev/null exists: it is opened as it is, the system is not asked for its ports.
    link.ComPort = "/dev/null";
    port.expect("a", Reply::lines(ZoltVersion));
    port.expect("<n>", Reply::lines({"<SN>Serial#:ZS2A-00417-XY>"}));
    link.ConnectAndIdentify();
    EXPECT_TRUE(link.Connected());
    EXPECT_EQ(port.openedName, "/dev/null");
    // PortListings() is a running count for the whole test: 0 here, 1 after the missing path, and
    // still 1 after the empty name.
    EXPECT_EQ(link.PortListings(), 0);
    // A path that is not there: one listing, to find it among the system's names.
    link.ComPort = "/dev/no-such-zolt";
    link.ConnectAndIdentify();
    // The link was connected to /dev/null when this call began. A port that is not found leaves it
    // disconnected, not on the old port.
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(link.PortListings(), 1);
    EXPECT_EQ(link.PortList, QStringList{FakePortName});
    // No port at all: nothing to look up.
    link.ComPort.clear();
    link.ConnectAndIdentify();
    EXPECT_EQ(link.PortListings(), 1);
    EXPECT_EQ(dialogs.messages.last(), T::NotSelected);
}
#endif

// Empty text must give an empty list. A plain QString::split would return one empty string, which
// would then pass for a port name.
TEST(PortList, OnlyNamesWithComAreTakenFromTheSystemText) {
    EXPECT_EQ(DeviceLink::PortsFromSystemText("COM3,COM7"), QStringList({"COM3", "COM7"}));
    EXPECT_EQ(DeviceLink::PortsFromSystemText(""), QStringList());
}

} // namespace

namespace {

TEST_F(Identify, ReconnectingWhileAnExchangeIsCollectingIsRefused) {
    connectPort();
    port.expect("<STRPatt21>", Reply::lines({"SUCCESS"}).after(30));
    // The answer is due 30 ms after the command, so a callback at 10 ms runs while SendRequest
    // below is still collecting. This is how the test gets a reconnect into the middle of an
    // exchange.
    clock.at(clock.now() + 10, [&] { link.ConnectAndIdentify(); });
    EXPECT_EQ(link.Exchange().SendRequest("<STRPatt21>"), 0);
    EXPECT_TRUE(link.Connected());
    // No "a" was written, so the refused reconnect put nothing on the line that could mix with the
    // store command's answer.
    EXPECT_EQ(port.written, QByteArrayList({"<STRPatt21>"}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_EQ(statuses.size(), 1);
}

} // namespace
