#pragma once

#include "processor/ParameterTable.h"
#include "processor/TorvoParameters.h"

// Text functions of the parameters that have texts of their own (pitch, echo and envelope times,
// mix, the two drive parameters). They depend on processor settings that change at run time, read
// through the context's functions each time a text is made.
struct OwnTextContext
{
    std::function<int()> pitchUnit;          // 1 semitones, 0 ratio
    std::function<bool()> useMixControl;
    std::function<int()> driveType;          // the current "Drive Type" index
};

struct OwnTexts
{
    torvo::TorvoParameterFloat::ValueToText toText;
    torvo::TorvoParameterFloat::TextToValue fromText;
};

OwnTexts makeOwnTexts (ParameterTexts kind, const OwnTextContext& context);

// The playback ratio of the noise sample for a "Noise Pitch" value: 0.5 … 1 below the centre,
// 1 … 2 above it, each half linear in the ratio.
inline double noisePitchRatio (double normalised) noexcept { return normalised >= 0.5 ? 2.0 * normalised : normalised + 0.5; }
