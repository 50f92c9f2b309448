/*
 * Turns a signal name into a kind, and a signal description into a filled audio buffer. The
 * settings are first forced into a usable range, then the chosen generator writes channel 0 alone,
 * which is copied to the second channel if there is one. The random source is seeded anew on each
 * call, so no state passes between calls.
 */
#include "TestSignals.h"

#include <cmath>

namespace klangmor::host
{

// The match is exact and case-sensitive: "Sine" gives nullopt, as an unknown name does.
std::optional<SignalKind> signalKindFromName (const juce::String& name)
{
    if (name == "impulse") return SignalKind::impulse;
    if (name == "sine")    return SignalKind::sine;
    if (name == "noise")   return SignalKind::noise;
    if (name == "pink")    return SignalKind::pink;
    if (name == "sweep")   return SignalKind::sweep;
    if (name == "silence") return SignalKind::silence;
    return std::nullopt;
}

juce::AudioBuffer<float> makeSignal (const SignalSettings& settings)
{
    // A negative length becomes an empty buffer, and the channel count ends up 1 or 2, so channel
    // 0 exists for the write pointer below. At -200 dB or less the gain is exactly 0.
    const auto numSamples = juce::jmax (0, settings.numSamples);
    const auto numChannels = juce::jlimit (1, 2, settings.numChannels);
    const auto amplitude = juce::Decibels::decibelsToGain (settings.levelDb, -200.0);
    const auto rate = settings.sampleRate > 0.0 ? settings.sampleRate : 48000.0;

    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    auto* first = buffer.getWritePointer (0);

    switch (settings.kind)
    {
        case SignalKind::impulse:
            if (numSamples > 0)
                first[0] = (float) amplitude;
            break;

        case SignalKind::sine:
            for (int i = 0; i < numSamples; ++i)
                first[i] = (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * settings.frequencyHz * i / rate));
            break;

        case SignalKind::noise:
        {
            juce::Random random (settings.seed);

            for (int i = 0; i < numSamples; ++i)
                first[i] = (float) (amplitude * (2.0 * random.nextDouble() - 1.0));
            break;
        }

        case SignalKind::pink:
        {
            // White noise through Kellet's economy filter (-3 dB per octave within about 0.5 dB
            // above 10 Hz), scaled afterwards so the peak lands on the level asked for.
            juce::Random random (settings.seed);
            double b0 = 0.0, b1 = 0.0, b2 = 0.0;
            float peak = 0.0f;

            for (int i = 0; i < numSamples; ++i)
            {
                const auto white = 2.0 * random.nextDouble() - 1.0;
                b0 = 0.99765 * b0 + white * 0.0990460;
                b1 = 0.96300 * b1 + white * 0.2965164;
                b2 = 0.57000 * b2 + white * 1.0526913;
                first[i] = (float) (b0 + b1 + b2 + white * 0.1848);
                peak = juce::jmax (peak, std::abs (first[i]));
            }

            // With no samples the peak stays 0 and the division is skipped. A raw peak of 4 with
            // amplitude 0.5 scales by 0.125.
            if (peak > 0.0f)
                juce::FloatVectorOperations::multiply (first, (float) amplitude / peak, numSamples);
            break;
        }

        case SignalKind::sweep:
        {
            // Exponential sweep: equal time per octave, so every band gets the same energy.
            const auto f1 = juce::jmax (1.0, settings.frequencyHz);
            // logRatio is a divisor below, so f2 is kept above f1 to stop it being 0.
            const auto f2 = juce::jlimit (f1 * 1.0001, rate * 0.5, settings.endFrequencyHz);
            const auto duration = numSamples / rate;
            const auto logRatio = std::log (f2 / f1);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto t = i / rate;
                // The integral of a frequency that grows as f1 * exp (t / duration * logRatio), so
                // the phase starts at 0 and runs without jumps. From 1000 to 20000 Hz the midpoint
                // is at 1000 * sqrt (20), about 4472 Hz.
                const auto phase = juce::MathConstants<double>::twoPi * f1 * duration / logRatio
                                   * (std::exp (t / duration * logRatio) - 1.0);
                first[i] = (float) (amplitude * std::sin (phase));
            }
            break;
        }

        case SignalKind::silence:
            break;
    }

    for (int ch = 1; ch < numChannels; ++ch)
        buffer.copyFrom (ch, 0, buffer, 0, 0, numSamples);

    return buffer;
}

} // namespace klangmor::host
