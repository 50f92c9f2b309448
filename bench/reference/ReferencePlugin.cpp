// The reference the hosted benchmarks measure the plug-in against: a JUCE plug-in that does
// nothing, with the plug-in's stereo buses and as many parameters, shown by JUCE's generic editor.
// It is what "an empty plug-in" and "a plain editor" cost in the same build, host and process.
// Threads: as any JUCE processor; it holds nothing but its parameters.

#include "tests/EmptyProcessor.h"

namespace
{
// The plug-in's parameter count, so the generic editor lays out as many controls.
constexpr int parameterCount = 72;

class ReferenceProcessor : public EmptyProcessor
{
public:
    ReferenceProcessor()
        : EmptyProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        for (int i = 1; i <= parameterCount; ++i)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID ("Parameter" + juce::String (i), 1),
                                                         "Parameter " + juce::String (i),
                                                         juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    }

    const juce::String getName() const override { return "Reference"; }
    juce::AudioProcessorEditor* createEditor() override { return new juce::GenericAudioProcessorEditor (*this); }
    bool hasEditor() const override { return true; }
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ReferenceProcessor();
}
