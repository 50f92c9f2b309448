#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Every write the interface makes to a parameter goes through here, so what the host sees of an
// edit is decided in one file. A host records automation and groups undo steps by change
// gestures: a knob drag opens a gesture at the press, writes while it moves and closes it at the
// release; a button, a box, a clickable caption or a routing tile writes once inside a gesture of
// its own. A few writes are deliberately left without a gesture (a typed value, a dropped sample,
// an EQ dot): they say so by their call. Widgets never call these themselves but report to the
// window that owns them, except for the edit bubble's typed value. A null parameter (a widget
// without a binding) is ignored everywhere.
// Threads: message thread only.
namespace ParameterWrites
{
// Buttons, boxes, clickable captions, routing tiles, the randomiser: begin, set, end.
void writeOnce (juce::AudioProcessorParameter* parameter, float normalisedValue);

// Knobs: the slider's drag start, value changes and drag end. A wheel step or a keyboard step
// writes with no drag around it, so it reaches the host without a gesture.
void beginDrag (juce::AudioProcessorParameter* parameter);
void writeDuringDrag (juce::AudioProcessorParameter* parameter, float normalisedValue);
void endDrag (juce::AudioProcessorParameter* parameter);

// The host hears of the value, but no gesture frames it: a value typed into a knob's edit
// bubble, the sample a noise drop chooses, an EQ dot's band.
void writeWithoutGesture (juce::AudioProcessorParameter* parameter, float normalisedValue);

// A button's toggle state as the parameter's normalised value.
constexpr float toggleValue (bool on) { return on ? 1.0f : 0.0f; }
} // namespace ParameterWrites
