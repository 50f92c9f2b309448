#pragma once

#include "dsp/FFTBackend.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace torvo
{
// A zeroed heap array. resize always leaves every element at 0.
template <typename T>
class Buffer
{
public:
    Buffer() = default;
    virtual ~Buffer() { delete[] data; }
    Buffer (const Buffer&) = delete;
    Buffer& operator= (const Buffer&) = delete;

    void resize (uint64_t n)
    {
        if (n != size)
        {
            delete[] data;
            data = n > 0 ? new T[(size_t) n] : nullptr;
            size = n;
        }
        clear();
    }

    void clear() noexcept
    {
        for (uint64_t i = 0; i < size; ++i)
            data[i] = T();
    }

    bool empty() const noexcept { return size == 0; }

    // Trades the arrays of two buffers; the double-buffered tail outputs flip this way, copy-free.
    void swapWith (Buffer& other) noexcept
    {
        std::swap (data, other.data);
        std::swap (size, other.size);
    }

    T* data = nullptr;
    uint64_t size = 0;
};

// One complex spectrum as two float arrays, so the multiply-accumulate runs on plain vectors.
struct SplitSpectrum
{
    explicit SplitSpectrum (uint64_t bins = 0) : size (bins)
    {
        re.resize (bins);
        im.resize (bins);
    }

    void clear() noexcept
    {
        re.clear();
        im.clear();
    }

    uint64_t size = 0;
    Buffer<float> re, im;
};

// Uniformly partitioned overlap-add convolver: block B, FFT size 2B, one partition per B samples
// of impulse response. Output follows input with no latency for any call size.
// Threads: init on the building thread before anyone else sees the object; process and reset on
// the one thread that owns the stream at that moment (audio thread or its background helper).
class SingleConvolver
{
public:
    SingleConvolver();
    virtual ~SingleConvolver() = default;

    bool init (int blockSize, const float* ir, int irLength);
    void process (const float* input, float* output, int numSamples);
    void reset();

    bool isReady() const noexcept { return ready.load (std::memory_order_acquire); }

private:
    std::atomic<bool> ready { false };
    std::atomic<bool> busy { false };
    int32_t blockSize = 0;
    int32_t segmentSize = 0;
    int32_t segmentCount = 0;
    uint64_t complexSize = 0;
    int32_t current = 0;
    int32_t inputFill = 0;
    std::vector<std::unique_ptr<SplitSpectrum>> segments;
    std::vector<std::unique_ptr<SplitSpectrum>> irSegments;
    SplitSpectrum preMultiplied, conv;
    Buffer<float> fftBuffer, overlap, inputBuffer;
    std::unique_ptr<details::AudioFFTImpl> fft;
    // Per older partition: IR re, IR im, input re, input im, gathered once per block so the sum
    // over partitions can run bin-block by bin-block with the accumulators in registers.
    std::vector<const float*> partitionPointers;
};

// Three-stage zero-latency convolver: a head partition [0, T) and a first tail [T, 2T) convolved
// in blocks of H on the caller's thread, and the rest [2T, L) convolved in blocks of T, handed over
// once per T samples. In this class the rest is computed in place at the hand-over; Convolver
// moves it to a thread of its own. Both give the same output.
// Threads: init on the building thread; process on the audio thread; reset on the audio thread or
// on a thread that has made sure the audio thread is not inside process.
class DoubleConvolver
{
public:
    DoubleConvolver() = default;
    virtual ~DoubleConvolver() = default;

    bool init (int headBlockSize, int tailBlockSize, const float* ir, int irLength);
    void process (const float* input, float* output, int numSamples);
    // Waits for a running tail step first, so that nothing from before the reset reaches the output.
    void reset();

    bool isReady() const noexcept { return ready.load (std::memory_order_acquire); }
    int getIRLength() const noexcept { return irLength; }
    int getHeadBlockSize() const noexcept { return headBlockSize; }
    int getTailBlockSize() const noexcept { return tailBlockSize; }

protected:
    virtual void startBackgroundProcessing();
    // Returns false when the previous tail step did not finish in time; the hand-over is then
    // skipped rather than touching buffers the helper may still be writing.
    virtual bool waitForBackgroundProcessing() { return true; }

    void computeTail();

    std::atomic<bool> ready { false };
    int32_t irLength = 0;
    int32_t headBlockSize = 0;
    int32_t tailBlockSize = 0;
    int32_t tailInputFill = 0;
    int32_t precalculatedPos = 0;
    SingleConvolver headConvolver, firstTailConvolver, tailConvolver;
    Buffer<float> firstTailOutput, firstTailPrecalculated, tailOutput, tailPrecalculated, tailInput,
        backgroundInput;
    // Set when a reset could not wait for a running tail step: its result belongs to the old
    // stream and is thrown away at the next hand-over.
    bool staleTail = false;
};

class Convolver;

// Computes the long rest of one Convolver, one T-sample block per notification.
// Threads: its own; started and stopped by the owning Convolver's constructor and destructor.
class ConvolverBackgroundThread final : public juce::Thread
{
public:
    explicit ConvolverBackgroundThread (Convolver& ownerToUse);
    ~ConvolverBackgroundThread() override;
    void run() override;

private:
    Convolver& owner;
};

// DoubleConvolver whose rest runs on a "ConvolutionBackground" thread owned from construction to
// destruction. The audio thread hands a full tail block over at each T boundary and picks up the
// previous result, waiting for it (bounded) if the helper is late.
// Threads: as DoubleConvolver; the helper only reads backgroundInput and writes tailOutput between
// a notification and tailDone.
class Convolver final : public DoubleConvolver
{
public:
    Convolver();
    ~Convolver() override;

    // Polling convention for a late helper: at most this many waits of this length, then go on.
    static constexpr int maxTailWaits = 15;
    static constexpr int tailWaitMs = 110;

private:
    friend class ConvolverBackgroundThread;
    void startBackgroundProcessing() override;
    bool waitForBackgroundProcessing() override;

    juce::WaitableEvent tailDone { true };
    std::unique_ptr<ConvolverBackgroundThread> backgroundThread;
};
} // namespace torvo
