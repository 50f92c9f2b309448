#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <vector>

// Runs a mono test signal through a block effect as a host would: in blocks of a given size, the
// signal on the left and the same scaled by -0.5 on the right, so a channel mix-up shows.
struct StereoRun
{
    std::vector<float> left, right;
};

template <typename ProcessBlock>
StereoRun runInBlocks (const std::vector<float>& in, int block, ProcessBlock&& process)
{
    StereoRun out;
    juce::AudioBuffer<float> buffer (2, block);
    for (size_t pos = 0; pos < in.size(); pos += (size_t) block)
    {
        const int n = (int) std::min<size_t> ((size_t) block, in.size() - pos);
        for (int i = 0; i < n; ++i)
        {
            buffer.setSample (0, i, in[pos + (size_t) i]);
            buffer.setSample (1, i, -0.5f * in[pos + (size_t) i]);
        }
        process (buffer, n);
        for (int i = 0; i < n; ++i)
        {
            out.left.push_back (buffer.getSample (0, i));
            out.right.push_back (buffer.getSample (1, i));
        }
    }
    return out;
}
