/*
 * Streams audio through overlapping windowed FFT frames and alters the spectrum on the way. STFT
 * writes its input into a ring, transforms the latest fftSize samples once per hop and
 * overlap-adds the result, so the output lags by fftSize samples. FFTeffect supplies the spectral
 * modes and blends in a dry signal delayed by the same amount. Size, overlap and window requests
 * wait in atomics until the next process call, which then also empties the rings.
 */
#include "dsp/FFTeffect.h"

#include "dsp/EnableControl.h"

#include <algorithm>
#include <cmath>

STFT::STFT (int numChannels)
    : channels (std::max (1, numChannels)),
      timeFrame ((size_t) maxFftSize),
      freqFrame ((size_t) maxFftSize),
      inputRing ((size_t) (channels * maxFftSize), 0.0f),
      outputRing ((size_t) (channels * maxFftSize), 0.0f),
      window ((size_t) maxFftSize, 0.0f),
      history ((size_t) (channels * historySize), 0.0f)
{
    // One engine per order is built up front, smallest first, so a later size change only picks a
    // pointer and allocates nothing.
    for (int order = minFftOrder; order <= maxFftOrder; ++order)
        engines.push_back (std::make_unique<juce::dsp::FFT> (order));

    setFftSize (1 << minFftOrder);
}

void STFT::requestSettings (int size, int newOverlap, int type) noexcept
{
    pendingSize.store (size, std::memory_order_relaxed);
    pendingOverlap.store (newOverlap, std::memory_order_relaxed);
    pendingWindow.store (type, std::memory_order_relaxed);
    // The release store comes last, so a reader that sees the flag also sees the three values
    // above.
    settingsChanged.store (true, std::memory_order_release);
}

void STFT::setFftSize (int size) noexcept
{
    // Rounds up to a power of two, which the ring masks rely on: 1000 gives 1024, within the
    // smallest and largest order.
    int order = minFftOrder;
    while (order < maxFftOrder && (1 << order) < size)
        ++order;

    fftSize = 1 << order;
    fft = engines[(size_t) (order - minFftOrder)].get();
    std::fill (inputRing.begin(), inputRing.end(), 0.0f);
    std::fill (outputRing.begin(), outputRing.end(), 0.0f);
    std::fill (timeFrame.begin(), timeFrame.end(), juce::dsp::Complex<float> {});
    std::fill (freqFrame.begin(), freqFrame.end(), juce::dsp::Complex<float> {});
    overlap = juce::jlimit (1, fftSize, overlap);
    hop = fftSize / overlap;
    inPos = readPos = hopCount = 0;
    // The first frame lands one hop ahead of the read position; that is what makes the wet delay
    // exactly N samples.
    addPos = hop % fftSize;
    setWindowType (windowType);
}

void STFT::setWindowType (int type) noexcept
{
    windowType = type;
    const int n = fftSize;
    const double denominator = n > 1 ? (double) (n - 1) : 1.0;
    double sum = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * i / denominator;
        double w = 1.0;
        switch (type)
        {
            case triangularWindow: w = 1.0 - std::abs (2.0 * i / denominator - 1.0); break;
            case hannWindow:       w = 0.5 - 0.5 * std::cos (phase); break;
            case hammingWindow:    w = 0.54 - 0.46 * std::cos (phase); break;
            default:               break;
        }
        window[(size_t) i] = (float) w;
        sum += (float) w;
    }

    // Brings the overlap-add to about unity: a Hamming window sums to about 0.54 n, so four
    // overlapping frames add up to about 2.16 and the gain is about 0.46. A zero sum gives gain 0
    // instead of a division by zero.
    windowGain = (overlap > 0 && sum > 0.0) ? (float) (n / (overlap * sum)) : 0.0f;
}

void STFT::clear() noexcept
{
    // setFftSize leaves the history alone, so the dry delay keeps its past across a size change; a
    // full clear must wipe it here.
    std::fill (history.begin(), history.end(), 0.0f);
    historyPos = 0;
    setFftSize (fftSize);
}

void STFT::applyPendingSettings() noexcept
{
    if (! settingsChanged.exchange (false, std::memory_order_acquire))
        return;

    // Overlap and window type go in first because setFftSize derives the hop and the window table
    // from them.
    overlap = std::max (1, pendingOverlap.load (std::memory_order_relaxed));
    windowType = pendingWindow.load (std::memory_order_relaxed);
    setFftSize (pendingSize.load (std::memory_order_relaxed));
}

void STFT::processBlock (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    float* data[8] {};
    const int usable = std::min ({ channels, buffer.getNumChannels(), 8 });
    if (usable < channels)
        return; // the engine's positions are shared by all channels; half a frame set is no use

    for (int c = 0; c < usable; ++c)
        data[c] = buffer.getWritePointer (c);

    process (data, nullptr, std::min (numSamples, buffer.getNumSamples()));
}

void STFT::process (float* const* channelData, float* const* delayedInput, int numSamples) noexcept
{
    applyPendingSettings();

    if (numSamples <= 0)
        return;

    const int n = fftSize;
    const int mask = n - 1;
    const int historyMask = historySize - 1;
    int in = inPos, add = addPos, read = readPos, count = hopCount, hist = historyPos;

    // Each channel starts from the same stored positions, which are written back after the last
    // one; carrying them over between channels would shift the channels against each other.
    for (int c = 0; c < channels; ++c)
    {
        in = inPos; add = addPos; read = readPos; count = hopCount; hist = historyPos;
        float* const x = channelData[c];
        float* const input = inputRing.data() + (size_t) c * maxFftSize;
        float* const output = outputRing.data() + (size_t) c * maxFftSize;
        float* const past = history.data() + (size_t) c * historySize;
        float* const delayedOut = delayedInput != nullptr ? delayedInput[c] : nullptr;

        for (int i = 0; i < numSamples; ++i)
        {
            const float sample = x[i];
            past[hist] = sample;
            // The mask wraps a negative index, so this reads the sample stored n steps ago.
            // historySize must be a power of two above n; at n itself the sample just written
            // would come back.
            if (delayedOut != nullptr)
                delayedOut[i] = past[(hist - n) & historyMask];
            hist = (hist + 1) & historyMask;

            input[in] = sample;
            in = (in + 1) & mask;

            x[i] = output[read];
            // Frames are added into this ring, so a slot left uncleared would sound again one lap
            // later.
            output[read] = 0.0f;
            read = (read + 1) & mask;

            if (++count >= hop)
            {
                count = 0;
                for (int k = 0; k < n; ++k)
                    timeFrame[(size_t) k] = { input[(in + k) & mask] * window[(size_t) k], 0.0f };

                processFrame();

                // Here add equals read. With n = 1024 and hop = 256 the first frame starts at slot
                // 256, the next to be played, and its newest sample, at k = 1023, comes out 1024
                // samples after it went in.
                for (int k = 0; k < n; ++k)
                    output[(add + k) & mask] += timeFrame[(size_t) k].real() * windowGain;
                add = (add + hop) & mask;
            }
        }

        // The overlap-add comes back at about unity; the doubling is part of the effects' voice.
        juce::FloatVectorOperations::multiply (x, 2.0f, numSamples);
    }

    inPos = in; addPos = add; readPos = read; hopCount = count; historyPos = hist;
}

void STFT::forwardTransform() noexcept
{
    // JUCE's fallback engine guards each call with a spin lock; every engine here belongs to one
    // audio thread, so that lock is never contended and never waits.
    fft->perform (timeFrame.data(), freqFrame.data(), false);
}

void STFT::inverseTransform() noexcept
{
    fft->perform (freqFrame.data(), timeFrame.data(), true);
}

void STFT::processFrame() noexcept
{
    forwardTransform();
    for (int i = 0; i < fftSize; ++i)
    {
        auto& bin = freqFrame[(size_t) i];
        bin = std::polar (std::abs (bin), std::arg (bin));
    }
    inverseTransform();
}

//==============================================================================
FFTeffect::FFTeffect() : STFT (2)
{
    dry.setSize (2, chunkSize);
    delayed.setSize (2, chunkSize);
}

void FFTeffect::prepare (double sampleRate, int blockSize)
{
    mix.setTargetValue (pendingMix.load (std::memory_order_relaxed));
    mix.reset (sampleRate > 0.0 ? sampleRate : 44100.0, LinearSmoother::defaultRampSeconds);

    chunkSize = std::max (1, blockSize);
    dry.setSize (2, chunkSize);
    delayed.setSize (2, chunkSize);
    dry.clear();
    delayed.clear();

    // A new session starts from silence rather than from the last session's frames.
    requestSettings (getCurrentFftSize(), 4, hammingWindow);
    // This wipes the history and rings at the size still in force; the request above is applied by
    // the next process call.
    clear();
}

void FFTeffect::reset() noexcept
{
    mix.setTargetValue (pendingMix.load (std::memory_order_relaxed));
    mix.snapToTarget();
    clear();
}

void FFTeffect::setSizeFromParameter (float x) noexcept
{
    // Truncation gives eight steps: 0.5 becomes 3, a frame eight times the smallest, and the top
    // step is reached only at 1.
    const int size = 1 << (minFftOrder + (int) (7.0f * juce::jlimit (0.0f, 1.0f, x)));
    if (size == currentSize.load (std::memory_order_relaxed))
        return;

    currentSize.store (size, std::memory_order_relaxed);
    requestSettings (size, 4, hammingWindow);
}

void FFTeffect::processFrame() noexcept
{
    forwardTransform();

    const int n = getFftSize();
    if (mode == robotizationMode)
    {
        for (int i = 0; i < n; ++i)
        {
            auto& bin = freqFrame[(size_t) i];
            // With zero phase in each bin the partials line up at the first sample of the frame,
            // which gives one pulse per hop: at 44100 Hz and a hop of 256, a pitch of about 172
            // Hz.
            bin = { std::hypot (bin.real(), bin.imag()), 0.0f };
        }
    }
    else if (mode == quantizationMode)
    {
        for (int i = 0; i < n; ++i)
        {
            auto& bin = freqFrame[(size_t) i];
            // Even bins lose their real part and odd ones have it cut toward zero, so 2.7 becomes
            // 2 and -0.6 becomes 0. Bins i and n - i share parity, so the mirror symmetry holds
            // and the inverse stays real apart from rounding.
            bin = { (i & 1) != 0 ? std::trunc (bin.real()) : 0.0f, bin.imag() };
        }
    }

    inverseTransform();
}

void FFTeffect::processWithMix (juce::AudioBuffer<float>& buffer, int numSamples, torvo::EnableControl* enable) noexcept
{
    if (enable != nullptr)
        processWithMix (buffer, numSamples, enable->getValueSmoother());
}

void FFTeffect::processWithMix (juce::AudioBuffer<float>& buffer, int numSamples, LinearSmoother& enable) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    mix.setTargetValue (pendingMix.load (std::memory_order_relaxed));
    numSamples = std::min (numSamples, buffer.getNumSamples());

    // Longer blocks are split to fit the scratch buffers: 1200 samples with chunkSize 512 run as
    // 512, 512 and 176.
    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = std::min (chunkSize, numSamples - start);
        float* const io[2] = { buffer.getWritePointer (0) + start, buffer.getWritePointer (1) + start };
        float* const dryIn[2] = { dry.getWritePointer (0), dry.getWritePointer (1) };
        float* const dryOut[2] = { delayed.getWritePointer (0), delayed.getWritePointer (1) };

        if (enable.isRamping())
        {
            for (int c = 0; c < 2; ++c)
                std::copy (io[c], io[c] + n, dryIn[c]);

            process (io, dryOut, n);

            for (int i = 0; i < n; ++i)
            {
                const float e = enable.getNextValue();
                const float m = mix.getNextValue();
                // The off side is the undelayed input, while the on side mixes wet with delayed
                // dry: e = 0.5 and m = 0.5 give a quarter wet, a quarter delayed dry and half
                // input.
                for (int c = 0; c < 2; ++c)
                    io[c][i] = e * (m * io[c][i] + (1.0f - m) * dryOut[c][i]) + (1.0f - e) * dryIn[c][i];
            }
        }
        else if (enable.getNextValue() > 0.0f)
        {
            process (io, dryOut, n);

            for (int i = 0; i < n; ++i)
            {
                const float m = mix.getNextValue();
                for (int c = 0; c < 2; ++c)
                    io[c][i] = m * io[c][i] + (1.0f - m) * dryOut[c][i];
            }
        }
        else
        {
            // The engine runs on a copy while off, so the buffer stays untouched and the rings and
            // history hold current audio at switch-on.
            for (int c = 0; c < 2; ++c)
                std::copy (io[c], io[c] + n, dryIn[c]);

            process (dryIn, nullptr, n);
            // Nobody hears the mix while off; landing it now means switching on starts from the
            // mix the user set rather than from a ramp that stalled.
            mix.snapToTarget();
        }
    }
}
