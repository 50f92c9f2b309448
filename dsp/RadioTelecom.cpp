#include "dsp/RadioTelecom.h"

#include <algorithm>

namespace torvo
{

RadioGate::RadioGate()
{
    gate.prepare ({ 44100.0, 4096, 2 });
}

void RadioGate::prepare (double sampleRate, double maximumBlockSize)
{
    const juce::dsp::ProcessSpec spec { sampleRate > 0.0 ? sampleRate : 44100.0,
                                        (juce::uint32) std::max (1.0, maximumBlockSize), 2 };
    gate.prepare (spec);
    gate.setAttack (attackMs);
    gate.setRatio (ratio);
}

void RadioGate::processSample (float* left, float* right)
{
    *left = std::clamp (gate.processSample (0, *left), -outputLimit, outputLimit);
    *right = std::clamp (gate.processSample (1, *right), -outputLimit, outputLimit);
}

void RadioGate::setThresholdDb (float thresholdDb)
{
    gate.setThreshold (thresholdDb);
}

void RadioGate::setReleaseMs (float releaseMs)
{
    gate.setRelease (releaseMs);
}

} // namespace torvo
