#pragma once

#include "dsp/LinearSmoother.h"
#include "dsp/StereoDelayLine.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

struct OpusEncoder;
struct OpusDecoder;
struct SRC_STATE_tag;

namespace torvo
{
class EnableControl;
}

// Drive type "VoIP": the signal goes through a real low-bitrate call path. It is resampled to
// 48 kHz, encoded with Opus in 20 ms packets at 10 kb/s with in-band FEC, packets are dropped at
// random (a run of losses repeats the run's first packet), decoded, resampled back and mixed with
// the input delayed by the path's 65 ms latency.
//
// The wet path is built to come out exactly one latency late: the output queue is primed with
// (latency − codec look-ahead) samples of silence, so the codec's own delay fills the rest and a
// click through the mix shows one peak. If the path ever comes up short, the missing samples are
// silence and the path restarts primed, so it stays lined up rather than drifting. A codec or
// resampler that fails leaves the delayed dry signal in place of the wet one.
//
// All processing runs in chunks of a fixed size, so any host block is handled with the buffers
// allocated in prepare.
// Threads: construction, prepare and destruction on the owner's thread with processing stopped;
// setWet and setPacketLossPercentage from any thread (atomic hand-over, read at the start of each
// block); processBlock on the audio thread; getLatencySamples from any thread; the diagnostic
// getters where processing runs.
class VoIPemulation
{
public:
    static constexpr int codecRate = 48000;
    static constexpr int frameMs = 20;
    static constexpr int numChannels = 2;
    static constexpr int frameSize = codecRate / 1000 * frameMs; // 960 per channel
    static constexpr int bitrate = 10000;
    static constexpr double latencySeconds = 0.065;
    static constexpr int chunkFrames = 1024;
    static constexpr int packetStoreBytes = 1024;

    VoIPemulation();
    ~VoIPemulation();

    void prepare (double sampleRate, int blockSize);

    void setWet (float newWet) noexcept { pendingWet.store (newWet, std::memory_order_relaxed); }
    // 0 … 90 from "Drive Parameter 2"; a packet is lost with probability percentage / 99.
    void setPacketLossPercentage (int percentage) noexcept;

    int getLatencySamples() const noexcept { return latencySamples.load (std::memory_order_relaxed); }

    // Forgets everything queued in the codec path and the dry line, so a path that was not running
    // starts from silence. Audio thread (or while processing is stopped).
    void clear() noexcept;
    // clear, and the wet ramp, the emphasis filters and the loss draws as freshly prepared.
    void reset() noexcept;

    void processBlock (juce::AudioBuffer<float>& buffer, int numSamples, torvo::EnableControl* enable) noexcept;
    void processBlock (juce::AudioBuffer<float>& buffer, int numSamples, LinearSmoother& enable) noexcept;

    // Reproducible packet loss for tests and renders.
    void setRandomSeed (juce::int64 seed) noexcept
    {
        randomSeed = seed;
        random.setSeed (seed);
    }

    bool isCodecReady() const noexcept { return codecReady; }
    bool hasOutputUnderrun() const noexcept { return outputUnderrun; }
    juce::int64 getPacketCount() const noexcept { return packetCount; }
    juce::int64 getLostPacketCount() const noexcept { return lostPacketCount; }
    int getPrimingSamples() const noexcept { return primingFrames; }

private:
    // Interleaved stereo queue over one linear block; reads move a start index and writes compact
    // first, which keeps every run contiguous for the resampler and the codec.
    struct StereoFifo
    {
        std::vector<float> data;
        int capacity = 0, start = 0, count = 0;

        void allocate (int frames);
        void clear() noexcept { start = count = 0; }
        int available() const noexcept { return count; }
        int room() noexcept;
        float* readPointer() noexcept { return data.data() + 2 * start; }
        float* writePointer() noexcept { return data.data() + 2 * (start + count); }
        void consume (int frames) noexcept;
        void produce (int frames) noexcept { count += frames; }
    };

    // Two-channel peak filters at 80 Hz around the codec: +G dB before it, −G dB after it. The
    // voice is tuned with G = 0, where the pair is an exact identity and is skipped.
    struct EmphasisFilterPair
    {
        static constexpr float frequencyHz = 80.0f;
        static constexpr float q = 1.0f;
        float gainDb = 0.0f;
        juce::dsp::IIR::Filter<float> pre[2], post[2];

        void prepare (double sampleRate);
        void process (juce::dsp::IIR::Filter<float> (&filters)[2], float* const* channels, int n) noexcept;
    };

    struct EncoderDeleter { void operator() (OpusEncoder*) const noexcept; };
    struct DecoderDeleter { void operator() (OpusDecoder*) const noexcept; };
    struct ResamplerDeleter { void operator() (SRC_STATE_tag*) const noexcept; };

    bool runPipeline (const float* left, const float* right, float* wetLeft, float* wetRight, int n) noexcept;
    bool resample (SRC_STATE_tag* state, double ratio, StereoFifo& from, StereoFifo& to) noexcept;
    bool codePacket() noexcept;
    void restartPipeline() noexcept;

    juce::int64 randomSeed = 1;
    juce::Random random { randomSeed };
    std::unique_ptr<OpusEncoder, EncoderDeleter> encoder;
    std::unique_ptr<OpusDecoder, DecoderDeleter> decoder;
    std::unique_ptr<SRC_STATE_tag, ResamplerDeleter> upResampler, downResampler;
    bool codecReady = false;

    std::atomic<int> pendingLoss { 50 };
    int appliedLoss = -1;
    std::array<unsigned char, packetStoreBytes> packet {}, store {};
    int storeLength = 0;
    bool storeNext = false;

    double hostRate = 44100.0;
    double upRatio = 1.0, downRatio = 1.0;
    int codecLookahead = 0;
    int primingFrames = 0;
    StereoFifo inputFifo, upsampledFifo, decodedFifo, outputFifo;
    std::array<float, 2 * frameSize> frame {};

    bool outputUnderrun = false;
    juce::int64 packetCount = 0, lostPacketCount = 0;

    // chunkFrames per channel each: the undelayed input, the delayed dry and the wet result.
    juce::AudioBuffer<float> input { 2, chunkFrames }, dry { 2, chunkFrames }, wetPath { 2, chunkFrames };

    std::atomic<float> pendingWet { 0.01f };
    LinearSmoother wet;
    std::atomic<int> latencySamples { 2866 };
    StereoDelayLine dryDelay { 96010 };
    EmphasisFilterPair emphasis;
};
