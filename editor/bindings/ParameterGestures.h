#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The only places where the interface writes a parameter on the user's behalf. A host records
// automation and groups undo steps by change gestures, so every write happens inside one: a knob
// drag opens a gesture at the press, writes while it moves and closes it at the release; a button,
// a box or a clickable caption writes once inside a gesture of its own. A null parameter (a widget
// without a binding) is ignored everywhere.
// Threads: message thread only.
namespace ParameterGestures
{
// Buttons, boxes, clickable captions: begin, set, end.
void writeOnce (juce::RangedAudioParameter* parameter, float normalisedValue);

// Knobs: the slider's drag start, value changes and drag end.
void beginDrag (juce::RangedAudioParameter* parameter);
void writeDuringDrag (juce::RangedAudioParameter* parameter, float normalisedValue);
void endDrag (juce::RangedAudioParameter* parameter);

// A button's toggle state as the parameter's normalised value.
constexpr float toggleValue (bool on) { return on ? 1.0f : 0.0f; }
} // namespace ParameterGestures
