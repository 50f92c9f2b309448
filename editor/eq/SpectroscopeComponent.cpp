/*
 * Turns sample blocks from a feed into a decaying peak spectrum and draws it as a filled curve.
 * Each timer tick takes a ready block, windows and transforms it in place, merges it into the
 * display and fades the display; painting rebuilds the path from those values. The feed is a
 * borrowed pointer that the destructor still uses, so it must outlive this component or be
 * detached with null first.
 */
#include "editor/eq/SpectroscopeComponent.h"

#include <cmath>

SpectroscopeComponent::SpectroscopeComponent()
{
    setSize (700, 200);
}

SpectroscopeComponent::~SpectroscopeComponent()
{
    stopAnalysis();
}

void SpectroscopeComponent::attachToFeed (SpectrumFeed* feedToUse)
{
    // A feed being replaced is switched off now, since nothing here reaches it after the swap.
    if (feed != nullptr && feed != feedToUse)
        feed->setActive (false);
    feed = feedToUse;
    if (feed != nullptr)
        feed->setActive (analysing);
}

void SpectroscopeComponent::startAnalysis()
{
    analysing = true;
    if (feed != nullptr)
        feed->setActive (true);
    startTimer (tickMs);
}

void SpectroscopeComponent::stopAnalysis()
{
    stopTimer();
    analysing = false;
    if (feed != nullptr)
        feed->setActive (false);
}

void SpectroscopeComponent::tick()
{
    if (feed != nullptr && feed->isBlockReady())
    {
        auto* data = feed->getBlock();
        window.multiplyWithWindowingTable (data, (size_t) SpectrumFeed::fftSize);
        fft.performFrequencyOnlyForwardTransform (data);
        for (size_t i = 0; i < display.size(); ++i)
            display[i] = juce::jmax (display[i], data[i]);
        // The transform overwrote the feed's own memory, so the block goes back only after its
        // magnitudes are read.
        feed->releaseBlock();
    }

    for (auto& value : display)
        value *= decayPerTick;

    repaint();
}

float SpectroscopeComponent::getDisplayLevelDb (int bin) const noexcept
{
    const auto m = display[(size_t) bin] / (float) SpectrumFeed::fftSize;
    if (! (m > 0.0f))
        return -100.0f;
    return juce::jmax (-100.0f, 20.0f * std::log10 (m));
}

float SpectroscopeComponent::levelToY (float dB) const noexcept
{
    const auto h = (float) getHeight();
    // At height 200, -90 dB gives 200, -12 dB gives 0 and the -100 dB floor about 225.6, below the
    // visible edge.
    return (dB + 90.0f) * (0.0f - h) / 78.0f + h;
}

juce::Path SpectroscopeComponent::buildPath() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto x0 = (float) getX();
    const auto rate = getSampleRate();

    juce::Path path;
    path.startNewSubPath (0.0f, h);
    int lastColumn = -1;
    for (int i = 0; i < numBins; ++i)
    {
        const auto f = (double) i * rate / (double) SpectrumFeed::fftSize;
        // The log axis puts 20 Hz at 0 and 20 kHz at 1; bin 0 has no logarithm and is set to 0.
        const auto p = f > 0.01 ? std::log (f / 20.0) / std::log (1000.0) : 0.0;
        const auto x = (float) p * w + x0;
        const auto column = (int) x;
        if (column == lastColumn)
            continue;
        path.lineTo (x, levelToY (getDisplayLevelDb (i)));
        lastColumn = column;
    }
    path.lineTo (w, h);
    return path;
}

void SpectroscopeComponent::paint (juce::Graphics& g)
{
    if (! analysing)
        return;

    const auto path = buildPath();
    g.setColour (spectrumColour);
    g.fillPath (path);
    g.setColour (spectrumColour.brighter (0.1f));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}
