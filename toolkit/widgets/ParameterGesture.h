#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Widgets never write their parameters; the window's listeners turn each widget change into one
// host change gesture around one write, here, so the host records one undo step and automation
// pass per click or selection. Threads: message thread only.
namespace torvo
{

inline void writeWithGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

} // namespace torvo
