#include "app/Main.h"

#include "app/AppTexts.h"
#include "app/Application.h"
#include "app/BackupPage.h"
#include "app/Desktop.h"
#include "app/EditPage.h"
#include "app/HelpKey.h"
#include "app/LibraryTab.h"
#include "app/PageParts.h"
#include "app/SetupPage.h"
#include "app/SharePage.h"
#include "device/DeviceLink.h"
#include "editors/EditSessionPage.h"
#include "files/ProgramDir.h"
#include "library/Library.h"
#include "workspace/AppSettings.h"
#include "workspace/DeviceController.h"
#include "workspace/FileCommands.h"
#include "workspace/SessionDocument.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace zolt {

namespace at = apptexts;

SharePage* WindowPages::Share() {
    return static_cast<SharePage*>(ShareHolder->content());
}

SetupPage* WindowPages::Setup() {
    return static_cast<SetupPage*>(SetupHolder->content());
}

TfMain::TfMain(Dialogs& dialogs, StartOptions options, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_options(std::move(options)) {
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(at::MainCaption);
    m_baseCaption = at::MainCaption;
    // Everything the window shows lies on one panel of the window's fixed size. On a screen too
    // small for it the window takes what the screen has and scrolls the panel.
    constexpr QSize Full(989, 608);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("pnlMain"));
    content->setFixedSize(Full);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sbMain"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(content);
    std::optional<QRect> area = m_options.screenArea;
    // The offscreen platform has no screen of its own (it draws pictures): the window keeps its size.
    if (!area && QGuiApplication::platformName() != QLatin1String("offscreen"))
        if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
    const QSize size = area ? Full.boundedTo(area->size()) : Full;
    setFixedSize(size);
    m_scroll->setGeometry(rect());
    if (area) {
        // Centred, and never with its top-left corner (the page tabs) off the screen.
        const QPoint centred = area->center() - rect().center();
        move(std::max(centred.x(), area->left()), std::max(centred.y(), area->top()));
    } else if (QScreen* s = QGuiApplication::primaryScreen()) {
        move(s->availableGeometry().center() - rect().center());
    }

    m_doc = std::make_unique<SessionDocument>(m_dialogs, this);
    m_settings = std::make_unique<AppSettings>(m_dialogs, m_options.programDir, m_options.portOverride, this);
    m_state.DeviceSession = &m_doc->DeviceSession();
    m_state.ResourceSession = &m_doc->ResourceSession();
    m_state.ShownSession = &m_doc->DeviceSession();
    m_state.dialogs = &m_dialogs;
    m_state.ShowStatus = [this](const QString& t) { ShowStatus(t); };
    m_state.Random = &m_random;
    m_state.ElementChanged = [this](ElementKind, int, const QString& what) {
        // What the last undo or redo said is stale once the session changes again.
        if (m_historyShown) ShowStatus(QString());
        m_doc->RecordChange(what);
    };
    m_state.WheelDivisor = [this] { return m_settings->Current().MouseWheelDivisor; };
    m_device = std::make_unique<DeviceController>(*m_doc, *m_settings, m_state, m_dialogs, this);
    // The pattern and rhythm transforms send their element at once.
    m_state.SendLine = [this](const QString& line) { return m_device->SendLine(line); };
    m_settings->Identity = [this] { return m_device->Identity(); };
    const QString shipped = m_options.shippedDir.isEmpty() ? ShippedDir(AppDir()) : m_options.shippedDir;
    m_files = std::make_unique<FileCommands>(*m_doc, *m_settings, *m_device, m_dialogs, shipped, this);
    connect(m_settings.get(), &AppSettings::rangeCheckChanged, this, [this](bool on) {
        m_doc->DeviceSession().SetRangeCheck(on);
        m_doc->ResourceSession().SetRangeCheck(on);
        m_doc->LibrarySession().SetRangeCheck(on);
    });
    connect(m_device.get(), &DeviceController::status, this, &TfMain::ShowStatus);
    connect(&m_device->Link(), &DeviceLink::captionOverride, this, [this](const QString& text) {
        if (text.isEmpty())
            UpdateCaption();
        else
            setWindowTitle(text);
    });
    connect(m_device.get(), &DeviceController::busyChanged, this, [this](bool busy) {
        // Closed while the command ran: it has stopped now, the window closes as asked.
        if (!busy && m_closeWhenIdle) QTimer::singleShot(0, this, [this] { close(); });
    });
    connect(m_doc.get(), &SessionDocument::deviceFileChanged, this, &TfMain::UpdateCaption);
    connect(m_doc.get(), &SessionDocument::fileLoaded, this, [this](const QStringList& log) {
        // The receive buffer holds what the load read, as it holds what a device sent.
        m_device->Link().MemoBuf.clear();
        for (const QString& line : log)
            m_device->Link().MemoBuf.appendLine(line);
    });

    heldModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    openDocument = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    };
    BuildPages();
    m_help = new TfHelp(this);
    // The window sees every key of every control before the control does.
    qApp->installEventFilter(this);
}

TfMain::~TfMain() {
    qApp->removeEventFilter(this);
    m_device->Shutdown();
    // The pages go first, while the objects they show still exist; the edit page before its controls.
    delete m_pages.Library;
    delete m_pages.Edit;
    delete m_scroll;
    m_scroll = nullptr;
}

void TfMain::BuildPages() {
    QWidget* content = m_scroll->widget();
    std::function<Desktop&()> desktop = [this]() -> Desktop& {
        if (this->desktop) return *this->desktop;
        if (!m_systemDesktop) m_systemDesktop = MakeSystemDesktop();
        return *m_systemDesktop;
    };
    m_pages.Backup = new BackupPage(*m_doc, *m_device, *m_files);
    m_pages.Edit = new EditPage(m_state, *m_doc, *m_settings, *m_device, *m_files, m_dialogs, this);
    m_pages.ShareHolder = new LazyPage(QStringLiteral("tsShare"), [this, desktop] {
        auto* page = new SharePage(*m_doc, *m_files, m_state, m_dialogs, desktop);
        page->ShowStatus = [this](const QString& t) { ShowStatus(t); };
        page->ForgetModifierKeys = [this] { ResetModifierKeys(); };
        return page;
    });
    m_pages.SetupHolder = new LazyPage(QStringLiteral("tsSetup"), [this, desktop] {
        return new SetupPage(*m_settings, *m_doc, *m_device, m_dialogs, desktop);
    });
    m_pages.Library = new LibraryTab(
        *m_doc, m_state, *m_pages.Edit, *m_files, m_dialogs,
        [this] {
            if (!m_options.libraryFile.isEmpty()) return m_options.libraryFile;
            return DefaultLibraryPath(m_settings->ProgramDir().isEmpty()
                                          ? zolt::ProgramDir(m_options.programDir)
                                          : m_settings->ProgramDir());
        },
        this);
    m_pages.Edit->ToFront = [this] { m_pcMain->setCurrentIndex(EditPageIndex); };
    m_pages.Edit->StatusText = [this] { return m_stInfo->toolTip(); };
    m_pages.Library->ToFront = [this] { m_pcMain->setCurrentIndex(LibraryPageIndex); };

    m_pcMain = named(new QTabWidget(content), QStringLiteral("pcMain"));
    m_pcMain->setGeometry(0, 0, content->width(), content->height());
    m_pcMain->addTab(m_pages.Backup, at::PageBackup);
    m_pcMain->addTab(m_pages.Edit->holder(), at::PageEdit);
    m_pcMain->addTab(m_pages.ShareHolder, at::PageShare);
    m_pcMain->addTab(m_pages.SetupHolder, at::PageSetup);
    m_pcMain->addTab(m_pages.Library->holder(), at::PageLibrary);
    // A found element dragged over a tab brings its page to the front, so that it can reach a box.
    m_pcMain->tabBar()->setChangeCurrentOnDrag(true);
    m_pcMain->tabBar()->setAcceptDrops(true);
    connect(m_pcMain, &QTabWidget::currentChanged, this, &TfMain::pcMainChange);

    // The status strip sits on the tab row, right of the tabs.
    // Right of the tabs (their row grew with the Library tab), to the window's right edge.
    const int right = std::max(470, m_pcMain->tabBar()->sizeHint().width() + 8);
    m_stInfo = label(content, QStringLiteral("stInfo"), QString(),
                     QRect(right, 2, StatusWidth - (right - 470), StatusHeight));
    colours(m_stInfo, QStringLiteral("#FFFF00"), QStringLiteral("#000080"));
    m_stInfo->setIndent(4);
    m_stInfo->raise();
}

void TfMain::pcMainChange(int index) {
    // A page is built before it is first shown (also where the window is not on a screen).
    if (auto* page = dynamic_cast<LazyPage*>(m_pcMain->widget(index))) page->content();
    if (index == LibraryPageIndex) m_pages.Library->Shown();
    // Leaving the edit page: the editors and every other page work on a device element again.
    if (m_mainPage == EditPageIndex && index != EditPageIndex) m_pages.Edit->Leave();
    m_mainPage = index;
    // The port list lives on the Setup page: it lists the ports present when that page comes to the
    // front. Listing takes tens of milliseconds, which the other pages need not pay.
    if (index == SetupPageIndex) m_device->RefreshPortList();
}

QString TfMain::AppDir() const {
    return m_options.appDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_options.appDir;
}

// ---------------------------------------------------------------------------------------------------
// Status, caption, modifier keys

void TfMain::ShowStatus(const QString& text) {
    m_historyShown = false;
    // A text longer than the strip wraps onto a second line below it (over the top of the page);
    // the tool tip always holds the whole text.
    const QFontMetrics fm(m_stInfo->font());
    const int room = m_stInfo->width() - 2 * m_stInfo->indent() - 4;
    const bool wraps = fm.horizontalAdvance(text) > room;
    QString shown = text;
    if (wraps) {
        // Two lines at most: whatever a third line would hold ends the second with an ellipsis.
        const QRect two = fm.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, text);
        if (two.height() > 2 * fm.lineSpacing()) {
            QString head = text;
            while (!head.isEmpty() &&
                   fm.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, head + QChar(0x2026)).height() >
                       2 * fm.lineSpacing())
                head.chop(1);
            shown = head + QChar(0x2026);
        }
    }
    m_stInfo->setWordWrap(wraps);
    m_stInfo->setFixedHeight(wraps ? 2 * fm.lineSpacing() + 6 : StatusHeight);
    m_stInfo->setText(shown);
    m_stInfo->setToolTip(text);
    m_pages.Backup->ShowInfo(text);
}

void TfMain::UpdateCaption() {
    QString c = m_baseCaption;
    // A session that holds an incomplete fetch says so until a whole fetch, an Open or a Clear.
    if (m_doc->Incomplete()) c += at::IncompleteCaption(m_doc->Missing());
    if (m_state.ShiftDown) c += at::CaptionShift;
    if (m_state.CtrlDown) c += at::CaptionControl;
    if (m_state.AltDown) c += at::CaptionAlt;
    setWindowTitle(c);
}

void TfMain::ResetModifierKeys() {
    m_state.ShiftDown = m_state.CtrlDown = m_state.AltDown = false;
    m_pages.Edit->ShowShift(false);
    UpdateCaption();
}

namespace {
bool IsMouseEvent(QEvent::Type t) {
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseMove ||
           t == QEvent::MouseButtonDblClick || t == QEvent::Wheel;
}
} // namespace

bool TfMain::OwnWindow(QWidget* window) const {
    // The windows of another main window (the tests make two) keep their keys to themselves.
    for (QWidget* w = window; w; w = w->parentWidget())
        if (auto* main = qobject_cast<const TfMain*>(w)) return main == this;
    return true;
}

void TfMain::SyncModifierKeys() {
    if (!m_state.ShiftDown && !m_state.CtrlDown && !m_state.AltDown) return;
    const Qt::KeyboardModifiers held = heldModifiers ? heldModifiers() : Qt::KeyboardModifiers();
    const bool shift = m_state.ShiftDown && held.testFlag(Qt::ShiftModifier);
    const bool ctrl = m_state.CtrlDown && held.testFlag(Qt::ControlModifier);
    const bool alt = m_state.AltDown && held.testFlag(Qt::AltModifier);
    if (shift == m_state.ShiftDown && ctrl == m_state.CtrlDown && alt == m_state.AltDown) return;
    m_state.ShiftDown = shift;
    m_state.CtrlDown = ctrl;
    m_state.AltDown = alt;
    if (!shift) m_pages.Edit->ShowShift(false);
    UpdateCaption();
}

void TfMain::KeyChange(QKeyEvent* e, bool down) {
    const Qt::KeyboardModifiers m = e->modifiers();
    // A press sets the flags of the keys it holds; a release clears those it no longer holds.
    auto follow = [&](bool& flag, Qt::KeyboardModifier key) {
        if (down ? bool(m & key) : !(m & key)) flag = down;
    };
    follow(m_state.CtrlDown, Qt::ControlModifier);
    follow(m_state.ShiftDown, Qt::ShiftModifier);
    follow(m_state.AltDown, Qt::AltModifier);
    if (down ? m_state.ShiftDown : !m_state.ShiftDown) m_pages.Edit->ShowShift(m_state.ShiftDown);
    UpdateCaption();
}

bool TfMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if ((t == QEvent::KeyPress || t == QEvent::KeyRelease) && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // Keys of this window and of every window it opens (dialogs, the chart, pop-up lists such
        // as a file name's completions): a modifier released there must not stay set here.
        if (OwnWindow(w->window())) {
            auto* ke = static_cast<QKeyEvent*>(event);
            const bool help = w->window() == this || w->window() == m_help;
            if (t == QEvent::KeyPress) {
                KeyChange(ke, true);
                if (help && !ke->isAutoRepeat() && ke->key() == Qt::Key_F1) {
                    ShowHelp();
                    return true; // handled: not passed on to the parents as well
                }
                if (w->window() == this && !ke->isAutoRepeat()) {
                    if (ke->key() == Qt::Key_F2) {
                        OpenHelpPdf();
                        return true;
                    }
                    const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
                    // The desktop's keys for the ZOLT side's Open File and Save to File, on every page.
                    if (ke->key() == Qt::Key_O && mods == Qt::ControlModifier) {
                        m_files->bOpenZOLTSessionClick();
                        return true;
                    }
                    if (ke->key() == Qt::Key_S && mods == Qt::ControlModifier) {
                        m_files->bSaveZOLTSessionClick();
                        return true;
                    }
                    if (ke->key() == Qt::Key_Q && mods == Qt::ControlModifier) {
                        close(); // as the close button does, asking about unsaved work
                        return true;
                    }
                    if ((ke->key() == Qt::Key_Z && mods == Qt::ControlModifier)) {
                        UndoClick();
                        return true;
                    }
                    if ((ke->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
                        (ke->key() == Qt::Key_Y && mods == Qt::ControlModifier)) {
                        RedoClick();
                        return true;
                    }
                }
            } else {
                KeyChange(ke, false);
                // The release hides the chart wherever it arrives: a short press ends before the
                // chart has the keyboard.
                if (help && !ke->isAutoRepeat() && ke->key() == Qt::Key_F1 && m_help) {
                    m_help->hide();
                    return true;
                }
            }
        }
    } else if (IsMouseEvent(t) && watched->isWidgetType() &&
               static_cast<QWidget*>(watched)->window() == this) {
        // A key released where this program never saw it (another program, a window that closed
        // before the release) leaves a flag set: the mouse asks the keyboard as it stands.
        SyncModifierKeys();
    } else if ((t == QEvent::WindowActivate || t == QEvent::WindowDeactivate) && watched == this) {
        // Focus going away or coming back (a dialog opened or closed, another program used in
        // between): no key is known to be held any more.
        if (m_state.ShiftDown || m_state.CtrlDown || m_state.AltDown) ResetModifierKeys();
    } else if (t == QEvent::ApplicationStateChange && watched == qApp) {
        // Keys released while another program has the focus never reach us.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive &&
            (m_state.ShiftDown || m_state.CtrlDown || m_state.AltDown))
            ResetModifierKeys();
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------
// Help

void TfMain::ShowHelp() {
    if (!m_help) return;
    m_help->showNormal();
    m_help->raise();
    m_help->activateWindow();
}

bool TfMain::OpenHelpPdf() {
    for (const QString& path : HelpPdfPlaces(AppDir()))
        if (QFileInfo::exists(path) && openDocument && openDocument(path)) return true;
    m_dialogs.message(at::HelpPdfFailed);
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Activation, undo and closing

bool TfMain::event(QEvent* e) {
    // The start-up runs once the activation has been handled and the window has been painted: its
    // device requests wait only a few milliseconds for an answer, and a first paint inside such a
    // wait would make a device that answers at once look silent.
    if (e->type() == QEvent::WindowActivate && !Activated)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    return QWidget::event(e);
}

void TfMain::FormActivate() {
    if (Activated) return;
    Activated = true;
    RunStartUp();
}

void TfMain::UndoClick() {
    if (m_device->Busy()) return; // the session is being sent or fetched
    m_pages.Edit->FinishEdits();  // a paint stroke still running becomes its step first
    ShowStatus(m_doc->Undo());
    m_historyShown = true;
}

void TfMain::RedoClick() {
    if (m_device->Busy()) return;
    m_pages.Edit->FinishEdits(); // a new step: what was undone is no longer redone
    ShowStatus(m_doc->Redo());
    m_historyShown = true;
}

void TfMain::closeEvent(QCloseEvent* e) {
    if (m_device->Busy()) {
        // The command stops now and the line closes; the window closes (asking about unsaved work as
        // always) once the command has given the session back.
        m_closeWhenIdle = true;
        m_device->Shutdown();
        e->ignore();
        return;
    }
    m_closeWhenIdle = false;
    if (!Activated || m_files->SaveUnsaved(at::UnsavedQuestion))
        e->accept();
    else
        e->ignore();
}

// ---------------------------------------------------------------------------------------------------
// Start-up

void TfMain::RunStartUp() {
    // A step that fails is reported and the sequence goes on with the next one, so that the window
    // is always usable afterwards.
    auto step = [this](const std::function<void()>& f) {
        RunReportingErrors(f, [this](const QString& text) { m_dialogs.message(text); });
    };
    m_doc->BeginStartUp();
    // 1-2: caption with the version
    m_baseCaption = at::MainCaption + at::VersionSuffix;
    UpdateCaption();
    // 3: the preset grids' pick lists
    step([this] { m_pages.Edit->FillPresetTables(); });
    // 4: the first page of each page control
    m_pcMain->setCurrentIndex(0);
    // 5: the default session (this also fixes the program folder)
    step([this] { m_files->ClearSession(false); });
    if (m_settings->ProgramDir().isEmpty()) m_settings->ChooseProgramDir();
    // The program folder is this window's while it runs; a second librarian on it is told so
    step([this] {
        const QString message = m_settings->LockFolder();
        if (!message.isEmpty()) m_dialogs.message(message);
    });
    // 7: the configuration, connecting to the device as soon as the port is known
    step([this] {
        m_settings->Read({&m_doc->DeviceSession(), &m_doc->ResourceSession(), &m_doc->LibrarySession()},
                         [this] {
                             if (m_device->connectAndIdentify) m_device->connectAndIdentify();
                         });
    });
    // 8: the last resource file
    step([this] {
        const QString last = m_settings->ResourceFileToReload();
        if (!last.isEmpty()) m_files->OpenResource(last);
    });
    // 9-10: edit mode with the settings chain, first element of each kind shown
    step([this] {
        m_state.ShownSession = &m_doc->DeviceSession();
        m_pages.Edit->SetEditMode(false);
        m_pages.Edit->SetEditMode(true);
        m_pages.Edit->SelectFirstElements();
    });
    // 11, 13: modifier flags and current elements
    m_state.ShiftDown = m_state.CtrlDown = m_state.AltDown = false;
    m_state.CurrentPreset = m_state.CurrentPattern = m_state.CurrentRhythm = m_state.CurrentChordSeq = 0;
    UpdateCaption();
    // Whatever the device session holds now came from the default file or the built-in defaults,
    // unless the default file stopped loading part-way.
    m_doc->EndStartUp();
    StartUpDone = true;
    emit startUpFinished();
}

// ---------------------------------------------------------------------------------------------------
// Pages for screenshots

void TfMain::BuildAllPages() {
    m_pages.Edit->Page();
    m_pages.Share();
    m_pages.Setup()->Scales();
    m_pages.Library->View();
}

std::vector<TfMain::PageRef> TfMain::Pages() {
    BuildAllPages();
    std::vector<PageRef> pages;
    const QStringList mainStems = {"1-backup-session", "2-edit-create-session", "3-share-session", "4-setup",
                                   "5-library"};
    for (int i = 0; i < m_pcMain->count(); ++i) {
        pages.push_back({mainStems[i], i, m_pcMain, i});
        QTabWidget* sub = i == EditPageIndex    ? m_pages.Edit->subPages()
                          : i == SetupPageIndex ? m_pages.Setup()->subPages()
                                                : nullptr;
        if (!sub) continue;
        for (int j = 0; j < sub->count(); ++j) {
            QString t = sub->tabText(j).trimmed().toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
            pages.push_back({QStringLiteral("%1.%2-%3").arg(mainStems[i]).arg(j + 1).arg(t), i, sub, j});
        }
    }
    return pages;
}

void TfMain::ShowPage(const PageRef& page) {
    m_pcMain->setCurrentIndex(page.mainIndex);
    page.control->setCurrentIndex(page.index);
}

} // namespace zolt
