#include "processor/Playback.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace torvo
{
namespace
{
// Decoding in slices lets a closing host stop the thread well inside its time-out.
constexpr int decodeChunkFrames = 1 << 16;

// File rates outside this range are damaged headers, not recordings.
constexpr double minFileRate = 1000.0;
constexpr double maxFileRate = 1.0e6;
// Beyond any real recording's channel count: a header that claims more is damaged.
constexpr unsigned int maxFileChannels = 64;
// The loop interpolates between neighbouring frames, so a single frame cannot play.
constexpr juce::int64 minFileFrames = 2;

// Whether a FLAC file holds at least one audio frame after its header.
bool flacHoldsAFrame (const juce::File& file)
{
    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return false;

    bool gotFrame = false;
    const auto onFrame = [] (const FLAC__StreamDecoder*, const FLAC__Frame*, const FLAC__int32* const[], void* flag)
    {
        *static_cast<bool*> (flag) = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT; // one frame is all this asks
    };
    const auto onError = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {};

    if (FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), onFrame, nullptr, onError, &gotFrame)
        == FLAC__STREAM_DECODER_INIT_STATUS_OK)
        FLAC__stream_decoder_process_until_end_of_stream (decoder);

    FLAC__stream_decoder_delete (decoder);
    return gotFrame;
}

// A file this long or longer starts at a random point that leaves room for the interpolation.
constexpr int randomStartFrames = 101;

double sanitiseRate (double rate) noexcept
{
    return (std::isfinite (rate) && rate > 0.0) ? rate : 44100.0;
}
} // namespace

Playback::Playback()
    : juce::Thread ("FilePlaybackThread")
{
    enableRamp.currentValue = enableRamp.targetValue = 1.0f;
    balanceRamp.currentValue = balanceRamp.targetValue = 0.5f;
    enableRamp.reset (defaultRate);
    balanceRamp.reset (defaultRate);

    for (auto& c : requestPath)
        c.store (0, std::memory_order_relaxed);

    registerFormats (formats);
}

void Playback::registerFormats (juce::AudioFormatManager& manager)
{
    manager.registerFormat (new juce::WavAudioFormat(), true);
    manager.registerFormat (new juce::AiffAudioFormat(), false);
    manager.registerFormat (new juce::FlacAudioFormat(), false);
    manager.registerFormat (new juce::OggVorbisAudioFormat(), false);
}

bool Playback::hasPlayableShape (const juce::AudioFormatReader& reader) noexcept
{
    return reader.numChannels >= 1 && reader.numChannels <= maxFileChannels && reader.lengthInSamples >= minFileFrames
        && reader.sampleRate >= minFileRate && reader.sampleRate <= maxFileRate;
}

bool Playback::canPlayFile (const juce::File& file)
{
    juce::AudioFormatManager manager;
    registerFormats (manager);
    const std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (file));
    if (reader == nullptr || ! hasPlayableShape (*reader))
        return false;

    // WAV and AIFF readers take the header's word for the length and read silence past the end
    // of a file cut short, so a bare header would play as nothing at all. Mapping the first frames
    // shows whether their bytes are really there. The FLAC reader does the same where frames are
    // missing, and offers no mapping: decoding up to its first frame shows whether there is one.
    // Ogg Vorbis streams without audio report no length and are refused above.
    for (int i = 0; i < manager.getNumKnownFormats(); ++i)
    {
        auto* format = manager.getKnownFormat (i);
        if (format->getFormatName() != reader->getFormatName())
            continue;
        if (dynamic_cast<juce::FlacAudioFormat*> (format) != nullptr)
            return flacHoldsAFrame (file);
        const std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (format->createMemoryMappedReader (file));
        if (mapped == nullptr)
            return true;
        return mapped->mapSectionOfFile ({ 0, minFileFrames }) && mapped->getMappedSection().getLength() >= minFileFrames;
    }
    return true;
}

Playback::~Playback()
{
    stopWorker (*this, wake, 1000);
    delete active;
    delete pending.exchange (nullptr);
    delete retired.exchange (nullptr);
}

void Playback::prepare (double hostSampleRate)
{
    setSampleRate (hostSampleRate);

    if (! isThreadRunning())
        startThread (juce::Thread::Priority::highest);
}

//==============================================================================
void Playback::requestFile (const juce::String& path, double hostSampleRate) noexcept
{
    setSampleRate (hostSampleRate);

    // toRawUTF8 hands out the string's own bytes (JUCE keeps text as UTF-8), so nothing is
    // allocated here.
    const char* bytes = path.toRawUTF8();
    const auto length = (int) path.getNumBytesAsUTF8();
    const int stored = length < maxPathBytes ? length : -1;

    const auto sequence = requestSequence.load (std::memory_order_relaxed);
    requestSequence.store (sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);

    for (int i = 0; i < stored; ++i)
        requestPath[i].store (bytes[i], std::memory_order_relaxed);
    requestPathBytes.store (stored, std::memory_order_relaxed);

    requestSequence.store (sequence + 2, std::memory_order_release);
    requestedNumber = (sequence + 2) / 2;
    wake.post();

    playing = false;
    position[0] = position[1] = 0.0;
    loop = true;
    endReached = false;
}

void Playback::setSampleRate (double hostSampleRate) noexcept
{
    hostRate = sanitiseRate (hostSampleRate);
    rateRatio = getFileRate() / hostRate;
    updateIncrement();

    enableRamp.reset (hostRate);
    balanceRamp.reset (hostRate);
}

void Playback::setPitch (double newPitch) noexcept
{
    pitch = newPitch;
    if (pitch != lastPitch)
        updateIncrement();
}

void Playback::setEnabled (bool shouldBeOn) noexcept
{
    enableRamp.setTargetValue (shouldBeOn ? 1.0f : 0.0f);
}

void Playback::setBalance (float balance) noexcept
{
    if (std::isfinite (balance))
        balanceRamp.setTargetValue (std::clamp (balance, 0.0f, 1.0f));
}

void Playback::snapRamps() noexcept
{
    enableRamp.snapToTarget();
    balanceRamp.snapToTarget();
}

void Playback::updateIncrement() noexcept
{
    auto increment = pitch * rateRatio;

    // The negated test also catches NaN from a damaged pitch.
    if (! (increment >= minIncrement))
        increment = minIncrement;
    readIncrement = std::min (increment, maxIncrement);
    lastPitch = pitch;
}

int Playback::getLoadState() const noexcept
{
    if (requestedNumber == 0)
        return -1;
    if (activatedNumber == requestedNumber)
        return 0;
    return loadingNumber.load (std::memory_order_acquire) == requestedNumber ? 2 : 1;
}

//==============================================================================
void Playback::updateLoadState() noexcept
{
    // The loader has not freed what was handed back last time; take the new data next sample.
    if (retired.load (std::memory_order_acquire) != nullptr)
        return;

    if (pending.load (std::memory_order_relaxed) == nullptr)
        return;

    auto* ready = pending.exchange (nullptr, std::memory_order_acq_rel);
    if (ready == nullptr)
        return;

    auto* handBack = ready;

    // A result for an older request is never heard: a newer one is already on its way.
    if (ready->request == requestedNumber)
    {
        handBack = active;
        active = ready;
        activatedNumber = ready->request;
        startActive();
    }

    retired.store (handBack, std::memory_order_release);
    wake.post();
}

void Playback::startActive() noexcept
{
    rateRatio = active->fileRate / hostRate;
    updateIncrement();

    const int n = active->numSamples;
    double start = 0.0;
    if (n > randomStartFrames)
        start = 1.0 + (double) random.nextInt (n - randomStartFrames);
    else if (n == randomStartFrames)
        start = 1.0;

    position[0] = position[1] = start;
    endReached = false;

    // Interpolation reads two frames, so a file needs at least two to be played at all.
    playing = n >= 2 && active->numChannels > 0;
}

float Playback::getNextSample (int channel) noexcept
{
    if (channel == 0)
        updateLoadState();

    if (! playing || channel < 0 || channel > 1)
        return 0.0f;

    const float enable = channel == 0 ? enableRamp.getNextValue() : enableRamp.currentValue;
    if (enable <= 0.0f)
        return 0.0f;

    const auto& data = *active;
    const int n = data.numSamples;
    const float* source = data.samples.getReadPointer (data.numChannels == 1 ? 0 : channel);

    double p = position[channel];
    if (! (p >= 0.0 && p < (double) n))
        p = 0.0;

    const int i = (int) p;
    int j = i + 1;
    if (j >= n)
    {
        if (! loop)
        {
            endReached = true;
            return 0.0f;
        }
        j -= n;
    }

    const float a = source[i];
    const float b = source[j];

    double next = p + readIncrement;
    if (next >= (double) n)
    {
        if (! loop)
        {
            endReached = true;
            position[channel] = next;
            return 0.0f;
        }
        // An increment can exceed the whole file (a short file pitched up), so wrap by the
        // remainder instead of subtracting the length once.
        next = std::fmod (next, (double) n);
        endReached = false;
    }
    position[channel] = next;

    const auto f = (float) (p - (double) i);
    float out = (a * (1.0f - f) + b * f) * enable;

    if (channel == 1)
    {
        const float h = balanceRamp.currentValue;
        if (h < 0.5f)
            out *= 2.0f * h;
    }
    else
    {
        const float h = balanceRamp.getNextValue();
        if (h >= 0.5f)
            out *= 2.0f * (1.0f - h);
    }

    return out;
}

//==============================================================================
void Playback::run()
{
    while (! threadShouldExit())
    {
        freeRetired();

        juce::String path;
        juce::uint32 number = 0;

        // Asleep until the audio side posts a request or hands back data to free.
        if (! takeRequest (path, number))
        {
            wake.wait();
            continue;
        }

        loadingNumber.store (number, std::memory_order_release);
        auto data = loadFile (path);
        if (threadShouldExit())
            break;

        data->request = number;
        delete pending.exchange (data.release(), std::memory_order_acq_rel);
    }

    freeRetired();
}

bool Playback::takeRequest (juce::String& path, juce::uint32& number)
{
    char bytes[maxPathBytes];

    for (;;)
    {
        const auto before = requestSequence.load (std::memory_order_acquire);
        if ((before & 1u) != 0)
        {
            juce::Thread::yield();
            continue;
        }

        if (before / 2 == handledRequest)
            return false;

        const int length = requestPathBytes.load (std::memory_order_relaxed);
        for (int i = 0; i < length; ++i)
            bytes[i] = requestPath[i].load (std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_acquire);
        if (requestSequence.load (std::memory_order_relaxed) != before)
            continue;

        // A path too long to hand over comes through empty: the player stays silent.
        path = length > 0 ? juce::String::fromUTF8 (bytes, length) : juce::String();
        number = before / 2;
        handledRequest = number;
        return true;
    }
}

std::unique_ptr<Playback::SampleData> Playback::loadFile (const juce::String& path)
{
    // No path at all asks for silence: an entry without a sample was chosen.
    if (path.isEmpty())
        return std::make_unique<SampleData>();

    const bool named = juce::File::isAbsolutePath (path);
    const auto file = named ? juce::File (path) : juce::File();

    if (named && file.existsAsFile())
    {
        // The new reader replaces the old one even when it fails, so a file that cannot be
        // opened stays silent rather than bringing back an older sound.
        reader.reset (formats.createReaderFor (file));
    }
    else if (reader == nullptr)
    {
        return std::make_unique<SampleData>();
    }
    // Otherwise the file has gone since it was listed: play the last file's audio again.

    if (reader == nullptr)
        return std::make_unique<SampleData>();

    return decode (*reader);
}

std::unique_ptr<Playback::SampleData> Playback::decode (juce::AudioFormatReader& source)
{
    auto data = std::make_unique<SampleData>();

    if (! hasPlayableShape (source))
        return data;

    const auto rate = source.sampleRate;
    const int channels = std::min ((int) source.numChannels, 2);
    const int frames = (int) std::min<juce::int64> (source.lengthInSamples, maxFrames);

    juce::AudioBuffer<float> samples;
    try
    {
        samples.setSize (channels, frames);
    }
    catch (const std::bad_alloc&)
    {
        return data;
    }

    for (int start = 0; start < frames; start += decodeChunkFrames)
    {
        if (threadShouldExit())
            return data;

        const int count = std::min (decodeChunkFrames, frames - start);
        float* destinations[2] = { samples.getWritePointer (0, start),
                                   channels > 1 ? samples.getWritePointer (1, start) : nullptr };
        if (! source.read (destinations, channels, start, count))
            for (int c = 0; c < channels; ++c)
                juce::FloatVectorOperations::clear (destinations[c], count);
    }

    // A float file may carry NaN or infinity; one such sample would poison everything the host
    // mixes after this plug-in.
    for (int c = 0; c < channels; ++c)
    {
        auto* s = samples.getWritePointer (c);
        for (int k = 0; k < frames; ++k)
            if (! std::isfinite (s[k]))
                s[k] = 0.0f;
    }

    data->samples = std::move (samples);
    data->numChannels = channels;
    data->numSamples = frames;
    data->fileRate = rate;
    return data;
}

void Playback::freeRetired() noexcept
{
    delete retired.exchange (nullptr, std::memory_order_acq_rel);
}

} // namespace torvo
