#pragma once
// A small grid of value cells whose every cell is edited through a drop-down pick list: a title row
// (row 0) and fixed column(s) on the left, drawn as fixed cells; value cells below and right of them.
//
// Opening a cell: double click, Enter, Alt+Down or typing (the typed text goes into the cell's edit
// line). In the open list the arrows move, Enter or a click chooses and Escape (or a click outside)
// cancels. F2 is left alone: it is the program's help key. The grid does not store anything
// itself: a chosen or typed text is handed to the entryChosen handler, which decides what the cell
// shows afterwards.

#include "model/GridCells.h"

#include <QStringList>
#include <QTableWidget>

#include <functional>

namespace zolt {

class PickGrid : public QTableWidget {
    Q_OBJECT
public:
    // rows and columns include the title row and the fixed columns.
    PickGrid(const QString& objectName, int rows, int columns, int fixedColumns, QWidget* parent = nullptr);

    int fixedColumns() const { return m_fixedColumns; }

    // The list a value cell offers; asked each time the cell is opened.
    std::function<QStringList(int row, int column)> pickList;
    // The user finished editing a cell with text (the cell's validate-entry event).
    std::function<void(int row, int column, const QString& text)> entryChosen;

    // Sets a cell's text, keeping its colour and flags.
    void setCell(int row, int column, const QString& text);
    QString cell(int row, int column) const;
    void setCellColour(int row, int column, const QColor& colour);
    void setTitleColour(const QColor& colour);

    // Column widths that fit the title and every entry the column can show; height and width that
    // show every cell without scrolling.
    void fitColumn(int column, const QStringList& texts);
    void fitSize();

    // Opens the current cell's editor with its list dropped down.
    void openCurrentCell();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    int m_fixedColumns;
    bool m_dropDown = false; // the next editor opens with its list shown
    friend class PickDelegate;
};

// A grid laid out as shape says: titles in row 0, the fixed column texts, the caption top left; the
// hint as its tool tip. Its value cells are filled by the editor.
PickGrid* MakeShapedGrid(const GridShape& shape, const QString& hint, QWidget* parent);
// A pick list as the grids show it.
QStringList ToQStringList(const PickList& list);

} // namespace zolt
