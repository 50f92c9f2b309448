#pragma once

#include <juce_core/juce_core.h>

#include "files/GlobalSettings.h"
#include "processor/TorvoProcessor.h"

// The element every form of the state shares: the host's state block, snapshots, the clipboard
// and preset files all carry one "Klangmor_SETTINGS" element.
namespace StateElement
{
inline juce::String tag() { return juce::String (TorvoProcessor::productName) + "_SETTINGS"; }

inline bool isStateElement (const juce::XmlElement* element)
{
    return element != nullptr && element->getTagName().equalsIgnoreCase (tag());
}

// Every text that reaches a reader is outside input: it is parsed without following any
// declaration.
inline std::unique_ptr<juce::XmlElement> parse (const juce::String& text) { return torvo::parseSettingsText (text); }
} // namespace StateElement
