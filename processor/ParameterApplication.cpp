#include "processor/KlangmorAudioProcessor.h"
#include "processor/ParameterMapping.h"

// Turning parameter values into DSP targets, and the host's preparation and reset.
// updateDspParameters runs on the audio thread (after a parameter change), inside prepareToPlay,
// or on the message thread while no audio runs; it only moves smoother targets and plain fields.

namespace
{
constexpr double defaultRate = 44100.0;
constexpr int defaultBlockSize = 256;
constexpr double bypassFadeMs = 20.0;
constexpr double irFadeInSeconds = 0.03;
constexpr double irFadeOutSeconds = 0.025;
constexpr float filterResonanceScale = 0.98f;
} // namespace

void KlangmorAudioProcessor::updateDspParameters()
{
    applyEngineParameters();
    applyEqParameters (false);
    applyEchoParameters();
    applyDriveParameters();
    applyCompressorParameters();
    applyNoiseParameters();
    applyFilterParameters();
    setBypassed (boolParam (ParamIndex::Bypass).getValue() < 0.5f);
}

void KlangmorAudioProcessor::applyEchoParameters()
{
    auto apply = [this] (StereoDelayLine& echo, int timeIndex, int feedbackIndex) {
        const auto t = mapEchoControls (floatParam (timeIndex).getValue(), floatParam (feedbackIndex).getValue(), echo.sampleRate);
        echo.delay.setTargetValue (t.delaySamples);
        echo.feedback.setTargetValue (t.feedback);
    };
    apply (speakerEcho, ParamIndex::SpeakerEchoTime, ParamIndex::SpeakerEchoFeedback);
    apply (micEcho, ParamIndex::MicEchoTime, ParamIndex::MicEchoFeedback);
}

void KlangmorAudioProcessor::applyFilterParameters()
{
    // Filter Type index → filter stage type; odd indices run two stages in series.
    static constexpr int stageTypes[8] = { StateVariableFilter::lowPass, StateVariableFilter::lowPass,
                                           StateVariableFilter::highPass, StateVariableFilter::highPass,
                                           StateVariableFilter::normalisedBandPass, StateVariableFilter::normalisedBandPass,
                                           StateVariableFilter::notch, StateVariableFilter::notch };
    const int type = juce::jlimit (0, 7, choiceParam (ParamIndex::FilterType).getIndex());
    const float cutoff = floatParam (ParamIndex::FilterCutoff).getPlainValue();
    const float resonance = floatParam (ParamIndex::FilterResonance).getValue() * filterResonanceScale;

    for (auto& stage : filterStages)
    {
        stage.setType (stageTypes[type]);
        stage.setCutoff (cutoff);
        stage.setResonance (resonance);
    }
    fourPole = (type % 2) == 1;
}

void KlangmorAudioProcessor::resizeWorkBuffers (int newBlockSize)
{
    for (auto* b : { &monoBuffer, &dryBuffer, &moduleDryBuffer, &chainBuffer, &speakerBuffer, &micBuffer, &valveBuffer })
        if (b->getNumChannels() != 2 || b->getNumSamples() < newBlockSize)
            b->setSize (2, newBlockSize, false, true, false);
}

void KlangmorAudioProcessor::prepareToPlay (double newSampleRate, int newBlockSize)
{
    const bool hostGaveFormat = newSampleRate > 0.0 && newBlockSize > 0;
    sampleRate = newSampleRate > 0.0 ? newSampleRate : defaultRate;
    blockSize = newBlockSize >= 1 ? newBlockSize : defaultBlockSize;
    speakerSpectrum.setSampleRate (sampleRate);
    micSpectrum.setSampleRate (sampleRate);

    resizeWorkBuffers (blockSize);
    resetParameterSmoothers();

    bypassRamps.setTime (sampleRate, bypassFadeMs);

    for (auto* fadeIn : { &speakerIRFadeIn, &micIRFadeIn })
    {
        fadeIn->step = (float) (1.0 / (sampleRate * irFadeInSeconds));
        fadeIn->fadingOut = 0;
        fadeIn->gain = fadeIn->floor;
    }
    for (auto* fadeOut : { &speakerIRFadeOut, &micIRFadeOut })
    {
        fadeOut->step = (float) (1.0 / (sampleRate * irFadeOutSeconds));
        fadeOut->fadingOut = 1;
        fadeOut->gain = 1.0f;
    }

    prepareNoise();
    // The loaders are created here, once, so the audio thread only ever wakes them.
    speakerThread.start();
    micThread.start();

    auto prepareChain = [this] (LinearSmoother& level, std::atomic<float>& levelTarget, float gain, StereoDelayLine& echo) {
        levelTarget.store (gain);
        level.reset (sampleRate);
        level.setTargetValue (gain);
        level.snapToTarget();
        // "Echo Time" reaches one second at any host rate.
        echo.ensureCapacity ((int) std::ceil (sampleRate) + 2);
        echo.prepare (sampleRate);
    };
    prepareChain (speakerIRLevel, speakerLevelTarget, modelGain (true, speakerIndex.load()), speakerEcho);
    prepareChain (micIRLevel, micLevelTarget, modelGain (false, micIndex.load()), micEcho);
    prepareEqs();

    prepareDrives();
    dryDelay.prepare (sampleRate);
    // The line starts at the latency it will report, so the first blocks pass unchanged.
    dryDelay.delay.setTargetValue ((float) computeLatency());
    dryDelay.delay.snapToTarget();

    for (auto& stage : filterStages)
        stage.prepare (sampleRate);

    prepareCompressor();

    applyEqParameters (true);
    speakerEQ.snapToTargets();
    micEQ.snapToTargets();

    if (hostGaveFormat && (newSampleRate != preparedSampleRate || newBlockSize != preparedBlockSize))
    {
        preparedSampleRate = newSampleRate;
        preparedBlockSize = newBlockSize;
        reloadModelsForNewRate();
    }

    updateDspParameters();
    parametersChanged.store (false);
    blocksSincePreparation.store (0);
    // The session starts with every ramp at the values just applied, not gliding from defaults.
    reset();
    prepared.store (true);
}

void KlangmorAudioProcessor::resetParameterSmoothers() noexcept
{
    for (int i = 0; i < ParamIndex::count; ++i)
    {
        if (i == ParamIndex::Snapshot)
            continue;
        if (auto* f = dynamic_cast<torvo::TorvoParameterFloat*> (parameterList[(size_t) i]))
            f->resetSmoothers (sampleRate);
        else if (auto* b = dynamic_cast<torvo::TorvoParameterBool*> (parameterList[(size_t) i]))
            b->resetSmoothers (sampleRate);
    }
}

// Back to the state a freshly prepared instance starts in, so a transport restart or a bounce
// plays exactly as a fresh instance would: the parameters applied, every ramp at its target, every
// memory, delay and fade silent or at rest. Nothing here allocates: some hosts reset from their
// audio thread.
void KlangmorAudioProcessor::reset()
{
    if (parametersChanged.exchange (false))
        updateDspParameters();
    resetParameterSmoothers();
    bypassRamps.setTime (sampleRate, bypassFadeMs);
    fullyBypassed = false;

    resetConvolution();
    for (auto* fadeIn : { &speakerIRFadeIn, &micIRFadeIn })
        fadeIn->gain = fadeIn->fadingOut != 0 ? 1.0f : fadeIn->floor;
    for (auto [level, target] : { std::pair { &speakerIRLevel, &speakerLevelTarget }, std::pair { &micIRLevel, &micLevelTarget } })
    {
        level->setTargetValue (target->load());
        level->snapToTarget();
    }
    // The latency line starts at the latency the next block reports, with no glide to get there.
    dryDelay.delay.setTargetValue ((float) computeLatency());
    for (auto* line : { &speakerEcho, &micEcho, &dryDelay })
        line->reset();
    speakerEQ.reset();
    micEQ.reset();

    resetDrives();
    for (auto& stage : filterStages)
        stage.reset (true);
    if (compressor != nullptr)
        compressor->reset();

    noiseLevel.snapToTarget();
    noiseEnvelope.reset();
    playback.snapRamps();
}
