#pragma once

// The 72 host parameters, in host order. The enum value is the host index. Kept free of any
// framework so that the interface's layout table, which the skin generator reads too, can bind
// its rows by index.
// Threads: any (constants only).
namespace ParamIndex
{
enum : int
{
    SpeakerType, SpeakerEnable, SpeakerIRPitch, SpeakerEchoTime, SpeakerEchoFeedback, SpeakerBalance, SpeakerMix,
    SpeakerOutput, SpeakerPhaseInvert,
    SpeakerEQHighPassFreq, SpeakerEQBand1Freq, SpeakerEQBand2Freq, SpeakerEQBand3Freq, SpeakerEQLowPassFreq,
    SpeakerEQHighPassQ, SpeakerEQBand1Q, SpeakerEQBand2Q, SpeakerEQBand3Q, SpeakerEQLowPassQ,
    SpeakerEQBand1Gain, SpeakerEQBand2Gain, SpeakerEQBand3Gain, SpeakerEQEnable,
    MicType, MicEnable, MicIRPitch, MicEchoTime, MicEchoFeedback, MicBalance, MicMix, MicOutput, MicPhaseInvert,
    MicEQHighPassFreq, MicEQBand1Freq, MicEQBand2Freq, MicEQBand3Freq, MicEQLowPassFreq,
    MicEQHighPassQ, MicEQBand1Q, MicEQBand2Q, MicEQBand3Q, MicEQLowPassQ,
    MicEQBand1Gain, MicEQBand2Gain, MicEQBand3Gain, MicEQEnable,
    DriveEnable, DriveType, DriveParameter1, DriveParameter2,
    CompressorEnable, CompressorEnvelope, CompressorAmount,
    FilterEnable, FilterType, FilterCutoff, FilterResonance,
    NoiseEnable, NoiseType, NoiseLevel, NoiseEnvelope, NoisePitch, NoiseBalance,
    Input, Wet, Dry, SoftClip, Bypass, Mix, NoiseEnvelopeAttack, NoiseEnvelopeRelease, Snapshot,
    count
};
}
