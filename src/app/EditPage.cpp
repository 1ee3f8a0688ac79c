#include "app/EditPage.h"

#include "app/AppTexts.h"
#include "app/Application.h"
#include "app/FitLabelText.h"
#include "app/PageParts.h"
#include "editors/ChordSeqEditor.h"
#include "editors/EditSessionPage.h"
#include "editors/PatternEditor.h"
#include "editors/PresetEditor.h"
#include "editors/RhythmPage.h"
#include "editors/StepWidgets.h"
#include "files/Dialogs.h"
#include "workspace/AppSettings.h"
#include "workspace/DeviceController.h"
#include "workspace/EditorState.h"
#include "workspace/ElementEditors.h"
#include "workspace/FileCommands.h"
#include "workspace/SessionDocument.h"
#include "workspace/SessionHistory.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>

namespace zolt {

namespace at = apptexts;

// What the page puts behind the boxes' editor hook. The pattern and rhythm editors are built with the
// page; the preset and chord sequence grids remember what to show until they are built.
class EditPage::Editors : public ElementEditors {
public:
    explicit Editors(EditPage& page) : m_page(page) {}
    void ShowPreset(int slot, TSession& session) override {
        PresetShown = {slot, &session};
        if (Presets)
            Presets->ShowPreset(slot, session);
        else if (PresetTablesWanted)
            session.Presets.at(size_t(slot))->ParseLine(false); // what showing it does to the preset
    }
    void ShowPattern(int slot, TSession& session) override {
        if (Patterns) Patterns->ShowPattern(slot, session);
    }
    void ShowRhythm(int slot, TSession& session) override {
        if (Rhythms) Rhythms->ShowRhythm(slot, session);
    }
    void ShowChordSeq(int slot, TSession& session) override {
        ChordSeqShown = {slot, &session};
        if (ChordSeqs) ChordSeqs->ShowChordSeq(slot, session);
    }
    void TakePatternBackup() override {
        if (Patterns) Patterns->TakePatternBackup();
    }
    void TakeRhythmBackup() override {
        if (Rhythms) Rhythms->TakeRhythmBackup();
    }
    void SetEditable(bool editable) override {
        GridsEditable = editable;
        if (Presets) Presets->SetEditable(editable);
        if (ChordSeqs) ChordSeqs->SetEditable(editable);
        m_page.ApplyLevels(editable);
        if (Patterns) Patterns->SetEditable(editable);
        if (Rhythms) Rhythms->SetEditable(editable);
    }
    // Preset and chord sequence edits carry no mark (the store buttons and the element send send
    // them); a pattern or rhythm shows "SEND" as after a bar edit.
    void MarkChanged(ElementKind kind, int slot) override {
        if (kind == ElementKind::Pattern)
            m_page.m_state.PatternsSent.Changed(slot);
        else if (kind == ElementKind::Rhythm)
            m_page.m_state.RhythmsSent.Changed(slot);
    }
    void FinishEdits() override {
        if (Patterns) Patterns->bars()->EndStroke();
        if (Rhythms) Rhythms->bars()->EndStroke();
    }

    PatternEditor* Patterns = nullptr; // owned by their editor areas
    RhythmPage* Rhythms = nullptr;
    PresetEditor* Presets = nullptr;
    ChordSeqEditor* ChordSeqs = nullptr;
    bool PresetTablesWanted = false;
    std::optional<std::pair<int, TSession*>> PresetShown, ChordSeqShown;
    std::optional<bool> GridsEditable;

private:
    EditPage& m_page;
};

EditPage::EditPage(EditorState& state, SessionDocument& document, AppSettings& settings,
                   DeviceController& device, FileCommands& files, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_state(state), m_doc(document), m_settings(settings), m_device(device),
      m_files(files), m_dialogs(dialogs), m_editors(std::make_unique<Editors>(*this)) {
    m_holder = new LazyPage(QStringLiteral("tsEdit"), [this] { return Build(); });
    connect(&m_doc, &SessionDocument::deviceSessionReplaced, this, [this](SessionDocument::Replaced how) {
        FillDeviceBoxes();
        if (how == SessionDocument::Replaced::Opened)
            ShowCurrentElements(); // what the editors show, and what SEND sends, is in the new session
        else if (how == SessionDocument::Replaced::Fetched)
            SelectFirstElements();
    });
    connect(&m_doc, &SessionDocument::resourceSessionReplaced, this, [this] {
        m_state.ResourceFileLoaded = true;
        if (m_page) m_page->FillResourceLists();
    });
    connect(&m_doc, &SessionDocument::elementsRestored, this, &EditPage::ShowRestored);
    connect(&m_settings, &AppSettings::optionChanged, this,
            [this] { SetEditMode(m_state.ShownSession == &m_doc.DeviceSession()); });
}

EditPage::~EditPage() {
    // The page goes first, while the editors it points at still exist.
    if (m_page) m_page->setEditors(nullptr);
}

QWidget* EditPage::holder() const {
    return m_holder;
}

EditSessionPage* EditPage::Page() {
    m_holder->content();
    return m_page;
}

QTabWidget* EditPage::subPages() {
    return Page()->subPages();
}

QWidget* EditPage::Build() {
    m_page = new EditSessionPage(m_state);
    m_page->setEditors(m_editors.get());
    auto* patterns = new PatternEditor(m_state);
    m_page->editorArea(ElementKind::Pattern)->layout()->addWidget(patterns);
    m_editors->Patterns = patterns;
    auto* rhythms = new RhythmPage(m_state);
    m_page->editorArea(ElementKind::Rhythm)->layout()->addWidget(rhythms);
    m_editors->Rhythms = rhythms;
    connect(m_page, &EditSessionPage::outNumberChanged, this, [patterns, rhythms](ElementKind kind, int) {
        if (kind == ElementKind::Pattern)
            patterns->RefreshOutNum();
        else if (kind == ElementKind::Rhythm)
            rhythms->ShowOutNumber();
    });
    // The grids are built when their sub-page is first shown.
    for (ElementKind kind : {ElementKind::Preset, ElementKind::ChordSeq}) {
        QWidget* area = m_page->editorArea(kind);
        auto* grids = new LazyPage(area->objectName() + QStringLiteral("Grids"), [this, kind]() -> QWidget* {
            QWidget* grid = nullptr;
            if (kind == ElementKind::Preset)
                grid = m_editors->Presets = new PresetEditor(m_state);
            else
                grid = m_editors->ChordSeqs = new ChordSeqEditor(m_state);
            RunReportingErrors(
                [this, kind] {
                    Editors& e = *m_editors;
                    if (kind == ElementKind::Preset) {
                        if (e.PresetTablesWanted) e.Presets->PresetTableLookupFill();
                        if (e.GridsEditable) e.Presets->SetEditable(*e.GridsEditable);
                        if (e.PresetShown)
                            e.Presets->ShowPreset(e.PresetShown->first, *e.PresetShown->second);
                    } else {
                        if (e.GridsEditable) e.ChordSeqs->SetEditable(*e.GridsEditable);
                        if (e.ChordSeqShown)
                            e.ChordSeqs->ShowChordSeq(e.ChordSeqShown->first, *e.ChordSeqShown->second);
                    }
                },
                [this](const QString& text) { m_dialogs.message(text); });
            return grid;
        });
        area->layout()->addWidget(grids);
    }
    QTabWidget* sub = m_page->subPages();
    sub->tabBar()->setChangeCurrentOnDrag(true);
    sub->tabBar()->setAcceptDrops(true);
    m_page->OfferedKind = [this](QObject* source) {
        return OfferedKind ? OfferedKind(source) : std::nullopt;
    };
    m_page->TakeOffer = [this](QObject* source) { return TakeOffer ? TakeOffer(source) : std::nullopt; };

    // The buttons of the page, each with the command it gives.
    auto button = [this](const char* name) { return m_page->commandButton(QString::fromLatin1(name)); };
    for (const auto& [name, key] :
         {std::pair{"bEditOpenZOLTFile", at::KeyOpen}, {"bEditSaveZOLTSession", at::KeySave}})
        button(name)->setToolTip(at::WithKey(button(name)->toolTip(), key));
    connect(button("bEditOpenZOLTFile"), &QAbstractButton::clicked, this,
            [this] { m_files.bOpenZOLTSessionClick(); });
    connect(button("bEditSaveZOLTSession"), &QAbstractButton::clicked, this,
            [this] { m_files.bSaveZOLTSessionClick(); });
    connect(button("bEditClearZOLTSession"), &QAbstractButton::clicked, this,
            [this] { m_files.ClearSession(true); });
    connect(button("bEditOpenResourceFile"), &QAbstractButton::clicked, this,
            [this] { m_files.bOpenResourceFileClick(); });
    QAbstractButton* send = button("bEditSendZOLT");
    connect(send, &QAbstractButton::clicked, this, [this] { m_device.bSendZOLTSessionClick(); });
    send->setEnabled(m_doc.LastFileLabels().has_value());
    connect(&m_doc, &SessionDocument::fileLoaded, send, [send] { send->setEnabled(true); });
    for (const QString& name : at::StoreButtonNames) {
        QAbstractButton* store = m_page->commandButton(name);
        connect(store, &QAbstractButton::clicked, this, [this, name] { m_device.bStoreClick(name); });
    }
    connect(m_page, &EditSessionPage::sendElementRequested, this,
            [this](ElementKind kind, int slot, bool store) { m_device.SendElement(kind, slot, store); });

    // The file labels follow the document.
    auto showDevice = [this] {
        if (!m_doc.DeviceFileText().isEmpty())
            FitLabelText(m_page->deviceFileLabel(), m_doc.DeviceFileText());
    };
    auto showResource = [this] {
        if (!m_doc.ResourceFileText()) return;
        FitLabelText(m_page->resourceFileLabel(), *m_doc.ResourceFileText());
        m_page->resourceFileLabel()->show();
    };
    connect(&m_doc, &SessionDocument::deviceFileChanged, m_page, showDevice);
    connect(&m_doc, &SessionDocument::resourceFileChanged, m_page, showResource);
    showDevice();
    showResource();
    if (m_shift) ShowShift(*m_shift);

    // What the selection holds: the names, the current elements and the edit mode. The status strip
    // keeps what it says.
    const QString status = StatusText ? StatusText() : QString();
    const bool editable = !m_state.ResourceShown;
    m_page->FillDeviceBoxes();
    m_page->FillResourceLists();
    m_page->SelectCurrentElements();
    m_page->SetEditMode(editable);
    if (m_state.ShowStatus) m_state.ShowStatus(status);
    return m_page;
}

PresetEditor* EditPage::PresetGrids() {
    Page();
    static_cast<LazyPage*>(m_page->editorArea(ElementKind::Preset)->layout()->itemAt(0)->widget())->content();
    return m_editors->Presets;
}

ChordSeqEditor* EditPage::ChordSeqGrids() {
    Page();
    static_cast<LazyPage*>(m_page->editorArea(ElementKind::ChordSeq)->layout()->itemAt(0)->widget())
        ->content();
    return m_editors->ChordSeqs;
}

void EditPage::FillPresetTables() {
    m_editors->PresetTablesWanted = true;
    if (m_editors->Presets) m_editors->Presets->PresetTableLookupFill();
}

void EditPage::ApplyLevels(bool editable) {
    const std::array<bool, 4> levels = m_settings.ToolLevels(editable);
    for (QWidget* editor :
         {static_cast<QWidget*>(m_editors->Patterns), static_cast<QWidget*>(m_editors->Rhythms)})
        if (editor) ShowToolLevels(editor, levels[1], levels[2], levels[3]);
    m_state.PaintValues = m_settings.Current().Randomise;
    m_state.SelectAdj = m_settings.Current().SelectAdj;
}

// Until the page is built these change only the sessions and the selection; the page shows them when
// it is built.
void EditPage::FillDeviceBoxes() {
    if (m_page)
        m_page->FillDeviceBoxes();
    else
        m_doc.DeviceSession().RenumberAll();
}

void EditPage::SelectFirstElements() {
    if (m_page)
        m_page->SelectFirstElements();
    else
        for (ElementKind kind : ElementKinds)
            m_state.SelectDeviceElement(m_editors.get(), kind, 0);
}

void EditPage::ShowCurrentElements() {
    const ElementKind onShow = m_page ? ShownKind() : ElementKind::Preset;
    auto select = [this](ElementKind kind) {
        const int slot = m_state.CurrentSlot(kind);
        if (m_page)
            m_page->leAllClick(m_page->box(kind, slot));
        else
            m_state.SelectDeviceElement(m_editors.get(), kind, slot);
    };
    for (ElementKind kind : ElementKinds)
        if (kind != onShow) select(kind);
    select(onShow); // last: its name comment and edit mode are what the page shows
}

void EditPage::SetEditMode(bool editable) {
    if (m_page)
        m_page->SetEditMode(editable);
    else
        m_state.SetEditMode(m_editors.get(), editable);
}

ElementKind EditPage::ShownKind() const {
    const int index = m_page ? m_page->subPages()->currentIndex() : 0;
    return ElementKinds[std::clamp(index, 0, 3)];
}

void EditPage::ShowShift(bool shift) {
    m_shift = shift;
    if (!m_page) return;
    const QStringList& captions = shift ? at::StoreBufferCaptions : at::StoreNormalCaptions;
    for (int i = 0; i < at::StoreButtonNames.size(); ++i)
        if (QAbstractButton* b = m_page->commandButton(at::StoreButtonNames[i])) b->setText(captions[i]);
}

void EditPage::Leave() {
    if (m_page) m_page->LeaveEditPage();
}

void EditPage::FinishEdits() {
    m_editors->FinishEdits();
}

void EditPage::ShowReadOnly(TSession& session, ElementKind kind, int slot) {
    EditSessionPage* page = Page();
    if (ToFront) ToFront();
    page->subPages()->setCurrentIndex(int(kind));
    page->ShowReadOnly(session, kind, slot);
}

// After an undo or redo: the boxes show the names, every editor whose current element changed shows
// it afresh (backup included), and the page of the last changed element comes to the front with that
// element selected as a click on its box does: the current one of its kind when it changed too (a
// whole-session step keeps the user's place), else the changed one.
void EditPage::ShowRestored(const std::vector<int>& positions) {
    FillDeviceBoxes();
    if (positions.empty()) return;
    // The texts given back are shown as they were recorded: a range check switched on since then does
    // not correct them on the way (the next time the user shows the element it is checked as usual).
    const std::vector<TElement*> elements = m_doc.DeviceSession().Elements();
    std::vector<std::pair<TElement*, bool>> checks;
    for (int p : positions) {
        TElement* e = elements.at(size_t(p));
        checks.emplace_back(e, e->RangeCheck);
        e->RangeCheck = false;
    }
    struct Restore {
        std::vector<std::pair<TElement*, bool>>& checks;
        ~Restore() {
            for (auto& [e, on] : checks)
                e->RangeCheck = on;
        }
    } restore{checks};
    EditSessionPage* page = Page();
    bool currentChanged[4] = {};
    for (int position : positions) {
        int slot = 0;
        const ElementKind kind = KindAt(position, &slot);
        if (slot == m_state.CurrentSlot(kind)) currentChanged[int(kind)] = true;
    }
    int lastSlot = 0;
    const ElementKind lastKind = KindAt(positions.back(), &lastSlot);
    for (ElementKind kind : ElementKinds)
        if (kind != lastKind && currentChanged[int(kind)])
            page->leAllClick(page->box(kind, m_state.CurrentSlot(kind)));
    if (ToFront) ToFront();
    page->subPages()->setCurrentIndex(int(lastKind));
    const int slot = currentChanged[int(lastKind)] ? m_state.CurrentSlot(lastKind) : lastSlot;
    for (int position : positions) {
        int s = 0;
        const ElementKind kind = KindAt(position, &s);
        m_editors->MarkChanged(kind, s);
    }
    page->leAllClick(page->box(lastKind, slot));
}

} // namespace zolt
