/*
 * Makes session elements clickable and draggable: a text box that is both drag source and drop
 * target, its number label, and a list that is only a source. A drag is recognised by its
 * ElementMimeType data, and the receiving box passes the source widget to two callbacks: one
 * judges the drop, the other performs it. What a drop does to a session is left to those
 * callbacks.
 */
#include "editors/ElementWidgets.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace zolt {

namespace {
// The payload is just the source's object name; the boxes test only that the format is present and
// take the widget from the event. The drag takes ownership of the returned object.
QMimeData* elementMime(const QObject* source) {
    auto* mime = new QMimeData;
    mime->setData(ElementMimeType, source->objectName().toUtf8());
    return mime;
}
} // namespace

ElementBox::ElementBox(const QString& name, QWidget* parent) : QLineEdit(parent) {
    setObjectName(name);
    setAcceptDrops(true);
}

// Until both are set, the box refuses every drop.
void ElementBox::setDropHandlers(AcceptsDrop accepts, DoDrop drop) {
    m_accepts = std::move(accepts);
    m_drop = std::move(drop);
}

void ElementBox::mousePressEvent(QMouseEvent* e) {
    m_pressed = e->button() == Qt::LeftButton;
    m_pressPos = e->position().toPoint();
    QLineEdit::mousePressEvent(e);
}

// Holding the left button and moving past the drag distance drags the element, not selected text.
void ElementBox::mouseMoveEvent(QMouseEvent* e) {
    // Horizontal and vertical travel are added: with a start distance of 10, a move of 6 across
    // and 4 down starts the drag.
    if (m_pressed && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before exec, which blocks until the drop, so a finished drag cannot also count
        // as a click.
        m_pressed = false;
        auto* drag = new QDrag(this);
        drag->setMimeData(elementMime(this));
        drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
        return;
    }
    // Moves below the drag distance are withheld, or they would select text.
    if (!m_pressed) QLineEdit::mouseMoveEvent(e);
}

void ElementBox::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressed = false;
    QLineEdit::mouseReleaseEvent(e);
    if (click) emit clicked(this);
}

void ElementBox::dragEnterEvent(QDragEnterEvent* e) {
    if (m_accepts && e->mimeData()->hasFormat(ElementMimeType) && m_accepts(this, e->source()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void ElementBox::dragMoveEvent(QDragMoveEvent* e) {
    if (m_accepts && e->mimeData()->hasFormat(ElementMimeType) && m_accepts(this, e->source()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void ElementBox::dropEvent(QDropEvent* e) {
    QObject* source = e->source();
    if (!m_drop || !m_accepts || !e->mimeData()->hasFormat(ElementMimeType) || !m_accepts(this, source)) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // Ctrl counts as held at the drop, not when the drag began.
    m_drop(this, source, e->modifiers().testFlag(Qt::ControlModifier));
}

NumberLabel::NumberLabel(const QString& text, ElementBox* box, QWidget* parent)
    : QLabel(text, parent), m_box(box) {
    // The box must exist and already have its name, as the label's is derived from it.
    setObjectName(box->objectName() + "Label");
    setBuddy(box);
}

void NumberLabel::mousePressEvent(QMouseEvent* e) {
    m_leftPressed = e->button() == Qt::LeftButton;
    emit pressed(this, e->button());
}

void NumberLabel::mouseReleaseEvent(QMouseEvent* e) {
    const bool click =
        m_leftPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_leftPressed = false;
    if (click) emit clicked(this);
}

ResourceList::ResourceList(const QString& name, QWidget* parent) : QListWidget(parent) {
    setObjectName(name);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

// Replaces the stock drag so that boxes recognise the format; the selected rows are not in the
// payload.
void ResourceList::startDrag(Qt::DropActions) {
    if (selectedItems().isEmpty()) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(elementMime(this));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace zolt
