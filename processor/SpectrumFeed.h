#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

// The hand-over of one chain's signal to its EQ window's spectrum display. The processor owns one
// per convolution chain, so it outlives every editor; the display attaches while its window is
// shown. One block of 2048 samples at a time crosses: the audio thread fills it and raises the
// ready flag (release), the message thread transforms it in place and clears the flag (release).
// A full FIFO found while a block is still pending is dropped, never queued.
// Threads: pushBuffer on the audio thread (no lock, no allocation); everything else on the
// message thread, except setSampleRate (the host's preparation thread).
class SpectrumFeed
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;

    void pushBuffer (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    // The display switches the feed on while it is shown; pushes are ignored otherwise.
    void setActive (bool shouldBeActive) noexcept { active.store (shouldBeActive, std::memory_order_release); }
    bool isActive() const noexcept { return active.load (std::memory_order_acquire); }

    // The pending block (2 x fftSize floats, the second half zero) while isBlockReady(); the
    // message thread may transform it in place and then calls releaseBlock().
    bool isBlockReady() const noexcept { return ready.load (std::memory_order_acquire); }
    float* getBlock() noexcept { return block.data(); }
    void releaseBlock() noexcept { ready.store (false, std::memory_order_release); }

    void setSampleRate (double rate) noexcept { sampleRate.store (rate, std::memory_order_relaxed); }
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }

private:
    std::array<float, fftSize> fifo {};
    std::array<float, 2 * fftSize> block {};
    int fifoIndex = 0;
    std::atomic<bool> ready { false };
    std::atomic<bool> active { false };
    std::atomic<double> sampleRate { 44100.0 };
};
