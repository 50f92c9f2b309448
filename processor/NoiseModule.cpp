#include "processor/KlangmorAudioProcessor.h"
#include "processor/ParameterMapping.h"
#include "processor/ParameterTexts.h"

// The Noise module: the chosen sample looped by the player, its level, pitch and balance, ducked
// by or following the chain's signal; the player's part of a restore, and the rescan of the
// samples folder.

namespace
{
constexpr double attackScaleMs = 1000.0;
constexpr double releaseScaleMs = 10000.0;
constexpr float duckingScale = 8.0f;
} // namespace

void KlangmorAudioProcessor::runNoise (int n)
{
    const int mode = choiceParam (ParamIndex::NoiseEnvelope).getIndex();
    if (mode < 0 || mode > 2)
        return;

    float* l = chainBuffer.getWritePointer (0);
    float* r = chainBuffer.getWritePointer (1);
    for (int i = 0; i < n; ++i)
    {
        float g = 1.0f;
        if (mode != 1)
        {
            const double env = noiseEnvelope.process (std::abs (l[i] + r[i]));
            g = mode == 0 ? 1.0f - juce::jmin (1.0f, std::pow (duckingScale * (float) env, 0.25f)) : 2.0f * (float) env;
        }
        const float v = noiseLevel.getNextValue();
        // Channel 0 first: the player advances its own ramps there.
        l[i] += playback.getNextSample (0) * g * v;
        r[i] += playback.getNextSample (1) * g * v;
    }
}

void KlangmorAudioProcessor::applyNoiseSetup()
{
    const double attack = juce::square ((double) floatParam (ParamIndex::NoiseEnvelopeAttack).getValue()) * attackScaleMs;
    const double release = juce::square ((double) floatParam (ParamIndex::NoiseEnvelopeRelease).getValue()) * releaseScaleMs;
    noiseEnvelope.setup ((int) sampleRate, attack, release, 1.0);
}

void KlangmorAudioProcessor::applyNoiseParameters()
{
    // A rescan may put another file under the same index: the generation tells.
    if (noiseRestartDue.exchange (false, std::memory_order_acquire))
        noiseIndex = -1;

    // A rescan may put another file under the same index, or leave the same file there: the
    // stamp tells, so an unchanged file plays on. An index without a sample ("none") silences
    // the player rather than leaving the last file playing.
    const int index = choiceParam (ParamIndex::NoiseType).getIndex();
    const auto generation = noiseLibrary.getGeneration();
    bool newFile = false;
    if (index != noiseIndex || generation != noiseGeneration)
    {
        const bool indexChanged = index != noiseIndex;
        noiseIndex = index;
        noiseGeneration = generation;
        juce::uint64 stamp = 0;
        noiseLibrary.visitEntry (index, [&stamp] (const NoiseSampleEntry& e) { stamp = e.stamp; });
        if (indexChanged || stamp != noiseFileStamp)
        {
            noiseFileStamp = stamp;
            newFile = noiseLibrary.visitEntry (index, [this] (const NoiseSampleEntry& e) {
                playback.requestFile (e.path, sampleRate);
            });
            if (! newFile)
                playback.requestFile (juce::String(), sampleRate);
        }
    }

    playback.setEnabled (boolParam (ParamIndex::NoiseEnable).isOn());

    const double ratio = noisePitchRatio (floatParam (ParamIndex::NoisePitch).getValue());
    if (ratio != lastNoisePitch || newFile)
    {
        lastNoisePitch = ratio;
        playback.setPitch (ratio);
    }

    playback.setBalance (floatParam (ParamIndex::NoiseBalance).getValue());
    noiseLevel.setTargetValue (mapNoiseLevel (floatParam (ParamIndex::NoiseLevel).getValue()));
    applyNoiseSetup();

    if (noiseRampsSnapDue.exchange (false, std::memory_order_acquire))
        restoreNoisePlayerRamps();
}

void KlangmorAudioProcessor::prepareNoise()
{
    applyNoiseSetup();
    playback.prepare (sampleRate);
    noiseLevel.reset (sampleRate);
    noiseLevel.setTargetValue (mapNoiseLevel (floatParam (ParamIndex::NoiseLevel).getValue()));
    noiseLevel.snapToTarget();
    playback.setEnabled (boolParam (ParamIndex::NoiseEnable).isOn());
    playback.snapRamps();
    lastNoisePitch = -1.0;
    const double ratio = noisePitchRatio (floatParam (ParamIndex::NoisePitch).getValue());
    lastNoisePitch = ratio;
    playback.setPitch (ratio);
}

void KlangmorAudioProcessor::resetNoise() noexcept
{
    noiseLevel.snapToTarget();
    noiseEnvelope.reset();
    playback.snapRamps();
}

void KlangmorAudioProcessor::forgetNoiseSample()
{
    // Any thread: the index itself is the audio thread's, so the restart is handed over.
    noiseRestartDue.store (true, std::memory_order_release);
}

void KlangmorAudioProcessor::restoreNoisePlayerRamps()
{
    playback.setEnabled (boolParam (ParamIndex::NoiseEnable).isOn());
    playback.snapRamps();
}

void KlangmorAudioProcessor::refreshNoiseSamples (bool updateParameter, bool fixChoiceCount)
{
    auto list = buildNoiseSampleList (globalSettings.getSamplesFolder(), fixChoiceCount, noiseChoiceCount);
    noiseChoiceCount = list.choiceCount;
    noiseSamples = list.samples;
    noiseCategories = list.categories;
    noiseTypeChoices = list.choices;
    noiseCount = list.count();
    noiseLibrary.swapIn (std::move (list));

    if (updateParameter && parameterList[ParamIndex::NoiseType] != nullptr)
        choiceParam (ParamIndex::NoiseType).replaceChoiceTexts (noiseTypeChoices);
    parametersChanged.store (true);
}
