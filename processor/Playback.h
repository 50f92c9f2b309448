#pragma once

#include "dsp/LinearSmoother.h"
#include "processor/WakeSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

namespace torvo
{

// The noise module's sample player: a file is decoded whole on the player's own thread, then
// read sample by sample, looped, with linear interpolation, a pitch ratio, an on/off ramp and a
// balance.
// Threads: prepare and the destructor on the message thread (never while getNextSample runs);
// requestFile, setSampleRate, setPitch, setEnabled, setBalance, snapRamps and getNextSample on the
// audio thread, or on the processor's timer while no audio runs (never both at once); opening and
// decoding files on "FilePlaybackThread". The audio-thread calls allocate, lock and open nothing.
class Playback : private juce::Thread
{
public:
    // A request's path has to be handed over without allocating, so it travels as bytes in a
    // fixed buffer; the longest path a Linux file system accepts fits.
    static constexpr int maxPathBytes = 4096;

    // Longer files play their first six minutes or so: a stray multi-gigabyte recording in the
    // samples folder must not exhaust the host's memory.
    static constexpr int maxFrames = 1 << 24;

    // Whether a file is audio the player can play: it opens as one of the formats the player
    // reads, with a sane channel count and rate, at least two frames, and (for formats that store
    // their samples as plain bytes) the bytes of those frames in the file, not only a header that
    // claims them. Whoever accepts a file for the player asks this first.
    // Threads: any but the audio thread (it opens the file).
    static bool canPlayFile (const juce::File& file);

    Playback();
    ~Playback() override;

    // Sets the host rate, snaps the ramps and starts the loading thread if it is not running yet.
    void prepare (double hostSampleRate);

    // Asks for a file to be loaded; the player is silent until it is, then plays it looped from
    // a random point. A newer request replaces one still waiting or loading. An empty path
    // silences the player until the next request.
    void requestFile (const juce::String& path, double hostSampleRate) noexcept;

    void setSampleRate (double hostSampleRate) noexcept;
    void setPitch (double newPitch) noexcept;
    void setEnabled (bool shouldBeOn) noexcept;
    void setBalance (float balance) noexcept;
    void snapRamps() noexcept;

    // Once per output sample, channel 0 and then channel 1: channel 0 advances the ramps and is
    // where a newly loaded file takes over, so both channels always read the same file.
    float getNextSample (int channel) noexcept;

    // −1 nothing asked, 1 load requested, 2 loading, 0 done (whether or not it can play).
    int getLoadState() const noexcept;
    bool isPlaying() const noexcept { return playing; }
    bool hasEnded() const noexcept { return endReached; }
    int getNumChannels() const noexcept { return active != nullptr ? active->numChannels : 0; }
    int getNumSamples() const noexcept { return active != nullptr ? active->numSamples : 0; }
    double getFileRate() const noexcept { return active != nullptr ? active->fileRate : defaultRate; }
    double getReadIncrement() const noexcept { return readIncrement; }
    double getPosition (int channel) const noexcept { return position[channel & 1]; }

private:
    static constexpr double defaultRate = 44100.0;
    static constexpr double minIncrement = 0.001;
    static constexpr double maxIncrement = 1024.0;

    struct SampleData
    {
        juce::AudioBuffer<float> samples;
        int numChannels = 0;
        int numSamples = 0; // 0 when the file could not be played
        double fileRate = defaultRate;
        juce::uint32 request = 0;
    };

    static void registerFormats (juce::AudioFormatManager& manager);
    static bool hasPlayableShape (const juce::AudioFormatReader& reader) noexcept;

    void run() override;
    bool takeRequest (juce::String& path, juce::uint32& number);
    std::unique_ptr<SampleData> loadFile (const juce::String& path);
    std::unique_ptr<SampleData> decode (juce::AudioFormatReader& source);
    void freeRetired() noexcept;

    void updateLoadState() noexcept;
    void startActive() noexcept;
    void updateIncrement() noexcept;

    // Audio side.
    double position[2] { 0.0, 0.0 };
    double readIncrement = 1.0;
    double pitch = 1.0;
    double lastPitch = 0.0123456;
    double hostRate = defaultRate;
    double rateRatio = 1.0;
    LinearSmoother enableRamp;
    LinearSmoother balanceRamp;
    bool loop = false;
    bool endReached = false;
    bool playing = false;
    juce::Random random;
    SampleData* active = nullptr;
    juce::uint32 requestedNumber = 0;
    juce::uint32 activatedNumber = 0;

    // Hand-over. The request is a sequence lock: odd while the audio side writes the path, and
    // the loader takes the path only from an even, unchanged sequence, so the newest request
    // always wins. Loaded data comes back through `pending`; the audio side gives what it
    // replaced to `retired`, which the loader frees, so no audio-thread call frees memory.
    std::atomic<juce::uint32> requestSequence { 0 };
    std::atomic<int> requestPathBytes { 0 };
    std::atomic<char> requestPath[maxPathBytes];
    std::atomic<juce::uint32> loadingNumber { 0 };
    std::atomic<SampleData*> pending { nullptr };
    std::atomic<SampleData*> retired { nullptr };
    WakeSignal wake;

    // Loader side.
    juce::AudioFormatManager formats;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::uint32 handledRequest = 0;

    JUCE_DECLARE_NON_COPYABLE (Playback)
};

} // namespace torvo
