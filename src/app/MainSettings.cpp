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
#include <QTabWidget>

#include <iterator>

namespace zolt {

namespace at = apptexts;

void TfMain::cbAutoChange(QObject* sender) {
    if (ConfigLoading) return;
    if (sender == box("cbReloadFiles") && box("cbReloadFiles")->isChecked() &&
        (LastResourceFile.isEmpty() || LastResourceFile == QLatin1String("No_File")))
        LastResourceFile = DeviceFileName;
    WriteConfig();
    SetEditMode(m_state.ShownSession == m_deviceSession.get());
}

void TfMain::cbSessionErrorCheckChange() {
    const bool on = box("cbSessionErrorCheck")->isChecked();
    m_deviceSession->SetRangeCheck(on);
    m_resourceSession->SetRangeCheck(on);
    if (!ConfigLoading) WriteConfig();
}

void TfMain::bSelDirClick() {
    auto* dir = findChild<QLabel*>(QStringLiteral("lSessionDir"));
    if (auto chosen = m_dialogs.directory(dir->text())) dir->setText(*chosen);
    WriteConfig();
}

void TfMain::udMouseWheelClick(bool) {
    findChild<QLabel*>(QStringLiteral("stMWval"))->setText(QString::number(m_udMouseWheel->position()));
    WriteConfig();
}

int TfMain::MouseWheelDivisor() const {
    return m_udMouseWheel->position();
}

QString TfMain::SessionDir() const {
    return findChild<QLabel*>(QStringLiteral("lSessionDir"))->text();
}

QString TfMain::EffectivePort() const {
    return m_options.portOverride.isEmpty() ? ComPort : m_options.portOverride;
}

void TfMain::ApplySettingsChain(bool editable) {
    QCheckBox* shiftSend = box("cbClkShiftSend");
    QCheckBox* random = box("cbRandom");
    QCheckBox* extras = box("cbExtras");
    QCheckBox* selectAdj = box("cbSelectAdj");
    // Switching a level off switches the ones above it off too; each switch-off runs the change
    // handler (and so this chain) again, which leaves the same result.
    const bool level1 = editable && shiftSend->isChecked();
    const bool level2 = level1 && random->isChecked();
    const bool level3 = level2 && extras->isChecked();
    const bool level4 = level3 && selectAdj->isChecked();
    if (!m_randomExtraLine) {
        // The pattern and rhythm pages' tools by level; a control a page does not have is skipped.
        static const char* const levelControls[3][13] = {
            {"stMinP", "stMaxP", "stRandMinP", "stRandMaxP", "stRandomiseP", "stMinR", "stMaxR", "stRandMinR",
             "stRandMaxR", "stRandomiseR"},
            {"bPatRetrograde", "bPatInvert", "udPatRoll", "stPatRoll", "udPatIncDec", "stPatIncDec",
             "sbRhyGate", "stRhyGate", "udRhyRoll", "stRhyRoll", "udRhyIncDec", "stRhyIncDec",
             "bRhyRetrograde"},
            {"lPatSteps", "lRhyBeats", "bEqualToStep", "bEqualToBeat1"}};
        for (int level = 0; level < 3; ++level)
            for (const char* name : levelControls[level])
                if (name)
                    if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name)))
                        m_chainLevels[level] << w;
        m_chainSelections = findChildren<SelectionLabels*>();
        m_randomExtraLine = findChild<QLabel*>(QStringLiteral("lRandomExtraLine"));
        m_extraLine = findChild<QLabel*>(QStringLiteral("lExtraLine"));
    }
    const bool levels[3] = {level2, level3, level4};
    for (int level = 0; level < 3; ++level)
        for (QWidget* w : m_chainLevels[level])
            w->setVisible(levels[level]);
    random->setVisible(level1);
    m_randomExtraLine->setVisible(level1);
    extras->setVisible(level2);
    m_extraLine->setVisible(level2);
    selectAdj->setVisible(level3);
    m_pcSetup->setTabVisible(1, level3);
    m_pcSetup->setTabVisible(2, level3);

    if (!shiftSend->isChecked() && random->isChecked()) random->setChecked(false);
    if (!random->isChecked() && extras->isChecked()) extras->setChecked(false);
    if (!extras->isChecked() && selectAdj->isChecked()) selectAdj->setChecked(false);
    m_state.PaintValues = random->isChecked();
    m_state.SelectAdj = selectAdj->isChecked();
    // Every run of the chain (each selection of an element included) starts both selections at "All".
    for (SelectionLabels* selection : m_chainSelections)
        selection->Select(1);
}

void TfMain::lbListSerialPortClick() {
    auto* list = findChild<QListWidget*>(QStringLiteral("lbListSerialPort"));
    auto* portLabel = findChild<QLabel*>(QStringLiteral("lSerialPort"));
    TfEditSerial dialog(this);
    QListWidgetItem* item = list->currentItem();
    dialog.setPortName(item && item->isSelected() ? item->text() : portLabel->text());
    if (!runEditSerial(dialog)) return;
    ComPort = dialog.portName();
    portLabel->setText(ComPort);
    // The port chosen here replaces a port given on the command line for the rest of the run.
    m_options.portOverride.clear();
    cbAutoChange(portLabel);
    if (connectAndIdentify) connectAndIdentify();
}

} // namespace zolt
