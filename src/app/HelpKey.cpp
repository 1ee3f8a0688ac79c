#include "app/HelpKey.h"

#include "app/AppTexts.h"
#include "files/ProgramDir.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace zolt {

const std::vector<HelpGroup>& HelpChartTable() {
    static const std::vector<HelpGroup> table = {
        {"Element boxes",
         {
             {"Select", "Show the element in its editor", "", "", "", "Click box", ""},
             {"Rename", "Type a name; text after // is a comment", "", "", "", "Click, type", ""},
             {"Drag box onto box", "Swap the two elements", "Copy", "", "", "Drag", ""},
             {"Drag resource list onto box", "Copy the selected elements in", "Pick items", "Pick block", "", "Drag", ""},
             {"Out number", "Number the element is sent under", "", "", "", "Number label", ""},
             {"Send to buffer", "Send the element to the ZOLT buffer", "", "Hold", "", "Number label", ""},
             {"Send and store", "Send and store it in the ZOLT flash", "", "Hold", "", "", "Number label"},
             {"Store buttons", "Store every element of the page", "", "Buffer only", "", "Click", ""},
         }},
        {"Pattern, Rhythm and Chord Seq pages",
         {
             {"Mouse wheel on a bar", "Change the value", "Jump", "", "", "", ""},
             {"Click on a bar", "Increase or decrease the value", "Jump", "", "", "Increase", "Decrease"},
             {"Shift painting", "The value follows the mouse", "", "Hold + move", "", "", ""},
             {"Velocity label", "Rest, tie; CTRL clicks enter a note length", "Note length", "", "", "Click", ""},
         }},
        {"Random",
         {
             {"Min and Max labels", "Set the random limits", "Jump", "Reset (left)", "", "Increase", "Decrease"},
             {"Randomise", "Random values between the limits", "", "", "", "Click", ""},
         }},
        {"Transform",
         {
             {"Roll", "Move every step left or right", "4 places", "", "", "Click arrow", ""},
             {"Increment / Decrement", "Raise or lower the values", "Jump", "Compress", "", "Click arrow", ""},
             {"Compress / Expand", "Values toward or away from the centre", "", "", "", "Click arrow", ""},
             {"Gate", "Note length of the rhythm", "", "", "", "Drag bar", ""},
         }},
        {"Send & Save",
         {
             {"SEND label", "Send the edited element to the ZOLT buffer", "", "", "", "Click", ""},
         }},
        {"Tables and keys",
         {
             {"Grid cell", "Choose a value from the cell's list", "", "", "", "Click cell", ""},
             {"Z key / Y key", "Undo / redo a change to the session", "Undo / Redo", "+CTRL: Redo", "", "", ""},
         }},
    };
    return table;
}

QImage DrawHelpChart() {
    const int W = 845, H = 706;
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(QColor(0xFF, 0xFF, 0xF0));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Column edges: action, effect, CTRL, SHIFT, ALT, LEFT click, RIGHT click.
    const int cols[] = {8, 170, 430, 505, 590, 640, 740, W - 8};
    const QStringList heads = {"Action", "Effect", "CTRL", "SHIFT", "ALT", "LEFT click", "RIGHT click"};

    QFont title(QStringLiteral("DejaVu Sans"), 15, QFont::Bold);
    p.setFont(title);
    p.fillRect(0, 0, W, 44, QColor(0x00, 0x00, 0x80));
    p.setPen(QColor(0xFF, 0xFF, 0x00));
    p.drawText(QRect(0, 0, W, 44), Qt::AlignCenter, apptexts::AppTitle + QStringLiteral(" Key Action"));

    QFont head(QStringLiteral("DejaVu Sans"), 9, QFont::Bold);
    QFont body(QStringLiteral("DejaVu Sans"), 8);
    int y = 52;
    const int rowH = 21;
    p.setFont(head);
    p.fillRect(cols[0], y, cols[7] - cols[0], rowH, QColor(0xD0, 0xD0, 0xD0));
    p.setPen(Qt::black);
    for (int c = 0; c < 7; ++c)
        p.drawText(QRect(cols[c] + 4, y, cols[c + 1] - cols[c] - 8, rowH), Qt::AlignVCenter | Qt::AlignLeft,
                   heads[c]);
    y += rowH;

    for (const HelpGroup& g : HelpChartTable()) {
        p.setFont(head);
        p.fillRect(cols[0], y, cols[7] - cols[0], rowH, QColor(0xFF, 0x00, 0x00));
        p.setPen(Qt::white);
        p.drawText(QRect(cols[0] + 4, y, cols[7] - cols[0] - 8, rowH), Qt::AlignVCenter | Qt::AlignLeft, g.title);
        y += rowH;
        p.setFont(body);
        bool shade = false;
        for (const HelpRow& r : g.rows) {
            if (shade)
                p.fillRect(cols[0], y, cols[7] - cols[0], rowH, QColor(0xE8, 0xF0, 0xFF));
            shade = !shade;
            p.setPen(Qt::black);
            const QString cells[] = {r.action, r.effect, r.ctrl, r.shift, r.alt, r.left, r.right};
            for (int c = 0; c < 7; ++c)
                p.drawText(QRect(cols[c] + 4, y, cols[c + 1] - cols[c] - 8, rowH),
                           Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, cells[c]);
            p.setPen(QColor(0x80, 0x80, 0x80));
            for (int c : cols)
                p.drawLine(c, y, c, y + rowH);
            y += rowH;
        }
    }
    p.setPen(QColor(0x80, 0x80, 0x80));
    for (int c : cols)
        p.drawLine(c, 52, c, 52 + rowH); // the heading row
    p.drawRect(cols[0], 52, cols[7] - cols[0], y - 52);

    p.setFont(head);
    p.setPen(QColor(0x00, 0x00, 0x80));
    p.drawText(QRect(cols[0], y + 8, cols[7] - cols[0], 2 * rowH), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("CTRL gives big jumps in value.   SHIFT gives a different function."));
    return img;
}

QStringList HelpPdfPlaces(const QString& appDir) {
    return {apptexts::HelpPdf, QDir(appDir).filePath(apptexts::HelpPdf), InstalledDocDir(appDir) + apptexts::HelpPdf};
}

TfHelp::TfHelp(QWidget* parent) : QWidget(parent, Qt::Window), m_picture(new QLabel(this)) {
    setObjectName(QStringLiteral("fHelp"));
    setWindowTitle(apptexts::HelpCaption);
    setFixedSize(848, 704);
    m_picture->setObjectName(QStringLiteral("imgHelp"));
    m_picture->setGeometry(0, 0, 845, 706);
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TfHelp::showEvent(QShowEvent* e) {
    // The chart is drawn when it is first wanted, not at every start of the program.
    if (m_picture->pixmap().isNull())
        m_picture->setPixmap(QPixmap::fromImage(DrawHelpChart()));
    QWidget::showEvent(e);
}

void TfHelp::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1 && !e->isAutoRepeat()) {
        hide();
        return;
    }
    QWidget::keyReleaseEvent(e);
}

} // namespace zolt
