#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/locks/ParameterLocks.h"

// The header's randomise button: every control that is not locked gets a random value, a few of
// them only within ranges that keep the result listenable, and the soft clipper is switched on so
// a wild draw cannot blast the output. Every value goes to the host as one change gesture, so the
// host records the click like any other edit; the widgets follow at the window's next refresh.
// Threads: message thread only.
class Randomiser
{
public:
    // The boxes of the model parameters, drawn by model, not by menu item: the name box's lock
    // decides, and the picture boxes show the same parameter, so they are never drawn themselves.
    struct ModelBoxes
    {
        torvo::TorvoBox* speakerName = nullptr;
        torvo::TorvoBox* micName = nullptr;
        torvo::TorvoBox* speakerPicture = nullptr;
        torvo::TorvoBox* micPicture = nullptr;
        int speakerModelCount = 0;
        int micModelCount = 0;
    };

    // The menu item id that stands for a command, not a choice (the noise box's folder item).
    static constexpr int commandItemId = 99999999;

    explicit Randomiser (juce::int64 seed) : random (seed) {}
    Randomiser() = default;

    // softClip is the parameter switched on in any case.
    void randomise (const ParameterLocks::Widgets& widgets, const ModelBoxes& models,
                    juce::RangedAudioParameter& softClip);

    // The item ids of a box that are real choices of its parameter: every enabled item in its
    // menus and sub-menus, without commands and without the parameter's spare "none" choices.
    static juce::Array<int> realItemIds (torvo::TorvoBox& box);

    // A draw in [0, 1) as single precision keeps it (nextFloat can round up to 1).
    float nextUnit();

private:
    juce::Random random;
};
