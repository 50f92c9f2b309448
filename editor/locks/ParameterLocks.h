#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "toolkit/widgets/TorvoBox.h"
#include "toolkit/widgets/TorvoButton.h"
#include "toolkit/widgets/TorvoKnob.h"

// The two halves of the parameter locks kept in step: every lockable widget carries its own flags
// and padlock, and the processor keeps the list of locked parameter names that preset loads skip
// and the host state stores. The window hands its widgets over as one group; nothing here owns
// a widget.
// Threads: message thread only.
namespace ParameterLocks
{
// Every widget that takes part in locking. The EQ windows' power buttons stand for their whole EQ:
// one padlock there locks all fourteen of its parameters.
struct Widgets
{
    juce::Array<torvo::TorvoKnob*> knobs;
    juce::Array<torvo::TorvoButton*> buttons;
    juce::Array<torvo::TorvoBox*> boxes;
    torvo::TorvoButton* speakerEqEnable = nullptr;
    torvo::TorvoButton* micEqEnable = nullptr;
};

// The parameters one EQ window's padlock covers, in the order the list stores them.
const juce::StringArray& speakerEqNames();
const juce::StringArray& micEqNames();

// The list as the widgets' flags say: knobs, buttons, boxes, then the two EQs. A name appears once
// even when two widgets show one parameter. An EQ whose power button is not given keeps the names
// the previous list holds for it, so a lock change elsewhere never drops the saved EQ locks.
juce::StringArray buildList (const Widgets& widgets, const juce::StringArray& previous = {});

// The menus' "Lock All" and "Unlock All": every lockable widget, the EQ power buttons included.
// Widgets that may not be unlocked (Bypass, command buttons) stay locked.
void lockAll (const Widgets& widgets);
void unlockAll (const Widgets& widgets);

// Sets every widget whose parameter is listed to locked, and every other lockable one to
// unlocked, so the widgets show exactly what the list holds (after a window opens, or a restored
// host state replaced the list).
void restore (const Widgets& widgets, const juce::StringArray& lockedNames);

// The list in the form the processor keeps it: the names and the same names joined with "|".
void store (juce::StringArray& lockedParameters, juce::String& lockedParametersText, const juce::StringArray& names);
} // namespace ParameterLocks
