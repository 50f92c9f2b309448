#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

#include "dsp/Compressor.h"
#include "dsp/EnvelopeFollower.h"
#include "dsp/LinearSmoother.h"
#include "dsp/StateVariableFilter.h"
#include "dsp/StereoDelayLine.h"
#include "processor/ConvolutionChain.h"
#include "processor/DriveBank.h"
#include "processor/IRCatalogue.h"
#include "processor/NoiseSamples.h"
#include "processor/Playback.h"
#include "processor/ParameterTable.h"
#include "processor/TorvoParameters.h"
#include "processor/TorvoProcessor.h"
#include "processor/ModuleRouting.h"

// What the processor holds for the interface without using it itself; only the file that builds
// and releases them (ProcessorLifecycle.cpp) sees their definitions, so the processor's code
// never depends on the toolkit, the news or the editor.
class SharedData;
namespace torvo
{
class PluginNotifications;
class TorvoLookAndFeel;
} // namespace torvo

// The plug-in: owns every DSP object, the catalogues, the loaders, the 72 parameters and the
// settings, and runs the module chain.
// Threads: construction, destruction, preparation and reset on the host's thread with processing
// stopped; processBlock on the audio thread; the timer, the editor's calls, presets, snapshots and
// the clipboard on the message thread; state save and restore on whichever thread the host uses.
// The class is one object over several files, each holding one concern: ProcessorLifecycle.cpp
// (construction, preparation, reset, timer), ProcessorChain.cpp (the per-block chain),
// ParameterApplication.cpp (parameter changes to DSP targets), one file per module
// (ConvolutionModules, DriveModule, CompressorModule, FilterModule, NoiseModule), ModelChange.cpp
// (loading a chain's model), ProcessorState.cpp (state block, snapshots, clipboard),
// PresetFiles.cpp and ProcessorSettings.cpp. The two convolution chains are ConvolutionChain
// objects (ConvolutionChain.h).
class KlangmorAudioProcessor;

class KlangmorAudioProcessor : public TorvoProcessor,
                               public juce::MultiTimer,
                               public juce::Thread
{
public:
    KlangmorAudioProcessor();
    ~KlangmorAudioProcessor() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override { return std::numeric_limits<double>::infinity(); }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool restoreStateBlock (const void* data, int sizeInBytes) override;

    // The processor's own thread base is never started.
    void run() override {}
    void timerCallback (int timerId) override;

    //==============================================================================
    // Parameter access by host index.
    juce::RangedAudioParameter* getParameterAt (int index) const noexcept { return parameterList[(size_t) index]; }
    torvo::TorvoParameterFloat& floatParam (int index) const noexcept { return *static_cast<torvo::TorvoParameterFloat*> (parameterList[(size_t) index]); }
    torvo::TorvoParameterBool& boolParam (int index) const noexcept { return *static_cast<torvo::TorvoParameterBool*> (parameterList[(size_t) index]); }
    torvo::TorvoParameterChoice& choiceParam (int index) const noexcept { return *static_cast<torvo::TorvoParameterChoice*> (parameterList[(size_t) index]); }

    // Every parameter's change callback.
    void onParameterChanged (const juce::String& name, float value);

    // Applies all parameters to the DSP objects (audio thread, or any thread while no audio runs).
    void updateDspParameters();
    void resizeWorkBuffers (int newBlockSize);
    void updateSpeakerIRPitch();
    void updateMicIRPitch();

    // State element, snapshots, clipboard and presets. Message thread, or the host's thread for
    // the state block.
    std::unique_ptr<juce::XmlElement> createStateXml();
    void applyStateXml (const juce::XmlElement* element, bool fromPresetFile);
    void recallSnapshot (int slot);
    void storeSnapshot (int slot);
    juce::String getStateText();                      // the clipboard text
    void applyStateText (const juce::String& text);   // a pasted text
    void copyStateToClipboard();
    void pasteStateFromClipboard();
    void updateMixFromWetDry();
    // True when the file was a preset and was applied; otherwise nothing changed.
    bool loadPresetFile (const juce::String& path);
    void loadInitPreset();
    juce::Result savePresetFile (const juce::String& path);
    static constexpr const char* presetMarker = "KlangmorHvp";

    //==============================================================================
    // Routing and settings shared with the audio thread; written on the message thread and read
    // once per block. Atomics keep each value whole without a lock.
    ModuleRouting routing;
    std::atomic<bool> inputLocked { false };
    std::atomic<bool> useMixControl { false };
    std::atomic<bool> loadIRInAudioThread { false };
    std::atomic<int> pitchUnit { 1 };

    // The interface's look-and-feel, made in the constructor and kept for the processor's life so
    // it outlives every editor. Declared before the skin store so the store is released first.
    std::unique_ptr<torvo::TorvoLookAndFeel> lookAndFeel;

    // Loads one model into a chain's engine on the calling thread (loader, preparation, restore,
    // or the audio thread when the user asked for inline loading). Returns false when it gave up.
    bool loadSpeakerIR (int index);
    bool loadMicIR (int index);

    // Settings files: read at construction, written after every options change. Message thread.
    void loadGlobalSettings();
    bool saveGlobalSettings();

    // The process-wide skin images; the first instance decodes them, the last one frees them.
    juce::SharedResourcePointer<SharedData> sharedData;

    // Rescans the samples folder; the editor calls it after a drop. Message thread.
    void refreshNoiseSamples (bool updateParameter, bool fixChoiceCount);
    juce::Array<NoiseSampleEntry> noiseSamples;
    juce::StringArray noiseCategories, noiseTypeChoices;
    int noiseChoiceCount = 0;
    int noiseCount = 1;

    // The maker's news feed; built idle and never started, so the notification panel shows its
    // fixed entry. Message thread.
    std::unique_ptr<torvo::PluginNotifications> notifications;

    // What each convolution chain hands to its EQ window's spectrum display.
    SpectrumFeed& speakerSpectrum() noexcept { return speakerChain.spectrum; }
    SpectrumFeed& micSpectrum() noexcept { return micChain.spectrum; }

    juce::Array<IREntry> speakerModels, micModels;
    juce::StringArray speakerCategories, micCategories;
    juce::StringArray speakerTypeChoices, micTypeChoices;
    int speakerModelCount = 1;
    int micModelCount = 1;

    // Completed model loads, for diagnostics and tests.
    std::atomic<int> modelLoadCount { 0 };

    // The chains' change machines, exposed for the editor and for tests.
    int getSpeakerIRState() const noexcept { return speakerChain.state.load(); }
    int getMicIRState() const noexcept { return micChain.state.load(); }
    int getSpeakerIndex() const noexcept { return speakerChain.index.load(); }
    int getMicIndex() const noexcept { return micChain.index.load(); }
    // Moves whenever either engine loads, unloads or settles new parameters; the editor polls it.
    uint32_t getEngineChangeCount() const noexcept { return speakerChain.engine.getChangeCount() + micChain.engine.getChangeCount(); }

private:
    // Both convolution chains, for the code that treats them alike.
    std::array<ConvolutionChain*, 2> chains() noexcept { return { &speakerChain, &micChain }; }

    // Construction and preparation.
    void createParameters();
    void fillCatalogues();
    void resetParameterSmoothers() noexcept;

    // The per-block chain.
    void processChain (juce::AudioBuffer<float>& buffer, int numSamples);
    int computeLatency();
    bool driveReceivesInput() const noexcept;
    void reportLatency();
    void runModule (int moduleId, int numSamples);
    void applyOutputMix (juce::AudioBuffer<float>& buffer, int numSamples);
    void applyBypassCrossfade (juce::AudioBuffer<float>& buffer, int numSamples);

    // Each module's block, parameter application, preparation and reset. The parameter update
    // runs the applications in the order they are listed here.
    void runConvolutionModule (ConvolutionChain& chain, int numSamples);
    void applyEngineParameters();
    void updateIRPitch (ConvolutionChain& chain);
    void applyEqParameters (bool force);
    void applyEchoParameters();
    void prepareConvolutionModules();
    void resetConvolutionModules() noexcept;

    void runDrive (int numSamples);
    int driveLatencyFor (int driveType);
    void applyDriveParameters();
    void prepareDrives();
    void resetDrives() noexcept;

    void runCompressor (int numSamples);
    void applyCompressorParameters();
    void prepareCompressor();

    void runNoise (int numSamples);
    void applyNoiseParameters();
    void applyNoiseSetup();
    void prepareNoise();
    void resetNoise() noexcept;

    void runFilter (int numSamples);
    void applyFilterParameters();
    void prepareFilter();
    void resetFilter() noexcept;

    // A chain's impulse-response change machine: one step (the model's level handed over first,
    // then the machine moved), and the loads it and the restores make.
    int updateIR (ConvolutionChain& chain);
    int stepMachine (ConvolutionChain& chain);
    bool loadModel (ConvolutionChain& chain, int index);
    void loadDirectly (ConvolutionChain& chain, int index);
    int requestedModel (const ConvolutionChain& chain) const;
    void reloadModelsForNewRate();
    // Loads the models the restored state names, through the model-change machinery.
    void restoreModelsFromParameters();
    int updateSpeakerIR();
    int updateMicIR();

    //==============================================================================
    static constexpr int maxDelaySamples = 96010;

    juce::AudioBuffer<float> moduleDryBuffer, chainBuffer;
    juce::SharedResourcePointer<IRCatalogue::ModelPictureCache> modelPictures;
    // The Speaker and Microphone modules, each playing from its catalogue above.
    ConvolutionChain speakerChain { *this, true, speakerModels, maxDelaySamples };
    ConvolutionChain micChain { *this, false, micModels, maxDelaySamples };

    // Drive types, one object each; the "Drive Type" index picks the one that plays.
    DriveBank drives;

    // Noise module.
    NoiseSampleLibrary noiseLibrary;
    juce::uint32 noiseGeneration = 0;
    int noiseIndex = -1;
    juce::uint64 noiseFileStamp = 0; // the stamp of the file given to the player, 0 for none
    torvo::Playback playback;
    LinearSmoother noiseLevel;
    EnvelopeFollower noiseEnvelope;
    double lastNoisePitch = -1.0;

    StateVariableFilter filterStages[2];
    bool fourPole = false;
    StereoDelayLine dryDelay { maxDelaySamples };
    std::unique_ptr<Compressor> compressor;

    // A snapshot recall asked for off the message thread waits here for the timer; -1 when none.
    std::atomic<int> pendingSnapshot { -1 };
    // The noise player's part of a restore.
    void forgetNoiseSample();
    void restoreNoisePlayerRamps();
    // A restore on the host's thread leaves these for the next parameter update, which runs where
    // the audio runs (or on the timer while none does).
    std::atomic<bool> noiseRestartDue { false }, noiseRampsSnapDue { false };

    std::atomic<int> silentTicks { 0 };
    std::atomic<bool> prepared { false };
    // Blocks the chain has run since the last preparation: a restore before the first of them
    // loads its models at once, since no audio can be using the engines yet.
    std::atomic<int> blocksSincePreparation { 0 };
    int reportedLatency = 0;

    std::array<juce::RangedAudioParameter*, ParamIndex::count> parameterList {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KlangmorAudioProcessor)
};
