/*
 * Checks how the settings file is written, read back and partly rewritten, down to its exact bytes
 * and message texts. The tests use a temporary folder as the program folder: WriteConfig or the
 * hand-made bodies of writeConfig fill it, then ReadConfig carries the file into a Settings.
 * Problems come back both in the read's outcome and through the scripted dialogs that hooks()
 * hands over. ConfigBytes gives the same text without a file, so two Settings can be compared by
 * their bytes. The time of saving is passed in, which keeps the output the same on each run.
 */
#include "files/Config.h"

#include "files/FileAccess.h"

#include "FileTestSupport.h"
#include "model/Session.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zolt;
using zolt::test::ReadAll;
using zolt::test::ReturnsWithoutWaiting;
using zolt::test::ScriptedDialogs;
using zolt::test::WriteAll;

namespace {

// The single-digit day, minute and second show that the time stamp pads with zeros: 5, 7 and 9
// become 05, 07 and 09.
const QDateTime Morning(QDate(2021, 3, 5), QTime(14, 7, 9));

class ConfigTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Ends in a slash, as the folder names given to ConfigPath and WriteConfig in these tests do.
    QString programDir() const { return dir.path() + '/'; }
    // The body brings its own indentation and CRLF line ends; an empty body gives a valid file
    // with no settings in it.
    void writeConfig(const QByteArray& body) {
        WriteAll(ConfigPath(programDir()), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ZOLT_Config>\r\n" +
                                               body + "</ZOLT_Config>\r\n");
    }
    ScriptedDialogs dialogs;
    // Starts with just the message receiver set. A test that needs the loading flag, the port
    // callback or the sessions fills them in on its own copy.
    ConfigReadHooks hooks() { return ConfigReadHooks{nullptr, {}, {}, &dialogs}; }
};

} // namespace

TEST_F(ConfigTest, FirstStartWritesTheDefaultsInOrder) {
    // WriteConfig returns an optional error text, so false means that the file was written.
    ASSERT_FALSE(WriteConfig(programDir(), Settings{}, {}, Morning));
    EXPECT_EQ(ReadAll(ConfigPath(programDir())),
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                         "<ZOLT_Config>\r\n"
                         "  <CfgVersion>Ver 0.9.2</CfgVersion>\r\n"
                         "  <TimeSaved>05 March 2021 14:07:09</TimeSaved>\r\n"
                         "  <ComPort></ComPort>\r\n"
                         "  <AutoSave>Yes</AutoSave>\r\n"
                         "  <Start_Load_Resource>Yes</Start_Load_Resource>\r\n"
                         "  <EditBoxSend>No</EditBoxSend>\r\n"
                         "  <ErrNote>No</ErrNote>\r\n"
                         "  <BreakOnSendError>No</BreakOnSendError>\r\n"
                         "  <SessionRangeCheck>Yes</SessionRangeCheck>\r\n"
                         "  <Randomise>No</Randomise>\r\n"
                         "  <Extras>No</Extras>\r\n"
                         "  <SelectAdj>No</SelectAdj>\r\n"
                         "  <LastResourceFile>No_File</LastResourceFile>\r\n"
                         "  <MouseWheelDivisor>120</MouseWheelDivisor>\r\n"
                         "  <SleepTimeGet__20>20</SleepTimeGet__20>\r\n"
                         "  <SleepTimeGSend__40>40</SleepTimeGSend__40>\r\n"
                         "  <ZOLT_Serial></ZOLT_Serial>\r\n"
                         "  <ZOLT_Firmware></ZOLT_Firmware>\r\n"
                         "</ZOLT_Config>\r\n"));
    Settings read;
    const ConfigReadOutcome out = ReadConfig(programDir(), read, hooks());
    EXPECT_TRUE(out.message.isEmpty()) << out.message.toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The file says No_File, which must come back as an empty name and not as a file called
    // No_File.
    EXPECT_EQ(read.LastResourceFile, "");
    // Defaults are written without a SessionDir element, so the read puts the Sessions folder
    // below the program folder in its place.
    EXPECT_EQ(read.SessionDir, dir.path() + "/Sessions");
}

TEST_F(ConfigTest, EverySettingSurvivesARewrite) {
    Settings s;
    // The values from here on differ from the defaults. A setting left at its default would pass
    // even if the file lost it.
    s.ComPort = "/dev/ttyACM0";
    s.AutoSave = false;
    s.StartLoadResource = false;
    s.EditBoxSend = s.ErrNote = s.BreakOnSendError = s.Randomise = s.Extras = s.SelectAdj = true;
    s.SessionRangeCheck = false;
    // This has to be a folder that exists, because the read can replace a missing one by the
    // Sessions folder.
    s.SessionDir = dir.path();
    // The ampersand must be escaped in the file and come back as a plain character.
    s.LastResourceFile = "/music/library & more.ses";
    // Zero is accepted as a divisor; the read below brings no message about it.
    s.MouseWheelDivisor = 0;
    s.SleepTimeGet = 25;
    s.SleepTimeGSend = 45;
    ASSERT_FALSE(WriteConfig(programDir(), s, {}, Morning));
    Settings read;
    ReadConfig(programDir(), read, hooks());
    // With the same time text "t" on both sides, one comparison covers all the settings that are
    // written, whatever their types.
    EXPECT_EQ(ConfigBytes(read, {}, "t"), ConfigBytes(s, {}, "t"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ConfigTest, AChangedSettingChangesOnlyItsLineAndTheTime) {
    Settings s;
    ASSERT_FALSE(WriteConfig(programDir(), s, {}, Morning));
    const QList<QByteArray> before = ReadAll(ConfigPath(programDir())).split('\n');
    s.ErrNote = true;
    // 61 seconds after 14:07:09 is 14:08:10, so both the minute and the second change in the
    // expected line.
    ASSERT_FALSE(WriteConfig(programDir(), s, {}, Morning.addSecs(61)));
    const QList<QByteArray> after = ReadAll(ConfigPath(programDir())).split('\n');
    // The loop below uses one index for both lists, so a differing line count has to end the test
    // here.
    ASSERT_EQ(before.size(), after.size());
    QList<QByteArray> changed;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) changed << after[i];
    // Splitting at the line feed leaves the carriage return at the end of each piece, hence the \r
    // in the expected lines.
    EXPECT_EQ(changed, QList<QByteArray>({"  <TimeSaved>05 March 2021 14:08:10</TimeSaved>\r",
                                          "  <ErrNote>Yes</ErrNote>\r"}));
    EXPECT_FALSE(QDir(dir.path()).entryList(QDir::Files).size() > 1) << "no temporary file is left behind";
}

TEST_F(ConfigTest, OnlyExactYesTicks) {
    writeConfig("  <AutoSave>yes</AutoSave>\r\n  <ErrNote>Yes</ErrNote>\r\n  <Extras> Yes</Extras>\r\n");
    Settings s;
    ReadConfig(programDir(), s, hooks());
    // AutoSave starts ticked, so false shows that "yes" in lower case unticks it and is not
    // skipped as unknown.
    EXPECT_FALSE(s.AutoSave);
    EXPECT_TRUE(s.ErrNote);
    // The blank before Yes counts: the value is compared without trimming.
    EXPECT_FALSE(s.Extras);
}

TEST_F(ConfigTest, MissingElementsKeepTheirSettings) {
    writeConfig("  <SleepTimeGSend__40>55</SleepTimeGSend__40>\r\n  <Unknown>ignored</Unknown>\r\n");
    Settings s;
    // Neither 33 nor "kept" is a default, so a read that reset absent settings to their defaults
    // would show up.
    s.SleepTimeGet = 33;
    s.ComPort = "kept";
    bool called = false;
    ConfigReadHooks h = hooks();
    // The callback belongs to a ComPort element in the file; a port already in the Settings must
    // not trigger it.
    h.ComPortRead = [&](const QString&) { called = true; };
    ReadConfig(programDir(), s, h);
    EXPECT_EQ(s.SleepTimeGet, 33);
    EXPECT_EQ(s.SleepTimeGSend, 55);
    EXPECT_EQ(s.ComPort, "kept");
    EXPECT_FALSE(called) << "no port was read, so no connection is made";
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ConfigTest, NoFileAndTheEmptySettingMapToEachOther) {
    EXPECT_TRUE(ConfigBytes(Settings{}, {}, "t").contains("<LastResourceFile>No_File</LastResourceFile>"));
    writeConfig("  <LastResourceFile>No_File</LastResourceFile>\r\n");
    Settings s;
    // Filled beforehand so that the empty result can come from nothing but the No_File in the
    // file.
    s.LastResourceFile = "something";
    ReadConfig(programDir(), s, hooks());
    EXPECT_EQ(s.LastResourceFile, "");
}

TEST_F(ConfigTest, TheDeviceTextsAreCutAfterTheirPrefixes) {
    const struct {
        // The version text comes first and the serial text second, the reverse of their order in
        // the file.
        DeviceIdentity device;
        const char* serial;
        const char* firmware;
    } cases[] = {
        {{"The ZOLT ver = 1.0.4", "The ZOLT serial# = 0123456789ABC"}, "0123456789ABC", "1.0.4"},
        {{"", ""}, "", ""},
        {{"short", "The ZOLT"}, "", ""},
    };
    for (const auto& c : cases) {
        // "The ZOLT ver = 1.0.4" gives "1.0.4". A text too short to hold its prefix, such as
        // "short", gives an empty element and no error.
        const QByteArray bytes = ConfigBytes(Settings{}, c.device, "t");
        // The search text includes both tags, so an expected empty value matches nothing but an
        // empty element.
        EXPECT_TRUE(bytes.contains(QByteArray("<ZOLT_Serial>") + c.serial + "</ZOLT_Serial>")) << c.serial;
        EXPECT_TRUE(bytes.contains(QByteArray("<ZOLT_Firmware>") + c.firmware + "</ZOLT_Firmware>"))
            << c.firmware;
    }
}

TEST_F(ConfigTest, ThePortIsHandedOverBeforeTheRestIsRead) {
    writeConfig("  <ComPort>/dev/ttyACM1</ComPort>\r\n  <AutoSave>No</AutoSave>\r\n");
    Settings s;
    bool loading = false;
    bool loadingDuringCall = false, autoSaveDuringCall = false;
    ConfigReadHooks h = hooks();
    // ReadConfig gets the address of the flag, sets it while it reads and clears it before it
    // returns.
    h.ConfigLoading = &loading;
    h.ComPortRead = [&](const QString& port) {
        EXPECT_EQ(port, "/dev/ttyACM1");
        loadingDuringCall = loading;
        // The callback sees the Settings half filled: the file says No, but AutoSave still has its
        // starting value true at this moment.
        autoSaveDuringCall = s.AutoSave;
    };
    ReadConfig(programDir(), s, h);
    EXPECT_TRUE(loadingDuringCall);
    EXPECT_TRUE(autoSaveDuringCall) << "AutoSave is read after the connection";
    EXPECT_FALSE(s.AutoSave);
    EXPECT_FALSE(loading);

    // An exception from the callback passes through ReadConfig to the caller, and the flag must be
    // cleared on that way out as well.
    h.ComPortRead = [](const QString&) { throw std::runtime_error("connection failed"); };
    EXPECT_THROW(ReadConfig(programDir(), s, h), std::runtime_error);
    EXPECT_FALSE(loading) << "ConfigLoading is reset whatever happens";
}

TEST_F(ConfigTest, TheRangeCheckStateGoesToBothSessions) {
    TSession device, resource;
    ConfigReadHooks h = hooks();
    // Both sessions get the state of the box; the checks below sample a different kind of element
    // in each of them.
    h.Sessions = {&device, &resource};
    writeConfig("  <SessionRangeCheck>Yes</SessionRangeCheck>\r\n");
    Settings s;
    ReadConfig(programDir(), s, h);
    EXPECT_TRUE(device.Patterns[3]->RangeCheck);
    EXPECT_TRUE(resource.ChordSeqs[4]->RangeCheck);
    // SwapPattern is not among the elements that the setting reaches, so its flag stays off.
    EXPECT_FALSE(device.SwapPattern->RangeCheck);

    writeConfig("  <SessionRangeCheck>No</SessionRangeCheck>\r\n");
    ReadConfig(programDir(), s, h);
    EXPECT_FALSE(device.Presets[0]->RangeCheck);
    EXPECT_FALSE(resource.Rhythms[0]->RangeCheck);

    // Without the element, the box keeps its state and the sessions follow the box.
    writeConfig("");
    // A fresh Settings has the range check on while the sessions were just switched off, so true
    // below must come from this read.
    Settings fresh;
    ReadConfig(programDir(), fresh, h);
    EXPECT_TRUE(device.Presets[0]->RangeCheck);
}

TEST_F(ConfigTest, AChosenSessionFolderComesBackWhileItExists) {
    const QString chosen = dir.filePath("My Sessions");
    QDir().mkpath(chosen);
    // A folder that exists is taken. One that is gone gives way to the Sessions folder while the
    // label still reads "AppDir/Session"; with any other label, here "/elsewhere", the name from
    // the file is taken even though the folder is missing.
    const struct {
        const char* what;
        QString labelBefore, element, expected;
    } cases[] = {
        {"chosen folder exists", "AppDir/Session", chosen, chosen},
        {"chosen folder gone", "AppDir/Session", dir.filePath("gone"), dir.filePath("Sessions")},
        {"no element", "AppDir/Session", {}, dir.filePath("Sessions")},
        {"label already set", "/elsewhere", dir.filePath("gone"), dir.filePath("gone")},
    };
    for (const auto& c : cases) {
        // A null element means that the file gets no SessionDir line at all, which is a different
        // case from a folder that is gone.
        writeConfig(c.element.isNull() ? QByteArray()
                                       : "  <SessionDir>" + c.element.toUtf8() + "</SessionDir>\r\n");
        Settings s;
        s.SessionDir = c.labelBefore;
        ReadConfig(programDir(), s, hooks());
        EXPECT_EQ(s.SessionDir, c.expected) << c.what;
    }
    Settings s;
    EXPECT_FALSE(ConfigBytes(s, {}, "t").contains("SessionDir")) << "the form's text is not written";
    // Once a real folder replaces the starting text, the element is written, so the choice can
    // return at the next start.
    s.SessionDir = chosen;
    EXPECT_TRUE(ConfigBytes(s, {}, "t").contains("<SessionDir>" + chosen.toUtf8() + "</SessionDir>"));
}

TEST_F(ConfigTest, ABadFileGivesTheDefaultsAndOneMessage) {
    WriteAll(ConfigPath(programDir()),
             "<?xml version=\"1.0\"?>\r\n<ZOLT_Config>\r\n  <AutoSave>No</AutoSave>\r\n");
    Settings s;
    // Starts as true to show that a failed read clears the flag too.
    bool loading = true;
    ConfigReadHooks h = hooks();
    h.ConfigLoading = &loading;
    const ConfigReadOutcome out = ReadConfig(programDir(), s, h);
    // AutoSave No stands before the break and could have been read, yet the default stays.
    EXPECT_TRUE(s.AutoSave) << "nothing of a malformed file is taken";
    EXPECT_FALSE(loading);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(out.message, dialogs.messages[0]);
    EXPECT_TRUE(
        out.message.startsWith("The settings file \"" + ConfigPath(programDir()) + "\" could not be read"))
        << out.message.toStdString();
    EXPECT_TRUE(out.message.contains("it cannot be read: the file ends early at line 4"))
        << out.message.toStdString();
}

TEST_F(ConfigTest, NumbersThatAreNotNumbersKeepTheirDefaults) {
    // Three ways to be wrong: 250 is a number but out of range, "fast" is no number and -5 is
    // negative. Each must leave its own default and not disturb its neighbours.
    writeConfig(
        "  <AutoSave>No</AutoSave>\r\n  <MouseWheelDivisor>250</MouseWheelDivisor>\r\n"
        "  <SleepTimeGet__20>fast</SleepTimeGet__20>\r\n  <SleepTimeGSend__40>-5</SleepTimeGSend__40>\r\n");
    Settings s;
    ReadConfig(programDir(), s, hooks());
    EXPECT_FALSE(s.AutoSave) << "the rest of the file is still read";
    EXPECT_EQ(s.MouseWheelDivisor, 120);
    EXPECT_EQ(s.SleepTimeGet, 20);
    EXPECT_EQ(s.SleepTimeGSend, 40);
    ASSERT_EQ(dialogs.messages.size(), 1) << "one message for the whole file";
    // The message names the element, the text found in it and the value used in its place, so the
    // user can find the line.
    EXPECT_TRUE(dialogs.messages[0].contains(
        "SleepTimeGet__20 holds \"fast\", which is not a valid number; 20 is used."))
        << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialogs.messages[0].contains("MouseWheelDivisor holds \"250\""));
    EXPECT_TRUE(dialogs.messages[0].contains("SleepTimeGSend__40 holds \"-5\""));
}

TEST_F(ConfigTest, AMissingOrForeignFileIsReportedToo) {
    Settings s;
    // With no file at all, the read still returns normally, and the system's own reason stands in
    // the middle of the message.
    EXPECT_EQ(
        ReadConfig(programDir(), s, hooks()).message.toStdString(),
        ("The settings file \"" + ConfigPath(programDir()) +
         "\" could not be read completely:\r\nNo such file or directory\r\nThe program goes on with the "
         "default for every setting it could not read.")
            .toStdString());
    WriteAll(ConfigPath(programDir()),
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Other><AutoSave>No</AutoSave></Other>");
    EXPECT_TRUE(ReadConfig(programDir(), s, hooks()).message.contains("root element is \"Other\""));
    // The foreign file has an AutoSave element saying No, but nothing below a wrong root is taken.
    EXPECT_TRUE(s.AutoSave);

    // A pipe in the file's place would keep the start-up waiting for a writer.
    QFile::remove(ConfigPath(programDir()));
    ASSERT_EQ(mkfifo(QFile::encodeName(ConfigPath(programDir())).constData(), 0600), 0);
    ConfigReadOutcome fromPipe;
    // The read runs in a second thread, which has ended by the time the helper returns, so
    // fromPipe can be read here.
    EXPECT_TRUE(ReturnsWithoutWaiting(ConfigPath(programDir()),
                                      [&] { fromPipe = ReadConfig(programDir(), s, hooks()); }));
    EXPECT_EQ(fromPipe.message.toStdString(),
              ("The settings file \"" + ConfigPath(programDir()) +
               "\" could not be read completely:\r\nit is a pipe (FIFO), not a regular file, and is not read"
               "\r\nThe program goes on with the default for every setting it could not read.")
                  .toStdString());
}

TEST_F(ConfigTest, AConfigurationThatCannotBeWrittenIsReportedAndTheOldOneStays) {
    Settings changed;
    changed.AutoSave = false;
    // A folder in the file's place makes the write fail even for root.
    QDir(dir.path()).mkpath("Config.xml/inside");
    // The optional equals this text only if an error was returned, so a write that succeeded would
    // fail here.
    EXPECT_EQ(WriteConfig(programDir(), changed, {}, Morning),
              "\"" + ConfigPath(programDir()) + "\" is a folder, not a file.");
    EXPECT_TRUE(QFileInfo(ConfigPath(programDir()) + "/inside").isDir());
    // Clears the place so that the next write can put a real file there.
    QDir(ConfigPath(programDir())).removeRecursively();

    ASSERT_FALSE(WriteConfig(programDir(), Settings{}, {}, Morning));
    const QByteArray before = ReadAll(ConfigPath(programDir()));
    const QString missingFolder = dir.filePath("gone/");
    // The folder is not created for the caller; the write fails and gives its reason.
    const std::optional<QString> error = WriteConfig(missingFolder, changed, {}, Morning);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith("Cannot write the file \"" + ConfigPath(missingFolder) + "\": "))
        << error->toStdString();
    EXPECT_EQ(ReadAll(ConfigPath(programDir())), before);
    // Hidden entries are listed as well, since a temporary file could have a name that starts with
    // a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Config.xml"})
        << "no temporary file is left";
}

TEST_F(ConfigTest, AConfigurationOverSixteenMiBIsRefusedUnread) {
    writeConfig("  <AutoSave>No</AutoSave>\r\n");
    QFile file(ConfigPath(programDir()));
    // One byte over the limit: 16 * 1024 * 1024 = 16777216, so the message below has 16777217. The
    // start of the file stays valid, and AutoSave would turn false if it were read.
    ASSERT_TRUE(file.resize(MaxFileBytes + 1));
    Settings s;
    const ConfigReadOutcome out = ReadConfig(programDir(), s, hooks());
    EXPECT_TRUE(s.AutoSave) << "nothing of it is taken";
    EXPECT_EQ(out.message,
              "The settings file \"" + ConfigPath(programDir()) +
                  "\" could not be read completely:\r\nit is too large to be a settings file: 16777217 "
                  "bytes, more than 16 MiB\r\nThe program goes on with the default for every setting it "
                  "could not read.");
    EXPECT_EQ(dialogs.messages, QStringList{out.message});
}

// Two librarians on one program folder: each writes the settings it changed onto what the file holds,
// so neither puts back an old value of a setting the other changed.
TEST_F(ConfigTest, AWriteCarriesOnlyTheWritersOwnChanges) {
    ASSERT_FALSE(WriteConfig(programDir(), Settings{}, {}, Morning));
    Settings first, second;
    ReadConfig(programDir(), first);
    ReadConfig(programDir(), second);
    // Each librarian keeps a copy of the settings as it last read or wrote them. What differs from
    // that copy counts as its own change.
    Settings firstOnFile = first, secondOnFile = second;
    // Moves the copy on after a write, so that a change is carried once and is not put on the file
    // again by the next write.
    auto write = [&](Settings& onFile, const Settings& now) {
        ASSERT_FALSE(WriteConfigChanges(programDir(), onFile, now, {}, Morning));
        onFile = now;
    };
    first.AutoSave = false;
    write(firstOnFile, first);
    second.MouseWheelDivisor = 60;
    second.LastResourceFile = "/music/library.ses";
    // The second librarian still holds AutoSave as true, but so does its copy, so the No written
    // by the first one stays.
    write(secondOnFile, second);
    first.ErrNote = true;
    // Likewise, the first librarian still has 120 as its divisor in both places, and the 60 from
    // the second one survives.
    write(firstOnFile, first);

    Settings back;
    ReadConfig(programDir(), back);
    EXPECT_FALSE(back.AutoSave);
    EXPECT_EQ(back.MouseWheelDivisor, 60);
    EXPECT_EQ(back.LastResourceFile, "/music/library.ses");
    EXPECT_TRUE(back.ErrNote);

    // A setting both changed holds the last writer's value; a missing file takes the writer's all.
    first.MouseWheelDivisor = 90;
    write(firstOnFile, first);
    ReadConfig(programDir(), back);
    EXPECT_EQ(back.MouseWheelDivisor, 90);
    EXPECT_EQ(back.LastResourceFile, "/music/library.ses");
    QFile::remove(ConfigPath(programDir()));
    write(firstOnFile, first);
    // The first librarian has not learned of library.ses, so the new file goes back to No_File:
    // there was nothing left to merge with.
    EXPECT_EQ(ReadAll(ConfigPath(programDir())), ConfigBytes(first, {}, "05 March 2021 14:07:09"));
}
