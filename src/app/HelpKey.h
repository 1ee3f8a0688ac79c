#pragma once
// The mouse-and-key chart: a window that shows a picture the program draws from the table of actions
// below. Every F1 press in the main window shows it; releasing F1 hides it again.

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
// The chart picture, 845 x 706 pixels. fits (when given) tells whether every text and row showed
// whole inside the picture.
QImage DrawHelpChart(bool* fits = nullptr);

// Where F2 looks for the help document, in order: the current folder (the name alone), beside the
// program (appDir), the installed documentation folder. A program started from a desktop menu runs
// in the home folder, so the current folder alone would not find an installed document.
QStringList HelpPdfPlaces(const QString& appDir);

class TfHelp : public QWidget {
    Q_OBJECT
public:
    explicit TfHelp(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QLabel* m_picture;
};

} // namespace zolt
