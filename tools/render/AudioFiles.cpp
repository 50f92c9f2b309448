/*
 * Moves audio between files and float buffers and converts its rate, handing file trouble back as
 * a juce::Result with the path in it. The reader passes on the file's own rate, which a caller
 * needs as the starting rate for resample; the writer stores the rate it is given and converts
 * nothing. The calls share no state.
 */
#include "AudioFiles.h"

namespace klangmor::host
{
namespace
{
    // Longer inputs are refused rather than allocated blindly from a header's claim.
    constexpr juce::int64 maximumInputSamples = (juce::int64) 48000 * 60 * 30;
}

juce::Result readAudioFile (const juce::File& file, juce::AudioBuffer<float>& samples, double& sampleRate)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("no file " + file.getFullPathName());

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return juce::Result::fail ("not a readable audio file: " + file.getFullPathName());

    // The length limit is 86,400,000 samples, which fits an int, so the casts below lose nothing.
    // It counts samples, not time: at 96 kHz it is reached after 15 minutes.
    if (reader->numChannels < 1 || reader->sampleRate <= 0.0 || reader->lengthInSamples < 0
        || reader->lengthInSamples > maximumInputSamples)
        return juce::Result::fail ("unsupported audio file (channels, rate or length): " + file.getFullPathName());

    // Of more than two channels the first two are kept. For mono the last argument of read is
    // false, as there is no second channel to fill.
    const auto numChannels = (int) juce::jmin (2u, reader->numChannels);
    samples.setSize (numChannels, (int) reader->lengthInSamples);

    if (! reader->read (&samples, 0, (int) reader->lengthInSamples, 0, true, numChannels > 1))
        return juce::Result::fail ("could not read the samples of " + file.getFullPathName());

    sampleRate = reader->sampleRate;
    return juce::Result::ok();
}

juce::Result writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
                           int bitsPerSample)
{
    if (bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
        return juce::Result::fail ("bits per sample must be 16, 24 or 32");

    file.getParentDirectory().createDirectory();
    // A JUCE output stream opens an existing file at its end, so the old file has to go first or
    // the new WAV would be appended to it.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) samples.getNumChannels(), bitsPerSample, {}, 0));

    if (writer == nullptr)
        return juce::Result::fail ("cannot write a WAV file with these settings");

    stream.release(); // the writer owns the stream now

    if (! writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()))
        return juce::Result::fail ("writing " + file.getFullPathName() + " failed");

    return juce::Result::ok();
}

juce::AudioBuffer<float> resample (const juce::AudioBuffer<float>& samples, double fromRate, double toRate)
{
    if (fromRate <= 0.0 || toRate <= 0.0 || fromRate == toRate)
        return samples;

    const auto ratio = fromRate / toRate;
    // Rounded up to keep a last partial sample: 1001 samples from 96000 to 48000 Hz give ratio 2
    // and 501 samples out.
    const auto outLength = (int) std::ceil (samples.getNumSamples() / ratio);
    juce::AudioBuffer<float> result (samples.getNumChannels(), outLength);

    for (int ch = 0; ch < samples.getNumChannels(); ++ch)
    {
        // Padded so the interpolator never reads past the end.
        juce::HeapBlock<float> padded ((size_t) samples.getNumSamples() + 1024, true);
        std::copy (samples.getReadPointer (ch), samples.getReadPointer (ch) + samples.getNumSamples(), padded.get());

        // The interpolator carries filter history between calls, so each channel gets a fresh one.
        juce::WindowedSincInterpolator interpolator;
        interpolator.process (ratio, padded.get(), result.getWritePointer (ch), outLength);
    }

    return result;
}

} // namespace klangmor::host
