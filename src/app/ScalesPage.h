#pragma once
// The "  Scales " page (on the sheet tsTheory): the scales and chords chart with its choices. The chart
// itself comes from scales::Chart; this page only reads its controls and shows the result.

#include "scales/ScalesChart.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QRadioButton;
class QTableWidget;

namespace zolt {

class ScalesPage : public QWidget {
public:
    explicit ScalesPage(QWidget* parent = nullptr);

    // Handlers of the page's controls (also run by the start-up for the first scale).
    void cbScaleSelectChange();
    void rgKeyClick();
    void rgModeChordClick();
    void rgNoteIntClick();
    void rgSharp_FlatClick();

    // What the controls choose now.
    scales::ChartChoice Choice() const;

private:
    void Redraw();
    static int Selected(const std::vector<QRadioButton*>& items);

    QComboBox* m_scale = nullptr;
    QGroupBox* m_key = nullptr;
    QGroupBox* m_sharpFlat = nullptr;
    std::vector<QRadioButton*> m_keys, m_sharpFlatItems, m_noteInt, m_modes;
    QTableWidget* m_grid = nullptr;
};

} // namespace zolt
