/*
 * Builds the set-up page with its three sub-pages (settings, received data, scales) and keeps them
 * in step with the settings, the session document and the device link. User actions go out to
 * those objects, and their signals come back to ShowSettings, ShowFileLabels and ShowConsole,
 * which copy the present state into the widgets. The constructor builds the sub-pages first,
 * because the Show methods use widgets created there, then runs each Show method once and connects
 * the signals for later changes. The settings sub-page is laid out with fixed coordinates, the
 * received data sub-page with a grid.
 */
#include "app/SetupPage.h"

#include "app/AppTexts.h"
#include "app/Desktop.h"
#include "app/EditSerial.h"
#include "app/PageParts.h"
#include "app/Pictures.h"
#include "app/ScalesPage.h"
#include "app/Sharing.h"
#include "app/UpDown.h"
#include "device/DeviceLink.h"
#include "device/RequestConsole.h"
#include "workspace/AppSettings.h"
#include "workspace/DeviceController.h"
#include "workspace/SessionDocument.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

namespace zolt {

namespace at = apptexts;

namespace {
// No layout manages these boxes, so adjustSize() has to give each its size. BuildSettingsPage also
// uses the resulting width to place one box beside another.
QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& text, const QString& hint,
                    bool green, int x, int y) {
    auto* c = named(new QCheckBox(text, parent), name);
    c->setToolTip(hint);
    c->adjustSize();
    c->move(x, y);
    if (green) c->setStyleSheet(QStringLiteral("color: #008000;"));
    return c;
}
} // namespace

SetupPage::SetupPage(AppSettings& settings, SessionDocument& document, DeviceController& device,
                     Dialogs& dialogs, std::function<Desktop&()> desktop, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_doc(document), m_device(device), m_dialogs(dialogs),
      m_desktop(std::move(desktop)) {
    // lbListSerialPortClick runs its dialog through this function, so assigning another one
    // changes how the port is asked for.
    runEditSerial = [](TfEditSerial& d) { return d.exec() == QDialog::Accepted; };
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    m_pcSetup = named(new QTabWidget(this), QStringLiteral("pcSetup"));
    m_pcSetup->setTabPosition(QTabWidget::West);
    m_pcSetup->addTab(named(BuildSettingsPage(), QStringLiteral("tsSettings")), at::SubSettings);
    m_pcSetup->addTab(named(BuildDataReceivedPage(), QStringLiteral("tsDataReceived")), at::SubDataReceived);
    // The factory draws the first chart itself, because a new ScalesPage has no text in its cells
    // until a handler runs.
    m_scalesHolder = new LazyPage(QStringLiteral("tsTheory"), [] {
        auto* scales = new ScalesPage;
        scales->cbScaleSelectChange(); // the chart of the first scale
        return scales;
    });
    m_pcSetup->addTab(m_scalesHolder, at::SubScales);
    lay->addWidget(m_pcSetup);

    ShowSettings();
    ShowFileLabels();
    m_ports->addItems(m_device.Link().PortList);
    ShowConsole();
    connect(&m_settings, &AppSettings::changed, this, &SetupPage::ShowSettings);
    connect(&m_settings, &AppSettings::levelsChanged, this, &SetupPage::ShowSettings);
    // The load log goes to the same hidden text box that ShowConsole fills, so the box holds
    // whichever was written last.
    connect(&m_doc, &SessionDocument::fileLoaded, this, [this](const QStringList& log) {
        m_memoBuf->setPlainText(log.join(QLatin1Char('\n')));
        ShowFileLabels();
    });
    // The old entries are cleared first, otherwise every new listing would be added below the last
    // one.
    connect(&m_device.Link(), &DeviceLink::portListChanged, this, [this] {
        m_ports->clear();
        m_ports->addItems(m_device.Link().PortList);
    });
    connect(&m_device.Link().mComIn, &Console::changed, this, &SetupPage::ShowConsole);
}

// The cast relies on the factory in the constructor, which creates nothing but a ScalesPage.
ScalesPage* SetupPage::Scales() {
    return static_cast<ScalesPage*>(m_scalesHolder->content());
}

QWidget* SetupPage::BuildSettingsPage() {
    auto* page = new QWidget;
    const int x = 16;
    int y = 14;
    // Boxes are kept by name so that the loop over CheckSettings below can find the one for each
    // setting.
    QHash<QString, QCheckBox*> boxes;
    // Places a box at the current y and moves y down by 30, so the order of the calls is the order
    // on the page: the first five boxes stand at 14, 44, 74, 104 and 134.
    auto cb = [&](const char* name, const QString& text, const QString& hint, bool green) {
        auto* c = boxes[QLatin1String(name)] =
            checkBox(page, QString::fromLatin1(name), text, hint, green, x, y);
        y += 30;
        return c;
    };
    cb("cbSessionAutoSave", at::CbSessionAutoSave, at::HintSessionAutoSave, false);
    cb("cbReloadFiles", at::CbReloadFiles, at::HintReloadFiles, false);
    cb("cbShowErrors", at::CbShowErrors, at::HintShowErrors, false);
    cb("cbBreakOnSendError", at::CbBreakOnSendError, at::HintBreakOnSendError, false);
    cb("cbSessionErrorCheck", at::CbSessionErrorCheck, at::HintSessionErrorCheck, false);
    // Remembers the row of cbClkShiftSend (y = 164), because cbSelectAdj is placed later on that
    // same row, to its right.
    const int chainY = y;
    auto* shiftSend = cb("cbClkShiftSend", at::CbClkShiftSend, QString(), true);
    cb("cbRandom", at::CbRandom, at::HintRandom, true);
    m_randomLine =
        label(page, QStringLiteral("lRandomExtraLine"), at::RandomExtraLine, QRect(x + 22, y - 8, 400, 18));
    y += 14;
    cb("cbExtras", at::CbExtras, at::HintExtras, true);
    m_extraLine = label(page, QStringLiteral("lExtraLine"), at::ExtraLine, QRect(x + 22, y - 8, 400, 18));
    y += 14;
    for (QLabel* l : {m_randomLine, m_extraLine})
        l->setStyleSheet(QStringLiteral("color: #008000;"));
    boxes[QStringLiteral("cbSelectAdj")] = checkBox(page, QStringLiteral("cbSelectAdj"), at::CbSelectAdj,
                                                    QString(), true, x + shiftSend->width() + 24, chainY);
    // Each box shows its setting; a click changes the setting.
    for (const CheckSetting& s : CheckSettings) {
        // Every box named in CheckSettings must have been created above, since value() gives null
        // for an unknown name. m_boxes ends up in the order of CheckSettings, and ShowSettings
        // uses one index for both.
        QCheckBox* c = boxes.value(QLatin1String(s.box));
        m_boxes << c;
        // The member pointer is copied so that the lambda can keep it by value. The device file
        // name, in contrast, is asked for at each click and is therefore the current one.
        const auto field = s.field;
        connect(c, &QCheckBox::toggled, this,
                [this, field](bool on) { m_settings.SetOption(field, on, m_doc.DeviceFileName()); });
    }

    // Mouse-wheel divisor
    y += 10;
    auto* mw = label(page, QStringLiteral("stMWDiv"), at::StMWDiv, QRect(x, y, 150, 22));
    mw->setToolTip(at::HintMWDiv);
    // The 120 here and in setPosition below is only a starting value; ShowSettings puts in the
    // stored divisor before the constructor ends.
    m_wheelValue = label(page, QStringLiteral("stMWval"), QStringLiteral("120"), QRect(x + 156, y, 40, 22));
    m_wheelValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_wheelValue->setFrameShape(QFrame::Panel);
    m_wheelValue->setFrameShadow(QFrame::Sunken);
    m_wheel = named(new UpDown(page), QStringLiteral("udMouseWheel"));
    m_wheel->setRange(0, 200);
    m_wheel->setIncrement(10);
    m_wheel->setPosition(120);
    m_wheel->move(x + 200, y - 1);
    connect(m_wheel, &UpDown::clicked, this, [this](bool up) { udMouseWheelClick(up); });

    // Session folder
    y += 40;
    label(page, QStringLiteral("lSesDir"), at::LSesDir, QRect(x, y, 130, 24));
    m_sessionDir = label(page, QStringLiteral("lSessionDir"), at::SessionDirForm, QRect(x + 134, y, 420, 24));
    m_sessionDir->setFrameShape(QFrame::Panel);
    m_sessionDir->setFrameShadow(QFrame::Sunken);
    auto* browse = named(new QPushButton(at::BSelDir, page), QStringLiteral("bSelDir"));
    browse->setToolTip(at::HintSelDir);
    browse->setGeometry(x + 560, y - 2, 90, 28);
    connect(browse, &QPushButton::clicked, this, [this] { bSelDirClick(); });

    // The file last loaded (shown once a file has been loaded)
    y += 36;
    const char* fileLabels[] = {"lFile",        "lFileName",       "lFileType",
                                "lFileZOLTver", "lFileZOLTSerial", "lFileDate"};
    for (const char* n : fileLabels) {
        // Compares pointers, not texts, which is enough because n comes from this same array. Only
        // the first label gets its caption now; the other five get their texts from
        // ShowFileLabels.
        auto* l = label(page, QString::fromLatin1(n), n == fileLabels[0] ? at::LFile : QString(),
                        QRect(x, y, 640, 18));
        l->hide();
        m_fileLabels << l;
        y += 18;
    }

    // Serial port (right column)
    const int rx = 690;
    auto* portCaption =
        label(page, QStringLiteral("lComPortCaption"), at::ComPortCaption, QRect(rx, 14, 170, 22));
    QFont bold = portCaption->font();
    bold.setBold(true);
    portCaption->setFont(bold);
    m_port = label(page, QStringLiteral("lSerialPort"), at::SerialPortForm, QRect(rx, 40, 170, 24));
    m_port->setFrameShape(QFrame::Panel);
    m_port->setFrameShadow(QFrame::Sunken);
    auto* list = named(new QPushButton(at::BListSerialPort, page), QStringLiteral("bListSerialPort"));
    list->setGeometry(rx, 70, 170, 28);
    m_ports = named(new QListWidget(page), QStringLiteral("lbListSerialPort"));
    m_ports->setToolTip(at::HintListSerialPort);
    m_ports->setGeometry(rx, 104, 170, 150);
    // The button only asks for a new listing; the list itself is filled when portListChanged
    // arrives.
    connect(list, &QPushButton::clicked, this, [this] { m_device.RefreshPortList(); });
    connect(m_ports, &QListWidget::itemClicked, this, [this] { lbListSerialPortClick(); });

    auto* donate = named(new QToolButton(page), QStringLiteral("sbDonate"));
    donate->setIcon(HeartIcon());
    donate->setIconSize(QSize(32, 32));
    donate->setToolTip(at::HintDonate);
    // Centres the 48 pixel button roughly under the 170 pixel wide column, below the port list
    // that ends at 254.
    donate->setGeometry(rx + 60, 270, 48, 48);
    // Without a donation address built in there is nowhere to go.
    donate->setVisible(!DonateAddress().isEmpty());
    connect(donate, &QToolButton::clicked, this, [this] { sbDonateClick(); });

    // Credits
    int cy = 500;
    // The credits start at a fixed height. The six file labels above run from 368 to 476, so one
    // more check box row of 30 would push them to 506 and into the first credit.
    for (int i = 0; i < at::Credits.size(); ++i) {
        auto* c = label(page, QStringLiteral("lCredit%1").arg(i + 1), at::Credits[i], QRect(x, cy, 840, 18));
        c->setStyleSheet(QStringLiteral("color: #404040;"));
        cy += 20;
    }
    return page;
}

QWidget* SetupPage::BuildDataReceivedPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    auto* rg = named(new QGroupBox(at::RgComSend, page), QStringLiteral("rgComSend"));
    rg->setToolTip(at::HintComSend);
    auto* rgLay = new QVBoxLayout(rg);
    const QStringList items = RequestConsole::Items();
    for (int i = 0; i < items.size(); ++i) {
        auto* r = named(new QRadioButton(items[i], rg), QStringLiteral("rgComSend%1").arg(i));
        rgLay->addWidget(r);
        // clicked, unlike toggled, also fires when the item is already selected, so the same
        // request can be chosen again. It does not fire when code changes the selection.
        connect(r, &QRadioButton::clicked, this, [this, i] { m_device.rgComSendClick(i); });
    }
    rgLay->addStretch();

    auto* clear = named(new QPushButton(at::BClearDisp, page), QStringLiteral("bClearDisp"));
    connect(clear, &QPushButton::clicked, this, [this] { bClearDispClick(); });

    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    // If the named font is not installed, the hint steers Qt to another monospaced one, which
    // keeps columns of text aligned.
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
    // Text can be selected with the mouse and the keyboard, for copying, but not edited.
    m_comIn->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_comIn->setToolTip(at::HintComIn);

    m_memoBuf = named(new QPlainTextEdit(page), QStringLiteral("MemoBuf"));
    m_memoBuf->setReadOnly(true);
    // This box is not added to the grid and stays hidden; it only holds text.
    m_memoBuf->hide();

    grid->addWidget(rg, 0, 0);
    grid->addWidget(codes, 0, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(clear, 1, 0, Qt::AlignLeft);
    // The console spans both columns, and its row takes all the spare height.
    grid->addWidget(m_comIn, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

void SetupPage::ShowSettings() {
    const Settings& s = m_settings.Current();
    for (int i = 0; i < m_boxes.size(); ++i) {
        // Without the blocker, setChecked would emit toggled and send the value being shown back
        // through SetOption as if the user had clicked.
        const QSignalBlocker quiet(m_boxes[i]);
        m_boxes[i]->setChecked(s.*CheckSettings[size_t(i)].field);
    }
    m_sessionDir->setText(s.SessionDir);
    m_wheel->setPosition(s.MouseWheelDivisor);
    m_wheelValue->setText(QString::number(s.MouseWheelDivisor));
    // While no port is known, the label shows the placeholder text instead.
    m_port->setText(m_settings.PortKnown() ? m_settings.EffectivePort() : at::SerialPortForm);
    // The options and sub-pages of each level show when the level below is on.
    const auto& levels = m_settings.LevelsShown();
    // 6, 7 and 8 are places in CheckSettings, so inserting or reordering entries there means
    // changing these numbers too.
    m_boxes[6]->setVisible(levels[0]); // cbRandom
    m_randomLine->setVisible(levels[0]);
    m_boxes[7]->setVisible(levels[1]); // cbExtras
    m_extraLine->setVisible(levels[1]);
    m_boxes[8]->setVisible(levels[2]); // cbSelectAdj
    // Tabs 1 and 2 are the received data and the scales, numbered by the order of the addTab
    // calls; tab 0, the settings, stays visible.
    m_pcSetup->setTabVisible(1, levels[2]);
    m_pcSetup->setTabVisible(2, levels[2]);
}

void SetupPage::ShowFileLabels() {
    const std::optional<QStringList>& texts = m_doc.LastFileLabels();
    // Until a file has been loaded there are no texts, and the labels remain hidden.
    if (!texts) return;
    // Text i goes to label i + 1, because label 0 is the caption. With six labels at most five
    // texts are shown, and more are ignored.
    for (int i = 0; i < texts->size() && i + 1 < m_fileLabels.size(); ++i) {
        m_fileLabels[i + 1]->setText(texts->at(i));
        m_fileLabels[i + 1]->show();
    }
    m_fileLabels[0]->show();
}

void SetupPage::ShowConsole() {
    // Most changes add lines at the end: append those, so that a long console is not set anew for
    // every request.
    const QStringList& lines = m_device.Link().mComIn.lines();
    const int shown = m_consoleShown;
    if (shown > 0 && lines.size() >= shown && lines.value(shown - 1) == m_consoleLast) {
        for (int i = shown; i < lines.size(); ++i)
            m_comIn->appendPlainText(lines[i]);
    } else {
        m_comIn->setPlainText(m_device.Link().mComIn.text());
        // Setting the whole text puts the view back at the top, so it is scrolled down to the
        // newest lines.
        m_comIn->verticalScrollBar()->setValue(m_comIn->verticalScrollBar()->maximum());
    }
    // The next call compares against this count and last line. An empty console leaves 0, so the
    // next text is set as a whole.
    m_consoleShown = lines.size();
    m_consoleLast = lines.isEmpty() ? QString() : lines.constLast();
    m_memoBuf->setPlainText(m_device.Link().MemoBuf.lines().join(QLatin1Char('\n')));
}

void SetupPage::bSelDirClick() {
    // The dialog starts in the present folder. If it is cancelled, the folder stays as it is, but
    // the settings are written all the same.
    if (auto chosen = m_dialogs.directory(m_settings.Current().SessionDir))
        m_settings.SetSessionDir(*chosen);
    else
        m_settings.Write();
}

// The direction of the click is not used; the divisor is read from the control itself.
void SetupPage::udMouseWheelClick(bool) {
    m_settings.SetMouseWheelDivisor(m_wheel->position());
}

void SetupPage::bClearDispClick() {
    m_device.Link().mComIn.clear();
    m_device.Link().MemoBuf.clear();
    // Emptied by hand, because this page listens for changes of mComIn only, not of MemoBuf.
    m_memoBuf->clear();
}

void SetupPage::sbDonateClick() {
    const QString donate = DonateAddress();
    if (!donate.isEmpty()) m_desktop().openUrl(QUrl(donate));
}

void SetupPage::lbListSerialPortClick() {
    TfEditSerial dialog(window());
    QListWidgetItem* item = m_ports->currentItem();
    // Starts with the selected port, or with the one on the label if nothing is selected. The item
    // is not used after this, because a new listing clears the list and deletes its items.
    dialog.setPortName(item && item->isSelected() ? item->text() : m_port->text());
    if (!runEditSerial(dialog)) return;
    // The port is stored before connecting, and a cancelled dialog has already returned with
    // nothing changed.
    m_settings.SetPort(dialog.portName());
    // Taken before connecting so that a listing made on the way can be noticed: if the count was 3
    // and is still 3 after a failure, the list is refreshed; if it is 4, that has already been
    // done.
    const int listed = m_device.Link().PortListings();
    m_device.connectAndIdentify();
    // Refused: the list shows the ports there are now (unless connecting listed them already).
    if (!m_device.Connected() && m_device.Link().PortListings() == listed) m_device.RefreshPortList();
}

} // namespace zolt
