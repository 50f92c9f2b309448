/*
 * Turns an acoustic description into samples, and packs samples into the bytes of a WAV file. For
 * each channel, synthesiseImpulse derives a minimum-phase direct part from the design curve and
 * its ripple, filters a random or reflected excitation through that direct part to get the tail,
 * adds the two and normalises the energy. One final gain, shared by the channels, limits the peak.
 * Random values are seeded by file name and channel, so a given description yields repeatable
 * samples. encodeWav is a separate step that relies on nothing but its arguments.
 */
#include "tools/irgen/ImpulseSynth.h"

namespace klangmor::irgen
{
using namespace acoustics;
using Complex = std::complex<double>;

namespace
{
constexpr double twoPi = 6.283185307179586;

// The design grid of the minimum-phase filter; 32768 bins keep the cepstrum free of aliasing for
// the sharpest resonance in the table and resolve the sub-kick's 55 Hz mode.
constexpr size_t designSize = 32768;
// Caps the direct part, which is also the filter applied to the tail; 8192 samples last about 186
// ms at 44100 Hz.
constexpr size_t maxDirectLength = 8192;
constexpr double magnitudeFloor = 1.0e-6; // -120 dB: keeps log() finite where the cuts reach zero

// Minimum-phase impulse response of the described magnitude by the folded real cepstrum: the
// response a real driver or capsule has, all its energy as early as the magnitude allows.
std::vector<double> minimumPhase (const ModelAcoustics& m, int channel)
{
    const size_t n = designSize;
    std::vector<Complex> a (n);
    for (size_t k = 0; k <= n / 2; ++k)
    {
        const double f = (double) k * m.sampleRate / (double) n;
        const double mag = designMagnitude (m, f) * std::pow (10.0, rippleDb (m, f, channel) / 20.0);
        a[k] = std::log (std::max (mag, magnitudeFloor));
        // Bins 0 and n/2 are their own mirror images. The others are copied to n - k, which keeps
        // the log spectrum even and so makes its inverse transform real.
        if (k > 0 && k < n / 2)
            a[n - k] = a[k];
    }
    fft (a, true); // real cepstrum

    // Folding moves the second half of the cepstrum onto the first: entries 1 to n/2 - 1 are
    // doubled and those above n/2 cleared, while 0 and n/2 have no partner and stay single. The
    // log magnitude is unchanged, and the transform gains the imaginary part that is the minimum
    // phase.
    for (size_t i = 1; i < n / 2; ++i)
        a[i] *= 2.0;
    for (size_t i = n / 2 + 1; i < n; ++i)
        a[i] = 0.0;
    a[0] = a[0].real();
    a[n / 2] = a[n / 2].real();

    fft (a, false);
    for (auto& x : a)
        x = std::exp (x);
    fft (a, true);

    std::vector<double> h (n);
    for (size_t i = 0; i < n; ++i)
        h[i] = a[i].real();
    return h;
}

// Half-cosine fade whose last factor is exactly zero. A fade of 4 multiplies the last samples by
// about 0.854, 0.5, 0.146 and 0. A fade longer than the signal covers all of it, and an empty
// signal is left alone.
void fadeOutEnd (std::vector<double>& x, size_t fadeLength)
{
    fadeLength = std::min (fadeLength, x.size());
    const size_t start = x.size() - fadeLength;
    for (size_t i = 0; i < fadeLength; ++i)
        x[start + i] *= 0.5 * (1.0 + std::cos (3.141592653589793 * (double) (i + 1) / (double) fadeLength));
}

double energy (const std::vector<double>& x)
{
    double e = 0.0;
    for (double v : x)
        e += v * v;
    return e;
}

std::vector<double> convolve (const std::vector<double>& x, const std::vector<double>& h, size_t outLength)
{
    // The FFT multiplies circularly, so both inputs are padded to at least the sum of their
    // lengths; otherwise the end of the result would wrap onto its start.
    const size_t n = nextPowerOfTwo (x.size() + h.size());
    std::vector<Complex> a (n), b (n);
    std::copy (x.begin(), x.end(), a.begin());
    std::copy (h.begin(), h.end(), b.begin());
    fft (a, false);
    fft (b, false);
    for (size_t i = 0; i < n; ++i)
        a[i] *= b[i];
    fft (a, true);
    std::vector<double> y (outLength);
    for (size_t i = 0; i < outLength && i < n; ++i)
        y[i] = a[i].real();
    return y;
}

// What the device keeps doing after the first few milliseconds, before it is coloured by the
// device's own response: the enclosure's diffuse decay, its resonances ringing on, a loose cone
// buzzing against its magnet, or the reflections inside and around a horn.
std::vector<double> tailExcitation (const ModelAcoustics& m, int channel, size_t length)
{
    Random rng (seedFor (m.file, 101 + (uint64_t) channel));
    const double fs = m.sampleRate;
    const double decayPerSample = 6.9 / (double) length; // -60 dB at the end of the file
    const double onsetSamples = 0.002 * fs;
    std::vector<double> e (length, 0.0);

    // Starts at zero and rises with a 2 ms time constant, so the tail grows in behind the direct
    // sound.
    auto envelope = [&] (size_t i) {
        return std::exp (-decayPerSample * (double) i) * (1.0 - std::exp (-(double) i / onsetSamples));
    };

    switch (m.tail)
    {
        case TailKind::none:
            break;

        case TailKind::box:
            for (size_t i = 0; i < length; ++i)
                e[i] = rng.bipolar() * envelope (i);
            break;

        case TailKind::ring:
            for (auto& r : m.resonances)
            {
                if (r.gainDb <= 0.0 || r.freqHz >= 0.45 * fs)
                    continue;
                const double amplitude = std::pow (10.0, r.gainDb / 20.0);
                const double phase = twoPi * rng.uniform();
                // Sharper resonances ring longer, but none outlasts the file.
                const double decay = decayPerSample * std::clamp (12.0 / r.q, 0.7, 3.0);
                // The decay factor is 1 for a q of 12; a q of 30 would give 0.4 but is held at
                // 0.7, which ends near -42 dB, and a q of 2 is held at 3.
                for (size_t i = 0; i < length; ++i)
                    e[i] += amplitude * std::sin (twoPi * r.freqHz * (double) i / fs + phase)
                            * std::exp (-decay * (double) i) * (1.0 - std::exp (-(double) i / onsetSamples));
            }
            for (size_t i = 0; i < length; ++i)
                e[i] += 0.3 * rng.bipolar() * envelope (i);
            break;

        case TailKind::rattle:
        {
            const double buzzHz = 70.0 + 30.0 * rng.uniform();
            for (size_t i = 0; i < length; ++i)
            {
                const double s = std::max (0.0, std::sin (twoPi * buzzHz * (double) i / fs));
                const double buzz = std::pow (s, 6.0) + 0.15;
                e[i] = rng.bipolar() * buzz * envelope (i);
                if (rng.uniform() < 0.0015) // loose crackles of the torn cone
                    e[i] += 4.0 * rng.bipolar() * envelope (i);
            }
            break;
        }

        case TailKind::horn:
        {
            // Round trips between throat and mouth, then one slap back from a wall far away.
            const double roundTripMs = 3.5 + 2.0 * rng.uniform();
            // Successive trips flip sign and shrink: -3.72, then about +2.31, then -1.43. Trips
            // that land past the end are dropped.
            for (int k = 1; k <= 10; ++k)
            {
                const auto at = (size_t) std::lround (k * roundTripMs * 0.001 * fs);
                if (at < length)
                    e[at] += (k % 2 ? -1.0 : 1.0) * std::pow (0.62, k) * 6.0;
            }
            const auto slap = (size_t) std::lround ((0.09 + 0.05 * rng.uniform()) * fs);
            for (size_t i = 0; i < length; ++i)
            {
                e[i] += 0.5 * rng.bipolar() * envelope (i);
                if (i >= slap)
                    e[i] += 1.2 * rng.bipolar() * envelope (i) * std::exp (-(double) (i - slap) / (0.01 * fs));
            }
            break;
        }
    }
    return e;
}
} // namespace

std::vector<std::vector<double>> synthesiseImpulse (const ModelAcoustics& m)
{
    const auto length = (size_t) std::max (1, m.lengthSamples());
    std::vector<std::vector<double>> out;

    for (int ch = 0; ch < m.channels; ++ch)
    {
        auto h = minimumPhase (m, ch);
        std::vector<double> direct (h.begin(), h.begin() + (long) std::min ({ length, maxDirectLength, h.size() }));
        fadeOutEnd (direct, std::max<size_t> (8, direct.size() / 4));

        std::vector<double> y (length, 0.0);
        std::copy (direct.begin(), direct.end(), y.begin());

        if (m.tail != TailKind::none)
        {
            auto tail = convolve (tailExcitation (m, ch, length), direct, length);
            // tailDb compares energies, hence the division by 10: -30 dB asks for a thousandth of
            // the direct part's energy. The gain acts on amplitudes, so it is the square root of
            // the ratio.
            const double wanted = energy (direct) * std::pow (10.0, m.tailDb / 10.0);
            const double have = energy (tail);
            if (have > 0.0)
            {
                const double g = std::sqrt (wanted / have);
                for (size_t i = 0; i < length; ++i)
                    y[i] += g * tail[i];
            }
        }

        // The fade lasts 5 ms, 220 samples at 44100 Hz, or a quarter of a shorter file. It
        // precedes the normalisation, which must measure the samples as they will be stored.
        fadeOutEnd (y, std::max<size_t> (4, std::min<size_t> ((size_t) (0.005 * m.sampleRate), length / 4)));

        const double e = energy (y);
        if (e > 0.0)
            for (auto& v : y)
                v /= std::sqrt (e);
        out.push_back (std::move (y));
    }

    // The peak is taken over all channels and one gain is applied to them all, so their balance
    // survives the limiting.
    double peak = 0.0;
    for (auto& c : out)
        for (double v : c)
            peak = std::max (peak, std::abs (v));
    if (peak > 0.99)
        for (auto& c : out)
            for (auto& v : c)
                v *= 0.99 / peak;
    return out;
}

namespace
{
void put16 (std::vector<uint8_t>& b, uint32_t v) { b.push_back ((uint8_t) v); b.push_back ((uint8_t) (v >> 8)); }
void put32 (std::vector<uint8_t>& b, uint32_t v) { put16 (b, v & 0xffff); put16 (b, v >> 16); }
void putTag (std::vector<uint8_t>& b, const char* t) { b.insert (b.end(), t, t + 4); }
} // namespace

// The frame count comes from the first channel, so the others must be at least as long. Samples
// are interleaved, and multi-byte values go out low byte first.
std::vector<uint8_t> encodeWav (const std::vector<std::vector<double>>& channels, int sampleRate, int bits)
{
    const auto numChannels = (uint32_t) channels.size();
    const size_t frames = channels.empty() ? 0 : channels[0].size();
    const uint32_t bytesPerSample = (uint32_t) bits / 8;
    const auto dataSize = (uint32_t) (frames * numChannels * bytesPerSample);

    std::vector<uint8_t> b;
    b.reserve (44 + dataSize);
    putTag (b, "RIFF");
    put32 (b, 36 + dataSize);
    putTag (b, "WAVE");
    putTag (b, "fmt ");
    put32 (b, 16);
    put16 (b, bits == 32 ? 3 : 1);
    put16 (b, numChannels);
    put32 (b, (uint32_t) sampleRate);
    put32 (b, (uint32_t) sampleRate * numChannels * bytesPerSample);
    put16 (b, numChannels * bytesPerSample);
    put16 (b, (uint32_t) bits);
    putTag (b, "data");
    put32 (b, dataSize);

    for (size_t i = 0; i < frames; ++i)
        for (auto& c : channels)
        {
            const double x = std::clamp (c[i], -1.0, 1.0);
            if (bits == 32)
            {
                const float f = (float) x;
                uint32_t u;
                std::memcpy (&u, &f, 4);
                put32 (b, u);
            }
            else
            {
                // Full scale is symmetric: 1.0 becomes 32767 and -1.0 becomes -32767 at 16 bits.
                const double full = bits == 16 ? 32767.0 : 8388607.0;
                const auto s = (int32_t) std::lround (x * full);
                const auto u = (uint32_t) s;
                b.push_back ((uint8_t) u);
                b.push_back ((uint8_t) (u >> 8));
                if (bits == 24)
                    b.push_back ((uint8_t) (u >> 16));
            }
        }
    return b;
}

} // namespace klangmor::irgen
