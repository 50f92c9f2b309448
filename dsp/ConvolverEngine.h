#pragma once

#include "dsp/FadeRamp.h"
#include "dsp/LinearSmoother.h"
#include "dsp/PartitionedConvolver.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace torvo
{
// Fade-in and fade-out shaping of an impulse response, read by the rebuild thread while the
// parameter side may store new values, hence atomic.
struct ImpulseEnvelope
{
    std::atomic<float> fadeInLength { 0.0f };
    std::atomic<float> fadeInShape { 0.5f };
    std::atomic<float> fadeOutStart { 1.0f };
    std::atomic<float> fadeOutShape { 0.5f };
    std::atomic<float> rangeDb { 80.0f };

    void apply (juce::AudioBuffer<float>& buffer) const;
};

// The left and right convolvers of one impulse response, swapped in and out as one unit.
struct ConvolverPair
{
    Convolver left, right;
};

// One stereo impulse-response convolution: decodes an embedded WAV, normalises it by its energy,
// trims, pitches and resamples it, and convolves the chain's stereo buffer with it. A pitch change
// is rebuilt on the "ConvolverEngineParameters" thread, hidden behind a 25 ms fade-out and fade-in.
// Threads: processBlock, setParameters and clearConvolvers on the audio thread (the message thread
// while the host is stopped); loadImpulseResponse, setImpulseResponse and unloadImpulseResponse on
// a loader, message or preparation thread (or inline on the audio thread); builds on the caller of
// a load or on the engine's own thread. Listeners get change messages on the message thread.
class ConvolverEngine final : public juce::Thread, public juce::ChangeBroadcaster
{
public:
    ConvolverEngine();
    ~ConvolverEngine() override;

    // Decodes the WAV bytes (read at once, not kept) and builds on the calling thread. Returns
    // false, leaving the engine unloaded or untouched, when the engine stayed busy or the data
    // does not decode. gain <= 0 asks for energy normalisation.
    bool loadImpulseResponse (const void* data, size_t size, double hostSampleRate, int blockSize,
                              float gain, float irGain, float pitch, float trimStart, float trimEnd,
                              float fadeInLength, float fadeInShape, float fadeOutStart, float fadeOutShape);

    bool setImpulseResponse (const juce::AudioBuffer<float>& ir, double fileSampleRate, double hostSampleRate,
                             int blockSize, float gain, float irGain, float pitch, float trimStart, float trimEnd,
                             float fadeInLength, float fadeInShape, float fadeOutStart, float fadeOutShape);

    // How much the IR pitch control stretches the response: 1 at the centre, 0.5 at the top (an
    // octave up) and 8 at the bottom (three octaves down); the sound moves by 1 / this factor.
    static double lengthFactorForPitch (float pitch) noexcept { return pitch > 0.5f ? 1.5 - pitch : 8.0 - 14.0 * pitch; }

    // Arms a debounced rebuild when any value changed; sends one change message once they settle.
    void setParameters (float irGain, float pitch, float trimStart, float trimEnd, float fadeInLength,
                        float fadeInShape, float fadeOutStart, float fadeOutShape);

    // Drops the impulse response; the engine then passes audio through unchanged.
    void unloadImpulseResponse();

    // Convolves channels 0 and 1 in place; leaves the buffer untouched while unloaded.
    void processBlock (juce::AudioBuffer<float>& buffer, int numSamples);

    // Resets both convolvers and ends any rebuild fade, e.g. on a host reset or a model change.
    void clearConvolvers();

    // Counts the changes the engine also broadcasts (a load, an unload, settled parameters). The
    // parameter change comes from the audio thread, where a registered change listener would turn
    // it into a message post; the interface polls this count instead and never listens. Any thread.
    uint32_t getChangeCount() const noexcept { return changeCount.load (std::memory_order_relaxed); }

    // Read by the processor's model-change machine.
    std::atomic<bool> loaded { false };   // an impulse response is in use
    std::atomic<bool> busy { false };     // a decode or build owns the engine
    std::atomic<bool> clearing { false }; // clearConvolvers is resetting the convolvers
    std::atomic<int32_t> state { -1 };    // rebuild machine: -1 idle, 0 due, 1 fading out, 2 building, 3 fading in

    // Inspection for tests and tools; not for the audio thread, and only while no build runs.
    const juce::AudioBuffer<float>& getPreparedIR() const noexcept { return preparedIR; }
    double getNormalisationGain() const noexcept { return normalisationGain; }
    int getHeadBlockSize() const noexcept { return headBlockSize; }
    int getTailBlockSize() const noexcept { return tailBlockSize; }
    bool isBuilt() const noexcept { return built.load(); }
    bool isRebuildRunning() const noexcept { return rebuildRequested.load() || rebuildActive.load(); }

    static constexpr int maxBusyWaits = 15;
    static constexpr int busyWaitMs = 110;
    static constexpr double rebuildFadeSeconds = 0.025;
    static constexpr int workBufferLength = 4096;

private:
    std::atomic<uint32_t> changeCount { 0 };
    void announceChange()
    {
        changeCount.fetch_add (1, std::memory_order_relaxed);
        sendChangeMessage();
    }

    void run() override;

    bool acquireBusy (bool onRebuildThread);
    bool shouldAbandon (bool onRebuildThread) const;
    bool prepareAndBuild (const juce::AudioBuffer<float>& ir, double fileRate, double hostRate, int newBlockSize,
                          float gain, const std::array<float, 8>& parameters);
    bool buildConvolvers (bool onRebuildThread);
    void markBuildFinished();
    void storeParameters (const std::array<float, 8>& parameters);
    void cancelRebuild (int timeoutMs);
    void requestRebuild();
    void installConvolvers (std::unique_ptr<ConvolverPair> next);
    bool waitForAudioToLeave();
    void resetInstalledConvolvers();
    void resampleImpulseResponse (const juce::AudioBuffer<float>& source, double sourceRate,
                                  juce::AudioBuffer<float>& destination, double destinationRate);
    void resampleChannels (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination,
                           double speedRatio, int length);

    static constexpr int32_t noCountdown = -9999999;

    std::atomic<int32_t> rebuildCountdown { noCountdown };
    FadeRamp fadeIn, fadeOut;
    // Atomic because setParameters reads it outside processBlock while a load may store it.
    std::atomic<double> hostSampleRate { 44100.0 };
    double fileSampleRate = 44100.0;
    int32_t blockSize = 0, numChannels = 0, irLength = 0;
    int32_t headBlockSize = 256, tailBlockSize = 512;
    LinearSmoother outputGain;
    double normalisationGain = 1.0;
    juce::AudioBuffer<float> sourceIR, preparedIR, workBuffer, decodeBuffer;
    std::atomic<bool> built { false };
    std::atomic<bool> notifyPending { true };

    // The installed convolvers. The audio thread reads the pointer inside processBlock only; a new
    // pair is published with one exchange and the old one is freed (off the audio thread) once
    // the audio thread has left processBlock, so it can never be inside a deleted convolver.
    std::atomic<ConvolverPair*> convolvers { nullptr };
    std::vector<std::unique_ptr<ConvolverPair>> retired; // pairs the audio thread did not release in time
    // Odd while the audio thread is inside processBlock.
    std::atomic<uint32_t> audioEpoch { 0 };

    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioFormatManager formatManager;
    std::array<juce::LagrangeInterpolator, 2> interpolators;
    ImpulseEnvelope envelope;
    // irGain, pitch, trimStart, trimEnd, fadeInLength, fadeInShape, fadeOutStart, fadeOutShape
    std::array<std::atomic<float>, 8> buildParameters;
    int32_t tailMinimum = 8192;

    // Rebuild hand-over to the engine thread: requested by the audio thread, active while the
    // thread builds, abandoned on request (a newer load, an unload, destruction).
    std::atomic<bool> rebuildRequested { false };
    std::atomic<bool> rebuildActive { false };
    std::atomic<bool> abandonRequested { false };
};
} // namespace torvo
