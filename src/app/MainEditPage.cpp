// The "Edit / Create Session" page: its element boxes and resource lists, and the editors that plug
// into it.

#include "app/Main.h"

#include "editors/ChordSeqEditor.h"
#include "editors/EditSessionPage.h"
#include "editors/ElementEditors.h"
#include "editors/PatternEditor.h"
#include "editors/PresetEditor.h"
#include "editors/RhythmPage.h"

#include <QLayout>
#include <QTabWidget>

namespace zolt {

// What the window puts behind the edit page's editor hook. The element editors plug in here as they
// are built; the settings chain, which depends on whether a device element is shown, runs on every
// switch between editing and viewing.
class WindowEditors : public ElementEditors {
public:
    explicit WindowEditors(TfMain& window) : m_window(window) {}
    // The preset and chord sequence grids that are not built yet remember what to show.
    void ShowPreset(int slot, TSession& session) override {
        m_window.m_presetShown = {slot, &session};
        if (m_window.m_presetEditor)
            m_window.m_presetEditor->ShowPreset(slot, session);
        else if (m_window.m_presetTablesWanted)
            session.Presets.at(slot)->ParseLine(false); // what showing it does to the preset
    }
    void ShowPattern(int slot, TSession& session) override {
        if (Patterns) Patterns->ShowPattern(slot, session);
    }
    void ShowRhythm(int slot, TSession& session) override {
        if (Rhythms) Rhythms->ShowRhythm(slot, session);
    }
    void ShowChordSeq(int slot, TSession& session) override {
        m_window.m_chordSeqShown = {slot, &session};
        if (m_window.m_chordSeqEditor) m_window.m_chordSeqEditor->ShowChordSeq(slot, session);
    }
    void TakePatternBackup() override {
        if (Patterns) Patterns->TakePatternBackup();
    }
    void TakeRhythmBackup() override {
        if (Rhythms) Rhythms->TakeRhythmBackup();
    }
    void SetEditable(bool editable) override {
        m_window.m_gridsEditable = editable;
        if (m_window.m_presetEditor) m_window.m_presetEditor->SetEditable(editable);
        if (m_window.m_chordSeqEditor) m_window.m_chordSeqEditor->SetEditable(editable);
        m_window.ApplySettingsChain(editable);
        if (Patterns) Patterns->SetEditable(editable);
        if (Rhythms) Rhythms->SetEditable(editable);
    }
    // Preset and chord sequence edits carry no mark (the store buttons and the element send send
    // them); a pattern or rhythm shows "SEND" as after a bar edit.
    void MarkChanged(ElementKind kind, int slot) override {
        if (kind == ElementKind::Pattern && Patterns)
            Patterns->MarkUnsent(slot);
        else if (kind == ElementKind::Rhythm && Rhythms)
            Rhythms->MarkUnsent(slot);
    }
    void FinishEdits() override {
        if (Patterns) Patterns->bars()->EndStroke();
        if (Rhythms) Rhythms->bars()->EndStroke();
    }

    PatternEditor* Patterns = nullptr; // owned by its editor area
    RhythmPage* Rhythms = nullptr;     // owned by its editor area

private:
    TfMain& m_window;
};

std::unique_ptr<ElementEditors> TfMain::MakeEditors() {
    return std::make_unique<WindowEditors>(*this);
}

void TfMain::PlugEditors() {
    auto& editors = static_cast<WindowEditors&>(*m_editors);
    auto* patterns = new PatternEditor(m_state);
    m_editPage->editorArea(ElementKind::Pattern)->layout()->addWidget(patterns);
    editors.Patterns = patterns;
    auto* rhythms = new RhythmPage(m_state);
    m_editPage->editorArea(ElementKind::Rhythm)->layout()->addWidget(rhythms);
    editors.Rhythms = rhythms;
    connect(m_editPage, &EditSessionPage::outNumberChanged, this, [patterns, rhythms](ElementKind kind, int) {
        if (kind == ElementKind::Pattern)
            patterns->RefreshOutNum();
        else if (kind == ElementKind::Rhythm)
            rhythms->ShowOutNumber();
    });
}

// Until the edit page is built these change only the sessions and the state; the page takes them
// over when it is built.
void TfMain::FillDeviceBoxes() {
    if (m_editPage)
        m_editPage->FillDeviceBoxes();
    else
        for (ElementKind kind : editpage::Kinds)
            editpage::RenumberDeviceElements(*m_deviceSession, kind);
}
void TfMain::FillResourceLists() {
    if (m_editPage) m_editPage->FillResourceLists();
}
void TfMain::SelectFirstElements() {
    if (m_editPage)
        m_editPage->SelectFirstElements();
    else
        for (ElementKind kind : editpage::Kinds)
            editpage::SelectDeviceElement(m_state, m_editors.get(), kind, 0);
}

void TfMain::ShowCurrentElements() {
    const ElementKind onShow = m_pcEdit ? ElementKind(m_pcEdit->currentIndex()) : ElementKind::Preset;
    auto select = [this](ElementKind kind) {
        const int slot = editpage::CurrentSlot(m_state, kind);
        if (m_editPage)
            m_editPage->leAllClick(m_editPage->box(kind, slot));
        else
            editpage::SelectDeviceElement(m_state, m_editors.get(), kind, slot);
    };
    for (ElementKind kind : editpage::Kinds)
        if (kind != onShow) select(kind);
    select(onShow); // last: its name comment and edit mode are what the page shows
}

void TfMain::SetEditMode(bool editable) {
    if (m_editPage)
        m_editPage->SetEditMode(editable);
    else
        editpage::SetEditMode(m_state, m_editors.get(), editable);
}

void TfMain::pcMainChange(int index) {
    // A page is built before it is first shown.
    if (index == 1) EditPage();
    if (index == 2) SharePage();
    // Leaving the edit page: the editors and every other page work on a device element again.
    if (m_mainPage == 1 && index != 1 && m_editPage) m_editPage->LeaveEditPage();
    m_mainPage = index;
    // The port list lives on the Setup page: it lists the ports present when that page comes to the
    // front. Listing takes tens of milliseconds, which the other pages need not pay.
    if (index == SetupPageIndex) {
        SetupPage();
        RefreshPortList();
    }
}

} // namespace zolt
