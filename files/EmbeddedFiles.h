#pragma once

#include <juce_core/juce_core.h>

// The files the build embeds in the plug-in (impulse responses, model pictures, skin pictures,
// icons and fonts), looked up by the name they had before embedding. The processor's catalogues
// and the interface's pictures both read them, so the lookup sits below both.
// Threads: any thread; the embedded data is constant.
struct EmbeddedFile
{
    const char* data = nullptr;
    int size = 0;
};

// An embedded file by its original file name ("KLM_Twin.wav"); {nullptr, 0} when absent.
EmbeddedFile findEmbeddedFile (const juce::String& fileName);
