/*
 * Holds the fixed description of the host parameters and builds the choice lists whose names are
 * known in advance. A row is picked by its ParamIndex value, and its kind decides which other
 * fields matter: coded floats use the range code and limits, own-text floats use the text tag, and
 * choices use the tag to name their list. The tags are plain labels here; makeOwnTexts turns those
 * of the own-text floats into functions and returns an empty pair for the list tags. The table is
 * constant, while each list is built anew per call, with a name's position serving as its choice
 * index.
 */
#include "processor/ParameterTable.h"
#include "processor/DriveTypes.h"

namespace
{
using K = ParameterKind;
using T = ParameterTexts;
using R = RangeCode;

// Worked through: 0.1 + 9.9 × 0.248226² is about 0.71. The table stores normalised defaults, so a
// change to the Q limits of 0.1 and 10 moves the resulting default Q unless this number is
// recalculated.
constexpr float qDefault = 0.248226f; // 0.71 on the 0.1 .. 10 square law

// Rows must follow the enum exactly. An extra row fails to compile, but a missing one leaves a
// zeroed last row with a null name, and swapped rows go unnoticed because the layout assertions
// test only the enum. Mic rows repeat the speaker rows 23 places later. Defaults are normalised:
// attack 0.025 means 1000 × 0.025² = 0.625 ms, and release 0.1 about 100 ms. Bypass defaults to 1
// because updateDspParameters bypasses below 0.5, so 1 means processing. onParameterChanged looks
// for the text "Snapshot", so keep that spelling in step.
const ParameterRow parameterTable[ParamIndex::count] = {
    { "Speaker Type",            K::choice,    0.0f,  R::percent, 0.0f, 1.0f, T::speakerModels },
    { "Speaker Enable",          K::boolean,   1.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "Speaker IR Pitch",        K::floatOwn,  0.5f,  R::percent, 0.0f, 1.0f, T::irPitch },
    { "Speaker Echo Time",       K::floatOwn,  0.0f,  R::percent, 0.0f, 1.0f, T::echoTime },
    { "Speaker Echo Feedback",   K::floatCode, 0.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "Speaker Balance",         K::floatCode, 0.5f,  R::balance, 0.0f, 1.0f, T::none },
    { "Speaker Mix",             K::floatCode, 1.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "Speaker Output",          K::floatCode, 0.5f,  R::gain, 0.0f, 4.0f, T::none },
    { "Speaker Phase Invert",    K::boolean,   0.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "SpeakerEQ HighPass Freq", K::floatCode, 0.0f,  R::quarticFrequency, 20.0f, 20000.0f, T::none },
    { "SpeakerEQ Band1 Freq",    K::floatCode, 0.3f,  R::quarticFrequency, 20.0f, 20000.0f, T::none },
    { "SpeakerEQ Band2 Freq",    K::floatCode, 0.5f,  R::quarticFrequency, 20.0f, 20000.0f, T::none },
    { "SpeakerEQ Band3 Freq",    K::floatCode, 0.7f,  R::quarticFrequency, 20.0f, 20000.0f, T::none },
    { "SpeakerEQ LowPass Freq",  K::floatCode, 1.0f,  R::quarticFrequency, 20.0f, 20000.0f, T::none },
    { "SpeakerEQ HighPass Q",    K::floatCode, qDefault, R::squareLinear, 0.1f, 10.0f, T::none },
    { "SpeakerEQ Band1 Q",       K::floatCode, qDefault, R::squareLinear, 0.1f, 10.0f, T::none },
    { "SpeakerEQ Band2 Q",       K::floatCode, qDefault, R::squareLinear, 0.1f, 10.0f, T::none },
    { "SpeakerEQ Band3 Q",       K::floatCode, qDefault, R::squareLinear, 0.1f, 10.0f, T::none },
    { "SpeakerEQ LowPass Q",     K::floatCode, qDefault, R::squareLinear, 0.1f, 10.0f, T::none },
    { "SpeakerEQ Band1 Gain",    K::floatCode, 0.5f,  R::signedLinear, -24.0f, 24.0f, T::none },
    { "SpeakerEQ Band2 Gain",    K::floatCode, 0.5f,  R::signedLinear, -24.0f, 24.0f, T::none },
    { "SpeakerEQ Band3 Gain",    K::floatCode, 0.5f,  R::signedLinear, -24.0f, 24.0f, T::none },
    { "SpeakerEQ Enable",        K::boolean,   1.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "Mic Type",                K::choice,    0.0f,  R::percent, 0.0f, 1.0f, T::micModels },
    { "Mic Enable",              K::boolean,   1.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "Mic IR Pitch",            K::floatOwn,  0.5f,  R::percent, 0.0f, 1.0f, T::irPitch },
    { "Mic Echo Time",           K::floatOwn,  0.0f,  R::percent, 0.0f, 1.0f, T::echoTime },
    { "Mic Echo Feedback",       K::floatCode, 0.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "Mic Balance",             K::floatCode, 0.5f,  R::balance, 0.0f, 1.0f, T::none },
    { "Mic Mix",                 K::floatCode, 1.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "Mic Output",              K::floatCode, 0.5f,  R::gain, 0.0f, 4.0f, T::none },
    { "Mic Phase Invert",        K::boolean,   0.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "MicEQ HighPass Freq",     K::floatCode, 0.0f,  R::quarticFrequency, 20.0f, 20000.0f, T::none },
    { "MicEQ Band1 Freq",        K::floatCode, 0.3f,  R::quarticFrequency, 20.0f, 20000.0f, T::none },
    { "MicEQ Band2 Freq",        K::floatCode, 0.5f,  R::quarticFrequency, 20.0f, 20000.0f, T::none },
    { "MicEQ Band3 Freq",        K::floatCode, 0.7f,  R::quarticFrequency, 20.0f, 20000.0f, T::none },
    { "MicEQ LowPass Freq",      K::floatCode, 1.0f,  R::quarticFrequency, 20.0f, 20000.0f, T::none },
    { "MicEQ HighPass Q",        K::floatCode, qDefault, R::squareLinear, 0.1f, 10.0f, T::none },
    { "MicEQ Band1 Q",           K::floatCode, qDefault, R::squareLinear, 0.1f, 10.0f, T::none },
    { "MicEQ Band2 Q",           K::floatCode, qDefault, R::squareLinear, 0.1f, 10.0f, T::none },
    { "MicEQ Band3 Q",           K::floatCode, qDefault, R::squareLinear, 0.1f, 10.0f, T::none },
    { "MicEQ LowPass Q",         K::floatCode, qDefault, R::squareLinear, 0.1f, 10.0f, T::none },
    { "MicEQ Band1 Gain",        K::floatCode, 0.5f,  R::signedLinear, -24.0f, 24.0f, T::none },
    { "MicEQ Band2 Gain",        K::floatCode, 0.5f,  R::signedLinear, -24.0f, 24.0f, T::none },
    { "MicEQ Band3 Gain",        K::floatCode, 0.5f,  R::signedLinear, -24.0f, 24.0f, T::none },
    { "MicEQ Enable",            K::boolean,   1.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "Drive Enable",            K::boolean,   1.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "Drive Type",              K::choice,    0.0f,  R::percent, 0.0f, 1.0f, T::driveTypes },
    { "Drive Parameter 1",       K::floatOwn,  0.5f,  R::percent, 0.0f, 1.0f, T::drive1 },
    { "Drive Parameter 2",       K::floatOwn,  0.5f,  R::percent, 0.0f, 1.0f, T::drive2 },
    { "Compressor Enable",       K::boolean,   1.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "Compressor Envelope",     K::floatCode, 0.5f,  R::percent, 0.0f, 1.0f, T::none },
    { "Compressor Amount",       K::floatCode, 0.5f,  R::percent, 0.0f, 1.0f, T::none },
    { "Filter Enable",           K::boolean,   1.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "Filter Type",             K::choice,    0.0f,  R::percent, 0.0f, 1.0f, T::filterTypes },
    { "Filter Cutoff",           K::floatCode, 1.0f,  R::logFrequency, 20.0f, 20000.0f, T::none },
    { "Filter Resonance",        K::floatCode, 0.5f,  R::percent, 0.0f, 1.0f, T::none },
    { "Noise Enable",            K::boolean,   0.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "Noise Type",              K::choice,    0.0f,  R::percent, 0.0f, 1.0f, T::noiseSamples },
    { "Noise Level",             K::floatCode, 0.5f,  R::percent, 0.0f, 1.0f, T::none },
    { "Noise Envelope",          K::choice,    0.0f,  R::percent, 0.0f, 1.0f, T::noiseEnvelope },
    { "Noise Pitch",             K::floatOwn,  0.5f,  R::percent, 0.0f, 1.0f, T::noisePitch },
    { "Noise Balance",           K::floatCode, 0.5f,  R::balance, 0.0f, 1.0f, T::none },
    { "Input",                   K::floatCode, 0.5f,  R::decibels, 0.063096f, 15.848932f, T::none },
    { "Wet",                     K::floatCode, 0.5f,  R::gain, 0.0f, 4.0f, T::none },
    { "Dry",                     K::floatCode, 0.5f,  R::gain, 0.0f, 4.0f, T::none },
    { "Soft Clip",               K::boolean,   0.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "Bypass",                  K::boolean,   1.0f,  R::percent, 0.0f, 1.0f, T::none },
    { "Mix",                     K::floatOwn,  1.0f,  R::percent, 0.0f, 1.0f, T::mix },
    { "Noise Envelope Attack",   K::floatOwn,  0.025f, R::percent, 0.0f, 1.0f, T::attack },
    { "Noise Envelope Release",  K::floatOwn,  0.1f,  R::percent, 0.0f, 1.0f, T::release },
    { "Snapshot",                K::choice,    0.0f,  R::percent, 0.0f, 1.0f, T::snapshots },
};
} // namespace

// The pointer carries no length, so callers must keep their index from 0 to ParamIndex::count - 1.
// The array lives as long as the program and must not be freed.
const ParameterRow* getParameterTable() { return parameterTable; }

namespace ParameterChoices
{
// Takes the names from the drive type table in row order, so the choice index is also the row
// number there. Moving or inserting a row changes which type an existing index selects.
juce::StringArray driveTypes()
{
    juce::StringArray names;
    for (const auto& row : DriveType::table)
        names.add (row.name);
    return names;
}

// Order carries the meaning: index / 2 gives the shape and an odd index the 4-pole version. Index
// 5, for example, is shape 2 with 4 poles, "BandPass 4-pole".
juce::StringArray filterTypes()
{
    return { "LowPass 2-pole", "LowPass 4-pole", "HighPass 2-pole", "HighPass 4-pole",
             "BandPass 2-pole", "BandPass 4-pole", "Notch 2-pole", "Notch 4-pole" };
}

// "OFF" sits in the middle at index 1, so index 0 is not the off state. The row's default of 0
// lies at the "-" end of the list.
juce::StringArray noiseEnvelopes() { return { "-", "OFF", "+" }; }

// Labels count from 1 but indices from 0: index 0 shows "1" and index 9 shows "10".
// onParameterChanged passes the index, not the label, to recallSnapshot.
juce::StringArray snapshots()
{
    juce::StringArray s;
    // The inclusive bound yields ten entries; changing it changes how many indices the Snapshot
    // parameter can offer.
    for (int i = 1; i <= 10; ++i)
        s.add (juce::String (i));
    return s;
}
} // namespace ParameterChoices
