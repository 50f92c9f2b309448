#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// A linear gain ramp over whole buffers: the impulse-response change fades of the chain and of the
// convolution engine, and the four ramps of the bypass crossfade.
// Threads: processed by the thread that runs the chain (the audio thread, or the message thread
// while the host is stopped); restarted by the same thread.
struct FadeRamp
{
    float step = 0.01f;
    float gain = 1.0f;
    float floor = 0.0f;
    int32_t fadingOut = 0;

    bool isRunning() const noexcept { return fadingOut != 0 ? gain > floor : gain < 1.0f; }

    void process (float* const* channels, int numChannels, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (fadingOut != 0)
            {
                if (floor > gain)
                    gain = floor;
                for (int c = 0; c < numChannels; ++c)
                    channels[c][i] *= gain;
                gain -= step;
            }
            else
            {
                // Once the gain has passed 1 the samples are left alone.
                if (gain < 1.0f)
                    for (int c = 0; c < numChannels; ++c)
                        channels[c][i] *= gain;
                gain += step;
            }
        }
    }

    void process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
    {
        process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), juce::jmin (numSamples, buffer.getNumSamples()));
    }
};

// The bypass crossfade: the wet signal fades one way while the dry input fades the other.
struct RampSet
{
    FadeRamp wetFadeIn, dryFadeIn, wetFadeOut, dryFadeOut;

    RampSet()
    {
        wetFadeOut.fadingOut = dryFadeOut.fadingOut = 1;
    }

    void setTime (double sampleRate, double milliseconds) noexcept
    {
        const float step = (float) (1.0 / ((milliseconds / 1000.0) * sampleRate));
        for (auto* r : { &wetFadeIn, &dryFadeIn, &wetFadeOut, &dryFadeOut })
        {
            r->step = step;
            r->floor = 0.0f;
        }
        wetFadeIn.gain = dryFadeIn.gain = 1.0f;
        wetFadeOut.gain = dryFadeOut.gain = wetFadeOut.floor;
    }
};
