/*
 * Edits one chord sequence through two pick grids whose rows, columns and lists come from the
 * shared grid shapes. A picked entry goes to SeqValidateEntry, which has ChooseCellText apply it
 * to the current device sequence and then refills both grids through ShowChordSeq, so the screen
 * follows the model and not the click. Colours depend on row position in one grid and on cell text
 * in the other, which is why each refill ends with a repaint.
 */
#include "editors/ChordSeqEditor.h"

#include "editors/EditorTexts.h"
#include "editors/PickGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zolt {

namespace {

const QColor SectionColours[3] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 128)};

// Adding the grid to this layout makes the box its parent; the final stretch keeps caption and
// grid at the top.
QWidget* Captioned(const char* caption, PickGrid* grid, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* label = new QLabel(QString::fromUtf8(caption), box);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    v->addWidget(label);
    v->addWidget(grid);
    v->addStretch(1);
    return box;
}

} // namespace

ChordSeqEditor::ChordSeqEditor(EditorState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName("ChordSeqEditor");
    m_changes =
        MakeShapedGrid(Shape(Grid::ChordChange), QString::fromUtf8(editortexts::ChordChangeHint), this);
    m_structure = MakeShapedGrid(Shape(Grid::Structure), QString::fromUtf8(editortexts::GridHint), this);
    for (Grid g : ChordSeqGrids()) {
        PickGrid* sg = grid(g);
        std::vector<QStringList> lists;
        for (const GridColumn& c : Shape(g).Columns) {
            lists.push_back(ToQStringList(*c.List));
            sg->fitColumn(c.Column, lists.back());
        }
        sg->fitSize();
        // A list is found by its distance from the first column, so the shape's columns must be
        // consecutive and ascending.
        const int first = Shape(g).Columns.front().Column;
        // The lists are captured by value because the callback outlives this constructor. A column
        // left of the first turns into a huge size_t, fails the bounds test and gets an empty
        // list.
        sg->pickList = [lists, first](int, int column) {
            const size_t at = size_t(column - first);
            return at < lists.size() ? lists[at] : QStringList();
        };
        // The grid reports row before column, while SeqValidateEntry takes column before row.
        sg->entryChosen = [this, sg](int row, int column, const QString& text) {
            SeqValidateEntry(sg, column, row, text);
        };
    }
    paintColours();

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 2, 0, 0);
    h->setSpacing(16);
    h->addWidget(Captioned(editortexts::ChordChangeCaption, m_changes, this));
    h->addWidget(Captioned(editortexts::StructureCaption, m_structure, this));
    h->addStretch(1);
}

// Row 0 is outside the coloured range. With six changes per section, row 6 gives index 0 and row 7
// gives index 1.
QColor ChordSeqEditor::sgChordChangePrepareCanvas(int row) {
    return row >= 1 && row <= 18 ? SectionColours[(row - 1) / ChangesPerSection] : QColor();
}

// The test is case-sensitive and the first match in the order A, B, C wins.
QColor ChordSeqEditor::sgStructurePrepareCanvas(const QString& sectionText) {
    for (int s = 0; s < 3; ++s)
        if (sectionText.contains(QChar('A' + s))) return SectionColours[s];
    return QColor();
}

void ChordSeqEditor::paintColours() {
    for (int r = 1; r < m_changes->rowCount(); ++r)
        for (int c = 0; c < m_changes->columnCount(); ++c)
            m_changes->setCellColour(r, c, sgChordChangePrepareCanvas(r));
    const QColor normal = m_structure->palette().color(QPalette::Text);
    for (int r = 1; r < m_structure->rowCount(); ++r) {
        const QColor colour = sgStructurePrepareCanvas(m_structure->cell(r, 1));
        for (int c = 1; c <= 2; ++c)
            m_structure->setCellColour(r, c, colour.isValid() ? colour : normal);
    }
}

void ChordSeqEditor::ShowChordSeq(int Index, TSession& Session) {
    const TChordSeq& seq = *Session.ChordSeqs.at(Index);
    for (Grid g : ChordSeqGrids()) {
        const GridShape& shape = Shape(g);
        for (int r = 1; r <= shape.Rows; ++r)
            for (const GridColumn& c : shape.Columns)
                grid(g)->setCell(r, c.Column, QString::fromStdString(CellText(seq, g, r, c.Column)));
    }
    // Must follow the fill, since the structure colours are read from the cells just set.
    paintColours();
}

void ChordSeqEditor::SeqValidateEntry(PickGrid* sg, int column, int row, const QString& text) {
    // While a resource element is on show, an entry would otherwise land in a device sequence the
    // user is not looking at.
    if (m_state.ResourceShown || !m_state.DeviceSession) return;
    const Grid g = sg == m_changes ? Grid::ChordChange : Grid::Structure;
    const int slot = m_state.CurrentChordSeq;
    TChordSeq& seq = *m_state.DeviceSession->ChordSeqs.at(slot);
    const CellChoice choice = ChooseCellText(seq, g, row, column, text.toStdString());
    // Redrawn before the result is checked, so that a refused entry also disappears from the grid.
    ShowChordSeq(slot, *m_state.DeviceSession);
    if (!choice.Accepted) {
        if (m_state.ShowStatus) m_state.ShowStatus(QString::fromStdString(choice.Message));
        return;
    }
    if (m_state.ElementChanged)
        m_state.ElementChanged(ElementKind::ChordSeq, slot,
                               QString::fromUtf8(Shape(g).ColumnAt(column)->Title));
}

void ChordSeqEditor::SetEditable(bool editable) {
    m_changes->setEnabled(editable);
    m_structure->setEnabled(editable);
}

} // namespace zolt
