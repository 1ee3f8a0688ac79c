/*
 * Holds the key and mouse chart as data, paints it into an image and shows it in a window.
 * DrawHelpChart walks the groups of HelpChartTable from top to bottom with a running y, so the
 * table decides the rows and the fixed picture height limits how many there can be. TfHelp paints
 * the picture on its first show, keeps it in its label and hides itself when F1 is released,
 * handing activation back to its parent. HelpPdfPlaces stands apart and only builds candidate
 * paths for the help document.
 */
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

// Each row lists its strings in HelpRow's order, so an unused column still needs its entry, or the
// later texts would move into the wrong columns. The static table is built on the first call, and
// the returned reference stays valid for later ones.
const std::vector<HelpGroup>& HelpChartTable() {
    // A modifier column says what the modifier changes, or "Hold" where the action needs it.
    static const std::vector<HelpGroup> table = {
        {"Keys, on every page",
         {
             {"F1 key", "Show this chart while held; releasing it hides it", "", "", "", "", ""},
             {"F2 key", "Open the user guide \"ZOLT LIbrary.pdf\"", "", "", "", "", ""},
             {"Z key", "Undo the last change to the session", "Hold", "", "", "", ""},
             {"Z key", "Redo what was undone", "Hold", "Hold", "", "", ""},
             {"Y key", "Redo what was undone", "Hold", "", "", "", ""},
             {"O key", "Open File into the ZOLT Session", "Hold", "", "", "", ""},
             {"S key", "Save the ZOLT Session to File", "Hold", "", "", "", ""},
             {"Q key", "Close the window (asks about unsaved work)", "Hold", "", "", "", ""},
         }},
        {"Element boxes",
         {
             {"Select", "Show the element in its editor", "", "", "", "Click box", ""},
             {"Rename", "Type a name; text after // is a comment", "", "", "", "Click, type", ""},
             {"Drag box onto box", "Swap the two elements", "Copy", "", "", "Drag", ""},
             {"Out number", "Number the element is sent under", "", "", "", "Number label", ""},
             {"Out number label", "Back to the element's own number (\"Selected\")", "", "", "", "Click", ""},
             {"Send to buffer", "Send the element to the ZOLT buffer", "", "Hold", "", "Number label", ""},
             {"Send and store", "Send and store it in the ZOLT flash", "", "Hold", "", "", "Number label"},
             {"Store buttons, Send Session", "Store every element in the ZOLT flash", "", "To buffer", "",
              "Click", ""},
         }},
        {"Resource lists",
         {
             {"Show", "Show the library element (read only)", "", "", "", "Click item", ""},
             {"Pick", "Choose the elements to copy", "Pick items", "Pick block", "", "Click item", ""},
             {"A key", "Pick every element of the list", "Hold", "", "", "", ""},
             {"Drag onto a box", "Copy the picked elements in, from that box on", "", "", "", "Drag", ""},
         }},
        {"Pattern and Rhythm pages",
         {
             {"Wheel, Up/Down on a bar", "Change the value (Tab, then arrows choose the bar)", "Jump", "", "",
              "", ""},
             {"Click on a bar", "Increase or decrease the value", "Jump", "", "", "Increase", "Decrease"},
             {"Shift painting", "The values follow the mouse (a setting)", "", "Hold + move", "", "", ""},
             {"All ... 7th labels", "Steps or beats the tools change", "", "", "", "Click", ""},
             {"Chords, Scale, Chromatic", "Pitch type of the pattern", "", "", "", "Click", ""},
             {"Velocity label", "Rest or tie; CTRL: start, end, gate", "Note length", "", "", "Click", ""},
             {"Gate", "Note lengths of the rhythm", "", "", "", "Drag, wheel", ""},
         }},
        {"Random",
         {
             {"Min and Max values", "Set the random limits (also the wheel)", "Jump", "Reset", "", "Increase",
              "Decrease"},
             {"Min and Max captions", "Reset the limit", "", "", "", "Click", ""},
             {"Randomise", "Random values between the limits", "", "", "", "Click", ""},
         }},
        {"Transform",
         {
             {"Roll", "Move every value left or right", "4 places", "", "", "Arrow, wheel", ""},
             {"Inc / Dec", "Raise or lower the values", "Jump", "Compress", "", "Arrow, wheel", ""},
             {"Compress / Expand", "Values toward or away from the centre", "", "Hold", "", "Inc / Dec", ""},
             {"Reverse, Invert, = Note 1", "Reverse, mirror or level the values", "", "", "", "Click", ""},
         }},
        {"Send & Save",
         {
             {"SEND label", "Send the edited element to the ZOLT buffer", "", "", "", "Click", ""},
         }},
        {"Tables (Presets, Chord Sequences)",
         {
             {"Open a cell's list", "Enter, or ALT + Down, or a double click", "", "", "+ Down",
              "Double click", ""},
             {"Type in a cell", "Opens it with the text; Enter takes it", "", "", "", "", ""},
             {"Arrow keys", "Move between cells, or in the open list", "", "", "", "", ""},
             {"Choose / cancel", "Enter or a click chooses; Escape cancels", "", "", "", "Click entry", ""},
             {"MOD row", "The \"Dest Val\" list follows its destination", "", "", "", "Click", ""},
         }},
        {"Other pages",
         {
             {"Copy ZOLT File", "Copy the session file's text", "File name", "+CTRL: folder", "", "Click",
              "Click"},
             {"ZOLT Request", "Send the request; the answer shows below", "", "", "", "Click", ""},
             {"Scales", "Choose key, mode, notes; arrows move", "", "", "", "Click", ""},
         }},
    };
    return table;
}

namespace {

// The chart's geometry: column edges (action, effect, CTRL, SHIFT, ALT, LEFT click, RIGHT click),
// the heights of its bands and its fonts.
constexpr int ChartWidth = 845, ChartHeight = 706;
// Eight edges bound seven columns: column c runs from Cols[c] to Cols[c + 1]. The effect column
// runs from 168 to 450, and 3 pixels of padding on each side leave 276 for its text.
constexpr int Cols[] = {8, 168, 450, 524, 604, 674, 756, ChartWidth - 8};
constexpr int TitleHeight = 30, HeadTop = 33, RowHeight = 12, GroupHeight = 13, FootHeight = 15;
// The size goes to setPixelSize, so it is in pixels and the text keeps its proportion to the fixed
// row heights at any screen resolution.
QFont ChartFont(int points, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(points);
    f.setBold(bold);
    return f;
}

} // namespace

// Each band is filled first, then its text and column lines go on top, and y moves down by the
// band's height. Drawing text needs a running QGuiApplication.
QImage DrawHelpChart(bool* fits) {
    QImage img(ChartWidth, ChartHeight, QImage::Format_RGB32);
    img.fill(QColor(0xFF, 0xFF, 0xF0));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    bool allFit = true;
    // Draws a text left-aligned in a cell; notes whether it fits without being cut.
    auto cell = [&p, &allFit](const QRect& r, const QString& text) {
        // Measures in the painter's current font, so the font must be set before the call. One
        // text that is too wide clears the flag for the whole chart.
        if (QFontMetrics(p.font()).horizontalAdvance(text) > r.width()) allFit = false;
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    };
    const int left = Cols[0], width = Cols[7] - Cols[0];
    const QStringList heads = {"Action", "Effect", "CTRL", "SHIFT", "ALT", "LEFT click", "RIGHT click"};

    p.setFont(ChartFont(20, true));
    p.fillRect(0, 0, ChartWidth, TitleHeight, QColor(0x00, 0x00, 0x80));
    p.setPen(QColor(0xFF, 0xFF, 0x00));
    // Drawn without the cell helper, so the title's width plays no part in fits.
    p.drawText(QRect(0, 0, ChartWidth, TitleHeight), Qt::AlignCenter,
               apptexts::AppTitle + QStringLiteral(" Key Action"));

    const QFont head = ChartFont(11, true), body = ChartFont(10, false);
    int y = HeadTop;
    p.setFont(head);
    p.fillRect(left, y, width, GroupHeight, QColor(0xD0, 0xD0, 0xD0));
    p.setPen(Qt::black);
    for (int c = 0; c < 7; ++c)
        cell(QRect(Cols[c] + 3, y, Cols[c + 1] - Cols[c] - 6, GroupHeight), heads[c]);
    p.setPen(QColor(0x80, 0x80, 0x80));
    for (int c : Cols)
        p.drawLine(c, y, c, y + GroupHeight);
    y += GroupHeight;

    for (const HelpGroup& g : HelpChartTable()) {
        // The rows below switch to the body font, so each group sets the heading font again.
        p.setFont(head);
        p.fillRect(left, y, width, GroupHeight, QColor(0xC0, 0x00, 0x00));
        p.setPen(Qt::white);
        cell(QRect(left + 3, y, width - 6, GroupHeight), g.title);
        y += GroupHeight;
        p.setFont(body);
        // Shading starts afresh in each group: the first row stays plain, the second is tinted.
        bool shade = false;
        for (const HelpRow& r : g.rows) {
            if (shade) p.fillRect(left, y, width, RowHeight, QColor(0xE8, 0xF0, 0xFF));
            shade = !shade;
            p.setPen(Qt::black);
            const QString cells[] = {r.action, r.effect, r.ctrl, r.shift, r.alt, r.left, r.right};
            for (int c = 0; c < 7; ++c)
                cell(QRect(Cols[c] + 3, y, Cols[c + 1] - Cols[c] - 6, RowHeight), cells[c]);
            p.setPen(QColor(0x80, 0x80, 0x80));
            for (int c : Cols)
                p.drawLine(c, y, c, y + RowHeight);
            y += RowHeight;
        }
    }
    p.setPen(QColor(0x80, 0x80, 0x80));
    // The frame ends at y, the bottom of the last row, so it follows the table's length. Its right
    // side falls on the last column line, 8 + 829 = 837.
    p.drawRect(left, HeadTop, width, y - HeadTop);

    p.setFont(head);
    p.setPen(QColor(0x00, 0x00, 0x80));
    const QRect foot(left, y + 3, width, FootHeight);
    cell(foot, QStringLiteral("CTRL gives big jumps in value.   SHIFT gives a different function."));
    // With 9 groups and 43 rows, y ends at 46 + 9 * 13 + 43 * 12 = 679, the foot starts at 682 and
    // its bottom() is 696. One more row would give 708, past the 706-pixel picture, and make fits
    // false.
    if (foot.bottom() >= ChartHeight) allFit = false;
    if (fits) *fits = allFit;
    return img;
}

// Builds the names without checking that they exist. The third is a plain concatenation, so
// InstalledDocDir has to supply the separator.
QStringList HelpPdfPlaces(const QString& appDir) {
    return {apptexts::HelpPdf, QDir(appDir).filePath(apptexts::HelpPdf),
            InstalledDocDir(appDir) + apptexts::HelpPdf};
}

// Qt::Window makes this a separate top-level window even with a parent; the parent still owns it
// and is the window hideEvent activates.
TfHelp::TfHelp(QWidget* parent) : QWidget(parent, Qt::Window), m_picture(new QLabel(this)) {
    setObjectName(QStringLiteral("fHelp"));
    setWindowTitle(apptexts::HelpCaption);
    setFixedSize(848, 704);
    m_picture->setObjectName(QStringLiteral("imgHelp"));
    m_picture->setGeometry(0, 0, 845, 706);
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Relies on the fixed size set above. On an available area of 1920 x 1080 at the origin, the
    // centres are (959, 539) and (423, 351), so the window goes to (536, 188).
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TfHelp::showEvent(QShowEvent* e) {
    // The chart is drawn when it is first wanted, not at every start of the program.
    if (m_picture->pixmap().isNull()) m_picture->setPixmap(QPixmap::fromImage(DrawHelpChart()));
    QWidget::showEvent(e);
}

void TfHelp::keyReleaseEvent(QKeyEvent* e) {
    // A held key can send releases flagged as auto-repeat; acting on them would hide the chart
    // while F1 is still down.
    if (e->key() == Qt::Key_F1 && !e->isAutoRepeat()) {
        hide();
        return;
    }
    QWidget::keyReleaseEvent(e);
}

// Runs when the window is closed as well as after hide(), so both ways give activation back. A
// missing or hidden parent is skipped.
void TfHelp::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // The keyboard goes back to the main window, so that the next F1 reaches it (without a window
    // manager nobody else would give it back).
    if (QWidget* main = parentWidget(); main && main->isVisible()) main->activateWindow();
}

} // namespace zolt
