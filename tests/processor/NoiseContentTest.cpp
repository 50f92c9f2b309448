/*
 * Runs the generator program as a child process three times on one temporary folder, scans the
 * result with the sample list, then decodes the listed files with JUCE. The runs build on one
 * another: the first fills the folder, the second must leave an edited file alone, and the third
 * must write that file again once it is deleted. The decoding loop uses the list taken after the
 * first run, so those paths must still hold audio by then.
 */
#include <gtest/gtest.h>

#include "processor/NoiseSamples.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

// The bundled noise loops as the install step writes them: found by the sample list, in the
// player's format, and seamless where the loop wraps.
TEST (NoiseContent, GeneratedLoopsAreListedAndWrapWithoutAJump)
{
    const juce::File tool (KLANGMOR_BINARY_DIR "/tools/noisegen/klangmor_noisegen");
    if (! tool.existsAsFile())
        GTEST_SKIP() << "klangmor_noisegen is not built";

    const auto folder = juce::File::createTempFile ("klangmor-content");
    // EXPECT and not ASSERT in here: a failing ASSERT returns without a value, which a lambda that
    // returns the exit code cannot do.
    const auto run = [&] {
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (juce::StringArray { tool.getFullPathName(), folder.getFullPathName(), "1" }));
        EXPECT_TRUE (process.waitForProcessToFinish (60000));
        return process.getExitCode();
    };

    ASSERT_EQ (run(), 0u);
    const auto list = buildNoiseSampleList (folder, true, 0);
    ASSERT_EQ (list.count(), 6);
    EXPECT_EQ (list.categories.joinIntoString (","), "Ambience,Analog,Electrical");

    // A second run keeps what is there, including a file the user replaced.
    const auto edited = juce::File (list.samples[0].path);
    ASSERT_TRUE (edited.replaceWithText ("mine"));
    ASSERT_EQ (run(), 0u);
    EXPECT_EQ (edited.loadFileAsString(), "mine");
    // The text "mine" is no audio, so without this deletion and the next run the reader for the
    // first entry would be null.
    ASSERT_TRUE (edited.deleteFile());
    ASSERT_EQ (run(), 0u);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (const auto& entry : list.samples)
    {
        SCOPED_TRACE (entry.name);
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (entry.path)));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ (reader->numChannels, 2u);
        ASSERT_EQ (reader->lengthInSamples, 44100);

        juce::AudioBuffer<float> audio (2, 44100);
        ASSERT_TRUE (reader->read (&audio, 0, 44100, 0, true, true));

        for (int c = 0; c < 2; ++c)
        {
            const auto* x = audio.getReadPointer (c);
            double sumSquares = 0.0;
            for (int k = 1; k < 44100; ++k)
                sumSquares += std::pow ((double) x[k] - x[k - 1], 2.0);
            // RMS of the 44099 steps between neighbouring samples, the measure for the jump at the
            // wrap.
            const double typicalStep = std::sqrt (sumSquares / 44099.0);

            // A silent file would pass the wrap check with a jump of 0, so silence is ruled out
            // first.
            EXPECT_GT (audio.getRMSLevel (c, 0, 44100), 0.001f);
            EXPECT_LT (audio.getMagnitude (c, 0, 44100), 1.0f);
            // With a typical step of 0.001 the jump from the last sample back to the first may be
            // at most about 0.00403; the 1/32768 is one step of 16-bit audio.
            EXPECT_LE (std::abs (x[0] - x[44099]), 4.0 * typicalStep + 1.0 / 32768.0);
        }
    }

    folder.deleteRecursively();
}
