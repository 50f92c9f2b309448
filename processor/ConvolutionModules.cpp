#include "processor/KlangmorAudioProcessor.h"
#include "processor/ModelChangeState.h"
#include "processor/ParameterMapping.h"
#include "processor/StereoBlocks.h"

// The Speaker and Microphone modules: a model's impulse response, its level, a five-band EQ,
// output, balance, echo, phase, mix and enable, with the chain's parameter application,
// preparation and reset. Both chains run this code on their own ConvolutionChain; the model change
// machine they step is in ModelChange.cpp.

namespace
{
constexpr double irFadeInSeconds = 0.03;
constexpr double irFadeOutSeconds = 0.025;
} // namespace

void KlangmorAudioProcessor::runConvolutionModule (ConvolutionChain& chain, int n)
{
    using StereoBlocks::copyInto;
    auto& work = chain.buffer;
    copyInto (work, chainBuffer, n);
    copyInto (moduleDryBuffer, chainBuffer, n);

    const int state = updateIR (chain);
    chain.engine.processBlock (work, n);

    if (ModelChange::leavesOldModel (state))
        chain.fadeOut.process (work, n);
    else if (state == ModelChange::fadingIn)
        chain.fadeIn.process (work, n);

    float* l = work.getWritePointer (0);
    float* r = work.getWritePointer (1);
    chain.level.applyGain (l, r, n);
    chain.eq.processBlock (l, r, n, &boolParam (chain.row (ParamIndex::SpeakerEQEnable)));
    floatParam (chain.row (ParamIndex::SpeakerOutput)).applyGain (l, r, n);
    floatParam (chain.row (ParamIndex::SpeakerBalance)).applyBalance (l, r, n);
    chain.echo.processBlock (l, r, n);

    if (boolParam (chain.row (ParamIndex::SpeakerPhaseInvert)).isOn())
    {
        juce::FloatVectorOperations::negate (l, l, n);
        juce::FloatVectorOperations::negate (r, r, n);
    }

    const float* dl = moduleDryBuffer.getReadPointer (0);
    const float* dr = moduleDryBuffer.getReadPointer (1);
    auto& enable = boolParam (chain.row (ParamIndex::SpeakerEnable));
    floatParam (chain.row (ParamIndex::SpeakerMix)).mixDryWet (dl, dr, l, r, n);
    enable.crossfadeEnable (dl, dr, l, r, n);

    // The feed ignores the block unless its EQ window is showing.
    if (enable.isOn())
        chain.spectrum.pushBuffer (work, n);

    copyInto (chainBuffer, work, n);
}

//==============================================================================
void KlangmorAudioProcessor::applyEqParameters (bool force)
{
    for (auto* chain : chains())
    {
        // The EQ rows of both chains share one layout: five frequencies, five Qs, three gains.
        const int hpFreq = chain->row (ParamIndex::SpeakerEQHighPassFreq);
        auto plain = [this, hpFreq] (int offset) { return (double) floatParam (hpFreq + offset).getPlainValue(); };
        using namespace ParamLayout;
        chain->eq.setParameters (plain (eqFrequencies), plain (eqFrequencies + 1), plain (eqFrequencies + 2),
                                 plain (eqFrequencies + 3), plain (eqFrequencies + 4),
                                 plain (eqGains), plain (eqGains + 1), plain (eqGains + 2),
                                 plain (eqQs), plain (eqQs + 1), plain (eqQs + 2), plain (eqQs + 3), plain (eqQs + 4), force);
    }
}

void KlangmorAudioProcessor::applyEchoParameters()
{
    for (auto* chain : chains())
    {
        const auto t = mapEchoControls (floatParam (chain->row (ParamIndex::SpeakerEchoTime)).getValue(),
                                        floatParam (chain->row (ParamIndex::SpeakerEchoFeedback)).getValue(),
                                        chain->echo.sampleRate);
        chain->echo.delay.setTargetValue (t.delaySamples);
        chain->echo.feedback.setTargetValue (t.feedback);
    }
}

//==============================================================================
void KlangmorAudioProcessor::prepareConvolutionModules()
{
    for (auto* chain : chains())
    {
        chain->spectrum.setSampleRate (sampleRate);

        chain->fadeIn.step = (float) (1.0 / (sampleRate * irFadeInSeconds));
        chain->fadeIn.fadingOut = 0;
        chain->fadeIn.gain = chain->fadeIn.floor;
        chain->fadeOut.step = (float) (1.0 / (sampleRate * irFadeOutSeconds));
        chain->fadeOut.fadingOut = 1;
        chain->fadeOut.gain = 1.0f;

        // The level of the model loaded now; a model changed by this preparation brings its own.
        const int loaded = chain->index.load();
        const float gain = juce::isPositiveAndBelow (loaded, chain->models.size()) ? chain->models.getReference (loaded).gain : 1.0f;
        chain->levelTarget.store (gain);
        chain->level.reset (sampleRate);
        chain->level.setTargetValue (gain);
        chain->level.snapToTarget();

        // "Echo Time" reaches one second at any host rate.
        chain->echo.ensureCapacity ((int) std::ceil (sampleRate) + 2);
        chain->echo.prepare (sampleRate);
        chain->eq.prepare (sampleRate);
    }

    applyEqParameters (true);
    for (auto* chain : chains())
        chain->eq.snapToTargets();
}

void KlangmorAudioProcessor::resetConvolutionModules() noexcept
{
    for (auto* chain : chains())
    {
        chain->engine.clearConvolvers();
        chain->fadeIn.gain = chain->fadeIn.fadingOut != 0 ? 1.0f : chain->fadeIn.floor;
        chain->level.setTargetValue (chain->levelTarget.load());
        chain->level.snapToTarget();
        chain->echo.reset();
        chain->eq.reset();
    }
}
