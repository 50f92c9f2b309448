#include "TestSignals.h"

#include <cmath>

namespace klangmor::host
{

std::optional<SignalKind> signalKindFromName (const juce::String& name)
{
    if (name == "impulse") return SignalKind::impulse;
    if (name == "sine")    return SignalKind::sine;
    if (name == "noise")   return SignalKind::noise;
    if (name == "sweep")   return SignalKind::sweep;
    if (name == "silence") return SignalKind::silence;
    return std::nullopt;
}

juce::AudioBuffer<float> makeSignal (const SignalSettings& settings)
{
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

        case SignalKind::sweep:
        {
            // Exponential sweep: equal time per octave, so every band gets the same energy.
            const auto f1 = juce::jmax (1.0, settings.frequencyHz);
            const auto f2 = juce::jlimit (f1 * 1.0001, rate * 0.5, settings.endFrequencyHz);
            const auto duration = numSamples / rate;
            const auto logRatio = std::log (f2 / f1);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto t = i / rate;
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
