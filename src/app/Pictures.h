#pragma once
// The pictures of the pages' buttons, drawn here: the style's own icons are read from image files at
// every start, which costs more than the whole rest of a page.

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <functional>

namespace zolt {

enum class Picture { Fetch, Send, Save, Open };
QIcon PictureIcon(Picture picture);
// The donate button's picture: a red heart.
QIcon HeartIcon();
// The Share page's buttons: an envelope (0), a clipboard (1) and a speech bubble (2).
QIcon ShareIcon(int which);

template <class Button = QToolButton>
Button* pictureButton(QWidget* parent, const QString& name, const QIcon& icon, const QString& hint,
                      const QString& under, int x, int y) {
    auto* b = new Button(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setIconSize(QSize(56, 56));
    b->setGeometry(x, y, 96, 80);
    b->setToolTip(hint);
    auto* l = new QLabel(under, parent);
    l->setAlignment(Qt::AlignHCenter);
    l->setGeometry(x - 20, y + 84, 136, 20);
    return b;
}

inline QToolButton* pictureButton(QWidget* parent, const QString& name, Picture icon, const QString& hint,
                                  const QString& under, int x, int y) {
    return pictureButton(parent, name, PictureIcon(icon), hint, under, x, y);
}

// A picture button that acts as soon as a mouse button goes down on it, whichever button it is, and
// tells which button and keys. It does not stay pressed: the action may open another window that
// takes the button's release.
class MouseDownButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers)> onMouseDown;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        if (onMouseDown) onMouseDown(e->button(), e->modifiers());
    }
};

} // namespace zolt
