#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "editor/KlangmorPluginWindow.h"
#include "editor/KlangmorProcessorEditor.h"
#include "processor/KlangmorAudioProcessor.h"

#include "AllocationCounter.h"

#include <thread>

// With the editor open and refreshing, the audio thread still allocates nothing while every
// parameter (the impulse-response pitch among them, whose engines announce their changes) is
// automated each block.
TEST (EditorRealtime, AudioThreadAllocatesNothingWithTheEditorOpen)
{
    GUITEST_REQUIRE_DISPLAY();

    KlangmorAudioProcessor processor;
    const int block = 256;
    processor.setRateAndBufferSizeDetails (48000.0, block);
    processor.prepareToPlay (48000.0, block);

    auto editor = std::make_unique<KlangmorProcessorEditor> (processor);
    guitest::TestWindow host (*editor);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, dirtyBlocks { 0 };
    std::thread audio ([&] {
        juce::Random random (7);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            for (int i = 0; i < ParamIndex::count; ++i)
            {
                // Model and sample choices start loaders by design; snapshots recall on the
                // message thread.
                if (i == ParamIndex::SpeakerType || i == ParamIndex::MicType || i == ParamIndex::NoiseType
                    || i == ParamIndex::Snapshot)
                    continue;
                processor.getParameterAt (i)->setValue (random.nextFloat());
            }
            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < block; ++s)
                    buffer.setSample (c, s, random.nextFloat() * 2.0f - 1.0f);

            allocations = 0;
            {
                ArmedScope scope;
                processor.processBlock (buffer, midi);
            }
            if (allocations.load() != 0)
                dirtyBlocks.fetch_add (1);
            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    guitest::pumpMessages (1500);
    stop = true;
    audio.join();

    EXPECT_GT (blocks.load(), 100);
    EXPECT_EQ (dirtyBlocks.load(), 0);
}
