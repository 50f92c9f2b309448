#include "dsp/GsmInterference.h"

#include <algorithm>
#include <cmath>

namespace torvo
{
namespace
{
// The repeat delays are built for this many samples until the first preparation resizes them.
constexpr int constructionDelaySamples = 12520;
// Headroom past the base delay so the read position never starts on the write position.
constexpr double delayHeadroomSamples = 100.0;

double safeRate (double sampleRate) noexcept { return sampleRate > 0.0 ? sampleRate : 44100.0; }

float holdLengthFor (double sampleRate, double holdRateHz) noexcept
{
    return (float) std::max (0, (int) (sampleRate / holdRateHz));
}

// How GSM and Interference both build their repeat line and ramps for a new rate.
void prepareLineAndRamps (std::unique_ptr<StereoDelayLine>& line, double lengthSamples, float baseDelaySeconds,
                          double sampleRate, LinearSmoother& wet, LinearSmoother& errors)
{
    line = std::make_unique<StereoDelayLine> ((int) lengthSamples);
    line->prepare (sampleRate);
    line->setDelaySeconds (baseDelaySeconds);
    wet.reset (sampleRate);
    errors.reset (sampleRate);
}

// How GSM and Interference both start over: the repeat line silent at its base delay, the wet and
// errors ramps at rest.
void restartLineAndRamps (StereoDelayLine& line, float baseDelaySeconds, LinearSmoother& wet, LinearSmoother& errors) noexcept
{
    line.reset();
    line.setDelaySeconds (baseDelaySeconds);
    line.delay.snapToTarget();
    wet.snapToTarget();
    errors.snapToTarget();
}

// The errors control raises the odds of a repeat: above this the repeat modulator triggers one.
float repeatThresholdFor (float errors) noexcept { return 1.0f - 0.2f * errors; }
} // namespace

//==============================================================================
GSMemulation::GSMemulation()
    : delayLine (std::make_unique<StereoDelayLine> (constructionDelaySamples))
{
    random.setSeedRandomly();
    delayLine->setDelaySeconds (repeatDelaySeconds);
    bandFilter.setCutoff (std::min (bandFilter.cutoffLimit, bandCutoffHz));
    outputFilter.setCutoff (std::min (outputFilter.cutoffLimit, outputCutoffHz));
    repeatLfo.setRateDirect (restRepeatRateHz);
    muteLfo.setRateDirect (muteRateHz);
}

void GSMemulation::prepare (double newSampleRate, double)
{
    sampleRate = safeRate (newSampleRate);

    // The repeats reach back as far as the base delay plus the whole spread.
    prepareLineAndRamps (delayLine, (repeatDelaySeconds + repeatSpreadSeconds) * sampleRate + delayHeadroomSamples,
                         repeatDelaySeconds, sampleRate, wetSmoother, errorsSmoother);
    repeatLfo.prepare (sampleRate);
    muteLfo.prepare (sampleRate);
    bandFilter.prepare (sampleRate);
    outputFilter.prepare (sampleRate);

    hold.holdLength = holdLengthFor (sampleRate, holdRateHz);
    restartState();
}

void GSMemulation::reset() noexcept
{
    restartLineAndRamps (*delayLine, repeatDelaySeconds, wetSmoother, errorsSmoother);
    bandFilter.reset (true);
    outputFilter.reset (true);
    restartState();
}

void GSMemulation::restartState() noexcept
{
    repeatThreshold = repeatThresholdFor (errorsSmoother.targetValue);
    hold.restart();
    muteCounter = 0;
}

void GSMemulation::setErrors (float errors) noexcept
{
    errorsSmoother.setTargetValue (errors);
    const double e = errorsSmoother.currentValue;
    gapThreshold = (int32_t) std::trunc (-3.0 * sampleRate - (1.0 - e) * 4.0 * sampleRate);
}

void GSMemulation::seedRandom (juce::int64 seed) noexcept
{
    random.setSeed (seed);
    repeatLfo.setSeed (seed + 1);
    muteLfo.setSeed (seed + 2);
}

void GSMemulation::processSample (float* left, float* right)
{
    const float dryLeft = *left, dryRight = *right;
    const float repeatControl = repeatLfo.nextValue();
    const float muteGain = muteLfo.nextValue();

    const bool errorsMoving = errorsSmoother.isRamping();
    const float e = errorsSmoother.getNextValue();
    if (errorsMoving)
        repeatThreshold = repeatThresholdFor (e);

    // Crackle: sparse impulses on top of the signal, never inside digital silence.
    const auto draw = noise.next();
    const double trigger = 2.0 * (double) WhiteNoise::scale * (double) draw.w1;
    const float crackle = trigger > crackleTrigger ? 0.55f * draw.noise * (float) trigger * e : 0.0f;
    float l = dryLeft != 0.0f ? dryLeft + crackle : dryLeft;
    float r = dryRight != 0.0f ? dryRight + crackle : dryRight;

    l = bandFilter.processSampleSmoothed (l, 0);
    r = bandFilter.processSampleSmoothed (r, 1);

    // Repeats replay earlier audio; only repeated samples are written to the line, so a pause
    // is filled with what was repeated before.
    if (e > 0.0f && (repeatControl > repeatThreshold || std::abs (dryLeft) + std::abs (dryRight) < pauseLevel))
    {
        delayLine->setDelaySeconds (repeatDelaySeconds + repeatSpreadSeconds * repeatControl);
        delayLine->processSample (&l, &r);
        repeatLfo.setRate (activeRepeatRateHz);
    }
    else if (repeatLfo.getRate() != restRepeatRateHz)
    {
        repeatLfo.setRateDirect (restRepeatRateHz);
    }

    // Dropouts: a countdown through the pause below zero, then a draw on every sample until one
    // starts; −10 s is below any gap threshold, so a failed draw simply draws again.
    if (muteCounter > 0)
    {
        l *= muteGain;
        r *= muteGain;
        --muteCounter;
    }
    else if (muteCounter >= gapThreshold)
    {
        --muteCounter;
    }
    else
    {
        muteCounter = (int32_t) (-10.0 * sampleRate);
        if (e > random.nextFloat())
        {
            const double w = random.nextFloat();
            muteCounter = (int32_t) std::max (w * e * sampleRate + 1000.0, minimumDropoutSeconds * sampleRate);
        }
    }

    hold.process (l, r);

    l = outputFilter.processSampleSmoothed (quantiseToLevels (l, levels), 0);
    r = outputFilter.processSampleSmoothed (quantiseToLevels (r, levels), 1);

    const float wet = wetSmoother.getNextValue();
    *left = (1.0f - wet) * dryLeft + wet * l;
    *right = (1.0f - wet) * dryRight + wet * r;
}

//==============================================================================
InterferenceDrive::InterferenceDrive()
    : delayLine (std::make_unique<StereoDelayLine> (constructionDelaySamples))
{
    delayLine->setDelaySeconds (repeatDelaySeconds);
    bandFilter.setCutoff (std::min (bandFilter.cutoffLimit, bandCutoffHz));
    repeatLfo.setRateDirect (6.33f);
    bitsLfo.setRateDirect (3.33f);
}

void InterferenceDrive::prepare (double newSampleRate, double)
{
    sampleRate = safeRate (newSampleRate);

    // Deliberately short: the long repeats read modulo this ring and come back as stutters.
    prepareLineAndRamps (delayLine, repeatDelaySeconds * sampleRate + delayHeadroomSamples, repeatDelaySeconds,
                         sampleRate, wetSmoother, errorsSmoother);
    repeatLfo.prepare (sampleRate);
    bitsLfo.prepare (sampleRate);
    bandFilter.prepare (sampleRate);

    hold.holdLength = holdLengthFor (sampleRate, holdRateHz);
    restartState();
}

void InterferenceDrive::reset() noexcept
{
    restartLineAndRamps (*delayLine, repeatDelaySeconds, wetSmoother, errorsSmoother);
    bandFilter.reset (true);
    restartState();
}

void InterferenceDrive::restartState() noexcept
{
    repeatThreshold = repeatThresholdFor (errorsSmoother.targetValue);
    hold.restart();
}

void InterferenceDrive::seedRandom (juce::int64 seed) noexcept
{
    repeatLfo.setSeed (seed + 1);
    bitsLfo.setSeed (seed + 2);
}

void InterferenceDrive::processSample (float* left, float* right)
{
    const float dryLeft = *left, dryRight = *right;
    const float repeatControl = repeatLfo.nextValue();
    const float bitsControl = bitsLfo.nextValue();

    float l = bandFilter.processSampleSmoothed (dryLeft, 0);
    float r = bandFilter.processSampleSmoothed (dryRight, 1);

    const bool errorsMoving = errorsSmoother.isRamping();
    const float e = errorsSmoother.getNextValue();
    if (errorsMoving)
        repeatThreshold = repeatThresholdFor (e);

    if (e > 0.0f && (repeatControl > repeatThreshold || std::abs (dryLeft) + std::abs (dryRight) < pauseLevel))
    {
        delayLine->setDelaySeconds (repeatDelaySeconds + repeatSpreadSeconds * repeatControl);
        delayLine->processSample (&l, &r);
        repeatLfo.setRate (activeRepeatRateHz);
    }
    else if (repeatLfo.getRate() != restRepeatRateHz)
    {
        repeatLfo.setRateDirect (restRepeatRateHz);
    }

    hold.process (l, r);

    const int32_t wanderedBits = (int32_t) (10.0f - 8.0f * bitsControl * e);
    if (wanderedBits != bits)
    {
        bits = std::clamp (wanderedBits, 2, 24);
        levels = (int32_t) (std::pow (2.0, (double) bits) - 1.0);
    }
    l = quantiseToLevels (l, levels);
    r = quantiseToLevels (r, levels);

    const float wet = wetSmoother.getNextValue();
    *left = (1.0f - wet) * dryLeft + wet * l;
    *right = (1.0f - wet) * dryRight + wet * r;
}

} // namespace torvo
