#include "dsp/FiveBandEQ.h"

#include <cmath>

#include "dsp/EffectProcessor.h"

namespace
{
// A NaN from a corrupt preset or host keeps the previous target instead of poisoning the biquads.
void setClamped (LinearSmoother& s, double value, double lowest, double highest) noexcept
{
    if (std::isnan (value))
        return;
    s.setTargetValue ((float) juce::jlimit (lowest, highest, value));
}

// The flat setting a fresh EQ holds until the processor gives it its parameters.
struct FlatSetting { FiveBandEQ::Setting setting; float value; };
constexpr FlatSetting flatSettings[] = {
    { FiveBandEQ::highPassQ, 0.71f },   { FiveBandEQ::highPassFreq, 20.0f },
    { FiveBandEQ::band1Gain, 0.0f },    { FiveBandEQ::band1Freq, 181.8f },
    { FiveBandEQ::band2Gain, 0.0f },    { FiveBandEQ::band2Freq, 1268.75f },
    { FiveBandEQ::band3Gain, 0.0f },    { FiveBandEQ::band3Freq, 4817.2f },
    { FiveBandEQ::lowPassQ, 0.71f },    { FiveBandEQ::lowPassFreq, 20000.0f },
    { FiveBandEQ::band1Q, 0.71f },      { FiveBandEQ::band2Q, 0.71f },
    { FiveBandEQ::band3Q, 0.71f },
};
} // namespace

FiveBandEQ::FiveBandEQ()
{
    // A zeroed JUCE coefficient set silences its filter, so a fresh EQ starts flat and designed.
    for (const auto& f : flatSettings)
        smoothers[(size_t) f.setting].targetValue = smoothers[(size_t) f.setting].currentValue = f.value;

    prepare (44100.0);
}

void FiveBandEQ::prepare (double newSampleRate) noexcept
{
    if (newSampleRate == sampleRate)
        return;

    sampleRate = newSampleRate;
    maxFrequency = maxFrequencyFor (newSampleRate);
    for (auto& s : smoothers)
        s.reset (newSampleRate, rampSeconds);

    // A frequency set for a faster rate may lie above this one's Nyquist limit, where the designs
    // turn unstable, so the targets are clamped again and the biquads redesigned for the new rate.
    for (auto setting : { highPassFreq, band1Freq, band2Freq, band3Freq, lowPassFreq })
    {
        auto& s = smoothers[(size_t) setting];
        s.targetValue = s.currentValue = (float) juce::jlimit (lowestFrequencyHz, maxFrequency, (double) s.targetValue);
    }
    for (auto* presence : { &highPassPresence, &lowPassPresence })
        presence->reset (newSampleRate, rampSeconds);
    settlePresence();
    updateCoefficients();
}

void FiveBandEQ::setParameters (double hpFreq, double b1Freq, double b2Freq, double b3Freq, double lpFreq,
                                double b1Gain, double b2Gain, double b3Gain,
                                double hpQ, double b1Q, double b2Q, double b3Q, double lpQ, bool /*force*/) noexcept
{
    auto freq = [this] (Setting s, double hz) { setClamped (smoothers[(size_t) s], hz, lowestFrequencyHz, maxFrequency); };
    auto gain = [this] (Setting s, double db) { setClamped (smoothers[(size_t) s], db, -gainRangeDb, gainRangeDb); };
    auto q = [this] (Setting s, double value) { setClamped (smoothers[(size_t) s], value, lowestQ, highestQ); };

    freq (highPassFreq, hpFreq);
    freq (band1Freq, b1Freq);
    freq (band2Freq, b2Freq);
    freq (band3Freq, b3Freq);
    freq (lowPassFreq, lpFreq);
    gain (band1Gain, b1Gain);
    gain (band2Gain, b2Gain);
    gain (band3Gain, b3Gain);
    q (highPassQ, hpQ);
    q (band1Q, b1Q);
    q (band2Q, b2Q);
    q (band3Q, b3Q);
    q (lowPassQ, lpQ);
}

void FiveBandEQ::snapToTargets() noexcept
{
    for (auto& s : smoothers)
        s.snapToTarget();
    settlePresence();
    updateCoefficients();
}

void FiveBandEQ::reset() noexcept
{
    snapToTargets();
    for (auto& f : filters)
        f.reset();
}

namespace
{
// The settings each band is designed from.
struct BandSettings { FiveBandEQ::Setting frequency, q, gain; bool hasGain; };
constexpr BandSettings bandSettings[FiveBandEQ::numBands] = {
    { FiveBandEQ::highPassFreq, FiveBandEQ::highPassQ, FiveBandEQ::highPassQ, false },
    { FiveBandEQ::band1Freq, FiveBandEQ::band1Q, FiveBandEQ::band1Gain, true },
    { FiveBandEQ::band2Freq, FiveBandEQ::band2Q, FiveBandEQ::band2Gain, true },
    { FiveBandEQ::band3Freq, FiveBandEQ::band3Q, FiveBandEQ::band3Gain, true },
    { FiveBandEQ::lowPassFreq, FiveBandEQ::lowPassQ, FiveBandEQ::lowPassQ, false },
};
} // namespace

void FiveBandEQ::designBand (size_t band, const std::array<double, numSettings>& v) noexcept
{
    const auto& b = bandSettings[band];
    const double hz = v[(size_t) b.frequency], q = v[(size_t) b.q];

    if (band == highPassBand)
        coefficients[band] = juce::IIRCoefficients::makeHighPass (sampleRate, hz, q);
    else if (band == lowPassBand)
        coefficients[band] = juce::IIRCoefficients::makeLowPass (sampleRate, hz, q);
    else
        coefficients[band] = juce::IIRCoefficients::makePeakFilter (sampleRate, hz, q, std::pow (10.0, v[(size_t) b.gain] / 20.0));

    filters[2 * band].setCoefficients (coefficients[band]);
    filters[2 * band + 1].setCoefficients (coefficients[band]);
}

void FiveBandEQ::advanceAndDesign (bool allBands) noexcept
{
    std::array<bool, numSettings> moving;
    std::array<double, numSettings> v;
    for (size_t i = 0; i < smoothers.size(); ++i)
    {
        moving[i] = smoothers[i].isRamping();
        v[i] = (double) smoothers[i].getNextValue();
    }

    for (size_t band = 0; band < numBands; ++band)
    {
        const auto& b = bandSettings[band];
        // A band whose settings rest would come out with the very same coefficients.
        if (allBands || moving[(size_t) b.frequency] || moving[(size_t) b.q] || (b.hasGain && moving[(size_t) b.gain]))
            designBand (band, v);
    }
}

void FiveBandEQ::updateCoefficients() noexcept
{
    advanceAndDesign (true);
}

bool FiveBandEQ::anyRamping() const noexcept
{
    for (const auto& s : smoothers)
        if (s.isRamping())
            return true;
    return false;
}

// A pass band stays in while its glide is still on the way out of range, so leaving the range
// fades the band out instead of cutting it away mid-ramp.
bool FiveBandEQ::highPassInUse() const noexcept
{
    const auto& s = smoothers[highPassFreq];
    return s.targetValue > (float) lowestFrequencyHz || s.currentValue > (float) lowestFrequencyHz;
}

bool FiveBandEQ::lowPassInUse() const noexcept
{
    const auto& s = smoothers[lowPassFreq];
    return s.targetValue < (float) highestFrequencyHz || s.currentValue < (float) highestFrequencyHz;
}

void FiveBandEQ::settlePresence() noexcept
{
    highPassPresence.targetValue = highPassInUse() ? 1.0f : 0.0f;
    lowPassPresence.targetValue = lowPassInUse() ? 1.0f : 0.0f;
    highPassPresence.snapToTarget();
    lowPassPresence.snapToTarget();
}

// Moves a pass band's share towards its use and returns this sample's share. A band that comes
// back after a rest starts from clean state rather than a memory from long ago; the rising share
// hides its first samples.
float FiveBandEQ::nextPresence (LinearSmoother& presence, bool inUse, size_t band) noexcept
{
    const float target = inUse ? 1.0f : 0.0f;
    if (target != presence.targetValue)
    {
        if (! presence.isRamping() && presence.currentValue == 0.0f)
        {
            filters[2 * band].reset();
            filters[2 * band + 1].reset();
        }
        presence.setTargetValue (target);
    }
    return presence.getNextValue();
}

void FiveBandEQ::runPassBand (size_t band, float share, float& l, float& r) noexcept
{
    if (share <= 0.0f)
        return;

    const float wetL = filters[2 * band].processSingleSampleRaw (l);
    const float wetR = filters[2 * band + 1].processSingleSampleRaw (r);
    if (share >= 1.0f)
    {
        l = wetL;
        r = wetR;
    }
    else
    {
        l += share * (wetL - l);
        r += share * (wetR - r);
    }
}

void FiveBandEQ::processSample (float* left, float* right) noexcept
{
    if (anyRamping())
        advanceAndDesign (false);

    const float highPass = nextPresence (highPassPresence, highPassInUse(), highPassBand);
    const float lowPass = nextPresence (lowPassPresence, lowPassInUse(), lowPassBand);

    float l = *left, r = *right;
    runPassBand (highPassBand, highPass, l, r);
    for (size_t band = peak1Band; band <= peak3Band; ++band)
    {
        l = filters[2 * band].processSingleSampleRaw (l);
        r = filters[2 * band + 1].processSingleSampleRaw (r);
    }
    runPassBand (lowPassBand, lowPass, l, r);
    *left = l;
    *right = r;
}

void FiveBandEQ::processBlock (float* left, float* right, int numSamples, torvo::EnableControl* enable) noexcept
{
    torvo::processWithEnable (left, right, numSamples, enable, [this] (float* l, float* r) { processSample (l, r); });
}
