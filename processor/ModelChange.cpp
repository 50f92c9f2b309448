#include "processor/KlangmorAudioProcessor.h"
#include "processor/ModelChangeState.h"

// Changing a chain's model without a click: fade the chain out, clear the engine, load the new
// impulse response (on the chain's loader thread, or inline when the user asked for that), wait
// for the engine, fade back in. One state per step; the audio thread steps both machines once per
// block, and the processor's timer steps them while the host sends no audio.

using namespace ModelChange;

namespace
{
constexpr int fallbackTicks = 10;
constexpr int fallbackRestTicks = -30;
constexpr int silentAfterTicks = 2;


// The engine settings every load and pitch change uses; only the pitch follows a parameter.
constexpr float irGain = 0.5f, trimStart = 0.0f, trimEnd = 1.0f, fadeInLength = 0.0f, fadeInShape = 0.5f,
                fadeOutStart = 1.0f, fadeOutShape = 0.5f;
constexpr float energyNormalisation = -1.0f;
} // namespace

struct KlangmorAudioProcessor::ChainRefs
{
    torvo::ConvolverEngine& engine;
    std::atomic<int>& index;
    std::atomic<int>& state;
    std::atomic<bool>& stepping;
    std::atomic<float>& levelTarget;
    FadeRamp& fadeOut;
    FadeRamp& fadeIn;
    ModelLoaderThread& loader;
    const juce::Array<IREntry>& models;
    int modelCount;
    int typeParameter;
    int pitchParameter;
};

KlangmorAudioProcessor::ChainRefs KlangmorAudioProcessor::chainRefs (bool speaker)
{
    if (speaker)
        return { speakerEngine, speakerIndex, speakerIRState, speakerStepping, speakerLevelTarget,
                 speakerIRFadeOut, speakerIRFadeIn, speakerThread, speakerModels, speakerModelCount,
                 ParamIndex::SpeakerType, ParamIndex::SpeakerIRPitch };
    return { micEngine, micIndex, micIRState, micStepping, micLevelTarget, micIRFadeOut, micIRFadeIn, micThread,
             micModels, micModelCount, ParamIndex::MicType, ParamIndex::MicIRPitch };
}

//==============================================================================
ModelLoaderThread::ModelLoaderThread (const juce::String& name, KlangmorAudioProcessor& owner, bool speakerChain)
    : juce::Thread (name), processor (owner), speaker (speakerChain)
{
}

ModelLoaderThread::~ModelLoaderThread()
{
    stop();
}

void ModelLoaderThread::stop()
{
    // A load under way finishes first: the engine must not be left half built.
    stopWorker (*this, wake, -1);
}

void ModelLoaderThread::start()
{
    if (! isThreadRunning())
        startThread();
}

void ModelLoaderThread::requestLoad() noexcept
{
    loading.store (true, std::memory_order_release);
    wake.post();
}

void ModelLoaderThread::run()
{
    for (;;)
    {
        wake.wait();
        if (threadShouldExit())
            break;
        if (! loading.load (std::memory_order_acquire))
            continue;
        if (speaker)
            processor.loadSpeakerIR (processor.getSpeakerIndex());
        else
            processor.loadMicIR (processor.getMicIndex());
        loading.store (false, std::memory_order_release);
    }
    loading.store (false, std::memory_order_release);
}

//==============================================================================
void KlangmorAudioProcessor::fillCatalogues()
{
    IRCatalogue::fillSpeakerCatalogue (speakerModels, speakerCategories, *modelPictures);
    IRCatalogue::fillMicCatalogue (micModels, micCategories, *modelPictures);
    speakerModelCount = speakerModels.size();
    micModelCount = micModels.size();
    speakerTypeChoices = IRCatalogue::speakerTypeChoices();
    micTypeChoices = IRCatalogue::micTypeChoices();
}

float KlangmorAudioProcessor::modelGain (bool speaker, int modelIndex) const
{
    const auto& models = speaker ? speakerModels : micModels;
    return juce::isPositiveAndBelow (modelIndex, models.size()) ? models.getReference (modelIndex).gain : 1.0f;
}

int KlangmorAudioProcessor::requestedModel (const ChainRefs& chain) const
{
    return juce::jlimit (0, chain.modelCount, choiceParam (chain.typeParameter).getIndex());
}

//==============================================================================
bool KlangmorAudioProcessor::loadSpeakerIR (int index)
{
    auto chain = chainRefs (true);
    return loadModel (chain, index);
}

bool KlangmorAudioProcessor::loadMicIR (int index)
{
    auto chain = chainRefs (false);
    return loadModel (chain, index);
}

bool KlangmorAudioProcessor::loadModel (ChainRefs& chain, int index)
{
    if (! juce::isPositiveAndBelow (index, chain.models.size()))
    {
        chain.engine.unloadImpulseResponse();
        chain.levelTarget.store (1.0f);
        return true;
    }

    const auto& model = chain.models.getReference (index);
    const bool ok = chain.engine.loadImpulseResponse (model.irData, (size_t) model.irSize, sampleRate, blockSize,
                                                      energyNormalisation, irGain,
                                                      floatParam (chain.pitchParameter).getValue(), trimStart, trimEnd,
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

int KlangmorAudioProcessor::stepSpeakerIR()
{
    auto chain = chainRefs (true);
    speakerIRLevel.setTargetValue (speakerLevelTarget.load (std::memory_order_relaxed));
    return stepMachine (chain);
}

int KlangmorAudioProcessor::stepMicIR()
{
    auto chain = chainRefs (false);
    micIRLevel.setTargetValue (micLevelTarget.load (std::memory_order_relaxed));
    return stepMachine (chain);
}

int KlangmorAudioProcessor::stepMachine (ChainRefs& chain)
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

void KlangmorAudioProcessor::convolve (bool speaker, juce::AudioBuffer<float>& buffer, int n)
{
    (speaker ? speakerEngine : micEngine).processBlock (buffer, n);
}

//==============================================================================
// Loads a model at once on the calling thread, outside the machine: preparation and restores.
// The loader is finished first and the machine held still meanwhile, so no two loads ever meet in
// one engine.
void KlangmorAudioProcessor::loadDirectly (ChainRefs& chain, int index)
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
    for (bool speaker : { true, false })
    {
        auto chain = chainRefs (speaker);
        loadDirectly (chain, requestedModel (chain));
    }
    speakerIRLevel.setTargetValue (speakerLevelTarget.load());
    speakerIRLevel.snapToTarget();
    micIRLevel.setTargetValue (micLevelTarget.load());
    micIRLevel.snapToTarget();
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

    for (bool speaker : { true, false })
    {
        auto chain = chainRefs (speaker);
        loadDirectly (chain, requestedModel (chain));
    }
}

void KlangmorAudioProcessor::resetConvolution()
{
    for (auto* engine : { &speakerEngine, &micEngine })
        engine->clearConvolvers();
}

void KlangmorAudioProcessor::applyEngineParameters()
{
    updateSpeakerIRPitch();
    updateMicIRPitch();
}

void KlangmorAudioProcessor::updateSpeakerIRPitch()
{
    speakerEngine.setParameters (irGain, floatParam (ParamIndex::SpeakerIRPitch).getValue(), trimStart, trimEnd,
                                 fadeInLength, fadeInShape, fadeOutStart, fadeOutShape);
}

void KlangmorAudioProcessor::updateMicIRPitch()
{
    micEngine.setParameters (irGain, floatParam (ParamIndex::MicIRPitch).getValue(), trimStart, trimEnd,
                             fadeInLength, fadeInShape, fadeOutStart, fadeOutShape);
}

//==============================================================================
void KlangmorAudioProcessor::timerCallback (int)
{
    const int slot = pendingSnapshot.exchange (-1);
    if (slot >= 0)
        recallSnapshot (slot);

    // The host has stopped sending audio: apply parameters and move the change machines here.
    if (silentTicks.load() > fallbackTicks)
    {
        parametersChanged.store (false);
        updateDspParameters();
        stepSpeakerIR();
        stepMicIR();
        silentTicks.store (fallbackRestTicks);
    }
    silentTicks.fetch_add (1);
}
