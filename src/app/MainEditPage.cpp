// The "Edit / Create Session" page: its element boxes and resource lists, and the editors that plug
// into it.

#include "app/Main.h"

#include "editors/EditSessionPage.h"
#include "editors/ElementEditors.h"

#include <QTabWidget>

namespace zolt {

// What the window puts behind the edit page's editor hook. The element editors plug in here as they
// are built; the settings chain, which depends on whether a device element is shown, runs on every
// switch between editing and viewing.
class WindowEditors : public ElementEditors {
public:
    explicit WindowEditors(TfMain& window) : m_window(window) {}
    void ShowPreset(int, TSession&) override {}
    void ShowPattern(int, TSession&) override {}
    void ShowRhythm(int, TSession&) override {}
    void ShowChordSeq(int, TSession&) override {}
    void TakePatternBackup() override {}
    void TakeRhythmBackup() override {}
    void SetEditable(bool editable) override { m_window.ApplySettingsChain(editable); }

private:
    TfMain& m_window;
};

std::unique_ptr<ElementEditors> TfMain::MakeEditors() { return std::make_unique<WindowEditors>(*this); }

void TfMain::FillDeviceBoxes() { m_editPage->FillDeviceBoxes(); }
void TfMain::FillResourceLists() { m_editPage->FillResourceLists(); }
void TfMain::SelectFirstElements() { m_editPage->SelectFirstElements(); }

void TfMain::SetEditMode(bool editable) { m_editPage->SetEditMode(editable); }

void TfMain::pcMainChange(int index) {
    // Leaving the edit page: the editors and every other page work on a device element again.
    if (m_mainPage == 1 && index != 1)
        m_editPage->LeaveEditPage();
    m_mainPage = index;
    // The port list lives on the Setup page: it lists the ports present when that page comes to the
    // front. Listing takes tens of milliseconds, which the other pages need not pay.
    if (index == SetupPageIndex)
        RefreshPortList();
}

} // namespace zolt
