#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

#include "dsp/FadeRamp.h"
#include "files/GlobalSettings.h"

// Framework base of the plug-in processor: bypass state, preset name, editor settings, locked
// parameters, snapshots, rates and the work buffers shared by the chain.
// Threads: bypass members and buffers belong to the audio thread (and to preparation); the
// settings, lock and snapshot members to the message thread.
class TorvoProcessor : public virtual juce::AudioProcessor
{
public:
    TorvoProcessor();
    ~TorvoProcessor() override = default;

    const juce::String getName() const override { return "Klangmor"; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Starts the 20 ms crossfade into or out of bypass. Audio thread (from the parameter update).
    virtual void setBypassed (bool shouldBeBypassed);

    // setStateInformation with its outcome: false when the block was unreadable and nothing
    // changed, so a format that can tell its host a load failed does.
    virtual bool restoreStateBlock (const void* data, int sizeInBytes) = 0;

    // Tops the snapshot list up to ten slots.
    void padSnapshotSlots();

    bool bypassRequested = false;
    RampSet bypassRamps;
    bool bypassed = false, fullyBypassed = false;

    juce::String presetName { "Init" };
    double windowScale = 1.0;
    float brightness = 0.0f, contrast = 0.0f;
    juce::StringArray lockedParameters;
    juce::String lockedParametersText;
    // Raised whenever a host state replaces the lock list, so an open editor shows the new locks
    // instead of writing its old ones back at the next lock change.
    std::atomic<int> lockListRestores { 0 };
    juce::StringArray snapshots;
    juce::String snapshotsText;
    // The slot of the last snapshot recall, for the editor to show once and clear (-1 when none).
    // Written by the recall on the message thread and taken by the editor's refresh.
    std::atomic<int> currentSnapshot { -1 };
    double sampleRate = 44100.0;
    int blockSize = 256;
    double preparedSampleRate = 22050.123; // matches no host rate, so the first preparation counts as a change
    int preparedBlockSize = 542;
    juce::AudioBuffer<float> monoBuffer, dryBuffer;
    std::atomic<bool> parametersChanged { false };
    int refreshIntervalMs = 55;
    bool swapMouseButtons = false;
    bool accelerateGUI = false;
    // Which EQ windows were open when the last editor closed; the next editor opens them again.
    bool speakerEQShown = false, micEQShown = false;

    static constexpr const char* productName = "Klangmor";
    static constexpr const char* makerName = "Halvorn";

    torvo::GlobalSettings globalSettings { productName, makerName };
};
