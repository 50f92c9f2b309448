/*
 * Checks bus layouts, arms the bypass crossfade by setting its ramps' start gains, and pads the
 * snapshot list.
 */
#include "processor/TorvoProcessor.h"

TorvoProcessor::TorvoProcessor()
{
    bypassRamps.setTime (44100.0, 10.0);
}

bool TorvoProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int in = layouts.getMainInputChannels();
    const int out = layouts.getMainOutputChannels();
    if (layouts.inputBuses.size() != 1 || layouts.outputBuses.size() != 1)
        return false;
    // Mono may feed mono or stereo, but stereo into mono is refused.
    return (in == 1 && (out == 1 || out == 2)) || (in == 2 && out == 2);
}

void TorvoProcessor::setBypassed (bool b)
{
    bypassRequested = b;
    // A repeated request ends here, so it cannot restart a fade under way.
    if (b == bypassed)
        return;

    bypassed = b;
    fullyBypassed = false;

    if (b)
    {
        bypassRamps.wetFadeOut.gain = 1.0f;
        bypassRamps.dryFadeIn.gain = 0.0f;
    }
    else
    {
        bypassRamps.wetFadeIn.gain = 0.0f;
        bypassRamps.dryFadeOut.gain = 1.0f;
    }
}

void TorvoProcessor::padSnapshotSlots()
{
    // Seven entries gain three; ten or more stay untouched.
    while (snapshots.size() < 10)
        snapshots.add ("0");
}
