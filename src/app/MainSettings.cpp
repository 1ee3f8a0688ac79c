// The settings page: options, the settings chain, the mouse-wheel divisor, the session folder and
// the serial port list.

#include "app/AppTexts.h"
#include "app/EditSerial.h"
#include "app/Main.h"
#include "app/UpDown.h"
#include "editors/StepWidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>

#include <iterator>

namespace zolt {

namespace at = apptexts;

// A row ties a check box's object name to the Settings flag it shows. SyncSettingsPage walks the
// rows to set the boxes and ApplySettings walks them to copy the flags, so a flag without a row is
// neither shown nor taken over from a configuration that was read. The array size must match the
// rows: a spare entry would hold null pointers that both loops use.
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

void TfMain::SyncSettingsPage() {
    // Before the page is built there are no controls to fill; m_settings and m_portText hold the
    // values meanwhile.
    if (!m_setupPage) return;
    for (const CheckSetting& c : CheckSettings) {
        QCheckBox* b = box(c.box);
        // Without the blocker setChecked would emit the box's signals as if the user had clicked
        // it. It lasts for one pass of the loop.
        const QSignalBlocker quiet(b);
        b->setChecked(m_settings.*c.field);
    }
    findChild<QLabel*>(QStringLiteral("lSessionDir"))->setText(m_settings.SessionDir);
    m_udMouseWheel->setPosition(m_settings.MouseWheelDivisor);
    findChild<QLabel*>(QStringLiteral("stMWval"))->setText(QString::number(m_settings.MouseWheelDivisor));
    findChild<QLabel*>(QStringLiteral("lSerialPort"))->setText(m_portText);
    ShowSettingsChain();
}

// The text is kept even without a page, so that SyncSettingsPage can show it later. ComPort is
// left alone: the label may show a command-line port while ComPort holds the file's.
void TfMain::ShowPortLabel(const QString& text) {
    m_portText = text;
    if (m_setupPage) findChild<QLabel*>(QStringLiteral("lSerialPort"))->setText(text);
}

void TfMain::cbAutoChange(QObject* sender) {
    if (ConfigLoading) return;
    // Switching the reload on with no resource file remembered takes the device file's name;
    // otherwise the next start would find an empty name or "No_File" and load nothing.
    if (sender && sender->objectName() == QLatin1String("cbReloadFiles") && m_settings.StartLoadResource &&
        (LastResourceFile.isEmpty() || LastResourceFile == QLatin1String("No_File")))
        LastResourceFile = DeviceFileName;
    WriteConfig();
    SetEditMode(m_state.ShownSession == m_deviceSession.get());
}

void TfMain::cbSessionErrorCheckChange() {
    const bool on = m_settings.SessionRangeCheck;
    m_deviceSession->SetRangeCheck(on);
    m_resourceSession->SetRangeCheck(on);
    m_librarySession->SetRangeCheck(on);
    // ApplySettings calls this while ConfigLoading is set; the sessions then take the new check
    // but the file is not written.
    if (!ConfigLoading) WriteConfig();
}

void TfMain::bSelDirClick() {
    if (auto chosen = m_dialogs.directory(m_settings.SessionDir)) {
        m_settings.SessionDir = *chosen;
        SyncSettingsPage();
    }
    WriteConfig();
}

void TfMain::udMouseWheelClick(bool) {
    m_settings.MouseWheelDivisor = m_udMouseWheel->position();
    SyncSettingsPage();
    WriteConfig();
}

int TfMain::MouseWheelDivisor() const {
    return m_settings.MouseWheelDivisor;
}

QString TfMain::SessionDir() const {
    return m_settings.SessionDir;
}

// A port from the command line wins over ComPort until lbListSerialPortClick clears it.
QString TfMain::EffectivePort() const {
    return m_options.portOverride.isEmpty() ? ComPort : m_options.portOverride;
}

// A level counts as on only when editable is set and the flags of all levels below it are on too.
// With EditBoxSend on, Randomise off and Extras on, level1 is true and level2 to level4 are false.
void TfMain::ApplySettingsChain(bool editable) {
    Settings& s = m_settings;
    const bool level1 = editable && s.EditBoxSend;
    const bool level2 = level1 && s.Randomise;
    const bool level3 = level2 && s.Extras;
    const bool level4 = level3 && s.SelectAdj;
    // The controls are searched for once and their pointers kept, so a control created after the
    // first run is not found.
    if (!m_chainFound) {
        // The pattern and rhythm pages' tools by level; a control a page does not have is skipped.
        static const char* const levelControls[3][13] = {
            {"stMinP", "stMaxP", "stRandMinP", "stRandMaxP", "stRandomiseP", "stMinR", "stMaxR", "stRandMinR",
             "stRandMaxR", "stRandomiseR"},
            {"bPatRetrograde", "bPatInvert", "udPatRoll", "stPatRoll", "udPatIncDec", "stPatIncDec",
             "sbRhyGate", "stRhyGate", "udRhyRoll", "stRhyRoll", "udRhyIncDec", "stRhyIncDec",
             "bRhyRetrograde"},
            {"lPatSteps", "lRhyBeats", "bEqualToStep", "bEqualToBeat1"}};
        // Rows with fewer than 13 names are filled up with null pointers, hence the test of name.
        for (int level = 0; level < 3; ++level)
            for (const char* name : levelControls[level])
                if (name)
                    if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name)))
                        m_chainLevels[level] << w;
        m_chainSelections = findChildren<SelectionLabels*>();
        m_chainFound = true;
    }
    // The two arrays are offset by one: index 0 of m_chainLevels goes with level2, index 0 of
    // m_chainLevelShown with level1.
    const bool levels[3] = {level2, level3, level4};
    for (int level = 0; level < 3; ++level)
        for (QWidget* w : m_chainLevels[level])
            w->setVisible(levels[level]);
    m_chainLevelShown[0] = level1;
    m_chainLevelShown[1] = level2;
    m_chainLevelShown[2] = level3;

    // Switching a level off switches the ones above it off too, and the file keeps that.
    bool cleared = false;
    auto clear = [&](bool below, bool& above) {
        if (!below && above) {
            above = false;
            cleared = true;
        }
    };
    // The order runs from the lowest flag up so that one cleared flag clears the next: with
    // EditBoxSend off and the other three on, all three go off in one pass. Only the flags count
    // here, so a false editable hides controls without losing settings.
    clear(s.EditBoxSend, s.Randomise);
    clear(s.Randomise, s.Extras);
    clear(s.Extras, s.SelectAdj);
    // This comes after the flags are cleared and the shown levels stored, because it displays
    // both.
    SyncSettingsPage();
    if (cleared && !ConfigLoading) WriteConfig();
    m_state.PaintValues = s.Randomise;
    m_state.SelectAdj = s.SelectAdj;
    // Every run of the chain (each selection of an element included) starts both selections at "All".
    for (SelectionLabels* selection : m_chainSelections)
        selection->Select(1);
}

// A box appears once the level below it is on, so that it can be switched on in turn: cbExtras
// needs level2, not level3.
void TfMain::ShowSettingsChain() {
    if (!m_setupPage) return;
    const bool level1 = m_chainLevelShown[0], level2 = m_chainLevelShown[1], level3 = m_chainLevelShown[2];
    box("cbRandom")->setVisible(level1);
    findChild<QLabel*>(QStringLiteral("lRandomExtraLine"))->setVisible(level1);
    box("cbExtras")->setVisible(level2);
    findChild<QLabel*>(QStringLiteral("lExtraLine"))->setVisible(level2);
    box("cbSelectAdj")->setVisible(level3);
    m_pcSetup->setTabVisible(1, level3);
    m_pcSetup->setTabVisible(2, level3);
}

void TfMain::lbListSerialPortClick() {
    SetupPage();
    auto* list = findChild<QListWidget*>(QStringLiteral("lbListSerialPort"));
    auto* portLabel = findChild<QLabel*>(QStringLiteral("lSerialPort"));
    TfEditSerial dialog(this);
    QListWidgetItem* item = list->currentItem();
    // The list's current item need not be selected; without a selected one the dialog starts from
    // the port on the label.
    dialog.setPortName(item && item->isSelected() ? item->text() : m_portText);
    if (!runEditSerial(dialog)) return;
    ComPort = dialog.portName();
    ShowPortLabel(ComPort);
    // The port chosen here replaces a port given on the command line for the rest of the run.
    m_options.portOverride.clear();
    // ComPort must be set by now, since this writes the configuration. The label as sender does
    // not match "cbReloadFiles", so the resource file name stays as it is.
    cbAutoChange(portLabel);
    if (connectAndIdentify) connectAndIdentify();
}

} // namespace zolt
