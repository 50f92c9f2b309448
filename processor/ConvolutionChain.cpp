/*
 * One flag makes a chain the speaker's or the microphone's, setting its parameter rows and its
 * loader.
 */
#include "processor/ConvolutionChain.h"

#include "processor/ParameterTable.h"

// The speaker's distance of 0 makes row() return speaker rows unchanged. The loader is declared
// last, so it is destroyed before the other members.
ConvolutionChain::ConvolutionChain (KlangmorAudioProcessor& owner, bool speakerChain,
                                    const juce::Array<IREntry>& catalogue, int maxEchoSamples)
    : rowDistance (speakerChain ? 0 : ParamLayout::micFromSpeaker),
      models (catalogue),
      echo (maxEchoSamples),
      loader (speakerChain ? "KlangmorThreadKLM" : "KlangmorThreadMIC", owner, speakerChain)
{
}
