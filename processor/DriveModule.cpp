#include "processor/KlangmorAudioProcessor.h"
#include "processor/DriveTypes.h"
#include "processor/ParameterMapping.h"

// The drive module: one of 18 types plays on the chain buffer, chosen by "Drive Type" and
// crossfaded by "Drive Enable". Every type's targets follow its parameters whatever type plays, so
// switching types never starts from stale settings.

namespace
{
constexpr double valveMixRampSeconds = 0.2;
constexpr double effectMaxBlock = 4096.0;
} // namespace

int KlangmorAudioProcessor::driveLatencyFor (int type)
{
    switch (type)
    {
        case DriveType::robotization: return robotization.getLatencySamples();
        case DriveType::quantization: return quantization.getLatencySamples();
        case DriveType::voip:         return voip.getLatencySamples();
        default:                      return 0;
    }
}

void KlangmorAudioProcessor::runDrive (int n)
{
    float* l = chainBuffer.getWritePointer (0);
    float* r = chainBuffer.getWritePointer (1);
    auto* enable = &boolParam (ParamIndex::DriveEnable);
    const int type = choiceParam (ParamIndex::DriveType).getIndex();

    // A type that was not playing still holds what it queued when it last did: the buffered types
    // start again from silence, or switching back would replay seconds-old audio.
    if (type != playingDriveType)
    {
        playingDriveType = type;
        switch (type)
        {
            case DriveType::robotization: robotization.clear(); break;
            case DriveType::quantization: quantization.clear(); break;
            case DriveType::voip:         voip.clear(); break;
            default: break;
        }
    }

    switch (type)
    {
        case DriveType::carbonMic:    carbonMic.processBlock (l, r, n, enable); break;
        case DriveType::classic:      classic.processBlock (l, r, n, enable); break;
        case DriveType::diodeClipper: diodeClipper.processBlock (l, r, n, enable); break;
        case DriveType::foldover:     foldover.processBlock (l, r, n, enable); break;
        case DriveType::softDrive:    softDrive.processBlock (l, r, n, enable); break;
        case DriveType::tape:         tape.processBlock (l, r, n, enable); break;
        case DriveType::bitCrusher:   crusher.processBlock (l, r, n, enable); break;
        case DriveType::clicks:       clicks.processBlock (l, r, n, enable); break;
        case DriveType::drops:        drops.processBlock (l, r, n, enable); break;
        case DriveType::gsm:          gsm.processBlock (l, r, n, enable); break;
        case DriveType::interference: interference.processBlock (l, r, n, enable); break;
        case DriveType::radioGate:    radioGate.processBlock (l, r, n, enable); break;
        case DriveType::telecom:      telecom.processBlock (l, r, n, enable); break;
        case DriveType::warble:       warble.processBlock (l, r, n, enable); break;
        case DriveType::quantization: quantization.processWithMix (chainBuffer, n, enable); break;
        case DriveType::robotization: robotization.processWithMix (chainBuffer, n, enable); break;
        case DriveType::voip:         voip.processBlock (chainBuffer, n, enable); break;
        case DriveType::valve:
        {
            // The valve runs in parallel: its filtered output is added to the untouched block.
            // At rest off it contributes nothing at all, so the block stays bit-exact.
            float* vl = valveBuffer.getWritePointer (0);
            float* vr = valveBuffer.getWritePointer (1);
            juce::FloatVectorOperations::copy (vl, l, n);
            juce::FloatVectorOperations::copy (vr, r, n);
            if (! valve.processBlock (vl, vr, n, enable))
                break;
            valvePostFilter.processBlock (vl, vr, n);
            for (int i = 0; i < n; ++i)
            {
                const float m = valveMix.getNextValue();
                l[i] += m * vl[i];
                r[i] += m * vr[i];
            }
            break;
        }
        default: break;
    }
}

void KlangmorAudioProcessor::applyDriveParameters()
{
    const auto t = mapDriveControls (floatParam (ParamIndex::DriveParameter1).getValue(),
                                     floatParam (ParamIndex::DriveParameter2).getValue(),
                                     boolParam (ParamIndex::DriveEnable).getValue());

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

std::array<torvo::EffectProcessor*, 11> KlangmorAudioProcessor::perSampleDrives() noexcept
{
    return { &carbonMic, &crusher, &clicks, &drops, &interference, &telecom, &gsm, &foldover, &softDrive, &tape, &radioGate };
}

void KlangmorAudioProcessor::prepareDrives()
{
    for (auto* effect : perSampleDrives())
        effect->prepare (sampleRate, effectMaxBlock);

    classic.prepare (sampleRate);
    diodeClipper.prepare (sampleRate);
    robotization.prepare (sampleRate, blockSize);
    quantization.prepare (sampleRate, blockSize);
    valve.prepare (sampleRate);
    valveMix.reset (sampleRate, valveMixRampSeconds);
    valvePostFilter.prepare (sampleRate);
    voip.prepare (sampleRate, blockSize);
    warble.prepare (sampleRate);
}

void KlangmorAudioProcessor::resetDrives() noexcept
{
    for (auto* effect : perSampleDrives())
        effect->reset();
    classic.reset();
    diodeClipper.reset();
    robotization.reset();
    quantization.reset();
    valve.reset();
    valvePostFilter.reset (true);
    valveMix.snapToTarget();
    voip.reset();
    warble.reset();
    // The next block finds its type newly selected, as in a fresh instance.
    playingDriveType = -1;
}
