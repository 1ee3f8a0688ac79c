/*
 * Builds the scales and chords page and fills its table again whenever a choice changes. The
 * constructor creates the drop-down, the radio groups, the table and the legend, and connects the
 * controls last, so the selections it makes itself run no handler. Each handler ends in Redraw,
 * which reads the controls through Choice, gets texts and row colours from scales::Chart and
 * writes them into table items that already exist. Construction leaves the cells without text, so
 * the owner has to run a handler once to show the first chart.
 */
#include "app/ScalesPage.h"

#include "app/AppTexts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zolt {

namespace at = apptexts;
namespace S = scales;

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Default gives an invalid QColor, which Redraw tests with isValid() before it sets a foreground.
QColor TextColour(S::RowColour c) {
    switch (c) {
    case S::RowColour::Green:
        return QColor(0x00, 0x80, 0x00);
    case S::RowColour::Red:
        return QColor(0xFF, 0x00, 0x00);
    case S::RowColour::Blue:
        return QColor(0x00, 0x00, 0xFF);
    case S::RowColour::Black:
        return QColor(0x00, 0x00, 0x00);
    case S::RowColour::Default:
        break;
    }
    return {};
}

// A radio group: a titled box whose items are named after it with their position ("rgKey0").
QGroupBox* RadioGroup(QWidget* parent, const QString& name, const QString& title, const QStringList& items,
                      int columns, const QString& hint, std::vector<QRadioButton*>& buttons) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    box->setToolTip(hint);
    auto* lay = new QGridLayout(box);
    lay->setContentsMargins(6, 2, 6, 2);
    lay->setHorizontalSpacing(8);
    // The box owns the button group, and each button's id in it is its position in items.
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], box);
        r->setObjectName(name + QString::number(i));
        group->addButton(r, i);
        // Fills row by row: with 2 columns, item 3 goes to row 1, column 1; with 7 columns it
        // stays in row 0, column 3.
        lay->addWidget(r, i / columns, i % columns);
        // Selected() returns an index into this vector, so it has to start empty and keep the
        // order of items.
        buttons.push_back(r);
    }
    // One item is always checked from the start. This needs at least one entry in items, since
    // front() on an empty vector is undefined.
    buttons.front()->setChecked(true);
    return box;
}

} // namespace

ScalesPage::ScalesPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ScalesPage")); // the window's tab sheet tsTheory holds it
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(8, 6, 8, 6);
    lay->setSpacing(4);

    auto* title = new QLabel(at::ScalesTitle, this);
    title->setObjectName(QStringLiteral("lScalesTitle"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    title->setFont(tf);
    lay->addWidget(title);

    // Scale, enharmonics, display and the mode whose chords are shown.
    auto* row = new QHBoxLayout;
    m_scale = new QComboBox(this);
    m_scale->setObjectName(QStringLiteral("cbScaleSelect"));
    m_scale->setToolTip(at::HintScaleSelect);
    // Names go in by scale number, so the current index of the drop-down is the scale that
    // Choice() passes on.
    for (int i = 0; i < S::ScaleCount; ++i)
        m_scale->addItem(Q(S::DropDownName(i)));
    m_scale->setCurrentIndex(0);
    row->addWidget(m_scale, 0, Qt::AlignVCenter);
    m_sharpFlat = RadioGroup(this, QStringLiteral("rgSharp_Flat"), QString(), at::SharpFlatItems, 2,
                             at::HintSharpFlat, m_sharpFlatItems);
    row->addWidget(m_sharpFlat);
    row->addWidget(RadioGroup(this, QStringLiteral("rgNoteInt"), at::RgNoteInt, at::NoteIntItems, 2,
                              at::HintNoteInt, m_noteInt));
    auto* modes = RadioGroup(this, QStringLiteral("rgModeChord"), at::RgModeChord, at::ModeChordItems, 7,
                             at::HintModeChord, m_modes);
    // The items are labelled "Chords of" in front of them.
    auto* modesLay = static_cast<QGridLayout*>(modes->layout());
    auto* chordsOf = new QLabel(at::ChordsOf, modes);
    chordsOf->setObjectName(QStringLiteral("lChordsOf"));
    // Moves every item one column to the right, which frees column 0 for the label: item 0 goes to
    // column 1, item 6 to column 7. Starting from the last item means each target column has
    // already been vacated.
    for (int i = int(m_modes.size()) - 1; i >= 0; --i) {
        modesLay->removeWidget(m_modes[i]);
        modesLay->addWidget(m_modes[i], 0, i + 1);
    }
    modesLay->addWidget(chordsOf, 0, 0);
    row->addWidget(modes);
    row->addStretch();
    lay->addLayout(row);

    QStringList keys;
    // The flat names match the first item of rgSharp_Flat, which RadioGroup has just checked;
    // rgSharp_FlatClick swaps the names later.
    for (const char* k : S::FlatKeys)
        keys << Q(k);
    m_key = RadioGroup(this, QStringLiteral("rgKey"), at::RgKey, keys, S::KeyCount, at::HintKey, m_keys);
    lay->addWidget(m_key);

    m_grid = new QTableWidget(S::ChartRows, S::ChartColumns, this);
    m_grid->setObjectName(QStringLiteral("sgScales"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    m_grid->setColumnWidth(0, 118);
    for (int c = 1; c < S::ChartColumns; ++c)
        m_grid->setColumnWidth(c, 47);
    // A new table has no items and item(r, c) would return null, so every cell gets one here. The
    // table owns them, and Redraw only changes their contents.
    for (int r = 0; r < S::ChartRows; ++r)
        for (int c = 0; c < S::ChartColumns; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem);
    // Row 0 is the fixed title row; the second octave's titles stand on silver.
    for (int c = 0; c < S::ChartColumns; ++c)
        m_grid->item(0, c)->setBackground(c >= 8 ? QColor(0xC0, 0xC0, 0xC0)
                                                 : palette().color(QPalette::Button));
    // With both scroll bars off, the table must be large enough for all its cells. The width is
    // 118 + 14 * 47 = 776 plus the frame, and it repeats the column widths and the row height set
    // above, so these numbers have to change together.
    m_grid->setFixedSize(118 + 14 * 47 + 2 * m_grid->frameWidth(),
                         S::ChartRows * 21 + 2 * m_grid->frameWidth());
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(m_grid);
    auto* steps = new QLabel(at::StepsFromRoot, this);
    steps->setObjectName(QStringLiteral("lStepsFromRoot"));
    steps->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    steps->setContentsMargins(0, 22, 0, 0); // beside the interval row
    gridRow->addWidget(steps, 0, Qt::AlignTop);
    gridRow->addStretch();
    lay->addLayout(gridRow);

    // The legend: chord names in two columns, accidentals in a third.
    auto* legend = new QGridLayout;
    legend->setHorizontalSpacing(24);
    legend->setVerticalSpacing(0);
    // Five entries to a column: entry 7 goes to row 2, column 1. Ten entries fill columns 0 and 1.
    for (int i = 0; i < at::ChordLegend.size(); ++i) {
        auto* l = new QLabel(at::ChordLegend[i], this);
        l->setObjectName(QStringLiteral("lChordLegend%1").arg(i + 1));
        legend->addWidget(l, i % 5, i / 5);
    }
    // Four entries to a column, starting at column 2: entry 5 goes to row 1, column 3.
    for (int i = 0; i < at::AccidentalLegend.size(); ++i) {
        auto* l = new QLabel(at::AccidentalLegend[i], this);
        l->setObjectName(QStringLiteral("lAccidentalLegend%1").arg(i + 1));
        legend->addWidget(l, i % 4, 2 + i / 4);
    }
    // The empty column 4 takes the spare width and keeps the legend columns together at the left.
    legend->setColumnStretch(4, 1);
    lay->addLayout(legend);
    lay->addStretch();

    connect(m_scale, &QComboBox::currentIndexChanged, this, [this] { cbScaleSelectChange(); });
    // A choice made with the mouse or with the arrow keys: the item that becomes selected acts.
    auto onClick = [this](const std::vector<QRadioButton*>& items, void (ScalesPage::*handler)()) {
        for (QRadioButton* r : items)
            connect(r, &QRadioButton::toggled, this, [this, handler](bool on) {
                // The button that loses the selection emits toggled as well; without this test
                // each change would run the handler twice.
                if (on) (this->*handler)();
            });
    };
    onClick(m_keys, &ScalesPage::rgKeyClick);
    onClick(m_modes, &ScalesPage::rgModeChordClick);
    onClick(m_noteInt, &ScalesPage::rgNoteIntClick);
    onClick(m_sharpFlatItems, &ScalesPage::rgSharp_FlatClick);
}

// Gives 0 when no item is checked, the same answer as for the first item.
int ScalesPage::Selected(const std::vector<QRadioButton*>& items) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->isChecked()) return int(i);
    return 0;
}

S::ChartChoice ScalesPage::Choice() const {
    S::ChartChoice c;
    // currentIndex() is -1 when the drop-down has no selection; that becomes scale 0, so the chart
    // never gets a negative number.
    c.scale = std::max(0, m_scale->currentIndex());
    c.key = Selected(m_keys);
    c.sharp = Selected(m_sharpFlatItems) == 1;
    c.interval = Selected(m_noteInt) == 1;
    c.chordsOf = Selected(m_modes);
    return c;
}

void ScalesPage::cbScaleSelectChange() {
    Redraw();
}
void ScalesPage::rgKeyClick() {
    Redraw();
}
void ScalesPage::rgModeChordClick() {
    Redraw();
}

// The key and the sharp or flat names can be chosen only while notes are shown. A disabled group
// keeps its checked button, so Choice() still reports both and they come back unchanged with the
// notes.
void ScalesPage::rgNoteIntClick() {
    const bool notes = Selected(m_noteInt) == 0;
    m_key->setEnabled(notes);
    m_sharpFlat->setEnabled(notes);
    Redraw();
}

void ScalesPage::rgSharp_FlatClick() {
    // The same positions, named from the other list; the selected position stays selected.
    const auto& names = Selected(m_sharpFlatItems) == 1 ? S::SharpKeys : S::FlatKeys;
    for (int i = 0; i < S::KeyCount; ++i)
        m_keys[i]->setText(Q(names[i]));
    // Setting a button's text emits no toggled signal, so rgKeyClick does not run and the chart
    // has to be redrawn from here.
    Redraw();
}

void ScalesPage::Redraw() {
    const S::ChartGrid g = S::Chart(Choice());
    m_grid->setEnabled(false);
    for (int r = 0; r < S::ChartRows; ++r) {
        // One colour serves the whole row, so it is looked up once outside the column loop.
        const QColor colour = TextColour(g.colours[r]);
        for (int c = 0; c < S::ChartColumns; ++c) {
            QTableWidgetItem* item = m_grid->item(r, c);
            item->setText(Q(g.cells[r][c]));
            if (colour.isValid()) item->setForeground(colour);
        }
    }
    m_grid->setEnabled(true);
}

} // namespace zolt
