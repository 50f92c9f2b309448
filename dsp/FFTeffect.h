#pragma once

#include "dsp/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>
#include <vector>

namespace torvo
{
class EnableControl;
}

// Short-time Fourier engine: windowed frames every hop samples, a per-frame spectral operation
// and overlap-add with no synthesis window. The wet path is delayed by exactly the FFT size N.
// It also keeps a history of its input so owners can take the dry signal delayed by the same N:
// that way a mix of wet and dry never shows the same event twice.
// Every FFT size from 32 to 4096 is built at construction, so a size change on the audio thread
// only selects an engine and clears buffers; it never allocates.
// Threads: construction on the owner's thread; requestSettings from any thread (atomic hand-over,
// picked up at the start of the next block); everything else on the audio thread.
class STFT
{
public:
    static constexpr int minFftOrder = 5;
    static constexpr int maxFftOrder = 12;
    static constexpr int maxFftSize = 1 << maxFftOrder;

    enum WindowType { rectangularWindow = 0, triangularWindow = 1, hannWindow = 2, hammingWindow = 3 };

    explicit STFT (int numChannels);
    virtual ~STFT() = default;

    // Takes effect at the start of the next processed block and restarts the engine empty, so the
    // first N wet samples after a change are silent.
    void requestSettings (int fftSize, int overlap, int windowType) noexcept;

    // Audio thread. Sizes outside 32 … 4096 or not a power of two are moved to the nearest valid one.
    void setFftSize (int size) noexcept;
    void setWindowType (int type) noexcept;

    // Clears frames, rings and the dry history (while processing is stopped, or on the audio thread).
    void clear() noexcept;

    // Processes the buffer's first min(channels, buffer channels) channels in place.
    void processBlock (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    // The same on raw channel pointers; delayedInput, when not null, receives each channel's input
    // delayed by the FFT size (the dry path that lines up with the wet one).
    void process (float* const* channelData, float* const* delayedInput, int numSamples) noexcept;

    int getFftSize() const noexcept { return fftSize; }
    int getHopSize() const noexcept { return hop; }
    int getNumChannels() const noexcept { return channels; }

protected:
    // The base operation is a magnitude/phase round trip, which leaves the spectrum as it was.
    virtual void processFrame() noexcept;

    void forwardTransform() noexcept;  // timeFrame → freqFrame, unscaled
    void inverseTransform() noexcept;  // freqFrame → timeFrame, scaled by 1/N

    std::vector<juce::dsp::Complex<float>> timeFrame, freqFrame;

private:
    void applyPendingSettings() noexcept;

    const int channels;
    std::vector<std::unique_ptr<juce::dsp::FFT>> engines; // index: order − minFftOrder
    juce::dsp::FFT* fft = nullptr;
    int fftSize = 0;

    std::vector<float> inputRing, outputRing; // channels × maxFftSize, channel c at c × maxFftSize
    std::vector<float> window;
    int overlap = 4, hop = 8;
    int windowType = hammingWindow;
    float windowGain = 0.0f;
    int inPos = 0, addPos = 0, readPos = 0, hopCount = 0;

    // Twice the largest size, so a delay of N is always a masked read.
    static constexpr int historySize = 2 * maxFftSize;
    std::vector<float> history;
    int historyPos = 0;

    std::atomic<bool> settingsChanged { false };
    std::atomic<int> pendingSize { 32 }, pendingOverlap { 4 }, pendingWindow { hammingWindow };
};

// Drive types "Robotization" (mode 0: every bin's phase is discarded, so each frame becomes a
// zero-phase pulse repeated every hop: a monotone buzz at rate / hop) and "Quantization" (mode 2:
// real parts truncated to whole numbers on odd bins, zeroed on even ones).
// The dry share of the mix is delayed by the FFT size like the wet one, and the latency getter
// reports that size, so the processor's own dry path lines up with both.
// Threads: construction and prepare on the owner's thread with processing stopped; setMix and
// setSizeFromParameter from any thread (atomic hand-over); processWithMix on the audio thread;
// getLatencySamples from any thread.
class FFTeffect : public STFT
{
public:
    enum Mode { robotizationMode = 0, quantizationMode = 2 };

    FFTeffect();

    void setMode (int newMode) noexcept { mode = newMode; }
    int getMode() const noexcept { return mode; }

    void prepare (double sampleRate, int blockSize);
    // Silence in every frame and ring, the mix at its target: as freshly prepared. Never allocates.
    void reset() noexcept;

    // The size 2^(5 + int(7·x)): 32 … 4096 for x from 0 to 1.
    void setSizeFromParameter (float x) noexcept;
    void setMix (float newMix) noexcept { pendingMix.store (newMix, std::memory_order_relaxed); }

    int getCurrentFftSize() const noexcept { return currentSize.load (std::memory_order_relaxed); }
    int getLatencySamples() const noexcept { return getCurrentFftSize(); }

    // The drive module's call: wet/dry mix and the enable crossfade. At rest off the buffer is left
    // untouched, but the engine keeps running on a copy so that switching on fades into the live
    // signal instead of audio left over from the last time it was on.
    void processWithMix (juce::AudioBuffer<float>& buffer, int numSamples, torvo::EnableControl* enable) noexcept;
    void processWithMix (juce::AudioBuffer<float>& buffer, int numSamples, LinearSmoother& enable) noexcept;

protected:
    void processFrame() noexcept override;

private:
    int mode = robotizationMode;
    std::atomic<int> currentSize { 32 };
    std::atomic<float> pendingMix { 0.01f };
    LinearSmoother mix;

    int chunkSize = 512;
    juce::AudioBuffer<float> dry, delayed;
};
