#include "dsp/PartitionedConvolver.h"

#include "dsp/PromptThreadStop.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace torvo
{
namespace
{
constexpr float silenceThreshold = 1.0e-6f;

int nextPowerOfTwo (int value)
{
    int p = 1;
    while (p < value)
        p <<= 1;
    return p;
}

// acc += a * b over split complex arrays; written so the compiler vectorises it.
void multiplyAccumulate (SplitSpectrum& acc, const SplitSpectrum& a, const SplitSpectrum& b, size_t bins) noexcept
{
    float* __restrict accRe = acc.re.data;
    float* __restrict accIm = acc.im.data;
    const float* __restrict aRe = a.re.data;
    const float* __restrict aIm = a.im.data;
    const float* __restrict bRe = b.re.data;
    const float* __restrict bIm = b.im.data;

    for (size_t i = 0; i < bins; ++i)
    {
        accRe[i] += aRe[i] * bRe[i] - aIm[i] * bIm[i];
        accIm[i] += aRe[i] * bIm[i] + aIm[i] * bRe[i];
    }
}

// acc = sum over partitions of a * b, for `count` partitions given as four pointers each. Blocks of
// bins are summed over all partitions before they are stored, so the accumulators stay in
// registers instead of going through memory once per partition.
void sumOfProducts (float* __restrict accRe, float* __restrict accIm, const float* const* partitions, int count,
                    size_t bins) noexcept
{
    constexpr size_t blockBins = 8;
    size_t b = 0;
    for (; b + blockBins <= bins; b += blockBins)
    {
        float re[blockBins] = {}, im[blockBins] = {};
        for (int p = 0; p < count; ++p)
        {
            const float* __restrict aRe = partitions[4 * p] + b;
            const float* __restrict aIm = partitions[4 * p + 1] + b;
            const float* __restrict bRe = partitions[4 * p + 2] + b;
            const float* __restrict bIm = partitions[4 * p + 3] + b;
            for (size_t j = 0; j < blockBins; ++j)
            {
                re[j] += aRe[j] * bRe[j] - aIm[j] * bIm[j];
                im[j] += aRe[j] * bIm[j] + aIm[j] * bRe[j];
            }
        }
        for (size_t j = 0; j < blockBins; ++j)
        {
            accRe[b + j] = re[j];
            accIm[b + j] = im[j];
        }
    }

    for (; b < bins; ++b)
    {
        float re = 0.0f, im = 0.0f;
        for (int p = 0; p < count; ++p)
        {
            const float aRe = partitions[4 * p][b], aIm = partitions[4 * p + 1][b];
            const float bRe = partitions[4 * p + 2][b], bIm = partitions[4 * p + 3][b];
            re += aRe * bRe - aIm * bIm;
            im += aRe * bIm + aIm * bRe;
        }
        accRe[b] = re;
        accIm[b] = im;
    }
}

void waitWhileBusy (const std::atomic<bool>& busy)
{
    for (int i = 0; i < Convolver::maxTailWaits && busy.load (std::memory_order_acquire); ++i)
        juce::Thread::sleep (Convolver::tailWaitMs);
}
} // namespace

//==============================================================================
SingleConvolver::SingleConvolver() : fft (details::makeAudioFFT()) {}

bool SingleConvolver::init (int newBlockSize, const float* ir, int irLength)
{
    waitWhileBusy (busy);

    blockSize = std::max (1, newBlockSize);
    segmentSize = 2 * blockSize;
    irLength = std::max (0, irLength);
    segmentCount = (int32_t) std::ceil ((float) irLength / (float) blockSize);
    complexSize = (uint64_t) blockSize + 1;

    fft->init ((size_t) segmentSize);
    fftBuffer.resize ((uint64_t) segmentSize);

    segments.clear();
    irSegments.clear();
    for (int i = 0; i < segmentCount; ++i)
        segments.push_back (std::make_unique<SplitSpectrum> (complexSize));

    for (int i = 0; i < segmentCount; ++i)
    {
        const int offset = i * blockSize;
        const int count = std::min (blockSize, irLength - offset);
        fftBuffer.clear();
        std::memcpy (fftBuffer.data, ir + offset, sizeof (float) * (size_t) count);
        auto spectrum = std::make_unique<SplitSpectrum> (complexSize);
        fft->fft (fftBuffer.data, spectrum->re.data, spectrum->im.data);
        irSegments.push_back (std::move (spectrum));
    }

    preMultiplied.size = complexSize;
    preMultiplied.re.resize (complexSize);
    preMultiplied.im.resize (complexSize);
    conv.size = complexSize;
    conv.re.resize (complexSize);
    conv.im.resize (complexSize);
    partitionPointers.assign ((size_t) std::max (0, 4 * (segmentCount - 1)), nullptr);
    overlap.resize ((uint64_t) blockSize);
    inputBuffer.resize ((uint64_t) blockSize);
    fftBuffer.clear();

    current = 0;
    inputFill = 0;
    ready.store (true, std::memory_order_release);
    return true;
}

void SingleConvolver::process (const float* input, float* output, int numSamples)
{
    if (segmentCount == 0 || ! ready.load (std::memory_order_acquire) || numSamples < 1)
        return;

    juce::ScopedNoDenormals noDenormals;

    const auto bins = (size_t) complexSize;
    const auto B = (size_t) blockSize;
    int done = 0;

    while (done < numSamples)
    {
        const int fillAtStart = inputFill;
        const int k = std::min (numSamples - done, blockSize - inputFill);

        std::memcpy (inputBuffer.data + inputFill, input + done, sizeof (float) * (size_t) k);

        std::memcpy (fftBuffer.data, inputBuffer.data, sizeof (float) * B);
        std::memset (fftBuffer.data + B, 0, sizeof (float) * B);
        auto& segment = *segments[(size_t) current];
        fft->fft (fftBuffer.data, segment.re.data, segment.im.data);

        // The older partitions only change once per block, so their sum is kept between calls.
        if (fillAtStart == 0)
        {
            const float** ptr = partitionPointers.data();
            for (int i = 1; i < segmentCount; ++i)
            {
                const auto& irPart = *irSegments[(size_t) i];
                const auto& inPart = *segments[(size_t) ((current + i) % segmentCount)];
                *ptr++ = irPart.re.data;
                *ptr++ = irPart.im.data;
                *ptr++ = inPart.re.data;
                *ptr++ = inPart.im.data;
            }
            sumOfProducts (preMultiplied.re.data, preMultiplied.im.data, partitionPointers.data(),
                           segmentCount - 1, bins);
        }

        std::memcpy (conv.re.data, preMultiplied.re.data, sizeof (float) * bins);
        std::memcpy (conv.im.data, preMultiplied.im.data, sizeof (float) * bins);
        multiplyAccumulate (conv, segment, *irSegments[0], bins);

        fft->ifft (fftBuffer.data, conv.re.data, conv.im.data);

        for (int j = 0; j < k; ++j)
            output[done + j] = fftBuffer.data[inputFill + j] + overlap.data[inputFill + j];

        inputFill += k;
        done += k;

        if (inputFill == blockSize)
        {
            inputBuffer.clear();
            inputFill = 0;
            std::memcpy (overlap.data, fftBuffer.data + B, sizeof (float) * B);
            current = current > 0 ? current - 1 : segmentCount - 1;
        }
    }
}

void SingleConvolver::reset()
{
    const bool wasReady = ready.exchange (false, std::memory_order_acq_rel);
    busy.store (true, std::memory_order_release);

    for (auto& s : segments)
        s->clear();
    fftBuffer.clear();
    overlap.clear();
    inputBuffer.clear();
    preMultiplied.clear();
    conv.clear();
    current = 0;
    inputFill = 0;

    ready.store (wasReady, std::memory_order_release);
    busy.store (false, std::memory_order_release);
}

//==============================================================================
bool DoubleConvolver::init (int newHeadBlockSize, int newTailBlockSize, const float* ir, int len)
{
    ready.store (false, std::memory_order_release);

    // A silent tail would cost partitions and produce nothing.
    while (len > 0 && std::abs (ir[len - 1]) < silenceThreshold)
        --len;
    if (len <= 0)
        return true;

    irLength = len;
    const int H = nextPowerOfTwo (std::max (1, newHeadBlockSize));
    const int T = nextPowerOfTwo (std::max (1, newTailBlockSize));
    headBlockSize = H;
    tailBlockSize = T;

    headConvolver.init (H, ir, std::min (len, T));

    if (len > T)
    {
        firstTailConvolver.init (H, ir + T, std::min (T, len - T));
        firstTailOutput.resize ((uint64_t) T);
        firstTailPrecalculated.resize ((uint64_t) T);
    }

    if (len > 2 * T)
    {
        tailConvolver.init (T, ir + 2 * T, len - 2 * T);
        tailOutput.resize ((uint64_t) T);
        tailPrecalculated.resize ((uint64_t) T);
        backgroundInput.resize ((uint64_t) T);
    }

    if (! firstTailPrecalculated.empty() || ! tailPrecalculated.empty())
        tailInput.resize ((uint64_t) T);

    tailInputFill = 0;
    precalculatedPos = 0;
    ready.store (true, std::memory_order_release);
    return true;
}

void DoubleConvolver::process (const float* input, float* output, int numSamples)
{
    if (! ready.load (std::memory_order_acquire) || numSamples < 1)
        return;

    headConvolver.process (input, output, numSamples);

    if (tailInput.empty())
        return;

    juce::ScopedNoDenormals noDenormals;

    const int H = headBlockSize;
    const int T = tailBlockSize;
    int done = 0;

    while (done < numSamples)
    {
        const int c = std::min (numSamples - done, H - (tailInputFill % H));
        float* out = output + done;

        if (! firstTailPrecalculated.empty())
        {
            const float* pre = firstTailPrecalculated.data + precalculatedPos;
            for (int j = 0; j < c; ++j)
                out[j] += pre[j];
        }
        if (! tailPrecalculated.empty())
        {
            const float* pre = tailPrecalculated.data + precalculatedPos;
            for (int j = 0; j < c; ++j)
                out[j] += pre[j];
        }
        precalculatedPos += c;

        std::memcpy (tailInput.data + tailInputFill, input + done, sizeof (float) * (size_t) c);
        tailInputFill += c;
        done += c;

        if (! firstTailPrecalculated.empty() && tailInputFill % H == 0)
        {
            const int start = tailInputFill - H;
            firstTailConvolver.process (tailInput.data + start, firstTailOutput.data + start, H);
            if (tailInputFill == T)
                firstTailOutput.swapWith (firstTailPrecalculated);
        }

        if (! tailPrecalculated.empty() && tailInputFill == T
            && backgroundInput.size == (uint64_t) T && tailOutput.size == (uint64_t) T)
        {
            if (waitForBackgroundProcessing())
            {
                if (staleTail)
                {
                    tailOutput.clear();
                    staleTail = false;
                }
                tailOutput.swapWith (tailPrecalculated);
                std::memcpy (backgroundInput.data, tailInput.data, sizeof (float) * (size_t) T);
                startBackgroundProcessing();
            }
            else
            {
                // The helper is still on an older block: play no rest this time rather than
                // repeating the last one, and drop the late result when it arrives.
                tailPrecalculated.clear();
                staleTail = true;
            }
        }

        if (tailInputFill == T)
        {
            tailInputFill = 0;
            precalculatedPos = 0;
        }
    }
}

void DoubleConvolver::reset()
{
    const bool tailIdle = waitForBackgroundProcessing();
    const bool wasReady = ready.exchange (false, std::memory_order_acq_rel);

    headConvolver.reset();
    firstTailConvolver.reset();
    firstTailOutput.clear();
    firstTailPrecalculated.clear();
    tailPrecalculated.clear();
    tailInput.clear();

    if (tailIdle)
    {
        tailConvolver.reset();
        tailOutput.clear();
        backgroundInput.clear();
        staleTail = false;
    }
    else
    {
        staleTail = true;
    }

    ready.store (wasReady, std::memory_order_release);
    tailInputFill = 0;
    precalculatedPos = 0;
}

void DoubleConvolver::computeTail()
{
    tailConvolver.process (backgroundInput.data, tailOutput.data, tailBlockSize);
}

void DoubleConvolver::startBackgroundProcessing()
{
    computeTail();
}

//==============================================================================
ConvolverBackgroundThread::ConvolverBackgroundThread (Convolver& ownerToUse)
    : juce::Thread ("ConvolutionBackground"), owner (ownerToUse)
{
}

ConvolverBackgroundThread::~ConvolverBackgroundThread()
{
    signalThreadShouldExit();
    notify();
    stopWokenThread (*this, 1000);
}

void ConvolverBackgroundThread::run()
{
    while (! threadShouldExit())
    {
        wait (-1);
        if (threadShouldExit())
            break;

        owner.computeTail();
        owner.tailDone.signal();
    }
}

//==============================================================================
Convolver::Convolver()
{
    backgroundThread = std::make_unique<ConvolverBackgroundThread> (*this);
    backgroundThread->startThread (juce::Thread::Priority::highest);
    tailDone.signal();
}

Convolver::~Convolver()
{
    backgroundThread.reset();
}

void Convolver::startBackgroundProcessing()
{
    tailDone.reset();
    backgroundThread->notify();
}

bool Convolver::waitForBackgroundProcessing()
{
    for (int i = 0; i < maxTailWaits; ++i)
        if (tailDone.wait (tailWaitMs))
            return true;
    return false;
}
} // namespace torvo
