#pragma once
// The "Presets" page's editor: one preset in five grids (drone, pad, the two motifs, the three LFOs
// and the eight modulation routings). Every value cell is chosen from a pick list; the cell tables
// themselves live beside the model (model/GridCells.h), shared with zoltctl get and edit.

#include "model/GridCells.h"
#include "workspace/EditorState.h"

#include <QStringList>
#include <QWidget>

#include <array>

namespace zolt {

class PickGrid;

class PresetEditor : public QWidget {
    Q_OBJECT
public:
    // state must outlive the editor.
    explicit PresetEditor(EditorState& state, QWidget* parent = nullptr);

    // Gives every column its pick list and width; until it has run, ShowPreset does nothing. The
    // window runs it once, at its first activation.
    void PresetTableLookupFill();
    bool TablesFilled() const { return m_tablesFilled; }

    // Shows preset slot Index of Session (either session). Parses the preset first (its range
    // messages go to the session's sink); a line that does not convert throws ConvertError.
    void ShowPreset(int Index, TSession& Session);
    // The "Dest Val" list := the target values of Destination.
    void FillDestValueList(int32_t Destination);
    const QStringList& DestValueList() const { return m_destValues; }

    // The user finished editing a cell with text: stores it in the current device preset when the
    // column's list holds it, and reports every accepted change through state.ElementChanged.
    void sgPreValidateEntry(PickGrid* grid, int column, int row, const QString& text);
    // A click on a MOD row: the "Dest Val" list follows that row's destination.
    void sgPreModClick(int row);

    void SetEditable(bool editable);
    PickGrid* grid(Grid g) const;

private:
    EditorState& m_state;
    bool m_tablesFilled = false;
    std::array<PickGrid*, 5> m_grids{};
    QStringList m_destValues;
};

} // namespace zolt
