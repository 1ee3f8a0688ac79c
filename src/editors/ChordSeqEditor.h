#pragma once
// The "Chord Sequences" page's editor: the 18 chord changes of sections A, B and C, and the eight
// structure rows, each value chosen from a fixed pick list (model/GridCells.h, shared with zoltctl).

#include "model/GridCells.h"
#include "workspace/EditorState.h"

#include <QColor>
#include <QWidget>

namespace zolt {

class PickGrid;

class ChordSeqEditor : public QWidget {
    Q_OBJECT
public:
    explicit ChordSeqEditor(EditorState& state, QWidget* parent = nullptr);

    // Shows slot Index of Session (either session): a change without length and a structure row
    // without section show blank.
    void ShowChordSeq(int Index, TSession& Session);
    // The user finished editing a cell: stores the entry in the current device sequence, rebuilds
    // its line, redraws and reports the change through state.ElementChanged.
    void SeqValidateEntry(PickGrid* grid, int column, int row, const QString& text);

    // Text colours: chord change rows by section (red, green, navy); structure rows by the section
    // their "Sect." cell names (an invalid colour: the grid's own).
    static QColor sgChordChangePrepareCanvas(int row);
    static QColor sgStructurePrepareCanvas(const QString& sectionText);

    void SetEditable(bool editable);
    PickGrid* grid(Grid g) const { return g == Grid::ChordChange ? m_changes : m_structure; }

private:
    void paintColours();

    EditorState& m_state;
    PickGrid* m_changes = nullptr;
    PickGrid* m_structure = nullptr;
};

} // namespace zolt
