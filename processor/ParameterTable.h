#pragma once

#include <juce_core/juce_core.h>

#include "processor/ParamIndex.h"
#include "processor/RangeCodes.h"

// The chain code reaches a microphone row as the speaker row plus one fixed distance, and each
// chain's EQ rows by their offset from its high-pass frequency.
namespace ParamLayout
{
constexpr int micFromSpeaker = ParamIndex::MicType - ParamIndex::SpeakerType;
constexpr int chainRows = ParamIndex::SpeakerEQEnable - ParamIndex::SpeakerType + 1;
constexpr int eqFrequencies = 0, eqQs = 5, eqGains = 10; // from the high-pass frequency row

constexpr bool micRowsRepeatSpeakerRows()
{
    return micFromSpeaker == chainRows
        && ParamIndex::MicEnable - ParamIndex::SpeakerEnable == micFromSpeaker
        && ParamIndex::MicIRPitch - ParamIndex::SpeakerIRPitch == micFromSpeaker
        && ParamIndex::MicEchoTime - ParamIndex::SpeakerEchoTime == micFromSpeaker
        && ParamIndex::MicEchoFeedback - ParamIndex::SpeakerEchoFeedback == micFromSpeaker
        && ParamIndex::MicBalance - ParamIndex::SpeakerBalance == micFromSpeaker
        && ParamIndex::MicMix - ParamIndex::SpeakerMix == micFromSpeaker
        && ParamIndex::MicOutput - ParamIndex::SpeakerOutput == micFromSpeaker
        && ParamIndex::MicPhaseInvert - ParamIndex::SpeakerPhaseInvert == micFromSpeaker
        && ParamIndex::MicEQHighPassFreq - ParamIndex::SpeakerEQHighPassFreq == micFromSpeaker
        && ParamIndex::MicEQEnable - ParamIndex::SpeakerEQEnable == micFromSpeaker;
}

constexpr bool eqRowsInLayout (int hp)
{
    using namespace ParamIndex;
    const int s = hp - SpeakerEQHighPassFreq; // 0 for the speaker, the chain distance for the mic
    return SpeakerEQBand1Freq + s == hp + eqFrequencies + 1 && SpeakerEQBand2Freq + s == hp + eqFrequencies + 2
        && SpeakerEQBand3Freq + s == hp + eqFrequencies + 3 && SpeakerEQLowPassFreq + s == hp + eqFrequencies + 4
        && SpeakerEQHighPassQ + s == hp + eqQs && SpeakerEQLowPassQ + s == hp + eqQs + 4
        && SpeakerEQBand1Gain + s == hp + eqGains && SpeakerEQBand3Gain + s == hp + eqGains + 2
        && SpeakerEQEnable + s == hp + eqGains + 3;
}

static_assert (micRowsRepeatSpeakerRows());
static_assert (eqRowsInLayout (ParamIndex::SpeakerEQHighPassFreq) && eqRowsInLayout (ParamIndex::MicEQHighPassFreq));
} // namespace ParamLayout

enum class ParameterKind
{
    boolean,
    choice,
    floatCode, // range and texts from a range code
    floatOwn   // plain 0..1 range with texts of its own
};

// The choice lists and own text functions a row refers to.
enum class ParameterTexts
{
    none,
    speakerModels, micModels, driveTypes, filterTypes, noiseSamples, noiseEnvelope, snapshots,
    irPitch, echoTime, drive1, drive2, noisePitch, mix, attack, release
};

struct ParameterRow
{
    const char* name;
    ParameterKind kind;
    float defaultNormalised;
    RangeCode rangeCode; // float rows only
    float minimum, maximum;
    ParameterTexts texts;
};

// One row per parameter, in host order (the row's position is its ParamIndex).
const ParameterRow* getParameterTable();

namespace ParameterChoices
{
juce::StringArray driveTypes();
juce::StringArray filterTypes();
juce::StringArray noiseEnvelopes();
juce::StringArray snapshots();
}
