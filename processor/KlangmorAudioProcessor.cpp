/*
 * Builds the processor once and links its host parameters to the rest of the plug-in. The
 * constructor reads settings and lists first, then creates one parameter per table row, and only
 * then loads the initial preset and starts the timer. Later value changes come back through a
 * single callback, which either recalls a snapshot or marks the parameters as changed.
 */
#include "processor/KlangmorAudioProcessor.h"

#include "editor/KlangmorProcessorEditor.h"
#include "processor/ParameterTexts.h"

namespace
{
// A snapshot recall parked for the timer can wait about this long, at roughly 7.7 ticks a second.
constexpr int timerIntervalMs = 130;
} // namespace

KlangmorAudioProcessor::KlangmorAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      juce::Thread ("KlangmorProcessor")
{
    setBypassed (false);
    loadGlobalSettings();
    padSnapshotSlots();
    lookAndFeel = std::make_unique<torvo::TorvoLookAndFeel>();

    fillCatalogues();
    // No parameter exists yet and parameterList still holds null pointers, hence false for
    // updateParameter.
    refreshNoiseSamples (false, true);

    classic.setDrive (10.0f);
    valve.reset();
    valve.prepare (44100.0);
    valve.loadDefaults();
    robotization.setMode (FFTeffect::robotizationMode);
    quantization.setMode (FFTeffect::quantizationMode);

    // The choice lists must be complete by now because each choice parameter is built from them,
    // and the preset below needs the parameters to exist.
    createParameters();
    loadInitPreset();
    startTimer (0, timerIntervalMs);
    suspendProcessing (false);
}

KlangmorAudioProcessor::~KlangmorAudioProcessor()
{
    // The timer goes first so that no new tick starts while the loader threads are being stopped.
    stopTimer (0);
    speakerThread.stop();
    micThread.stop();
}

void KlangmorAudioProcessor::createParameters()
{
    const auto* table = getParameterTable();
    auto callback = [this] (const juce::String& name, float value) { onParameterChanged (name, value); };

    OwnTextContext context;
    // These lambdas read the setting when a text is requested, so texts follow later changes.
    // Relaxed order is enough because each value stands alone.
    context.pitchUnit = [this] { return pitchUnit.load (std::memory_order_relaxed); };
    context.useMixControl = [this] { return useMixControl.load (std::memory_order_relaxed); };
    // Looked up at call time, since the DriveType entry may still be null here; it must not be
    // called before that parameter is built.
    context.driveType = [this] { return parameterList[ParamIndex::DriveType]->getCurrentValueAsText(); };

    // The loop index becomes the host index, so table rows must keep the order of ParamIndex.
    for (int index = 0; index < ParamIndex::count; ++index)
    {
        const auto& row = table[index];
        const juce::String name (row.name);
        // The name doubles as the parameter's ID, so renaming a row breaks automation saved in
        // hosts.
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
                // The range is 0 to 1, so plain and normalised values are equal and any unit
                // exists only in the text functions.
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

        // The raw pointer is kept before release() empties the unique_ptr; the base class then
        // owns the parameter.
        parameterList[(size_t) index] = parameter.get();
        addParameter (parameter.release());
    }
}

void KlangmorAudioProcessor::onParameterChanged (const juce::String& name, float)
{
    if (name == "Snapshot")
    {
        recallSnapshot (choiceParam (ParamIndex::Snapshot).getIndex());
        return;
    }
    // Only a flag is raised, so several changes before it is next read merge into one pending
    // update.
    parametersChanged.exchange (true);
}

juce::AudioProcessorEditor* KlangmorAudioProcessor::createEditor()
{
    // The host takes ownership of the editor, which refers back to this processor and must be
    // deleted before it.
    return new KlangmorProcessorEditor (*this);
}
