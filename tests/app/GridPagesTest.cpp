// The preset and chord sequence pages in the window: filled at start-up, read-only while a resource
// element is shown, and every accepted cell edit on the window's one change stream.

#include "WindowFixture.h"

#include "editors/ChordSeqEditor.h"
#include "editors/EditSessionPage.h"
#include "editors/PickGrid.h"
#include "editors/PresetEditor.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace zolt::test {
namespace {

class GridPagesTest : public WindowFixture {
protected:
    QString library;
    void SetUp() override {
        WriteSession(DefaultSes());
        library = programDir.filePath("Library.ses");
        WriteSession(library, [](TSession& s) {
            s.Presets[2]->Pad.Position = 77;
            s.Presets[2]->ObjectsToLines();
            s.ChordSeqs[1]->Structure[0].Section = 3;
        });
        MakeWindow();
        w->FormActivate();
    }
    PickGrid* Grid(const char* name) const { return Find<PickGrid>(QString::fromLatin1(name)); }
};

TEST_F(GridPagesTest, ResourceElementsAreShownReadOnlyAndDeviceEditsAreRecorded) {
    EXPECT_TRUE(w->PresetGrids()->TablesFilled());
    ASSERT_NE(w->ChordSeqGrids(), nullptr);
    EXPECT_EQ(Grid("sgPreDrone")->cell(1, 3), "4") << "preset 1 shown at start-up";
    EXPECT_EQ(Grid("sgStructure")->cell(1, 1), "A") << "chord sequence 1 shown at start-up";

    dialogs.openNames.push_back(library);
    w->bOpenResourceFileClick();
    QListWidget* presets = Find<QListWidget>("lbResPresets");
    presets->setCurrentRow(2);
    w->EditPage()->lbResPresetsClick();
    EXPECT_EQ(Grid("sgPrePad")->cell(1, 3), "77");
    QListWidget* chords = Find<QListWidget>("lbResChord");
    chords->setCurrentRow(1);
    w->EditPage()->lbResChordClick();
    EXPECT_EQ(Grid("sgStructure")->cell(1, 1), "C");
    for (const char* name : {"sgPreDrone", "sgPrePad", "sgPreMotif", "sgPreLFO", "sgPreMod", "sgChordChange",
                             "sgStructure"})
        EXPECT_FALSE(Grid(name)->isEnabled()) << name;

    w->EditPage()->leAllClick(Find<QLineEdit>("lePre01"));
    w->EditPage()->leAllClick(Find<QLineEdit>("leChd01"));
    for (const char* name : {"sgPreDrone", "sgPrePad", "sgPreMotif", "sgPreLFO", "sgPreMod", "sgChordChange",
                             "sgStructure"})
        EXPECT_TRUE(Grid(name)->isEnabled()) << name;
    EXPECT_EQ(Grid("sgPrePad")->cell(1, 3), "50");

    EXPECT_FALSE(w->DeviceSessionUnsaved());
    w->PresetGrids()->sgPreValidateEntry(Grid("sgPreDrone"), 3, 1, "6");
    EXPECT_EQ(w->DeviceSession().Presets[0]->Drone.Position, 6);
    EXPECT_TRUE(w->DeviceSessionUnsaved());
    w->UndoClick();
    EXPECT_EQ(w->DeviceSession().Presets[0]->Layers[2].Line.rfind("<PreL03-4,", 0), 0u);
    EXPECT_FALSE(w->DeviceSessionUnsaved());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
}

// The grids are built when their page is first shown; they then show exactly what grids built
// before the start-up show after the same steps.
TEST_F(GridPagesTest, GridsBuiltWhenFirstShownShowWhatEarlyGridsShow) {
    StartOptions o;
    o.programDir = programDir.path();
    o.shippedDir = shippedDir.path();
    TfMain early(dialogs, o);
    early.connectAndIdentify = [] {};
    early.PresetGrids();
    early.ChordSeqGrids();
    early.FormActivate();
    w->FormActivate();
    EXPECT_EQ(w->findChild<PickGrid*>("sgPreDrone"), nullptr) << "no grids before their page is shown";
    EXPECT_EQ(w->findChild<PickGrid*>("sgStructure"), nullptr);

    const char* const grids[] = {"sgPreDrone", "sgPrePad", "sgPreMotif", "sgPreLFO", "sgPreMod", "sgChordChange",
                                 "sgStructure"};
    for (TfMain* window : {&early, w.get()}) {
        window->EditPage()->leAllClick(window->findChild<QLineEdit*>("lePre03"));
        window->EditPage()->leAllClick(window->findChild<QLineEdit*>("leChd02"));
        window->show();
        window->findChild<QTabWidget*>("pcMain")->setCurrentIndex(1);
        window->findChild<QTabWidget*>("pcEdit")->setCurrentIndex(0);
        window->findChild<QTabWidget*>("pcEdit")->setCurrentIndex(3);
        QCoreApplication::processEvents();
    }
    for (const char* name : grids) {
        auto* a = early.findChild<PickGrid*>(name);
        auto* b = w->findChild<PickGrid*>(name);
        ASSERT_TRUE(a && b) << name;
        EXPECT_EQ(a->isEnabled(), b->isEnabled()) << name;
        EXPECT_EQ(a->size(), b->size()) << name;
        for (int r = 0; r < a->rowCount(); ++r)
            for (int c = 0; c < a->columnCount(); ++c)
                EXPECT_EQ(a->cell(r, c), b->cell(r, c)) << name << " " << r << "," << c;
    }
    EXPECT_EQ(early.DeviceSessionUnsaved(), w->DeviceSessionUnsaved());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
}

} // namespace
} // namespace zolt::test
