#include "editor/eq/EQWrapperEditor.h"

#include "editor/ProcessorView.h"

#include "dsp/FiveBandEQ.h"

#include "toolkit/widgets/ParameterLockMenu.h"
#include "toolkit/widgets/ParameterWrites.h"

#include <cmath>

namespace
{
juce::Image embeddedImage (const char* fileName)
{
    int size = 0;
    if (const auto* data = torvo::findEmbeddedFile (fileName, size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (data, size);
    return {};
}

juce::IIRCoefficients unity()
{
    return juce::IIRCoefficients (1.0, 0.0, 0.0, 1.0, 0.0, 0.0);
}

double gainFactor (float gainDb)
{
    return gainDb > -100.0f ? std::pow (10.0, (double) gainDb * 0.05) : 0.0;
}

bool isPeakBand (int band)
{
    return band >= 1 && band <= 3;
}
} // namespace

EQWrapperEditor::EQWrapperEditor()
    : spectroscope (std::make_unique<SpectroscopeComponent>()),
      powerLit (embeddedImage ("skin_power_small_lit.png")),
      powerDark (embeddedImage ("skin_power_small_dark.png"))
{
    grid.numHorizontalLines = FilterGraph::gridLines;
    grid.minFrequencyHz = FilterGraph::minFrequencyHz;
    grid.maxFrequencyHz = FilterGraph::maxFrequencyHz;
    grid.setBufferedToImage (true);
    addAndMakeVisible (grid);

    spectroscope->setInterceptsMouseClicks (false, false);
    spectroscope->setAlpha (0.6f);
    spectroscope->setSpectrumColour (juce::Colour (0xff4d85b3).brighter (0.15f).withAlpha (0.3f));
    addAndMakeVisible (*spectroscope);

    addAndMakeVisible (graph);
    graph.addListener (this);

    overlay.setBufferedToImage (true);
    overlay.setInterceptsMouseClicks (false, false);

    initialiseBands();
    setVisible (false);
}

EQWrapperEditor::~EQWrapperEditor()
{
    spectroscope->stopAnalysis();
    animator.cancelAllAnimations (false);
    graph.removeListener (this);
    enableButton.removeListener (this);
}

void EQWrapperEditor::attachParameters (juce::RangedAudioParameter* highPassFreq, juce::RangedAudioParameter* band1Freq,
                                        juce::RangedAudioParameter* band2Freq, juce::RangedAudioParameter* band3Freq,
                                        juce::RangedAudioParameter* lowPassFreq, juce::RangedAudioParameter* band1Gain,
                                        juce::RangedAudioParameter* band2Gain, juce::RangedAudioParameter* band3Gain,
                                        juce::RangedAudioParameter* highPassQ, juce::RangedAudioParameter* band1Q,
                                        juce::RangedAudioParameter* band2Q, juce::RangedAudioParameter* band3Q,
                                        juce::RangedAudioParameter* lowPassQ, juce::RangedAudioParameter* enable)
{
    bands[0] = { highPassFreq, nullptr, highPassQ };
    bands[1] = { band1Freq, band1Gain, band1Q };
    bands[2] = { band2Freq, band2Gain, band2Q };
    bands[3] = { band3Freq, band3Gain, band3Q };
    bands[4] = { lowPassFreq, nullptr, lowPassQ };

    addAndMakeVisible (enableButton);
    enableButton.setupWithParameter (enable, powerDark, powerLit, 1, 1);
    enableButton.addListener (this);
    enableButton.setClickingTogglesState (true);
    enableButton.setImageScale (2);
    remembered.fill (-1.0f);
}

void EQWrapperEditor::attachParametersNamed (juce::AudioProcessor& processor, const juce::String& prefix)
{
    const auto p = [&] (const char* suffix) { return ProcessorView::findParameterNamed (processor, prefix + " " + suffix); };
    attachParameters (p ("HighPass Freq"), p ("Band1 Freq"), p ("Band2 Freq"), p ("Band3 Freq"), p ("LowPass Freq"),
                      p ("Band1 Gain"), p ("Band2 Gain"), p ("Band3 Gain"), p ("HighPass Q"), p ("Band1 Q"),
                      p ("Band2 Q"), p ("Band3 Q"), p ("LowPass Q"), p ("Enable"));
}

bool EQWrapperEditor::isBound() const noexcept
{
    for (int b = 0; b < FilterGraph::numBands; ++b)
        if (bands[(size_t) b].frequency == nullptr || bands[(size_t) b].q == nullptr
            || (isPeakBand (b) && bands[(size_t) b].gain == nullptr))
            return false;
    return true;
}

void EQWrapperEditor::initialiseBands()
{
    graph.setGainRange (gainRangeDb);
    for (int b = 0; b < FilterGraph::numBands; ++b)
    {
        graph.setBandColour (b, juce::Colour (0xff3d6a8e));
        const auto gainLimit = isPeakBand (b) ? 24.0f : 0.0f;
        graph.setBandRange (b, FilterGraph::minFrequencyHz, FilterGraph::maxFrequencyHz, -gainLimit, gainLimit);
        graph.setBandQRange (b, 0.1f, 10.0f, 0.5f);
    }
    remembered.fill (-1.0f);
}

void EQWrapperEditor::resized()
{
    const auto w = getWidth(), h = getHeight();
    grid.setBounds (0, 0, w, h);
    graph.setBounds (0, 0, w, h);
    spectroscope->setBounds (2, 0, w - 4, h);
    if (overlay.getParentComponent() != this)
        addChildComponent (overlay);
    overlay.toFront (false);
    overlay.setBounds (0, 0, w, h);
    enableButton.toFront (false);
    initialiseBands();
}

void EQWrapperEditor::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff202121));
    g.fillRect (0, 0, getWidth() - 1, getHeight());
}

void EQWrapperEditor::designBand (int band, float requestedFrequency, float gain, float q, bool unityAtEdges)
{
    // Drawn as the chain plays it: at the chain's rate, with its frequencies held below that
    // rate's Nyquist limit as the EQ holds them (so at 32 kHz a low-pass set to 20 kHz stays in).
    const auto frequency = (float) juce::jlimit (FiveBandEQ::lowestFrequencyHz, FiveBandEQ::maxFrequencyFor (designRate),
                                                 (double) requestedFrequency);
    juce::IIRCoefficients coefficients;
    if (band == 0)
        coefficients = unityAtEdges && frequency < 20.1f ? unity() : juce::IIRCoefficients::makeHighPass (designRate, frequency, q);
    else if (band == 4)
        coefficients = unityAtEdges && frequency > 19999.9f ? unity() : juce::IIRCoefficients::makeLowPass (designRate, frequency, q);
    else
        coefficients = juce::IIRCoefficients::makePeakFilter (designRate, frequency, q, (float) gainFactor (gain));
    graph.setBandResponse (band, designRate, coefficients);
    ++bandUpdates[(size_t) band];
}

void EQWrapperEditor::syncFromParameters()
{
    if (! isBound())
        return;

    enableButton.syncFromParameter();
    overlay.setVisible (! enableButton.getToggleState());

    // A host may prepare the chain at another rate while the window is open: every band is then
    // designed anew for it.
    if (const auto rate = spectroscope->getSampleRate(); rate != designRate && rate > 0.0)
    {
        designRate = rate;
        remembered.fill (-1.0f);
    }

    size_t slot = 0;
    for (int b = 0; b < FilterGraph::numBands; ++b)
    {
        auto& parameters = bands[(size_t) b];
        // This band's slots in the remembered values: frequency, (gain,) Q.
        const auto first = slot;
        const float f = parameters.frequency->getValue();
        const float g = parameters.gain != nullptr ? parameters.gain->getValue() : 0.0f;
        const float q = parameters.q->getValue();

        bool changed = remembered[slot++] != f;
        if (isPeakBand (b))
            changed = (remembered[slot++] != g) || changed;
        changed = (remembered[slot++] != q) || changed;
        if (! changed)
            continue;

        slot = first;
        remembered[slot++] = f;
        if (isPeakBand (b))
            remembered[slot++] = g;
        remembered[slot++] = q;

        const auto frequency = (float) graph.proportionToBandFrequency (b, f);
        const auto gain = isPeakBand (b) ? (float) graph.proportionToBandGain (b, g) : 0.0f;
        const auto bandQ = (float) graph.proportionToBandQ (b, q);
        graph.setBand (b, frequency, gain, bandQ, defaultFrequencies[b]);
        designBand (b, frequency, gain, bandQ, true);
    }
}

void EQWrapperEditor::bandChanged (int band, FilterGraph::BandEdit edit)
{
    if (! isBound())
        return;

    auto& parameters = bands[(size_t) band];
    const auto frequency = graph.getBandFrequency (band);
    const auto q = graph.getBandQ (band);
    const auto gain = isPeakBand (band) ? graph.getBandGain (band) : 0.0f;

    // Written straight through to the host without a gesture: the dot is the only writer here.
    // Only what the edit changed is written, so a wheel step or a sideways drag leaves the other
    // values exactly as the host or a preset set them.
    if (edit.frequency)
        ParameterWrites::writeWithoutGesture (parameters.frequency, (float) graph.getBandFrequencyProportion (band));
    if (edit.gain && isPeakBand (band))
        ParameterWrites::writeWithoutGesture (parameters.gain, (float) graph.getBandGainProportion (band));
    if (edit.q)
        ParameterWrites::writeWithoutGesture (parameters.q, (float) graph.getBandQProportion (band));

    designBand (band, frequency, gain, q, false);
}

void EQWrapperEditor::buttonClicked (juce::Button* button)
{
    if (button != &enableButton)
        return;
    ParameterWrites::writeOnce (enableButton.getParameter(), ParameterWrites::toggleValue (enableButton.getToggleState()));
}

void EQWrapperEditor::showAnimated()
{
    resized();
    // An editor that opens on a window left open paints it before its first refresh tick: place
    // the bands, the power state and the overlay now, or that first frame shows every dot piled
    // in a corner over a flat curve.
    syncFromParameters();
    animator.fadeIn (this, fadeMs);
    spectroscope->startAnalysis();
}

void EQWrapperEditor::hideAnimated()
{
    if (getAlpha() > 0.0f)
    {
        animator.fadeOut (this, fadeMs);
    }
    else if (isVisible())
    {
        // Shown a moment ago (an editor that just opened on it), the fade-in has not begun: there
        // is nothing to fade, but the window still goes, and the pending fade-in with it.
        animator.cancelAnimation (this, false);
        setVisible (false);
    }
    spectroscope->stopAnalysis();
}
