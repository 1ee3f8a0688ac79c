#pragma once
// The Library page: the folders of the library of session files, their scan in a worker thread with
// its progress and Cancel, the search as the user types with a kind filter, and the elements found.
// The page owns the library it shows; what a found element does in the window (shown read-only,
// dropped on a box, its file opened as the Resource file) the window decides through the signals.

#include "library/Library.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QMutex>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class QThread;
class QTimer;

namespace zolt {

class Dialogs;

// The typed search text as the library's words: split at blanks.
QStringList LibrarySearchWords(const QString& typed);

// The elements found, as the page's table shows them: name, comment, kind, slot (the element's
// number as the boxes show it), file and how many others hold the same values. A drag carries the
// element mime type with the view's name, as the resource lists do.
class LibraryResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    // At most limit entries are kept (a search of one letter can find most of a large library).
    void setEntries(std::vector<LibraryElement> entries, int limit);
    const std::vector<LibraryElement>& entries() const { return m_entries; }
    const LibraryElement* entry(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    QString sourceName; // the object name a drag carries

private:
    std::vector<LibraryElement> m_entries;
};

// Runs a scan of the library on its own database connection in a worker thread. The window asks for
// the progress (a timer polls it) and is told when the scan has ended.
class LibraryScanner : public QObject {
    Q_OBJECT
public:
    explicit LibraryScanner(QObject* parent = nullptr) : QObject(parent) {}
    ~LibraryScanner() override; // cancels a running scan and waits for its end
    bool start(const QString& databasePath);
    bool running() const { return m_thread != nullptr; }
    void cancel() { m_cancel = true; }
    int done() const { return m_done; }
    int total() const { return m_total; }
    QString file() const;

signals:
    void finished(const zolt::ScanSummary& summary);

private:
    QThread* m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_done{0}, m_total{0};
    mutable QMutex m_fileLock;
    QString m_file;
    ScanSummary m_summary;
};

class LibraryPage : public QWidget {
    Q_OBJECT
public:
    // The library at path is opened when the page is first shown or the library first asked for (a
    // page built for nothing creates no file); a damaged or foreign file is rebuilt only when the user
    // says so (dialogs.question). A library that cannot be opened leaves the page saying why; the rest
    // of the window works without it.
    LibraryPage(Dialogs& dialogs, const QString& path, QWidget* parent = nullptr);
    ~LibraryPage() override;

    // The open library; nothing when it cannot be opened.
    Library* library();
    QTableView* resultsView() const { return m_results; }
    LibraryScanner& scanner() { return m_scanner; }
    // The selected entry; nothing when none is selected.
    std::optional<LibraryElement> currentEntry() const;
    // Runs the search of the field now (the field runs it a moment after the last key).
    void Search();
    // Lists every indexed element of kind holding the values hashed (element names it for the user).
    void ShowSame(const QString& element, ElementKind kind, qint64 valuesHash);
    // The list again as the library holds it now (after an entry was re-read).
    void Refresh();
    void ShowMessage(const QString& text);
    // The caption of "Where else is this?" names the element it looks up.
    void SetWhereElseCaption(const QString& element);

    void bLibAddFolderClick();
    void bLibRemoveFolderClick();
    void bLibScanClick();
    void bLibCancelClick();

    // Time from the latest key in the search field to the list updated (ms), the debounce included;
    // -1 while the search of the latest key is pending.
    qint64 LastKeyToListMs() const { return m_keyToListMs; }
    static constexpr int SearchDelayMs = 120; // the search runs this long after the last key
    static constexpr int ResultLimit = 5000;  // entries listed at most
    static constexpr int StatusLines = 4;     // lines of a scan's report the page shows

signals:
    void showRequested();
    void useRequested();
    void openRequested();
    void whereElseRequested();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    void fillFolders();
    void showCount();
    void showFound(const QString& text);
    void pollScan();
    void scanFinished(const ScanSummary& summary);
    // Loads the library's search index in a worker thread and hands it to the library (see
    // Library::setSearchIndexLoader); the list is then made again.
    void LoadSearchIndex();
    std::optional<ElementKind> kindFilter() const;

    Dialogs& m_dialogs;
    QString m_path;
    std::unique_ptr<Library> m_library;
    LibraryScanner m_scanner;
    QThread* m_indexThread = nullptr;
    LibrarySearchIndexPtr m_loadedIndex; // written by the worker, read once it has ended
    bool m_indexFailed = false;          // the last load failed: the database answers until a scan
    LibraryResultsModel* m_model = nullptr;
    QListWidget* m_folders = nullptr;
    QPushButton *m_add = nullptr, *m_remove = nullptr, *m_scan = nullptr, *m_cancel = nullptr;
    QPushButton *m_whereElse = nullptr, *m_show = nullptr, *m_use = nullptr, *m_openFile = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel *m_scanText = nullptr, *m_status = nullptr, *m_found = nullptr;
    QLineEdit* m_search = nullptr;
    QButtonGroup* m_kinds = nullptr;
    QTableView* m_results = nullptr;
    QTimer *m_debounce = nullptr, *m_poll = nullptr;
    QElapsedTimer m_sinceKey;
    qint64 m_keyToListMs = -1;
    // What the list shows: a search of the field, or a same-values lookup.
    struct SameOf {
        QString element;
        ElementKind kind;
        qint64 hash;
    };
    std::optional<SameOf> m_sameOf;
};

} // namespace zolt
