#pragma once
// The settings of a librarian's run: the options of the Setup page, the session folder, the mouse
// wheel divisor, the port and waits, the last Resource file; the program folder with its lock and
// "Config.xml". Pages show them and change them through here; the editors observe the levels of
// tools shown. No widgets.

#include "files/Config.h"
#include "files/Dialogs.h"
#include "files/SessionFile.h"

#include <QLockFile>
#include <QObject>

#include <array>
#include <functional>
#include <memory>

namespace zolt {

// The Setup page's options: each check box and the setting it shows.
struct CheckSetting {
    const char* box;
    bool Settings::*field;
};
extern const std::array<CheckSetting, 9> CheckSettings;

class AppSettings : public QObject {
    Q_OBJECT
public:
    AppSettings(Dialogs& dialogs, QString programDirOption, QString portOverride, QObject* parent = nullptr);
    ~AppSettings() override;

    const Settings& Current() const { return m_settings; }
    // The program folder (ends with a separator once chosen at start-up; empty before).
    const QString& ProgramDir() const { return m_programDir; }
    void ChooseProgramDir();
    // The port this run connects to: the --port option when given, else the configured port.
    QString EffectivePort() const;
    // A port was read from the file, chosen, or given on the command line (the port label shows it,
    // an empty one included; until then the label keeps its form text).
    bool PortKnown() const { return m_portKnown || !m_portOverride.isEmpty(); }
    bool Loading() const { return m_loading; }

    // Changes one option as its check box does, with what that option's change does besides; written
    // to the file unless the file is being read.
    void SetOption(bool Settings::*field, bool on, const QString& deviceFileName);
    void SetSessionDir(const QString& dir);
    void SetMouseWheelDivisor(int divisor);
    // The port chosen in the port dialog; it replaces a port given on the command line.
    void SetPort(const QString& port);
    void SetLastResourceFile(const QString& path);
    // The Resource file to open again at start: the last one, when the option is on and there is one.
    QString ResourceFileToReload() const;
    // How long a read command and an element line may stay unanswered (milliseconds).
    void SetWaits(int get, int send);
    void SetConnectedPortKept() { Write(); }

    // The levels of tools the editors show: 1 "send on click", 2 randomise and paint, 3 extras,
    // 4 step selection; each only when the one below is on, and only while a device element is edited.
    // Switching a level off switches those above it off too (and the file keeps that).
    std::array<bool, 4> ToolLevels(bool editable);
    // The levels the Setup page shows its options by, as last applied (all until then).
    const std::array<bool, 3>& LevelsShown() const { return m_levelsShown; }

    // ---- the file ----
    void Write();
    // Reads "Config.xml" (writing it first when missing); comPortRead is called once the port is
    // known, before the rest applies; sessions get the range check setting.
    void Read(const std::vector<TSession*>& sessions, const std::function<void()>& connect);
    // Takes the program folder's lock for the run; the message says who else uses the folder.
    QString LockFolder();
    // Identity written with the file (the device last identified).
    std::function<DeviceIdentity()> Identity;

signals:
    // Any setting changed (the Setup page follows).
    void changed();
    // An option or the port was changed by the user: the editors apply the levels of tools again.
    void optionChanged();
    // ToolLevels ran: the levels shown (and options a level switched off) changed.
    void levelsChanged();
    // The range check setting changed: every session checks accordingly.
    void rangeCheckChanged(bool on);

private:
    Dialogs& m_dialogs;
    QString m_programDirOption, m_portOverride, m_programDir;
    Settings m_settings;
    // The settings as this run last read them from the file or wrote them: a write carries only what
    // changed since, so that another librarian's changes on the same folder stay.
    Settings m_onFile;
    std::shared_ptr<QLockFile> m_lock;
    std::array<bool, 3> m_levelsShown{true, true, true};
    bool m_loading = false;
    bool m_portKnown = false;
};

} // namespace zolt
