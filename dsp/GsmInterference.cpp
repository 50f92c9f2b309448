/*
 * Degrades stereo audio one sample at a time through two effects that share one core,
 * RepeatingLine. Each effect steps its modulators, band-limits the input, may replace it with a
 * delayed repeat, passes it through the hold stage, quantises it and blends it with the untouched
 * dry input. GSMemulation adds crackle, dropouts and an output filter, while InterferenceDrive
 * lets its bit depth wander. The errors value scales all of these faults. The line must be
 * prepared first, because the other parts take their sample rate from it.
 */
#include "dsp/GsmInterference.h"

#include <algorithm>
#include <cmath>

namespace torvo
{
namespace
{
// The repeat delays are built for this many samples until the first preparation resizes them.
constexpr int constructionDelaySamples = 12520;
// Headroom past the line's length so the read position never starts on the write position.
constexpr double delayHeadroomSamples = 100.0;

// A zero, negative or NaN rate fails the comparison and becomes 44100, so later divisions and
// buffer sizes stay valid.
double safeRate (double sampleRate) noexcept { return sampleRate > 0.0 ? sampleRate : 44100.0; }

// Whole samples per hold period, rounded down: 44100 over a hold rate of 8000 gives 5. A sample
// rate below the hold rate gives 0.
float holdLengthFor (double sampleRate, double holdRateHz) noexcept
{
    return (float) std::max (0, (int) (sampleRate / holdRateHz));
}

// The errors control raises the odds of a repeat: above this the repeat modulator triggers one.
float repeatThresholdFor (float errors) noexcept { return 1.0f - 0.2f * errors; }
} // namespace

//==============================================================================
RepeatingLine::RepeatingLine (const Timing& t, float bandCutoffHz, float holdLength, float firstRepeatRateHz)
    : timing (t), delayLine (std::make_unique<StereoDelayLine> (constructionDelaySamples)), hold { holdLength }
{
    delayLine->setDelaySeconds (timing.repeatDelaySeconds);
    bandFilter.setCutoff (std::min (bandFilter.cutoffLimit, bandCutoffHz));
    repeatLfo.setRateDirect (firstRepeatRateHz);
}

void RepeatingLine::prepare (double newSampleRate)
{
    sampleRate = safeRate (newSampleRate);

    delayLine = std::make_unique<StereoDelayLine> ((int) (timing.lineSeconds * sampleRate + delayHeadroomSamples));
    delayLine->prepare (sampleRate);
    delayLine->setDelaySeconds (timing.repeatDelaySeconds);
    wetSmoother.reset (sampleRate);
    errorsSmoother.reset (sampleRate);
    repeatLfo.prepare (sampleRate);
    bandFilter.prepare (sampleRate);

    hold.holdLength = holdLengthFor (sampleRate, timing.holdRateHz);
    restart();
}

void RepeatingLine::reset() noexcept
{
    delayLine->reset();
    delayLine->setDelaySeconds (timing.repeatDelaySeconds);
    delayLine->delay.snapToTarget();
    wetSmoother.snapToTarget();
    errorsSmoother.snapToTarget();
    bandFilter.reset (true);
    restart();
}

// Needed wherever the errors glide is skipped: nextErrors refreshes the threshold only during a
// ramp, so a snapped value would otherwise leave the old one in force.
void RepeatingLine::restart() noexcept
{
    repeatThreshold = repeatThresholdFor (errorsSmoother.targetValue);
    hold.restart();
}

float RepeatingLine::nextErrors() noexcept
{
    // Read before the step, so the step that ends the ramp still updates the threshold.
    const bool errorsMoving = errorsSmoother.isRamping();
    const float e = errorsSmoother.getNextValue();
    if (errorsMoving)
        repeatThreshold = repeatThresholdFor (e);
    return e;
}

void RepeatingLine::bandLimit (float& l, float& r) noexcept
{
    l = bandFilter.processSampleSmoothed (l, 0);
    r = bandFilter.processSampleSmoothed (r, 1);
}

void RepeatingLine::repeat (float& l, float& r, float dryLeft, float dryRight, float control, float e) noexcept
{
    // Errors at 0 rule out repeats altogether. At 0.5 the modulator must exceed 0.9, unless the
    // dry input is in a pause, which triggers a repeat by itself. The dry level is tested, so
    // added crackle cannot hide a pause.
    if (e > 0.0f && (control > repeatThreshold || std::abs (dryLeft) + std::abs (dryRight) < timing.pauseLevel))
    {
        delayLine->setDelaySeconds (timing.repeatDelaySeconds + timing.repeatSpreadSeconds * control);
        // The line runs only in this branch, so it takes in no audio between repeats and a new one
        // can bring back sound from an earlier one.
        delayLine->processSample (&l, &r);
        repeatLfo.setRate (timing.activeRepeatRateHz);
    }
    else if (repeatLfo.getRate() != timing.restRepeatRateHz)
    {
        repeatLfo.setRateDirect (timing.restRepeatRateHz);
    }
}

void RepeatingLine::mix (float* left, float* right, float dryLeft, float dryRight, float l, float r) noexcept
{
    // Stepped once per sample and shared by both channels, so the ramp keeps its length and the
    // stereo balance holds.
    const float wet = wetSmoother.getNextValue();
    *left = (1.0f - wet) * dryLeft + wet * l;
    *right = (1.0f - wet) * dryRight + wet * r;
}

//==============================================================================
GSMemulation::GSMemulation()
    : line ({ repeatDelaySeconds, repeatSpreadSeconds, restRepeatRateHz, activeRepeatRateHz,
              // The repeats reach back as far as the base delay plus the whole spread.
              repeatDelaySeconds + repeatSpreadSeconds, holdRateHz, pauseLevel },
            bandCutoffHz, 4.0f, restRepeatRateHz)
{
    random.setSeedRandomly();
    outputFilter.setCutoff (std::min (outputFilter.cutoffLimit, outputCutoffHz));
    muteLfo.setRateDirect (muteRateHz);
}

void GSMemulation::prepare (double newSampleRate, double)
{
    line.prepare (newSampleRate);
    muteLfo.prepare (line.sampleRate);
    outputFilter.prepare (line.sampleRate);
    // Zero counts as the start of a pause, so a whole gap passes before the first dropout can be
    // drawn.
    muteCounter = 0;
}

void GSMemulation::reset() noexcept
{
    line.reset();
    outputFilter.reset (true);
    muteCounter = 0;
}

void GSMemulation::setErrors (float errors) noexcept
{
    line.errorsSmoother.setTargetValue (errors);
    const double e = line.errorsSmoother.currentValue;
    const double sampleRate = line.sampleRate;
    // The gap is a negative sample count, from 7 s at no errors to 3 s at full. At 44100 and 0.5
    // it is -220500, or 5 s. It uses the glide's current value and the line's rate at this call,
    // so later changes to either count only from the next call.
    gapThreshold = (int32_t) std::trunc (-3.0 * sampleRate - (1.0 - e) * 4.0 * sampleRate);
}

void GSMemulation::seedRandom (juce::int64 seed) noexcept
{
    // The offsets give each generator its own seed, so the modulators do not run in step.
    random.setSeed (seed);
    line.repeatLfo.setSeed (seed + 1);
    muteLfo.setSeed (seed + 2);
}

void GSMemulation::processSample (float* left, float* right)
{
    const float dryLeft = *left, dryRight = *right;
    const float repeatControl = line.repeatLfo.nextValue();
    const float muteGain = muteLfo.nextValue();
    const float e = line.nextErrors();

    // Crackle: sparse impulses on top of the signal, never inside digital silence.
    const auto draw = noise.next();
    // The same draw decides whether a click occurs and scales its size; both channels receive the
    // same click.
    const double trigger = 2.0 * (double) WhiteNoise::scale * (double) draw.w1;
    const float crackle = trigger > crackleTrigger ? 0.55f * draw.noise * (float) trigger * e : 0.0f;
    float l = dryLeft != 0.0f ? dryLeft + crackle : dryLeft;
    float r = dryRight != 0.0f ? dryRight + crackle : dryRight;

    // Crackle is already mixed in, so it is band-limited and repeated along with the signal.
    line.bandLimit (l, r);
    line.repeat (l, r, dryLeft, dryRight, repeatControl, e);

    // Dropouts: a countdown through the pause below zero, then a draw on every sample until one
    // starts; −10 s is below any gap threshold, so a failed draw simply draws again.
    const double sampleRate = line.sampleRate;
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
        // At errors 0 this can never succeed, since the draw is never below 0; at 1 it succeeds at
        // once.
        if (e > random.nextFloat())
        {
            // With w and e both 0.5 at 44100 this gives 11025 + 1000 = 12025 samples, about 0.27
            // s, unless the minimum is longer.
            const double w = random.nextFloat();
            muteCounter = (int32_t) std::max (w * e * sampleRate + 1000.0, minimumDropoutSeconds * sampleRate);
        }
    }

    line.hold.process (l, r);

    // Quantising comes first so that the filter also smooths the steps it creates.
    l = outputFilter.processSampleSmoothed (quantiseToLevels (l, levels), 0);
    r = outputFilter.processSampleSmoothed (quantiseToLevels (r, levels), 1);
    line.mix (left, right, dryLeft, dryRight, l, r);
}

//==============================================================================
InterferenceDrive::InterferenceDrive()
    : line ({ repeatDelaySeconds, repeatSpreadSeconds, restRepeatRateHz, activeRepeatRateHz,
              // Deliberately short: the long repeats read modulo this ring and come back as stutters.
              repeatDelaySeconds, holdRateHz, pauseLevel },
            bandCutoffHz, 6.0f, 6.33f)
{
    bitsLfo.setRateDirect (3.33f);
}

void InterferenceDrive::prepare (double newSampleRate, double)
{
    line.prepare (newSampleRate);
    bitsLfo.prepare (line.sampleRate);
}

void InterferenceDrive::seedRandom (juce::int64 seed) noexcept
{
    line.repeatLfo.setSeed (seed + 1);
    bitsLfo.setSeed (seed + 2);
}

void InterferenceDrive::processSample (float* left, float* right)
{
    const float dryLeft = *left, dryRight = *right;
    const float repeatControl = line.repeatLfo.nextValue();
    const float bitsControl = bitsLfo.nextValue();

    float l = dryLeft, r = dryRight;
    line.bandLimit (l, r);
    // Must precede the repeat, which compares against the threshold updated here.
    const float e = line.nextErrors();
    line.repeat (l, r, dryLeft, dryRight, repeatControl, e);

    line.hold.process (l, r);

    // Without errors this stays at 10 bits, or 1023 levels. With control and errors both 0.5 it is
    // 10 - 2 = 8 bits, or 255 levels. The power is computed only when the whole number of bits
    // differs from the stored one.
    const int32_t wanderedBits = (int32_t) (10.0f - 8.0f * bitsControl * e);
    if (wanderedBits != bits)
    {
        bits = std::clamp (wanderedBits, 2, 24);
        levels = (int32_t) (std::pow (2.0, (double) bits) - 1.0);
    }
    l = quantiseToLevels (l, levels);
    r = quantiseToLevels (r, levels);
    line.mix (left, right, dryLeft, dryRight, l, r);
}

} // namespace torvo
