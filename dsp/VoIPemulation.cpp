#include "dsp/VoIPemulation.h"

#include "dsp/EnableControl.h"

#include <opus/opus.h>
#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int resamplerQuality = SRC_SINC_FASTEST;
constexpr int audioApplication = OPUS_APPLICATION_AUDIO;

// Room for every stage's backlog: a chunk in flight, a packet's worth of frames waiting to be
// coded, the resamplers' hold-back and a margin, so a queue never refuses a write in steady play.
constexpr int queueMarginFrames = 4096;
} // namespace

void VoIPemulation::EncoderDeleter::operator() (OpusEncoder* e) const noexcept { opus_encoder_destroy (e); }
void VoIPemulation::DecoderDeleter::operator() (OpusDecoder* d) const noexcept { opus_decoder_destroy (d); }
void VoIPemulation::ResamplerDeleter::operator() (SRC_STATE_tag* s) const noexcept { src_delete (s); }

//==============================================================================
void VoIPemulation::StereoFifo::allocate (int frames)
{
    capacity = std::max (1, frames);
    data.assign ((size_t) (2 * capacity), 0.0f);
    start = count = 0;
}

int VoIPemulation::StereoFifo::room() noexcept
{
    if (start > 0)
    {
        std::memmove (data.data(), data.data() + 2 * start, sizeof (float) * (size_t) (2 * count));
        start = 0;
    }
    return capacity - count;
}

void VoIPemulation::StereoFifo::consume (int frames) noexcept
{
    start += frames;
    count -= frames;
    if (count == 0)
        start = 0;
}

//==============================================================================
void VoIPemulation::EmphasisFilterPair::prepare (double sampleRate)
{
    const float gain = juce::Decibels::decibelsToGain (gainDb);
    const auto boost = juce::dsp::IIR::Coefficients<float>::makePeakFilter (sampleRate, frequencyHz, q, gain);
    const auto cut = juce::dsp::IIR::Coefficients<float>::makePeakFilter (sampleRate, frequencyHz, q, 1.0f / gain);
    for (int c = 0; c < 2; ++c)
    {
        pre[c].coefficients = boost;
        post[c].coefficients = cut;
        pre[c].reset();
        post[c].reset();
    }
}

void VoIPemulation::EmphasisFilterPair::process (juce::dsp::IIR::Filter<float> (&filters)[2], float* const* channels, int n) noexcept
{
    if (gainDb == 0.0f)
        return;

    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < n; ++i)
            channels[c][i] = filters[c].processSample (channels[c][i]);
        filters[c].snapToZero();
    }
}

//==============================================================================
VoIPemulation::VoIPemulation()
{
    random.setSeedRandomly();
    wet.targetValue = wet.currentValue = 0.01f;
}

VoIPemulation::~VoIPemulation() = default;

void VoIPemulation::setPacketLossPercentage (int percentage) noexcept
{
    pendingLoss.store (juce::jlimit (0, 100, percentage), std::memory_order_relaxed);
}

void VoIPemulation::prepare (double sampleRate, int /*blockSize: every stage works in fixed chunks*/)
{
    hostRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    // Beyond the dry line's reach (rates above about 2 MHz) the dry path could not be lined up.
    const int latency = std::min ((int) std::nearbyint (latencySeconds * hostRate), dryDelay.getBufferLength() - 2);
    latencySamples.store (latency, std::memory_order_relaxed);

    dryDelay.delay.setTargetValue ((float) latency);
    dryDelay.feedback.setTargetValue (0.0f);
    dryDelay.prepare (hostRate);
    dryDelay.buffer.clear(); // a new session must not replay the end of the last one

    codecReady = false;
    encoder.reset();
    decoder.reset();
    upResampler.reset();
    downResampler.reset();

    int error = OPUS_OK;
    encoder.reset (opus_encoder_create (codecRate, numChannels, audioApplication, &error));
    bool ok = encoder != nullptr && error == OPUS_OK;
    if (ok)
    {
        appliedLoss = pendingLoss.load (std::memory_order_relaxed);
        ok = opus_encoder_ctl (encoder.get(), OPUS_SET_FORCE_CHANNELS (numChannels)) == OPUS_OK
          && opus_encoder_ctl (encoder.get(), OPUS_SET_INBAND_FEC (1)) == OPUS_OK
          && opus_encoder_ctl (encoder.get(), OPUS_SET_BANDWIDTH (OPUS_AUTO)) == OPUS_OK
          && opus_encoder_ctl (encoder.get(), OPUS_SET_BITRATE (bitrate)) == OPUS_OK
          && opus_encoder_ctl (encoder.get(), OPUS_SET_PACKET_LOSS_PERC (appliedLoss)) == OPUS_OK
          && opus_encoder_ctl (encoder.get(), OPUS_SET_EXPERT_FRAME_DURATION (OPUS_FRAMESIZE_20_MS)) == OPUS_OK
          && opus_encoder_ctl (encoder.get(), OPUS_GET_LOOKAHEAD (&codecLookahead)) == OPUS_OK;
    }

    if (ok)
    {
        decoder.reset (opus_decoder_create (codecRate, numChannels, &error));
        ok = decoder != nullptr && error == OPUS_OK;
    }

    upRatio = codecRate / hostRate;
    downRatio = hostRate / codecRate;
    ok = ok && src_is_valid_ratio (upRatio) != 0 && src_is_valid_ratio (downRatio) != 0;
    if (ok && upRatio != 1.0)
    {
        upResampler.reset (src_new (resamplerQuality, numChannels, &error));
        ok = upResampler != nullptr && error == 0;
        downResampler.reset (src_new (resamplerQuality, numChannels, &error));
        ok = ok && downResampler != nullptr && error == 0;
    }

    // The codec's look-ahead, at the host rate, is the part of the latency the path makes itself;
    // the rest is primed silence.
    const int lookaheadHost = (int) std::lround (codecLookahead * downRatio);
    primingFrames = std::max (0, latency - lookaheadHost);

    const int upChunk = (int) std::ceil (chunkFrames * upRatio);
    inputFifo.allocate (chunkFrames + queueMarginFrames);
    upsampledFifo.allocate (upChunk + 2 * frameSize + queueMarginFrames);
    decodedFifo.allocate (2 * frameSize + queueMarginFrames);
    outputFifo.allocate (primingFrames + chunkFrames + (int) std::ceil (2 * frameSize * downRatio) + queueMarginFrames);

    emphasis.prepare (hostRate);

    wet.setTargetValue (pendingWet.load (std::memory_order_relaxed));
    wet.reset (hostRate, LinearSmoother::defaultRampSeconds);

    storeLength = 0;
    storeNext = false;
    outputUnderrun = false;
    codecReady = ok;
    restartPipeline();
}

void VoIPemulation::clear() noexcept
{
    dryDelay.buffer.clear();
    dryDelay.lastOutput[0] = dryDelay.lastOutput[1] = 0.0f;
    outputUnderrun = false;
    // A loss run repeats the last good packet; one from before the clear would replay old audio.
    storeLength = 0;
    storeNext = false;
    restartPipeline();
}

void VoIPemulation::reset() noexcept
{
    clear();
    wet.setTargetValue (pendingWet.load (std::memory_order_relaxed));
    wet.snapToTarget();
    for (int c = 0; c < 2; ++c)
    {
        emphasis.pre[c].reset();
        emphasis.post[c].reset();
    }
    random.setSeed (randomSeed);
}

void VoIPemulation::restartPipeline() noexcept
{
    inputFifo.clear();
    upsampledFifo.clear();
    decodedFifo.clear();
    outputFifo.clear();

    if (! codecReady)
        return;

    // Resets keep the settings; a failure here means the codec cannot be trusted any more.
    bool ok = opus_encoder_ctl (encoder.get(), OPUS_RESET_STATE) == OPUS_OK
           && opus_decoder_ctl (decoder.get(), OPUS_RESET_STATE) == OPUS_OK;
    if (upResampler != nullptr)
        ok = ok && src_reset (upResampler.get()) == 0 && src_reset (downResampler.get()) == 0;
    codecReady = ok;

    std::fill (outputFifo.data.begin(), outputFifo.data.begin() + 2 * primingFrames, 0.0f);
    outputFifo.produce (primingFrames);
}

bool VoIPemulation::resample (SRC_STATE_tag* state, double ratio, StereoFifo& from, StereoFifo& to) noexcept
{
    if (state == nullptr)
    {
        const int n = std::min (from.available(), to.room());
        std::copy (from.readPointer(), from.readPointer() + 2 * n, to.writePointer());
        from.consume (n);
        to.produce (n);
        return true;
    }

    while (from.available() > 0)
    {
        SRC_DATA d {};
        d.output_frames = to.room(); // compacts, so it comes before the write pointer is taken
        d.data_out = to.writePointer();
        d.data_in = from.readPointer();
        d.input_frames = from.available();
        d.src_ratio = ratio;
        d.end_of_input = 0;

        if (src_process (state, &d) != 0)
            return false;

        from.consume ((int) d.input_frames_used);
        to.produce ((int) d.output_frames_gen);
        if (d.input_frames_used == 0 && d.output_frames_gen == 0)
            break;
    }
    return true;
}

bool VoIPemulation::codePacket() noexcept
{
    const int loss = pendingLoss.load (std::memory_order_relaxed);
    if (loss != appliedLoss)
    {
        if (opus_encoder_ctl (encoder.get(), OPUS_SET_PACKET_LOSS_PERC (loss)) != OPUS_OK)
            return false;
        appliedLoss = loss;
    }

    // The packet limit is the store's size, so any packet can become the one a loss run repeats.
    const opus_int32 length = opus_encode_float (encoder.get(), upsampledFifo.readPointer(), frameSize,
                                                 packet.data(), (opus_int32) packet.size());
    upsampledFifo.consume (frameSize);
    if (length < 0)
        return false;

    ++packetCount;
    const unsigned char* toDecode = packet.data();
    int decodeLength = (int) length;

    if (random.nextInt (99) < loss)
    {
        ++lostPacketCount;
        if (storeNext)
        {
            std::copy (packet.begin(), packet.begin() + length, store.begin());
            storeLength = (int) length;
            storeNext = false;
        }
        else
        {
            // An empty store (a loss before any good packet) makes the decoder conceal the frame.
            toDecode = storeLength > 0 ? store.data() : nullptr;
            decodeLength = storeLength;
        }
    }
    else
    {
        storeNext = true;
    }

    const int decoded = opus_decode_float (decoder.get(), toDecode, decodeLength, frame.data(), frameSize, 0);
    if (decoded != frameSize)
        return false;

    std::copy (frame.begin(), frame.end(), decodedFifo.writePointer());
    decodedFifo.produce (frameSize);
    return true;
}

bool VoIPemulation::runPipeline (const float* left, const float* right, float* wetLeft, float* wetRight, int n) noexcept
{
    if (inputFifo.room() < n)
        return false;

    float* in = inputFifo.writePointer();
    for (int i = 0; i < n; ++i)
    {
        in[2 * i] = left[i];
        in[2 * i + 1] = right[i];
    }
    inputFifo.produce (n);

    if (! resample (upResampler.get(), upRatio, inputFifo, upsampledFifo))
        return false;

    while (upsampledFifo.available() >= frameSize && decodedFifo.room() >= frameSize)
        if (! codePacket())
            return false;

    if (! resample (downResampler.get(), downRatio, decodedFifo, outputFifo))
        return false;

    const int take = std::min (n, outputFifo.available());
    const float* out = outputFifo.readPointer();
    for (int i = 0; i < take; ++i)
    {
        wetLeft[i] = out[2 * i];
        wetRight[i] = out[2 * i + 1];
    }
    outputFifo.consume (take);

    if (take < n)
    {
        std::fill (wetLeft + take, wetLeft + n, 0.0f);
        std::fill (wetRight + take, wetRight + n, 0.0f);
        outputUnderrun = true;
    }
    return true;
}

void VoIPemulation::processBlock (juce::AudioBuffer<float>& buffer, int numSamples, torvo::EnableControl* enable) noexcept
{
    if (enable != nullptr)
        processBlock (buffer, numSamples, enable->getValueSmoother());
}

void VoIPemulation::processBlock (juce::AudioBuffer<float>& buffer, int numSamples, LinearSmoother& enable) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    wet.setTargetValue (pendingWet.load (std::memory_order_relaxed));
    numSamples = std::min (numSamples, buffer.getNumSamples());

    for (int start = 0; start < numSamples; start += chunkFrames)
    {
        const int n = std::min (chunkFrames, numSamples - start);
        float* const io[2] = { buffer.getWritePointer (0) + start, buffer.getWritePointer (1) + start };
        float* const in[2] = { input.getWritePointer (0), input.getWritePointer (1) };
        float* const dd[2] = { dry.getWritePointer (0), dry.getWritePointer (1) };
        float* const wt[2] = { wetPath.getWritePointer (0), wetPath.getWritePointer (1) };

        // Non-finite samples go no further than the undelayed share: in the delay line even a zero
        // feedback would multiply a NaN back in forever, and the codec would keep it too.
        for (int c = 0; c < 2; ++c)
        {
            std::copy (io[c], io[c] + n, in[c]);
            for (int i = 0; i < n; ++i)
                dd[c][i] = std::isfinite (io[c][i]) ? io[c][i] : 0.0f;
            std::copy (dd[c], dd[c] + n, wt[c]);
        }
        dryDelay.processBlock (dd[0], dd[1], n);

        // The path keeps running while the drive is off, so switching on fades into the live
        // signal and not into whatever was queued when it was last on.
        if (outputUnderrun)
        {
            outputUnderrun = false;
            restartPipeline();
        }

        bool wetOk = codecReady;
        if (wetOk)
        {
            emphasis.process (emphasis.pre, wt, n);
            wetOk = runPipeline (wt[0], wt[1], wt[0], wt[1], n);
            emphasis.process (emphasis.post, wt, n);
        }

        if (! wetOk)
        {
            // A failed codec or resampler gives no trustworthy samples: the delayed dry stands in,
            // which keeps the reported latency true, and the path starts over on the next chunk.
            for (int c = 0; c < 2; ++c)
                std::copy (dd[c], dd[c] + n, wt[c]);
            if (codecReady)
                restartPipeline();
        }

        if (enable.isRamping())
        {
            for (int i = 0; i < n; ++i)
            {
                const float w = wet.getNextValue();
                const float e = enable.getNextValue();
                for (int c = 0; c < 2; ++c)
                {
                    const float mixed = (1.0f - w) * dd[c][i] + w * wt[c][i];
                    io[c][i] = (1.0f - e) * in[c][i] + e * mixed;
                }
            }
        }
        else if (enable.getNextValue() > 0.0f)
        {
            for (int i = 0; i < n; ++i)
            {
                const float w = wet.getNextValue();
                for (int c = 0; c < 2; ++c)
                    io[c][i] = (1.0f - w) * dd[c][i] + w * wt[c][i];
            }
        }
        else
        {
            // Off at rest: the processor reports no latency, so the block must pass untouched.
            wet.snapToTarget();
        }
    }
}
