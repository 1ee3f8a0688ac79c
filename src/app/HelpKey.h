#pragma once
// The mouse-and-key chart: a window that shows a picture the program draws from the table of actions
// below. F1 in the main window shows it; releasing F1 inside it hides it again.

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;

namespace zolt {

struct HelpRow {
    QString action, effect, ctrl, shift, alt, left, right;
};
struct HelpGroup {
    QString title;
    std::vector<HelpRow> rows;
};

// The chart's content, in the order drawn.
const std::vector<HelpGroup>& HelpChartTable();
// The chart picture, 845 x 706 pixels.
QImage DrawHelpChart();

class TfHelp : public QWidget {
    Q_OBJECT
public:
    explicit TfHelp(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    QLabel* m_picture;
};

} // namespace zolt
