#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/eq/FilterGraph.h"
#include "editor/eq/SpectroscopeComponent.h"
#include "toolkit/widgets/DisabledOverlay.h"
#include "toolkit/widgets/TorvoButton.h"

#include <array>
#include <memory>

// The floating EQ panel of one convolution chain: the five-band response graph over its grid, the
// chain's live spectrum behind it, and the EQ's power button. Dragging a dot writes the band's
// parameters at once; changes made elsewhere reach the graph through syncFromParameters, which the
// plug-in window calls from its refresh. The bands are drawn at the rate the chain runs at, which
// its spectrum feed carries. Built with the editor; the processor keeps only the spectrum feed the
// chain writes into.
// Threads: message thread only.
class EQWrapperEditor : public juce::Component,
                        private FilterGraph::Listener,
                        private juce::Button::Listener
{
public:
    static constexpr int numBandValues = 13;
    static constexpr float gainRangeDb = 20.0f;
    static constexpr float defaultFrequencies[FilterGraph::numBands] = { 20.0f, 100.0f, 600.0f, 3000.0f, 20000.0f };

    EQWrapperEditor();
    ~EQWrapperEditor() override;

    // High-pass, band 1-3 and low-pass frequencies, band 1-3 gains, high-pass, band 1-3 and
    // low-pass Qs, then the enable parameter.
    void attachParameters (juce::RangedAudioParameter* highPassFreq, juce::RangedAudioParameter* band1Freq,
                           juce::RangedAudioParameter* band2Freq, juce::RangedAudioParameter* band3Freq,
                           juce::RangedAudioParameter* lowPassFreq, juce::RangedAudioParameter* band1Gain,
                           juce::RangedAudioParameter* band2Gain, juce::RangedAudioParameter* band3Gain,
                           juce::RangedAudioParameter* highPassQ, juce::RangedAudioParameter* band1Q,
                           juce::RangedAudioParameter* band2Q, juce::RangedAudioParameter* band3Q,
                           juce::RangedAudioParameter* lowPassQ, juce::RangedAudioParameter* enable);

    // The parameters of "SpeakerEQ" or "MicEQ" found by their names in a processor.
    void attachParametersNamed (juce::AudioProcessor& processor, const juce::String& prefix);

    void syncFromParameters();
    void showAnimated();
    void hideAnimated();

    SpectroscopeComponent& getSpectroscope() noexcept { return *spectroscope; }
    FilterGraph& getGraph() noexcept { return graph; }
    torvo::TorvoButton& getEnableButton() noexcept { return enableButton; }
    const DisabledOverlay& getOverlay() const noexcept { return overlay; }
    // How often a band's response was designed anew, for the tests.
    int getBandUpdateCount (int band) const noexcept { return bandUpdates[(size_t) band]; }
    // The rate the drawn bands are designed at: the rate the chain last ran at.
    double getDesignRate() const noexcept { return designRate; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void initialiseBands();
    void bandChanged (int band, FilterGraph::BandEdit edit) override;
    void buttonClicked (juce::Button*) override;
    bool isBound() const noexcept;
    void designBand (int band, float frequency, float gain, float q, bool unityAtEdges);

    // Remembered normalised values in band order: HP f, HP Q, B1 f g Q, B2 f g Q, B3 f g Q, LP f, LP Q.
    std::array<float, numBandValues> remembered {};
    FilterGraph graph;
    FilterGraphLines grid;
    // Parameters by band: frequency, gain (null for the pass bands), Q.
    struct BandParameters
    {
        juce::RangedAudioParameter* frequency = nullptr;
        juce::RangedAudioParameter* gain = nullptr;
        juce::RangedAudioParameter* q = nullptr;
    };
    std::array<BandParameters, FilterGraph::numBands> bands {};
    std::unique_ptr<SpectroscopeComponent> spectroscope;
    juce::Image powerLit, powerDark;
    torvo::TorvoButton enableButton;
    DisabledOverlay overlay;
    juce::ComponentAnimator animator;
    std::array<int, FilterGraph::numBands> bandUpdates {};
    double designRate = 44100.0;

    static constexpr int fadeMs = 35;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQWrapperEditor)
};
