// klangmor_presetgen FILE: writes a preset holding every parameter's built-in default, unless FILE
// already exists (a user's own Init preset is never replaced).
// klangmor_presetgen --init: the same for the Init preset in the presets folder.
// klangmor_presetgen --samples-folder: prints the samples folder the plug-in reads.
// Exit code 0 on success or when the file was kept, 1 when it could not be written, 2 for bad
// arguments.

#include "files/GlobalSettings.h"
#include "processor/KlangmorAudioProcessor.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: klangmor_presetgen FILE.hvp | --init | --samples-folder\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto argument = juce::String::fromUTF8 (argv[1]);
    torvo::GlobalSettings settings;
    if (argument == "--samples-folder")
    {
        std::cout << settings.getSamplesFolder().getFullPathName() << "\n";
        return 0;
    }
    const auto target = argument == "--init" ? settings.getPresetsFolder().getChildFile ("Init.hvp")
                                             : juce::File::getCurrentWorkingDirectory().getChildFile (argument);
    if (target.exists())
    {
        std::cout << "kept " << target.getFullPathName() << "\n";
        return 0;
    }

    // Built against a scratch data folder, so no Init preset already on the machine leaks its
    // values into the defaults written here. The samples are the machine's own, though: the
    // preset names its "Noise Type" by text, and the default index 0 is the first installed loop.
    const auto samples = settings.getSamplesFolder();
    const auto scratch = juce::File::createTempFile ("klangmor-presetgen");
    scratch.createDirectory();
    const auto previous = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    setenv ("XDG_DATA_HOME", scratch.getFullPathName().toRawUTF8(), 1);
    {
        torvo::GlobalSettings scratchSettings;
        const auto scratchSamples = scratchSettings.getSamplesFolder();
        scratchSamples.deleteRecursively();
        samples.createSymbolicLink (scratchSamples, true);
    }

    juce::Result result = juce::Result::ok();
    {
        KlangmorAudioProcessor processor;
        result = processor.savePresetFile (target.getFullPathName());
    }
    scratch.deleteRecursively();
    if (previous.isNotEmpty())
        setenv ("XDG_DATA_HOME", previous.toRawUTF8(), 1);

    if (result.failed())
    {
        std::cerr << result.getErrorMessage() << "\n";
        return 1;
    }
    std::cout << "wrote " << target.getFullPathName() << "\n";
    return 0;
}
