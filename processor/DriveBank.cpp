#include "processor/DriveBank.h"

#include <iterator>
#include <type_traits>

namespace
{
// The per-sample effects take a maximum block size that only the radio gate reads.
constexpr double effectMaxBlock = 4096.0;
constexpr double valveMixRampSeconds = 0.2;
// The rate the valve is built for until the first preparation.
constexpr double constructionRateHz = 44100.0;

// The types that shape each sample pair in place.
template <typename Drive>
class InPlaceSlot final : public DriveBank::Slot
{
public:
    InPlaceSlot (DriveType::Id t, Drive& d) : Slot (t), drive (d) {}

    void prepare (double sampleRate, int) override
    {
        if constexpr (std::is_base_of_v<torvo::EffectProcessor, Drive>)
            drive.prepare (sampleRate, effectMaxBlock);
        else
            drive.prepare (sampleRate);
    }

    void reset() noexcept override { drive.reset(); }

    void process (juce::AudioBuffer<float>& block, int n, torvo::EnableControl* enable) noexcept override
    {
        drive.processBlock (block.getWritePointer (0), block.getWritePointer (1), n, enable);
    }

private:
    Drive& drive;
};

// The types that buffer their input (a spectral frame, a codec packet) and report that delay.
template <typename Drive>
class BufferingSlot final : public DriveBank::Slot
{
public:
    BufferingSlot (DriveType::Id t, Drive& d) : Slot (t), drive (d) {}

    void prepare (double sampleRate, int maximumBlockSize) override { drive.prepare (sampleRate, maximumBlockSize); }
    void reset() noexcept override { drive.reset(); }
    void restart() noexcept override { drive.clear(); }

    void process (juce::AudioBuffer<float>& block, int n, torvo::EnableControl* enable) noexcept override
    {
        if constexpr (std::is_same_v<Drive, FFTeffect>)
            drive.processWithMix (block, n, enable);
        else
            drive.processBlock (block, n, enable);
    }

    int latencySamples() const noexcept override { return drive.getLatencySamples(); }

private:
    Drive& drive;
};

// The valve runs in parallel: its filtered output is added to the untouched block. At rest off it
// contributes nothing at all, so the block stays bit-exact.
class ValveSlot final : public DriveBank::Slot
{
public:
    ValveSlot (ValveDrive& v, StateVariableFilter& f, LinearSmoother& m)
        : Slot (DriveType::valve), valve (v), postFilter (f), mix (m)
    {
    }

    void prepare (double sampleRate, int maximumBlockSize) override
    {
        valve.prepare (sampleRate);
        mix.reset (sampleRate, valveMixRampSeconds);
        postFilter.prepare (sampleRate);
        if (parallel.getNumChannels() != 2 || parallel.getNumSamples() < maximumBlockSize)
            parallel.setSize (2, maximumBlockSize, false, true, false);
    }

    void reset() noexcept override
    {
        valve.reset();
        postFilter.reset (true);
        mix.snapToTarget();
    }

    void process (juce::AudioBuffer<float>& block, int n, torvo::EnableControl* enable) noexcept override
    {
        float* l = block.getWritePointer (0);
        float* r = block.getWritePointer (1);
        float* vl = parallel.getWritePointer (0);
        float* vr = parallel.getWritePointer (1);
        juce::FloatVectorOperations::copy (vl, l, n);
        juce::FloatVectorOperations::copy (vr, r, n);
        if (! valve.processBlock (vl, vr, n, enable))
            return;
        postFilter.processBlock (vl, vr, n);
        for (int i = 0; i < n; ++i)
        {
            const float m = mix.getNextValue();
            l[i] += m * vl[i];
            r[i] += m * vr[i];
        }
    }

private:
    ValveDrive& valve;
    StateVariableFilter& postFilter;
    LinearSmoother& mix;
    juce::AudioBuffer<float> parallel;
};

template <typename Drive>
std::unique_ptr<DriveBank::Slot> inPlace (DriveType::Id type, Drive& drive)
{
    return std::make_unique<InPlaceSlot<Drive>> (type, drive);
}

template <typename Drive>
std::unique_ptr<DriveBank::Slot> buffering (DriveType::Id type, Drive& drive)
{
    return std::make_unique<BufferingSlot<Drive>> (type, drive);
}
} // namespace

DriveBank::DriveBank()
{
    robotization.setMode (FFTeffect::robotizationMode);
    quantization.setMode (FFTeffect::quantizationMode);
    // What the classic drive and the valve hold before the first parameters reach them.
    classic.setDrive (10.0f);
    valve.reset();
    valve.prepare (constructionRateHz);
    valve.loadDefaults();

    // Each slot names the row it serves and is placed there, whatever the order of this list.
    using T = DriveType::Id;
    std::unique_ptr<Slot> made[] = {
        inPlace (T::carbonMic, carbonMic), inPlace (T::classic, classic), inPlace (T::diodeClipper, diodeClipper),
        inPlace (T::foldover, foldover), inPlace (T::softDrive, softDrive), inPlace (T::tape, tape),
        std::make_unique<ValveSlot> (valve, valvePostFilter, valveMix), inPlace (T::bitCrusher, crusher),
        inPlace (T::clicks, clicks), inPlace (T::drops, drops), inPlace (T::gsm, gsm),
        inPlace (T::interference, interference), buffering (T::quantization, quantization),
        inPlace (T::radioGate, radioGate), buffering (T::robotization, robotization), inPlace (T::telecom, telecom),
        buffering (T::voip, voip), inPlace (T::warble, warble),
    };
    static_assert (std::size (made) == DriveType::count, "one slot per drive type");

    for (auto& slot : made)
    {
        jassert (slots[(size_t) slot->type] == nullptr);
        slots[(size_t) slot->type] = std::move (slot);
    }
}

DriveBank::~DriveBank() = default;

void DriveBank::prepare (double sampleRate, int maximumBlockSize)
{
    for (auto& slot : slots)
        slot->prepare (sampleRate, maximumBlockSize);
}

void DriveBank::reset() noexcept
{
    for (auto& slot : slots)
        slot->reset();
    // The next block finds its type newly selected, as in a fresh instance.
    playingType = -1;
}

void DriveBank::process (int type, juce::AudioBuffer<float>& block, int numSamples, torvo::EnableControl* enable) noexcept
{
    if (! DriveType::isKnown (type))
        return;

    // A type that was not playing still holds what it queued when it last did.
    if (type != playingType)
    {
        playingType = type;
        slots[(size_t) type]->restart();
    }

    slots[(size_t) type]->process (block, numSamples, enable);
}

int DriveBank::latencySamples (int type) const noexcept
{
    return DriveType::isKnown (type) ? slots[(size_t) type]->latencySamples() : 0;
}

void DriveBank::apply (const DriveTargets& t) noexcept
{
    carbonMic.blend.setTargetValue (t.carbonBlend);
    carbonMic.preGain.setTargetValue (t.carbonPreGain);

    classic.setAmount (t.classicAmount);
    classic.setDrive (t.classicDrive);

    crusher.bitsControl.setTargetValue (t.crusherBits);
    crusher.holdControl.setTargetValue (t.crusherHold);

    interference.setWet (t.interferenceWet);
    interference.setErrors (t.interferenceErrors);

    clicks.setAmplitude (t.clicksAmplitude);
    clicks.setClickThreshold (t.clicksThreshold);

    drops.setFloorLevel (t.dropsFloor);
    drops.setModulationDepth (t.dropsDepth);
    drops.setRateControl (t.dropsRate);

    robotization.setMix (t.robotizationMix);
    robotization.setSizeFromParameter (t.robotizationSize);
    quantization.setMix (t.quantizationMix);
    quantization.setSizeFromParameter (t.quantizationSize);

    telecom.setDrive (t.telecomDrive);
    telecom.setTone (t.telecomTone);

    gsm.setWet (t.gsmWet);
    gsm.setErrors (t.gsmErrors);

    diodeClipper.inputGain.setTargetValue (t.diodeInputGain);
    diodeClipper.outputGain.setTargetValue (t.diodeOutputGain);

    foldover.gain.setTargetValue (t.foldoverGain);
    foldover.scale.setTargetValue (t.foldoverScale);

    softDrive.threshold.setTargetValue (t.softThreshold);
    softDrive.gain.setTargetValue (t.softGain);

    tape.drive.setTargetValue (t.tapeDrive);
    tape.outputLevel.setTargetValue (t.tapeOutputLevel);
    tape.emphasis.setTargetValue (t.tapeEmphasis);

    valve.setParameter (3, t.valveSetting3);
    valveMix.setTargetValue (t.valveMix);
    valvePostFilter.setCutoff (t.valvePostCutoffHz);

    voip.setWet (t.voipWet);
    voip.setPacketLossPercentage (t.voipPacketLossPercent);

    radioGate.setReleaseMs (t.gateReleaseMs);
    radioGate.setThresholdDb (t.gateThresholdDb);

    warble.setDepth (t.warbleDepth);
    warble.setRate (t.warbleRate);
}
