// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChooseFile.h"
#include "SettingsPage.h"

#include <memory>

namespace Ui {
class SoundPage;
}

namespace marquelle::editor {

// Page "Sound": a wave or MIDI file or a compact-disc track from a position, and the volume.
class SoundPage final : public SettingsPage, public FileChooserOwner {
    Q_OBJECT

  public:
    // Names each control that control() returns; Ok, Cancel and Heading have the same numbers on
    // every page.
    enum class Id {
        SoundTypeGroup = 4,
        WaveOrMidi = 620,
        CompactDisc = 621,
        Volume = 603,
        SoundFileLabel = 604,
        SoundFile = 601,
        Find = 602,
        CdTrackLabel = 623,
        CdTrack = 622,
        FromMinLabel = 650,
        FromSecLabel = 651,
        FromTenthsLabel = 652,
        FromMin = 660,
        FromSec = 661,
        FromTenths = 662,
        PreviewSound = 630,
        Ok = 501,
        Cancel = 502,
        Heading = 101,
    };

    SoundPage(SettingsEdit& edit, QWidget* parent);
    ~SoundPage() override;

    void load(Slide& record) override;
    [[nodiscard]] QWidget* control(Id id) const;
    // True while the wave-or-MIDI radio is checked, read straight from the control rather than the
    // record.
    [[nodiscard]] bool waveOrMidiSelected() const;
    [[nodiscard]] QString soundFileText() const;

    // The page itself serves as the window that owns dialogs opened for it.
    platform::WindowHandle dialogOwner() override { return this; }
    // Puts `text` in the file name field and sets nothing else.
    void showChosenFile(const std::string& text) override;

  protected:
    void storeControlValues() override;

  private:
    // Stores the dial's value into the working record; it is connected to valueChanged only.
    void onVolumeChanged(int value);
    void showVolume(int value);
    void onSoundType(std::int32_t type);
    void onCdTrack(int value);
    void onFromMin(int value);
    void onFromSec(int value);
    void onFromTenths(int value);
    void onFind();
    void onPreviewSound();
    void showSoundType(std::int32_t type);

    std::unique_ptr<Ui::SoundPage> mUi;
};

} // namespace marquelle::editor
