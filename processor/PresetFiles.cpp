#include "processor/KlangmorAudioProcessor.h"
#include "processor/StateElement.h"

// Preset files: a state element behind a marker comment, read as outside input and written
// through a temporary file; the Init preset sets every parameter's default. Message thread.

namespace
{
// Only a file whose first bytes carry the marker is taken for a preset.
constexpr int presetMarkerWindowBytes = 4096;
} // namespace

bool KlangmorAudioProcessor::loadPresetFile (const juce::String& path)
{
    // The header shows presetName as the current preset, so it only changes when the file really
    // was a preset; a failed load leaves the previous name in place.
    const juce::File file (path);
    if (! file.existsAsFile() || file.getSize() <= 0)
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    juce::HeapBlock<char> head ((size_t) presetMarkerWindowBytes + 1, true);
    const auto got = in.read (head.get(), presetMarkerWindowBytes);
    if (got <= 0 || ! juce::String::fromUTF8 (head.get(), (int) std::strlen (head.get())).contains (presetMarker))
        return false;

    auto xml = StateElement::parse (file.loadFileAsString());
    if (! StateElement::isStateElement (xml.get()))
        return false;
    presetName = path;
    applyStateXml (xml.get(), true);
    return true;
}

juce::Result KlangmorAudioProcessor::savePresetFile (const juce::String& path)
{
    auto xml = createStateXml();
    // The marker rides in a comment right after the declaration, inside the first 4096 bytes.
    const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- " + juce::String (presetMarker) + " -->\r\n"
                      + xml->toString (juce::XmlElement::TextFormat().withoutHeader());

    const juce::File file (path);
    if (! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("The folder for " + file.getFullPathName() + " could not be created.");
    juce::TemporaryFile temp (file);
    if (! temp.getFile().replaceWithText (text, false, false, "\r\n") || ! temp.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("The preset could not be written to " + file.getFullPathName() + ".");
    return juce::Result::ok();
}

void KlangmorAudioProcessor::loadInitPreset()
{
    const auto file = globalSettings.getPresetsFolder().getChildFile ("Init.hvp");
    if (! file.existsAsFile())
    {
        for (auto* p : parameterList)
            p->setValueNotifyingHost (p->getDefaultValue());
        return;
    }

    loadPresetFile (file.getFullPathName());
    for (int i = 0; i < ParamIndex::count; ++i)
    {
        if (i == ParamIndex::Snapshot)
            continue;
        auto* p = parameterList[(size_t) i];
        if (auto* f = dynamic_cast<torvo::TorvoParameterFloat*> (p))
            f->setDefaultPlainValue (f->getPlainValue());
        else if (auto* b = dynamic_cast<torvo::TorvoParameterBool*> (p))
            b->setDefaultPlainValue (b->getValue());
        else if (auto* c = dynamic_cast<torvo::TorvoParameterChoice*> (p))
            c->setDefaultPlainValue (c->getPlainValue());
    }
}
