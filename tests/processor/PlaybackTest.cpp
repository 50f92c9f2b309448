/*
 * Checks a looping file player: loading, the start position, the reading speed, unusable files,
 * and the gains from balance and enabling. Loading is asynchronous: requestFile only asks for a
 * file, and the audio side takes it over during a later getNextSample call, so the tests pull
 * frames until getLoadState returns 0. Playback starts at a random frame, so the tests compare
 * with the reported position or use signals whose value doesn't depend on it. The WAV files are
 * written by the tests themselves into a temporary folder that goes away with the fixture.
 */
#include <gtest/gtest.h>

#include "processor/Playback.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace
{
// createTempFile only picks an unused name, so the constructor has to create the folder. The
// destructor removes it with everything the test wrote into it.
struct TempFolder
{
    TempFolder() : folder (juce::File::createTempFile ("klangmor-playback")) { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder;
};

// Writes a 32-bit float WAV so the values read back are exactly the ones written.
juce::File writeWav (const juce::File& file, int channels, int frames, double rate,
                     const std::function<float (int channel, int frame)>& value)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < frames; ++k)
            buffer.setSample (c, k, value (c, k));

    // A FileOutputStream on an existing file continues at its end, so without this a second write
    // under the same name would leave the old audio in front.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned) channels, 32, {}, 0));
    EXPECT_NE (writer, nullptr);
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
    return file;
}

// Runs the audio side as the chain does, a frame at a time, until the requested file has been
// taken over; the frame that takes it over is the first one played.
void waitForLoad (torvo::Playback& player)
{
    // The time limit turns a load that never finishes into a failed test instead of a hang.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (player.getLoadState() != 0 && juce::Time::getMillisecondCounter() < deadline)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
        player.getNextSample (0);
        player.getNextSample (1);
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the test's later
    // checks may fail as well; this is the failure to look at first.
    ASSERT_EQ (player.getLoadState(), 0);
}

// The first start position, recovered from where the taking-over frame left the read position.
double startOf (const torvo::Playback& player)
{
    return player.getPosition (0) - player.getReadIncrement();
}

class PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override { player.prepare (44100.0); }

    // The host rate goes in with the request because the reading speed depends on the ratio of the
    // file's rate to it.
    void load (const juce::File& file, double hostRate = 44100.0)
    {
        player.requestFile (file.getFullPathName(), hostRate);
        waitForLoad (player);
    }

    // Declared before the player, so the player is destroyed first and has let go of its files by
    // the time the folder is deleted.
    TempFolder temp;
    torvo::Playback player;
};
} // namespace

TEST_F (PlayerTest, StartsSomewhereThatLeavesRoomBeforeTheEnd)
{
    struct Case { int frames; double lowest; double highest; };
    // Above 100 frames the start leaves at least 100 frames to play: at most 899 of 1000, and
    // exactly 1 of 101. The shorter files start at 0.
    const Case cases[] = { { 1000, 1.0, 899.0 }, { 101, 1.0, 1.0 }, { 50, 0.0, 0.0 }, { 2, 0.0, 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frames);
        const auto file = writeWav (temp.folder.getChildFile ("start.wav"), 1, c.frames, 44100.0,
                                    [] (int, int k) { return (float) k; });
        double lowest = 1.0e9, highest = -1.0;
        // One load can't show a random start. Thirty starts spread over about 900 frames
        // practically never lie within 100 of each other, so the spread check below is not a
        // matter of luck.
        for (int run = 0; run < 30; ++run)
        {
            load (file);
            ASSERT_TRUE (player.isPlaying());
            const auto start = startOf (player);
            EXPECT_EQ (start, std::floor (start));
            lowest = std::min (lowest, start);
            highest = std::max (highest, start);
        }
        EXPECT_GE (lowest, c.lowest);
        EXPECT_LE (highest, c.highest);
        if (c.frames == 1000)
            EXPECT_GT (highest - lowest, 100.0) << "the start is chosen at random";
    }
}

TEST_F (PlayerTest, LoopsSeamlesslyAndFeedsBothChannelsFromAMonoFile)
{
    constexpr int n = 200;
    // Each frame holds its own index divided by n, so an output sample tells which frame was read.
    load (writeWav (temp.folder.getChildFile ("ramp.wav"), 1, n, 44100.0, [] (int, int k) { return (float) k / n; }));
    ASSERT_EQ (player.getNumChannels(), 1);

    auto next = (int) player.getPosition (0);
    // Three file lengths cross the end three times wherever playback started. The step from 199 /
    // 200 to 0 must come without a repeated or skipped frame.
    for (int k = 0; k < 3 * n; ++k)
    {
        const auto left = player.getNextSample (0);
        const auto right = player.getNextSample (1);
        ASSERT_FLOAT_EQ (left, (float) next / n) << k;
        ASSERT_EQ (right, left);
        next = (next + 1) % n;
    }
    EXPECT_FALSE (player.hasEnded());
}

TEST_F (PlayerTest, PitchAndRateSetTheReadIncrement)
{
    struct Case { double fileRate; double hostRate; double pitch; double increment; };
    // The increment is pitch · file rate / host rate: 0.5 · 96000 / 48000 = 1. A pitch of 0 or NaN
    // ends at the floor of 0.001, so the position keeps moving and stays a number.
    const Case cases[] = {
        { 44100.0, 44100.0, 2.0, 2.0 },
        { 22050.0, 44100.0, 1.0, 0.5 },
        { 96000.0, 48000.0, 0.5, 1.0 },
        { 44100.0, 44100.0, 0.0, 0.001 },
        { 44100.0, 44100.0, std::numeric_limits<double>::quiet_NaN(), 0.001 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pitch);
        // Puts a valid pitch back before loading, as the previous row may have left 0 or NaN
        // behind.
        player.setPitch (1.0);
        load (writeWav (temp.folder.getChildFile ("rate.wav"), 2, 400, c.fileRate, [] (int, int) { return 0.1f; }),
              c.hostRate);
        player.setPitch (c.pitch);
        EXPECT_DOUBLE_EQ (player.getReadIncrement(), c.increment);
    }
}

TEST_F (PlayerTest, PitchTwoDoublesASine)
{
    constexpr int period = 100;
    // A whole number of periods, so the loop joins at the same phase and adds no zero crossing of
    // its own.
    constexpr int n = 44 * period;
    const auto sine = [] (double frame) { return std::sin (2.0 * juce::MathConstants<double>::pi * frame / period); };
    load (writeWav (temp.folder.getChildFile ("sine.wav"), 2, n, 44100.0, [&] (int, int k) { return (float) sine (k); }));

    // "Noise Pitch" at its top gives ratio 2, an octave up.
    player.setPitch (2.0);
    int crossings = 0;
    float previous = player.getNextSample (0);
    player.getNextSample (1);
    constexpr int frames = 2000;
    // At increment 2 a period of 100 frames passes in 50, so 2000 frames hold 40 periods and 80
    // crossings. Unchanged pitch would give about 40, far outside the tolerance of 1, which allows
    // for the phase at the start.
    for (int k = 0; k < frames; ++k)
    {
        const float v = player.getNextSample (0);
        player.getNextSample (1);
        if ((previous < 0.0f) != (v < 0.0f))
            ++crossings;
        previous = v;
    }
    // Two crossings per period of period / 2 frames.
    EXPECT_NEAR (crossings, 2 * frames / (period / 2), 1);
}

TEST_F (PlayerTest, AnIncrementLongerThanTheFileWrapsInsideIt)
{
    const float values[] = { 0.25f, -0.5f, 0.75f };
    load (writeWav (temp.folder.getChildFile ("tiny.wav"), 1, 3, 44100.0, [&] (int, int k) { return values[k]; }));
    ASSERT_TRUE (player.isPlaying());

    // With 3 frames, an increment of 5 or 1000 passes the end more than once in some or all steps,
    // so taking the length off a single time isn't enough. 3 lands on the same frame again, and
    // 2.5 stops between frames, also between the last and the first.
    for (double pitch : { 5.0, 3.0, 1000.0, 2.5 })
    {
        player.setPitch (pitch);
        for (int k = 0; k < 200; ++k)
        {
            const auto v = player.getNextSample (0);
            player.getNextSample (1);
            ASSERT_GE (player.getPosition (0), 0.0);
            ASSERT_LT (player.getPosition (0), 3.0);
            // The bounds are the smallest and largest value in the file. Interpolating between
            // neighbours can't leave them, while a read outside the file could.
            ASSERT_GE (v, -0.5f);
            ASSERT_LE (v, 0.75f);
        }
    }
}

TEST_F (PlayerTest, FilesThatCannotPlayStaySilent)
{
    const auto garbage = temp.folder.getChildFile ("garbage.wav");
    garbage.replaceWithText ("RIFF....WAVEfmt this is not audio");

    const juce::File cases[] = {
        writeWav (temp.folder.getChildFile ("one.wav"), 2, 1, 44100.0, [] (int, int) { return 0.5f; }),
        writeWav (temp.folder.getChildFile ("empty.wav"), 1, 0, 44100.0, [] (int, int) { return 0.5f; }),
        garbage,
    };

    for (const auto& file : cases)
    {
        SCOPED_TRACE (file.getFileName());
        // The wait inside load applies here too: a file that can't be played must still bring the
        // load state back to 0. One frame is too short to play, whereas the two-frame file in the
        // start test does play.
        load (file);
        EXPECT_FALSE (player.isPlaying());
        for (int k = 0; k < 100; ++k)
        {
            ASSERT_EQ (player.getNextSample (0), 0.0f);
            ASSERT_EQ (player.getNextSample (1), 0.0f);
        }
    }

    // A path that never existed, before anything was loaded, also plays nothing.
    torvo::Playback fresh;
    fresh.prepare (44100.0);
    fresh.requestFile (temp.folder.getChildFile ("never.wav").getFullPathName(), 44100.0);
    waitForLoad (fresh);
    EXPECT_FALSE (fresh.isPlaying());
}

TEST_F (PlayerTest, AHeaderClaimingGigabytesLoadsOnlyTheBoundedLength)
{
    const auto file = writeWav (temp.folder.getChildFile ("huge.wav"), 1, 1000, 44100.0, [] (int, int) { return 0.5f; });

    // Claim about a thousand million frames of data in a file of a few kilobytes.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    auto* data = static_cast<char*> (bytes.getData());
    int offset = -1;
    // The search starts behind the 12 bytes of RIFF tag, size and WAVE tag, and stops early enough
    // to leave room for a chunk's tag and its 4-byte size.
    for (int i = 12; i + 8 <= (int) bytes.getSize(); ++i)
        if (std::memcmp (data + i, "data", 4) == 0)
            offset = i;
    ASSERT_GT (offset, 0);
    // WAV sizes are little-endian. 0xfffffff0 bytes at 4 bytes a frame claim 1,073,741,820 frames.
    const auto claimed = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0xfffffff0u);
    std::memcpy (data + offset + 4, &claimed, 4);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    load (file);
    EXPECT_TRUE (player.isPlaying());
    // The length is cut to the player's limit and not to the 1000 frames really present, so the
    // frames behind the real data must read as finite values too.
    EXPECT_EQ (player.getNumSamples(), torvo::Playback::maxFrames);
    for (int k = 0; k < 100; ++k)
        ASSERT_TRUE (std::isfinite (player.getNextSample (0)));
}

TEST_F (PlayerTest, NonFiniteSamplesInAFileAreSilenced)
{
    // The pattern repeats NaN, infinity, 0.5, so a bad sample is next to each good one, and 600
    // frames play the file twice, including the join.
    load (writeWav (temp.folder.getChildFile ("nan.wav"), 1, 300, 44100.0, [] (int, int k) {
        return k % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
                          : (k % 3 == 1 ? std::numeric_limits<float>::infinity() : 0.5f);
    }));
    for (int k = 0; k < 600; ++k)
        ASSERT_TRUE (std::isfinite (player.getNextSample (0))) << k;
}

TEST_F (PlayerTest, EveryRequestReadsTheFileAgainAndTheNewestWins)
{
    const auto a = temp.folder.getChildFile ("a.wav");
    const auto b = temp.folder.getChildFile ("b.wav");
    // A constant signal makes the sample independent of the random start, so the value alone tells
    // which file is playing.
    const auto constant = [] (float v) { return [v] (int, int) { return v; }; };
    writeWav (a, 1, 500, 44100.0, constant (0.25f));
    writeWav (b, 1, 500, 44100.0, constant (0.5f));

    load (a);
    EXPECT_FLOAT_EQ (player.getNextSample (0), 0.25f);

    // A file replaced under the same name (a drop onto an existing one) plays its new audio.
    writeWav (a, 1, 500, 44100.0, constant (0.125f));
    load (a);
    EXPECT_FLOAT_EQ (player.getNextSample (0), 0.125f);

    // No frame is pulled between the two requests, so the second one arrives while the first is
    // still pending. Once the state is back at 0, b must be the file in use.
    player.requestFile (a.getFullPathName(), 44100.0);
    player.requestFile (b.getFullPathName(), 44100.0);
    waitForLoad (player);
    EXPECT_FLOAT_EQ (player.getNextSample (0), 0.5f);

    // A file that has gone since it was listed brings back the last file's audio.
    ASSERT_TRUE (b.deleteFile());
    // The file is gone but the load must still complete. 0.5 is b's value, where a would give
    // 0.125.
    load (b);
    EXPECT_TRUE (player.isPlaying());
    EXPECT_FLOAT_EQ (player.getNextSample (0), 0.5f);
}

TEST_F (PlayerTest, BalanceAndEnableScaleTheChannels)
{
    load (writeWav (temp.folder.getChildFile ("one.wav"), 2, 1000, 44100.0, [] (int, int) { return 1.0f; }));

    struct Case { float balance; float left; float right; };
    // Moving away from the centre lowers one side in a straight line and leaves the other at 1: at
    // 0.25 the right channel gets 2 · 0.25 = 0.5, at 0.75 the left gets 2 · (1 − 0.75) = 0.5.
    const Case cases[] = { { 0.5f, 1.0f, 1.0f }, { 0.25f, 1.0f, 0.5f }, { 0.0f, 1.0f, 0.0f }, { 1.0f, 0.0f, 1.0f }, { 0.75f, 0.5f, 1.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.balance);
        player.setBalance (c.balance);
        // Gains glide to a new setting. Jumping to the target makes the first sample show this
        // row's gain instead of the start of a glide from the last one.
        player.snapRamps();
        EXPECT_FLOAT_EQ (player.getNextSample (0), c.left);
        EXPECT_FLOAT_EQ (player.getNextSample (1), c.right);
    }

    // Switching off fades over 10 ms and then stays silent.
    player.setBalance (0.5f);
    player.snapRamps();
    // No snapRamps after this, since the fade itself is under test.
    player.setEnabled (false);
    float last = 1.0f;
    // 441 frames are 10 ms at 44100 Hz. The level may not rise on the way and must be exactly 0 at
    // the last of them.
    for (int k = 0; k < 441; ++k)
    {
        const float v = player.getNextSample (0);
        player.getNextSample (1);
        ASSERT_LE (v, last);
        last = v;
    }
    EXPECT_EQ (last, 0.0f);
    EXPECT_EQ (player.getNextSample (0), 0.0f);
}
