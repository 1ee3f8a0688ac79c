/*
 * Keeps a number between two limits and moves it one step per arrow press, repeating while the
 * button is held. Both arrows go through stepBy, which stores the clamped position before it emits
 * clicked, so a listener reads the new value.
 */
#include "app/UpDown.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zolt {

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    for (auto* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFixedSize(18, 12);
        b->setFocusPolicy(Qt::NoFocus);
        box->addWidget(b);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(true); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(false); });
}

void UpDown::setPosition(int p) {
    // std::clamp requires m_min not to exceed m_max.
    m_position = std::clamp(p, m_min, m_max);
}

void UpDown::setRange(int min, int max) {
    m_min = min;
    m_max = max;
    // Position 80 becomes 50 when the range shrinks to 0..50.
    setPosition(m_position);
}

void UpDown::stepBy(bool up) {
    setPosition(m_position + (up ? m_increment : -m_increment));
    emit clicked(up);
}

} // namespace zolt
