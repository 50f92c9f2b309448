#include "dsp/ConvolverEngine.h"

#include "dsp/PromptThreadStop.h"

#include <algorithm>
#include <cmath>

namespace torvo
{
namespace
{
constexpr double sameRateTolerance = 1.0e-6;
constexpr double minimumEnergyGain = 0.005;
constexpr double maximumEnergyGain = 2.0;
// Longest impulse response accepted from a file; anything longer is cut, as no model needs it and
// a lying header must not make us allocate without bound.
constexpr double maximumFileSeconds = 30.0;
constexpr int rebuildDelayMsAbove = 10;  // debounce of a pitch change at or above the centre
constexpr int rebuildDelayMsBelow = 16;  // below the centre the build is longer, so wait a little more
constexpr double runningBuildExtraSeconds = 0.5;
constexpr double expiredWhileBuildingSeconds = 1.5;
constexpr int cancelBeforeLoadMs = 400;
constexpr int cancelOnUnloadMs = 1000;
constexpr int stopOnDestructionMs = 3000;

enum Parameter { irGainIndex, pitchIndex, trimStartIndex, trimEndIndex, fadeInLengthIndex, fadeInShapeIndex,
                 fadeOutStartIndex, fadeOutShapeIndex };

// Marks the audio thread as inside processBlock for as long as it holds the object.
struct AudioThreadScope
{
    explicit AudioThreadScope (std::atomic<uint32_t>& e) : epoch (e) { epoch.fetch_add (1, std::memory_order_seq_cst); }
    ~AudioThreadScope() { epoch.fetch_add (1, std::memory_order_release); }
    std::atomic<uint32_t>& epoch;
};

int headSizeFor (int blockSize)
{
    if (blockSize < 0)
        return 128;
    int p = 1;
    while (p < blockSize)
        p <<= 1;
    return p;
}

// Midpoint gain of an envelope fade from its shape: below 0.5 the curve sags, above it bulges.
double midpointGain (double shape, double rangeDb)
{
    const double exponentDb = shape <= 0.5 ? (rangeDb - 6.0) * 2.0 * shape - rangeDb
                                           : (rangeDb - 6.0) * 2.0 * (1.0 - shape) - rangeDb;
    const double power = exponentDb < -100.0 ? 0.0 : std::pow (10.0, exponentDb / 20.0);
    return shape <= 0.5 ? power : 1.0 - power;
}

// Gains (m^j - 1)/(m^n - 1) for j = 0 .. n-1, passing the midpoint gain at j = n/2.
std::vector<float> fadeCurve (int n, double shape, double rangeDb)
{
    std::vector<float> gains ((size_t) std::max (n, 0), 0.0f);
    if (n <= 0)
        return gains;
    const double g = midpointGain (shape, rangeDb);
    const double m = std::pow (1.0 / g - 1.0, 2.0 / n);
    const double mn = std::pow (m, n);
    const double rho = mn == m || ! std::isfinite (mn) ? 1.0 : (m - 1.0) / (mn - 1.0);
    double v = 0.0;
    for (int j = 1; j < n; ++j)
    {
        v = v * m + rho;
        gains[(size_t) j] = std::isfinite (v) ? (float) v : 0.0f;
    }
    return gains;
}

int roundHalfEven (double x)
{
    return (int) std::nearbyint (x);
}
} // namespace

void ImpulseEnvelope::apply (juce::AudioBuffer<float>& buffer) const
{
    const int length = buffer.getNumSamples();
    const double range = rangeDb.load();

    if (const float inLength = fadeInLength.load(); inLength > 0.0f)
    {
        const int n = std::min (length, roundHalfEven (length * (double) inLength));
        const auto gains = fadeCurve (n, fadeInShape.load(), range);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            auto* x = buffer.getWritePointer (c);
            for (int j = 0; j < n; ++j)
                x[j] *= gains[(size_t) j];
        }
    }

    if (const float outStart = fadeOutStart.load(); outStart < 1.0f)
    {
        const int n = std::min (length, roundHalfEven (length * (1.0 - (double) outStart)));
        const auto gains = fadeCurve (n, fadeOutShape.load(), range);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            auto* x = buffer.getWritePointer (c);
            for (int j = 0; j < n; ++j)
                x[length - 1 - j] *= gains[(size_t) j];
        }
    }
}

//==============================================================================
ConvolverEngine::ConvolverEngine() : juce::Thread ("ConvolverEngineParameters")
{
    fadeIn.step = fadeOut.step = 0.01f;
    fadeIn.gain = fadeOut.gain = 1.0f;
    fadeIn.floor = fadeOut.floor = 0.0f;
    fadeIn.fadingOut = fadeOut.fadingOut = 0;

    outputGain.reset (hostSampleRate.load());
    outputGain.setTargetValue (1.0f);
    outputGain.snapToTarget();

    workBuffer.setSize (2, workBufferLength);
    workBuffer.clear();
    for (auto& p : buildParameters)
        p.store (-1.0f);

    formatManager.registerFormat (new juce::WavAudioFormat(), true);
    formatManager.registerFormat (new juce::AiffAudioFormat(), false);
    formatManager.registerFormat (new juce::FlacAudioFormat(), false);
    formatManager.registerFormat (new juce::OggVorbisAudioFormat(), false);

    // The rebuild thread lives as long as the engine and sleeps until a rebuild is requested, so
    // the audio thread never has to create or join a thread.
    startThread (juce::Thread::Priority::highest);
}

ConvolverEngine::~ConvolverEngine()
{
    abandonRequested.store (true);
    signalThreadShouldExit();
    notify();
    stopWokenThread (*this, stopOnDestructionMs);

    reader.reset();
    delete convolvers.exchange (nullptr);
    retired.clear();
}

//==============================================================================
bool ConvolverEngine::shouldAbandon (bool onRebuildThread) const
{
    return onRebuildThread && (abandonRequested.load() || threadShouldExit());
}

// Waiting and taking the engine are one compare-exchange, so two builds never overlap.
bool ConvolverEngine::acquireBusy (bool onRebuildThread)
{
    for (int attempt = 0;; ++attempt)
    {
        bool expected = false;
        if (busy.compare_exchange_strong (expected, true))
            return true;
        if (attempt >= maxBusyWaits || shouldAbandon (onRebuildThread))
            return false;
        juce::Thread::sleep (busyWaitMs);
    }
}

bool ConvolverEngine::waitForAudioToLeave()
{
    const uint32_t seen = audioEpoch.load (std::memory_order_seq_cst);
    if ((seen & 1u) == 0)
        return true;

    const auto start = juce::Time::getMillisecondCounter();
    while (audioEpoch.load (std::memory_order_acquire) == seen)
    {
        if (juce::Time::getMillisecondCounter() - start > (juce::uint32) (maxBusyWaits * busyWaitMs))
            return false;
        juce::Thread::yield();
    }
    return true;
}

void ConvolverEngine::installConvolvers (std::unique_ptr<ConvolverPair> next)
{
    std::unique_ptr<ConvolverPair> previous (convolvers.exchange (next.release(), std::memory_order_seq_cst));

    bool released = waitForAudioToLeave();
    for (int i = 0; i < maxBusyWaits && clearing.load(); ++i)
        juce::Thread::sleep (busyWaitMs);
    released = released && ! clearing.load();

    if (! released && previous != nullptr)
        retired.push_back (std::move (previous)); // still reachable: freed with the engine
}

void ConvolverEngine::storeParameters (const std::array<float, 8>& parameters)
{
    for (size_t i = 0; i < parameters.size(); ++i)
        buildParameters[i].store (parameters[i]);
    envelope.fadeInLength.store (parameters[fadeInLengthIndex]);
    envelope.fadeInShape.store (parameters[fadeInShapeIndex]);
    envelope.fadeOutStart.store (parameters[fadeOutStartIndex]);
    envelope.fadeOutShape.store (parameters[fadeOutShapeIndex]);
}

void ConvolverEngine::cancelRebuild (int timeoutMs)
{
    rebuildRequested.store (false);
    abandonRequested.store (true);
    const auto start = juce::Time::getMillisecondCounter();
    while (rebuildActive.load() && juce::Time::getMillisecondCounter() - start < (juce::uint32) timeoutMs)
        juce::Thread::sleep (1);
}

void ConvolverEngine::requestRebuild()
{
    abandonRequested.store (false);
    rebuildRequested.store (true);
    notify();
}

void ConvolverEngine::markBuildFinished()
{
    built.store (true);
    busy.store (false);
}

//==============================================================================
bool ConvolverEngine::loadImpulseResponse (const void* data, size_t size, double newHostRate, int newBlockSize,
                                           float gain, float irGain, float pitch, float trimStart, float trimEnd,
                                           float fadeInLength, float fadeInShape, float fadeOutStart,
                                           float fadeOutShape)
{
    if (! acquireBusy (false))
        return false;

    loaded.store (false);
    if (data == nullptr || size == 0 || ! waitForAudioToLeave())
    {
        busy.store (false);
        return false;
    }

    reader.reset (formatManager.createReaderFor (std::make_unique<juce::MemoryInputStream> (data, size, false)));

    const bool usable = reader != nullptr && reader->numChannels > 0 && reader->lengthInSamples > 0
                        && reader->sampleRate >= 1000.0 && reader->sampleRate <= 768000.0;
    if (! usable)
    {
        busy.store (false);
        return false;
    }

    // A damaged header may claim more frames than there are bytes; never trust it beyond them.
    const auto length = (int) std::min<juce::int64> ({ reader->lengthInSamples, (juce::int64) size,
                                                       (juce::int64) (reader->sampleRate * maximumFileSeconds) });
    decodeBuffer.setSize ((int) reader->numChannels, length);
    decodeBuffer.clear();
    reader->read (&decodeBuffer, 0, length, 0, true, true);

    return prepareAndBuild (decodeBuffer, reader->sampleRate, newHostRate, newBlockSize, gain,
                            { irGain, pitch, trimStart, trimEnd, fadeInLength, fadeInShape, fadeOutStart, fadeOutShape });
}

bool ConvolverEngine::setImpulseResponse (const juce::AudioBuffer<float>& ir, double fileRate, double newHostRate,
                                          int newBlockSize, float gain, float irGain, float pitch, float trimStart,
                                          float trimEnd, float fadeInLength, float fadeInShape, float fadeOutStart,
                                          float fadeOutShape)
{
    if (! acquireBusy (false))
        return false;

    loaded.store (false);
    if (! waitForAudioToLeave())
    {
        busy.store (false);
        return false;
    }

    return prepareAndBuild (ir, fileRate, newHostRate, newBlockSize, gain,
                            { irGain, pitch, trimStart, trimEnd, fadeInLength, fadeInShape, fadeOutStart, fadeOutShape });
}

// Called with `busy` held, `loaded` clear and the audio thread out of processBlock, so the
// members the audio thread uses can be written freely.
bool ConvolverEngine::prepareAndBuild (const juce::AudioBuffer<float>& ir, double fileRate, double newHostRate,
                                       int newBlockSize, float gain, const std::array<float, 8>& parameters)
{
    if (! (newHostRate > 0.0) || ir.getNumChannels() < 1 || ir.getNumSamples() < 1 || ! (fileRate > 0.0))
    {
        busy.store (false);
        return false;
    }

    hostSampleRate.store (newHostRate);
    outputGain.reset (newHostRate);
    outputGain.snapToTarget();

    blockSize = newBlockSize;
    headBlockSize = headSizeFor (blockSize);
    tailBlockSize = std::max (tailMinimum, 2 * headBlockSize);

    state.store (-1);
    rebuildCountdown.store (noCountdown);
    const auto step = (float) (1.0 / (newHostRate * rebuildFadeSeconds));
    fadeIn.step = fadeOut.step = step;
    fadeIn.floor = fadeOut.floor = 0.0f;
    fadeIn.fadingOut = 0;
    fadeIn.gain = fadeIn.floor;
    fadeOut.fadingOut = 1;
    fadeOut.gain = 1.0f;

    numChannels = ir.getNumChannels();
    fileSampleRate = fileRate;
    irLength = ir.getNumSamples();

    sourceIR.setSize (numChannels, irLength);
    sourceIR.clear();
    for (int c = 0; c < std::min (numChannels, 2); ++c)
        sourceIR.copyFrom (c, 0, ir, c, 0, irLength);

    if (gain > 0.0f)
    {
        sourceIR.applyGain (gain);
        normalisationGain = gain;
    }
    else
    {
        // Energy normalisation keeps models at comparable loudness; the clamp keeps a near-silent
        // or a clipped file from being blown up or crushed. The quieter channel decides.
        auto energyGain = [this] (int channel)
        {
            double sum = 0.0;
            const auto* x = sourceIR.getReadPointer (channel);
            for (int i = 0; i < irLength; ++i)
                sum += (double) x[i] * x[i];
            return 1.0 / std::sqrt (sum);
        };
        double g = energyGain (0);
        if (numChannels >= 2)
            g = std::min (g, energyGain (1));
        g = std::isnan (g) ? maximumEnergyGain : juce::jlimit (minimumEnergyGain, maximumEnergyGain, g);
        sourceIR.applyGain ((float) g);
        normalisationGain = g;
    }

    storeParameters (parameters);

    // A pending or running pitch rebuild belongs to the old response.
    cancelRebuild (cancelBeforeLoadMs);

    return buildConvolvers (false);
}

//==============================================================================
void ConvolverEngine::resampleChannels (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination,
                                        double speedRatio, int length)
{
    const int channels = source.getNumChannels();
    const int sourceLength = source.getNumSamples();
    destination.setSize (channels, length);
    destination.clear();

    // The interpolator reads a few samples past the last one it is asked to produce; give it zeros.
    const int padding = (int) std::ceil (speedRatio) + 8;
    std::vector<float> padded ((size_t) (sourceLength + padding), 0.0f);

    for (int c = 0; c < std::min (channels, 2); ++c)
    {
        std::copy (source.getReadPointer (c), source.getReadPointer (c) + sourceLength, padded.begin());
        interpolators[(size_t) c].reset();
        interpolators[(size_t) c].process (speedRatio, padded.data(), destination.getWritePointer (c), length);
    }

    // Resampling by r changes the sample density by 1/r; scaling by r keeps the response's gain.
    destination.applyGain ((float) speedRatio);
}

void ConvolverEngine::resampleImpulseResponse (const juce::AudioBuffer<float>& source, double sourceRate,
                                               juce::AudioBuffer<float>& destination, double destinationRate)
{
    if (std::abs (sourceRate - destinationRate) < sameRateTolerance)
    {
        destination.makeCopyOf (source);
        return;
    }

    const double ratio = sourceRate / destinationRate;
    const int length = (int) std::ceil (source.getNumSamples() / ratio);
    resampleChannels (source, destination, ratio, length);
}

bool ConvolverEngine::buildConvolvers (bool onRebuildThread)
{
    auto abandon = [this]
    {
        markBuildFinished();
        return false;
    };

    built.store (false);

    float irGain = buildParameters[irGainIndex].load();
    float pitch = buildParameters[pitchIndex].load();
    float trimStart = buildParameters[trimStartIndex].load();
    float trimEnd = buildParameters[trimEndIndex].load();
    if (irGain < 0.0f)
        irGain = 1.0f;
    if (pitch < 0.0f)
        pitch = 0.5f;
    trimStart = std::max (trimStart, 0.0f);
    if (trimEnd < 0.0f)
        trimEnd = 1.0f;

    const int L = sourceIR.getNumSamples();
    if (L == 0 || shouldAbandon (onRebuildThread))
        return abandon();

    // Trim.
    if (trimStart >= 1.0f)
        trimStart = 0.99999f;
    if (trimEnd <= 0.0f)
        trimEnd = 1.0e-5f;
    const int start = std::min ((int) (L * trimStart), L);
    const float endFraction = trimStart >= trimEnd ? trimStart + 1.0e-5f : trimEnd;
    const int end = std::min ((int) (L * endFraction), L);
    int count = end - start;
    if (count < 1)
        count = L > 64 ? 64 : 1;
    count = std::min (count, L - start);

    const int channels = sourceIR.getNumChannels();
    juce::AudioBuffer<float> trimmed (channels, std::max (count, 1));
    trimmed.clear();
    for (int c = 0; c < std::min (channels, 2); ++c)
        if (count > 0)
            trimmed.copyFrom (c, 0, sourceIR, c, start, count);
    if (shouldAbandon (onRebuildThread))
        return abandon();

    // Pitch: a longer response sounds like a larger, lower speaker, a shorter one a smaller one.
    juce::AudioBuffer<float> pitched;
    if (pitch != 0.5f)
    {
        const double r = 1.0 / lengthFactorForPitch (pitch);
        const int newLength = (int) std::ceil (trimmed.getNumSamples() / r);
        resampleChannels (trimmed, pitched, r, newLength);
    }
    else
    {
        pitched.makeCopyOf (trimmed);
    }
    if (shouldAbandon (onRebuildThread))
        return abandon();

    envelope.apply (pitched);
    resampleImpulseResponse (pitched, fileSampleRate, preparedIR, hostSampleRate.load());
    if (irGain != 1.0f)
        preparedIR.applyGain (irGain);
    if (shouldAbandon (onRebuildThread))
        return abandon();

    // Built completely before anyone can see it.
    auto pair = std::make_unique<ConvolverPair>();
    const int length = preparedIR.getNumSamples();
    pair->left.init (headBlockSize, tailBlockSize, preparedIR.getReadPointer (0), length);
    pair->right.init (headBlockSize, tailBlockSize, preparedIR.getReadPointer (preparedIR.getNumChannels() > 1 ? 1 : 0),
                      length);
    if (shouldAbandon (onRebuildThread))
        return abandon();

    installConvolvers (std::move (pair));

    loaded.store (true);
    built.store (true);
    busy.store (false);
    announceChange();
    return true;
}

void ConvolverEngine::run()
{
    while (! threadShouldExit())
    {
        wait (-1);
        if (threadShouldExit())
            break;
        if (! rebuildRequested.load())
            continue;

        // Active is raised before requested is dropped, so the rebuild never looks finished early.
        rebuildActive.store (true);
        rebuildRequested.store (false);

        if (acquireBusy (true))
            buildConvolvers (true);
        else
            built.store (true); // gave up: the machine fades back in on what is installed

        rebuildActive.store (false);
    }
}

//==============================================================================
void ConvolverEngine::setParameters (float irGain, float pitch, float trimStart, float trimEnd, float fadeInLength,
                                     float fadeInShape, float fadeOutStart, float fadeOutShape)
{
    if (! loaded.load())
        return;

    const std::array<float, 8> values { irGain, pitch, trimStart, trimEnd, fadeInLength, fadeInShape, fadeOutStart, fadeOutShape };
    bool unchanged = true;
    for (size_t i = 0; i < values.size(); ++i)
        unchanged = unchanged && values[i] == buildParameters[i].load();

    if (unchanged)
    {
        if (notifyPending.exchange (false))
            announceChange();
        return;
    }

    storeParameters (values);
    notifyPending.store (true);

    const double rate = hostSampleRate.load();
    auto countdown = (int32_t) (rate * (pitch < 0.5f ? rebuildDelayMsBelow : rebuildDelayMsAbove) / 1000.0);
    if (isRebuildRunning())
        countdown += (int32_t) (rate * runningBuildExtraSeconds);
    rebuildCountdown.store (countdown);
}

void ConvolverEngine::unloadImpulseResponse()
{
    // The model-change machine clears `loaded` before it asks for no model, so the installed
    // convolvers, not the flag, decide whether there is anything to free.
    if (! loaded.load() && convolvers.load() == nullptr)
        return;

    loaded.store (false);
    cancelRebuild (cancelOnUnloadMs);

    if (! acquireBusy (false))
        return;

    // Emptied here rather than on the audio thread: new convolvers start threads and the old
    // ones must be freed only once the audio thread has let go of them.
    installConvolvers (nullptr);
    preparedIR.setSize (2, 1);
    preparedIR.clear();
    built.store (false);
    state.store (-1);
    busy.store (false);
    announceChange();
}

void ConvolverEngine::resetInstalledConvolvers()
{
    bool expected = false;
    if (! clearing.compare_exchange_strong (expected, true))
        return; // another thread is resetting them right now

    // A build owns the convolvers and replaces them anyway.
    if (! busy.load())
        if (auto* pair = convolvers.load (std::memory_order_acquire))
        {
            pair->left.reset();
            pair->right.reset();
        }

    clearing.store (false);
}

void ConvolverEngine::clearConvolvers()
{
    if (! loaded.load())
        return;

    bool expected = false;
    if (! clearing.compare_exchange_strong (expected, true))
        return;

    // From any thread but the audio thread itself, the audio thread may be inside processBlock
    // right now; it sees `clearing` on its next entry, so waiting for it to leave once is enough.
    if (! busy.load() && waitForAudioToLeave())
        if (auto* pair = convolvers.load (std::memory_order_acquire))
        {
            pair->left.reset();
            pair->right.reset();
            state.store (-1);
        }

    clearing.store (false);
}

//==============================================================================
void ConvolverEngine::processBlock (juce::AudioBuffer<float>& buffer, int numSamples)
{
    numSamples = std::min (numSamples, buffer.getNumSamples());
    if (buffer.getNumChannels() < 2 || numSamples <= 0)
        return;

    AudioThreadScope scope (audioEpoch);

    if (! loaded.load (std::memory_order_acquire))
        return;

    switch (state.load())
    {
        case 0:
            // A rebuild from an earlier change is still going: ask it to stop and come back.
            if (isRebuildRunning())
                abandonRequested.store (true);
            else
            {
                fadeOut.gain = 1.0f;
                state.store (1);
            }
            break;
        case 1:
            if (fadeOut.gain <= fadeOut.floor && ! isRebuildRunning())
            {
                resetInstalledConvolvers();
                built.store (false);
                state.store (2);
                requestRebuild();
            }
            break;
        case 2:
            if (built.load() && ! isRebuildRunning())
            {
                fadeIn.gain = fadeIn.floor;
                state.store (3);
            }
            break;
        case 3:
            if (fadeIn.gain >= 1.0f)
                state.store (-1);
            break;
        default:
            break;
    }

    auto* pair = convolvers.load (std::memory_order_acquire);
    const bool convolve = built.load (std::memory_order_acquire) && pair != nullptr && pair->left.isReady()
                          && pair->right.isReady() && ! clearing.load (std::memory_order_seq_cst);

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    float* workLeft = workBuffer.getWritePointer (0);
    float* workRight = workBuffer.getWritePointer (1);

    // Blocks longer than the work buffer go through in pieces.
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min (numSamples - done, workBufferLength);
        if (convolve)
        {
            pair->left.process (left + done, workLeft, n);
            pair->right.process (right + done, workRight, n);
        }
        else
        {
            std::copy (left + done, left + done + n, workLeft);
            std::copy (right + done, right + done + n, workRight);
        }

        for (int i = 0; i < n; ++i)
        {
            const float v = outputGain.getNextValue();
            left[done + i] = v * workLeft[i];
            right[done + i] = v * workRight[i];
        }
        done += n;
    }

    const int currentState = state.load();
    float* channels[] = { left, right };
    if (currentState == 3)
        fadeIn.process (channels, 2, numSamples);
    else if (currentState == 1 || currentState == 2)
        fadeOut.process (channels, 2, numSamples);

    const int32_t countdown = rebuildCountdown.load();
    if (countdown >= 1)
    {
        if (currentState == -1)
            rebuildCountdown.store (countdown - numSamples);
    }
    else if (countdown != noCountdown)
    {
        rebuildCountdown.store (noCountdown);
        if (isRebuildRunning())
        {
            abandonRequested.store (true);
            rebuildCountdown.store ((int32_t) (hostSampleRate.load() * expiredWhileBuildingSeconds));
        }
        else
        {
            state.store (0);
        }
    }
}
} // namespace torvo
