#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

class KlangmorAudioProcessor;

// Noise samples dropped on the noise section: the dropped file is copied into the samples folder's
// "User" folder, the list is scanned again and the new sample is chosen. Only the first file of a
// drag counts, so dropping a whole folder's worth cannot flood the library by accident.
// Threads: message thread only (it copies files and rescans the folder).
namespace NoiseDrop
{
// The folder inside the samples folder that receives dropped files.
constexpr const char* userFolderName = "User";

// True when the first file is an audio file the player reads, whatever the case of its extension.
bool acceptsFiles (const juce::StringArray& files);

// The drop zone counts its edges as inside.
bool isInside (juce::Rectangle<int> zone, int x, int y);

// Copies source into the user folder under its own file name (never a path taken from outside)
// and returns the copy. An existing file of that name is replaced only once the whole copy is
// written, so a failed copy leaves the user's file as it was; on failure the result is empty.
juce::File copyIntoUserFolder (const juce::File& source, const juce::File& samplesFolder);

enum class Outcome
{
    ignored,       // nothing usable was dropped, or the copy failed: nothing changed
    notAudio,      // the file does not open as audio the player can play: not copied, nothing changed
    selected,      // copied, listed and chosen
    noFreeChoice   // copied and kept, but the list outgrew the choices "Noise Type" has this session:
                   // the new sample is chosen when it has a choice, else the one chosen before stays
};

// The whole drop: a file that is not playable audio is refused before anything is copied;
// otherwise copy, rescan, and "Noise Type" set to the new sample. When the parameter has no
// choice for it, the sample that was chosen before stays chosen, even though the rescan may have
// moved it to another position in the list.
Outcome addSample (KlangmorAudioProcessor& processor, const juce::File& source);

// What the interface says when a drop found no free choice.
juce::String noFreeChoiceMessage (const juce::String& sampleName);

// What the interface says when the dropped file is not audio it can play.
juce::String notAudioMessage (const juce::String& fileName);
} // namespace NoiseDrop
