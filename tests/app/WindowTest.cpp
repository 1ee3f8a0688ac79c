// The window's structure, the general error report and the fitting of paths into labels.

#include "WindowFixture.h"
#include "app/BackupPage.h"
#include "app/EditPage.h"
#include "app/LibraryTab.h"
#include "app/SetupPage.h"
#include "app/SharePage.h"
#include "workspace/AppSettings.h"
#include "workspace/DeviceController.h"
#include "workspace/FileCommands.h"
#include "workspace/SessionDocument.h"

#include "app/AppTexts.h"
#include "app/Application.h"
#include "app/FitLabelText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <stdexcept>

namespace zolt::test {
namespace {

using WindowTest = WindowFixture;

// MakeWindow leaves the device alone, and Find first builds the pages that are made on first show,
// so the tab widgets inside them can be found although the window is never shown.
TEST_F(WindowTest, HasFixedSizeCaptionAndEveryPageWithItsCaption) {
    MakeWindow();
    EXPECT_EQ(w->windowTitle(), "The ZOLT Session Librarian");
    // Equal minimum and maximum sizes are what keep Qt from letting the user resize the window.
    EXPECT_EQ(w->minimumSize(), QSize(989, 608));
    EXPECT_EQ(w->maximumSize(), QSize(989, 608));

    // The captions are compared character by character, so the leading and trailing spaces are
    // part of what is expected.
    const struct {
        const char* control;
        QStringList captions;
    } pages[] = {
        {"pcMain", {"Backup Session", "Edit / Create Session", "Share Session", "Setup", "Library"}},
        {"pcEdit", {" Presets ", " Patterns ", " Rhythms ", " Chord Sequences "}},
        {"pcSetup", {"  Settings  ", "    Data Received   ", "  Scales "}},
    };
    for (const auto& p : pages) {
        auto* tabs = Find<QTabWidget>(p.control);
        // Find only records a missing control and still returns null, so the test has to stop here
        // before the pointer is used.
        ASSERT_NE(tabs, nullptr);
        // Comparing the whole list catches a missing, an extra and a moved tab alike.
        QStringList got;
        for (int i = 0; i < tabs->count(); ++i)
            got << tabs->tabText(i);
        EXPECT_EQ(got, p.captions) << p.control;
    }
    EXPECT_EQ(Find<QTabWidget>("pcEdit")->tabPosition(), QTabWidget::West);
    EXPECT_EQ(Find<QTabWidget>("pcSetup")->tabPosition(), QTabWidget::West);
}

TEST_F(WindowTest, ControlsCarryTheirTextsAndHints) {
    MakeWindow();
    // A null hint means the tool tip is not checked, while an empty hint demands that the control
    // has no tool tip.
    const struct {
        const char* name;
        const char* text;
        const char* hint;
    } controls[] = {
        {"lZOLTver", "ZOLT Version", nullptr},
        {"lZOLTSerial", "ZOLT Serial", nullptr},
        {"lBackupZOLTFileName", " ZOLT File : Not Loaded ", nullptr},
        {"lShareZOLTFileName", "  File  ", nullptr},
        {"bFetchSession", "",
         "Get all the data (a complete Session) \r\nfrom the ZOLT and put it in the ZOLT Session"},
        {"bSaveZOLTSession", "",
         "Save the complete Session from the \r\nZOLT Session area to disk.\n(Ctrl+S)"},
        {"bOpenZOLTSession", "", "Open a file and load it into the ZOLT  Session\n(Ctrl+O)"},
        {"bSendZOLTSession", "",
         "Send a complete Session and \r\nOVER WRITE all the data currently in the ZOLT "},
        {"cbSessionAutoSave", "When fetching ZOLT session - Auto Save to file?", nullptr},
        {"cbBreakOnSendError", "Break when a \"Send\" error occurs",
         "This stops the Message dialog display\r\nafter one error. The rest are ignored."},
        {"cbClkShiftSend", "Allow SHIFT+ Click Editbox-Number to Send Element to ZOLT buffer", ""},
        {"lRandomExtraLine", "of a Pattern or Rhythm", nullptr},
        {"lExtraLine", "show COM Viewer and Scale Viewer pages", nullptr},
        {"stMWval", "120", nullptr},
        {"lSessionDir", "AppDir/Session", nullptr},
        {"bSelDir", "Browse", nullptr},
        {"lSerialPort", "COM 3", nullptr},
        {"bListSerialPort", "List available ports", nullptr},
        {"bClearDisp", "Clear text", nullptr},
        {"lFile", "Last Loaded File:", nullptr},
    };
    for (const auto& c : controls) {
        // The controls are of different classes, so they are found as plain widgets and their text
        // is read through the Qt property "text". A widget without that property yields an empty
        // string.
        QWidget* wd = Find<QWidget>(c.name);
        ASSERT_NE(wd, nullptr);
        QString text = wd->property("text").toString();
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
        if (c.hint) {
            EXPECT_EQ(wd->toolTip(), QString::fromUtf8(c.hint)) << c.name;
        }
    }
    // Hidden until used.
    EXPECT_TRUE(Find<QWidget>("lShareResourceFileName")->isHidden());
    // The window is never shown in this test, so isVisible would be false for every control.
    // isHidden is true only for those hidden explicitly.
    EXPECT_TRUE(Find<QWidget>("MemoBuf")->isHidden());
    EXPECT_TRUE(Find<QWidget>("lFileName")->isHidden());
    EXPECT_FALSE(Find<QWidget>("bSendZOLTSession")->isEnabled());
    // The console: fixed pitch, no wrapping.
    auto* console = Find<QPlainTextEdit>("mComIn");
    EXPECT_EQ(console->lineWrapMode(), QPlainTextEdit::NoWrap);
    // QFontInfo describes the font the system really picked, where the font itself holds only what
    // was asked for.
    EXPECT_TRUE(QFontInfo(console->font()).fixedPitch());
}

TEST_F(WindowTest, ShowStatusWritesTheStripAndItsTwin) {
    MakeWindow();
    w->ShowStatus("Getting Presets");
    EXPECT_EQ(Find<QLabel>("stInfo")->text(), "Getting Presets");
    // The second label is on another page, so the same text has to reach both labels from the one
    // call.
    EXPECT_EQ(Find<QLabel>("lInfo2")->text(), "Getting Presets");
}

// A text longer than the strip is readable whole: wrapped onto a second line, and whole in the tool
// tip; beyond two lines the second ends with an ellipsis. A short text keeps the one-line strip.
TEST_F(WindowTest, AStatusTextLongerThanTheStripWrapsAndItsToolTipHoldsItWhole) {
    MakeWindow();
    auto* strip = Find<QLabel>("stInfo");
    const QString clipboard =
        "The file name is in the clipboard. No forum address was set when this program was "
        "built: paste the name where you share the session.";
    // 21 characters repeated 20 times give 420, more than the two lines of the strip can hold.
    const QString huge = QString("A very long message. ").repeated(20);
    // wraps tells whether the strip goes to two lines, whole whether it shows the text uncut. The
    // huge text comes last because the check for the ellipsis after the loop reads what it left in
    // the strip.
    const struct {
        QString text;
        bool wraps, whole;
    } cases[] = {{"Getting Presets", false, true}, {clipboard, true, true}, {huge, true, false}};
    for (const auto& c : cases) {
        w->ShowStatus(c.text);
        EXPECT_EQ(strip->toolTip(), c.text);
        EXPECT_EQ(strip->wordWrap(), c.wraps) << c.text.toStdString();
        EXPECT_EQ(strip->text() == c.text, c.whole) << strip->text().toStdString();
        // The text is measured again with the strip's own font, in its contents area less the
        // indent on both sides and with the same wrapping, so the height and width below do not
        // rest on the window's own reckoning.
        const QFontMetrics fm(strip->font());
        // What the strip shows fits in it.
        const QRect needed =
            fm.boundingRect(strip->contentsRect().adjusted(strip->indent(), 0, -strip->indent(), 0),
                            c.wraps ? Qt::TextWordWrap : Qt::TextSingleLine, strip->text());
        EXPECT_LE(needed.height(), strip->height()) << c.text.toStdString();
        EXPECT_LE(needed.width(), strip->width()) << c.text.toStdString();
        EXPECT_EQ(Find<QLabel>("lInfo2")->text(), c.text);
    }
    EXPECT_TRUE(strip->text().endsWith(QChar(0x2026)));
    // The strip still has the two-line form of the huge text here, so this checks the way back and
    // not just the initial state.
    w->ShowStatus("Getting Presets");
    EXPECT_EQ(strip->height(), 20) << "a short text takes the strip back to one line";
}

// On a screen smaller than the window the window fits the screen's available area with its
// top-left corner on it, and scrolls to every control; on a large screen nothing scrolls.
TEST_F(WindowTest, OnASmallScreenTheWindowFitsTheScreenAndScrollsToEveryControl) {
    // The first area is too small both ways, the second only in height (576 against 608), the
    // third in neither. The second also starts at y = 24, so a window placed at 0,0 would have its
    // corner outside the area.
    const struct {
        QRect area;
        QSize size;
    } cases[] = {{QRect(0, 0, 800, 600), QSize(800, 600)},
                 {QRect(0, 24, 1024, 576), QSize(989, 576)},
                 {QRect(0, 0, 1920, 1080), QSize(989, 608)}};
    for (const auto& c : cases) {
        StartOptions o;
        o.programDir = programDir.path();
        o.shippedDir = shippedDir.path();
        o.screenArea = c.area;
        // The window is built here because NewWindow has no parameter for the screen area. The
        // fixture's w stays empty, so Find, which goes through w, cannot be used in this test.
        TfMain window(dialogs, o);
        window.Device().connectAndIdentify = [] {};
        EXPECT_EQ(window.size(), c.size);
        EXPECT_TRUE(c.area.contains(window.geometry().topLeft()))
            << window.geometry().x() << "," << window.geometry().y();
        window.show();
        // Qt lays out the window and decides on the scroll bars while it handles events, so these
        // must run before visibility and positions are read.
        QApplication::processEvents();
        auto* scroll = window.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // Scrolling is expected exactly when the window is smaller than its full size, and either
        // bar is enough to count.
        const bool scrolls = c.size != QSize(989, 608);
        EXPECT_EQ(scroll->horizontalScrollBar()->isVisible() || scroll->verticalScrollBar()->isVisible(),
                  scrolls);
        // The farthest control, the status strip's right end and the bottom of the pages, comes
        // into view.
        auto* strip = window.findChild<QLabel*>("stInfo");
        scroll->ensureWidgetVisible(strip);
        // The last pixel column of the strip is translated to window coordinates, since its place
        // there depends on how far the area has scrolled.
        const QPoint stripEnd = strip->mapTo(&window, QPoint(strip->width() - 1, 0));
        EXPECT_TRUE(window.rect().contains(stripEnd)) << stripEnd.x();
        auto* pages = window.findChild<QTabWidget*>("pcMain");
        // Zero margins ask for just the corner point to come into view, in place of Qt's default
        // of 50 pixels around it.
        scroll->ensureVisible(pages->width() - 1, pages->height() - 1, 0, 0);
        EXPECT_TRUE(
            window.rect().contains(pages->mapTo(&window, QPoint(pages->width() - 1, pages->height() - 1))));
    }
}

// An object whose event handler throws, as a handler does when a device line holds a bad number.
class Thrower : public QObject {
public:
    // Only the User event throws. All others go to QObject, so the object otherwise behaves
    // normally.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("\"1x\" is an invalid integer");
        return QObject::event(e);
    }
};

// Each throw must give one report: two events give two entries. Reaching the second sendEvent
// shows that the first exception did not get out to the caller.
TEST(GeneralErrorReport, ShowsTheTextOfAnEscapedExceptionOnceAndGoesOn) {
    // The cast gives null when the test program runs under another application class, and then
    // there is no reporter to set.
    auto* app = qobject_cast<ZoltApplication*>(qApp);
    ASSERT_NE(app, nullptr);
    QStringList shown;
    app->setErrorReporter([&](const QString& t) { shown << t; });
    Thrower t;
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(&t, &e);
    QCoreApplication::sendEvent(&t, &e);
    // The reporter holds a reference to the local list, so it must be taken out before the test
    // returns.
    app->setErrorReporter({});
    EXPECT_EQ(shown, QStringList({"\"1x\" is an invalid integer", "\"1x\" is an invalid integer"}));
}

TEST(Titles, NoApplicationNameIsAppendedToWindowOrDialogTitles) {
    // The platform appends the display name to every title when one is set; with none set the display
    // name follows the application name.
    const QString name = QCoreApplication::applicationName();
    // The name is changed only while the display name is read and is put back before the checks,
    // so a failing check cannot leave "probe" behind for other tests.
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    const QString display = QGuiApplication::applicationDisplayName();
    QCoreApplication::setApplicationName(name);
    // A display name set explicitly would come back here in place of "probe".
    EXPECT_EQ(display, "probe");
    EXPECT_EQ(name, "ZOLT Library");
}

TEST(FitLabelText, ShortensALongPathToItsHeadAndAsMuchOfItsEndAsFits) {
    QLabel label;
    label.setFixedWidth(408);
    const QString suffix = QStringLiteral("/My Song1.ses");
    QString path = QStringLiteral("/home/musician/");
    while (path.size() + suffix.size() < 200)
        path += QStringLiteral("sessions/");
    // The path is made exactly 200 characters long: the suffix has 13, so 187 are left for the
    // folders. The loop goes from 15 characters in steps of 9 and stops at 195, which is cut to
    // 187 before the suffix is added.
    path = path.left(200 - suffix.size()) + suffix;
    ASSERT_EQ(path.size(), 200);

    FitLabelText(&label, path);
    const QString shown = label.text();
    const QFontMetrics fm(label.font());
    EXPECT_TRUE(shown.startsWith(path.left(6) + "...")) << shown.toStdString();
    // The head is 6 characters ("/home/") and the dots are 3, so the kept end of the path starts
    // at index 9.
    const QString tail = shown.mid(9);
    EXPECT_TRUE(path.endsWith(tail));
    EXPECT_TRUE(tail.endsWith("My Song1.ses"));
    // 5 pixels of the width are kept free, so the shown text may take up to 403 of the 408.
    EXPECT_LE(fm.horizontalAdvance(shown) + 5, 408);
    // As much as fits: one more character of the path would not.
    const QString longer = shown.left(9) + path.right(tail.size() + 1);
    // The tail taken one character longer must go over the limit, which rules out a result that is
    // shorter than needed.
    EXPECT_GT(fm.horizontalAdvance(longer) + 5, 408);
}

TEST(FitLabelText, LeavesATextThatFitsUnchanged) {
    QLabel label;
    label.setFixedWidth(408);
    FitLabelText(&label, "/tmp/a.ses");
    EXPECT_EQ(label.text(), "/tmp/a.ses");
}

TEST(AppIcon, TheWindowIconIsTheDrawingTheDesktopEntryInstalls) {
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull()) << "the icon's pictures are missing";
    // QIcon does not enlarge a picture beyond the sizes it has, so a result of another size would
    // mean there is none this large, and the pixel positions below would point elsewhere.
    const QImage img = icon.pixmap(QSize(64, 64)).toImage();
    ASSERT_EQ(img.size(), QSize(64, 64));
    // This point lies near the left edge but below the curve of the corner, so it must show the
    // ground colour.
    EXPECT_EQ(QColor(img.pixel(4, 20)), QColor(0x00, 0x00, 0x80)) << "the navy ground";
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "the rounded corner";
}

} // namespace
} // namespace zolt::test
