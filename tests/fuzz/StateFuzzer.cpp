// Feeds arbitrary bytes to every reader of saved state: the host's state block, the clipboard
// text, a snapshot slot and a preset file. None may crash, hang or read outside its input.

#include "processor/KlangmorAudioProcessor.h"

#include <cstdlib>

namespace
{
struct Runtime
{
    Runtime()
    {
        const auto scratch = juce::File::createTempFile ("klangmor-fuzz");
        scratch.createDirectory();
        setenv ("XDG_DATA_HOME", scratch.getFullPathName().toRawUTF8(), 1);
        presetFile = scratch.getChildFile ("fuzz.hvp");
        processor = std::make_unique<KlangmorAudioProcessor>();
    }

    juce::ScopedJuceInitialiser_GUI init;
    juce::File presetFile;
    std::unique_ptr<KlangmorAudioProcessor> processor;
};

Runtime& runtime()
{
    static Runtime r;
    return r;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    runtime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& r = runtime();
    auto& p = *r.processor;

    // The bytes as a host state block, and behind a valid block header.
    p.setStateInformation (data, (int) size);
    juce::MemoryOutputStream block;
    block.writeInt (0x21324356);
    block.writeInt ((int) size);
    block.write (data, size);
    block.writeByte (0);
    p.setStateInformation (block.getData(), (int) block.getDataSize());

    // The bytes as clipboard text, as a snapshot slot and as a marked preset file.
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    p.applyStateText (text);
    p.snapshots.set (0, text);
    p.recallSnapshot (0);
    r.presetFile.replaceWithText ("<!-- KlangmorHvp -->" + text);
    p.loadPresetFile (r.presetFile.getFullPathName());
    return 0;
}
