#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/ClicksDrops.h"
#include "dsp/ClippingDrives.h"
#include "dsp/FFTeffect.h"
#include "dsp/GsmInterference.h"
#include "dsp/LinearSmoother.h"
#include "dsp/RadioTelecom.h"
#include "dsp/StateVariableFilter.h"
#include "dsp/TapeSaturation.h"
#include "dsp/ValveDrive.h"
#include "dsp/VoIPemulation.h"
#include "dsp/WarbleDelay.h"
#include "dsp/WaveshaperEffects.h"
#include "processor/DriveTypes.h"
#include "processor/ParameterMapping.h"

#include <array>
#include <memory>

namespace torvo
{
class EnableControl;
}

// The drive module's objects, one per drive type, each behind the slot of its row of
// DriveType::table: preparing and resetting run over every slot, playing and the latency go to the
// slot the "Drive Type" index names. apply sets every type's targets whatever type plays, so
// switching types never starts from stale settings; a type that buffers its input starts again
// from silence when it is selected, or switching back would replay seconds-old audio.
// Threads: construction and prepare on the host's thread with processing stopped (prepare may
// allocate); reset there or on the audio thread (it never allocates); apply and process on the
// audio thread; latencySamples wherever the processor computes its latency.
class DriveBank
{
public:
    DriveBank();
    ~DriveBank();

    void prepare (double sampleRate, int maximumBlockSize);
    void reset() noexcept;
    void apply (const DriveTargets& targets) noexcept;

    // Plays the given type on the first numSamples of the stereo block, crossfaded by enable.
    void process (int type, juce::AudioBuffer<float>& block, int numSamples, torvo::EnableControl* enable) noexcept;

    // The delay the type adds, in samples; 0 for an unknown type.
    int latencySamples (int type) const noexcept;

    // What the module does with one type's object.
    struct Slot
    {
        explicit Slot (DriveType::Id t) : type (t) {}
        virtual ~Slot() = default;
        virtual void prepare (double sampleRate, int maximumBlockSize) = 0;
        virtual void reset() noexcept = 0;
        virtual void restart() noexcept {} // the type has just been selected
        virtual void process (juce::AudioBuffer<float>& block, int numSamples, torvo::EnableControl* enable) noexcept = 0;
        virtual int latencySamples() const noexcept { return 0; }

        const DriveType::Id type; // the row of DriveType::table it serves
    };

private:
    torvo::CarbonMicDrive carbonMic;
    ClassicDrive classic;
    DiodeClipper diodeClipper;
    torvo::SineFoldover foldover;
    torvo::SoftDrive softDrive;
    torvo::TapeSaturation tape;
    ValveDrive valve;
    StateVariableFilter valvePostFilter;
    LinearSmoother valveMix;
    torvo::SimpleCrusher crusher;
    torvo::ClicksGenerator clicks;
    torvo::DropsEmulation drops;
    torvo::GSMemulation gsm;
    torvo::InterferenceDrive interference;
    FFTeffect quantization;
    torvo::RadioGate radioGate;
    FFTeffect robotization;
    torvo::TelecomDrive telecom;
    VoIPemulation voip;
    WarbleDelay warble;

    std::array<std::unique_ptr<Slot>, DriveType::count> slots;
    int playingType = -1; // the type process ran last; audio thread

    JUCE_DECLARE_NON_COPYABLE (DriveBank)
};
