#include "editors/PickGrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <map>

namespace zolt {

namespace {

// The drop-down editor of one cell. It tells when its list closed without a choice, so that
// Escape (or a click outside the list) cancels the whole edit at once.
class PickCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    bool chosen = false;

    // Watches the list and its pop-up frame for the release of the click that opened it: over
    // the list the release goes to the list, elsewhere to the frame (which closes on it).
    void listenToList() {
        view()->viewport()->installEventFilter(this);
        view()->window()->installEventFilter(this);
    }

    void showPopup() override {
        // A list opened by a double-click drops down under the pointer while the button is still
        // down: the release that ends the double-click would choose the entry it lands on (the
        // current one) and close the list at once.
        m_swallowRelease = QGuiApplication::mouseButtons() != Qt::NoButton;
        QComboBox::showPopup();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            m_swallowRelease = false;
        } else if (event->type() == QEvent::MouseButtonRelease && m_swallowRelease) {
            m_swallowRelease = false;
            return true;
        }
        return QComboBox::eventFilter(watched, event);
    }

    void hidePopup() override {
        m_swallowRelease = false;
        QComboBox::hidePopup();
        // A choice is reported after the list hides; look on the next pass.
        QTimer::singleShot(0, this, [this] {
            if (!chosen) emit listCancelled();
        });
    }

signals:
    void listCancelled();

private:
    bool m_swallowRelease = false;
};

// The width of a text in a font, measured once: the same pick lists fill the columns of many grids,
// and shaping their entries anew for every grid made up most of the window's start-up.
class TextWidths {
public:
    explicit TextWidths(const QFont& font) : m_metrics(font), m_widths(Cache()[font.key()]) {}
    int operator()(const QString& text) {
        auto it = m_widths.constFind(text);
        if (it == m_widths.constEnd()) it = m_widths.insert(text, m_metrics.horizontalAdvance(text));
        return *it;
    }

private:
    // A map, so that the reference each measurer keeps stays valid when another font is added.
    static std::map<QString, QHash<QString, int>>& Cache() {
        static std::map<QString, QHash<QString, int>> widths; // font key -> text -> width
        return widths;
    }
    QFontMetrics m_metrics;
    QHash<QString, int>& m_widths;
};

} // namespace

class PickDelegate : public QStyledItemDelegate {
public:
    explicit PickDelegate(PickGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const bool dropDown = m_grid->m_dropDown;
        m_grid->m_dropDown = false;
        if (index.row() < 1 || index.column() < m_grid->fixedColumns() || !m_grid->pickList) return nullptr;
        auto* combo = new PickCombo(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMaxVisibleItems(16);
        combo->addItems(m_grid->pickList(index.row(), index.column()));
        combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 24);
        combo->listenToList();
        combo->lineEdit()->installEventFilter(const_cast<PickDelegate*>(this));
        auto* self = const_cast<PickDelegate*>(this);
        QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), self, [self, combo](int) {
            combo->chosen = true;
            self->finish(combo, true);
        });
        QObject::connect(combo, &PickCombo::listCancelled, self,
                         [self, combo] { self->finish(combo, false); });
        if (dropDown) {
            QPointer<PickCombo> open(combo);
            QTimer::singleShot(0, combo, [open] {
                if (open) open->showPopup();
            });
        }
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = static_cast<PickCombo*>(editor);
        const QString text = index.data().toString();
        const int at = combo->findText(text, Qt::MatchExactly);
        if (at >= 0)
            combo->setCurrentIndex(at);
        else
            combo->setEditText(text);
        // A key typed to open the cell replaces its text.
        combo->lineEdit()->selectAll();
    }

    // The grid keeps no value of its own: what the cell shows afterwards is the handler's choice.
    // The handler runs on the next pass, after the editor has closed, so that a message box it
    // shows cannot re-enter the editor's commit.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* combo = static_cast<PickCombo*>(editor);
        if (combo->property("committed").toBool()) return;
        combo->setProperty("committed", true);
        const QString text = combo->currentText();
        const int row = index.row(), column = index.column();
        QPointer<PickGrid> grid(m_grid);
        QTimer::singleShot(0, m_grid, [grid, row, column, text] {
            if (grid && grid->entryChosen) grid->entryChosen(row, column, text);
        });
    }

    // The cell's rectangle, widened where the cell's text would not show whole beside the
    // drop-down button (the edit line would scroll its start out of sight).
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        auto* combo = static_cast<PickCombo*>(editor);
        QRect r = option.rect;
        r.setWidth(std::max(r.width(), EditorWidthFor(combo, index.data().toString(), r.height())));
        // Kept inside the grid: a widened editor of the last column grows to the left.
        const int right = combo->parentWidget() ? combo->parentWidget()->width() : r.right() + 1;
        if (r.right() >= right) r.moveRight(std::max(right - 1, r.width() - 1));
        editor->setGeometry(r);
    }

    // The width an editor needs to show text whole in its edit line.
    static int EditorWidthFor(QComboBox* combo, const QString& text, int height) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = true;
        opt.frame = combo->hasFrame();
        constexpr int Probe = 1000; // any width wider than the button and the frame
        opt.rect = QRect(0, 0, Probe, height);
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        // What the edit line takes beside its text: the button, the frames, the edit line's
        // margins and its cursor.
        const int chrome = Probe - field.width() + 6;
        return combo->lineEdit()->fontMetrics().horizontalAdvance(text) + chrome;
    }

protected:
    // Enter in the editor chooses the typed text, Escape cancels; both close the editor at once.
    // The delegate's own handling of those keys would close it once more later (queued), when
    // the grid no longer knows it. The edit line is only a part of the editor: the rest of the
    // delegate's handling (Tab, focus loss) belongs to the editor itself. An editor this delegate
    // has finished is closing: the focus it loses on the way must not commit and close it again.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* own = qobject_cast<PickCombo*>(watched)) {
            if (own->property("finished").toBool()) return false;
            return finishKey(own, event) || QStyledItemDelegate::eventFilter(watched, event);
        }
        auto* line = qobject_cast<QLineEdit*>(watched);
        auto* combo = line ? qobject_cast<PickCombo*>(line->parentWidget()) : nullptr;
        if (!combo) return QStyledItemDelegate::eventFilter(watched, event);
        return finishKey(combo, event);
    }

private:
    // True when event is Enter or Escape, which finished the combo's edit.
    bool finishKey(PickCombo* combo, QEvent* event) {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            finish(combo, true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            finish(combo, false);
            return true;
        }
        return false;
    }

    void finish(PickCombo* combo, bool commit) {
        if (combo->property("finished").toBool()) return;
        combo->setProperty("finished", true);
        if (commit) emit commitData(combo);
        emit closeEditor(combo, QAbstractItemDelegate::NoHint);
    }

    PickGrid* m_grid;
};

PickGrid::PickGrid(const QString& objectName, int rows, int columns, int fixedColumns, QWidget* parent)
    : QTableWidget(rows, columns, parent), m_fixedColumns(fixedColumns) {
    setObjectName(objectName);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No EditKeyPressed: F2 stays the help key. Enter and Alt+Down open a cell (keyPressEvent).
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new PickDelegate(this));
    setTabKeyNavigation(false);
    setWordWrap(false);
    const int rowHeight = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    const QColor fixedBack = palette().color(QPalette::Button);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem;
            if (r == 0 || c < fixedColumns) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixedBack);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            }
            setItem(r, c, item);
        }
    // The first value cell is current (for the keyboard) but not highlighted until the grid has the focus.
    if (rows > 1 && columns > fixedColumns)
        selectionModel()->setCurrentIndex(model()->index(1, fixedColumns), QItemSelectionModel::NoUpdate);
}

void PickGrid::setCell(int row, int column, const QString& text) {
    if (QTableWidgetItem* i = item(row, column); i && i->text() != text) i->setText(text);
}

QString PickGrid::cell(int row, int column) const {
    const QTableWidgetItem* i = item(row, column);
    return i ? i->text() : QString();
}

void PickGrid::setCellColour(int row, int column, const QColor& colour) {
    if (QTableWidgetItem* i = item(row, column)) i->setForeground(colour);
}

void PickGrid::setTitleColour(const QColor& colour) {
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem* i = item(0, c);
        i->setForeground(colour);
        QFont f = font();
        f.setBold(true);
        i->setFont(f);
    }
}

void PickGrid::fitColumn(int column, const QStringList& texts) {
    QFont bold = font();
    bold.setBold(true);
    TextWidths plain(font()), title(bold);
    int width = title(cell(0, column));
    for (int r = 1; r < rowCount(); ++r)
        width = std::max(width, plain(cell(r, column)));
    for (const QString& t : texts)
        width = std::max(width, plain(t));
    setColumnWidth(column, width + 12);
}

void PickGrid::fitSize() {
    int w = 2 * frameWidth(), h = 2 * frameWidth();
    for (int c = 0; c < columnCount(); ++c)
        w += columnWidth(c);
    for (int r = 0; r < rowCount(); ++r)
        h += rowHeight(r);
    setFixedSize(w, h);
}

void PickGrid::openCurrentCell() {
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEditable)) return;
    m_dropDown = true;
    QTableWidget::edit(index);
    m_dropDown = false;
}

void PickGrid::focusInEvent(QFocusEvent* e) {
    QTableWidget::focusInEvent(e);
    if (currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
}

void PickGrid::focusOutEvent(QFocusEvent* e) {
    QTableWidget::focusOutEvent(e);
    // Its own editor taking the focus keeps the cell marked.
    if (state() != EditingState) clearSelection();
}

void PickGrid::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool altDown = e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier);
    if ((enter && state() != EditingState) || altDown) {
        openCurrentCell();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

bool PickGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger == DoubleClicked) m_dropDown = true;
    const bool opened = QTableWidget::edit(index, trigger, event);
    m_dropDown = false;
    return opened;
}

PickGrid* MakeShapedGrid(const GridShape& shape, const QString& hint, QWidget* parent) {
    const int columns = shape.FixedColumns + int(shape.Columns.size());
    auto* grid =
        new PickGrid(QString::fromLatin1(shape.Name), shape.Rows + 1, columns, shape.FixedColumns, parent);
    grid->setToolTip(hint);
    grid->setCell(0, 0, QString::fromUtf8(shape.Caption));
    for (const GridColumn& c : shape.Columns)
        grid->setCell(0, c.Column, QString::fromUtf8(c.Title));
    for (int r = 1; r <= shape.Rows; ++r) {
        const std::vector<std::string> fixed = shape.FixedTexts(r);
        for (size_t c = 0; c < fixed.size(); ++c)
            grid->setCell(r, int(c), QString::fromStdString(fixed[c]));
    }
    for (int c = 0; c < columns; ++c)
        grid->fitColumn(c, {});
    grid->fitSize();
    return grid;
}

QStringList ToQStringList(const PickList& list) {
    QStringList out;
    out.reserve(qsizetype(list.size()));
    for (const std::string& s : list)
        out << QString::fromStdString(s);
    return out;
}

} // namespace zolt

#include "PickGrid.moc"
