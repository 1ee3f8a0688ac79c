/*
 * Holds the run's settings in memory and keeps them in step with the configuration file in the
 * program folder. The setters change m_settings, call Write and, for most settings, emit signals
 * that pages and editors follow. Write hands over both m_onFile and the current settings, so
 * m_onFile has to move forward only after a successful write. ChooseProgramDir comes first,
 * because Write does nothing and LockFolder has no folder to lock until then. While m_loading is
 * set, SetOption and ToolLevels change memory but leave the file alone.
 */
#include "workspace/AppSettings.h"

#include "files/ProgramDir.h"

#include <QFileInfo>

namespace zolt {

const std::array<CheckSetting, 9> CheckSettings = {{
    {"cbSessionAutoSave", &Settings::AutoSave},
    {"cbReloadFiles", &Settings::StartLoadResource},
    {"cbClkShiftSend", &Settings::EditBoxSend},
    {"cbShowErrors", &Settings::ErrNote},
    {"cbBreakOnSendError", &Settings::BreakOnSendError},
    {"cbSessionErrorCheck", &Settings::SessionRangeCheck},
    {"cbRandom", &Settings::Randomise},
    {"cbExtras", &Settings::Extras},
    {"cbSelectAdj", &Settings::SelectAdj},
}};

namespace {
// An empty path and the literal "No_File" both mean that no Resource file is known.
bool NoFile(const QString& path) {
    return path.isEmpty() || path == QLatin1String("No_File");
}
} // namespace

AppSettings::AppSettings(Dialogs& dialogs, QString programDirOption, QString portOverride, QObject* parent)
    : QObject(parent), m_dialogs(dialogs), m_programDirOption(std::move(programDirOption)),
      m_portOverride(std::move(portOverride)) {}

AppSettings::~AppSettings() = default;

void AppSettings::ChooseProgramDir() {
    m_programDir = zolt::ProgramDir(m_programDirOption);
}

// The override wins until SetPort clears it, so a port picked during the run takes effect at once.
QString AppSettings::EffectivePort() const {
    return m_portOverride.isEmpty() ? m_settings.ComPort : m_portOverride;
}

void AppSettings::SetOption(bool Settings::*field, bool on, const QString& deviceFileName) {
    // Setting the value it already has causes no write and no signal.
    if (m_settings.*field == on) return;
    m_settings.*field = on;
    if (field == &Settings::SessionRangeCheck) {
        emit rangeCheckChanged(on);
    } else if (field == &Settings::StartLoadResource && on && NoFile(m_settings.LastResourceFile)) {
        // Reloading at start needs a file: the device file stands in until a Resource file is opened.
        m_settings.LastResourceFile = deviceFileName;
    }
    // During loading the new value and the range check signal still take effect; only the write
    // and the general signals are held back.
    if (m_loading) return;
    Write();
    emit changed();
    emit optionChanged();
}

void AppSettings::SetSessionDir(const QString& dir) {
    m_settings.SessionDir = dir;
    Write();
    emit changed();
}

void AppSettings::SetMouseWheelDivisor(int divisor) {
    m_settings.MouseWheelDivisor = divisor;
    Write();
    emit changed();
}

void AppSettings::SetPort(const QString& port) {
    m_settings.ComPort = port;
    m_portKnown = true;
    m_portOverride.clear();
    Write();
    emit changed();
    emit optionChanged();
}

void AppSettings::SetWaits(int get, int send) {
    m_settings.SleepTimeGet = get;
    m_settings.SleepTimeGSend = send;
    Write();
}

QString AppSettings::ResourceFileToReload() const {
    return m_settings.StartLoadResource && !NoFile(m_settings.LastResourceFile) ? m_settings.LastResourceFile
                                                                                : QString();
}

void AppSettings::SetLastResourceFile(const QString& path) {
    m_settings.LastResourceFile = path;
    Write();
}

std::array<bool, 4> AppSettings::ToolLevels(bool editable) {
    Settings& s = m_settings;
    const bool level1 = editable && s.EditBoxSend;
    const bool level2 = level1 && s.Randomise;
    const bool level3 = level2 && s.Extras;
    const bool level4 = level3 && s.SelectAdj;
    // The fourth level is returned but not kept here.
    m_levelsShown = {level1, level2, level3};
    bool cleared = false;
    auto clear = [&](bool below, bool& above) {
        if (!below && above) {
            above = false;
            cleared = true;
        }
    };
    // Runs from the lowest option up, so one pass is enough: with EditBoxSend off and the other
    // three on, Randomise falls first, then Extras, then SelectAdj. The test uses the stored
    // options, not the levels, so editable being false hides the tools without losing the user's
    // choices.
    clear(s.EditBoxSend, s.Randomise);
    clear(s.Randomise, s.Extras);
    clear(s.Extras, s.SelectAdj);
    if (cleared && !m_loading) Write();
    emit levelsChanged();
    return {level1, level2, level3, level4};
}

void AppSettings::Write() {
    if (m_programDir.isEmpty())
        return; // before start-up has chosen the program folder there is nowhere to write
    // Works on a copy: "No_File" goes out as an empty path while m_settings keeps its text.
    Settings now = m_settings;
    if (NoFile(now.LastResourceFile)) now.LastResourceFile.clear();
    if (std::optional<QString> error =
            WriteConfigChanges(m_programDir, m_onFile, now, Identity ? Identity() : DeviceIdentity()))
        m_dialogs.message(*error); // unchanged on file: the next write tries again
    else
        m_onFile = now;
}

void AppSettings::Read(const std::vector<TSession*>& sessions, const std::function<void()>& connect) {
    if (!QFileInfo::exists(ConfigPath(m_programDir))) Write();
    Settings s = m_settings;
    bool portRead = false;
    ConfigReadHooks hooks;
    hooks.ConfigLoading = &m_loading;
    hooks.Sessions = sessions;
    hooks.dialogs = &m_dialogs;
    // The port goes straight into m_settings, so listeners to changed can show it before the other
    // settings are taken over.
    hooks.ComPortRead = [&](const QString& port) {
        m_settings.ComPort = port;
        portRead = m_portKnown = true;
        emit changed();
    };
    zolt::ReadConfig(m_programDir, s, hooks);
    // Set again for the signals and the connect call below, whose handlers could otherwise write
    // before m_onFile matches what was read.
    m_loading = true;
    // Compared before the assignment below, which would make both sides equal.
    const bool rangeChanged = s.SessionRangeCheck != m_settings.SessionRangeCheck;
    m_settings = s;
    if (rangeChanged) emit rangeCheckChanged(s.SessionRangeCheck);
    emit changed();
    // The device is connected once the whole file has been read, so that the configured waits
    // already apply to the identification. A port given on the command line is used even when the
    // file names none.
    if ((portRead || !m_portOverride.isEmpty()) && connect) connect();
    m_loading = false;
    m_onFile = s;
}

QString AppSettings::LockFolder() {
    ProgramDirLock folder = LockProgramDir(m_programDir);
    // Keeping the shared pointer holds the lock after this call returns.
    m_lock = folder.lock;
    return folder.message;
}

} // namespace zolt
