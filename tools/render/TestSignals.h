#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace klangmor::host
{

// The generated inputs of the render harness and the host tests. Deterministic: the same
// description gives the same samples on every run and machine.
enum class SignalKind { impulse, sine, noise, pink, sweep, silence };

struct SignalSettings
{
    SignalKind kind = SignalKind::sine;
    double sampleRate = 48000.0;
    int numSamples = 48000;
    int numChannels = 2;
    double levelDb = -6.0;           // peak level in dBFS
    double frequencyHz = 1000.0;     // sine frequency, sweep start
    double endFrequencyHz = 20000.0; // sweep end
    int seed = 1;                    // white and pink noise
};

std::optional<SignalKind> signalKindFromName (const juce::String& name);
juce::AudioBuffer<float> makeSignal (const SignalSettings& settings);

} // namespace klangmor::host
