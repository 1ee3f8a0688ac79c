/*
 * Lets the user rename, copy, swap and inspect the elements of the device session, with one tab
 * per kind. Widgets are tied to the session by object name: parseBoxName turns the name of a box
 * or its number label back into kind and slot. A click goes through leAllClick to the shared
 * EditorState, and a drop changes the session, refills the boxes, reparses where needed and then
 * runs the same click. Refills happen under FillingBoxes, so leAllChange does not take them for
 * renames. Resource elements are shown read-only and reach the device session only by being
 * dropped.
 */
#include "editors/EditSessionPage.h"

#include <QAbstractButton>

#include "editors/EditorTexts.h"
#include "editors/ElementWidgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zolt {

namespace {

namespace tx = editortexts;

// The tables below are indexed by a kind's position here, by idx(kind) or by the enum's own value,
// so these orders must all agree.
constexpr const ElementKind (&Kinds)[4] = ElementKinds;
// Three-letter codes of the box names ("lePre01", "lePat01", "leRhy01", "leChd01").
const char* const KindCodes[4] = {"Pre", "Pat", "Rhy", "Chd"};
constexpr int SlotCounts[4] = {PresetSlots, PatternSlots, RhythmSlots, ChordSeqSlots};
// Number shown for slot 0: presets and chord sequences count from 1, patterns and rhythms from 21.
constexpr int FirstNumbers[4] = {1, 21, 21, 1};
const char* const ListNames[4] = {"lbResPresets", "lbResPatterns", "lbResRhythms", "lbResChord"};
const char* const EditorAreaNames[4] = {"editorPresets", "editorPatterns", "editorRhythms",
                                        "editorChordSeqs"};
const char* const TabNames[4] = {"tsEditPresets", "tsEditPatterns", "tsEditRhythms", "tsEditChordSeqs"};
// SessionStore::KindOfButton picks the kind by finding "Pat", "Rhy" or "Seq" in a button's name
// and otherwise takes presets, so these parts of the names must stay.
const char* const StoreButtonNames[4] = {"bStorePresets", "bStorePatterns", "bStoreRhythms",
                                         "bStoreSequences"};

const QColor Navy(0x00, 0x00, 0x80);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Red(0xFF, 0x00, 0x00);
const QColor Blue(0x00, 0x00, 0xFF);
const QColor Green(0x00, 0x80, 0x00);
const QColor NoticeText(0x9F, 0x00, 0x00);
const QColor NoticeBack(0xF2, 0xF2, 0x00);

constexpr int BoxHeight = 20;
constexpr int DeviceFileLabelWidth = 408;

// Kind and slot from a box name: "le" + kind code (characters 3-5) + two-digit slot number.
bool parseBoxName(const QString& name, ElementKind& kind, int& slot) {
    // Longer names are accepted and only the first seven characters count, so a label named
    // "lePat03Label" gives the same pattern slot, 2, as its box "lePat03". The outputs are written
    // only on success; callers must not read them after false.
    if (name.size() < 7 || !name.startsWith("le")) return false;
    const QString code = name.mid(2, 3);
    bool ok = false;
    const int number = name.mid(5, 2).toInt(&ok);
    for (int k = 0; k < 4; ++k)
        if (code == KindCodes[k] && ok && number >= 1 && number <= SlotCounts[k]) {
            kind = Kinds[k];
            slot = number - 1;
            return true;
        }
    return false;
}

// The inverse of parseBoxName: the name holds a number counted from 1, so slot 0 of the rhythms is
// "leRhy01", although its label shows 21.
QString boxName(ElementKind kind, int slot) {
    return QStringLiteral("le%1%2")
        .arg(KindCodes[static_cast<int>(kind)])
        .arg(slot + 1, 2, 10, QLatin1Char('0'));
}

// A null background switches automatic filling off, so the parent's colour shows through.
void setColours(QWidget* w, const QColor& text, const QColor* background) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    if (background) p.setColor(QPalette::Window, *background);
    w->setPalette(p);
    w->setAutoFillBackground(background != nullptr);
}

QLabel* heading(const QString& text, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    setColours(l, colour, nullptr);
    return l;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Sets FillingBoxes for the lifetime of the guard, also when a parse throws.
class FillingGuard {
public:
    explicit FillingGuard(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    // Restores the former value instead of false, because guards nest: FillDeviceBoxes holds one
    // while each FillBoxes opens another, and the inner one must leave the flag set.
    ~FillingGuard() { m_flag = m_old; }
    FillingGuard(const FillingGuard&) = delete;
    FillingGuard& operator=(const FillingGuard&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

// ChordSeq leaves the switch for the last return, so every path yields a reference.
TElement& element(TSession& s, ElementKind kind, int slot) {
    switch (kind) {
    case ElementKind::Preset:
        return *s.Presets.at(slot);
    case ElementKind::Pattern:
        return *s.Patterns.at(slot);
    case ElementKind::Rhythm:
        return *s.Rhythms.at(slot);
    case ElementKind::ChordSeq:
        break;
    }
    return *s.ChordSeqs.at(slot);
}

// The source comes first and the target second. Both may be the same session, as when a box is
// copied to another box.
void copyElement(TSession& from, int s, TSession& to, int t, ElementKind kind) {
    switch (kind) {
    case ElementKind::Preset:
        TSession::CopyPreset(*from.Presets.at(s), *to.Presets.at(t));
        break;
    case ElementKind::Pattern:
        TSession::CopyPattern(*from.Patterns.at(s), *to.Patterns.at(t));
        break;
    case ElementKind::Rhythm:
        TSession::CopyRhythm(*from.Rhythms.at(s), *to.Rhythms.at(t));
        break;
    case ElementKind::ChordSeq:
        TSession::CopyChordSeq(*from.ChordSeqs.at(s), *to.ChordSeqs.at(t));
        break;
    }
}

// Works within one session only, so elements dropped from a resource list or from outside are
// copied instead.
void swapElements(TSession& session, int a, int b, ElementKind kind) {
    switch (kind) {
    case ElementKind::Preset:
        session.SwapPresets(a, b);
        break;
    case ElementKind::Pattern:
        session.SwapPatterns(a, b);
        break;
    case ElementKind::Rhythm:
        session.SwapRhythms(a, b);
        break;
    case ElementKind::ChordSeq:
        session.SwapChordSeqs(a, b);
        break;
    }
}

} // namespace

// Finds a button by the object name it was given when built; an unknown name gives null.
QAbstractButton* EditSessionPage::commandButton(const QString& name) const {
    return findChild<QAbstractButton*>(name);
}

EditSessionPage::EditSessionPage(EditorState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName("EditSessionPage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    layout->addWidget(buildPanels());

    m_pcEdit = new QTabWidget(this);
    m_pcEdit->setObjectName("pcEdit");
    m_pcEdit->setTabPosition(QTabWidget::West);
    m_pcEdit->setDocumentMode(false);
    for (ElementKind kind : Kinds)
        m_pcEdit->addTab(buildSubPage(kind), tx::TabCaptions[idx(kind)]);
    layout->addWidget(m_pcEdit, 1);
    // Connected after the tabs are added, because the first addTab already changes the current
    // index and would run pcEditChange during construction.
    connect(m_pcEdit, &QTabWidget::currentChanged, this, &EditSessionPage::pcEditChange);
}

QWidget* EditSessionPage::buildPanels() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    const QColor white(Qt::white);

    auto* device = new QFrame(row);
    device->setObjectName("pnEditZOLT");
    device->setFrameShape(QFrame::StyledPanel);
    setColours(device, white, &Navy);
    auto* dg = new QGridLayout(device);
    dg->setContentsMargins(6, 3, 6, 3);
    dg->setHorizontalSpacing(6);
    dg->setVerticalSpacing(2);
    dg->addWidget(heading(tx::DevicePanelCaption, white, device), 0, 0);
    dg->addWidget(button("bEditOpenZOLTFile", tx::OpenDeviceFile, device), 0, 1);
    dg->addWidget(button("bEditSaveZOLTSession", tx::SaveDeviceFile, device), 0, 2);
    dg->addWidget(button("bEditClearZOLTSession", tx::ClearSession, device), 0, 3);
    auto* send = button("bEditSendZOLT", tx::SendSession, device);
    send->setToolTip(tx::SendSessionHint);
    send->setEnabled(false); // enabled once a session file has been loaded
    dg->addWidget(send, 0, 4);
    m_deviceFile = new QLabel(tx::FileLabel, device);
    m_deviceFile->setObjectName("lEditZOLTFileName");
    m_deviceFile->setFixedWidth(DeviceFileLabelWidth);
    setColours(m_deviceFile, white, nullptr);
    dg->addWidget(m_deviceFile, 1, 1, 1, 4);
    // The empty last column takes the spare width, so the buttons stay together on the left.
    dg->setColumnStretch(5, 1);
    h->addWidget(device, 3);

    auto* resource = new QFrame(row);
    resource->setObjectName("pnEditResource");
    resource->setFrameShape(QFrame::StyledPanel);
    setColours(resource, white, &Green);
    auto* rg = new QGridLayout(resource);
    rg->setContentsMargins(6, 3, 6, 3);
    rg->setHorizontalSpacing(6);
    rg->setVerticalSpacing(2);
    rg->addWidget(heading(tx::ResourcePanelCaption, white, resource), 0, 0);
    rg->addWidget(button("bEditOpenResourceFile", tx::OpenResourceFile, resource), 0, 1);
    m_resourceFile = new QLabel(tx::FileLabel, resource);
    m_resourceFile->setObjectName("lEditResourceFileName");
    setColours(m_resourceFile, white, nullptr);
    m_resourceFile->setMinimumWidth(40);
    // The ignored width lets a long file name be clipped instead of widening the window.
    m_resourceFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QSizePolicy keep = m_resourceFile->sizePolicy();
    // Keeps the label's place while it is hidden, so the panel does not shift when the first file
    // name appears.
    keep.setRetainSizeWhenHidden(true);
    m_resourceFile->setSizePolicy(keep);
    m_resourceFile->hide(); // until the first resource file is loaded
    rg->addWidget(m_resourceFile, 0, 2);
    m_stInfo2 = new QLabel(resource);
    m_stInfo2->setObjectName("stInfo2");
    m_stInfo2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rg->addWidget(m_stInfo2, 1, 0, 1, 3);
    rg->setColumnStretch(2, 1);
    h->addWidget(resource, 2);
    // Needs m_stInfo2, so it comes after both panels are built.
    setInfo2(false);
    return row;
}

// Builds one tab and records its boxes, list and editor area under the kind's index. It must run
// once per kind, since the boxes are appended and their position in the vector is the slot. The
// page has no parent until addTab takes it over.
QWidget* EditSessionPage::buildSubPage(ElementKind kind) {
    const int k = idx(kind);
    auto* page = new QWidget;
    page->setObjectName(TabNames[k]);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 3, 4, 2);
    v->setSpacing(3);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->addWidget(heading(tx::DeviceHeadings[k], Blue, page));
    head->addStretch(1);
    auto* store = button(StoreButtonNames[k], tx::StoreCaptions[k], page);
    store->setToolTip(tx::StoreHint);
    store->setFixedHeight(BoxHeight + 2);
    store->setMinimumWidth(140);
    head->addWidget(store);
    left->addLayout(head);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    for (int slot = 0; slot < SlotCounts[k]; ++slot) {
        auto* box = new ElementBox(boxName(kind, slot), page);
        box->setFixedHeight(BoxHeight);
        box->setMinimumWidth(110);
        box->setDropHandlers(
            [this](ElementBox* target, QObject* source) { return leAllDragOver(target, source); },
            [this](ElementBox* target, QObject* source, bool copy) {
                // The drag loop swallows key events, so the window's CtrlDown may be
                // stale here; the drop event's own modifiers are current.
                dropOnBox(target, source, copy);
            });
        auto* label = new NumberLabel(QString::number(FirstNumbers[k] + slot), box, page);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(18);
        setColours(label, Red, nullptr);
        // Four label and box pairs to a row: slot 5 goes to row 1, with its label in column 2 and
        // its box in column 3.
        grid->addWidget(label, slot / 4, (slot % 4) * 2);
        grid->addWidget(box, slot / 4, (slot % 4) * 2 + 1);
        m_boxes[k].push_back(box);

        connect(box, &ElementBox::clicked, this, [this](ElementBox* b) { leAllClick(b); });
        // This signal also fires when the program sets the text, which is why leAllChange checks
        // FillingBoxes.
        connect(box, &QLineEdit::textChanged, this, [this, box] { leAllChange(box); });
        connect(label, &NumberLabel::pressed, this,
                [this](NumberLabel* l, Qt::MouseButton b) { SubLabelAllMouseDown(l, b); });
        connect(label, &NumberLabel::clicked, this, [this](NumberLabel* l) { SubLabelAllClick(l); });
    }
    // The odd columns hold the boxes; only they grow, and the number labels keep their width.
    for (int c = 1; c < 8; c += 2)
        grid->setColumnStretch(c, 1);
    left->addLayout(grid);
    left->addStretch(1); // boxes stay under their heading when the list is taller
    top->addLayout(left, 5);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    auto* resHead = heading(tx::ResourceHeadings[k], Green, page);
    resHead->setFixedHeight(BoxHeight + 2);
    right->addWidget(resHead);
    auto* list = new ResourceList(ListNames[k], page);
    list->setToolTip(tx::ResourceListHint);
    // With its height hint ignored, the list takes the height the boxes leave it and does not
    // stretch the top area.
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    list->setMinimumHeight(4 * BoxHeight); // the two-row kinds still show four names
    right->addWidget(list, 1);
    top->addLayout(right, 2);
    m_lists[k] = list;
    connect(list, &QListWidget::clicked, this, [this, kind] { resourceListClick(kind); });
    // Covers choosing an item with the keyboard; the mouse arrives through clicked.
    connect(list, &QListWidget::activated, this, [this, kind] { resourceListClick(kind); });
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { lbResSelectionChange(list); });

    v->addLayout(top);
    auto* editor = new QWidget(page);
    editor->setObjectName(EditorAreaNames[k]);
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* el = new QVBoxLayout(editor);
    el->setContentsMargins(0, 0, 0, 0);
    m_editorAreas[k] = editor;
    v->addWidget(editor, 1);
    return page;
}

// Gives null for a slot outside the kind's range; leAllClick accepts that and does nothing.
QLineEdit* EditSessionPage::box(ElementKind kind, int slot) const {
    const auto& boxes = m_boxes[idx(kind)];
    return slot >= 0 && slot < int(boxes.size()) ? boxes[slot] : nullptr;
}

// The cast is there only because element() returns a changeable reference; the session is just
// read.
QString EditSessionPage::elementName(const TSession& session, ElementKind kind, int slot) const {
    return QString::fromStdString(element(const_cast<TSession&>(session), kind, slot).Name);
}

void EditSessionPage::ShowNameComment(const QString& name) {
    m_state.ShowNameComment(name);
}

void EditSessionPage::setInfo2(bool readOnly) {
    QFont f = m_stInfo2->font();
    f.setBold(readOnly);
    m_stInfo2->setFont(f);
    if (readOnly) {
        setColours(m_stInfo2, NoticeText, &NoticeBack);
        m_stInfo2->setText(tx::ResourceReadOnly);
    } else {
        setColours(m_stInfo2, Qt::white, &Green);
        m_stInfo2->clear();
    }
}

// Keeps the read-only notice and the editors' state in step; use this instead of calling either
// alone.
void EditSessionPage::SetEditMode(bool editable) {
    setInfo2(!editable);
    m_state.SetEditMode(m_editors, editable);
}

// Each kind has at most one marked box, and null just removes the mark. The old label is reset
// before the new one is coloured, so marking the same box again leaves it highlighted.
void EditSessionPage::mark(ElementKind kind, QLineEdit* box) {
    auto label = [this](QLineEdit* b) { return b ? findChild<QLabel*>(b->objectName() + "Label") : nullptr; };
    if (QLabel* old = label(m_marked[idx(kind)])) setColours(old, Red, nullptr);
    m_marked[idx(kind)] = box;
    if (QLabel* now = label(box)) setColours(now, Navy, &Yellow);
}

void EditSessionPage::leAllClick(QLineEdit* box) {
    ElementKind kind;
    int slot;
    // The parse comes last in the test, and kind and slot are valid only once it has succeeded.
    if (!box || !m_state.DeviceSession || !parseBoxName(box->objectName(), kind, slot)) return;
    setInfo2(false);
    mark(kind, box);
    m_state.SelectDeviceElement(m_editors, kind, slot);
}

void EditSessionPage::resourceListClick(ElementKind kind) {
    QListWidget* list = m_lists[idx(kind)];
    const int row = list->currentRow();
    if (list->count() == 0 || row < 0 || !m_state.ResourceSession) return;
    // The row serves as the slot because FillResourceLists adds one item per slot, in slot order.
    ShowReadOnly(*m_state.ResourceSession, kind, row);
}

// Shows an element that must not be edited. Editing is switched off before anything is displayed,
// and no device box stays marked for this kind. The session's address is kept in ShownSession, so
// the session has to outlive the display.
void EditSessionPage::ShowReadOnly(TSession& session, ElementKind kind, int slot) {
    SetEditMode(false);
    // leAllChange compares this with DeviceSession to tell whether a resource element is on show.
    m_state.ShownSession = &session;
    mark(kind, nullptr);
    // Without editors the state, the notice and the mark have still been updated.
    if (!m_editors) return;
    switch (kind) {
    case ElementKind::Preset:
        m_editors->ShowPreset(slot, session);
        break;
    case ElementKind::Pattern:
        m_editors->ShowPattern(slot, session);
        break;
    case ElementKind::Rhythm:
        m_editors->ShowRhythm(slot, session);
        break;
    case ElementKind::ChordSeq:
        m_editors->ShowChordSeq(slot, session);
        break;
    }
}

void EditSessionPage::lbResSelectionChange(QListWidget* list) {
    // There may be no current item, for instance in an empty list; the comment shown then stays.
    if (QListWidgetItem* item = list->currentItem()) ShowNameComment(item->text());
}

void EditSessionPage::leAllChange(QLineEdit* box) {
    // A rename never unlocks the editors while they show a resource element: that element stays
    // read-only until a box, a drop or a page change brings a device element back.
    m_state.ResourceShown = m_state.ShownSession && m_state.ShownSession != m_state.DeviceSession;
    ElementKind kind;
    int slot;
    // Tested after ResourceShown is refreshed, so a refill updates that flag but writes no name
    // and reports no change.
    if (m_state.FillingBoxes || !m_state.DeviceSession || !parseBoxName(box->objectName(), kind, slot))
        return;
    element(*m_state.DeviceSession, kind, slot).Name = box->text().toStdString();
    box->setToolTip(box->text());
    ShowNameComment(box->text());
    if (m_state.ElementChanged) m_state.ElementChanged(kind, slot, QLatin1String(tx::ChangeRename));
}

// Writes the names of the device session into the boxes of one kind; DeviceSession must be set.
// Ends by having the session renumber that kind, so callers that have moved elements need no extra
// step.
void EditSessionPage::FillBoxes(ElementKind kind) {
    FillingGuard filling(m_state.FillingBoxes);
    TSession& device = *m_state.DeviceSession;
    const int k = idx(kind);
    for (int slot = 0; slot < SlotCounts[k]; ++slot) {
        // A long name shows its start; the whole name is in the tool tip.
        ElementBox* b = m_boxes[k][slot];
        // leAllChange returns early during a fill, so the tool tip it would normally set is set
        // below.
        b->setText(elementName(device, kind, slot));
        b->setCursorPosition(0);
        b->setToolTip(b->text());
    }
    device.Renumber(kind);
}

void EditSessionPage::FillDeviceBoxes() {
    FillingGuard filling(m_state.FillingBoxes);
    for (ElementKind kind : Kinds)
        FillBoxes(kind);
}

void EditSessionPage::FillResourceLists() {
    if (!m_state.ResourceFileLoaded || !m_state.ResourceSession) return;
    for (ElementKind kind : Kinds) {
        QListWidget* list = m_lists[idx(kind)];
        // Clearing a list with a selection would otherwise run lbResSelectionChange in the middle
        // of the refill.
        const QSignalBlocker quiet(list);
        list->clear();
        for (int slot = 0; slot < SlotCounts[idx(kind)]; ++slot)
            list->addItem(elementName(*m_state.ResourceSession, kind, slot));
    }
}

// Uses the click handler for all four kinds, not just the visible tab, so that the hidden tabs
// have a marked box too.
void EditSessionPage::SelectFirstElements() {
    for (ElementKind kind : Kinds)
        leAllClick(box(kind, 0));
}

// Like SelectFirstElements, but returns to the slot each kind had last.
void EditSessionPage::SelectCurrentElements() {
    for (ElementKind kind : Kinds)
        leAllClick(box(kind, m_state.CurrentSlot(kind)));
}

// A plain click on a number chooses the output number for its kind: the third rhythm label is slot
// 2, so RhyOutNum becomes 21 + 2 = 23. Clicks with a modifier key are left out because Shift with
// a mouse button sends the element.
void EditSessionPage::SubLabelAllClick(QLabel* label) {
    ElementKind kind;
    int slot;
    if (m_state.CtrlDown || m_state.ShiftDown || m_state.AltDown || !label ||
        !parseBoxName(label->objectName(), kind, slot))
        return;
    const int number = FirstNumbers[idx(kind)] + slot;
    switch (kind) {
    case ElementKind::Preset:
        return; // a single device buffer: nothing to choose
    case ElementKind::Pattern:
        m_state.PatOutNum = number;
        break;
    case ElementKind::Rhythm:
        m_state.RhyOutNum = number;
        break;
    case ElementKind::ChordSeq:
        m_state.SeqOutNum = number;
        break;
    }
    emit outNumberChanged(kind, number);
}

// Shift alone with the left or right button asks for a send. The signal's last value is true for
// the right button, the one the element send's hint names for saving to flash.
void EditSessionPage::SubLabelAllMouseDown(QLabel* label, Qt::MouseButton button) {
    ElementKind kind;
    int slot;
    if (!m_state.ShiftDown || m_state.CtrlDown || m_state.AltDown ||
        (button != Qt::LeftButton && button != Qt::RightButton) || !label ||
        !parseBoxName(label->objectName(), kind, slot))
        return;
    emit sendElementRequested(kind, slot, button == Qt::RightButton);
}

// Decides whether a drop is allowed, and dropOnBox asks it again before acting. A box takes the
// resource list of its own kind, another box of that kind, or an outside source that offers that
// kind; it refuses itself.
bool EditSessionPage::leAllDragOver(QLineEdit* box, QObject* source) const {
    ElementKind kind;
    int slot;
    if (!box || !source || source == box || !parseBoxName(box->objectName(), kind, slot)) return false;
    if (source == m_lists[idx(kind)]) return true;
    if (OfferedKind && !qobject_cast<ElementBox*>(source))
        if (const std::optional<ElementKind> offered = OfferedKind(source)) return *offered == kind;
    ElementKind sourceKind;
    int sourceSlot;
    return qobject_cast<ElementBox*>(source) && parseBoxName(source->objectName(), sourceKind, sourceSlot) &&
           sourceKind == kind;
}

// For callers without a drop event: Ctrl is taken from the shared state instead of the event's
// modifiers.
void EditSessionPage::leAllDragDrop(QLineEdit* box, QObject* source) {
    dropOnBox(box, source, m_state.CtrlDown);
}

// Carries out a drop in a fixed order: check, take the outside offer, copy or swap, refill and
// reparse, select the target, report once. Only drags between boxes look at `copy`: true
// duplicates the source, false exchanges the two.
void EditSessionPage::dropOnBox(QLineEdit* target, QObject* source, bool copy) {
    ElementKind kind;
    int t;
    if (!m_state.DeviceSession || !leAllDragOver(target, source) ||
        !parseBoxName(target->objectName(), kind, t))
        return;
    const int k = idx(kind);
    // t moves on while list items are copied, but the report must name the box dropped on. With 20
    // pattern slots, a drop of three items on slot 18 fills 18 and 19, loses the third and ends
    // with t at 20, while targetSlot is still 18.
    const int targetSlot = t;
    TSession& device = *m_state.DeviceSession;
    QListWidget* list = m_lists[k];
    // An element offered from outside the page is read now; one that cannot be used changes nothing.
    std::optional<ElementOffer> offer;
    if (source != list && !qobject_cast<ElementBox*>(source)) {
        if (TakeOffer) offer = TakeOffer(source);
        if (!offer || !offer->session) return;
    }
    // A drop from a list or from outside is reported as a drop even with Ctrl held.
    const QString what = QLatin1String(source == list || offer ? tx::ChangeDrop
                                       : copy                  ? tx::ChangeCopy
                                                               : tx::ChangeSwap);
    if (offer) {
        copyElement(*offer->session, offer->slot, device, t, kind);
    } else if (source == list) {
        if (!m_state.ResourceSession) return;
        // Selected items land packed, in list order, from the target on; what passes the last slot is
        // dropped.
        for (int j = 0; j < list->count() && t < SlotCounts[k]; ++j)
            if (list->item(j)->isSelected()) copyElement(*m_state.ResourceSession, j, device, t++, kind);
    } else {
        ElementKind sourceKind;
        int s;
        // The result needs no check: for a source that is a box, leAllDragOver has already parsed
        // this name and compared its kind.
        parseBoxName(source->objectName(), sourceKind, s);
        if (copy)
            copyElement(device, s, device, t, kind);
        else
            swapElements(device, s, t, kind);
    }
    {
        // The inner scope ends the guard before the selection below, so changes made from there on
        // count as the user's again. Boxes are filled and elements renumbered before the parse.
        FillingGuard filling(m_state.FillingBoxes);
        FillBoxes(kind);
        switch (kind) {
        case ElementKind::Preset:
            break;
        case ElementKind::Pattern:
            device.ParsePatterns(false);
            break;
        case ElementKind::Rhythm:
            device.ParseRhythms(false);
            break;
        case ElementKind::ChordSeq:
            device.ParseChordSeqs(false);
            break;
        }
        // Presets are left out because their list is refilled at the end, which drops the
        // selection as well.
        if (kind != ElementKind::Preset) list->clearSelection();
    }
    // The marked box takes the keyboard focus, so that typing renames the element shown selected
    // (after a drag the focus would otherwise stay on the box the drag started from).
    target->setFocus(Qt::OtherFocusReason);
    // Also takes down the read-only notice if a resource element was on show before the drop.
    leAllClick(target);
    if (m_state.ElementChanged) m_state.ElementChanged(kind, targetSlot, what);
    if (kind == ElementKind::Preset) {
        // Refilling with the same names clears the selection.
        QStringList names;
        // The texts are copied first because clear() deletes the items.
        for (int j = 0; j < list->count(); ++j)
            names << list->item(j)->text();
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(names);
    }
}

void EditSessionPage::pcEditChange(int index) {
    // The tab widget reports -1 when it has no current tab.
    if (index < 0 || index >= 4) return;
    const ElementKind kind = Kinds[index];
    m_lists[index]->clearSelection();
    // Goes back to the kind's last device slot, so a resource element viewed earlier on that tab
    // does not stay on show.
    if (QLineEdit* b = box(kind, m_state.CurrentSlot(kind))) {
        b->setFocus();
        leAllClick(b);
    }
    // Sent last, so listeners find the new tab's element already selected.
    emit subPageChanged(index);
}

// Returns the visible tab to its current device element, so that no list selection or read-only
// view is left behind when the page is left.
void EditSessionPage::LeaveEditPage() {
    const int index = m_pcEdit->currentIndex();
    if (index < 0) return;
    if (!m_lists[index]->selectedItems().isEmpty()) m_lists[index]->clearSelection();
    if (QLineEdit* b = box(Kinds[index], m_state.CurrentSlot(Kinds[index]))) {
        // Focus goes only to a box that can be seen and used; the selection below is made in
        // either case.
        if (b->isVisible() && b->isEnabled()) b->setFocus();
        leAllClick(b);
    }
}

} // namespace zolt
