#pragma once
// The controls of the element boxes and resource lists: an element box that is both a drag source
// and a drop target, its number label, and a resource list that drags its selected items. They only
// detect gestures; what a click or a drop does is decided by the edit page.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPoint>

#include <functional>

namespace zolt {

// Mime type of an element drag inside this program; the data is the source control's object name.
inline constexpr const char* ElementMimeType = "application/x-zolt-element";

class ElementBox : public QLineEdit {
    Q_OBJECT
public:
    // May the dragged control (nullptr: from outside the program) be dropped on this box?
    using AcceptsDrop = std::function<bool(ElementBox* target, QObject* source)>;
    // Carry out a drop; copy is true when Ctrl was held as the drop happened.
    using DoDrop = std::function<void(ElementBox* target, QObject* source, bool copy)>;

    explicit ElementBox(const QString& name, QWidget* parent = nullptr);
    void setDropHandlers(AcceptsDrop accepts, DoDrop drop);

signals:
    // A left click that did not turn into a drag.
    void clicked(ElementBox* box);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    AcceptsDrop m_accepts;
    DoDrop m_drop;
    QPoint m_pressPos;
    bool m_pressed = false;
};

// The element number left of a box. Mouse-down and click are told apart: a Shift+mouse-down sends
// the element, a plain click sets the out number.
class NumberLabel : public QLabel {
    Q_OBJECT
public:
    NumberLabel(const QString& text, ElementBox* box, QWidget* parent = nullptr);
    ElementBox* box() const { return m_box; }

signals:
    void pressed(NumberLabel* label, Qt::MouseButton button);
    void clicked(NumberLabel* label);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    ElementBox* m_box;
    bool m_leftPressed = false;
};

// A resource list: multiple selection (click, Shift+click, Ctrl+click, Ctrl+A), drags its selection
// onto the element boxes, accepts no drops.
class ResourceList : public QListWidget {
    Q_OBJECT
public:
    explicit ResourceList(const QString& name, QWidget* parent = nullptr);

protected:
    void startDrag(Qt::DropActions supported) override;
};

} // namespace zolt
