#include "editor/menus/NoiseDrop.h"

#include "processor/KlangmorAudioProcessor.h"
#include "processor/Playback.h"
#include "toolkit/widgets/ParameterWrites.h"

namespace NoiseDrop
{
bool acceptsFiles (const juce::StringArray& files)
{
    if (files.isEmpty())
        return false;
    const auto extension = juce::File (files[0]).getFileExtension().toLowerCase();
    return extension == ".wav" || extension == ".flac" || extension == ".aif" || extension == ".aiff";
}

bool isInside (juce::Rectangle<int> zone, int x, int y)
{
    return x >= zone.getX() && x <= zone.getRight() && y >= zone.getY() && y <= zone.getBottom();
}

juce::File copyIntoUserFolder (const juce::File& source, const juce::File& samplesFolder)
{
    if (! source.existsAsFile())
        return {};

    const auto userFolder = samplesFolder.getChildFile (userFolderName);
    if (! userFolder.isDirectory() && ! userFolder.createDirectory())
        return {};

    const auto target = userFolder.getChildFile (source.getFileName());
    if (target.getParentDirectory() != userFolder)
        return {};
    if (target == source)
        return target;

    // Written beside the target under a temporary name, then moved over it in one step.
    juce::TemporaryFile temporary (target);
    if (! source.copyFileTo (temporary.getFile()) || ! temporary.overwriteTargetFileWithTemporary())
        return {};
    return target;
}

namespace
{
    int numberOfPath (const juce::Array<NoiseSampleEntry>& samples, const juce::String& path)
    {
        for (const auto& e : samples)
            if (e.path == path)
                return e.number;
        return 0;
    }
} // namespace

Outcome addSample (KlangmorAudioProcessor& processor, const juce::File& source)
{
    if (! source.existsAsFile())
        return Outcome::ignored;
    // A file that plays as nothing must not reach the library: the User folder lists first, so
    // it could even become the noise every new instance starts with.
    if (! torvo::Playback::canPlayFile (source))
        return Outcome::notAudio;

    auto& noiseType = processor.choiceParam (ParamIndex::NoiseType);
    const auto previousIndex = noiseType.getIndex();
    const auto previousPath = juce::isPositiveAndBelow (previousIndex, processor.noiseSamples.size())
                                  ? processor.noiseSamples.getReference (previousIndex).path
                                  : juce::String();

    const auto copied = copyIntoUserFolder (source, processor.globalSettings.getSamplesFolder());
    if (copied == juce::File())
        return Outcome::ignored;

    processor.refreshNoiseSamples (true, false);

    // Chosen by path, not by name: another folder may hold a sample of the same name.
    const int number = numberOfPath (processor.noiseSamples, copied.getFullPathName());
    const int choiceCount = noiseType.getNumChoices();
    const bool listFull = processor.noiseSamples.size() > choiceCount;
    if (number >= 1 && number <= choiceCount)
    {
        ParameterWrites::writeWithoutGesture (&noiseType, noiseType.convertTo0to1 ((float) (number - 1)));
        return listFull ? Outcome::noFreeChoice : Outcome::selected;
    }

    // The new file sorted in before the chosen one shifts it up the list: follow it.
    const int previousNumber = numberOfPath (processor.noiseSamples, previousPath);
    if (previousNumber >= 1 && previousNumber <= choiceCount && previousNumber - 1 != previousIndex)
        ParameterWrites::writeWithoutGesture (&noiseType, noiseType.convertTo0to1 ((float) (previousNumber - 1)));
    return Outcome::noFreeChoice;
}

juce::String noFreeChoiceMessage (const juce::String& sampleName)
{
    return "\"" + sampleName + "\" was saved in the " + juce::String (userFolderName)
           + " samples folder, but the sample list is full until the plug-in is loaded again: "
             "the samples at the end of the list are left out of the menu until then.";
}

juce::String notAudioMessage (const juce::String& fileName)
{
    return "\"" + fileName + "\" could not be read as audio, so it was not added to your noise samples. "
           "The noise you had chosen stays as it was.";
}
} // namespace NoiseDrop
