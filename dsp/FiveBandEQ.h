#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

#include "dsp/LinearSmoother.h"

namespace torvo
{
class EnableControl;
}

// The equaliser of each convolution chain: a high-pass, three peak bands and a low-pass in series.
// Every setting glides over 10 ms and the biquads are redesigned on every sample of a glide, so
// automation never steps. The filters are JUCE's single-threaded IIR type: the locking one would
// take a spin lock for each of those per-sample coefficient changes.
// Threads: construction, prepare and the first setParameters/snapToTargets while processing is
// stopped; setParameters (parameter update) and processing on the audio thread.
class FiveBandEQ
{
public:
    enum Band { highPassBand = 0, peak1Band, peak2Band, peak3Band, lowPassBand, numBands };

    // The smoothers, in the order the settings are stored.
    enum Setting
    {
        highPassQ = 0, highPassFreq,
        band1Gain, band1Freq,
        band2Gain, band2Freq,
        band3Gain, band3Freq,
        lowPassQ, lowPassFreq,
        band1Q, band2Q, band3Q,
        numSettings
    };

    static constexpr double lowestFrequencyHz = 20.0;
    static constexpr double highestFrequencyHz = 20000.0;
    static constexpr double gainRangeDb = 24.0;
    static constexpr double lowestQ = 0.1;
    static constexpr double highestQ = 10.0;
    static constexpr double rampSeconds = 0.01;

    // The highest frequency a band is set to at a rate: just below half of it, where the designs
    // still hold, and never above the top of the range.
    static double maxFrequencyFor (double sampleRate) noexcept
    {
        return juce::jmin ((sampleRate - 1.0) * 0.5, highestFrequencyHz);
    }

    FiveBandEQ();

    void prepare (double newSampleRate) noexcept;

    // force is accepted for the processor's preparation call and changes nothing: a changed target
    // always restarts its glide and an unchanged one never does.
    void setParameters (double hpFreq, double b1Freq, double b2Freq, double b3Freq, double lpFreq,
                        double b1Gain, double b2Gain, double b3Gain,
                        double hpQ, double b1Q, double b2Q, double b3Q, double lpQ, bool force) noexcept;

    void snapToTargets() noexcept;
    // Clears every band's memory and lands every glide: as freshly prepared. Never allocates.
    void reset() noexcept;
    // Advances every setting one step and redesigns all five bands.
    void updateCoefficients() noexcept;

    void processSample (float* left, float* right) noexcept;
    void processBlock (float* left, float* right, int numSamples, torvo::EnableControl* enable) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    double getMaxFrequency() const noexcept { return maxFrequency; }
    const LinearSmoother& getSetting (Setting s) const noexcept { return smoothers[(size_t) s]; }
    const juce::IIRCoefficients& getCoefficients (Band b) const noexcept { return coefficients[(size_t) b]; }

private:
    bool anyRamping() const noexcept;
    // Advances every setting one step and redesigns the bands that moved, or all of them.
    void advanceAndDesign (bool allBands) noexcept;
    void designBand (size_t band, const std::array<double, numSettings>& values) noexcept;
    bool highPassInUse() const noexcept;
    bool lowPassInUse() const noexcept;
    // Lands both pass bands' shares on their use, with no crossfade.
    void settlePresence() noexcept;
    float nextPresence (LinearSmoother& presence, bool inUse, size_t band) noexcept;
    void runPassBand (size_t band, float share, float& l, float& r) noexcept;

    double sampleRate = 22050.0;
    double maxFrequency = highestFrequencyHz;
    std::array<juce::SingleThreadedIIRFilter, 2 * numBands> filters; // band by band, left then right
    std::array<juce::IIRCoefficients, numBands> coefficients;
    std::array<LinearSmoother, numSettings> smoothers;

    // The pass bands drop out at the ends of their ranges. Their share in the output crossfades
    // over 10 ms as they leave or come back: switched at once, the high-pass leaving at 20 Hz
    // would thump with the bass it had been shifting, and a low-pass coming back from silence
    // would tick. 1 in use, 0 left out.
    LinearSmoother highPassPresence, lowPassPresence;
};
