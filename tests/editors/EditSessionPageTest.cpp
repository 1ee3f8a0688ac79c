/*
 * Runs an EditSessionPage over two in-memory sessions, the device's and a resource library's, and
 * checks what clicks, typing, drops and tab changes do to them, to the labels and to the shared
 * EditorState. The page's requests to the element editors go to a recorder that keeps them as
 * text, so tests can compare their exact order. The fixture wires the state and the editors first,
 * then fills the boxes and selects the first elements, and clears the logs last. Label clicks and
 * drops take their modifier keys from flags in the state, whereas list clicks carry them in the
 * mouse event.
 */
#include "editors/EditSessionPage.h"
#include "editors/EditorTexts.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace zolt;

namespace {

// Records what the page asks of the editors, in order.
class RecordingEditors : public ElementEditors {
public:
    QStringList calls;
    const TSession* device = nullptr;
    // Sessions are told apart by address, not by content, so the fixture has to set the device
    // pointer before the first call; until then every session would read as "resource".
    QString where(const TSession& s) const { return &s == device ? "device" : "resource"; }
    void ShowPreset(int slot, TSession& s) override {
        calls << QString("ShowPreset %1 %2").arg(slot).arg(where(s));
    }
    void ShowPattern(int slot, TSession& s) override {
        calls << QString("ShowPattern %1 %2").arg(slot).arg(where(s));
    }
    void ShowRhythm(int slot, TSession& s) override {
        calls << QString("ShowRhythm %1 %2").arg(slot).arg(where(s));
    }
    void ShowChordSeq(int slot, TSession& s) override {
        calls << QString("ShowChordSeq %1 %2").arg(slot).arg(where(s));
    }
    void TakePatternBackup() override { calls << "TakePatternBackup"; }
    void TakeRhythmBackup() override { calls << "TakeRhythmBackup"; }
    // The flag is written as a digit, which is why the expected lists say "SetEditable 1" for
    // editing allowed and "SetEditable 0" for read-only.
    void SetEditable(bool e) override { calls << QString("SetEditable %1").arg(e); }
};

// A pattern line whose sixteen steps all read v (type "Scale", range 0..40).
std::string patternLine(int number, int v) {
    std::string line = "<Patt" + std::to_string(number) + "-40";
    for (int i = 0; i < 16; ++i)
        line += "," + std::to_string(v);
    return line + ">";
}

class EditPage : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the page, declared last, goes first, while the
    // sessions, state, dialogs and editors it works with still exist.
    TSession device, resource;
    EditorState state;
    test::ScriptedDialogs dialogs;
    QStringList statuses;
    RecordingEditors editors;
    std::unique_ptr<EditSessionPage> page;

    void SetUp() override {
        device.SetRangeCheck(true);
        resource.SetRangeCheck(true);
        state.DeviceSession = &device;
        state.ResourceSession = &resource;
        state.ShownSession = &device;
        state.dialogs = &dialogs;
        state.ShowStatus = [this](const QString& t) { statuses << t; };
        // Messages from parsing the device session land in the scripted dialogs, where a test can
        // compare them or require that there were none. The resource session gets no such sink.
        device.SetMessageSink([this](const std::string& m) { dialogs.message(QString::fromStdString(m)); });
        editors.device = &device;
        page = std::make_unique<EditSessionPage>(state);
        // Must come before the first selection, which already calls the editors.
        page->setEditors(&editors);
        page->resize(985, 550);
        page->FillDeviceBoxes();
        page->SelectFirstElements();
        // The selection above leaves ten calls in the log; without this the tests that compare the
        // whole list would see them in front of their own.
        editors.calls.clear();
        statuses.clear();
    }

    // A missing child is recorded as a failure but still returned as null, because the ASSERT
    // macros cannot be used in a function that returns a value. Callers that must not go on with
    // null check with findChild and ASSERT_TRUE themselves.
    template <class T = QWidget> T* w(const QString& name) const {
        T* found = page->findChild<T*>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    QLineEdit* box(const QString& name) const { return w<QLineEdit>(name); }
    QListWidget* list(const QString& name) const { return w<QListWidget>(name); }
    QLabel* label(const QString& boxName) const { return w<QLabel>(boxName + "Label"); }

    // A loaded library: resource patterns carry distinct lines and names.
    void loadResource() {
        // Slot j gets number j + 21 and the step value j + 1, so a line tells where it came from
        // even after it was renumbered: pattern 25 sits in slot 4 and its steps read 5.
        for (int j = 0; j < PatternSlots; ++j) {
            resource.Patterns[j]->StrLine.Line = patternLine(j + 21, j + 1);
            resource.Patterns[j]->Name = "Lib pattern " + std::to_string(j + 21);
        }
        resource.ParseAll(true);
        // The part after the two slashes is the comment that the status strip tests look for.
        resource.Presets[1]->Name = "Warm pad//slow attack";
        // The flag has to be set before the lists are filled, since filling leaves them empty
        // while no library is loaded.
        state.ResourceFileLoaded = true;
        page->FillResourceLists();
    }

    void showSubPage(int index) {
        // The page is shown and its events processed so that the lists on the sub-page are laid
        // out; clickItem needs real item rectangles to aim at.
        page->show();
        page->subPages()->setCurrentIndex(index);
        QApplication::processEvents();
    }

    void clickItem(QListWidget* l, int row, Qt::KeyboardModifiers mods = {}) {
        // The item's rectangle is in viewport coordinates, so the click is sent to the viewport
        // and not to the list widget around it. The modifiers travel with the event because the
        // list's own selection handling reads them there.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, mods, l->visualItemRect(l->item(row)).center());
    }

    // The fill flag is checked along with the colours, since a label does not paint its Window
    // colour without it.
    bool isMarked(QLabel* l) const {
        return l->autoFillBackground() && l->palette().color(QPalette::Window) == QColor(0xFF, 0xFF, 0x00) &&
               l->palette().color(QPalette::WindowText) == QColor(0x00, 0x00, 0x80);
    }
    bool isPlain(QLabel* l) const {
        return !l->autoFillBackground() &&
               l->palette().color(QPalette::WindowText) == QColor(0xFF, 0x00, 0x00);
    }
};

TEST_F(EditPage, BuildsEveryBoxWithItsNumberLabelAndTheNamedControls) {
    const struct {
        const char* code;
        int count, first;
    } kinds[] = {{"Pre", 8, 1}, {"Pat", 20, 21}, {"Rhy", 20, 21}, {"Chd", 5, 1}};
    for (const auto& k : kinds)
        for (int n = 1; n <= k.count; ++n) {
            // Box names count from 1 with two digits, whatever number the element itself has: box
            // 7 of the patterns is lePat07, its label reads 21 + 7 - 1 = 27.
            const QString name = QString("le%1%2").arg(k.code).arg(n, 2, 10, QChar('0'));
            ASSERT_TRUE(page->findChild<QLineEdit*>(name)) << name.toStdString();
            EXPECT_EQ(label(name)->text(), QString::number(k.first + n - 1));
        }
    EXPECT_EQ(box("lePat07")->text(), "Pattern 27");

    QTabWidget* tabs = page->subPages();
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::West);
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), " Presets ");
    EXPECT_EQ(tabs->tabText(3), " Chord Sequences ");

    const std::pair<const char*, const char*> buttons[] = {
        {"bEditOpenZOLTFile", "Open  File"},        {"bEditSaveZOLTSession", "Save to File"},
        {"bEditClearZOLTSession", "Clear Session"}, {"bEditSendZOLT", "Send Session"},
        {"bEditOpenResourceFile", "Open File"},     {"bStorePresets", "Store Presets"},
        {"bStorePatterns", "Store All Patterns"},   {"bStoreRhythms", "Store Rhythms"},
        {"bStoreSequences", "Store All Sequences"}};
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(w<QPushButton>(name)->text(), caption) << name;
    EXPECT_FALSE(w<QPushButton>("bEditSendZOLT")->isEnabled());
    EXPECT_EQ(w<QPushButton>("bStoreRhythms")->toolTip(),
              "Use the SHIFT to send the data just to the buffer.");
    EXPECT_EQ(page->deviceFileLabel()->objectName(), "lEditZOLTFileName");
    EXPECT_EQ(page->deviceFileLabel()->width(), 408);
    EXPECT_EQ(page->resourceFileLabel()->objectName(), "lEditResourceFileName");
    EXPECT_TRUE(page->resourceFileLabel()->isHidden());
    for (const char* area : {"editorPresets", "editorPatterns", "editorRhythms", "editorChordSeqs"})
        EXPECT_TRUE(w<QWidget>(area));
    for (const char* l : {"lbResPresets", "lbResPatterns", "lbResRhythms", "lbResChord"})
        EXPECT_EQ(list(l)->toolTip().split('\n'),
                  QStringList({"Click to highlight", "SHIFT+Click to hightlight a block",
                               "CTRL+Click to hightlight individual elements",
                               "Hold down the left mouse button and 'Drag' to",
                               "the starting Editbox on the left."}))
            << l;

    // Headings: the device session's in blue, the resource session's in green.
    const std::pair<QString, QColor> headings[] = {{"ZOLT Presets", Qt::blue},
                                                   {"ZOLT Patterns", Qt::blue},
                                                   {"ZOLT Rhythms", Qt::blue},
                                                   {"ZOLT Chord Sequences", Qt::blue},
                                                   {"Resource Presets", QColor(0x00, 0x80, 0x00)},
                                                   {"Resource Patterns", QColor(0x00, 0x80, 0x00)},
                                                   {"Resource Rhythms", QColor(0x00, 0x80, 0x00)},
                                                   {"Resource Chord Sequences", QColor(0x00, 0x80, 0x00)}};
    const QList<QLabel*> labels = page->findChildren<QLabel*>();
    for (const auto& [text, colour] : headings) {
        // Headings are looked up by their text, so a changed caption fails here as not found
        // before its colour is compared.
        const auto found =
            std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == text; });
        ASSERT_NE(found, labels.end()) << text.toStdString();
        EXPECT_EQ((*found)->palette().color(QPalette::WindowText), colour) << text.toStdString();
    }
}

// A name longer than its box shows its start (the name, not the comment at its end); the tool tip
// holds the whole name, also after a rename.
TEST_F(EditPage, ALongNameShowsItsStartAndTheWholeNameInTheToolTip) {
    // The name is written straight to the session, so the box and its tool tip can get it just
    // through the fill. Setting the text of a QLineEdit leaves the cursor at the end and scrolls a
    // long text there, hence the check for position 0.
    device.Patterns[3]->Name = "String Ambient 0-10 // chords of the second verse";
    page->FillDeviceBoxes();
    QLineEdit* b = box("lePat04");
    EXPECT_EQ(b->cursorPosition(), 0);
    EXPECT_EQ(b->toolTip(), "String Ambient 0-10 // chords of the second verse");
    b->setText("Renamed");
    EXPECT_EQ(b->toolTip(), "Renamed");
}

TEST_F(EditPage, FitsTheMainWindowBelowItsTabsAndStatusStrip) {
    // A layout does not shrink a widget below this hint, so a larger one would push the main
    // window beyond its size.
    const QSize need = page->minimumSizeHint();
    EXPECT_LE(need.width(), 985);
    EXPECT_LE(need.height(), 540);
}

TEST_F(EditPage, SelectingABoxMarksItsLabelAndShowsTheDeviceElement) {
    EXPECT_TRUE(isMarked(label("lePat01")));
    QTest::mouseClick(box("lePat04"), Qt::LeftButton);
    EXPECT_EQ(state.CurrentPattern, 3);
    EXPECT_TRUE(isMarked(label("lePat04")));
    EXPECT_TRUE(isPlain(label("lePat01")));
    EXPECT_TRUE(isMarked(label("leRhy01"))) << "each kind keeps its own mark";
    // The order is part of the contract: editing is unlocked, the backup is taken and then the
    // element is shown. The log starts empty, so the list also proves that no other kind was shown
    // again.
    EXPECT_EQ(editors.calls, QStringList({"SetEditable 1", "TakePatternBackup", "ShowPattern 3 device"}));
    EXPECT_EQ(state.ShownSession, &device);
}

TEST_F(EditPage, SelectFirstElementsShowsTheFirstElementOfEachKindInOrder) {
    QTest::mouseClick(box("lePre05"), Qt::LeftButton);
    QTest::mouseClick(box("leChd03"), Qt::LeftButton);
    editors.calls.clear();
    page->SelectFirstElements();
    // Patterns and rhythms take a backup before they are shown; presets and chord sequences have
    // none.
    EXPECT_EQ(editors.calls,
              QStringList({"SetEditable 1", "ShowPreset 0 device", "SetEditable 1", "TakePatternBackup",
                           "ShowPattern 0 device", "SetEditable 1", "TakeRhythmBackup", "ShowRhythm 0 device",
                           "SetEditable 1", "ShowChordSeq 0 device"}));
    EXPECT_EQ(state.CurrentPreset + state.CurrentPattern + state.CurrentRhythm + state.CurrentChordSeq, 0);
    for (const char* first : {"lePre01", "lePat01", "leRhy01", "leChd01"})
        EXPECT_TRUE(isMarked(label(first))) << first;
    EXPECT_TRUE(isPlain(label("lePre05")));
}

TEST_F(EditPage, ListDropPacksTheSelectionFromTheTargetAndIgnoresWhatPassesTheLastSlot) {
    loadResource();
    showSubPage(1);
    // Pattern 38 is the slot just before the drop target and must come through unchanged.
    const std::string before38 = device.Patterns[17]->StrLine.Line;
    QListWidget* l = list("lbResPatterns");
    // Rows 1, 4 and 8 carry the step values 2, 5 and 9. The gaps between them are not kept by the
    // drop: 22 goes to 39, 25 goes to 40, and 29 would need a slot after the last one.
    clickItem(l, 1);                      // pattern 22
    clickItem(l, 4, Qt::ControlModifier); // pattern 25
    clickItem(l, 8, Qt::ControlModifier); // pattern 29
    ASSERT_EQ(l->selectedItems().size(), 3);
    EXPECT_TRUE(state.ResourceShown);
    editors.calls.clear();

    ASSERT_TRUE(page->leAllDragOver(box("lePat19"), l));
    page->leAllDragDrop(box("lePat19"), l);

    // The line has the number of its new slot and the steps of its source. The parsed step below
    // shows that the values were refreshed too, not just the text.
    EXPECT_EQ(device.Patterns[18]->StrLine.Line, patternLine(39, 2));
    EXPECT_EQ(device.Patterns[18]->Steps[0], 2);
    EXPECT_EQ(device.Patterns[18]->Name, "Lib pattern 22");
    EXPECT_EQ(device.Patterns[19]->StrLine.Line, patternLine(40, 5));
    EXPECT_EQ(device.Patterns[17]->StrLine.Line, before38);
    // The item left over must not wrap round to the first slots or land in any other.
    for (int slot = 0; slot < 18; ++slot)
        EXPECT_NE(device.Patterns[slot]->Name, "Lib pattern 29") << slot;
    EXPECT_EQ(box("lePat19")->text(), "Lib pattern 22");
    EXPECT_EQ(box("lePat20")->text(), "Lib pattern 25");
    EXPECT_TRUE(l->selectedItems().isEmpty());
    EXPECT_FALSE(state.FillingBoxes);
    // Dropping from the library ends the read-only view, and the first slot filled becomes the
    // current element.
    EXPECT_FALSE(state.ResourceShown);
    EXPECT_EQ(state.CurrentPattern, 18);
    EXPECT_TRUE(isMarked(label("lePat19")));
    EXPECT_EQ(editors.calls.mid(1), QStringList({"TakePatternBackup", "ShowPattern 18 device"}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

struct BoxDropCase {
    const char* name;
    ElementKind kind;
    int from, to; // slots
    bool ctrl;
};

// GoogleTest finds this overload by the argument's type and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const BoxDropCase& c, std::ostream* os) {
    *os << c.name;
}

class BoxOntoBox : public EditPage, public ::testing::WithParamInterface<BoxDropCase> {};

TEST_P(BoxOntoBox, SwapsOrCopiesAndRenumbersTheLines) {
    const BoxDropCase c = GetParam();
    TSession& d = device;
    auto element = [&](int slot) -> TElement& {
        // The casts give both branches one type; a reference to a preset and one to a pattern
        // could not be the two results of one conditional.
        return c.kind == ElementKind::Preset ? static_cast<TElement&>(*d.Presets[slot])
                                             : static_cast<TElement&>(*d.Patterns[slot]);
    };
    auto lines = [&](int slot) {
        std::vector<std::string> out;
        for (const TStrLine* l : static_cast<const TElement&>(element(slot)).LineObjects())
            out.push_back(l->Line);
        return out;
    };
    const char* code = c.kind == ElementKind::Preset ? "Pre" : "Pat";
    auto boxOf = [&](int slot) { return box(QString("le%1%2").arg(code).arg(slot + 1, 2, 10, QChar('0'))); };

    // Give the source element its own contents.
    if (c.kind == ElementKind::Preset) {
        // A preset is changed by value and its line rebuilt, a pattern by line and its values
        // parsed. Either way the two forms agree before the drop, and the source differs from the
        // target.
        d.Presets[c.from]->Layers[0].Values[0] += 1;
        d.Presets[c.from]->BuildLine();
    } else {
        d.Patterns[c.from]->StrLine.Line = patternLine(c.from + 21, 7);
        d.Patterns[c.from]->ParseLine(true);
    }
    // Typing through the boxes renames the elements as well, so names and box texts start out
    // equal and both can be followed through the drop.
    boxOf(c.from)->setText("Source");
    boxOf(c.to)->setText("Target");
    // Copies are taken now because the drop rewrites the lines in place.
    const auto sourceLines = lines(c.from), targetLines = lines(c.to);
    state.CtrlDown = c.ctrl;

    ASSERT_TRUE(page->leAllDragOver(boxOf(c.to), boxOf(c.from)));
    page->leAllDragDrop(boxOf(c.to), boxOf(c.from));

    // Pattern lines contain their own number, so the expected line gets the new slot's:
    // "<Patt23-40,7..." moved to slot 11 becomes "<Patt32-40,7...". Preset lines are expected
    // unchanged; a preset's number is in its dump header, which is checked at the end.
    auto renumbered = [&](std::vector<std::string> ls, int slot) {
        if (c.kind == ElementKind::Pattern)
            for (auto& l : ls)
                l = "<Patt" + std::to_string(slot + 21) + l.substr(l.find('-'));
        return ls;
    };
    EXPECT_EQ(lines(c.to), renumbered(sourceLines, c.to));
    EXPECT_EQ(element(c.to).Name, "Source");
    EXPECT_EQ(boxOf(c.to)->text(), "Source");
    // With Ctrl the source keeps its contents. Without it the target's old lines come back here,
    // numbered for this slot.
    EXPECT_EQ(lines(c.from), c.ctrl ? sourceLines : renumbered(targetLines, c.from));
    EXPECT_EQ(element(c.from).Name, c.ctrl ? "Source" : "Target");
    EXPECT_EQ(boxOf(c.from)->text(), c.ctrl ? "Source" : "Target");
    EXPECT_TRUE(isMarked(label(boxOf(c.to)->objectName())));
    EXPECT_EQ(c.kind == ElementKind::Preset ? state.CurrentPreset : state.CurrentPattern, c.to);
    if (c.kind == ElementKind::Preset) {
        EXPECT_EQ(d.Presets[c.to]->DumpHeader, "Dump RAW Preset:" + std::to_string(c.to + 1));
    }
}

// The pattern copy goes from a higher slot to a lower one, the other cases upwards, so both
// directions are covered. The names also become the test names, which is why they have no spaces.
INSTANTIATE_TEST_SUITE_P(Drops, BoxOntoBox,
                         ::testing::Values(BoxDropCase{"PresetSwap", ElementKind::Preset, 2, 5, false},
                                           BoxDropCase{"PresetCopyWithCtrl", ElementKind::Preset, 2, 5, true},
                                           BoxDropCase{"PatternSwap", ElementKind::Pattern, 2, 11, false},
                                           BoxDropCase{"PatternCopyWithCtrl", ElementKind::Pattern, 11, 2,
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditPage, APresetDropRefillsThePresetListWhichClearsItsSelection) {
    loadResource();
    showSubPage(0);
    QListWidget* l = list("lbResPresets");
    clickItem(l, 1);
    clickItem(l, 3, Qt::ControlModifier);
    // Rows 1 and 3 fill slots 6 and 7, the last two. Row 3 still has its default name, so "Preset
    // 4" shows up in slot 7.
    page->leAllDragDrop(box("lePre07"), l);
    EXPECT_EQ(device.Presets[6]->Name, "Warm pad//slow attack");
    EXPECT_EQ(device.Presets[7]->Name, "Preset 4");
    EXPECT_EQ(device.Presets[6]->DumpHeader, "Dump RAW Preset:7");
    EXPECT_EQ(l->count(), 8);
    EXPECT_EQ(l->item(1)->text(), "Warm pad//slow attack");
    EXPECT_TRUE(l->selectedItems().isEmpty());
    // The target preset is selected after the drop, and the strip shows what follows the slashes
    // in its new name, leading space included.
    EXPECT_EQ(statuses.last(), " slow attack");

    // Without a library the list stays empty after a box-to-box drop.
    state.ResourceFileLoaded = false;
    // With the flag off, a refill after the drop must not bring the library's presets back into
    // the emptied list.
    l->clear();
    page->leAllDragDrop(box("lePre02"), box("lePre01"));
    EXPECT_EQ(l->count(), 0);
}

TEST_F(EditPage, RefusesDragsOfAnotherKindOrOntoItself) {
    loadResource();
    QWidget stranger;
    const std::pair<const char*, QObject*> refused[] = {
        {"box onto itself", box("lePat05")}, {"rhythm box", box("leRhy05")},
        {"preset box", box("lePre01")},      {"rhythm list", list("lbResRhythms")},
        {"foreign widget", &stranger},       {"outside the program", nullptr},
    };
    const std::string before = device.Patterns[4]->StrLine.Line;
    for (const auto& [what, source] : refused) {
        EXPECT_FALSE(page->leAllDragOver(box("lePat05"), source)) << what;
        // The drop is called even though the hover was refused, so it has to check the source
        // itself and not rely on the hover.
        page->leAllDragDrop(box("lePat05"), source);
        EXPECT_EQ(device.Patterns[4]->StrLine.Line, before) << what;
        EXPECT_EQ(device.Patterns[4]->Name, "Pattern 25") << what;
    }
    EXPECT_TRUE(page->leAllDragOver(box("lePat05"), box("lePat06")));
    EXPECT_TRUE(page->leAllDragOver(box("leChd02"), list("lbResChord")));
    // Neither the refused drops nor the two accepted hovers may select or show an element.
    EXPECT_TRUE(editors.calls.isEmpty());
}

TEST_F(EditPage, ADropRenumbersTheKindsLinesAndReportsRangeErrorsOfTheParse) {
    // A line filed under a wrong number is given its slot's number by the refresh; the parse that
    // follows is not quiet.
    device.Rhythms[9]->StrLine.Line = "<Rhym02" + device.Rhythms[9]->StrLine.Line.substr(7);
    // With the check off, 500 gets into the rhythm without a message. It is switched on again
    // afterwards, so the report can come only from the parse that the drop causes.
    device.Rhythms[3]->RangeCheck = false;
    device.Rhythms[3]->StrLine.Line =
        "<Rhym24-500" + device.Rhythms[3]->StrLine.Line.substr(device.Rhythms[3]->StrLine.Line.find(','));
    device.Rhythms[3]->ParseLine(true);
    device.Rhythms[3]->RangeCheck = true;
    // The drop involves slots 0 and 1, yet slots 3 and 9 are the ones checked: the refresh goes
    // through the whole kind. The message counts the rhythm by slot from 1, so slot 3 is "Rhythm
    // 4" and not 24.
    page->leAllDragDrop(box("leRhy02"), box("leRhy01"));
    EXPECT_EQ(device.Rhythms[9]->StrLine.Line.substr(0, 8), "<Rhym30-");
    EXPECT_EQ(dialogs.messages,
              QStringList{"Error in Rhythm 4, Beat:1\r\nThe maximum velocity allowed is 128, but the "
                          "value is 500\r\nReseting the value to the maximum allowed."});
}

TEST_F(EditPage, NameCommentsGoToTheStatusStrip) {
    QLineEdit* b = box("leRhy03");
    // Selecting the old name first makes the typed keys replace it instead of adding to it.
    b->selectAll();
    QTest::keyClicks(b, "Groove//half time");
    EXPECT_EQ(device.Rhythms[2]->Name, "Groove//half time");
    EXPECT_EQ(statuses.last(), " half time");

    b->setText("  Plain  ");
    EXPECT_EQ(device.Rhythms[2]->Name, "  Plain  ") << "names are kept as typed";
    EXPECT_EQ(statuses.last(), "");

    // The name is split at the first pair of slashes, so the later pair stays in the comment.
    // Clicking another box clears the strip before the click back shows it again.
    b->setText("A//B//C");
    QTest::mouseClick(box("leRhy01"), Qt::LeftButton);
    EXPECT_EQ(statuses.last(), "");
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(statuses.last(), " B//C");

    loadResource();
    showSubPage(0);
    statuses.clear();
    // Moving the current row is enough to show the comment; no mouse click is needed.
    list("lbResPresets")->setCurrentRow(1);
    EXPECT_EQ(statuses.last(), " slow attack");
}

TEST_F(EditPage, ResourceViewIsReadOnlyUntilABoxIsClicked) {
    showSubPage(1);
    editors.calls.clear();
    // An empty list has no item to aim at, so the click goes to a fixed point in the viewport. It
    // must not start the resource view.
    QTest::mouseClick(list("lbResPatterns")->viewport(), Qt::LeftButton, {},
                      QPoint(10, 5)); // no library: empty
    EXPECT_TRUE(editors.calls.isEmpty());
    EXPECT_FALSE(state.ResourceShown);

    loadResource();
    // Slot 2 is chosen first so that the checks below can tell a kept device selection from the
    // default slot 0.
    QTest::mouseClick(box("lePat03"), Qt::LeftButton);
    editors.calls.clear();
    clickItem(list("lbResPatterns"), 6);
    QLabel* info = w<QLabel>("stInfo2");
    EXPECT_EQ(info->text(), " Cannot Edit a Resource element. Drag and drop ONLY.");
    EXPECT_TRUE(info->font().bold());
    EXPECT_EQ(info->palette().color(QPalette::WindowText), QColor(0x9F, 0x00, 0x00));
    EXPECT_EQ(info->palette().color(QPalette::Window), QColor(0xF2, 0xF2, 0x00));
    EXPECT_TRUE(state.ResourceShown);
    EXPECT_EQ(state.ShownSession, &resource);
    EXPECT_EQ(state.CurrentPattern, 2) << "the device selection survives";
    EXPECT_TRUE(isPlain(label("lePat03")));
    // A resource element is shown without taking a backup, and editing is locked before it
    // appears.
    EXPECT_EQ(editors.calls, QStringList({"SetEditable 0", "ShowPattern 6 resource"}));

    // Typing a new name into a box renames the device element but does not unlock the resource view.
    box("lePat10")->setText("Renamed");
    EXPECT_EQ(device.Patterns[9]->Name, "Renamed");
    EXPECT_TRUE(state.ResourceShown);

    editors.calls.clear();
    QTest::mouseClick(box("lePat11"), Qt::LeftButton);
    EXPECT_EQ(info->text(), "");
    EXPECT_EQ(info->palette().color(QPalette::Window), QColor(0x00, 0x80, 0x00));
    EXPECT_FALSE(state.ResourceShown);
    EXPECT_EQ(state.ShownSession, &device);
    EXPECT_EQ(editors.calls, QStringList({"SetEditable 1", "TakePatternBackup", "ShowPattern 10 device"}));
}

TEST_F(EditPage, FillingTheBoxesDoesNotRenameAndRenumbersTheLines) {
    // The page sets this flag while it fills the boxes, as each new text would otherwise be taken
    // for typing and written back as a name.
    state.FillingBoxes = true;
    box("leChd02")->setText("Typed while filling");
    EXPECT_EQ(device.ChordSeqs[1]->Name, "Chord Sequence 2");
    state.FillingBoxes = false;

    // The line claims number 7 but sits in slot 3, so the fill must turn it into 24 and leave its
    // steps at 3.
    device.Patterns[3]->StrLine.Line = patternLine(7, 3);
    device.Presets[2]->DumpHeader = "stale";
    device.ChordSeqs[1]->Name = "Verse";
    page->FillDeviceBoxes();
    EXPECT_EQ(device.Patterns[3]->StrLine.Line, patternLine(24, 3));
    EXPECT_EQ(device.Presets[2]->DumpHeader, "Dump RAW Preset:3");
    EXPECT_EQ(box("leChd02")->text(), "Verse");
    EXPECT_EQ(device.ChordSeqs[1]->Name, "Verse");
    EXPECT_FALSE(state.FillingBoxes);
}

TEST_F(EditPage, ResourceListsStayEmptyUntilALibraryIsLoaded) {
    page->FillResourceLists();
    EXPECT_EQ(list("lbResPatterns")->count(), 0);
    loadResource();
    EXPECT_EQ(list("lbResPresets")->count(), 8);
    EXPECT_EQ(list("lbResRhythms")->count(), 20);
    EXPECT_EQ(list("lbResChord")->count(), 5);
    EXPECT_EQ(list("lbResPatterns")->item(19)->text(), "Lib pattern 40");
}

TEST_F(EditPage, CtrlASelectsAllItemsOfEveryList) {
    loadResource();
    // Runs alongside the list names, which stand in tab order, so that each list is on the visible
    // sub-page when it gets the key.
    int tab = 0;
    for (const char* name : {"lbResPresets", "lbResPatterns", "lbResRhythms", "lbResChord"}) {
        showSubPage(tab++);
        QListWidget* l = list(name);
        QTest::keyClick(l, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(l->selectedItems().size(), l->count()) << name;
    }
}

struct LabelCase {
    const char* name;
    const char* box;
    bool shift, ctrl, alt;
    Qt::MouseButton button;
    int pat, rhy, seq; // out numbers afterwards
    int sendSlot;      // -1: no send asked for
    bool store;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.name;
}

class LabelClick : public EditPage, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelClick, SetsTheOutNumberOrAsksForASend) {
    const LabelCase c = GetParam();
    QSignalSpy outs(page.get(), &EditSessionPage::outNumberChanged);
    QSignalSpy sends(page.get(), &EditSessionPage::sendElementRequested);
    // The page reads the modifiers from the state, so the click below is sent without any.
    state.ShiftDown = c.shift;
    state.CtrlDown = c.ctrl;
    state.AltDown = c.alt;
    QTest::mouseClick(label(c.box), c.button);
    EXPECT_EQ(state.PatOutNum, c.pat);
    EXPECT_EQ(state.RhyOutNum, c.rhy);
    EXPECT_EQ(state.SeqOutNum, c.seq);
    // The sum is evaluated before the conditional: one signal if an out number was set, none if
    // all three stay 0.
    EXPECT_EQ(outs.size(), c.pat + c.rhy + c.seq ? 1 : 0);
    ASSERT_EQ(sends.size(), c.sendSlot < 0 ? 0 : 1);
    if (c.sendSlot >= 0) {
        // The second argument of the signal is the slot and the third tells a store from a send to
        // the buffer.
        EXPECT_EQ(sends[0][1].toInt(), c.sendSlot);
        EXPECT_EQ(sends[0][2].toBool(), c.store);
    }
}

// Out numbers are element numbers, not slots: rhythm box 5 gives 25 and chord box 3 gives 3, while
// a preset sets none. Shift with the left button sends, Shift with the right one also stores, and
// adding Ctrl or Alt to Shift cancels the request.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelClick,
    ::testing::Values(
        LabelCase{"RhythmPlain", "leRhy05", false, false, false, Qt::LeftButton, 0, 25, 0, -1, false},
        LabelCase{"PatternPlain", "lePat20", false, false, false, Qt::LeftButton, 40, 0, 0, -1, false},
        LabelCase{"ChordPlain", "leChd03", false, false, false, Qt::LeftButton, 0, 0, 3, -1, false},
        LabelCase{"PresetPlain", "lePre04", false, false, false, Qt::LeftButton, 0, 0, 0, -1, false},
        LabelCase{"RhythmShiftSends", "leRhy05", true, false, false, Qt::LeftButton, 0, 0, 0, 4, false},
        LabelCase{"ShiftRightStores", "lePre03", true, false, false, Qt::RightButton, 0, 0, 0, 2, true},
        LabelCase{"ShiftCtrlNothing", "lePat03", true, true, false, Qt::LeftButton, 0, 0, 0, -1, false},
        LabelCase{"CtrlNothing", "lePat03", false, true, false, Qt::LeftButton, 0, 0, 0, -1, false},
        LabelCase{"ShiftAltNothing", "leChd01", true, false, true, Qt::LeftButton, 0, 0, 0, -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditPage, ChangingTheSubPageSelectsTheKindsCurrentBox) {
    loadResource();
    // Set directly, without a click, so the mark on box 5 can come only from the tab change.
    state.CurrentRhythm = 4;
    showSubPage(1);
    // Created after the first tab change, so that one is not counted.
    QSignalSpy changed(page.get(), &EditSessionPage::subPageChanged);
    list("lbResRhythms")->item(2)->setSelected(true);
    editors.calls.clear();
    page->subPages()->setCurrentIndex(2);
    EXPECT_TRUE(list("lbResRhythms")->selectedItems().isEmpty());
    EXPECT_TRUE(isMarked(label("leRhy05")));
    // Where the platform gives no window the focus, the box cannot have it either, and the check
    // lets that pass.
    EXPECT_TRUE(box("leRhy05")->hasFocus() || !QApplication::focusWindow());
    EXPECT_EQ(editors.calls, QStringList({"SetEditable 1", "TakeRhythmBackup", "ShowRhythm 4 device"}));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 2);
}

TEST_F(EditPage, LeavingThePageReturnsToTheShownKindsDeviceElement) {
    loadResource();
    showSubPage(3);
    QTest::mouseClick(box("leChd04"), Qt::LeftButton);
    clickItem(list("lbResChord"), 1);
    ASSERT_TRUE(state.ResourceShown);
    editors.calls.clear();
    // Leaving goes back to the chord sequence chosen before the library item was clicked, slot 3.
    // The log shows that the kinds on the other sub-pages are not selected again.
    page->LeaveEditPage();
    EXPECT_FALSE(state.ResourceShown);
    EXPECT_EQ(state.ShownSession, &device);
    EXPECT_TRUE(list("lbResChord")->selectedItems().isEmpty());
    EXPECT_TRUE(isMarked(label("leChd04")));
    EXPECT_EQ(editors.calls, QStringList({"SetEditable 1", "ShowChordSeq 3 device"}));
    EXPECT_EQ(w<QLabel>("stInfo2")->text(), "");
}

} // namespace
