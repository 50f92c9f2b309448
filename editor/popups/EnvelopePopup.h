#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "toolkit/widgets/TorvoKnob.h"

// The small floating panel with the noise envelope's attack and release knobs, opened from the
// noise module's envelope button. Its knobs write their parameters on every change; only the
// drag's start and end are framed as a gesture.
// Threads: message thread only.
class EnvelopePopup : public juce::Component, private juce::Slider::Listener
{
public:
    // Where the plug-in window places it in its 1030 x 460 layout.
    static constexpr int placeX = 867, placeY = 280, placeWidth = 115, placeHeight = 88;

    explicit EnvelopePopup (juce::AudioProcessor* processorToUse);
    ~EnvelopePopup() override;

    void layoutContent();

    // The window's refresh while the popup shows: both knobs follow their parameters (host
    // automation among them) without writing anything back.
    void syncFromParameters();
    // A click elsewhere in the window: open edit bubbles fade out after this many milliseconds.
    void dismissEditBubbles (int milliseconds);
    // Drops both knobs' bubbles; they are made again when next needed, so a popup that opens
    // again shows none left over from before.
    void deleteBubbles();

    torvo::TorvoKnob& getAttackKnob() noexcept { return attackKnob; }
    torvo::TorvoKnob& getReleaseKnob() noexcept { return releaseKnob; }
    int getNumLabels() const noexcept { return titleLabels.size() + captionLabels.size(); }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    juce::RangedAudioParameter* parameterOf (juce::Slider*) const;

    juce::Image filmstrip;
    torvo::TorvoKnob attackKnob { {} }, releaseKnob { {} };
    juce::OwnedArray<juce::Label> titleLabels, captionLabels;
    juce::AudioProcessor* processor = nullptr;
    juce::RangedAudioParameter* attackParameter = nullptr;
    juce::RangedAudioParameter* releaseParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopePopup)
};
