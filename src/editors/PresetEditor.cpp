/*
 * Shows one preset in five pick-list grids and writes the user's choices back into the device
 * session's current preset. The constructor builds the grids and routes a finished entry to
 * sgPreValidateEntry, which lets ChooseCellText decide what the cell shows and then announces an
 * accepted change through ElementChanged. PresetTableLookupFill has to run before ShowPreset draws
 * anything. The MOD rows share one destination value list, m_destValues, so it is refilled for a
 * row before that row offers it.
 */
#include "editors/PresetEditor.h"

#include "editors/EditorTexts.h"
#include "editors/PickGrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zolt {

namespace {

// The enum value doubles as the index into TitleColours and m_grids, so the preset grids must keep
// the values 0 to 4 in the order of the colour table.
int Pos(Grid g) {
    return static_cast<int>(g);
}

// Title colours: drone blue, pad red, motif maroon, LFO black, MOD teal.
const QColor TitleColours[5] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(128, 0, 0), QColor(0, 0, 0),
                                QColor(0, 128, 128)};

} // namespace

PresetEditor::PresetEditor(EditorState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName("PresetEditor");
    for (Grid g : PresetGrids()) {
        PickGrid* grid = MakeShapedGrid(Shape(g), QString::fromUtf8(editortexts::GridHint), this);
        grid->setTitleColour(TitleColours[Pos(g)]);
        grid->entryChosen = [this, grid](int row, int column, const QString& text) {
            sgPreValidateEntry(grid, column, row, text);
        };
        m_grids[Pos(g)] = grid;
    }
    connect(grid(Grid::PreMod), &QTableWidget::cellClicked, this,
            [this](int row, int) { sgPreModClick(row); });

    // Drone and LFO share the first row; pad, motifs and MOD routings are too wide for company.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(grid(Grid::PreDrone), 0, Qt::AlignTop);
    top->addWidget(grid(Grid::PreLFO), 0, Qt::AlignTop);
    top->addStretch(1);
    layout->addLayout(top);
    for (Grid g : {Grid::PrePad, Grid::PreMotif, Grid::PreMod})
        layout->addWidget(grid(g), 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch(1);
}

// Null for a grid that is not on this page, which also keeps Pos(g) inside the five-element array.
PickGrid* PresetEditor::grid(Grid g) const {
    return IsPresetGrid(g) ? m_grids[Pos(g)] : nullptr;
}

void PresetEditor::PresetTableLookupFill() {
    for (Grid g : PresetGrids()) {
        PickGrid* sg = grid(g);
        const GridShape& shape = Shape(g);
        std::vector<QStringList> lists;
        for (const GridColumn& c : shape.Columns) {
            // "Dest Val" follows the row's destination: its widest entries are the channel/port texts.
            const QStringList list = ToQStringList(c.List ? *c.List : picklists::ChannelPort());
            sg->fitColumn(c.Column, list);
            // A column without a list still pushes an empty one, so that positions in lists stay
            // in step with the columns.
            lists.push_back(c.List ? list : QStringList());
        }
        sg->fitSize();
        sg->pickList = [this, g, lists](int row, int column) {
            // Each MOD row can have another destination, so the shared list is rebuilt for this
            // row before it is returned.
            if (g == Grid::PreMod && column == 4) {
                sgPreModClick(row);
                return m_destValues;
            }
            // A fixed column gives a negative difference that wraps to a huge size_t: with one
            // fixed column, column 0 becomes the largest value, fails the test below and offers an
            // empty list.
            const size_t at = size_t(column - Shape(g).FixedColumns);
            return at < lists.size() ? lists[at] : QStringList();
        };
    }
    m_tablesFilled = true;
}

void PresetEditor::FillDestValueList(int32_t Destination) {
    m_destValues = ToQStringList(zolt::DestValueList(Destination));
}

void PresetEditor::ShowPreset(int Index, TSession& Session) {
    if (!m_tablesFilled) return;
    TPreset& preset = *Session.Presets.at(Index);
    // Parsing comes before the first setCell, so a line that throws leaves the grids showing what
    // they showed before.
    preset.ParseLine(false);
    for (Grid g : PresetGrids()) {
        PickGrid* sg = grid(g);
        const GridShape& shape = Shape(g);
        for (int r = 1; r <= shape.Rows; ++r) {
            if (g == Grid::PreMod) FillDestValueList(preset.Mods[r].Destination);
            for (const GridColumn& c : shape.Columns)
                sg->setCell(r, c.Column, QString::fromStdString(CellText(preset, g, r, c.Column)));
        }
    }
}

void PresetEditor::sgPreModClick(int row) {
    if (row < 1 || row > 8 || !m_state.DeviceSession) return;
    FillDestValueList(m_state.DeviceSession->Presets.at(m_state.CurrentPreset)->Mods[row].Destination);
}

void PresetEditor::sgPreValidateEntry(PickGrid* sg, int column, int row, const QString& text) {
    if (m_state.ResourceShown || !m_state.DeviceSession) return;
    Grid g = Grid::PreDrone;
    for (Grid each : PresetGrids())
        if (grid(each) == sg) g = each;
    const int slot = m_state.CurrentPreset;
    TPreset& preset = *m_state.DeviceSession->Presets.at(slot);
    const CellChoice choice = ChooseCellText(preset, g, row, column, text.toStdString());
    // Set before the acceptance test, so a refused entry is also replaced by the text
    // ChooseCellText returned.
    sg->setCell(row, column, QString::fromStdString(choice.CellText));
    if (!choice.Accepted) {
        const QString message = QString::fromStdString(choice.Message);
        if (choice.SpecialCell && m_state.dialogs)
            m_state.dialogs->message(message);
        else if (!choice.SpecialCell && m_state.ShowStatus)
            m_state.ShowStatus(message);
        return;
    }
    // A new destination in column 3 changes what column 4 can hold, so its list and its text are
    // both renewed from the stored routing.
    if (g == Grid::PreMod && column == 3) {
        FillDestValueList(preset.Mods[row].Destination);
        sg->setCell(row, 4, QString::fromStdString(CellText(preset, g, row, 4)));
    }
    if (m_state.ElementChanged) {
        const GridShape& shape = Shape(g);
        m_state.ElementChanged(ElementKind::Preset, slot,
                               QString::fromUtf8(shape.Caption) + " " +
                                   QString::fromUtf8(shape.ColumnAt(column)->Title).trimmed());
    }
}

void PresetEditor::SetEditable(bool editable) {
    for (PickGrid* g : m_grids)
        g->setEnabled(editable);
}

} // namespace zolt
