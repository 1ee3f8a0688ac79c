// Building the window's pages and controls. Each control carries the object name the rest of the
// program finds it by.

#include "app/AppTexts.h"
#include "app/Application.h"
#include "app/FitLabelText.h"
#include "app/LibraryPage.h"
#include "app/Main.h"
#include "app/ScalesPage.h"
#include "app/Sharing.h"
#include "app/UpDown.h"
#include "device/DeviceLink.h"
#include "device/RequestConsole.h"
#include "editors/ChordSeqEditor.h"
#include "editors/EditSessionPage.h"
#include "editors/PresetEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace zolt {

namespace at = apptexts;

namespace {

// Creates the window's tab pages with their controls and connects these to the handlers.
// BuildPages makes the backup page at once and only empty holders for the others; EditPage,
// SharePage, SetupPage, Scales and LibraryView fill theirs on the first call and return the same
// page afterwards. What happens before a page exists is kept in members such as m_deviceFileText,
// m_presetShown and m_settings, and the builders of the edit, share and setup pages apply it near
// their end. Much code finds controls with findChild on the window, which reaches a page only once
// it is in its holder.
template <class W> W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geom) {
    auto* l = named(new QLabel(text, parent), name);
    l->setGeometry(geom);
    return l;
}

// An empty tab page whose content is built when the page is first shown.
QWidget* holder(const QString& name) {
    // Has no parent yet; addTab hands it to the tab widget, which then owns it.
    auto* w = named(new QWidget, name);
    auto* l = new QVBoxLayout(w);
    // Without this the page inside would be inset by the style's default margins.
    l->setContentsMargins(0, 0, 0, 0);
    return w;
}

// Puts a page built late into its holder, shown at once when the holder is on the screen.
void fill(QWidget* holder, QWidget* page) {
    // Adding to the layout makes the page a child of the holder and so of the window; from here on
    // findChild on the window reaches its controls.
    holder->layout()->addWidget(page);
    if (holder->isVisible()) page->show();
}

// An empty background leaves the widget's own background alone. The style sheet has no selector,
// so on a widget with children it would colour them too.
void colours(QWidget* w, const QString& fg, const QString& bg = {}) {
    w->setAutoFillBackground(!bg.isEmpty());
    QString css = QStringLiteral("color: %1;").arg(fg);
    if (!bg.isEmpty()) css += QStringLiteral(" background-color: %1;").arg(bg);
    w->setStyleSheet(css);
}

// The pictures of the backup page's buttons, drawn here: the style's own icons are read from image
// files at every start, which costs more than the whole rest of the page.
enum class Picture { Fetch, Send, Save, Open };

// Draws on a square of 56 by 56, the icon size that pictureButton sets, so the coordinates below
// can be read as positions on the button's picture.
QIcon PictureIcon(Picture picture) {
    QPixmap pm(56, 56);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor blue(0x1E, 0x50, 0xA0);
    switch (picture) {
    case Picture::Fetch:
    case Picture::Send: {
        p.setBrush(blue);
        QPainterPath arrow;
        // The arrow points down, for fetching: a shaft from y 6 to 30 and a head from y 28 to its
        // tip at y 50.
        arrow.addRect(21, 6, 14, 24);
        arrow.moveTo(8, 28);
        arrow.lineTo(48, 28);
        arrow.lineTo(28, 50);
        arrow.closeSubpath();
        // Mirrors the arrow top to bottom, each y becoming 56 - y: the tip moves from 50 to 6, and
        // x stays as it is.
        if (picture == Picture::Send) arrow = QTransform(1, 0, 0, -1, 0, 56).map(arrow);
        // Under the default odd-even rule the strip from y 28 to 30, covered by both parts, would
        // stay empty. Set after the mirroring, so it holds for both arrows.
        arrow.setFillRule(Qt::WindingFill); // the shaft and the head overlap
        p.drawPath(arrow);
        break;
    }
    // The order of drawing matters: the white and grey areas are laid over the blue body.
    case Picture::Save:
        p.setBrush(blue);
        p.drawRoundedRect(QRectF(8, 8, 40, 40), 4, 4);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(15, 10, 26, 15));
        p.setBrush(QColor(0xC8, 0xC8, 0xC8));
        p.drawRect(QRectF(17, 33, 22, 15));
        break;
    case Picture::Open:
        // A folder: its tab and back in the darker tone first, then the lighter front, slanted,
        // over them.
        p.setBrush(QColor(0xC8, 0x8A, 0x20));
        p.drawRoundedRect(QRectF(6, 12, 20, 10), 2, 2);
        p.drawRoundedRect(QRectF(6, 16, 44, 30), 3, 3);
        p.setBrush(QColor(0xF0, 0xC0, 0x50));
        // This case has no braces around its variable, which compiles only while it is the last
        // one: a jump to a later label would skip the initialisation.
        QPainterPath front;
        front.moveTo(12, 24);
        front.lineTo(52, 24);
        front.lineTo(46, 46);
        front.lineTo(6, 46);
        front.closeSubpath();
        p.drawPath(front);
        break;
    }
    return QIcon(pm);
}

// The template parameter keeps the button's real type for the caller, who needs it to set
// onMouseDown on a MouseDownButton. The caption is a separate label, 136 wide under a button 96
// wide: with x 120 the button spans 120 to 216 and the caption 100 to 236, both centred on 168.
template <class Button = QToolButton>
Button* pictureButton(QWidget* parent, const QString& name, const QIcon& icon, const QString& hint,
                      const QString& under, int x, int y) {
    auto* b = named(new Button(parent), name);
    b->setIcon(icon);
    b->setIconSize(QSize(56, 56));
    b->setGeometry(x, y, 96, 80);
    b->setToolTip(hint);
    auto* l = new QLabel(under, parent);
    l->setAlignment(Qt::AlignHCenter);
    l->setGeometry(x - 20, y + 84, 136, 20);
    return b;
}

// Chosen when a Picture is passed in place of a finished icon; it draws the icon and goes on to
// the template above.
QToolButton* pictureButton(QWidget* parent, const QString& name, Picture icon, const QString& hint,
                           const QString& under, int x, int y) {
    return pictureButton(parent, name, PictureIcon(icon), hint, under, x, y);
}

// A picture button that acts as soon as a mouse button goes down on it, whichever button it is, and
// tells which button and keys. It does not stay pressed: the action may open another window that
// takes the button's release.
class MouseDownButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    // May be left empty; a press then does nothing.
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers)> onMouseDown;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // The base class handler is not called, so the mouse neither presses the button down nor
        // raises clicked(). Only onMouseDown tells of it.
        e->accept();
        if (onMouseDown) onMouseDown(e->button(), e->modifiers());
    }
};

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& text, const QString& hint,
                    bool green, int x, int y) {
    auto* c = named(new QCheckBox(text, parent), name);
    c->setToolTip(hint);
    // Gives the box its final width now rather than at layout time; BuildSettingsPage reads that
    // width to place another box beside it.
    c->adjustSize();
    c->move(x, y);
    if (green) c->setStyleSheet(QStringLiteral("color: #008000;"));
    return c;
}

// The donate button's picture: a red heart.
QIcon HeartIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath heart;
    // Four curves start and end at the lower tip, which closes the outline. The halves mirror each
    // other about x 16, so a point moved on one side needs its counterpart at 32 - x on the other,
    // as 9 has 23.
    heart.moveTo(16, 28);
    heart.cubicTo(2, 18, 2, 6, 9, 5);
    heart.cubicTo(13, 4.5, 15, 7, 16, 10);
    heart.cubicTo(17, 7, 19, 4.5, 23, 5);
    heart.cubicTo(30, 6, 30, 18, 16, 28);
    p.fillPath(heart, QColor(0xD0, 0x10, 0x30));
    return QIcon(pm);
}

// Pictures of the Share page's buttons: an envelope, a clipboard and a speech bubble.
QIcon ShareIcon(int which) {
    // 0 gives the envelope and 1 the clipboard; any other value gives the speech bubble.
    QPixmap pm(56, 56);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x30, 0x60), 2.5));
    if (which == 0) {
        p.setBrush(QColor(0xF4, 0xF0, 0xE0));
        p.drawRect(QRectF(6, 14, 44, 30));
        // The flap: one line from the upper left corner to the middle and back up to the right
        // corner, over the envelope's rectangle.
        p.drawPolyline(QPolygonF({QPointF(6, 14), QPointF(28, 32), QPointF(50, 14)}));
    } else if (which == 1) {
        p.setBrush(QColor(0xC8, 0x96, 0x5A));
        p.drawRoundedRect(QRectF(10, 8, 36, 44), 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(15, 15, 26, 32));
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRoundedRect(QRectF(20, 4, 16, 8), 2, 2);
        // Four text lines, at y 22, 28, 34 and 40, within the white sheet that ends at 47.
        for (int y = 22; y <= 40; y += 6)
            p.drawLine(QPointF(19, y), QPointF(37, y));
    } else {
        p.setBrush(QColor(0xD8, 0xE8, 0xFF));
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(4, 8, 48, 30), 8, 8);
        // The tail starts at y 37, one unit inside the body that ends at 38, so that the two
        // shapes overlap.
        bubble.moveTo(16, 37);
        bubble.lineTo(12, 50);
        bubble.lineTo(28, 37);
        // simplified() joins body and tail into one outline; drawn as they are, the pen would
        // leave a line between them.
        p.drawPath(bubble.simplified());
        for (int x = 18; x <= 38; x += 10)
            p.drawEllipse(QPointF(x, 23), 2.5, 2.5);
    }
    return QIcon(pm);
}

} // namespace

// The order of the tabs is a contract: pcMainChange, the library commands and Pages address them
// by index. A page put in between shifts the indexes after it.
void TfMain::BuildPages() {
    m_pcMain = named(new QTabWidget(m_content), QStringLiteral("pcMain"));
    // Taken from the size m_content has at this moment, so it must have its size before this runs.
    m_pcMain->setGeometry(0, 0, m_content->width(), m_content->height());
    m_pcMain->addTab(named(BuildBackupPage(), QStringLiteral("tsBackup")), at::PageBackup);
    m_editHolder = holder(QStringLiteral("tsEdit"));
    m_pcMain->addTab(m_editHolder, at::PageEdit);
    m_shareHolder = holder(QStringLiteral("tsShare"));
    m_pcMain->addTab(m_shareHolder, at::PageShare);
    m_setupHolder = holder(QStringLiteral("tsSetup"));
    m_pcMain->addTab(m_setupHolder, at::PageSetup);
    m_libraryHolder = holder(QStringLiteral("tsLibrary"));
    m_pcMain->addTab(m_libraryHolder, at::PageLibrary);
    // A found element dragged over a tab brings its page to the front, so that it can reach a box.
    m_pcMain->tabBar()->setChangeCurrentOnDrag(true);
    m_pcMain->tabBar()->setAcceptDrops(true);
    // Connected after the tabs are added: the first tab added raises currentChanged, and an
    // earlier connection would run pcMainChange in the middle of the build.
    connect(m_pcMain, &QTabWidget::currentChanged, this, &TfMain::pcMainChange);

    // The status strip sits on the tab row, right of the tabs.
    // Right of the tabs (their row grew with the Library tab), to the window's right edge.
    const int right = std::max(470, m_pcMain->tabBar()->sizeHint().width() + 8);
    // The strip loses in width what it starts later, which keeps its right edge in place. Tabs 532
    // wide put it at x 540, 70 to the right of 470, and make it 70 narrower than StatusWidth.
    m_stInfo = label(m_content, QStringLiteral("stInfo"), QString(),
                     QRect(right, 2, StatusWidth - (right - 470), StatusHeight));
    colours(m_stInfo, QStringLiteral("#FFFF00"), QStringLiteral("#000080"));
    m_stInfo->setIndent(4);
    // The strip and the tab widget are siblings covering the same row, so the strip has to be on
    // top.
    m_stInfo->raise();
}

// The one page built together with the window. Its labels are filled in later by object name, so
// renaming a control here means renaming it at its users too.
QWidget* TfMain::BuildBackupPage() {
    auto* page = new QWidget;

    auto* top = named(new QFrame(page), QStringLiteral("pnlBackupTop"));
    top->setFrameShape(QFrame::StyledPanel);
    top->setGeometry(8, 8, 965, 64);
    // This label and the serial number below keep their placeholder text until the device has
    // identified itself; an empty answer leaves them unchanged.
    auto* ver = label(top, QStringLiteral("lZOLTver"), at::ZoltVersionForm, QRect(12, 8, 940, 22));
    auto* ser = label(top, QStringLiteral("lZOLTSerial"), at::ZoltSerialForm, QRect(12, 34, 940, 22));
    QFont f = ver->font();
    f.setBold(true);
    ver->setFont(f);
    ser->setFont(f);

    pictureButton(page, QStringLiteral("bFetchSession"), Picture::Fetch, at::HintFetch, at::UnderFetch, 120,
                  130);
    auto* send = pictureButton(page, QStringLiteral("bSendZOLTSession"), Picture::Send, at::HintSendSession,
                               at::UnderSend, 330, 130);
    send->setEnabled(false); // until a session file has been loaded
    auto* save = pictureButton(page, QStringLiteral("bSaveZOLTSession"), Picture::Save, at::HintSave,
                               at::UnderSave, 560, 130);
    auto* open = pictureButton(page, QStringLiteral("bOpenZOLTSession"), Picture::Open, at::HintOpen,
                               at::UnderOpen, 770, 130);
    connect(save, &QToolButton::clicked, this, [this] { bSaveZOLTSessionClick(); });
    connect(open, &QToolButton::clicked, this, [this] { bOpenZOLTSessionClick(); });

    m_progressText = label(page, QStringLiteral("lProgress"), QString(), QRect(120, 290, 745, 20));
    m_progress = named(new QProgressBar(page), QStringLiteral("prgProgress"));
    m_progress->setGeometry(120, 314, 640, 24);
    m_cancel = named(new QPushButton(at::CancelCaption, page), QStringLiteral("bCancelProgress"));
    m_cancel->setGeometry(770, 312, 96, 28);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The flag stops nothing by itself: the link's exchange polls it through its
        // CancelRequested hook. It is set before the clock is woken, so that a wait which looks
        // again finds it set. m_link is read at the click, not while the page is built.
        m_cancelRequested = true;
        m_cancel->setEnabled(false);
        m_link->Clock().wake();
    });
    HideProgress();

    auto* file =
        label(page, QStringLiteral("lBackupZOLTFileName"), at::BackupFileForm, QRect(8, 520, 965, 26));
    colours(file, QStringLiteral("#FFFFFF"), QStringLiteral("#000080"));
    file->setIndent(4);
    m_lInfo2 = label(page, QStringLiteral("lInfo2"), QString(), QRect(8, 492, 965, 22));
    m_lInfo2->hide();

    return page;
}

// Builds the page on the first call. Callers that need the page itself come through here, since
// m_editPage is null until then; those that can do without it test the member instead.
EditSessionPage* TfMain::EditPage() {
    if (!m_editPage) BuildEditPage();
    return m_editPage;
}

// The order counts: the editors are plugged in, the page is placed in the window, the buttons are
// connected, and only then is the state gathered so far applied.
void TfMain::BuildEditPage() {
    m_editPage = new EditSessionPage(m_state);
    // The page only borrows the editors; m_editors keeps owning them.
    m_editPage->setEditors(m_editors.get());
    // PlugEditors fills the pattern and rhythm areas now. The preset and chord sequence areas are
    // remembered here and stay empty until PresetGrids and ChordSeqGrids are called.
    m_presetArea = m_editPage->editorArea(ElementKind::Preset);
    m_chordSeqArea = m_editPage->editorArea(ElementKind::ChordSeq);
    PlugEditors();
    fill(m_editHolder, m_editPage); // first: the window finds the page's controls among its own
    m_pcEdit = m_editPage->subPages();
    m_pcEdit->tabBar()->setChangeCurrentOnDrag(true);
    m_pcEdit->tabBar()->setAcceptDrops(true);
    // The library's found elements drop on the boxes as resource list items do.
    m_editPage->OfferedKind = [this](QObject* source) -> std::optional<ElementKind> {
        // m_libraryPage is looked up at each call because it may be built later than this page. A
        // source other than its results list is not the library's, and the answer is empty.
        if (!m_libraryPage || source != m_libraryPage->resultsView()) return std::nullopt;
        if (const std::optional<LibraryElement> e = m_libraryPage->currentEntry()) return e->kind;
        return std::nullopt;
    };
    // OfferedKind answers from the list entry alone, whereas taking the offer reads the file and
    // may show a message.
    m_editPage->TakeOffer = [this](QObject* source) -> std::optional<ElementOffer> {
        if (!m_libraryPage || source != m_libraryPage->resultsView()) return std::nullopt;
        return TakeLibraryElement();
    };
    // A name the edit page does not have gives a null pointer, which shows only at run time, so a
    // button renamed there has to be renamed here too.
    auto button = [this](const char* name) {
        return m_editPage->findChild<QAbstractButton*>(QString::fromLatin1(name));
    };
    connect(button("bEditOpenZOLTFile"), &QAbstractButton::clicked, this,
            [this] { bOpenZOLTSessionClick(); });
    connect(button("bEditSaveZOLTSession"), &QAbstractButton::clicked, this,
            [this] { bSaveZOLTSessionClick(); });
    QAbstractButton* clear = button("bEditClearZOLTSession");
    // The button passes itself along: bEditClearZOLTSessionClick asks for confirmation only when
    // this button is the sender.
    connect(clear, &QAbstractButton::clicked, this, [this, clear] { bEditClearZOLTSessionClick(clear); });
    connect(button("bEditOpenResourceFile"), &QAbstractButton::clicked, this,
            [this] { bOpenResourceFileClick(); });
    QAbstractButton* send = button("bEditSendZOLT");
    connect(send, &QAbstractButton::clicked, this, [this] { bSendZOLTSessionClick(); });
    // Each handler captures its own copy of the name, as the loop's reference is gone when the
    // button is clicked.
    for (const QString& name : at::StoreButtonNames)
        connect(m_editPage->findChild<QAbstractButton*>(name), &QAbstractButton::clicked, this,
                [this, name] { bStoreClick(name); });
    connect(m_editPage, &EditSessionPage::sendElementRequested, this,
            [this](ElementKind kind, int slot, bool store) { SendElement(kind, slot, store); });

    // What happened before the page was built: the files loaded, the keys held, the names, the
    // selections and the edit mode. The status strip keeps what it says.
    const QString status = m_stInfo->text();
    // A file loaded earlier enabled only the buttons that existed then, so this one takes over the
    // state of its twin on the backup page.
    send->setEnabled(findChild<QAbstractButton*>(QStringLiteral("bSendZOLTSession"))->isEnabled());
    if (m_storeCaptions) SetStoreCaptions(*m_storeCaptions);
    // Sets the label directly: UpdateDeviceFileLabels would parse the device session's patterns,
    // rhythms and chord sequences again.
    if (m_deviceFileText) FitLabelText(m_editPage->deviceFileLabel(), *m_deviceFileText);
    if (m_resourceFileText) UpdateResourceFileLabels(*m_resourceFileText);
    // The settings chain finds its controls again, now with the pattern and rhythm tools.
    for (QList<QWidget*>& level : m_chainLevels)
        level.clear();
    m_chainSelections.clear();
    m_chainFound = false;
    // The boxes and lists are filled before an element is selected in them.
    m_editPage->FillDeviceBoxes();
    m_editPage->FillResourceLists();
    // The mode is read before the selection is replayed and set after it, so the page ends in the
    // mode it had, whatever selecting does to the state.
    const bool editable = !m_state.ResourceShown;
    m_editPage->SelectCurrentElements();
    m_editPage->SetEditMode(editable);
    ShowStatus(status);
}

// Builds the preset editor on the first call, after the edit page whose area it goes into. It then
// catches up on what WindowEditors noted while there was no editor: whether the grids are
// editable, and which preset was shown last.
PresetEditor* TfMain::PresetGrids() {
    EditPage();
    if (!m_presetEditor) {
        m_presetEditor = new PresetEditor(m_state);
        m_presetArea->layout()->addWidget(m_presetEditor);
        // The editor is already stored and placed when this runs, so an error reported from it
        // does not lead to a second editor at the next call.
        RunReportingErrors(
            [this] {
                if (m_presetTablesWanted) m_presetEditor->PresetTableLookupFill();
                // No value means SetEditable has not been called yet; the editor then keeps the
                // state it was created with.
                if (m_gridsEditable) m_presetEditor->SetEditable(*m_gridsEditable);
                // The remembered pair holds a pointer to the session, which must therefore still
                // exist when the editor is built.
                if (m_presetShown) m_presetEditor->ShowPreset(m_presetShown->first, *m_presetShown->second);
            },
            [this](const QString& text) { m_dialogs.message(text); });
    }
    return m_presetEditor;
}

// The counterpart of PresetGrids for chord sequences, with the same late build and the same
// catching up, but without lookup tables.
ChordSeqEditor* TfMain::ChordSeqGrids() {
    EditPage();
    if (!m_chordSeqEditor) {
        m_chordSeqEditor = new ChordSeqEditor(m_state);
        m_chordSeqArea->layout()->addWidget(m_chordSeqEditor);
        RunReportingErrors(
            [this] {
                if (m_gridsEditable) m_chordSeqEditor->SetEditable(*m_gridsEditable);
                if (m_chordSeqShown)
                    m_chordSeqEditor->ShowChordSeq(m_chordSeqShown->first, *m_chordSeqShown->second);
            },
            [this](const QString& text) { m_dialogs.message(text); });
    }
    return m_chordSeqEditor;
}

QWidget* TfMain::SharePage() {
    if (!m_sharePage) BuildSharePage();
    return m_sharePage;
}

// The page is put together without a parent and enters the window through fill() near the end. The
// resource file text must come after that, because UpdateResourceFileLabels looks for its labels
// from the window.
void TfMain::BuildSharePage() {
    auto* page = new QWidget;
    auto* openZolt = named(new QPushButton(at::ShareOpenZolt, page), QStringLiteral("bShareOpenZOLTSession"));
    openZolt->setGeometry(20, 20, 220, 30);
    auto* zoltFile =
        label(page, QStringLiteral("lShareZOLTFileName"), at::ShareFileForm, QRect(250, 22, 720, 26));
    colours(zoltFile, QStringLiteral("#FFFFFF"), QStringLiteral("#000080"));
    zoltFile->setIndent(4);
    auto* openRes =
        named(new QPushButton(at::ShareOpenResource, page), QStringLiteral("bShareOpenResourceFile"));
    openRes->setGeometry(20, 60, 220, 30);
    auto* resFile =
        label(page, QStringLiteral("lShareResourceFileName"), at::ShareFileForm, QRect(250, 62, 720, 26));
    colours(resFile, QStringLiteral("#FFFFFF"), QStringLiteral("#008000"));
    resFile->setIndent(4);
    resFile->hide(); // until the first resource file is loaded
    connect(openZolt, &QPushButton::clicked, this, [this] { bOpenZOLTSessionClick(); });
    connect(openRes, &QPushButton::clicked, this, [this] { bOpenResourceFileClick(); });

    // Which session's file the commands use.
    auto* use = named(new QGroupBox(at::RgFileType, page), QStringLiteral("rgFileType"));
    use->setToolTip(at::HintFileType);
    use->setGeometry(20, 110, 330, 78);
    auto* useLay = new QVBoxLayout(use);
    // The number in each name is the item's position in FileTypeItems, so reordering the items
    // changes what rgFileType0 stands for.
    for (int i = 0; i < at::FileTypeItems.size(); ++i)
        useLay->addWidget(
            named(new QRadioButton(at::FileTypeItems[i], use), QStringLiteral("rgFileType%1").arg(i)));
    // Needs at least one item in FileTypeItems. Radio buttons with the same parent exclude each
    // other, so checking one is enough.
    use->findChild<QRadioButton*>(QStringLiteral("rgFileType0"))->setChecked(true);

    // The commands, each with the lines that explain it below its caption.
    auto lines = [page](const QStringList& texts, int x, int y) {
        // Each line is 296 wide and starts 100 left of the button, which centres it: for x 150 it
        // spans 50 to 346, around the middle of the button at 198. y is the lambda's own copy and
        // moves down 18 per line.
        for (const QString& t : texts) {
            auto* l = new QLabel(t, page);
            l->setAlignment(Qt::AlignHCenter);
            l->setGeometry(x - 100, y, 296, 18);
            y += 18;
        }
    };
    const int by = 240;
    auto* email =
        pictureButton(page, QStringLiteral("bbEmail"), ShareIcon(0), at::HintEmail, at::UnderEmail, 150, by);
    lines(at::EmailLines, 150, by + 106);
    // This command depends on the mouse button and the keys held, which clicked() does not tell,
    // hence the special button type.
    auto* copy = pictureButton<MouseDownButton>(page, QStringLiteral("bbCopyFile"), ShareIcon(1),
                                                at::HintCopyFile, at::UnderCopyFile, 446, by);
    lines(at::CopyFileLines, 446, by + 106);
    auto* forum = pictureButton(page, QStringLiteral("bbZOLTForum"), ShareIcon(2), at::HintForum,
                                at::UnderForum, 742, by);
    connect(email, &QToolButton::clicked, this, [this] { bbEmailClick(); });
    // Not connected through clicked(), which MouseDownButton does not raise for the mouse.
    copy->onMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m) { bbCopyFileMouseDown(b, m); };
    connect(forum, &QToolButton::clicked, this, [this] { bbZOLTForumClick(); });
    // The captions under the buttons are wider than the buttons.
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->text() == at::UnderCopyFile) l->setGeometry(446 - 100, by + 84, 296, 20);

    auto* inClip = label(page, QStringLiteral("lFileInClip"), at::FileInClipForm, QRect(8, 484, 965, 62));
    colours(inClip, QStringLiteral("#FFFFFF"), QStringLiteral("#000080"));
    inClip->setIndent(4);
    inClip->hide(); // until a command has put something in the clipboard
    m_sharePage = page;
    fill(m_shareHolder, page);
    // The files loaded before the page was built.
    if (m_deviceFileText) FitLabelText(zoltFile, *m_deviceFileText);
    if (m_resourceFileText) UpdateResourceFileLabels(*m_resourceFileText);
}

// pcMainChange calls this before it refreshes the port list, so that the list widget is there to
// receive the ports.
QWidget* TfMain::SetupPage() {
    if (!m_setupPage) BuildSetupPage();
    return m_setupPage;
}

void TfMain::BuildSetupPage() {
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(2, 2, 2, 2);
    m_pcSetup = named(new QTabWidget(page), QStringLiteral("pcSetup"));
    m_pcSetup->setTabPosition(QTabWidget::West);
    m_pcSetup->addTab(named(BuildSettingsPage(), QStringLiteral("tsSettings")), at::SubSettings);
    m_pcSetup->addTab(named(BuildDataReceivedPage(), QStringLiteral("tsDataReceived")), at::SubDataReceived);
    // The scales get a holder of their own, so opening the Setup page does not build them;
    // Scales() does.
    m_scalesHolder = holder(QStringLiteral("tsTheory"));
    m_pcSetup->addTab(m_scalesHolder, at::SubScales);
    lay->addWidget(m_pcSetup);
    // Set before the catching up below, since ShowFileLabels returns at once while m_setupPage is
    // null.
    m_setupPage = page;
    fill(m_setupHolder, page);
    // What happened before: the settings read, the port, the file loaded, the device's answers.
    SyncSettingsPage();
    if (m_fileLabelTexts) ShowFileLabels(*m_fileLabelTexts);
    // Ports listed earlier found no widget to go into, so the link's last list is copied once;
    // later changes arrive through portListChanged.
    findChild<QListWidget*>(QStringLiteral("lbListSerialPort"))->addItems(m_link->PortList);
    // With no lines counted as shown, ShowConsole sets the whole text instead of appending to it.
    m_consoleShown = 0;
    ShowConsole();
}

// Controls are placed by coordinates, with y running down the left column, so a row added there
// moves the rows below it. The port column and the credits do not move along: the file labels now
// end at y 476 and the credits start at 500, which leaves 24 pixels.
QWidget* TfMain::BuildSettingsPage() {
    auto* page = new QWidget;
    const int x = 16;
    int y = 14;
    auto cb = [&](const char* name, const QString& text, const QString& hint, bool green) {
        auto* c = checkBox(page, QString::fromLatin1(name), text, hint, green, x, y);
        // y is captured by reference, so each call moves the next box down: 14, 44, 74 and so on.
        y += 30;
        return c;
    };
    cb("cbSessionAutoSave", at::CbSessionAutoSave, at::HintSessionAutoSave, false);
    cb("cbReloadFiles", at::CbReloadFiles, at::HintReloadFiles, false);
    cb("cbShowErrors", at::CbShowErrors, at::HintShowErrors, false);
    cb("cbBreakOnSendError", at::CbBreakOnSendError, at::HintBreakOnSendError, false);
    cb("cbSessionErrorCheck", at::CbSessionErrorCheck, at::HintSessionErrorCheck, false);
    // Remembers the row of cbClkShiftSend, y 164, for cbSelectAdj, which is created later but
    // stands beside it.
    const int chainY = y;
    auto* shiftSend = cb("cbClkShiftSend", at::CbClkShiftSend, QString(), true);
    cb("cbRandom", at::CbRandom, at::HintRandom, true);
    auto* randomLine =
        label(page, QStringLiteral("lRandomExtraLine"), at::RandomExtraLine, QRect(x + 22, y - 8, 400, 18));
    y += 14;
    cb("cbExtras", at::CbExtras, at::HintExtras, true);
    auto* extraLine = label(page, QStringLiteral("lExtraLine"), at::ExtraLine, QRect(x + 22, y - 8, 400, 18));
    y += 14;
    for (QLabel* l : {randomLine, extraLine})
        l->setStyleSheet(QStringLiteral("color: #008000;"));
    checkBox(page, QStringLiteral("cbSelectAdj"), at::CbSelectAdj, QString(), true,
             x + shiftSend->width() + 24, chainY);
    // Each box shows its setting (SyncSettingsPage); a click changes the setting and runs its handler.
    for (const CheckSetting& s : CheckSettings) {
        // Each entry of CheckSettings needs a box of that name created above.
        QCheckBox* c = page->findChild<QCheckBox*>(QString::fromLatin1(s.box));
        const auto field = s.field;
        // toggled() follows a change made by code as well as a click, so setting a box without
        // blocking its signals also runs the handler.
        connect(c, &QCheckBox::toggled, this, [this, c, field](bool on) {
            // The member pointer lets one handler serve all these boxes. The setting is written
            // first, so that the handler called next works with the new value.
            m_settings.*field = on;
            if (field == &Settings::SessionRangeCheck)
                cbSessionErrorCheckChange();
            else
                cbAutoChange(c);
        });
    }

    // Mouse-wheel divisor
    y += 10;
    auto* mw = label(page, QStringLiteral("stMWDiv"), at::StMWDiv, QRect(x, y, 150, 22));
    mw->setToolTip(at::HintMWDiv);
    auto* mwVal = label(page, QStringLiteral("stMWval"), QStringLiteral("120"), QRect(x + 156, y, 40, 22));
    mwVal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mwVal->setFrameShape(QFrame::Panel);
    mwVal->setFrameShadow(QFrame::Sunken);
    // The UpDown and the label beside it hold the number separately. Both start at 120 here and
    // have to be changed together.
    m_udMouseWheel = named(new UpDown(page), QStringLiteral("udMouseWheel"));
    m_udMouseWheel->setRange(0, 200);
    m_udMouseWheel->setIncrement(10);
    m_udMouseWheel->setPosition(120);
    m_udMouseWheel->move(x + 200, y - 1);
    connect(m_udMouseWheel, &UpDown::clicked, this, [this](bool up) { udMouseWheelClick(up); });

    // Session folder
    y += 40;
    label(page, QStringLiteral("lSesDir"), at::LSesDir, QRect(x, y, 130, 24));
    auto* dir = label(page, QStringLiteral("lSessionDir"), at::SessionDirForm, QRect(x + 134, y, 420, 24));
    dir->setFrameShape(QFrame::Panel);
    dir->setFrameShadow(QFrame::Sunken);
    auto* browse = named(new QPushButton(at::BSelDir, page), QStringLiteral("bSelDir"));
    browse->setToolTip(at::HintSelDir);
    browse->setGeometry(x + 560, y - 2, 90, 28);
    connect(browse, &QPushButton::clicked, this, [this] { bSelDirClick(); });

    // The file last loaded (shown once a file has been loaded)
    y += 36;
    const char* fileLabels[] = {"lFile",        "lFileName",       "lFileType",
                                "lFileZOLTver", "lFileZOLTSerial", "lFileDate"};
    for (const char* n : fileLabels) {
        // Compares pointers, not text: only in the first round is n the array's first element, so
        // lFile alone gets the fixed caption. The others stay empty and hidden until
        // ShowFileLabels fills them.
        auto* l = label(page, QString::fromLatin1(n), n == fileLabels[0] ? at::LFile : QString(),
                        QRect(x, y, 640, 18));
        l->hide();
        y += 18;
    }

    // Serial port (right column)
    const int rx = 690;
    auto* portCaption =
        label(page, QStringLiteral("lComPortCaption"), at::ComPortCaption, QRect(rx, 14, 170, 22));
    QFont bold = portCaption->font();
    bold.setBold(true);
    portCaption->setFont(bold);
    auto* port = label(page, QStringLiteral("lSerialPort"), at::SerialPortForm, QRect(rx, 40, 170, 24));
    port->setFrameShape(QFrame::Panel);
    port->setFrameShadow(QFrame::Sunken);
    auto* list = named(new QPushButton(at::BListSerialPort, page), QStringLiteral("bListSerialPort"));
    list->setGeometry(rx, 70, 170, 28);
    // The portListChanged handler refills this list by its object name.
    auto* ports = named(new QListWidget(page), QStringLiteral("lbListSerialPort"));
    ports->setToolTip(at::HintListSerialPort);
    ports->setGeometry(rx, 104, 170, 150);
    connect(list, &QPushButton::clicked, this, [this] { RefreshPortList(); });
    connect(ports, &QListWidget::itemClicked, this, [this] { lbListSerialPortClick(); });

    auto* donate = named(new QToolButton(page), QStringLiteral("sbDonate"));
    donate->setIcon(HeartIcon());
    donate->setIconSize(QSize(32, 32));
    donate->setToolTip(at::HintDonate);
    donate->setGeometry(rx + 60, 270, 48, 48);
    // Without a donation address built in there is nowhere to go.
    donate->setVisible(!DonateAddress().isEmpty());
    connect(donate, &QToolButton::clicked, this, [this] { sbDonateClick(); });

    // Credits
    int cy = 500;
    for (int i = 0; i < at::Credits.size(); ++i) {
        // These names count from 1, unlike those of the radio buttons, which count from 0.
        auto* c = label(page, QStringLiteral("lCredit%1").arg(i + 1), at::Credits[i], QRect(x, cy, 840, 18));
        c->setStyleSheet(QStringLiteral("color: #404040;"));
        cy += 20;
    }
    return page;
}

// Creates m_comIn and m_memoBuf, which belong together: ShowConsole tests only the first for null
// and then writes to both.
QWidget* TfMain::BuildDataReceivedPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    auto* rg = named(new QGroupBox(at::RgComSend, page), QStringLiteral("rgComSend"));
    rg->setToolTip(at::HintComSend);
    auto* rgLay = new QVBoxLayout(rg);
    const QStringList items = RequestConsole::Items();
    for (int i = 0; i < items.size(); ++i) {
        auto* r = named(new QRadioButton(items[i], rg), QStringLiteral("rgComSend%1").arg(i));
        rgLay->addWidget(r);
    }
    rgLay->addStretch();

    // The position in Items is what rgComSendClick receives, so the order of the items matters.
    // clicked, unlike toggled, also comes when the chosen item is clicked again, and does not come
    // from the button that loses the choice.
    for (int i = 0; i < items.size(); ++i)
        connect(rg->findChild<QRadioButton*>(QStringLiteral("rgComSend%1").arg(i)), &QRadioButton::clicked,
                this, [this, i] { rgComSendClick(i); });

    auto* clear = named(new QPushButton(at::BClearDisp, page), QStringLiteral("bClearDisp"));
    connect(clear, &QPushButton::clicked, this, [this] { bClearDispClick(); });

    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    // Where the named font is not installed, the hint makes Qt pick another monospaced one.
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFixedPitch(true);
    auto* codes = named(new QLabel(RequestConsole::SendCodes().join(QLatin1Char('\n')), page),
                        QStringLiteral("lSendCodes"));
    codes->setFont(fixed);
    codes->setStyleSheet(QStringLiteral("color: #FF0000;"));

    m_comIn = named(new QPlainTextEdit(page), QStringLiteral("mComIn"));
    m_comIn->setFont(fixed);
    m_comIn->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_comIn->setReadOnly(true);
    // Must follow setReadOnly(), which replaces the interaction flags with its own; the other way
    // round, selecting by keyboard would be lost.
    m_comIn->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_comIn->setToolTip(at::HintComIn);

    // Hidden and left out of the grid, yet kept up to date: ShowConsole and LoadInto write the
    // receive buffer's text into it.
    m_memoBuf = named(new QPlainTextEdit(page), QStringLiteral("MemoBuf"));
    m_memoBuf->setReadOnly(true);
    m_memoBuf->hide();

    grid->addWidget(rg, 0, 0);
    grid->addWidget(codes, 0, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(clear, 1, 0, Qt::AlignLeft);
    grid->addWidget(m_comIn, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // The console's row takes all spare height, and the rows above it keep their size.
    grid->setRowStretch(2, 1);
    return page;
}

// SetupPage() comes first because it creates the holder the scales go into.
ScalesPage* TfMain::Scales() {
    SetupPage();
    if (!m_scales) {
        m_scales = new ScalesPage;
        m_scales->cbScaleSelectChange(); // the chart of the first scale
        fill(m_scalesHolder, m_scales);
    }
    return m_scales;
}

// May be called repeatedly: each of these functions returns the page it has already built.
void TfMain::BuildAllPages() {
    EditPage();
    SharePage();
    SetupPage();
    Scales();
    LibraryView();
}

// Lists the main pages in tab order, each followed by its sub-pages. They are all built first,
// because m_pcEdit and m_pcSetup exist only with their pages.
std::vector<TfMain::PageRef> TfMain::Pages() {
    BuildAllPages();
    std::vector<PageRef> pages;
    // Indexed by tab position, so a page added in BuildPages needs its entry here at the same
    // place.
    const QStringList mainStems = {"1-backup-session", "2-edit-create-session", "3-share-session", "4-setup",
                                   "5-library"};
    for (int i = 0; i < m_pcMain->count(); ++i) {
        pages.push_back({mainStems[i], i, m_pcMain, i});
        // Only the edit page, 1, and the setup page, 3, have sub-pages.
        QTabWidget* sub = i == 1 ? m_pcEdit : i == 3 ? m_pcSetup : nullptr;
        if (!sub) continue;
        for (int j = 0; j < sub->count(); ++j) {
            // The caption becomes part of the name: a second setup sub-page captioned "My Notes"
            // would be listed as "4-setup.2-my-notes".
            QString t = sub->tabText(j).trimmed().toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
            pages.push_back({QStringLiteral("%1.%2-%3").arg(mainStems[i]).arg(j + 1).arg(t), i, sub, j});
        }
    }
    return pages;
}

// For a main page control is m_pcMain itself, so the second call sets the same index again and
// changes nothing. For a sub-page the first call brings the page around it to the front.
void TfMain::ShowPage(const PageRef& page) {
    m_pcMain->setCurrentIndex(page.mainIndex);
    page.control->setCurrentIndex(page.index);
}

} // namespace zolt
