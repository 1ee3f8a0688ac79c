// The start-up sequence and the configuration file.

#include "app/AppTexts.h"
#include "app/Application.h"
#include "app/Main.h"
#include "app/ScalesPage.h"
#include "app/SessionHistory.h"
#include "app/UpDown.h"

#include "editors/PresetEditor.h"

#include "files/Config.h"
#include "files/ProgramDir.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>

namespace zolt {

namespace at = apptexts;

Settings TfMain::CollectSettings() const {
    Settings s = m_settings;
    s.ComPort = ComPort;
    s.LastResourceFile = LastResourceFile == QLatin1String("No_File") ? QString() : LastResourceFile;
    s.SleepTimeGet = SleepTimeGet;
    s.SleepTimeGSend = SleepTimeGSend;
    return s;
}

void TfMain::ApplySettings(const Settings& s) {
    // A changed range check applies to every session at once; the file is not written meanwhile
    // (ConfigLoading).
    const bool rangeChanged = s.SessionRangeCheck != m_settings.SessionRangeCheck;
    for (const CheckSetting& c : CheckSettings)
        m_settings.*c.field = s.*c.field;
    m_settings.SessionDir = s.SessionDir;
    m_settings.MouseWheelDivisor = s.MouseWheelDivisor;
    if (rangeChanged) cbSessionErrorCheckChange();
    LastResourceFile = s.LastResourceFile;
    SleepTimeGet = s.SleepTimeGet;
    SleepTimeGSend = s.SleepTimeGSend;
    SyncSettingsPage();
}

void TfMain::WriteConfig() {
    if (ProgramDir.isEmpty())
        return; // before start-up has chosen the program folder there is nowhere to write
    const Settings now = CollectSettings();
    if (std::optional<QString> error = WriteConfigChanges(ProgramDir, m_settingsOnFile, now, Identity()))
        m_dialogs.message(*error); // unchanged on file: the next write tries again
    else
        m_settingsOnFile = now;
}

void TfMain::ReadConfig() {
    Settings s = CollectSettings();
    bool portRead = false;
    ConfigReadHooks hooks;
    hooks.ConfigLoading = &ConfigLoading;
    // The session a found library element is read into checks ranges as the other two do.
    hooks.Sessions = {m_deviceSession.get(), m_resourceSession.get(), m_librarySession.get()};
    hooks.dialogs = &m_dialogs;
    hooks.ComPortRead = [&](const QString& port) {
        ComPort = port;
        ShowPortLabel(port);
        portRead = true;
    };
    zolt::ReadConfig(ProgramDir, s, hooks);
    ConfigLoading = true;
    ApplySettings(s);
    // The port field shows the port this run uses; a port from the command line is not written to
    // the file, which keeps its own (ComPort).
    if (!m_options.portOverride.isEmpty()) ShowPortLabel(m_options.portOverride);
    // The device is connected once the whole file has been read, so that the configured waits
    // already apply to the identification. A port given on the command line is used even when the
    // file names none.
    if ((portRead || !m_options.portOverride.isEmpty()) && connectAndIdentify) connectAndIdentify();
    ConfigLoading = false;
    m_settingsOnFile = s;
}

void TfMain::RunStartUp() {
    // A step that fails is reported and the sequence goes on with the next one, so that the window
    // is always usable afterwards.
    auto step = [this](const std::function<void()>& f) {
        RunReportingErrors(f, [this](const QString& text) { m_dialogs.message(text); });
    };
    m_startingUp = true;
    // 1-2: request waits, caption with the version
    SleepTimeGet = 20;
    SleepTimeGSend = 40;
    BaseCaption = at::MainCaption + at::VersionSuffix;
    UpdateCaption();
    // 3: the preset grids' pick lists
    step([this] {
        m_presetTablesWanted = true;
        if (m_presetEditor) m_presetEditor->PresetTableLookupFill();
    });
    // 4: the first page of each page control
    m_pcMain->setCurrentIndex(0);
    if (m_pcEdit) m_pcEdit->setCurrentIndex(0);
    if (m_pcSetup) m_pcSetup->setCurrentIndex(0);
    // 5: the default session (this also fixes the program folder)
    step([this] { bEditClearZOLTSessionClick(this); });
    if (ProgramDir.isEmpty()) ProgramDir = zolt::ProgramDir(m_options.programDir);
    // The program folder is this window's while it runs; a second librarian on it is told so
    step([this] {
        ProgramDirLock folder = LockProgramDir(ProgramDir);
        m_folderLock = folder.lock;
        if (!folder.message.isEmpty()) m_dialogs.message(folder.message);
    });
    // 7: the configuration, connecting to the device as soon as the port is known
    step([this] {
        if (!QFileInfo::exists(ConfigPath(ProgramDir))) WriteConfig();
        ReadConfig();
    });
    ConfigLoading = false;
    // 8: the last resource file
    step([this] {
        if (m_settings.StartLoadResource && !LastResourceFile.isEmpty() &&
            LastResourceFile != QLatin1String("No_File"))
            OpenResourceSessionFile(LastResourceFile);
    });
    // 9-10: edit mode with the settings chain, first element of each kind shown
    step([this] {
        m_state.ShownSession = m_deviceSession.get();
        SetEditMode(false);
        SetEditMode(true);
        SelectFirstElements();
    });
    // 12: the scales chart for the first scale
    if (m_scales) m_scales->cbScaleSelectChange(); // else done when the page is built
    // 11, 13: modifier flags and current elements
    m_state.ShiftDown = m_state.CtrlDown = m_state.AltDown = false;
    m_state.CurrentPreset = m_state.CurrentPattern = m_state.CurrentRhythm = m_state.CurrentChordSeq = 0;
    UpdateCaption();
    // Whatever the device session holds now came from the default file or the built-in defaults,
    // unless the default file stopped loading part-way.
    m_startingUp = false;
    if (!m_deviceLoadIncomplete) MarkDeviceSessionSaved();
    m_history->Reset();
    StartUpDone = true;
    emit startUpFinished();
}

} // namespace zolt
