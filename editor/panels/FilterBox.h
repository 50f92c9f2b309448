#pragma once

#include "toolkit/widgets/TorvoBox.h"

// A textbook biquad of one of four kinds, used only to draw a filter's response: it does not
// reproduce the filter module's own DSP.
// Threads: any (plain arithmetic).
struct EqDisplayFilter
{
    enum Kind { lowPass = 0, highPass = 1, bandPass = 2, notch = 3 };

    int type = lowPass;
    double a0 = 1.0, a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;
    double frequency = 0.4999;   // cycles per sample
    double q = 0.707;
    static constexpr double maxCutoffHz = 22000.0;
    static constexpr double sampleRate = 44100.0;

    void setType (int newType);
    void updateCoefficients();

    // The magnitude in dB at x = f / 20000 (so x = 1 is half the display rate), floored at -100.
    double magnitudeDb (double x);
};

// The filter module's type box: a choice box bound to "Filter Type" whose face is the chosen
// filter's response curve at the current cutoff and resonance.
// Threads: message thread only.
class FilterBox : public torvo::TorvoBox
{
public:
    FilterBox();

    // Each returns quietly when nothing changed; otherwise it marks the curve for a repaint,
    // which the window's refresh performs.
    void setCutoff (float normalised);
    void setResonance (float normalised);
    void setFilterType (int index);

    // Active while the plug-in processes and the module is on; dims the curve otherwise.
    void setActive (bool isActive);

    bool needsRepaint = true;

    float getDecibelRange() const noexcept { return decibelRange; }
    bool isFourPole() const noexcept { return fourPole; }
    double getCutoffHz() const noexcept { return displayFilter.frequency * EqDisplayFilter::sampleRate; }
    double getQ() const noexcept { return displayFilter.q; }
    int getDisplayType() const noexcept { return displayFilter.type; }
    juce::Colour getCurveColour() const noexcept { return curveColour; }

    double magnitudeAt (double x) { return displayFilter.magnitudeDb (x); }
    float decibelsToY (double dB) const;

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr juce::uint32 activeColour = 0xff3d6a8e;
    static constexpr juce::uint32 inactiveColour = 0xff1f3c52;

private:
    void drawResponseCurve();

    float decibelRange = 20.0f;
    float lastCutoff = 12345.679f;
    float lastResonance = 0.5432199f;
    int lastTypeIndex = 0;
    float lineThickness = 1.0f;
    static constexpr float minFrequencyHz = 20.0f, maxFrequencyHz = 20000.0f;
    juce::Path curve;
    EqDisplayFilter displayFilter;
    bool fourPole = false;
    bool active = true;
    juce::Colour curveColour { activeColour };
};
