// The Library page in the window: a found element shown read-only as a resource element is, put into
// a device slot through the drop path of the boxes, its file opened as the Resource file, and the
// selected device element looked up. Every found element is read from its file when it is used.

#include "app/LibraryTab.h"

#include "app/AppTexts.h"
#include "app/EditPage.h"
#include "app/LibraryPage.h"
#include "app/PageParts.h"
#include "editors/EditSessionPage.h"
#include "library/Library.h"
#include "workspace/EditorState.h"
#include "workspace/FileCommands.h"
#include "workspace/SessionDocument.h"

#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace zolt {

namespace at = apptexts;

namespace {

constexpr int SlotCounts[4] = {PresetSlots, PatternSlots, RhythmSlots, ChordSeqSlots};

// "pattern 23 "Bass"", as the page names an element.
QString Describe(ElementKind kind, int number, const QString& name) {
    return QStringLiteral("%1 %2 \"%3\"").arg(at::LibKindWords.value(int(kind))).arg(number).arg(name);
}

} // namespace

LibraryTab::LibraryTab(SessionDocument& document, EditorState& state, EditPage& edit, FileCommands& files,
                       Dialogs& dialogs, std::function<QString()> libraryFile, QObject* parent)
    : QObject(parent), m_doc(document), m_state(state), m_edit(edit), m_files(files), m_dialogs(dialogs),
      m_libraryFile(std::move(libraryFile)) {
    m_holder = new LazyPage(QStringLiteral("tsLibrary"), [this]() -> QWidget* {
        m_page = new LibraryPage(m_dialogs, m_libraryFile());
        connect(m_page, &LibraryPage::showRequested, this, [this] { bLibShowClick(); });
        connect(m_page, &LibraryPage::useRequested, this, [this] { bLibUseClick(); });
        connect(m_page, &LibraryPage::openRequested, this, [this] { bLibOpenResourceClick(); });
        connect(m_page, &LibraryPage::whereElseRequested, this, [this] { bLibWhereElseClick(); });
        ShowWhereElseCaption();
        return m_page;
    });
    // The library's found elements drop on the boxes as Resource list items do.
    m_edit.OfferedKind = [this](QObject* source) -> std::optional<ElementKind> {
        if (!m_page || source != m_page->resultsView()) return std::nullopt;
        if (const std::optional<LibraryElement> e = m_page->currentEntry()) return e->kind;
        return std::nullopt;
    };
    m_edit.TakeOffer = [this](QObject* source) -> std::optional<ElementOffer> {
        if (!m_page || source != m_page->resultsView()) return std::nullopt;
        return TakeElement();
    };
}

QWidget* LibraryTab::holder() const {
    return m_holder;
}

LibraryPage* LibraryTab::View() {
    m_holder->content();
    return m_page;
}

void LibraryTab::Shown() {
    View();
    ShowWhereElseCaption();
}

std::optional<ElementOffer> LibraryTab::TakeElement() {
    if (!m_page) return std::nullopt;
    const std::optional<LibraryElement> entry = m_page->currentEntry();
    if (!entry) {
        m_dialogs.message(at::LibNoneSelected);
        return std::nullopt;
    }
    return TakeElement(*entry);
}

std::optional<ElementOffer> LibraryTab::TakeElement(const LibraryElement& entry) {
    Library* library = m_page ? m_page->library() : nullptr;
    if (!library) return std::nullopt;
    const FreshElement fresh = library->readElement(entry);
    // The library indexed the file again (or let it go): the list follows, once the drop that asked
    // for the element is over.
    if (fresh.status != FreshElement::Fresh)
        QTimer::singleShot(0, m_page, [page = m_page] { page->Refresh(); });
    if (!fresh.usable()) {
        m_dialogs.message(fresh.message);
        return std::nullopt;
    }
    const int slot = entry.slot();
    TElement& e = m_doc.LibrarySession().Element(entry.kind, slot);
    const std::vector<TStrLine*> lines = e.LineObjects();
    if (int(lines.size()) != fresh.lines.size()) return std::nullopt;
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i]->Line = fresh.lines[int(i)].toStdString();
    e.Name = fresh.fullName.toStdString();
    e.DumpHeader = fresh.dumpHeader.toStdString();
    try {
        e.ParseLine(true);
    } catch (const ConvertError& error) {
        m_dialogs.message(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    m_taken = true;
    return ElementOffer{&m_doc.LibrarySession(), slot};
}

void LibraryTab::bLibShowClick() {
    const std::optional<ElementOffer> offer = TakeElement();
    if (!offer) return;
    const LibraryElement entry = *m_page->currentEntry();
    m_edit.ShowReadOnly(*offer->session, entry.kind, offer->slot);
    m_edit.Page()->ShowNameComment(
        QString::fromStdString(offer->session->Element(entry.kind, offer->slot).Name));
}

void LibraryTab::bLibUseClick() {
    if (!m_page) return;
    const std::optional<LibraryElement> entry = m_page->currentEntry();
    if (!entry) {
        m_dialogs.message(at::LibNoneSelected);
        return;
    }
    const ElementKind kind = entry->kind;
    const int first = FirstElementNumber(kind), last = first + SlotCounts[int(kind)] - 1;
    const std::optional<QString> typed =
        m_dialogs.text(at::LibUseTitle, at::LibUsePrompt(at::LibKindWords.value(int(kind)), first, last),
                       QString::number(first + m_state.CurrentSlot(kind)));
    if (!typed) return;
    bool ok = false;
    const int number = typed->trimmed().toInt(&ok);
    if (!ok || number < first || number > last) {
        m_dialogs.message(at::LibBadSlot(*typed, first, last));
        return;
    }
    // The same drop as a drag of the entry onto the box; the page comes to the front when it took.
    EditSessionPage* page = m_edit.Page();
    m_taken = false;
    page->leAllDragDrop(page->box(kind, number - first), m_page->resultsView());
    if (!m_taken) return; // not used (the user has been told why)
    if (m_edit.ToFront) m_edit.ToFront();
    page->subPages()->setCurrentIndex(int(kind));
}

void LibraryTab::bLibOpenResourceClick() {
    Library* library = m_page ? m_page->library() : nullptr;
    if (!library) return;
    const std::optional<LibraryElement> entry = m_page->currentEntry();
    if (!entry) {
        m_dialogs.message(at::LibNoneSelected);
        return;
    }
    const FreshElement fresh = library->readElement(*entry);
    if (fresh.status != FreshElement::Fresh) m_page->Refresh();
    if (fresh.status == FreshElement::Gone) {
        m_dialogs.message(fresh.message);
        return;
    }
    const QString before = m_doc.ResourceFileName();
    m_files.OpenResource(entry->file);
    if (m_doc.ResourceFileName() != entry->file && before != entry->file)
        return; // not opened; the user was told
    EditSessionPage* page = m_edit.Page();
    if (m_edit.ToFront) m_edit.ToFront();
    page->subPages()->setCurrentIndex(int(entry->kind));
    // The entry is selected in the Resource list and shown, as a click on it shows it.
    if (QListWidget* list = page->resourceList(entry->kind); list && entry->slot() < list->count()) {
        list->setCurrentRow(entry->slot());
        page->ShowReadOnly(m_doc.ResourceSession(), entry->kind, entry->slot());
    }
    if (fresh.status == FreshElement::Changed)
        if (m_state.ShowStatus) m_state.ShowStatus(at::LibChangedNote(fresh.message));
}

std::pair<ElementKind, int> LibraryTab::SelectedDeviceElement() const {
    const ElementKind kind = m_edit.ShownKind();
    return {kind, m_state.CurrentSlot(kind)};
}

void LibraryTab::ShowWhereElseCaption() {
    if (!m_page) return;
    const auto [kind, slot] = SelectedDeviceElement();
    const TElement& e = m_doc.DeviceSession().Element(kind, slot);
    m_page->SetWhereElseCaption(Describe(kind, e.Number(), QString::fromStdString(e.Name)));
}

void LibraryTab::bLibWhereElseClick() {
    LibraryPage* page = View();
    const auto [kind, slot] = SelectedDeviceElement();
    const TElement& e = m_doc.DeviceSession().Element(kind, slot);
    page->ShowSame(Describe(kind, e.Number(), QString::fromStdString(e.Name)), kind,
                   IndexedValuesHash(e, kind));
    if (ToFront) ToFront();
}

} // namespace zolt
