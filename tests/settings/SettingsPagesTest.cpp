// SPDX-License-Identifier: GPL-3.0-or-later
// The five pages: what they show, what each control writes and which controls it enables.

#include "SettingsFixture.h"

#include "marquelle/document/PresentationFile.h"

#include <QClipboard>
#include <QDial>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <memory>
#include <sstream>

using namespace marquelle;
using namespace marquelle::settings_test;
using editor::ImagePage;
using editor::NextImagePage;
using editor::SoundEntryPage;
using editor::SoundExitPage;
using editor::SoundPage;

namespace {

// A slide's settings as the file holds them, for a readable comparison.
QString record(const Slide& slide) {
    // Both sides of a comparison go through the same record writer, so a mismatch shows as a
    // difference between two texts covering every stored field, not as a failure on the first
    // differing member.
    std::ostringstream text;
    writeSlideRecord(text, slide);
    return QString::fromStdString(text.str());
}

} // namespace

// Each private slot is one test; Qt Test calls init before and cleanup after every one, so each
// test starts with a fresh three-slide presentation and no settings window.
class SettingsPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Presentation> mPresentation;
    // Built once for the whole test object and shared by every test; no media script is passed, so
    // the recording devices stay silent.
    SettingsServices mServices;

    Presentation& presentation() { return *mPresentation; }
    editor::EditorServices& services() { return mServices.services; }
    Slide& slide(std::int32_t position) { return *slideAt(presentation(), position); }
    // The window's working copy of the slide, which the controls write to before OK or Cancel
    // decides its fate. It is only usable while a settings window is open; with none open,
    // settingsWindow gives null.
    Slide& working() { return settingsWindow(presentation())->edit().working; }
    template <typename Page> QSpinBox* spinBox(typename Page::Id id) {
        // qobject_cast gives null when the control is not a QSpinBox, so this is only for ids that
        // name spin boxes.
        return qobject_cast<QSpinBox*>(control<Page>(presentation(), id));
    }
    template <typename Page> bool checked(typename Page::Id id) {
        // Used for both radio buttons and check boxes, since both derive from QAbstractButton.
        return qobject_cast<QAbstractButton*>(control<Page>(presentation(), id))->isChecked();
    }

  private slots:
    // Three slides with orders 1 to 3 and descriptions "Slide 1" to "Slide 3"; several tests rely
    // on this count, as the order limit of 3 and the reordered slide at position 3 show.
    void init() {
        mPresentation = std::make_unique<Presentation>();
        addSlides(presentation(), 3);
    }

    void cleanup() {
        // Closes a window a test left open; deleting a null pointer does nothing when a test
        // already closed it with OK or Cancel. This runs before the presentation the window was
        // opened on is released.
        delete static_cast<QWidget*>(presentation().settingsFrame);
        mPresentation.reset();
    }

    // On a fresh slide, image delay is off, so only the delay times are disabled. Each click on
    // the check box flips both the working value and the times' enabled state.
    void imagePageDelayFollowsItsCheckBox() {
        using Id = ImagePage::Id;
        const std::initializer_list<Id> delayControls{Id::DelayMinLabel,    Id::DelaySecLabel,
                                                      Id::DelayTenthsLabel, Id::DelayMin,
                                                      Id::DelaySec,         Id::DelayTenths};
        openSettings(presentation(), services(), 1);
        QCOMPARE(wrongStates<ImagePage>(presentation(), delayControls, false), QString());
        QCOMPARE(wrongStates<ImagePage>(presentation(),
                                        {Id::Order, Id::ImageFile, Id::Find, Id::Description,
                                         Id::UseSound, Id::DelayImage, Id::Black, Id::White},
                                        true),
                 QString());
        // The click changes only the working copy; the slide itself is untouched until OK.
        click(control<ImagePage>(presentation(), Id::DelayImage));
        QCOMPARE(working().delayImage, 1);
        QCOMPARE(wrongStates<ImagePage>(presentation(), delayControls, true), QString());
        click(control<ImagePage>(presentation(), Id::DelayImage));
        QCOMPARE(working().delayImage, 0);
        QCOMPARE(wrongStates<ImagePage>(presentation(), delayControls, false), QString());
    }

    // radios[] is indexed by the method value, so TimeSet through EndOfSound are taken here as 0
    // to 3 in that order.
    void nextImageMethodTable() {
        using Id = NextImagePage::Id;
        const std::initializer_list<Id> timeGroup{
            Id::TimeGroup,  Id::AdvanceMinLabel, Id::AdvanceSecLabel, Id::AdvanceTenthsLabel,
            Id::AdvanceMin, Id::AdvanceSec,      Id::AdvanceTenths};
        const std::initializer_list<Id> keyboardGroup{Id::KeyboardGroup, Id::AdvanceKey};
        const std::initializer_list<Id> mouseGroup{Id::MouseGroup, Id::AdvanceButton};
        const Id radios[] = {Id::TimeSet, Id::Keyboard, Id::Mouse, Id::EndOfSound};
        for (std::int32_t method = TimeSet; method <= EndOfSound; ++method) {
            // Each method as loaded, and as clicked after loading another one.
            for (const bool byClick : {false, true}) {
                // Sound is kept on so that End of Sound survives loading; without sound, opening
                // turns that method into Keyboard.
                slide(1).useSound = 1;
                // When checking by click, a different method is loaded first, for example method 3
                // loads (3 + 1) % 4 = 0 and then clicks radio 3.
                slide(1).advanceMethod = byClick ? (method + 1) % 4 : method;
                openSettings(presentation(), services(), 1);
                if (byClick) {
                    click(control<NextImagePage>(presentation(), radios[method]));
                    QCOMPARE(working().advanceMethod, method);
                }
                const QByteArray where =
                    "method " + QByteArray::number(method) + (byClick ? " clicked" : " loaded");
                // Only the group of the chosen method is enabled; End of Sound enables none of the
                // three.
                QVERIFY2(checked<NextImagePage>(radios[method]), where);
                QVERIFY2(wrongStates<NextImagePage>(presentation(), timeGroup, method == TimeSet)
                             .isEmpty(),
                         where);
                QVERIFY2(
                    wrongStates<NextImagePage>(presentation(), keyboardGroup, method == Keyboard)
                        .isEmpty(),
                    where);
                QVERIFY2(wrongStates<NextImagePage>(presentation(), mouseGroup, method == Mouse)
                             .isEmpty(),
                         where);
                // Cancel closes the window without storing, so the next pass starts from the slide
                // as set just before it.
                press<NextImagePage>(presentation(), Id::Cancel);
            }
        }
    }

    void soundTypeSwitchesFileAndDiscGroups() {
        using Id = SoundPage::Id;
        const std::initializer_list<Id> fileGroup{Id::SoundFileLabel, Id::SoundFile, Id::Find};
        const std::initializer_list<Id> discGroup{
            Id::CdTrackLabel, Id::CdTrack, Id::FromMinLabel,    Id::FromMin,
            Id::FromSecLabel, Id::FromSec, Id::FromTenthsLabel, Id::FromTenths};
        const std::initializer_list<Id> always{Id::Volume, Id::PreviewSound, Id::WaveOrMidi,
                                               Id::CompactDisc};
        // A sound type of 1 loads as Wave or MIDI, and 0 is what Compact Disc writes.
        slide(1).soundType = 1;
        openSettings(presentation(), services(), 1);
        QVERIFY(checked<SoundPage>(Id::WaveOrMidi));
        QCOMPARE(wrongStates<SoundPage>(presentation(), fileGroup, true), QString());
        QCOMPARE(wrongStates<SoundPage>(presentation(), discGroup, false), QString());
        click(control<SoundPage>(presentation(), Id::CompactDisc));
        QCOMPARE(working().soundType, 0);
        QCOMPARE(wrongStates<SoundPage>(presentation(), fileGroup, false), QString());
        QCOMPARE(wrongStates<SoundPage>(presentation(), discGroup, true), QString());
        // Volume, preview and both type radios stay enabled whichever type is chosen.
        QCOMPARE(wrongStates<SoundPage>(presentation(), always, true), QString());
        click(control<SoundPage>(presentation(), Id::WaveOrMidi));
        QCOMPARE(working().soundType, 1);
        QCOMPARE(wrongStates<SoundPage>(presentation(), fileGroup, true), QString());
        QCOMPARE(wrongStates<SoundPage>(presentation(), discGroup, false), QString());
    }

    void soundEntryGroupsFollowTheirControls() {
        using Id = SoundEntryPage::Id;
        const std::initializer_list<Id> delayGroup{
            Id::StartDelayGroup,       Id::StartDelayMinLabel, Id::StartDelaySecLabel,
            Id::StartDelayTenthsLabel, Id::StartDelayMin,      Id::StartDelaySec,
            Id::StartDelayTenths};
        const std::initializer_list<Id> fadeInGroup{Id::FadeInMinLabel,    Id::FadeInSecLabel,
                                                    Id::FadeInTenthsLabel, Id::FadeInMin,
                                                    Id::FadeInSec,         Id::FadeInTenths};
        // All four combinations of start mode and fade-in are loaded, then each is flipped by a
        // click.
        for (const bool atImage : {false, true}) {
            for (const bool fadeIn : {false, true}) {
                slide(1).startAtImage = atImage ? 1 : 0;
                slide(1).fadeIn = fadeIn ? 1 : 0;
                openSettings(presentation(), services(), 1);
                const QByteArray where = QByteArray("at image ") + (atImage ? "1" : "0") +
                                         ", fade in " + (fadeIn ? "1" : "0");
                QVERIFY2(checked<SoundEntryPage>(atImage ? Id::AtImageDisplay : Id::AfterTimeDelay),
                         where);
                // The start delay group is enabled only when the sound starts after a time delay,
                // that is, when startAtImage is 0.
                QVERIFY2(
                    wrongStates<SoundEntryPage>(presentation(), delayGroup, !atImage).isEmpty(),
                    where);
                QVERIFY2(wrongStates<SoundEntryPage>(presentation(), fadeInGroup, fadeIn).isEmpty(),
                         where);
                // The fade-in group box itself stays enabled in every case; only its times follow
                // the check box.
                QVERIFY2(control<SoundEntryPage>(presentation(), Id::FadeInGroup)->isEnabled(),
                         where);
                // Each control turns its own group over and leaves the other one alone.
                click(control<SoundEntryPage>(presentation(),
                                              atImage ? Id::AfterTimeDelay : Id::AtImageDisplay));
                click(control<SoundEntryPage>(presentation(), Id::FadeIn));
                // After both clicks, each working flag is the inverse of what was loaded.
                QCOMPARE(working().startAtImage, atImage ? 0 : 1);
                QCOMPARE(working().fadeIn, fadeIn ? 0 : 1);
                QVERIFY2(wrongStates<SoundEntryPage>(presentation(), delayGroup, atImage).isEmpty(),
                         where);
                QVERIFY2(
                    wrongStates<SoundEntryPage>(presentation(), fadeInGroup, !fadeIn).isEmpty(),
                    where);
                press<SoundEntryPage>(presentation(), Id::Cancel);
            }
        }
    }

    void soundExitFadeOutFollowsTheEnding() {
        using Id = SoundExitPage::Id;
        const std::initializer_list<Id> fadeOutTimes{Id::FadeOutMinLabel,    Id::FadeOutSecLabel,
                                                     Id::FadeOutTenthsLabel, Id::FadeOutMin,
                                                     Id::FadeOutSec,         Id::FadeOutTenths};
        for (const bool withImage : {false, true}) {
            for (const bool fadeOut : {false, true}) {
                slide(1).endWithImage = withImage ? 1 : 0;
                slide(1).fadeOut = fadeOut ? 1 : 0;
                openSettings(presentation(), services(), 1);
                const QByteArray where = QByteArray("with image ") + (withImage ? "1" : "0") +
                                         ", fade out " + (fadeOut ? "1" : "0");
                // The fade-out check box and its group are enabled only when the sound ends with
                // the image.
                QVERIFY2(wrongStates<SoundExitPage>(presentation(), {Id::FadeOut, Id::FadeOutGroup},
                                                    withImage)
                             .isEmpty(),
                         where);
                // On opening, the times need both conditions: ending with the image and fading
                // out.
                QVERIFY2(
                    wrongStates<SoundExitPage>(presentation(), fadeOutTimes, withImage && fadeOut)
                        .isEmpty(),
                    where);
                press<SoundExitPage>(presentation(), Id::Cancel);
            }
        }
        // "With the Image" enables the times even with fading off, until the window reopens.
        slide(1).endWithImage = 0;
        slide(1).fadeOut = 0;
        openSettings(presentation(), services(), 1);
        // With fadeOut still 0, clicking With the Image enables the times anyway.
        click(control<SoundExitPage>(presentation(), Id::WithTheImage));
        QCOMPARE(working().endWithImage, 1);
        QCOMPARE(wrongStates<SoundExitPage>(presentation(), fadeOutTimes, true), QString());
        click(control<SoundExitPage>(presentation(), Id::AfterTheImage));
        QCOMPARE(wrongStates<SoundExitPage>(presentation(), fadeOutTimes, false), QString());
        click(control<SoundExitPage>(presentation(), Id::WithTheImage));
        // OK stores endWithImage 1 with fadeOut 0, so the next opening applies the two-condition
        // rule and leaves the times disabled.
        press<SoundExitPage>(presentation(), Id::Ok);
        openSettings(presentation(), services(), 1);
        QCOMPARE(wrongStates<SoundExitPage>(presentation(), fadeOutTimes, false), QString());
    }

    void useSoundAndEndOfSound() {
        using Id = NextImagePage::Id;
        // Opening a slide that waits for a sound it does not have mends the slide itself.
        slide(2).useSound = 0;
        slide(2).advanceMethod = EndOfSound;
        openSettings(presentation(), services(), 2);
        // The slide loads as Keyboard, yet End of Sound stays enabled.
        QVERIFY(checked<NextImagePage>(Id::Keyboard));
        QVERIFY(control<NextImagePage>(presentation(), Id::EndOfSound)->isEnabled());
        press<NextImagePage>(presentation(), Id::Cancel);
        // The change was made to the slide on opening, so Cancel does not undo it.
        QCOMPARE(slide(2).advanceMethod, Keyboard);

        // Without sound "End of Sound" can still be chosen, and OK keeps it.
        openSettings(presentation(), services(), 2);
        click(control<NextImagePage>(presentation(), Id::EndOfSound));
        press<NextImagePage>(presentation(), Id::Ok);
        QCOMPARE(slide(2).advanceMethod, EndOfSound);

        // Turning the sound off moves the slide to the keyboard; on again leaves it there.
        slide(2).useSound = 1;
        openSettings(presentation(), services(), 2);
        QVERIFY(checked<NextImagePage>(Id::EndOfSound));
        // Unticking Use Sound on the image page acts on the next image page at once, through the
        // shared working copy.
        click(control<ImagePage>(presentation(), ImagePage::Id::UseSound));
        QCOMPARE(working().useSound, 0);
        QCOMPARE(working().advanceMethod, Keyboard);
        QVERIFY(checked<NextImagePage>(Id::Keyboard));
        QVERIFY(!control<NextImagePage>(presentation(), Id::EndOfSound)->isEnabled());
        QVERIFY(control<NextImagePage>(presentation(), Id::AdvanceKey)->isEnabled());
        // After the switch, AdvanceKey is enabled while these groups and controls all report
        // disabled.
        QCOMPARE(wrongStates<NextImagePage>(presentation(),
                                            {Id::KeyboardGroup, Id::TimeGroup, Id::AdvanceMin,
                                             Id::MouseGroup, Id::AdvanceButton},
                                            false),
                 QString());
        click(control<ImagePage>(presentation(), ImagePage::Id::UseSound));
        QCOMPARE(working().useSound, 1);
        // Ticking sound again only re-enables End of Sound; the method stays Keyboard.
        QVERIFY(control<NextImagePage>(presentation(), Id::EndOfSound)->isEnabled());
        QVERIFY(checked<NextImagePage>(Id::Keyboard));
        QCOMPARE(working().advanceMethod, Keyboard);
    }

    void imagePageSpinsCountOnlyWhenASpinEnds() {
        using Id = ImagePage::Id;
        slide(1).delayImage = 1;
        slide(1).delaySec = 4;
        openSettings(presentation(), services(), 1);
        // A typed value changes what the spin box shows but not the working copy, which stays at
        // 4.
        typeInto(control<ImagePage>(presentation(), Id::DelaySec), QStringLiteral("9"));
        QCOMPARE(spinBox<ImagePage>(Id::DelaySec)->value(), 9);
        QCOMPARE(working().delaySec, 4);
        spin(control<ImagePage>(presentation(), Id::DelaySec), 1);
        // One Up press from the shown 9 ends a spin and writes 10.
        QCOMPARE(working().delaySec, 10);
        typeInto(control<ImagePage>(presentation(), Id::DelayTenths), QStringLiteral("7"));
        // The tenths were only typed, never spun, yet OK still stores 7 because OK takes what the
        // controls show.
        press<ImagePage>(presentation(), Id::Ok);
        QCOMPARE(slide(1).delaySec, 10);
        QCOMPARE(slide(1).delayTenths, 7);
    }

    // What a control shows is what OK keeps: a typed value, and a stored value the control
    // cannot show, which is taken as the nearest it can from the window's opening on.
    void okKeepsWhatTheControlsShow() {
        using Id = ImagePage::Id;
        slide(1).cdTrack = 0;
        slide(1).volume = 250;
        slide(1).delayImage = 1;
        openSettings(presentation(), services(), 1);
        // Track 0 is below the track spin's minimum of 1 and volume 250 is above what the control
        // allows, so the working copy takes 1 and 100 as soon as the window opens.
        QCOMPARE(working().cdTrack, 1);
        QCOMPARE(working().volume, 100);

        typeInto(control<ImagePage>(presentation(), Id::DelayMin), QStringLiteral("7"));
        typeInto(control<ImagePage>(presentation(), Id::Order), QStringLiteral("3"));
        // The typed order 3 moves the edited slide to the third position, so its settings are read
        // back through slide(3).
        press<ImagePage>(presentation(), Id::Ok);

        // The description "Slide 1" shows this is the slide that was opened at position 1.
        QCOMPARE(slide(3).description.str(), std::string("Slide 1"));
        QCOMPARE(slide(3).order, std::int16_t{3});
        QCOMPARE(slide(3).delayMin, std::int16_t{7});
        QCOMPARE(slide(3).cdTrack, 1);
        QCOMPARE(slide(3).volume, 100);
    }

    void volumeDialShowsItsNumber() {
        slide(1).volume = 70;
        openSettings(presentation(), services(), 1);
        // The label beside the dial shows the dial's value as text.
        auto* number = page<SoundPage>(presentation())->findChild<QLabel*>("volumeValueLabel");
        QCOMPARE(number->text(), QStringLiteral("70"));
        // Three Up presses on the dial change the label from 70 to 73 and write 73 to the working
        // copy straight away.
        spin(control<SoundPage>(presentation(), SoundPage::Id::Volume), 3);
        QCOMPARE(number->text(), QStringLiteral("73"));
        QCOMPARE(working().volume, 73);
    }

    // No control character reaches a record, however it comes in: a pasted text is kept up to
    // its first one, and the file still reads back as the show that was made.
    void controlCharactersNeverReachTheRecord_data() {
        // Each row names the field, how the text arrives, the text inserted between an existing
        // "x" and "y", and the text that must remain.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("pasted"); // else committed by an input method
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("kept");
        // Everything from the first line feed on is dropped: "Dawn" lands between "x" and "y",
        // giving "xDawny".
        QTest::newRow("description, LF") << "description" << true << "Dawn\nat sea"
                                         << "xDawny";
        QTest::newRow("image, CR LF") << "image" << true << "/tmp/a.bmp\r\n"
                                      << "x/tmp/a.bmpy";
        QTest::newRow("sound, tab") << "sound" << true << "tune\t.mid"
                                    << "xtuney";
        // U+2028, a line separator, cuts the text just as an ASCII control character does.
        QTest::newRow("description, line separator")
            << "description" << true << QString("one") + QChar(0x2028) + "two"
            << "xoney";
        QTest::newRow("image, input method LF") << "image" << false << "a.bmp\nb"
                                                << "xa.bmpy";
        // DEL (0x7f) counts as a control character too, so only "b" is kept.
        QTest::newRow("sound, input method DEL") << "sound" << false << "b\x7f"
                                                 << "xby";
        // When the break is the first character, nothing is inserted and the field keeps "xy".
        QTest::newRow("description, only a break") << "description" << true << "\n"
                                                   << "xy";
    }

    void controlCharactersNeverReachTheRecord() {
        QFETCH(QString, field);
        QFETCH(bool, pasted);
        QFETCH(QString, inserted);
        // Wave or MIDI enables the sound file field, which Compact Disc would disable.
        slide(1).soundType = 1;
        openSettings(presentation(), services(), 1);
        QWidget* edit =
            field == "description" ? control<ImagePage>(presentation(), ImagePage::Id::Description)
            : field == "image"     ? control<ImagePage>(presentation(), ImagePage::Id::ImageFile)
                                   : control<SoundPage>(presentation(), SoundPage::Id::SoundFile);
        typeInto(edit, QStringLiteral("xy"));
        // Placing the cursor between "x" and "y" shows that the cut drops only the inserted tail
        // and keeps the text after the cursor.
        QTest::keyClick(edit, Qt::Key_Left);
        if (pasted) {
            QGuiApplication::clipboard()->setText(inserted);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            // An input method commit sends text without typing keys, so this checks a different
            // way in than the clipboard path.
            QInputMethodEvent commit;
            commit.setCommitString(inserted);
            QCoreApplication::sendEvent(edit, &commit);
        }
        QTEST(qobject_cast<QLineEdit*>(edit)->text(), "kept");
        // OK on the image page closes the whole window and stores every page, so the sound file
        // edit is stored too.
        press<ImagePage>(presentation(), ImagePage::Id::Ok);

        std::stringstream file;
        // Writing and reading the whole presentation back checks that the stored text survives the
        // file format, not just the window.
        writePresentationStream(file, presentation());
        Presentation read;
        QCOMPARE(readPresentationStream(file, read), ReadStatus::Read);
        QCOMPARE(read.slideCount, 3);
        const Slide& first = *slideAt(read, 1);
        const std::string stored = field == "description" ? first.description.str()
                                   : field == "image"     ? first.imageFile.str()
                                                          : first.soundFile.str();
        QTEST(QString::fromStdString(stored), "kept");
        // The next record reads back unchanged, so the first slide's text did not spill into the
        // records after it.
        QCOMPARE(slideAt(read, 2)->description.str(), std::string("Slide 2"));
    }

    void orderIsLimitedToTheListOnceASpinEnds() {
        using Id = ImagePage::Id;
        openSettings(presentation(), services(), 1);
        // Before any spin, the order spin accepts up to 1000.
        QCOMPARE(spinBox<ImagePage>(Id::Order)->maximum(), 1000);
        typeInto(control<ImagePage>(presentation(), Id::Order), QStringLiteral("7"));
        // Typing 7 and then one Up press ends a spin; the limit falls to the slide count of 3 and
        // the working order becomes 3.
        spin(control<ImagePage>(presentation(), Id::Order), 1);
        QCOMPARE(spinBox<ImagePage>(Id::Order)->maximum(), 3);
        QCOMPARE(spinBox<ImagePage>(Id::Order)->minimum(), 1);
        QCOMPARE(working().order, 3);
    }

    void limitsOfTheTimeSpins() {
        struct Limit {
            QSpinBox* spinBox;
            int upper;
        };
        openSettings(presentation(), services(), 1);
        // The tenths spins stop at 9, except the start position's tenths, which go to 10; seconds
        // spins go to 60 and the CD track to 999.
        const Limit limits[] = {
            {spinBox<ImagePage>(ImagePage::Id::DelaySec), 60},
            {spinBox<ImagePage>(ImagePage::Id::DelayTenths), 9},
            {spinBox<NextImagePage>(NextImagePage::Id::AdvanceSec), 60},
            {spinBox<NextImagePage>(NextImagePage::Id::AdvanceTenths), 9},
            {spinBox<SoundPage>(SoundPage::Id::CdTrack), 999},
            {spinBox<SoundPage>(SoundPage::Id::FromSec), 60},
            {spinBox<SoundPage>(SoundPage::Id::FromTenths), 10},
            {spinBox<SoundEntryPage>(SoundEntryPage::Id::FadeInTenths), 9},
            {spinBox<SoundExitPage>(SoundExitPage::Id::FadeOutSec), 60},
        };
        for (const Limit& limit : limits) {
            QCOMPARE(limit.spinBox->maximum(), limit.upper);
        }
        QCOMPARE(spinBox<SoundPage>(SoundPage::Id::CdTrack)->minimum(), 1);
        // The start position's seconds can be spun but not typed.
        QSpinBox* fromSec = spinBox<SoundPage>(SoundPage::Id::FromSec);
        // Compact Disc enables the disc group, FromSec among it, so the keys below reach an
        // enabled spin box.
        click(control<SoundPage>(presentation(), SoundPage::Id::CompactDisc));
        typeInto(fromSec, QStringLiteral("5"));
        // The typed 5 is refused and the value stays 0.
        QCOMPARE(fromSec->value(), 0);
        // Two Up presses from 0 give 2 and write it to the working copy.
        spin(fromSec, 2);
        QCOMPARE(working().fromSec, 2);
    }

    void okStoresEverySettingTheUserMade() {
        // Slide 2 is used, so its expected order is 2.
        openSettings(presentation(), services(), 2);
        auto& p = presentation();
        click(control<ImagePage>(p, ImagePage::Id::FitToScreen));
        click(control<ImagePage>(p, ImagePage::Id::ClearPrevious));
        click(control<ImagePage>(p, ImagePage::Id::UseSound));
        // The delay has to be on before DelayMin is enabled and can be spun up to 2.
        click(control<ImagePage>(p, ImagePage::Id::DelayImage));
        spin(control<ImagePage>(p, ImagePage::Id::DelayMin), 2);
        click(control<ImagePage>(p, ImagePage::Id::White));
        typeInto(control<ImagePage>(p, ImagePage::Id::ImageFile), QStringLiteral("pics/a.bmp"));
        typeInto(control<ImagePage>(p, ImagePage::Id::Description), QStringLiteral("Dawn"));

        // AdvanceSec is typed while another method may be chosen; OK keeps 42 regardless of the
        // final method.
        typeInto(control<NextImagePage>(p, NextImagePage::Id::AdvanceSec), QStringLiteral("42"));
        click(control<NextImagePage>(p, NextImagePage::Id::Mouse));
        spin(control<NextImagePage>(p, NextImagePage::Id::AdvanceButton), 1);
        // Mouse is chosen only to spin its button to 1; choosing Keyboard afterwards keeps that
        // button value while the method becomes Keyboard.
        click(control<NextImagePage>(p, NextImagePage::Id::Keyboard));
        spin(control<NextImagePage>(p, NextImagePage::Id::AdvanceKey), 1);

        // The disc settings are made while Compact Disc is chosen; after switching back to Wave or
        // MIDI, OK still keeps track 12 and tenths 10.
        click(control<SoundPage>(p, SoundPage::Id::CompactDisc));
        typeInto(control<SoundPage>(p, SoundPage::Id::CdTrack), QStringLiteral("12"));
        spin(control<SoundPage>(p, SoundPage::Id::FromTenths), 10);
        click(control<SoundPage>(p, SoundPage::Id::WaveOrMidi));
        typeInto(control<SoundPage>(p, SoundPage::Id::SoundFile), QStringLiteral("tune.mid"));
        // Three Up presses on a fresh slide's volume give 3.
        spin(control<SoundPage>(p, SoundPage::Id::Volume), 3);

        click(control<SoundEntryPage>(p, SoundEntryPage::Id::AtImageDisplay));
        click(control<SoundEntryPage>(p, SoundEntryPage::Id::FadeIn));
        typeInto(control<SoundEntryPage>(p, SoundEntryPage::Id::FadeInSec), QStringLiteral("3"));
        // Fade-in is set while the sound starts at the image; switching to After Time Delay
        // afterwards enables the start delay and leaves startAtImage 0.
        click(control<SoundEntryPage>(p, SoundEntryPage::Id::AfterTimeDelay));
        typeInto(control<SoundEntryPage>(p, SoundEntryPage::Id::StartDelayTenths),
                 QStringLiteral("5"));

        click(control<SoundExitPage>(p, SoundExitPage::Id::WithTheImage));
        click(control<SoundExitPage>(p, SoundExitPage::Id::FadeOut));
        typeInto(control<SoundExitPage>(p, SoundExitPage::Id::FadeOutMin), QStringLiteral("1"));
        // OK on the last page stores every page's working values in slide 2.
        press<SoundExitPage>(p, SoundExitPage::Id::Ok);

        // Every field not set below is expected to keep the value a default-built Slide has.
        Slide expected;
        expected.order = 2;
        expected.description = "Dawn";
        expected.imageFile = "pics/a.bmp";
        expected.fitToScreen = 1;
        expected.clearPrevious = 1;
        expected.useSound = 1;
        expected.delayImage = 1;
        expected.delayMin = 2;
        expected.background = 1;
        expected.advanceMethod = Keyboard;
        expected.advanceButton = 1;
        expected.advanceSec = 42;
        expected.advanceKey = 1;
        expected.soundFile = "tune.mid";
        expected.soundType = 1;
        expected.volume = 3;
        expected.cdTrack = 12;
        expected.fromTenths = 10;
        expected.startAtImage = 0;
        expected.fadeIn = 1;
        expected.fadeInSec = 3;
        expected.startDelayTenths = 5;
        expected.endWithImage = 1;
        expected.fadeOut = 1;
        expected.fadeOutMin = 1;
        QCOMPARE(record(slide(2)), record(expected));
    }
};

// Creates the application the widgets need and runs every private slot of the test object.
QTEST_MAIN(SettingsPagesTest)
#include "SettingsPagesTest.moc"
