#include "app/LibraryPage.h"

#include "app/AppTexts.h"
#include "editors/ElementWidgets.h"
#include "files/Dialogs.h"
#include "library/LibraryTexts.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace zolt {

Q_LOGGING_CATEGORY(lcLibraryPage, "zolt.library.window", QtWarningMsg)

namespace at = apptexts;

QStringList LibrarySearchWords(const QString& typed) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return typed.split(blanks, Qt::SkipEmptyParts);
}

// ---------------------------------------------------------------------------------------------------
// The table of elements found

void LibraryResultsModel::setEntries(std::vector<LibraryElement> entries, int limit) {
    beginResetModel();
    m_entries = std::move(entries);
    if (int(m_entries.size()) > limit) m_entries.resize(size_t(limit));
    endResetModel();
}

const LibraryElement* LibraryResultsModel::entry(int row) const {
    return row >= 0 && row < int(m_entries.size()) ? &m_entries[size_t(row)] : nullptr;
}

int LibraryResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

int LibraryResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(at::LibColumns.size());
}

QVariant LibraryResultsModel::data(const QModelIndex& index, int role) const {
    const LibraryElement* e = entry(index.row());
    if (!e) return {};
    if (role == Qt::ToolTipRole && index.column() == 4) return e->file;
    if (role == Qt::TextAlignmentRole && (index.column() == 3 || index.column() == 5))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case 0:
        return e->name;
    case 1:
        return e->comment;
    case 2:
        return at::LibKindWords.value(int(e->kind));
    case 3:
        return e->number;
    case 4:
        return e->file;
    case 5:
        return e->same;
    }
    return {};
}

QVariant LibraryResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return at::LibColumns.value(section);
    if (role == Qt::ToolTipRole && section == 5) return at::HintLibSame;
    return {};
}

Qt::ItemFlags LibraryResultsModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                           : Qt::NoItemFlags;
}

QStringList LibraryResultsModel::mimeTypes() const {
    return {QString::fromLatin1(ElementMimeType)};
}

QMimeData* LibraryResultsModel::mimeData(const QModelIndexList&) const {
    auto* mime = new QMimeData;
    mime->setData(ElementMimeType, sourceName.toUtf8());
    return mime;
}

// ---------------------------------------------------------------------------------------------------
// The scan in a worker thread

LibraryScanner::~LibraryScanner() {
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

QString LibraryScanner::file() const {
    QMutexLocker lock(&m_fileLock);
    return m_file;
}

bool LibraryScanner::start(const QString& databasePath) {
    if (m_thread) return false;
    m_cancel = false;
    m_done = 0;
    m_total = 0;
    m_thread = QThread::create([this, databasePath] {
        ScanHooks hooks;
        hooks.progress = [this](int done, int total, const QString& file) {
            m_done = done;
            m_total = total;
            QMutexLocker lock(&m_fileLock);
            m_file = file;
        };
        hooks.cancelled = [this] { return m_cancel.load(); };
        m_summary = ScanLibrary(databasePath, hooks);
    });
    // Told on this object's thread once the worker has ended; the summary is read only then.
    connect(m_thread, &QThread::finished, this, [this] {
        m_thread->deleteLater();
        m_thread = nullptr;
        emit finished(m_summary);
    });
    m_thread->start();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The page

namespace {
template <class W> W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}
} // namespace

LibraryPage::LibraryPage(Dialogs& dialogs, const QString& path, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_path(path) {
    setObjectName(QStringLiteral("LibraryPage"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 6, 8, 6);
    v->setSpacing(4);

    // Folders and scan
    auto* top = new QGridLayout;
    top->setHorizontalSpacing(6);
    top->setVerticalSpacing(3);
    top->addWidget(new QLabel(at::LibFolders, this), 0, 0);
    m_folders = named(new QListWidget(this), QStringLiteral("lbLibFolders"));
    m_folders->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_folders->setFixedHeight(74);
    top->addWidget(m_folders, 1, 0, 3, 1);
    m_add = named(new QPushButton(at::LibAddFolder, this), QStringLiteral("bLibAddFolder"));
    m_remove = named(new QPushButton(at::LibRemoveFolder, this), QStringLiteral("bLibRemoveFolder"));
    m_scan = named(new QPushButton(at::LibScan, this), QStringLiteral("bLibScan"));
    m_scan->setToolTip(at::HintLibScan);
    m_cancel = named(new QPushButton(at::CancelCaption, this), QStringLiteral("bLibCancel"));
    m_cancel->setEnabled(false);
    top->addWidget(m_add, 1, 1);
    top->addWidget(m_remove, 2, 1);
    top->addWidget(m_scan, 1, 2);
    top->addWidget(m_cancel, 2, 2);
    m_progress = named(new QProgressBar(this), QStringLiteral("prgLibScan"));
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->hide();
    top->addWidget(m_progress, 3, 1, 1, 2);
    top->setColumnStretch(0, 1);
    v->addLayout(top);
    m_scanText = named(new QLabel(this), QStringLiteral("lLibScan"));
    m_scanText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    v->addWidget(m_scanText);
    m_status = named(new QLabel(this), QStringLiteral("lLibStatus"));
    // Paths and names are the user's text: never read as markup.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    // Room for the lines a scan reports, whether or not there are any: the search field and the list
    // below stay where the user is about to click when a scan starts or ends.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_status->setFixedHeight(StatusLines * m_status->fontMetrics().lineSpacing() + 2);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status->setStyleSheet(QStringLiteral("color: #9F0000;"));
    v->addWidget(m_status);

    // Search
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(at::LibSearch, this));
    m_search = named(new QLineEdit(this), QStringLiteral("leLibSearch"));
    m_search->setToolTip(at::HintLibSearch);
    m_search->setClearButtonEnabled(true);
    row->addWidget(m_search, 1);
    m_kinds = new QButtonGroup(this);
    for (int i = 0; i < at::LibKinds.size(); ++i) {
        auto* r = named(new QRadioButton(at::LibKinds[i], this), QStringLiteral("rgLibKind%1").arg(i));
        m_kinds->addButton(r, i);
        row->addWidget(r);
    }
    m_kinds->button(0)->setChecked(true);
    v->addLayout(row);

    m_model = new LibraryResultsModel(this);
    m_results = named(new QTableView(this), QStringLiteral("sgLibResults"));
    m_model->sourceName = m_results->objectName();
    m_results->setModel(m_model);
    m_results->setToolTip(at::HintLibResults);
    m_results->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setDragEnabled(true);
    m_results->setDragDropMode(QAbstractItemView::DragOnly);
    m_results->setDefaultDropAction(Qt::CopyAction);
    m_results->setWordWrap(false);
    m_results->setAlternatingRowColors(true);
    m_results->verticalHeader()->hide();
    m_results->verticalHeader()->setDefaultSectionSize(20);
    m_results->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* h = m_results->horizontalHeader();
    const int widths[] = {180, 200, 70, 40, 0, 50};
    for (int c = 0; c < 6; ++c)
        if (widths[c]) m_results->setColumnWidth(c, widths[c]);
    h->setSectionResizeMode(4, QHeaderView::Stretch);
    h->setStretchLastSection(false);
    m_results->setTextElideMode(Qt::ElideLeft); // a path's end tells files apart
    v->addWidget(m_results, 1);

    auto* actions = new QHBoxLayout;
    m_show = named(new QPushButton(at::LibShow, this), QStringLiteral("bLibShow"));
    m_use = named(new QPushButton(at::LibUse, this), QStringLiteral("bLibUse"));
    m_openFile = named(new QPushButton(at::LibOpenResource, this), QStringLiteral("bLibOpenResource"));
    m_whereElse = named(new QPushButton(at::LibWhereElse, this), QStringLiteral("bLibWhereElse"));
    for (QPushButton* b : {m_show, m_use, m_openFile})
        actions->addWidget(b);
    // How many were found sits under the list, where its changing length moves no control (beside
    // the search field it narrowed the field and moved the kind buttons as the user typed).
    m_found = named(new QLabel(this), QStringLiteral("lLibFound"));
    m_found->setTextFormat(Qt::PlainText);
    m_found->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_found->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    actions->addWidget(m_found, 1);
    actions->addWidget(m_whereElse);
    v->addLayout(actions);

    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(SearchDelayMs);
    m_poll = new QTimer(this);
    m_poll->setInterval(100);

    connect(m_add, &QPushButton::clicked, this, [this] { bLibAddFolderClick(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { bLibRemoveFolderClick(); });
    connect(m_scan, &QPushButton::clicked, this, [this] { bLibScanClick(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { bLibCancelClick(); });
    connect(m_search, &QLineEdit::textEdited, this, [this] {
        m_sinceKey.start();
        m_keyToListMs = -1;
        m_debounce->start();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { Search(); });
    m_search->installEventFilter(this); // Down goes on into the list
    connect(m_debounce, &QTimer::timeout, this, [this] { Search(); });
    connect(m_kinds, &QButtonGroup::idClicked, this, [this] {
        m_sinceKey.start();
        Search();
    });
    connect(m_poll, &QTimer::timeout, this, [this] { pollScan(); });
    connect(&m_scanner, &LibraryScanner::finished, this, [this](const ScanSummary& s) { scanFinished(s); });
    connect(m_results, &QTableView::activated, this, [this] { emit showRequested(); });
    connect(m_show, &QPushButton::clicked, this, [this] { emit showRequested(); });
    connect(m_use, &QPushButton::clicked, this, [this] { emit useRequested(); });
    connect(m_openFile, &QPushButton::clicked, this, [this] { emit openRequested(); });
    connect(m_whereElse, &QPushButton::clicked, this, [this] { emit whereElseRequested(); });
}

Library* LibraryPage::library() {
    if (!m_library) open();
    return m_library->isOpen() ? m_library.get() : nullptr;
}

bool LibraryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && m_model->rowCount() > 0) {
            m_results->setFocus(Qt::TabFocusReason);
            if (!m_results->currentIndex().isValid()) m_results->selectRow(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LibraryPage::showEvent(QShowEvent* e) {
    // zoltctl may have changed the library while the page was hidden.
    if (m_library && !m_scanner.running()) {
        fillFolders();
        showCount();
    }
    library();
    QWidget::showEvent(e);
}

LibraryPage::~LibraryPage() {
    if (m_indexThread) {
        m_indexThread->wait();
        delete m_indexThread;
    }
}

void LibraryPage::LoadSearchIndex() {
    // A scan changes the library until its end (which makes the list again, and so asks again); after
    // a load that failed the database answers until the next scan.
    if (m_indexThread || m_scanner.running() || m_indexFailed) return;
    m_indexThread = QThread::create([this, path = m_path] { m_loadedIndex = LoadLibrarySearchIndex(path); });
    connect(m_indexThread, &QThread::finished, this, [this] {
        m_indexThread->deleteLater();
        m_indexThread = nullptr;
        LibrarySearchIndexPtr index = std::move(m_loadedIndex);
        if (!m_library) return;
        if (index)
            m_library->setSearchIndex(std::move(index));
        else
            m_indexFailed = true;
        // A new index is loaded when the library changed, here or in another program: the folders
        // and the count follow it as the list does.
        fillFolders();
        showCount();
        Refresh();
    });
    m_indexThread->start();
}

void LibraryPage::open() {
    m_library = std::make_unique<Library>(m_path);
    LibraryStatus status = m_library->open();
    // Asked only where a rebuild may happen: a file that is no database is never replaced.
    if (status.rebuildable() &&
        m_dialogs.question(at::LibRebuildTitle, at::LibRebuildQuestion(status.message)))
        status = m_library->open(true);
    const bool ok = status.ok();
    for (QWidget* w : std::initializer_list<QWidget*>{m_add, m_remove, m_scan, m_search, m_results, m_show,
                                                      m_use, m_openFile, m_whereElse})
        w->setEnabled(ok);
    for (QAbstractButton* b : m_kinds->buttons())
        b->setEnabled(ok);
    if (!ok) {
        ShowMessage(status.message);
        return;
    }
    // Searches never wait for the index in memory to be loaded: it is loaded in a worker thread now
    // and whenever the library changed, and the list is made again once it is there.
    m_library->setSearchIndexLoader([this] { LoadSearchIndex(); });
    LoadSearchIndex();
    fillFolders();
    showCount();
    if (!status.backup.isEmpty()) ShowMessage(librarytexts::RebuiltKept(status.backup));
}

void LibraryPage::ShowMessage(const QString& text) {
    // One message wraps; a report keeps one line per entry (a wrapped path would push the later
    // entries out of the lines kept for them).
    m_status->setWordWrap(!text.contains(QLatin1Char('\n')));
    m_status->setText(text);
    m_status->setToolTip(text); // the whole of a text longer than the lines the page keeps for it
}

void LibraryPage::showFound(const QString& text) {
    m_found->setText(text);
    m_found->setToolTip(text);
}

void LibraryPage::SetWhereElseCaption(const QString& element) {
    // The element's name is the user's text: an "&" in it is a character, never a mnemonic.
    QString shown = element;
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    m_whereElse->setText(at::LibWhereElseOf(shown));
}

void LibraryPage::fillFolders() {
    // The selection stays on the folders still there.
    QStringList selected;
    for (QListWidgetItem* item : m_folders->selectedItems())
        selected << item->text();
    m_folders->clear();
    if (Library* l = library()) m_folders->addItems(l->folders());
    for (int i = 0; i < m_folders->count(); ++i)
        if (selected.contains(m_folders->item(i)->text())) m_folders->item(i)->setSelected(true);
}

void LibraryPage::showCount() {
    if (Library* l = library()) m_scanText->setText(at::LibFileCount(l->fileCount()));
}

std::optional<ElementKind> LibraryPage::kindFilter() const {
    const int id = m_kinds->checkedId();
    if (id <= 0) return std::nullopt;
    return static_cast<ElementKind>(id - 1);
}

void LibraryPage::bLibAddFolderClick() {
    Library* l = library();
    if (!l) return;
    const std::optional<QString> dir = m_dialogs.directory(QString());
    if (!dir) return;
    QStringList refused;
    if (const std::optional<QString> error = l->addFolders({*dir}, &refused)) {
        ShowMessage(*error);
        return;
    }
    ShowMessage(refused.join(QLatin1Char('\n')));
    fillFolders();
    if (refused.isEmpty()) bLibScanClick();
}

void LibraryPage::bLibRemoveFolderClick() {
    Library* l = library();
    if (!l || m_scanner.running()) return;
    QStringList dirs;
    for (QListWidgetItem* item : m_folders->selectedItems())
        dirs << item->text();
    if (dirs.isEmpty()) return;
    if (const std::optional<QString> error = l->removeFolders(dirs)) {
        ShowMessage(*error);
        return;
    }
    ShowMessage(QString());
    fillFolders();
    showCount();
    Refresh();
}

void LibraryPage::bLibScanClick() {
    if (!library() || !m_scanner.start(m_path)) return;
    m_scan->setEnabled(false);
    m_remove->setEnabled(false);
    m_cancel->setEnabled(true);
    m_progress->setRange(0, 0); // busy until the walk has counted some files
    m_progress->show();
    m_scanText->setText(at::LibScanning(0, 0));
    m_poll->start();
}

void LibraryPage::bLibCancelClick() {
    m_scanner.cancel();
    m_cancel->setEnabled(false);
}

void LibraryPage::pollScan() {
    const int done = m_scanner.done(), total = m_scanner.total();
    if (total > 0) {
        m_progress->setRange(0, total);
        m_progress->setValue(std::min(done, total));
    }
    m_scanText->setText(at::LibScanning(done, total));
    m_scanText->setToolTip(m_scanner.file());
}

void LibraryPage::scanFinished(const ScanSummary& s) {
    m_indexFailed = false;
    m_poll->stop();
    m_progress->hide();
    m_cancel->setEnabled(false);
    m_scan->setEnabled(true);
    m_remove->setEnabled(true);
    fillFolders();
    showCount();
    QStringList lines;
    if (!s.ok()) lines << s.error;
    QString summary = at::LibScanSummary(s.read, s.unchanged, s.removed, s.refused);
    if (s.cancelled) summary.prepend(at::LibScanCancelled);
    qCInfo(lcLibraryPage, "scan ended: %s", qPrintable(summary));
    lines << summary;
    for (const RefusedFile& r : s.refusedFiles)
        lines << r.path + QStringLiteral(": ") + r.reason;
    lines << s.problems;
    // A long list of refused files stays in the tooltip; the page shows the first few.
    ShowMessage(lines.mid(0, StatusLines).join(QLatin1Char('\n')));
    m_status->setToolTip(lines.join(QLatin1Char('\n')));
    Refresh();
    // Damage further in than its header shows only when it is read: the scan offers the rebuild
    // the opening would have offered, on the user's word as there.
    if (s.damaged && m_dialogs.question(at::LibRebuildTitle, at::LibRebuildQuestion(s.error))) {
        const LibraryStatus status = m_library->open(true);
        m_indexFailed = false;
        if (status.ok()) m_library->setSearchIndexLoader([this] { LoadSearchIndex(); });
        fillFolders();
        showCount();
        ShowMessage(status.ok() ? librarytexts::RebuiltKept(status.backup) : status.message);
        Refresh();
    }
}

void LibraryPage::Search() {
    m_debounce->stop();
    m_sameOf.reset();
    Library* l = library();
    if (!l) return;
    const QStringList words = LibrarySearchWords(m_search->text());
    // While the index in memory is loaded (when the page opens, after a change) the list waits for it,
    // instead of the database answering on this thread; the load makes the list once it is there.
    if (!words.isEmpty() && !l->searchIndexCurrent()) {
        LoadSearchIndex();
        if (m_indexThread) return;
    }
    size_t total = 0;
    std::vector<LibraryElement> found = l->search(words, kindFilter(), ResultLimit, &total);
    const int count = int(std::min<size_t>(total, std::numeric_limits<int>::max()));
    m_model->setEntries(std::move(found), ResultLimit);
    showFound(words.isEmpty() ? QString() : at::LibFound(m_model->rowCount(), count));
    if (m_sinceKey.isValid()) {
        m_keyToListMs = m_sinceKey.elapsed();
        qCInfo(lcLibraryPage, "search %s: %d found, %lld ms from the key to the list",
               qPrintable(m_search->text()), count, m_keyToListMs);
        m_sinceKey.invalidate();
    }
}

void LibraryPage::ShowSame(const QString& element, ElementKind kind, qint64 valuesHash) {
    Library* l = library();
    if (!l) return;
    m_debounce->stop();
    m_sameOf = SameOf{element, kind, valuesHash};
    std::vector<LibraryElement> found = l->same(kind, valuesHash);
    const int count = int(found.size());
    m_model->setEntries(std::move(found), ResultLimit);
    showFound(at::LibSameAs(element, count));
    qCInfo(lcLibraryPage, "same values as %s: %d found", qPrintable(element), count);
}

void LibraryPage::Refresh() {
    const int row = m_results->currentIndex().row();
    if (m_sameOf)
        ShowSame(m_sameOf->element, m_sameOf->kind, m_sameOf->hash);
    else
        Search();
    if (row >= 0 && row < m_model->rowCount()) m_results->selectRow(row);
}

std::optional<LibraryElement> LibraryPage::currentEntry() const {
    const QModelIndexList rows = m_results->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    if (const LibraryElement* e = m_model->entry(rows.first().row())) return *e;
    return std::nullopt;
}

} // namespace zolt
