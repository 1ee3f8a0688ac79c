#pragma once
// A pair of arrow buttons that moves a position within a range by a fixed step and tells which of the
// two was pressed; the number itself is shown by a label beside it.

#include <QWidget>

class QToolButton;

namespace zolt {

class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    int position() const { return m_position; }
    void setPosition(int p); // clamped to the range; emits nothing
    void setRange(int min, int max);
    void setIncrement(int inc) { m_increment = inc; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }

    // What a press of a button does: moves the position (within the range) and emits clicked.
    void stepBy(bool up);

signals:
    void clicked(bool up); // after the position has moved (or stayed at its limit)

private:
    int m_position = 0, m_min = 0, m_max = 100, m_increment = 1;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace zolt
