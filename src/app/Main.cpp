#include "app/Main.h"

#include "app/AppTexts.h"
#include "app/Desktop.h"
#include "app/EditSerial.h"
#include "app/FitLabelText.h"
#include "app/HelpKey.h"
#include "app/SessionHistory.h"
#include "app/UpDown.h"
#include "device/DeviceLink.h"
#include "device/SerialDevicePort.h"
#include "editors/EditSessionPage.h"
#include "editors/ElementEditors.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace zolt {

namespace at = apptexts;

TfMain::TfMain(Dialogs& dialogs, StartOptions options, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_options(std::move(options)) {
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(at::MainCaption);
    BaseCaption = at::MainCaption;
    m_portText = at::SerialPortForm;
    // Everything the window shows lies on one panel of the window's fixed size. On a screen too
    // small for it the window takes what the screen has and scrolls the panel.
    constexpr QSize Full(989, 608);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("pnlMain"));
    m_content->setFixedSize(Full);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sbMain"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_content);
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

    auto sink = [this](const std::string& text) { m_dialogs.message(QString::fromStdString(text)); };
    m_deviceSession = std::make_unique<TSession>(sink);
    m_resourceSession = std::make_unique<TSession>(sink);
    m_state.DeviceSession = m_deviceSession.get();
    m_state.ResourceSession = m_resourceSession.get();
    m_state.ShownSession = m_deviceSession.get();
    m_state.dialogs = &m_dialogs;
    m_state.ShowStatus = [this](const QString& t) { ShowStatus(t); };
    m_state.Random = &m_random;
    m_history = std::make_unique<SessionHistory>(*m_deviceSession);
    m_history->Applied = [this](const std::vector<int>& positions) { ShowUndone(positions); };
    m_state.ElementChanged = [this](ElementKind, int, const QString& what) { RecordChange(what); };

    heldModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    openDocument = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    };

    m_editors = MakeEditors();
    BuildPages();
    BuildDevice();
    connectAndIdentify = [this] { ConnectAndIdentify(); };
    runEditSerial = [](TfEditSerial& d) { return d.exec() == QDialog::Accepted; };
    m_help = new TfHelp(this);
    // The window sees every key of every control before the control does.
    qApp->installEventFilter(this);
}

TfMain::~TfMain() {
    qApp->removeEventFilter(this);
    m_link->Disconnect();
    // The pages go first, while the sessions and the editors they point at still exist.
    if (m_editPage) m_editPage->setEditors(nullptr);
    delete m_pcMain;
}

QCheckBox* TfMain::box(const char* name) const {
    return findChild<QCheckBox*>(QString::fromLatin1(name));
}

// ---------------------------------------------------------------------------------------------------
// Status, caption, modifier keys

void TfMain::ShowStatus(const QString& text) {
    m_historyShown = false;
    // A text longer than the strip wraps onto a second line below it (over the top of the page);
    // the tool tip always holds the whole text.
    const QFontMetrics fm(m_stInfo->font());
    const int room = StatusWidth - 2 * m_stInfo->indent() - 4;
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
    m_lInfo2->setText(text);
}

void TfMain::UpdateCaption() {
    QString c = BaseCaption;
    if (m_state.ShiftDown) c += at::CaptionShift;
    if (m_state.CtrlDown) c += at::CaptionControl;
    if (m_state.AltDown) c += at::CaptionAlt;
    setWindowTitle(c);
}

void TfMain::SetStoreCaptions(const QStringList& captions) {
    m_storeCaptions = captions;
    for (int i = 0; i < at::StoreButtonNames.size(); ++i)
        if (auto* b = findChild<QAbstractButton*>(at::StoreButtonNames[i])) b->setText(captions[i]);
}

void TfMain::ResetModifierKeys() {
    m_state.ShiftDown = m_state.CtrlDown = m_state.AltDown = false;
    SetStoreCaptions(at::StoreNormalCaptions);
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
    if (!shift) SetStoreCaptions(at::StoreNormalCaptions);
    UpdateCaption();
}

void TfMain::KeyDown(QKeyEvent* e) {
    const Qt::KeyboardModifiers m = e->modifiers();
    if (m & Qt::ControlModifier) m_state.CtrlDown = true;
    if (m & Qt::ShiftModifier) m_state.ShiftDown = true;
    if (m & Qt::AltModifier) m_state.AltDown = true;
    if (m_state.ShiftDown) SetStoreCaptions(at::StoreBufferCaptions);
    UpdateCaption();
}

void TfMain::KeyUp(QKeyEvent* e) {
    const Qt::KeyboardModifiers m = e->modifiers();
    if (!(m & Qt::ControlModifier)) m_state.CtrlDown = false;
    if (!(m & Qt::ShiftModifier)) m_state.ShiftDown = false;
    if (!(m & Qt::AltModifier)) m_state.AltDown = false;
    if (!m_state.ShiftDown) SetStoreCaptions(at::StoreNormalCaptions);
    UpdateCaption();
}

bool TfMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    // A page shown for the first time is built now, before it is painted.
    if (t == QEvent::Show && watched && watched->isWidgetType()) {
        if (watched == m_editHolder)
            EditPage();
        else if (watched == m_setupHolder)
            SetupPage();
        else if (watched == m_shareHolder)
            SharePage();
        else if (watched == m_scalesHolder)
            Scales();
        else if (watched == m_presetArea)
            PresetGrids();
        else if (watched == m_chordSeqArea)
            ChordSeqGrids();
    }
    if ((t == QEvent::KeyPress || t == QEvent::KeyRelease) && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // Keys of this window and of every window it opens (dialogs, the chart, pop-up lists such
        // as a file name's completions): a modifier released there must not stay set here.
        if (OwnWindow(w->window())) {
            auto* ke = static_cast<QKeyEvent*>(event);
            const bool help = w->window() == this || w->window() == m_help;
            if (t == QEvent::KeyPress) {
                KeyDown(ke);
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
                KeyUp(ke);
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

QString TfMain::AppDir() const {
    return m_options.appDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_options.appDir;
}

bool TfMain::OpenHelpPdf() {
    for (const QString& path : HelpPdfPlaces(AppDir()))
        if (QFileInfo::exists(path) && openDocument && openDocument(path)) return true;
    m_dialogs.message(at::HelpPdfFailed);
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Activation and closing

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

namespace {
QString FingerprintOf(const TSession& session) {
    QString f;
    for (TElement* e : session.Elements()) {
        f += QString::fromStdString(e->Name) + QChar(0x1F) + QString::fromStdString(e->DumpHeader);
        for (const TStrLine* l : static_cast<const TElement*>(e)->LineObjects())
            f += QChar(0x1F) + QString::fromStdString(l->Line);
        f += QChar(0x1E);
    }
    return f;
}
} // namespace

QString TfMain::FingerprintNow() const {
    // Rebuild every line in a scratch session so that edits made in typed fields but not yet written
    // back to the lines count, without touching the session itself.
    try {
        TSession scratch;
        TSession& d = *m_deviceSession;
        for (int i = 0; i < PresetSlots; ++i) {
            TSession::CopyPreset(*d.Presets[i], *scratch.Presets[i]);
            TPreset& s = *scratch.Presets[i];
            const TPreset& o = *d.Presets[i];
            s.Drone = o.Drone;
            s.Pad = o.Pad;
            s.Motif1 = o.Motif1;
            s.Motif2 = o.Motif2;
            s.Mods = o.Mods;
            s.LFOs = o.LFOs;
        }
        for (int i = 0; i < PatternSlots; ++i) {
            TSession::CopyPattern(*d.Patterns[i], *scratch.Patterns[i]);
            scratch.Patterns[i]->PitchType = d.Patterns[i]->PitchType;
            scratch.Patterns[i]->Steps = d.Patterns[i]->Steps;
        }
        for (int i = 0; i < RhythmSlots; ++i) {
            TSession::CopyRhythm(*d.Rhythms[i], *scratch.Rhythms[i]);
            scratch.Rhythms[i]->Beats = d.Rhythms[i]->Beats;
        }
        for (int i = 0; i < ChordSeqSlots; ++i) {
            TSession::CopyChordSeq(*d.ChordSeqs[i], *scratch.ChordSeqs[i]);
            scratch.ChordSeqs[i]->Sections = d.ChordSeqs[i]->Sections;
            scratch.ChordSeqs[i]->Structure = d.ChordSeqs[i]->Structure;
        }
        scratch.BuildAll();
        // The values as a quiet parse with the session's range check leaves them. A parse corrects
        // some MOD offsets silently in the typed fields and keeps the old text until the next
        // rebuild, so the same element reads differently before and after it was first shown (the
        // default session is read before the range check setting); both must count as the same.
        if (d.Presets[0]->RangeCheck) {
            scratch.SetRangeCheck(true);
            for (TElement* e : scratch.Elements()) {
                e->ParseLine(true);
                e->BuildLine();
            }
        }
        return FingerprintOf(scratch);
    } catch (const ConvertError&) {
        // A line that does not parse cannot be rebuilt: compare the texts as they stand.
        return FingerprintOf(*m_deviceSession);
    }
}

bool TfMain::DeviceSessionUnsaved() const {
    if (m_fetchPending || (m_fetchedAt && m_history->Stack().index() >= *m_fetchedAt)) return true;
    return !m_savedFingerprint || *m_savedFingerprint != FingerprintNow();
}

void TfMain::MarkDeviceSessionSaved() {
    m_savedFingerprint = FingerprintNow();
    m_fetchPending = false;
    m_fetchedAt.reset();
}

void TfMain::MarkDeviceSessionFetched() {
    m_fetchPending = true;
}

// ---------------------------------------------------------------------------------------------------
// Undo history

void TfMain::RecordChange(const QString& what) {
    // What the last undo or redo said is stale once the session changes again.
    if (m_historyShown) ShowStatus(QString());
    // A step after an undo below the fetch drops the fetch from the history.
    if (m_fetchedAt && m_history->Stack().index() < *m_fetchedAt) m_fetchedAt.reset();
    m_history->Record(what);
    if (m_fetchPending && what == at::ChangeFetch) {
        m_fetchedAt = m_history->Stack().index();
        m_fetchPending = false;
    }
}

void TfMain::UndoClick() {
    if (m_deviceBusy) return;                // the session is being sent or fetched
    if (m_editors) m_editors->FinishEdits(); // a paint stroke still running becomes its step first
    const QString text = m_history->Undo();
    ShowStatus(text.isEmpty() ? QString::fromLatin1(at::NothingToUndo) : text);
    m_historyShown = true;
}

void TfMain::RedoClick() {
    if (m_deviceBusy) return;
    if (m_editors) m_editors->FinishEdits(); // a new step: what was undone is no longer redone
    const QString text = m_history->Redo();
    ShowStatus(text.isEmpty() ? QString::fromLatin1(at::NothingToRedo) : text);
    m_historyShown = true;
}

// After an undo or redo: the boxes show the names, every editor whose current element changed shows
// it afresh (backup included), and the page of the last changed element comes to the front with that
// element selected as a click on its box does: the current one of its kind when it changed too (a
// whole-session step keeps the user's place), else the changed one.
void TfMain::ShowUndone(const std::vector<int>& positions) {
    FillDeviceBoxes();
    if (positions.empty()) return;
    EditSessionPage* page = EditPage();
    bool currentChanged[4] = {};
    for (int position : positions) {
        int slot = 0;
        const ElementKind kind = KindAt(position, &slot);
        if (slot == editpage::CurrentSlot(m_state, kind)) currentChanged[int(kind)] = true;
    }
    int lastSlot = 0;
    const ElementKind lastKind = KindAt(positions.back(), &lastSlot);
    for (ElementKind kind : editpage::Kinds)
        if (kind != lastKind && currentChanged[int(kind)])
            page->leAllClick(page->box(kind, editpage::CurrentSlot(m_state, kind)));
    m_pcMain->setCurrentIndex(1);
    m_pcEdit->setCurrentIndex(int(lastKind));
    const int slot = currentChanged[int(lastKind)] ? editpage::CurrentSlot(m_state, lastKind) : lastSlot;
    page->leAllClick(page->box(lastKind, slot));
    if (!m_editors) return;
    for (int position : positions) {
        int slot = 0;
        const ElementKind kind = KindAt(position, &slot);
        m_editors->MarkChanged(kind, slot);
    }
}

void TfMain::closeEvent(QCloseEvent* e) {
    if (!Activated || !DeviceSessionUnsaved()) {
        e->accept();
        return;
    }
    switch (m_dialogs.questionYesNoCancel(at::UnsavedTitle, at::UnsavedQuestion)) {
    case Dialogs::Answer::Yes:
        bSaveZOLTSessionClick();
        // A cancelled or declined save keeps the window open with the changes.
        if (DeviceSessionUnsaved())
            e->ignore();
        else
            e->accept();
        break;
    case Dialogs::Answer::No:
        e->accept();
        break;
    case Dialogs::Answer::Cancel:
        e->ignore();
        break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Progress of long device work

void TfMain::ShowProgress(const QString& what, int done, int total, bool cancellable) {
    m_progressText->setText(what);
    m_progress->setRange(0, std::max(total, 1));
    m_progress->setValue(std::clamp(done, 0, std::max(total, 1)));
    m_progress->show();
    m_progressText->show();
    // A fetch takes a second or two and cannot stop half way; a store run can, between requests.
    m_cancel->setVisible(cancellable);
    m_cancel->setEnabled(cancellable && !m_cancelRequested);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfMain::HideProgress() {
    m_progress->hide();
    m_progressText->hide();
    m_cancel->hide();
}

} // namespace zolt
