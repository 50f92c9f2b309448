#include "processor/KlangmorAudioProcessor.h"
#include "processor/StereoBlocks.h"

#include <cmath>

// The per-block chain: latency, the host's channel layouts, the six modules in the user's order
// with the input entering before one of them, the output mix, clamp, soft clip and bypass. Each
// module's own block is in its module's file. Audio thread only: nothing here allocates, locks or
// waits, except inside the convolution engines' tail steps and an inline impulse-response load
// when the user asked for one.

namespace
{
using StereoBlocks::addInto;
using StereoBlocks::copyInto;

// +15 dB full scale: the loudest sample the chain hands to the host.
constexpr float outputLimit = 5.6234131f;

void clearBuffer (juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (! buffer.hasBeenCleared())
        buffer.clear (0, numSamples);
}

// erf has a slope of 2/sqrt(pi) at 0, so quiet signals rise by about 1.05 dB while loud ones
// saturate smoothly at full scale.
void applySoftClip (float* left, float* right, int numSamples, torvo::TorvoParameterBool& softClip)
{
    auto& s = softClip.getValueSmoother();
    if (s.isRamping())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float k = s.getNextValue();
            left[i] = (1.0f - k) * left[i] + k * std::erf (left[i]);
            right[i] = (1.0f - k) * right[i] + k * std::erf (right[i]);
        }
    }
    else if (s.targetValue > 0.0f)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = std::erf (left[i]);
            right[i] = std::erf (right[i]);
        }
    }
}

// A stray NaN or infinity from the host enters no module: every filter, detector and delay line
// would keep it for good, and through the output mix it would wipe out the dry path too.
void silenceNonFinite (float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}

// A NaN from anywhere in the chain leaves as silence instead of reaching the host.
void clampOutput (float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
        if (x != x)
            samples[i] = 0.0f;
        else if (x < -outputLimit)
            samples[i] = -outputLimit;
        else if (x > outputLimit)
            samples[i] = outputLimit;
    }
}
} // namespace

bool KlangmorAudioProcessor::driveReceivesInput() const noexcept
{
    // The input enters in front of its module's slot; a module in an earlier slot works on silence.
    const auto route = routing.load();
    for (auto m : route.order)
    {
        if (m == route.input)
            return true;
        if (m == ModuleId::drive)
            return false;
    }
    return false;
}

int KlangmorAudioProcessor::computeLatency()
{
    // The delaying types delay whatever share of them the enable lets through, so any enable
    // above 0 (or still gliding down to it) counts, and only when the input reaches the drive.
    auto& enable = boolParam (ParamIndex::DriveEnable);
    if (! (enable.getValue() > 0.0f || enable.getValueSmoother().currentValue > 0.0f) || ! driveReceivesInput())
        return 0;
    return driveLatencyFor (choiceParam (ParamIndex::DriveType).getIndex());
}

void KlangmorAudioProcessor::reportLatency()
{
    const int latency = computeLatency();
    if (latency != getLatencySamples())
        setLatencySamples (latency);
    reportedLatency = latency;
    dryDelay.delay.setTargetValue ((float) latency);
}

void KlangmorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    reportLatency();

    const int totalIn = getTotalNumInputChannels();
    const int totalOut = getTotalNumOutputChannels();
    const int numSamples = buffer.getNumSamples();

    if (! buffer.hasBeenCleared())
        for (int c = juce::jmin (totalIn, 2); c < totalOut; ++c)
            buffer.clear (c, 0, numSamples);

    if (parametersChanged.exchange (false))
        updateDspParameters();

    if (buffer.getNumChannels() < juce::jmax (totalIn, totalOut))
        return;

    // A host may send more samples than it announced; the work buffers only hold the prepared
    // block size, so longer blocks are processed in pieces.
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = juce::jmin (blockSize, numSamples - start);

        if (totalIn == 2 && totalOut == 2)
        {
            float* channels[2] = { buffer.getWritePointer (0, start), buffer.getWritePointer (1, start) };
            juce::AudioBuffer<float> piece (channels, 2, n);
            processChain (piece, n);
        }
        else if (totalIn == 1 && (totalOut == 1 || totalOut == 2))
        {
            monoBuffer.copyFrom (0, 0, buffer, 0, start, n);
            monoBuffer.copyFrom (1, 0, buffer, 0, start, n);
            processChain (monoBuffer, n);
            buffer.copyFrom (0, start, monoBuffer, 0, 0, n);
            if (totalOut == 2)
                buffer.copyFrom (1, start, monoBuffer, 1, 0, n);
        }
    }
}

void KlangmorAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    reportLatency();

    // The host bypasses us but still compensates the latency we report, so the passed signal is
    // delayed by that latency too; otherwise the track would jump ahead when bypassed. The line is
    // written at latency 0 as well, so a latency that comes back never replays old input.
    const int totalIn = getTotalNumInputChannels();
    const int totalOut = getTotalNumOutputChannels();
    const int numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() < juce::jmax (totalIn, totalOut) || totalIn < 1)
        return;

    if (totalIn >= 2)
    {
        dryDelay.processBlock (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
        return;
    }

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = juce::jmin (blockSize, numSamples - start);
        monoBuffer.copyFrom (0, 0, buffer, 0, start, n);
        monoBuffer.copyFrom (1, 0, buffer, 0, start, n);
        dryDelay.processBlock (monoBuffer.getWritePointer (0), monoBuffer.getWritePointer (1), n);
        for (int c = 0; c < juce::jmin (totalOut, 2); ++c)
            buffer.copyFrom (c, start, monoBuffer, c, 0, n);
    }
}

void KlangmorAudioProcessor::processChain (juce::AudioBuffer<float>& buffer, int n)
{
    const juce::ScopedNoDenormals noDenormals;
    silentTicks.store (0, std::memory_order_relaxed);
    if (blocksSincePreparation.load (std::memory_order_relaxed) == 0)
        blocksSincePreparation.store (1, std::memory_order_relaxed);

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    // The dry line runs at every latency, 0 included (where it passes the samples unchanged), so
    // it always holds the latest input and a latency that returns never replays old audio.
    if (fullyBypassed)
    {
        // The latency stays reported while bypassed, so the passed samples carry it too.
        dryDelay.processBlock (left, right, n);
        clearBuffer (dryBuffer, n);
        return;
    }

    silenceNonFinite (left, n);
    silenceNonFinite (right, n);
    copyInto (dryBuffer, buffer, n);
    chainBuffer.clear (0, n);

    dryDelay.processBlock (dryBuffer.getWritePointer (0), dryBuffer.getWritePointer (1), n);

    floatParam (ParamIndex::Input).applyGain (left, right, n);

    // One read of the whole routing per block: a reorder lands between blocks, never inside one.
    const auto route = routing.load();
    for (auto m : route.order)
    {
        if (m == route.input)
            addInto (chainBuffer, buffer, n);
        runModule (m, n);
    }

    applyOutputMix (buffer, n);
    clampOutput (left, n);
    clampOutput (right, n);
    applySoftClip (left, right, n, boolParam (ParamIndex::SoftClip));
    applyBypassCrossfade (buffer, n);
}

void KlangmorAudioProcessor::applyOutputMix (juce::AudioBuffer<float>& buffer, int n)
{
    float* outL = buffer.getWritePointer (0);
    float* outR = buffer.getWritePointer (1);
    const float* dL = dryBuffer.getReadPointer (0);
    const float* dR = dryBuffer.getReadPointer (1);
    const float* cL = chainBuffer.getReadPointer (0);
    const float* cR = chainBuffer.getReadPointer (1);

    if (useMixControl.load (std::memory_order_relaxed))
    {
        auto& mix = floatParam (ParamIndex::Mix).getValueSmoother();
        for (int i = 0; i < n; ++i)
        {
            const float m = mix.getNextValue();
            outL[i] = dL[i] + (cL[i] - dL[i]) * m;
            outR[i] = dR[i] + (cR[i] - dR[i]) * m;
        }
        return;
    }

    auto& wet = floatParam (ParamIndex::Wet).getValueSmoother();
    auto& dry = floatParam (ParamIndex::Dry).getValueSmoother();
    for (int i = 0; i < n; ++i)
    {
        const float w = wet.getNextValue();
        const float d = dry.getNextValue();
        outL[i] = w * cL[i] + d * dL[i];
        outR[i] = w * cR[i] + d * dR[i];
    }
}

void KlangmorAudioProcessor::applyBypassCrossfade (juce::AudioBuffer<float>& buffer, int n)
{
    auto& r = bypassRamps;
    float* dry[2] = { dryBuffer.getWritePointer (0), dryBuffer.getWritePointer (1) };
    float* wet[2] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };

    auto crossfade = [&] (FadeRamp& wetRamp, FadeRamp& dryRamp) {
        wetRamp.process (wet, 2, n);
        dryRamp.process (dry, 2, n);
        addInto (buffer, dryBuffer, n);
    };

    if (bypassed)
    {
        if (r.wetFadeOut.isRunning() || r.dryFadeIn.isRunning())
        {
            crossfade (r.wetFadeOut, r.dryFadeIn);
        }
        else
        {
            copyInto (buffer, dryBuffer, n);
            fullyBypassed = true;
        }
    }
    else if (r.wetFadeIn.isRunning() || r.dryFadeOut.isRunning())
    {
        crossfade (r.wetFadeIn, r.dryFadeOut);
    }
}

void KlangmorAudioProcessor::runModule (int moduleId, int n)
{
    switch (moduleId)
    {
        case ModuleId::speaker:
        case ModuleId::microphone:
            runConvolutionModule (moduleId == ModuleId::speaker ? speakerChain : micChain, n);
            break;
        case ModuleId::drive:      runDrive (n); break;
        case ModuleId::compressor: runCompressor (n); break;
        case ModuleId::filter:     runFilter (n); break;
        case ModuleId::noise:      runNoise (n); break;
        default: break;
    }
}
