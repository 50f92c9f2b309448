#include "processor/KlangmorAudioProcessor.h"
#include "processor/ModelChangeState.h"

// Changing a chain's model without a click: fade the chain out, clear the engine, load the new
// impulse response (on the chain's loader thread, or inline when the user asked for that), wait
// for the engine, fade back in. One state per step; the audio thread steps both machines once per
// block, and the processor's timer steps them while the host sends no audio.

using namespace ModelChange;

namespace
{
// The engine settings every load and pitch change uses; only the pitch follows a parameter.
constexpr float irGain = 0.5f, trimStart = 0.0f, trimEnd = 1.0f, fadeInLength = 0.0f, fadeInShape = 0.5f,
                fadeOutStart = 1.0f, fadeOutShape = 0.5f;
constexpr float energyNormalisation = -1.0f;
} // namespace

//==============================================================================
int KlangmorAudioProcessor::requestedModel (const ConvolutionChain& chain) const
{
    return juce::jlimit (0, chain.models.size(), choiceParam (chain.row (ParamIndex::SpeakerType)).getIndex());
}

//==============================================================================
bool KlangmorAudioProcessor::loadSpeakerIR (int index) { return loadModel (speakerChain, index); }

bool KlangmorAudioProcessor::loadMicIR (int index) { return loadModel (micChain, index); }

bool KlangmorAudioProcessor::loadModel (ConvolutionChain& chain, int index)
{
    if (! juce::isPositiveAndBelow (index, chain.models.size()))
    {
        chain.engine.unloadImpulseResponse();
        chain.levelTarget.store (1.0f);
        return true;
    }

    const auto& model = chain.models.getReference (index);
    const float pitch = floatParam (chain.row (ParamIndex::SpeakerIRPitch)).getValue();
    const bool ok = chain.engine.loadImpulseResponse (model.irData, (size_t) model.irSize, sampleRate, blockSize,
                                                      energyNormalisation, irGain, pitch, trimStart, trimEnd,
                                                      fadeInLength, fadeInShape, fadeOutStart, fadeOutShape);
    if (ok)
    {
        chain.levelTarget.store (model.gain);
        modelLoadCount.fetch_add (1);
    }
    else
        // The chain would otherwise stay silent while showing the model as chosen: forget what was
        // loaded so the machine tries again.
        chain.index.store (-1);
    return ok;
}

int KlangmorAudioProcessor::updateSpeakerIR() { return updateIR (speakerChain); }

int KlangmorAudioProcessor::updateMicIR() { return updateIR (micChain); }

int KlangmorAudioProcessor::updateIR (ConvolutionChain& chain)
{
    chain.level.setTargetValue (chain.levelTarget.load (std::memory_order_relaxed));
    return stepMachine (chain);
}

int KlangmorAudioProcessor::stepMachine (ConvolutionChain& chain)
{
    bool expected = false;
    if (! chain.stepping.compare_exchange_strong (expected, true, std::memory_order_acquire))
        return chain.state.load();

    const int r = requestedModel (chain);
    const bool silent = silentTicks.load (std::memory_order_relaxed) > silentAfterTicks;
    const bool loaderRunning = chain.loader.isLoading();
    auto& engine = chain.engine;

    switch (chain.state.load())
    {
        case idle:
            if (r != chain.index.load() && ! engine.busy.load() && ! loaderRunning)
            {
                chain.fadeOut.gain = 1.0f;
                chain.state.store (fadingOut);
            }
            break;

        case fadingOut:
            if ((chain.fadeOut.gain <= chain.fadeOut.floor || silent) && ! engine.busy.load()
                && ! engine.clearing.load() && ! loaderRunning)
            {
                if (engine.loaded.load())
                    engine.clearConvolvers();
                chain.state.store (loadDue);
            }
            break;

        case loadDue:
            // The latest request wins: a second change during the fade-out loads only that one.
            chain.index.store (r);
            engine.loaded.store (false);
            // An offline render waits for the load, so an export hears the change at the same
            // block every time.
            // Before the first preparation the loader does not exist yet; then no audio runs
            // and the timer's step may load here.
            if (loadIRInAudioThread.load() || isNonRealtime() || ! chain.loader.isThreadRunning())
                loadModel (chain, r);
            else
                chain.loader.requestLoad();
            chain.state.store (waitingForLoad);
            break;

        case waitingForLoad:
            if (! engine.busy.load() && ! loaderRunning)
            {
                if (silent)
                {
                    chain.state.store (idle);
                }
                else
                {
                    chain.fadeIn.gain = chain.fadeIn.floor;
                    chain.state.store (fadingIn);
                }
            }
            break;

        case fadingIn:
            if (chain.fadeIn.gain >= 1.0f || silent)
                chain.state.store (idle);
            break;

        default:
            chain.state.store (idle);
            break;
    }

    const int state = chain.state.load();
    chain.stepping.store (false, std::memory_order_release);
    return state;
}

//==============================================================================
// Loads a model at once on the calling thread, outside the machine: preparation and restores.
// The loader is finished first and the machine held still meanwhile, so no two loads ever meet in
// one engine.
void KlangmorAudioProcessor::loadDirectly (ConvolutionChain& chain, int index)
{
    while (chain.loader.isLoading())
        juce::Thread::sleep (1);

    bool expected = false;
    while (! chain.stepping.compare_exchange_weak (expected, true, std::memory_order_acquire))
    {
        expected = false;
        juce::Thread::yield();
    }

    chain.index.store (-1);
    if (loadModel (chain, index))
        chain.index.store (index);
    chain.state.store (idle);
    chain.stepping.store (false, std::memory_order_release);
}

void KlangmorAudioProcessor::reloadModelsForNewRate()
{
    for (auto* chain : chains())
        loadDirectly (*chain, requestedModel (*chain));
    for (auto* chain : chains())
    {
        chain->level.setTargetValue (chain->levelTarget.load());
        chain->level.snapToTarget();
    }
}

void KlangmorAudioProcessor::restoreModelsFromParameters()
{
    // Before the first preparation there is nothing to load into: preparation loads the models.
    if (! prepared.load())
        return;

    // While audio runs, the machines pick the restored models up with their fades; loading here
    // would pull the engines from under the audio thread. Audio runs only once a block has been
    // processed since preparation, and stops when the host has sent none for a while.
    const bool audioRunning = blocksSincePreparation.load() > 0 && silentTicks.load() <= fallbackTicks;
    if (audioRunning)
        return;

    for (auto* chain : chains())
        loadDirectly (*chain, requestedModel (*chain));
}

//==============================================================================
// The chain's engine settings: every load and every pitch change hands the engine the same fixed
// values, and only the pitch follows a parameter.

void KlangmorAudioProcessor::applyEngineParameters()
{
    updateSpeakerIRPitch();
    updateMicIRPitch();
}

void KlangmorAudioProcessor::updateSpeakerIRPitch() { updateIRPitch (speakerChain); }

void KlangmorAudioProcessor::updateMicIRPitch() { updateIRPitch (micChain); }

void KlangmorAudioProcessor::updateIRPitch (ConvolutionChain& chain)
{
    const float pitch = floatParam (chain.row (ParamIndex::SpeakerIRPitch)).getValue();
    chain.engine.setParameters (irGain, pitch, trimStart, trimEnd, fadeInLength, fadeInShape, fadeOutStart, fadeOutShape);
}
