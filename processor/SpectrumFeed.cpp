/*
 * Averages the first two channels into a FIFO and hands full blocks to the display.
 */
#include "processor/SpectrumFeed.h"

#include <algorithm>

void SpectrumFeed::pushBuffer (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (! active.load (std::memory_order_acquire) || buffer.getNumChannels() < 2)
        return;

    const auto* left = buffer.getReadPointer (0);
    const auto* right = buffer.getReadPointer (1);
    numSamples = std::min (numSamples, buffer.getNumSamples());

    for (int i = 0; i < numSamples; ++i)
    {
        // Tested before storing, so fifoIndex never runs past the end of the FIFO.
        if (fifoIndex == fftSize)
        {
            if (! ready.load (std::memory_order_acquire))
            {
                // The display may have transformed the block in place, so its second half needs
                // zeroing again.
                std::fill (block.begin(), block.end(), 0.0f);
                std::copy (fifo.begin(), fifo.end(), block.begin());
                ready.store (true, std::memory_order_release);
            }
            fifoIndex = 0;
        }
        fifo[(size_t) fifoIndex++] = (left[i] + right[i]) * 0.5f;
    }
}
