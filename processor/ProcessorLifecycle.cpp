#include "processor/KlangmorAudioProcessor.h"

#include "processor/ModelChangeState.h"
#include "processor/ParameterTexts.h"

// The one processor file that knows the interface: it builds and releases what the processor
// holds for it (the look-and-feel, the skin store, the news feed, the editor).
#include "editor/KlangmorProcessorEditor.h"
#include "news/PluginNotifications.h"
#include "toolkit/TorvoLookAndFeel.h"
#include "toolkit/skin/SharedData.h"

// The processor's life: construction (catalogues, settings, parameters, the Init preset),
// preparation and reset on the host's thread, the message-thread timer, the editor, destruction.

namespace
{
constexpr int timerIntervalMs = 130;
constexpr double defaultRate = 44100.0;
constexpr int defaultBlockSize = 256;
constexpr double bypassFadeMs = 20.0;
} // namespace

KlangmorAudioProcessor::KlangmorAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      juce::Thread ("KlangmorProcessor"),
      notifications (std::make_unique<torvo::PluginNotifications> ("Klangmor"))
{
    setBypassed (false);
    loadGlobalSettings();
    // No editor of this instance exists yet, so the stored adjustment is applied before going on.
    if (brightness != 0.0f || contrast != 0.0f)
        sharedData->setBrightnessContrast (brightness, contrast, {});
    padSnapshotSlots();
    lookAndFeel = std::make_unique<torvo::TorvoLookAndFeel>();

    fillCatalogues();
    refreshNoiseSamples (false, true);

    createParameters();
    loadInitPreset();
    startTimer (0, timerIntervalMs);
    suspendProcessing (false);
}

KlangmorAudioProcessor::~KlangmorAudioProcessor()
{
    stopTimer (0);
    speakerChain.loader.stop();
    micChain.loader.stop();
}

void KlangmorAudioProcessor::createParameters()
{
    const auto* table = getParameterTable();
    auto callback = [this] (const juce::String& name, float value) { onParameterChanged (name, value); };

    OwnTextContext context;
    context.pitchUnit = [this] { return pitchUnit.load (std::memory_order_relaxed); };
    context.useMixControl = [this] { return useMixControl.load (std::memory_order_relaxed); };
    context.driveType = [this] { return choiceParam (ParamIndex::DriveType).getIndex(); };

    for (int index = 0; index < ParamIndex::count; ++index)
    {
        const auto& row = table[index];
        const juce::String name (row.name);
        const juce::ParameterID id (name, name == "Snapshot" ? 2 : 1);
        std::unique_ptr<juce::RangedAudioParameter> parameter;

        switch (row.kind)
        {
            case ParameterKind::boolean:
                parameter = std::make_unique<torvo::TorvoParameterBool> (id, row.defaultNormalised >= 0.5f, callback,
                                                                         juce::StringArray { "off", "on" });
                break;

            case ParameterKind::floatCode:
                parameter = std::make_unique<torvo::TorvoParameterFloat> (id, row.defaultNormalised, callback, (int) row.rangeCode,
                                                                          juce::Range<float> (row.minimum, row.maximum));
                break;

            case ParameterKind::floatOwn:
            {
                auto texts = makeOwnTexts (row.texts, context);
                parameter = std::make_unique<torvo::TorvoParameterFloat> (id, row.defaultNormalised,
                                                                          juce::NormalisableRange<float> (0.0f, 1.0f),
                                                                          std::move (texts.toText), std::move (texts.fromText),
                                                                          callback);
                break;
            }

            case ParameterKind::choice:
            {
                juce::StringArray choices;
                switch (row.texts)
                {
                    case ParameterTexts::speakerModels: choices = speakerTypeChoices; break;
                    case ParameterTexts::micModels:     choices = micTypeChoices; break;
                    case ParameterTexts::driveTypes:    choices = ParameterChoices::driveTypes(); break;
                    case ParameterTexts::filterTypes:   choices = ParameterChoices::filterTypes(); break;
                    case ParameterTexts::noiseSamples:  choices = noiseTypeChoices; break;
                    case ParameterTexts::noiseEnvelope: choices = ParameterChoices::noiseEnvelopes(); break;
                    case ParameterTexts::snapshots:     choices = ParameterChoices::snapshots(); break;
                    default: break;
                }
                parameter = std::make_unique<torvo::TorvoParameterChoice> (id, row.defaultNormalised, callback, choices);
                break;
            }
        }

        parameterList[(size_t) index] = parameter.get();
        addParameter (parameter.release());
    }
}

juce::AudioProcessorEditor* KlangmorAudioProcessor::createEditor()
{
    return new KlangmorProcessorEditor (*this);
}

void KlangmorAudioProcessor::fillCatalogues()
{
    IRCatalogue::fillSpeakerCatalogue (speakerModels, speakerCategories, *modelPictures);
    IRCatalogue::fillMicCatalogue (micModels, micCategories, *modelPictures);
    speakerModelCount = speakerModels.size();
    micModelCount = micModels.size();
    speakerTypeChoices = IRCatalogue::speakerTypeChoices();
    micTypeChoices = IRCatalogue::micTypeChoices();
}

//==============================================================================
void KlangmorAudioProcessor::resizeWorkBuffers (int newBlockSize)
{
    for (auto* b : { &monoBuffer, &dryBuffer, &moduleDryBuffer, &chainBuffer, &speakerChain.buffer, &micChain.buffer })
        if (b->getNumChannels() != 2 || b->getNumSamples() < newBlockSize)
            b->setSize (2, newBlockSize, false, true, false);
}

void KlangmorAudioProcessor::prepareToPlay (double newSampleRate, int newBlockSize)
{
    const bool hostGaveFormat = newSampleRate > 0.0 && newBlockSize > 0;
    sampleRate = newSampleRate > 0.0 ? newSampleRate : defaultRate;
    blockSize = newBlockSize >= 1 ? newBlockSize : defaultBlockSize;

    resizeWorkBuffers (blockSize);
    resetParameterSmoothers();

    bypassRamps.setTime (sampleRate, bypassFadeMs);

    prepareNoise();
    // The loaders are created here, once, so the audio thread only ever wakes them.
    speakerChain.loader.start();
    micChain.loader.start();

    prepareConvolutionModules();
    prepareDrives();
    dryDelay.prepare (sampleRate);
    // The line starts at the latency it will report, so the first blocks pass unchanged.
    dryDelay.delay.setTargetValue ((float) computeLatency());
    dryDelay.delay.snapToTarget();
    prepareFilter();
    prepareCompressor();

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

    resetConvolutionModules();
    // The latency line starts at the latency the next block reports, with no glide to get there.
    dryDelay.delay.setTargetValue ((float) computeLatency());
    dryDelay.reset();

    resetDrives();
    resetFilter();
    if (compressor != nullptr)
        compressor->reset();
    resetNoise();
}

//==============================================================================
void KlangmorAudioProcessor::timerCallback (int)
{
    const int slot = pendingSnapshot.exchange (-1);
    if (slot >= 0)
        recallSnapshot (slot);

    // The host has stopped sending audio: apply parameters and move the change machines here.
    if (silentTicks.load() > ModelChange::fallbackTicks)
    {
        parametersChanged.store (false);
        updateDspParameters();
        updateSpeakerIR();
        updateMicIR();
        silentTicks.store (ModelChange::fallbackRestTicks);
    }
    silentTicks.fetch_add (1);
}
