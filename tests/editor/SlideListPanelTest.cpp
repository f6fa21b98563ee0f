// SPDX-License-Identifier: GPL-3.0-or-later
#include "SlideListPanel.h"
#include "BitmapFileWriter.h"
#include "EditorFixture.h"
#include "SlideList.h"
#include "Thumbnails.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace marquelle;
using editor::SlideListPanel;

namespace {

// Reads every row of the panel's "slideList" in order. Rows read as the slide number, two spaces
// and the description.
QStringList entries(SlideListPanel& panel) {
    auto* list = panel.findChild<QListWidget*>("slideList");
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        texts << list->item(row)->text();
    }
    return texts;
}

// Sets the current row directly, as a click or arrow key would; the panel's buttons act on that
// row.
void select(SlideListPanel& panel, int row) {
    panel.findChild<QListWidget*>("slideList")->setCurrentRow(row);
}

// Finds the button by object name and clicks it, so the panel's own slot runs just as for a user's
// click.
void press(SlideListPanel& panel, const char* button) {
    panel.findChild<QPushButton*>(button)->click();
}

// Slides are added before the panel is made, because the panel fills its list when constructed.
// fixture and presentation are declared before panel, so they outlive it. This matters because the
// panel is built on both, and its destruction writes to presentation.panelWindow.
struct PanelOnShow {
    test::EditorFixture fixture;
    Presentation presentation;
    std::unique_ptr<SlideListPanel> panel;

    explicit PanelOnShow(const QStringList& descriptions) {
        for (const QString& description : descriptions) {
            test::addDescribedSlide(presentation, description.toStdString());
        }
        panel = std::make_unique<SlideListPanel>(presentation, fixture.services, nullptr);
    }
};

} // namespace

class SlideListPanelTest : public QObject {
    Q_OBJECT

  private slots:
    void listsSlidesNumberedInOrder();
    void viewWithoutSelectionOpensTheDefaults();
    void addAppendsASlideFromTheDefaults();
    void removeAnsweredYesRenumbers();
    void removeAnsweredNoKeepsEverything();
    void removeWithoutSelectionAsksNothing();
    void removeOfAJustAddedSlideAsksNothing();
    void addStopsAtTheLargestSlideNumber();
    void doubleClickAndEnterOpenTheEntry();
    void highlightIsWhatTheButtonsActOn();
    void panelHandleLivesAsLongAsThePanel();
    void refillHighlightsTheSlideWorkedOn();
    void rowsShowTheirPicturesWhenMade();
};

void SlideListPanelTest::listsSlidesNumberedInOrder() {
    // An 80-character description must appear whole in its row, not cut short.
    const QString longest(80, 'd');
    PanelOnShow show({"Sunrise", longest});

    QCOMPARE(entries(*show.panel), (QStringList{"1  Sunrise", "2  " + longest}));
    // The panel registers itself as the show's panelWindow. It starts with no row selected (-1)
    // and with cycling off.
    QVERIFY(show.presentation.panelWindow == static_cast<QWidget*>(show.panel.get()));
    QCOMPARE(show.panel->selectedIndex(), -1);
    QVERIFY(!show.panel->cyclePresentation());
    // A window that is no panel is left alone.
    editor::FillSlideList(show.presentation, nullptr);
}

// View with nothing selected opens the defaults, which the show marks by setting currentSlide to
// 0, here replacing 5.
void SlideListPanelTest::viewWithoutSelectionOpensTheDefaults() {
    PanelOnShow show({});
    show.presentation.currentSlide = 5;

    press(*show.panel, "viewButton");

    QVERIFY(entries(*show.panel).isEmpty());
    QCOMPARE(show.presentation.currentSlide, 0);
}

// With two slides, Add makes slide 3 and makes it current, setting newSlidePending until the
// settings window decides. The new slide copies volume and advance time from the defaults but not
// the picture or sound files. It is appended at the end of the chain, so its next is null.
void SlideListPanelTest::addAppendsASlideFromTheDefaults() {
    PanelOnShow show({"one", "two"});
    show.presentation.defaults.volume = 70;
    show.presentation.defaults.advanceSec = 4;
    show.presentation.defaults.imageFile = "/pics/template.bmp";
    show.presentation.defaults.soundFile = "/tunes/template.wav";

    press(*show.panel, "addButton");

    QCOMPARE(show.presentation.slideCount, 3);
    QCOMPARE(show.presentation.currentSlide, 3);
    QCOMPARE(show.presentation.newSlidePending, 1);
    const Slide* added = slideAt(show.presentation, 3);
    QVERIFY(added != nullptr);
    QCOMPARE(added->description.str(), std::string("New Slide #3"));
    QCOMPARE(added->order, std::int16_t{3});
    QVERIFY(added->imageFile.empty());
    QVERIFY(added->soundFile.empty());
    QCOMPARE(added->volume, 70);
    QCOMPARE(added->advanceSec, 4);
    QVERIFY(added->next == nullptr);
    // The list shows it once the settings window keeps it.
    QCOMPARE(entries(*show.panel).size(), 2);
}

// Yes removes row 1 ("two") after one Yes/No warning that names the slide. "three" becomes slide 2
// with order 2, currentSlide drops to 0 and the show is marked modified.
void SlideListPanelTest::removeAnsweredYesRenumbers() {
    PanelOnShow show({"one", "two", "three"});
    show.fixture.answers.messageAnswers = {platform::MBID_YES};
    select(*show.panel, 1);

    press(*show.panel, "removeButton");

    QCOMPARE(show.fixture.answers.messages.size(), std::size_t{1});
    const platform::MessageBoxRequest& question = show.fixture.answers.messages[0];
    QCOMPARE(question.title, std::string("Be Careful"));
    QCOMPARE(question.text, std::string("Are sure you want to Remove the Slide:\ntwo"));
    QCOMPARE(question.buttons, platform::MessageButtons::YesNo);
    QCOMPARE(question.icon, platform::MessageIcon::Warning);
    QCOMPARE(entries(*show.panel), (QStringList{"1  one", "2  three"}));
    QCOMPARE(show.presentation.slideCount, 2);
    QCOMPARE(slideAt(show.presentation, 2)->description.str(), std::string("three"));
    QCOMPARE(slideAt(show.presentation, 2)->order, std::int16_t{2});
    QCOMPARE(show.presentation.currentSlide, 0);
    QCOMPARE(show.presentation.modified, 1);
    // Nothing is selected any more, so View edits the defaults.
    press(*show.panel, "viewButton");
    QCOMPARE(show.presentation.currentSlide, 0);
}

// No leaves every slide, the list and the modified flag alone. The selection stays on row 2, which
// is slide 3 because selectedSlide is the row plus one.
void SlideListPanelTest::removeAnsweredNoKeepsEverything() {
    PanelOnShow show({"one", "two", "three"});
    show.fixture.answers.messageAnswers = {platform::MBID_NO};
    select(*show.panel, 2);

    press(*show.panel, "removeButton");

    QCOMPARE(entries(*show.panel), (QStringList{"1  one", "2  two", "3  three"}));
    QCOMPARE(show.presentation.slideCount, 3);
    QCOMPARE(show.panel->selectedIndex(), 2);
    QCOMPARE(show.panel->selectedSlide(), 3);
    QCOMPARE(show.presentation.modified, 0);
}

// With no row selected, Remove returns before asking anything.
void SlideListPanelTest::removeWithoutSelectionAsksNothing() {
    PanelOnShow show({"one"});

    press(*show.panel, "removeButton");

    QVERIFY(show.fixture.answers.messages.empty());
    QCOMPARE(show.presentation.slideCount, 1);
}

// Add leaves slide 2 pending. Removing it asks nothing, restores the count to 1 and leaves the
// show unmodified. Number 7 is beyond the count, so the call returns 1.
void SlideListPanelTest::removeOfAJustAddedSlideAsksNothing() {
    PanelOnShow show({"one"});
    press(*show.panel, "addButton");

    QCOMPARE(editor::RemoveSlide(show.presentation, 2, show.fixture.answers), 0);

    QVERIFY(show.fixture.answers.messages.empty());
    QCOMPARE(show.presentation.slideCount, 1);
    QCOMPARE(entries(*show.panel), QStringList{"1  one"});
    QCOMPARE(show.presentation.modified, 0);
    QCOMPARE(editor::RemoveSlide(show.presentation, 7, show.fixture.answers), 1);
}

// The largest number a slide's record holds: one more would wrap and spoil the file.
void SlideListPanelTest::addStopsAtTheLargestSlideNumber() {
    PanelOnShow show({});
    // link always points at the last empty next pointer, so each new slide is appended at the
    // tail. slideCount is set to match the chain by hand.
    std::unique_ptr<Slide>* link = &show.presentation.firstSlide;
    for (std::int32_t count = 0; count < maximumSlideCount; ++count) {
        *link = std::make_unique<Slide>();
        link = &(*link)->next;
    }
    show.presentation.slideCount = maximumSlideCount;

    // At the limit, Add only reports "Too Many Slides": the count stays, nothing is pending and no
    // settings window opens.
    press(*show.panel, "addButton");

    QCOMPARE(show.fixture.messageTitles(), QString("Too Many Slides"));
    QCOMPARE(show.presentation.slideCount, maximumSlideCount);
    QCOMPARE(show.presentation.newSlidePending, 0);
    QVERIFY(show.presentation.settingsFrame == nullptr);
}

void SlideListPanelTest::doubleClickAndEnterOpenTheEntry() {
    PanelOnShow show({"one", "two", "three"});
    // Real mouse events need a visible, exposed window.
    show.panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(show.panel.get()));
    auto* list = show.panel->findChild<QListWidget*>("slideList");

    const QRect second = list->visualItemRect(list->item(1));
    // The single click first makes row 1 current; the double click then opens that row's slide,
    // number 2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(show.presentation.currentSlide, 2);
    // The settings window keeps the panel disabled until it is closed.
    auto* settings = static_cast<QWidget*>(show.presentation.settingsFrame);
    QVERIFY(settings != nullptr);
    QTest::mouseClick(settings->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);

    // Return on the focused list opens the current row, here slide 3.
    list->setFocus();
    select(*show.panel, 2);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(show.presentation.currentSlide, 3);
    QCOMPARE(show.panel->selectedSlide(), 3);
}

// Focus on a refilled list highlights its first entry: that entry is then the selection.
void SlideListPanelTest::highlightIsWhatTheButtonsActOn() {
    PanelOnShow show({"one", "two"});
    show.panel->show();
    QVERIFY(QTest::qWaitForWindowActive(show.panel.get()));
    auto* list = show.panel->findChild<QListWidget*>("slideList");
    // Refilling while the window is active, then moving focus away and back, is the sequence that
    // must leave row 0 both highlighted and current.
    editor::FillSlideList(show.presentation, show.presentation.panelWindow);
    show.panel->findChild<QPushButton*>("addButton")->setFocus();

    list->setFocus();

    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(show.panel->selectedSlide(), 1);
    // Because the highlight is the selection, Return opens slide 1. The settings window is then
    // cancelled so the panel is not left disabled.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(show.presentation.currentSlide, 1);
    auto* settings = static_cast<QWidget*>(show.presentation.settingsFrame);
    QVERIFY(settings != nullptr);
    QTest::mouseClick(settings->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
}

void SlideListPanelTest::panelHandleLivesAsLongAsThePanel() {
    PanelOnShow show({"one"});
    // Destroying the panel clears the show's panelWindow, so no one is left holding a handle to a
    // deleted panel.
    show.panel.reset();
    QVERIFY(show.presentation.panelWindow == nullptr);
}

// The settings window open over the panel: OK or Cancel on its first page, after `change`.
void answerSettings(Presentation& presentation, const char* button,
                    const std::function<void(QWidget&)>& change = {}) {
    // QVERIFY returns only from this helper, so a missing window stops the helper but not the
    // calling test.
    auto* settings = static_cast<QWidget*>(presentation.settingsFrame);
    QVERIFY(settings != nullptr);
    if (change) {
        change(*settings);
    }
    // findChildren(...).constFirst() clicks the first button found under that name.
    QTest::mouseClick(settings->findChildren<QPushButton*>(button).constFirst(), Qt::LeftButton);
}

// After each refill the slide just worked on is highlighted, and the buttons act on it.
void SlideListPanelTest::refillHighlightsTheSlideWorkedOn() {
    PanelOnShow show({"one", "two", "three", "four"});
    show.panel->show();
    QVERIFY(QTest::qWaitForWindowActive(show.panel.get()));
    auto* list = show.panel->findChild<QListWidget*>("slideList");
    // Yields the one highlighted row's text, or "N selected" when the count is not one, so an
    // empty selection reads "0 selected".
    const auto highlighted = [list] {
        const QList<QListWidgetItem*> items = list->selectedItems();
        return items.size() == 1 ? items[0]->text() : QString("%1 selected").arg(items.size());
    };

    // Moved from third to first by its Order field.
    select(*show.panel, 2);
    press(*show.panel, "viewButton");
    answerSettings(show.presentation, "okButton", [](QWidget& settings) {
        settings.findChild<QSpinBox*>("orderSpin")->setValue(1);
    });
    QCOMPARE(highlighted(), QString("1  three"));
    show.panel->findChild<QPushButton*>("addButton")->setFocus();
    list->setFocus();
    QCOMPARE(highlighted(), QString("1  three"));

    // Added and kept: the new slide.
    press(*show.panel, "addButton");
    answerSettings(show.presentation, "okButton");
    QCOMPARE(highlighted(), QString("5  New Slide #5"));

    // Added and taken back: the slide highlighted before.
    press(*show.panel, "addButton");
    answerSettings(show.presentation, "cancelButton");
    QCOMPARE(highlighted(), QString("5  New Slide #5"));

    // Remove acts on it.
    show.fixture.answers.messageAnswers.push_back(platform::MBID_YES);
    press(*show.panel, "removeButton");
    QCOMPARE(show.fixture.answers.messages.at(0).text,
             std::string("Are sure you want to Remove the Slide:\nNew Slide #5"));
    QCOMPARE(highlighted(), QString("0 selected"));
}

// The middle of a row's small picture.
QColor middleOf(const QListWidgetItem& item) {
    // The icon is turned into an image so one pixel can be compared.
    return item.icon().pixmap(editor::Thumbnails::size).toImage().pixelColor(24, 18);
}

// A picture named relative to the show's folder, and one that is missing, which shows as such;
// the row keeps its number and description.
void SlideListPanelTest::rowsShowTheirPicturesWhenMade() {
    test::EditorFixture fixture;
    // The show's file sits in "trip", and the slide names only "dawn.bmp". The picture must
    // therefore be found beside the show's file, not in the working folder.
    const std::filesystem::path trip = fixture.folder / "trip";
    std::filesystem::create_directory(trip);
    // A 64 by 48 picture of a single colour, so any pixel of its thumbnail has that colour.
    demo::writeFile((trip / "dawn.bmp").string(),
                    demo::bitmapFile24(64, 48, [](auto, auto) { return 0x2060c0u; }));
    Presentation presentation;
    presentation.fileName = (trip / "trip.PRS").string();
    test::addDescribedSlide(presentation, "dawn").imageFile = "dawn.bmp";
    test::addDescribedSlide(presentation, "dusk").imageFile = "dusk.bmp";

    SlideListPanel panel(presentation, fixture.services, nullptr);

    auto* list = panel.findChild<QListWidget*>("slideList");
    QCOMPARE(entries(panel), (QStringList{"1  dawn", "2  dusk"}));
    // QTRY polls because the thumbnails appear after the panel is built. The missing picture's row
    // is only required to be far redder than green.
    QTRY_COMPARE(middleOf(*list->item(0)), QColor(0x20, 0x60, 0xc0));
    QTRY_VERIFY(middleOf(*list->item(1)).red() > 2 * middleOf(*list->item(1)).green());
}

QTEST_MAIN(SlideListPanelTest)
#include "SlideListPanelTest.moc"
