#pragma once
// What the pages build their controls with: named controls, labels, colours, and the holder of a
// page whose controls are built when it is first shown.

#include <QLabel>
#include <QRect>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace zolt {

template <class W> W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

inline QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geom) {
    auto* l = named(new QLabel(text, parent), name);
    l->setGeometry(geom);
    return l;
}

inline void colours(QWidget* w, const QString& fg, const QString& bg = {}) {
    w->setAutoFillBackground(!bg.isEmpty());
    QString css = QStringLiteral("color: %1;").arg(fg);
    if (!bg.isEmpty()) css += QStringLiteral(" background-color: %1;").arg(bg);
    w->setStyleSheet(css);
}

// A tab page whose content is built the first time it is shown (or asked for): a start that never
// shows it never pays for its controls. The content shows what the objects behind it hold when it is
// built; nothing is kept for it meanwhile.
class LazyPage : public QWidget {
public:
    LazyPage(const QString& name, std::function<QWidget*()> build) : m_build(std::move(build)) {
        setObjectName(name);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
    }
    // The content, built now when it was not yet.
    QWidget* content() {
        if (!m_content) {
            m_content = m_build();
            layout()->addWidget(m_content);
            if (isVisible()) m_content->show();
        }
        return m_content;
    }
    bool built() const { return m_content != nullptr; }

protected:
    void showEvent(QShowEvent* e) override {
        content();
        QWidget::showEvent(e);
    }

private:
    std::function<QWidget*()> m_build;
    QWidget* m_content = nullptr;
};

} // namespace zolt
