// The Library page in the window: a found element shown read-only as a resource element is, put into
// a device slot through the boxes' drop path, its file opened as the Resource file, and the selected
// device element looked up. Every found element is read from its file when it is used.

#include "app/AppTexts.h"
#include "app/LibraryPage.h"
#include "app/Main.h"

#include "editors/EditSessionPage.h"
#include "files/ProgramDir.h"
#include "library/Library.h"

#include <QLayout>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace zolt {

namespace at = apptexts;

namespace {

// Connects the Library page's requests to the rest of the window. Showing and using an element
// both end in TakeLibraryElement, which reads it afresh from its file into the matching slot of
// m_librarySession and hands back that session and slot. The show command displays the offer
// itself, while the use command lets the edit page's drop path fetch it through TakeOffer. Opening
// as Resource file loads the whole file instead, and the where-else command hands the page a hash
// of the selected device element. m_libraryPage is null until LibraryView builds it, so code that
// may run earlier tests it first.
constexpr int SlotCounts[4] = {PresetSlots, PatternSlots, RhythmSlots, ChordSeqSlots};

// The slot counts from 0 within its kind, unlike the element number the user sees. ChordSeq leaves
// the switch and is served by the return below it, so every path returns a reference.
TElement& ElementAt(TSession& s, ElementKind kind, int slot) {
    switch (kind) {
    case ElementKind::Preset:
        return *s.Presets.at(size_t(slot));
    case ElementKind::Pattern:
        return *s.Patterns.at(size_t(slot));
    case ElementKind::Rhythm:
        return *s.Rhythms.at(size_t(slot));
    case ElementKind::ChordSeq:
        break;
    }
    return *s.ChordSeqs.at(size_t(slot));
}

// "pattern 23 "Bass"", as the page names an element.
QString Describe(ElementKind kind, int number, const QString& name) {
    // The name goes in last: each arg() fills the lowest marker left in the whole text, so a name
    // holding "%1" would be altered by any argument that came after it.
    return QStringLiteral("%1 %2 \"%3\"").arg(at::LibKindWords.value(int(kind))).arg(number).arg(name);
}

} // namespace

// A library file given in the options wins over the default path.
QString TfMain::LibraryFile() const {
    if (!m_options.libraryFile.isEmpty()) return m_options.libraryFile;
    // The member ProgramDir hides the function of the same name here, hence the zolt:: prefix. The
    // function is used as long as the member is still empty.
    return DefaultLibraryPath(ProgramDir.isEmpty() ? zolt::ProgramDir(m_options.programDir) : ProgramDir);
}

// Builds the page on the first call and returns the same one afterwards.
LibraryPage* TfMain::LibraryView() {
    if (m_libraryPage) return m_libraryPage;
    m_libraryPage = new LibraryPage(m_dialogs, LibraryFile());
    m_libraryHolder->layout()->addWidget(m_libraryPage);
    // Needed only when the holder is already on the screen; otherwise the page appears together
    // with its holder.
    if (m_libraryHolder->isVisible()) m_libraryPage->show();
    connect(m_libraryPage, &LibraryPage::showRequested, this, [this] { bLibShowClick(); });
    connect(m_libraryPage, &LibraryPage::useRequested, this, [this] { bLibUseClick(); });
    connect(m_libraryPage, &LibraryPage::openRequested, this, [this] { bLibOpenResourceClick(); });
    connect(m_libraryPage, &LibraryPage::whereElseRequested, this, [this] { bLibWhereElseClick(); });
    // Works only after m_libraryPage is set, since it returns at once while that is null.
    ShowWhereElseCaption();
    return m_libraryPage;
}

// Takes the entry selected in the results list; the edit page's TakeOffer hook and bLibShowClick
// come through here. With nothing selected the user is told, but without a page the result is just
// empty.
std::optional<ElementOffer> TfMain::TakeLibraryElement() {
    if (!m_libraryPage) return std::nullopt;
    const std::optional<LibraryElement> entry = m_libraryPage->currentEntry();
    if (!entry) {
        m_dialogs.message(at::LibNoneSelected);
        return std::nullopt;
    }
    return TakeLibraryElement(*entry);
}

// Copies the entry's element, read anew, into the slot of m_librarySession that it has in its own
// file. An empty result means there is nothing to use: an unusable element and a value that does
// not convert are reported to the user, a missing library or a different number of lines is not.
std::optional<ElementOffer> TfMain::TakeLibraryElement(const LibraryElement& entry) {
    Library* library = m_libraryPage ? m_libraryPage->library() : nullptr;
    if (!library) return std::nullopt;
    const FreshElement fresh = library->readElement(entry);
    // The library indexed the file again (or let it go): the list follows, once the drop that asked
    // for the element is over.
    if (fresh.status != FreshElement::Fresh)
        QTimer::singleShot(0, m_libraryPage, [page = m_libraryPage] { page->Refresh(); });
    // Asked separately from the status above: a refresh of the list does not by itself stop the
    // element from being taken.
    if (!fresh.usable()) {
        m_dialogs.message(fresh.message);
        return std::nullopt;
    }
    const int slot = entry.slot();
    TElement& e = ElementAt(*m_librarySession, entry.kind, slot);
    const std::vector<TStrLine*> lines = e.LineObjects();
    // Compared before the first line is written, so a mismatch leaves the slot as it was.
    if (int(lines.size()) != fresh.lines.size()) return std::nullopt;
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i]->Line = fresh.lines[int(i)].toStdString();
    e.Name = fresh.fullName.toStdString();
    e.DumpHeader = fresh.dumpHeader.toStdString();
    // A line that does not convert arrives here as ConvertError; the user sees its text and no
    // offer is made.
    try {
        e.ParseLine(true);
    } catch (const ConvertError& error) {
        m_dialogs.message(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    // Set only once the element is complete. bLibUseClick clears it before its drop and reads it
    // afterwards.
    m_libraryTaken = true;
    return ElementOffer{m_librarySession.get(), slot};
}

void TfMain::bLibShowClick() {
    const std::optional<ElementOffer> offer = TakeLibraryElement();
    if (!offer) return;
    // The offer carries only session and slot, so the kind comes from the entry. It is still there
    // to dereference: the take has just found it, and a refresh it asked for waits for the event
    // loop.
    const LibraryElement entry = *m_libraryPage->currentEntry();
    EditSessionPage* page = EditPage();
    m_pcMain->setCurrentIndex(1);
    // The edit page's sub-pages stand in the order of ElementKind, so the kind serves as their
    // index.
    m_pcEdit->setCurrentIndex(int(entry.kind));
    page->ShowReadOnly(*offer->session, entry.kind, offer->slot);
    page->ShowNameComment(QString::fromStdString(ElementAt(*offer->session, entry.kind, offer->slot).Name));
}

// Asks for a target number and drops the current entry on that slot's box. Cancelling the prompt
// or typing a number out of range changes nothing.
void TfMain::bLibUseClick() {
    if (!m_libraryPage) return;
    const std::optional<LibraryElement> entry = m_libraryPage->currentEntry();
    if (!entry) {
        m_dialogs.message(at::LibNoneSelected);
        return;
    }
    const ElementKind kind = entry->kind;
    // Both ends are included. A kind with 10 slots numbered from 5 would run from 5 to 14, and
    // typing 7 would mean slot 2.
    const int first = FirstElementNumber(kind), last = first + SlotCounts[int(kind)] - 1;
    // The prompt proposes the device slot now selected, turned into a number by adding first.
    const std::optional<QString> typed =
        m_dialogs.text(at::LibUseTitle, at::LibUsePrompt(at::LibKindWords.value(int(kind)), first, last),
                       QString::number(first + editpage::CurrentSlot(m_state, kind)));
    if (!typed) return;
    bool ok = false;
    const int number = typed->trimmed().toInt(&ok);
    // ok is false for empty text, for text that is no number and for a number too large for an
    // int.
    if (!ok || number < first || number > last) {
        m_dialogs.message(at::LibBadSlot(*typed, first, last));
        return;
    }
    // The same drop as a drag of the entry onto the box; the page comes to the front when it took.
    EditSessionPage* page = EditPage();
    // Cleared just before the drop, because the flag is how this method learns the outcome.
    // EditPage() has to come first, as building that page installs the TakeOffer hook the drop
    // uses.
    m_libraryTaken = false;
    page->leAllDragDrop(page->box(kind, number - first), m_libraryPage->resultsView());
    if (!m_libraryTaken) return; // not used (the user has been told why)
    m_pcMain->setCurrentIndex(1);
    m_pcEdit->setCurrentIndex(int(kind));
}

// Loads the whole file the entry came from as the Resource file, then selects the entry in it.
void TfMain::bLibOpenResourceClick() {
    Library* library = m_libraryPage ? m_libraryPage->library() : nullptr;
    if (!library) return;
    const std::optional<LibraryElement> entry = m_libraryPage->currentEntry();
    if (!entry) {
        m_dialogs.message(at::LibNoneSelected);
        return;
    }
    const FreshElement fresh = library->readElement(*entry);
    // The refresh can run at once here, as no drop is under way, and entry is held by value while
    // the list is refilled.
    if (fresh.status != FreshElement::Fresh) m_libraryPage->Refresh();
    // Only a vanished element stops the command; a changed one is opened and noted in the status
    // strip at the end.
    if (fresh.status == FreshElement::Gone) {
        m_dialogs.message(fresh.message);
        return;
    }
    const QString before = ResourceFileName;
    OpenResourceSessionFile(entry->file);
    // OpenResourceSessionFile sets ResourceFileName only after a successful load, so a name that
    // still differs from the entry's file shows that nothing was opened.
    if (ResourceFileName != entry->file && before != entry->file) return; // not opened; the user was told
    EditSessionPage* page = EditPage();
    m_pcMain->setCurrentIndex(1);
    m_pcEdit->setCurrentIndex(int(entry->kind));
    // The entry is selected in the Resource list and shown, as a click on it shows it.
    if (QListWidget* list = page->resourceList(entry->kind); list && entry->slot() < list->count()) {
        // Setting the row from code does not raise itemClicked, so the element is shown
        // explicitly.
        list->setCurrentRow(entry->slot());
        page->ShowReadOnly(ResourceSession(), entry->kind, entry->slot());
    }
    if (fresh.status == FreshElement::Changed) ShowStatus(at::LibChangedNote(fresh.message));
}

// Before the edit page is built the first kind counts as selected. The clamp also turns the -1 of
// a tab widget without a current page into 0.
std::pair<ElementKind, int> TfMain::SelectedDeviceElement() const {
    const int index = m_pcEdit ? m_pcEdit->currentIndex() : 0;
    const ElementKind kind = editpage::Kinds[std::clamp(index, 0, 3)];
    return {kind, editpage::CurrentSlot(m_state, kind)};
}

void TfMain::ShowWhereElseCaption() {
    if (!m_libraryPage) return;
    const auto [kind, slot] = SelectedDeviceElement();
    const TElement& e = ElementAt(*m_deviceSession, kind, slot);
    m_libraryPage->SetWhereElseCaption(Describe(kind, e.Number(), QString::fromStdString(e.Name)));
}

// Goes through LibraryView, so it also works when the Library page has not been opened yet.
void TfMain::bLibWhereElseClick() {
    LibraryPage* page = LibraryView();
    const auto [kind, slot] = SelectedDeviceElement();
    const TElement& e = ElementAt(*m_deviceSession, kind, slot);
    // The hash is taken from the element as the device session holds it in memory, not as some
    // file has it.
    page->ShowSame(Describe(kind, e.Number(), QString::fromStdString(e.Name)), kind,
                   IndexedValuesHash(e, kind));
    if (m_pcMain->currentIndex() != LibraryPageIndex) m_pcMain->setCurrentIndex(LibraryPageIndex);
}

} // namespace zolt
