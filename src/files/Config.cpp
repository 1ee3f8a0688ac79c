/*
 * Reads the settings from an XML file and writes them back, with tables that pair element names
 * with members of Settings. A read passes through ConfigFilter, which keeps just the elements
 * known here, then through Read, which changes the caller's Settings in place and returns through
 * Finish. Writing builds the whole document in ConfigBytes and replaces the file atomically.
 * WriteConfigChanges joins the two: it reads the file afresh, lays this writer's changes over it
 * with WithChanges and writes the result.
 */
#include "files/Config.h"

#include "files/FileAccess.h"
#include "files/ProgramDir.h"
#include "files/Texts.h"
#include "files/Xml.h"
#include "model/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zolt {
namespace {

using filetexts::No;
using filetexts::Yes;

// The check-box settings, in the file's order.
struct Flag {
    const char* element;
    bool Settings::*field;
};
// The filter, the reader, the writer and the merge all loop over this table, so a new check box
// needs only its member in Settings and a row here.
const Flag Flags[] = {
    {"AutoSave", &Settings::AutoSave},
    {"Start_Load_Resource", &Settings::StartLoadResource},
    {"EditBoxSend", &Settings::EditBoxSend},
    {"ErrNote", &Settings::ErrNote},
    {"BreakOnSendError", &Settings::BreakOnSendError},
    {"SessionRangeCheck", &Settings::SessionRangeCheck},
    {"Randomise", &Settings::Randomise},
    {"Extras", &Settings::Extras},
    {"SelectAdj", &Settings::SelectAdj},
};

// Both limits are inclusive. They are applied when reading only; the writer puts out whatever the
// member holds.
struct Number {
    const char* element;
    int Settings::*field;
    int min, max;
};
const Number Numbers[] = {
    {"MouseWheelDivisor", &Settings::MouseWheelDivisor, 0, 200}, // the up-down control's range
    {"SleepTimeGet__20", &Settings::SleepTimeGet, 0, std::numeric_limits<int>::max()},
    {"SleepTimeGSend__40", &Settings::SleepTimeGSend, 0, std::numeric_limits<int>::max()},
};

// Text that StrToInt refuses and a number outside the range both give nullopt. For
// MouseWheelDivisor, 200 is accepted and 201 is not.
std::optional<int> ToNumber(const QString& text, int min, int max) {
    try {
        const int32_t v = StrToInt(text.toStdString());
        if (v >= min && v <= max) return v;
    } catch (const ConvertError&) {
    }
    return std::nullopt;
}

// Elements that Read looks up by name rather than through a table. A name missing here is skipped
// by ConfigFilter, and Read would then treat the element as absent from the file.
const char* const TextElements[] = {"CfgVersion", "TimeSaved", "ComPort", "SessionDir", "LastResourceFile"};

// Keeps the root with the first element of every name the reader looks at, as values.
XmlKeep ConfigFilter(const XmlElement* parent, int depth, QStringView name) {
    // The root is kept whatever its name, so that Read can report a wrong one. Returning here also
    // means parent is used only below the root.
    if (depth == 0) return XmlKeep::Tree;
    bool known = false;
    for (const char* n : TextElements)
        known = known || name == QLatin1String(n);
    for (const Flag& f : Flags)
        known = known || name == QLatin1String(f.element);
    for (const Number& n : Numbers)
        known = known || name == QLatin1String(n.element);
    if (!known || depth > 1) return XmlKeep::Skip;
    // A repeated element is dropped once its first occurrence is among the root's children, so the
    // first one wins.
    for (const XmlElement& c : parent->children)
        if (c.name == name) return XmlKeep::Skip;
    return XmlKeep::Value;
}

// Clears the flag in the destructor, so each early return and an exception end the loading state
// too. A null pointer means nobody is watching.
struct LoadingFlag {
    explicit LoadingFlag(bool* flag) : m_flag(flag) {
        if (m_flag) *m_flag = true;
    }
    ~LoadingFlag() {
        if (m_flag) *m_flag = false;
    }
    bool* m_flag;
};

void ApplyRangeCheck(const Settings& settings, const ConfigReadHooks& hooks) {
    for (TSession* s : hooks.Sessions)
        if (s) s->SetRangeCheck(settings.SessionRangeCheck);
}

// The common end of every read, failed ones included: the sessions get the range check in force,
// and all problems collected so far go into a single message.
ConfigReadOutcome Finish(const QString& path, const QStringList& problems, const Settings& settings,
                         const ConfigReadHooks& hooks) {
    ApplyRangeCheck(settings, hooks);
    ConfigReadOutcome out;
    if (!problems.isEmpty()) {
        out.message = filetexts::ConfigProblems(path, problems);
        if (hooks.dialogs) hooks.dialogs->message(out.message);
    }
    return out;
}

ConfigReadOutcome Read(const XmlReadResult& read, const QString& programDir, Settings& settings,
                       const ConfigReadHooks& hooks) {
    const QString path = ConfigPath(programDir);
    QStringList problems;
    if (!read.root) {
        problems << filetexts::ConfigNotXml(read.where());
        return Finish(path, problems, settings, hooks);
    }
    const XmlElement& root = *read.root;
    if (root.name != filetexts::ConfigRoot) {
        problems << filetexts::ConfigWrongRoot(root.name);
        return Finish(path, problems, settings, hooks);
    }
    // Tells a missing element (nullopt, the setting stays) from an empty one (an empty text, which
    // is assigned). An empty ComPort element therefore clears the port.
    auto value = [&root](const char* name) -> std::optional<QString> {
        const XmlElement* e = root.firstNamed(QLatin1String(name));
        return e ? std::optional<QString>(e->text) : std::nullopt;
    };

    if (auto v = value("CfgVersion")) settings.CfgVersion = *v;
    if (auto v = value("TimeSaved")) settings.TimeSaved = *v;
    if (auto v = value("ComPort")) {
        settings.ComPort = *v;
        // At this point only CfgVersion, TimeSaved and ComPort come from the file; the hook must
        // not rely on the settings read further down.
        if (hooks.ComPortRead) hooks.ComPortRead(settings.ComPort);
    }
    // Any text other than Yes switches the flag off and is not reported as a problem.
    for (const Flag& f : Flags)
        if (auto v = value(f.element)) settings.*f.field = (*v == Yes);
    // At start-up the folder label still shows the form's text: a folder chosen earlier comes back when
    // it still exists, otherwise the program's own "Sessions" folder is used.
    if (settings.SessionDir == filetexts::SessionDirAtStart) {
        const auto chosen = value("SessionDir");
        settings.SessionDir = chosen && !chosen->isEmpty() && QFileInfo(*chosen).isDir()
                                  ? *chosen
                                  : QDir(programDir).filePath(filetexts::SessionsFolder);
    } else if (auto v = value("SessionDir")) {
        // Once a real folder is set, the file's text is taken as it stands, without checking that
        // the folder exists.
        settings.SessionDir = *v;
    }
    // The file marks "nothing to reopen" with NoFile, while Settings uses an empty string;
    // ConfigBytes does the reverse conversion.
    if (auto v = value("LastResourceFile"))
        settings.LastResourceFile = (*v == filetexts::NoFile) ? QString() : *v;
    for (const Number& n : Numbers) {
        if (auto v = value(n.element)) {
            // A rejected number leaves the member alone, and the message names the value that
            // stays in use. The loop goes on, so several bad numbers are reported together.
            if (auto number = ToNumber(*v, n.min, n.max))
                settings.*n.field = *number;
            else
                problems << filetexts::ConfigNotANumber(QLatin1String(n.element), *v, settings.*n.field);
        }
    }
    return Finish(path, problems, settings, hooks);
}

} // namespace

QString ConfigPath(const QString& programDir) {
    return QDir(programDir).filePath(filetexts::ConfigFileName);
}

// The version and time come from ConfigVersion and timeSaved, not from the members of Settings
// that were read. "The ZOLT serial# = " is 19 characters long, so "The ZOLT serial# = 1234" is
// written as "1234".
QByteArray ConfigBytes(const Settings& settings, const DeviceIdentity& device, const QString& timeSaved) {
    XmlElement root(filetexts::ConfigRoot);
    root.add({QStringLiteral("CfgVersion"), filetexts::ConfigVersion});
    root.add({QStringLiteral("TimeSaved"), timeSaved});
    root.add({QStringLiteral("ComPort"), settings.ComPort});
    for (const Flag& f : Flags)
        root.add({QLatin1String(f.element), settings.*f.field ? Yes : No});
    // The start-up placeholder is no real folder, so the element is left out; the next start-up
    // read then falls back to the "Sessions" folder.
    if (settings.SessionDir != filetexts::SessionDirAtStart)
        root.add({QStringLiteral("SessionDir"), settings.SessionDir});
    root.add({QStringLiteral("LastResourceFile"),
              settings.LastResourceFile.isEmpty() ? filetexts::NoFile : settings.LastResourceFile});
    for (const Number& n : Numbers)
        root.add({QLatin1String(n.element), QString::number(settings.*n.field)});
    // The texts are cut after their fixed prefixes; shorter texts (nothing identified yet) give "".
    root.add({QStringLiteral("ZOLT_Serial"), device.SerialText.mid(19)});
    root.add({QStringLiteral("ZOLT_Firmware"), device.VersionLine.mid(15)});
    return WriteXml(root);
}

std::optional<QString> WriteConfig(const QString& programDir, const Settings& settings,
                                   const DeviceIdentity& device, const QDateTime& now) {
    const QString path = ConfigPath(programDir);
    const QByteArray bytes = ConfigBytes(settings, device, TimeStampText(now));
    return WriteFileAtomically(path, bytes);
}

// A three-way merge. With a divisor of 120 in known and now but 60 in onFile, 60 stays; if now
// holds 100, the result is 100. CfgVersion and TimeSaved are not compared, because ConfigBytes
// writes its own.
Settings WithChanges(Settings onFile, const Settings& known, const Settings& now) {
    for (const Flag& f : Flags)
        if (now.*f.field != known.*f.field) onFile.*f.field = now.*f.field;
    for (const Number& n : Numbers)
        if (now.*n.field != known.*n.field) onFile.*n.field = now.*n.field;
    for (QString Settings::*text : {&Settings::ComPort, &Settings::SessionDir, &Settings::LastResourceFile})
        if (now.*text != known.*text) onFile.*text = now.*text;
    return onFile;
}

std::optional<QString> WriteConfigChanges(const QString& programDir, const Settings& known,
                                          const Settings& now, const DeviceIdentity& device,
                                          const QDateTime& time) {
    // Starts from now because ReadConfig overwrites only what it finds: missing elements, rejected
    // numbers or an unreadable file leave this writer's values in place.
    Settings onFile = now;
    ReadConfig(programDir, onFile); // no hooks: nothing is told, nothing else changes
    return WriteConfig(programDir, WithChanges(onFile, known, now), device, time);
}

ConfigReadOutcome ReadConfigBytes(const QByteArray& bytes, const QString& programDir, Settings& settings,
                                  const ConfigReadHooks& hooks) {
    LoadingFlag loading(hooks.ConfigLoading);
    return Read(ReadXml(bytes, ConfigFilter), programDir, settings, hooks);
}

ConfigReadOutcome ReadConfig(const QString& programDir, Settings& settings, const ConfigReadHooks& hooks) {
    // Set before the file is opened, so the flag also covers the failures below.
    LoadingFlag loading(hooks.ConfigLoading);
    const QString path = ConfigPath(programDir);
    QFile file;
    // A missing file ends here as well, with the system's reason in the message and the settings
    // unchanged.
    if (auto why = OpenInput(file, path)) return Finish(path, {*why}, settings, hooks);
    // Refused from its size alone: reading a huge file whole would stall the start-up.
    const QByteArray bytes = file.size() > MaxFileBytes ? QByteArray() : file.read(MaxFileBytes + 1);
    // The size can be reported too small or grow before the read, so the bytes are counted too;
    // the read stops one past the limit, enough to prove the excess. When the size alone was
    // refused, bytes is empty and the maximum picks the file's size for the message.
    if (file.size() > MaxFileBytes || bytes.size() > MaxFileBytes)
        return Finish(path,
                      {filetexts::ConfigTooLarge(std::max(file.size(), qint64(bytes.size())), MaxFileBytes)},
                      settings, hooks);
    return Read(ReadXml(bytes, ConfigFilter), programDir, settings, hooks);
}

} // namespace zolt
