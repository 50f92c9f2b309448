/*
 * Checks the convolution engine through its public calls: a response is built in memory, written
 * as a WAV and loaded, or handed over directly as a buffer, and the test then reads back the
 * prepared response or the audio the engine returns. Exact lengths, scales and gains are compared
 * against values worked out in the test tables. The helpers use fixed seeds or formulas, so a run
 * repeats itself. Engines are local to a test or to one table row, so no state passes between
 * cases; the pitch test alone depends on real time, as a rebuild thread must finish while blocks
 * keep coming.
 */
#include "dsp/ConvolverEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// A RIFF/WAVE file in memory, written by JUCE's own writer as a model file would be.
juce::MemoryBlock makeWav (const juce::AudioBuffer<float>& audio, double rate, int bits)
{
    // The block is declared outside the inner scope because the stream writes into it. The writer
    // owns the stream, and destroying both at the closing brace completes the header and trims the
    // block to the written size; returning the block earlier would give an unfinished file.
    juce::MemoryBlock block;
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            new juce::MemoryOutputStream (block, false), rate, (unsigned) audio.getNumChannels(), bits, {}, 0));
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns one. Hence the separate null check before writing.
        EXPECT_NE (writer, nullptr);
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    return block;
}

// The channels differ in level, sign and frequency (0.5 at 0.3 rad per sample, -0.3 at 0.6), so
// swapped or merged channels cannot pass a comparison. The decay constant of 40 samples leaves
// about 0.0006 of the level after 300.
juce::AudioBuffer<float> decayingResponse (int channels, int length)
{
    juce::AudioBuffer<float> ir (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            ir.setSample (c, i, (c == 0 ? 0.5f : -0.3f) * std::exp (-i / 40.0f) * std::cos (0.3f * i * (c + 1)));
    return ir;
}

// A flat response makes scaling readable from a single sample: whatever the length becomes, an
// interior sample is the level times the applied gain.
juce::AudioBuffer<float> constantResponse (int channels, int length, float value)
{
    juce::AudioBuffer<float> ir (channels, length);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (ir.getWritePointer (c), value, length);
    return ir;
}

// Fixes the remaining arguments so that no envelope fade is set. The tests pass a gain of 1 to
// keep the written level, and -1 where the engine is to work out the normalisation itself.
bool load (torvo::ConvolverEngine& engine, const juce::MemoryBlock& wav, double hostRate, float gain,
           float irGain = 1.0f, float pitch = 0.5f, int blockSize = 256)
{
    return engine.loadImpulseResponse (wav.getData(), wav.getSize(), hostRate, blockSize, gain, irGain, pitch,
                                       0.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.5f);
}

// The seed alone decides the content, and the channels are filled one after the other from the
// same generator, so left and right differ.
juce::AudioBuffer<float> noiseBlock (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    juce::AudioBuffer<float> b (2, length);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            b.setSample (c, i, dist (rng));
    return b;
}

// Compares bytes, not values, so 0.0 and -0.0 count as different. Only the size of a is consulted;
// b must have at least as many channels and samples.
bool bitExact (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

// Every accepted file format decodes to the response that was written, and the engine convolves
// with it: an impulse in gives the response out, a mono file on both channels.
TEST (ConvolverEngine, DecodesEveryAcceptedFormatAndConvolves)
{
    struct Case { int channels; double rate; int bits; float tolerance; };
    // The tolerances follow the sample format: one 16-bit step is about 3.1e-5, below 1e-4, and
    // one 24-bit step about 1.2e-7, below 1e-6.
    const Case cases[] = {
        { 1, 44100.0, 16, 1.0e-4f }, { 2, 44100.0, 16, 1.0e-4f }, { 1, 48000.0, 24, 1.0e-6f },
        { 2, 48000.0, 24, 1.0e-6f }, { 1, 48000.0, 32, 1.0e-7f }, { 2, 44100.0, 32, 1.0e-7f },
    };

    for (const auto& tc : cases)
    {
        SCOPED_TRACE (std::to_string (tc.channels) + " ch, " + std::to_string ((int) tc.rate) + " Hz, "
                      + std::to_string (tc.bits) + " bit");
        const int length = 300;
        const auto ir = decayingResponse (tc.channels, length);
        torvo::ConvolverEngine engine;
        // The file rate is also passed as host rate and the pitch stays at 0.5, so nothing is
        // resampled and the prepared response can be compared index by index.
        ASSERT_TRUE (load (engine, makeWav (ir, tc.rate, tc.bits), tc.rate, 1.0f));
        EXPECT_TRUE (engine.loaded.load());
        EXPECT_EQ (engine.state.load(), -1);

        const auto& prepared = engine.getPreparedIR();
        // Channel count and length are asserted first because the loop below indexes by them; a
        // shorter response would otherwise be read past its end.
        ASSERT_EQ (prepared.getNumChannels(), tc.channels);
        ASSERT_EQ (prepared.getNumSamples(), length);
        for (int c = 0; c < tc.channels; ++c)
            for (int i = 0; i < length; ++i)
                ASSERT_NEAR (prepared.getSample (c, i), ir.getSample (c, i), tc.tolerance) << c << ", " << i;

        // One block of 512 holds the whole 300-sample answer, although the engine was loaded for
        // blocks of 256. Comparing at the same index also shows that the output is not delayed.
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        block.setSample (0, 0, 1.0f);
        block.setSample (1, 0, 1.0f);
        engine.processBlock (block, 512);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                ASSERT_NEAR (block.getSample (c, i), ir.getSample (tc.channels == 1 ? 0 : c, i), 1.0e-4f) << c << ", " << i;
    }
}

// Rate conversion and pitch change lengths and scales; both act after the normalisation, which
// keeps the response's overall gain, so a constant response is scaled by the speed ratio.
TEST (ConvolverEngine, RateConversionAndPitchSetLengthAndScale)
{
    // Lengths round up: 1000 samples from 48 kHz to 44.1 kHz give 918.75, so 919, and the level
    // grows by 48000 / 44100, about 1.088. Length times scale therefore stays near 1000 in the
    // rows that change speed.
    struct Case { const char* name; double fileRate, hostRate; float pitch, irGain; int expectedLength; double scale; };
    constexpr int L = 1000;
    const Case cases[] = {
        { "48 kHz file at 44.1 kHz", 48000.0, 44100.0, 0.5f, 1.0f, (int) std::ceil (L * 44100.0 / 48000.0), 48000.0 / 44100.0 },
        { "44.1 kHz file at 48 kHz", 44100.0, 48000.0, 0.5f, 1.0f, (int) std::ceil (L * 48000.0 / 44100.0), 44100.0 / 48000.0 },
        { "pitch 0: eight times longer", 48000.0, 48000.0, 0.0f, 1.0f, 8 * L, 1.0 / 8.0 },
        { "pitch 0.5: unchanged", 48000.0, 48000.0, 0.5f, 1.0f, L, 1.0 },
        { "pitch 1: half as long", 48000.0, 48000.0, 1.0f, 1.0f, L / 2, 2.0 },
        { "the processor's half level", 44100.0, 44100.0, 0.5f, 0.5f, L, 0.5 },
    };

    for (const auto& tc : cases)
    {
        SCOPED_TRACE (tc.name);
        torvo::ConvolverEngine engine;
        ASSERT_TRUE (load (engine, makeWav (constantResponse (1, L, 0.25f), tc.fileRate, 32), tc.hostRate, 1.0f,
                           tc.irGain, tc.pitch));
        const auto& prepared = engine.getPreparedIR();
        EXPECT_EQ (prepared.getNumSamples(), tc.expectedLength);
        // The middle is sampled because interpolation can bend the level near the ends. The
        // tolerance grows with the scale, so the rows are held to the same relative error.
        const int middle = prepared.getNumSamples() / 2;
        EXPECT_NEAR (prepared.getSample (0, middle), 0.25 * tc.scale, 1.0e-4 * tc.scale);
    }
}

// One gain serves both channels: 1 / sqrt of the larger channel energy, held between 0.005 and 2.
// With levels 0.05 and 0.1 the energies are 0.25 and 1, so the gain is 1, where the quieter
// channel would have given 2. At level 50 the energy is 250000 and the raw gain 0.002, which is
// raised to 0.005; silence would divide by zero and gets 2.
TEST (ConvolverEngine, EnergyNormalisationUsesQuieterChannelAndClamps)
{
    struct Case { const char* name; float left, right; double expectedGain; };
    constexpr int L = 100; // energy of a constant a over L samples is L a^2
    const Case cases[] = {
        { "mono-level stereo", 0.05f, 0.05f, 1.0 / std::sqrt (L * 0.05 * 0.05) },
        { "the louder channel decides", 0.05f, 0.1f, 1.0 / std::sqrt (L * 0.1 * 0.1) },
        { "very loud is clamped", 50.0f, 50.0f, 0.005 },
        { "a silent channel is clamped", 0.0f, 0.0f, 2.0 },
    };

    for (const auto& tc : cases)
    {
        SCOPED_TRACE (tc.name);
        juce::AudioBuffer<float> ir (2, L);
        juce::FloatVectorOperations::fill (ir.getWritePointer (0), tc.left, L);
        juce::FloatVectorOperations::fill (ir.getWritePointer (1), tc.right, L);

        // The buffer goes in directly, so no file rounding enters the energy. The gain of -1
        // requests the computed normalisation.
        torvo::ConvolverEngine engine;
        ASSERT_TRUE (engine.setImpulseResponse (ir, 48000.0, 48000.0, 256, -1.0f, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.5f));
        EXPECT_NEAR (engine.getNormalisationGain(), tc.expectedGain, 1.0e-6 * tc.expectedGain);
        // Channel 1 is checked because it is the one that differs between rows; at level 50 it
        // must come out as 50 * 0.005 = 0.25.
        EXPECT_NEAR (engine.getPreparedIR().getSample (1, 10), tc.right * tc.expectedGain, 1.0e-5);
    }
}

// The envelope fades start at 0, pass their midpoint gain halfway (about -6 dB for the centre
// shape) and the fade-out ends at 0 on the last sample.
TEST (ConvolverEngine, EnvelopeFadesTheResponseEnds)
{
    constexpr int L = 1000;
    torvo::ConvolverEngine engine;
    // The fade points 0.2 and 0.8 are shares of the length: the fade-in covers about the first 200
    // samples and the fade-out the last 200. Samples 100 and 899 are thus their midpoints, where
    // 0.5 becomes roughly 0.251.
    ASSERT_TRUE (engine.setImpulseResponse (constantResponse (1, L, 0.5f), 48000.0, 48000.0, 256, 1.0f, 1.0f, 0.5f,
                                            0.0f, 1.0f, 0.2f, 0.5f, 0.8f, 0.5f));
    const auto& ir = engine.getPreparedIR();
    const double midpoint = std::pow (10.0, -6.0 / 20.0);
    // The ends and the centre are compared exactly: the fades must reach true zero, and the part
    // between them must not be scaled at all.
    EXPECT_EQ (ir.getSample (0, 0), 0.0f);
    EXPECT_NEAR (ir.getSample (0, 100), 0.5 * midpoint, 1.0e-4);
    EXPECT_EQ (ir.getSample (0, 500), 0.5f);
    EXPECT_NEAR (ir.getSample (0, L - 1 - 100), 0.5 * midpoint, 1.0e-4);
    EXPECT_EQ (ir.getSample (0, L - 1), 0.0f);
}

// The head is the block size rounded up to a power of two, so 300 gives 512. Zero counts as 1,
// while a negative size falls back to 128. The tail is 8192 until the head itself reaches that
// size, when it becomes 16384.
TEST (ConvolverEngine, BlockSizeChoosesHeadAndTailBlocks)
{
    const struct { int blockSize, head, tail; } cases[] = {
        { 1, 1, 8192 }, { 0, 1, 8192 }, { -5, 128, 8192 }, { 256, 256, 8192 }, { 300, 512, 8192 }, { 8192, 8192, 16384 },
    };
    for (const auto& tc : cases)
    {
        torvo::ConvolverEngine engine;
        ASSERT_TRUE (engine.setImpulseResponse (constantResponse (1, 64, 0.1f), 44100.0, 44100.0, tc.blockSize, 1.0f,
                                                1.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.5f));
        EXPECT_EQ (engine.getHeadBlockSize(), tc.head) << tc.blockSize;
        EXPECT_EQ (engine.getTailBlockSize(), tc.tail) << tc.blockSize;
    }
}

// Whenever there is nothing to convolve with, the chain's samples come back exactly as they went in.
TEST (ConvolverEngine, PassesSignalBitExactWhenNothingIsLoaded)
{
    const auto input = noiseBlock (512, 9);
    const auto wav = makeWav (decayingResponse (2, 300), 48000.0, 24);
    // The smallest PCM header takes 44 bytes, so the first 40 cannot contain a single audio
    // sample.
    juce::MemoryBlock truncated (wav.getData(), 40);
    const char garbage[] = "RIFF\x10\x00\x00\x00WAVEjunkjunkjunk";

    // Works on a fresh copy of the input for each engine, as processBlock overwrites the buffer it
    // is given.
    auto passesUnchanged = [&input] (torvo::ConvolverEngine& engine)
    {
        auto block = input;
        engine.processBlock (block, 512);
        return bitExact (block, input);
    };

    torvo::ConvolverEngine fresh;
    EXPECT_TRUE (passesUnchanged (fresh));

    torvo::ConvolverEngine unloaded;
    ASSERT_TRUE (load (unloaded, wav, 48000.0, -1.0f));
    unloaded.unloadImpulseResponse();
    EXPECT_FALSE (unloaded.loaded.load());
    EXPECT_TRUE (passesUnchanged (unloaded));

    // Undecodable data: a clear refusal, and the engine is left unloaded rather than half-built.
    // The model-change machine clears `loaded` itself before it asks for no model.
    torvo::ConvolverEngine clearedFirst;
    ASSERT_TRUE (load (clearedFirst, wav, 48000.0, -1.0f));
    clearedFirst.loaded.store (false);
    clearedFirst.unloadImpulseResponse();
    // A length of 1 shows that the unload replaced the 300-sample response even though the flag
    // was already false; an early return on that flag would keep the old one.
    EXPECT_EQ (clearedFirst.getPreparedIR().getNumSamples(), 1);
    EXPECT_TRUE (passesUnchanged (clearedFirst));

    torvo::ConvolverEngine corrupt;
    // A good response is loaded first, so the failed load below has something to drop; a fresh
    // engine would pass the signal anyway.
    ASSERT_TRUE (load (corrupt, wav, 48000.0, -1.0f));
    EXPECT_FALSE (load (corrupt, truncated, 48000.0, -1.0f));
    EXPECT_FALSE (corrupt.loaded.load());
    EXPECT_TRUE (passesUnchanged (corrupt));
    EXPECT_FALSE (corrupt.loadImpulseResponse (garbage, sizeof (garbage), 48000.0, 256, -1.0f, 1.0f, 0.5f, 0.0f,
                                               1.0f, 0.0f, 0.5f, 1.0f, 0.5f));
    EXPECT_FALSE (corrupt.loadImpulseResponse (nullptr, 0, 48000.0, 256, -1.0f, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f,
                                               0.5f, 1.0f, 0.5f));
    // A failed load must release the flag as well, or later loads would wait for it and be
    // refused.
    EXPECT_FALSE (corrupt.busy.load());

    // A response below the silence threshold never becomes ready; only the output gain (1) applies.
    torvo::ConvolverEngine silent;
    // The load succeeds although the response is never used. 32 bits are needed because 0.5e-6 is
    // far below one 16-bit step and would be written as zero.
    ASSERT_TRUE (load (silent, makeWav (constantResponse (2, 300, 0.5e-6f), 48000.0, 32), 48000.0, 1.0f));
    EXPECT_TRUE (passesUnchanged (silent));
}

// A host block longer than the engine's work buffer is convolved in pieces, seamlessly.
TEST (ConvolverEngine, LongHostBlocksMatchShortOnes)
{
    const auto wav = makeWav (decayingResponse (2, 20000), 48000.0, 32);
    // The extra 123 samples make the last piece a partial one, so the split is tested with a
    // remainder too.
    const int length = 3 * torvo::ConvolverEngine::workBufferLength + 123;
    const auto input = noiseBlock (length, 10);

    torvo::ConvolverEngine longBlocks, shortBlocks;
    // Both engines are told the same block size, so they are set up alike and differ only in how
    // the input is cut.
    ASSERT_TRUE (load (longBlocks, wav, 48000.0, -1.0f, 0.5f, 0.5f, length));
    ASSERT_TRUE (load (shortBlocks, wav, 48000.0, -1.0f, 0.5f, 0.5f, length));

    auto whole = input;
    longBlocks.processBlock (whole, length);

    auto pieces = input;
    for (int pos = 0; pos < length; pos += 1000)
    {
        const int n = std::min (1000, length - pos);
        // The view refers to the memory of pieces without copying, so the output lands there in
        // place.
        juce::AudioBuffer<float> view (pieces.getArrayOfWritePointers(), 2, pos, n);
        shortBlocks.processBlock (view, n);
    }

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            ASSERT_NEAR (whole.getSample (c, i), pieces.getSample (c, i), 1.0e-5f) << c << ", " << i;
}

// A pitch change waits until the value has been still for the debounce time, then fades out,
// stays silent while the rebuild thread works, fades back in and is idle again.
TEST (ConvolverEngine, PitchChangeGoesThroughWaitFadeOutSilenceFadeIn)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    torvo::ConvolverEngine engine;
    // 64 samples of 1/64 add up to 1, so a constant input of 1 settles at 1 and the output level
    // shows the fade gain directly.
    ASSERT_TRUE (load (engine, makeWav (constantResponse (1, 64, 1.0f / 64.0f), rate, 32), rate, 1.0f, 1.0f, 0.5f, block));

    struct Step { int state; float first, last, peak; };
    std::vector<Step> steps;
    juce::AudioBuffer<float> buffer (2, block);

    // Keep moving the value for a while: the rebuild must keep waiting.
    for (int i = 0; i < 400; ++i)
    {
        // Twenty blocks move the pitch from 0.6 to 0.79, about 107 ms of audio; from then on it
        // rests.
        if (i < 20)
            engine.setParameters (1.0f, 0.6f + 0.01f * (float) i, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.5f);
        else
            engine.setParameters (1.0f, 0.79f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.5f);

        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, block);
        engine.processBlock (buffer, block);
        steps.push_back ({ engine.state.load(), buffer.getSample (0, 0), buffer.getSample (0, block - 1),
                           buffer.getMagnitude (0, block) });

        if (i < 20)
            ASSERT_EQ (steps.back().state, -1) << "rebuild started while the value was still moving, block " << i;
        // Stops at the first idle block after the sequence. The look at the previous step is
        // needed because the state is also -1 during the debounce time.
        if (i > 30 && steps.back().state == -1 && steps[steps.size() - 2].state != -1)
            break;
        // Blocks are computed much faster than they would play, so without the pause the 400
        // iterations could run out before the rebuild thread is done.
        if (steps.back().state == 2)
            juce::Thread::sleep (1);
    }

    // Runs of equal states collapse into one entry, so the comparison checks the order and that no
    // state is skipped or revisited, not how long it lasted.
    std::vector<int> visited;
    for (const auto& s : steps)
        if (visited.empty() || visited.back() != s.state)
            visited.push_back (s.state);
    ASSERT_EQ (visited, (std::vector<int> { -1, 0, 1, 2, 3, -1 }));

    // 25 ms at 48 kHz are 1200 samples, or 4 whole blocks of 256; one block either way is allowed
    // because a fade need not begin or end on a block edge.
    const int fadeSamples = (int) (rate * 0.025);
    int fadeOutBlocks = 0, fadeInBlocks = 0;
    for (size_t i = 1; i < steps.size(); ++i)
    {
        const auto& s = steps[i];
        // A block in state 1 that is already silent has no slope to check and is not counted.
        if (s.state == 1 && s.peak > 0.0f)
        {
            ++fadeOutBlocks;
            EXPECT_LT (s.last, s.first);
        }
        if (s.state == 2)
            EXPECT_EQ (s.peak, 0.0f) << "sound during the rebuild, block " << i;
        if (s.state == 3)
        {
            ++fadeInBlocks;
            EXPECT_GT (s.last, s.first);
        }
    }
    EXPECT_NEAR (fadeOutBlocks, fadeSamples / block, 1);
    EXPECT_NEAR (fadeInBlocks, fadeSamples / block, 1);

    // Afterwards the rebuilt response is in use: pitch 0.79 shortens 64 samples by 1.5 - 0.79, and
    // a constant response keeps (up to its interpolated edges) its overall gain.
    EXPECT_EQ (engine.getPreparedIR().getNumSamples(), 46);
    // The length is 64 * 0.71 = 45.44, rounded up to 46. Those samples at (1/64) / 0.71 add up to
    // about 1.012, which is why 5 percent is allowed.
    EXPECT_NEAR (steps.back().last, 1.0f, 0.05f);
}

// A load that finds the engine busy waits at least 1.5 s, then gives up and leaves the current
// response in place, unlike a load of bad data, which drops it.
TEST (ConvolverEngine, BusyEngineRefusesSecondLoadUnchanged)
{
    torvo::ConvolverEngine engine;
    const auto first = makeWav (decayingResponse (2, 300), 48000.0, 16);
    ASSERT_TRUE (load (engine, first, 48000.0, 1.0f));
    const int lengthBefore = engine.getPreparedIR().getNumSamples();

    engine.busy.store (true); // as if another build held it
    const auto start = juce::Time::getMillisecondCounter();
    // The second response has another length and rate, so taking over any of it would show in the
    // length check below.
    EXPECT_FALSE (load (engine, makeWav (decayingResponse (1, 900), 44100.0, 16), 48000.0, 1.0f));
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 1500u);
    EXPECT_TRUE (engine.loaded.load());
    EXPECT_EQ (engine.getPreparedIR().getNumSamples(), lengthBefore);
    // The flag was set by hand, so no build will ever clear it.
    engine.busy.store (false);
}
