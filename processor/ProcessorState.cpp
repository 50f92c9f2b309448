#include "processor/KlangmorAudioProcessor.h"
#include "processor/StateElement.h"

// The state element and three of the ways it travels: the host's state block, snapshots and the
// clipboard (preset files are in PresetFiles.cpp). Everything read here is outside input: every
// number is checked, and the routing is only taken when it is a real ordering of the six modules.

namespace
{
// The project version, written once in the build files.
constexpr const char* versionText = JucePlugin_VersionString;

juce::String joinSlots (const juce::StringArray& list) { return list.joinIntoString ("|"); }

juce::StringArray splitSlots (const juce::String& text)
{
    juce::StringArray list;
    if (text.isNotEmpty())
        list.addTokens (text, "|", {});
    return list;
}

juce::String elementToText (const juce::XmlElement& element)
{
    // The default text format: the declaration, lines wrapped at 60 characters, CR LF line ends.
    return element.toString();
}
} // namespace

std::unique_ptr<juce::XmlElement> KlangmorAudioProcessor::createStateXml()
{
    auto xml = std::make_unique<juce::XmlElement> (StateElement::tag());
    for (int i = 0; i < ParamIndex::count; ++i)
    {
        if (i == ParamIndex::Snapshot)
            continue;
        auto* p = parameterList[(size_t) i];
        if (auto* choice = dynamic_cast<torvo::TorvoParameterChoice*> (p))
            xml->setAttribute (p->getParameterID(), choice->getCurrentValueAsText());
        else
            xml->setAttribute (p->getParameterID(), (double) p->getValue());
    }
    const auto route = routing.load();
    xml->setAttribute ("InputIndex", route.input);
    xml->setAttribute ("InputLocked", inputLocked.load() ? 1 : 0);
    for (int i = 0; i < 6; ++i)
        xml->setAttribute ("Module" + juce::String (i), route.order[(size_t) i]);
    xml->setAttribute ("Version", versionText);
    return xml;
}

void KlangmorAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    auto xml = createStateXml();
    xml->setAttribute ("ParameterLock", lockedParametersText);
    xml->setAttribute ("Snapshot", snapshotsText);
    xml->setAttribute ("Preset", presetName);
    copyXmlToBinary (*xml, destination);
}

void KlangmorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreStateBlock (data, sizeInBytes);
}

bool KlangmorAudioProcessor::restoreStateBlock (const void* data, int sizeInBytes)
{
    // JUCE's block layout: magic, text length, UTF-8 text, terminating zero.
    constexpr juce::uint32 magic = 0x21324356;
    if (data == nullptr || sizeInBytes < 9 || juce::ByteOrder::littleEndianInt (data) != magic)
        return false;
    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return false;
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (data) + 8, juce::jmin (sizeInBytes - 8, length));
    // Another document in place of ours is as unreadable as garbage: it must not wipe the lock
    // list, the snapshots or the preset path the user has.
    auto xml = StateElement::parse (text);
    if (! StateElement::isStateElement (xml.get()))
        return false;

    lockedParametersText = xml->getStringAttribute ("ParameterLock");
    lockedParameters = splitSlots (lockedParametersText);
    lockListRestores.fetch_add (1, std::memory_order_release);
    snapshotsText = xml->getStringAttribute ("Snapshot");
    snapshots = splitSlots (snapshotsText);
    padSnapshotSlots();
    presetName = xml->getStringAttribute ("Preset");

    applyStateXml (xml.get(), false);
    // The engines' pitch and the noise player belong to the audio thread: the pitch goes with the
    // next parameter update, and the player's ramps are snapped there too.
    noiseRampsSnapDue.store (true, std::memory_order_release);
    return true;
}

void KlangmorAudioProcessor::applyStateXml (const juce::XmlElement* element, bool fromPresetFile)
{
    if (StateElement::isStateElement (element))
    {
        // A snapshot recall still waiting for the timer was asked for before this state arrived;
        // recalled after it, it would overwrite the restore, preset or paste the user just made.
        pendingSnapshot.store (-1);
        forgetNoiseSample();

        for (int i = 0; i < ParamIndex::count; ++i)
        {
            auto* p = parameterList[(size_t) i];
            const auto name = p->getName (1024);
            if (name == "Snapshot")
                continue;
            if (fromPresetFile && (p->getParameterID() == "Bypass" || lockedParameters.contains (name)))
                continue;

            float value = 0.0f;
            if (dynamic_cast<torvo::TorvoParameterChoice*> (p) != nullptr)
            {
                auto text = element->getStringAttribute (p->getParameterID());
                // Models renamed since older sessions were saved.
                if (name.equalsIgnoreCase ("Mic Type") && text == "Toy Recorder")
                    text = "Toy Mic 1";
                if (name.equalsIgnoreCase ("Speaker Type") && text == "TV")
                    text = "TV 1";
                // A missing text, or one that is no choice, selects the first choice.
                if (! torvo::tryValueForText (*p, text, value))
                    value = 0.0f;
            }
            else
            {
                const double fallback = p->getDefaultValue();
                double v = torvo::parseFiniteNumber (element->getStringAttribute (p->getParameterID()), fallback);
                if (dynamic_cast<torvo::TorvoParameterBool*> (p) != nullptr)
                    v = juce::jlimit (0.0, 1.0, v);
                value = (float) v;
            }

            p->beginChangeGesture();
            p->setValueNotifyingHost (value);
            p->endChangeGesture();
        }

        if (useMixControl.load() && ! element->hasAttribute ("Mix"))
            updateMixFromWetDry();

        // The routing is taken only when it names each module once and the input enters before
        // one of them; anything else would silence or skip modules, so the default order stands.
        int order[6];
        bool seen[6] = {};
        bool valid = true;
        for (int i = 0; i < 6; ++i)
        {
            const double v = torvo::parseFiniteNumber (element->getStringAttribute ("Module" + juce::String (i)), (double) i);
            order[i] = (int) v;
            if (v != (double) order[i] || order[i] < 0 || order[i] > 5 || seen[order[i]])
                valid = false;
            else
                seen[order[i]] = true;
        }
        const double input = torvo::parseFiniteNumber (element->getStringAttribute ("InputIndex"), 0.0);
        const int inputModule = (int) input;
        if (input != (double) inputModule || inputModule < 0 || inputModule > 5)
            valid = false;

        RoutingOrder restored;
        if (valid)
        {
            std::copy (order, order + 6, restored.order.begin());
            restored.input = inputModule;
        }
        routing.store (restored);
        const double locked = torvo::parseFiniteNumber (element->getStringAttribute ("InputLocked"), 0.0);
        inputLocked.store (juce::jlimit (0.0, 1.0, locked) >= 0.5);

        if (! fromPresetFile)
            restoreModelsFromParameters();
    }

    // The DSP belongs to the audio thread: it applies the new values at its next block (or the
    // timer does, while the host sends no audio).
    parametersChanged.store (true);
}

juce::String KlangmorAudioProcessor::getStateText()
{
    return elementToText (*createStateXml());
}

void KlangmorAudioProcessor::applyStateText (const juce::String& text)
{
    auto xml = StateElement::parse (text);
    applyStateXml (xml.get(), false);
}

void KlangmorAudioProcessor::copyStateToClipboard()
{
    juce::SystemClipboard::copyTextToClipboard (getStateText());
}

void KlangmorAudioProcessor::pasteStateFromClipboard()
{
    applyStateText (juce::SystemClipboard::getTextFromClipboard());
}

void KlangmorAudioProcessor::storeSnapshot (int slot)
{
    if (slot < 0)
        return;
    const auto text = getStateText();
    const auto encoded = juce::Base64::toBase64 (text.toRawUTF8(), text.getNumBytesAsUTF8());
    while (snapshots.size() <= slot)
        snapshots.add ("0");
    snapshots.set (slot, encoded);
    padSnapshotSlots();
    snapshotsText = joinSlots (snapshots);
}

void KlangmorAudioProcessor::recallSnapshot (int slot)
{
    // Decoding XML and loading impulse responses would stall the audio; a recall asked for on any
    // other thread (host automation of "Snapshot") waits for the message thread's timer. An
    // offline render has no deadline to miss and may run far ahead of the timer, so there the
    // recall happens at once, at the point of the render the automation put it.
    if (! juce::MessageManager::existsAndIsCurrentThread() && ! isNonRealtime())
    {
        pendingSnapshot.store (slot);
        return;
    }

    const auto slotText = snapshots[slot];
    if (slotText == "0")
        return;

    juce::MemoryOutputStream decoded;
    juce::String text;
    if (juce::Base64::convertFromBase64 (decoded, slotText))
        text = decoded.toUTF8();

    applyStateText (text);
    currentSnapshot = slot;
}

void KlangmorAudioProcessor::updateMixFromWetDry()
{
    float w = juce::jlimit (0.0f, 1.0f, 2.0f * floatParam (ParamIndex::Wet).getValue());
    float d = juce::jlimit (0.0f, 1.0f, 2.0f * floatParam (ParamIndex::Dry).getValue());
    if (d == 0.0f)
        w = 1.0f;
    if (w == 0.0f)
        d = 1.0f;
    const float mix = w > d ? w - d / 2.0f : (w < d ? 1.0f - (d - w / 2.0f) : 0.5f);

    auto* p = parameterList[ParamIndex::Mix];
    p->beginChangeGesture();
    p->setValueNotifyingHost (mix);
    p->endChangeGesture();
}
