#pragma once

// The acoustic description of one model (a row of resources/models.csv) and the few numeric
// helpers that the impulse-response generator, the response plotter and the resource tests share,
// so that a file is synthesised and measured against exactly the same curve.
// Plain C++ without JUCE; every function may run on any thread.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace klangmor::acoustics
{

struct Resonance
{
    double freqHz = 1000.0;
    double gainDb = 0.0;
    double q = 1.0;
};

enum class TailKind { none, box, ring, rattle, horn };

struct ModelAcoustics
{
    std::string file;
    int channels = 1;
    int sampleRate = 44100;
    int bits = 16; // 16 or 24 integer PCM, 32 IEEE float
    double lowHz = 0.0;
    int lowOrder = 2;
    double highHz = 0.0;
    int highOrder = 2;
    std::vector<Resonance> resonances;
    double lengthMs = 50.0;
    double tailDb = -30.0;
    TailKind tail = TailKind::none;
    double rippleDb = 1.0;
    std::string description;

    int lengthSamples() const { return (int) std::lround (lengthMs * 0.001 * sampleRate); }
};

inline TailKind tailKindFromText (const std::string& t)
{
    if (t == "box")    return TailKind::box;
    if (t == "ring")   return TailKind::ring;
    if (t == "rattle") return TailKind::rattle;
    if (t == "horn")   return TailKind::horn;
    return TailKind::none;
}

// Splits on commas; the description is the last column and keeps any commas of its own.
inline std::vector<std::string> splitCsvLine (const std::string& line, size_t columns)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (fields.size() + 1 < columns)
    {
        const auto comma = line.find (',', start);
        if (comma == std::string::npos)
            break;
        fields.push_back (line.substr (start, comma - start));
        start = comma + 1;
    }
    fields.push_back (line.substr (start));
    return fields;
}

// Reads the table; comment lines (#) and the header row are skipped. A malformed row is skipped
// too, and the caller checks the count it expects.
inline std::vector<ModelAcoustics> readModelTable (const std::string& path)
{
    constexpr size_t columns = 14;
    std::vector<ModelAcoustics> rows;
    std::ifstream in (path);
    std::string line;

    while (std::getline (in, line))
    {
        if (! line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#' || line.rfind ("file,", 0) == 0)
            continue;

        const auto f = splitCsvLine (line, columns);
        if (f.size() != columns)
            continue;

        try
        {
            ModelAcoustics m;
            m.file = f[0];
            m.channels = std::stoi (f[1]);
            m.sampleRate = std::stoi (f[2]);
            m.bits = std::stoi (f[3]);
            m.lowHz = std::stod (f[4]);
            m.lowOrder = std::stoi (f[5]);
            m.highHz = std::stod (f[6]);
            m.highOrder = std::stoi (f[7]);

            std::istringstream peaks (f[8]);
            std::string peak;
            while (peaks >> peak)
            {
                Resonance r;
                char slash1 = 0, slash2 = 0;
                std::istringstream p (peak);
                if (p >> r.freqHz >> slash1 >> r.gainDb >> slash2 >> r.q)
                    m.resonances.push_back (r);
            }

            m.lengthMs = std::stod (f[9]);
            m.tailDb = std::stod (f[10]);
            m.tail = tailKindFromText (f[11]);
            m.rippleDb = std::stod (f[12]);
            m.description = f[13];
            rows.push_back (std::move (m));
        }
        catch (const std::exception&)
        {
        }
    }
    return rows;
}

inline const ModelAcoustics* findModel (const std::vector<ModelAcoustics>& rows, const std::string& file)
{
    for (auto& r : rows)
        if (r.file == file)
            return &r;
    return nullptr;
}

// FNV-1a of the file name: every model's random detail is seeded by its own name, so the bytes
// are the same on every build and no two models share their detail.
inline uint64_t seedFor (const std::string& name, uint64_t salt = 0)
{
    uint64_t h = 1469598103934665603ull ^ salt;
    for (unsigned char c : name)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// xorshift64*: small, fast and identical everywhere, unlike the standard distributions.
struct Random
{
    explicit Random (uint64_t seed) : state (seed == 0 ? 0x9e3779b97f4a7c15ull : seed) {}
    uint64_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ull;
    }
    double uniform() { return (double) (next() >> 11) * (1.0 / 9007199254740992.0); } // [0, 1)
    double bipolar() { return uniform() * 2.0 - 1.0; }
    uint64_t state;
};

// The magnitude (linear) the description asks for at one frequency, before the unevenness.
inline double designMagnitude (const ModelAcoustics& m, double freqHz)
{
    const double f = std::max (freqHz, 0.1);
    double power = 1.0;

    if (m.lowHz > 0.0)
    {
        const double x = std::pow (f / m.lowHz, 2.0 * m.lowOrder);
        power *= x / (1.0 + x);
    }
    if (m.highHz > 0.0)
        power *= 1.0 / (1.0 + std::pow (f / m.highHz, 2.0 * m.highOrder));

    double db = 0.0;
    for (auto& r : m.resonances)
    {
        const double detune = f / r.freqHz - r.freqHz / f;
        db += r.gainDb / (1.0 + r.q * r.q * detune * detune);
    }
    return std::sqrt (power) * std::pow (10.0, db / 20.0);
}

// A smooth random curve over log frequency, a few dB deep at most, that gives each unit the
// small unevenness every real driver or capsule has. channel varies it between the two sides.
inline double rippleDb (const ModelAcoustics& m, double freqHz, int channel)
{
    if (m.rippleDb <= 0.0)
        return 0.0;

    Random rng (seedFor (m.file, 17 + (uint64_t) channel));
    const double octave = std::log2 (std::max (freqHz, 1.0) / 1000.0);
    double sum = 0.0;
    constexpr int terms = 6;
    for (int i = 0; i < terms; ++i)
    {
        const double period = 0.4 + 1.6 * rng.uniform(); // octaves
        const double phase = 6.283185307179586 * rng.uniform();
        sum += std::sin (6.283185307179586 * octave / period + phase);
    }
    return m.rippleDb * sum / std::sqrt ((double) terms);
}

//==============================================================================
// In-place radix-2 FFT in double precision; size must be a power of two.
inline void fft (std::vector<std::complex<double>>& a, bool inverse)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = 6.283185307179586 / (double) len * (inverse ? 1.0 : -1.0);
        const std::complex<double> wlen (std::cos (angle), std::sin (angle));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wlen;
            }
        }
    }
    if (inverse)
        for (auto& x : a)
            x /= (double) n;
}

inline size_t nextPowerOfTwo (size_t n)
{
    size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// Power spectrum |X(k)|^2 of a signal, zero-padded to at least minSize, bins 0 … size/2.
inline std::vector<double> powerSpectrum (const std::vector<double>& x, size_t minSize, size_t& fftSize)
{
    fftSize = nextPowerOfTwo (std::max (minSize, x.size()));
    std::vector<std::complex<double>> a (fftSize);
    for (size_t i = 0; i < x.size(); ++i)
        a[i] = x[i];
    fft (a, false);
    std::vector<double> p (fftSize / 2 + 1);
    for (size_t k = 0; k < p.size(); ++k)
        p[k] = std::norm (a[k]);
    return p;
}

// Level in dB of a power spectrum averaged over a third of an octave around freqHz, the
// resolution at which people describe how a loudspeaker or microphone sounds.
inline double thirdOctaveDb (const std::vector<double>& power, size_t fftSize, double sampleRate, double freqHz)
{
    const double binHz = sampleRate / (double) fftSize;
    const double lo = freqHz / std::pow (2.0, 1.0 / 6.0), hi = freqHz * std::pow (2.0, 1.0 / 6.0);
    auto k0 = (size_t) std::max (1.0, std::floor (lo / binHz));
    auto k1 = (size_t) std::min ((double) power.size() - 1, std::ceil (hi / binHz));
    k1 = std::max (k1, k0);
    double sum = 0.0;
    for (size_t k = k0; k <= k1; ++k)
        sum += power[k];
    return 10.0 * std::log10 (sum / (double) (k1 - k0 + 1) + 1e-30);
}

// Frequencies at twelve per octave from 20 Hz up to 20 kHz or 45 % of the sample rate.
inline std::vector<double> analysisFrequencies (double sampleRate)
{
    std::vector<double> f;
    const double top = std::min (20000.0, 0.45 * sampleRate);
    for (double x = 20.0; x <= top; x *= std::pow (2.0, 1.0 / 12.0))
        f.push_back (x);
    return f;
}

// The band a response covers: the lowest and highest analysis frequencies at which its smoothed
// level comes within dropDb of its median level over the band the description names.
struct BandEdges
{
    double lowHz = 0.0;
    double highHz = 0.0;
    double referenceDb = 0.0;
};

inline BandEdges measureBand (const std::vector<double>& freqs, const std::vector<double>& levelsDb,
                              double nominalLowHz, double nominalHighHz, double dropDb)
{
    std::vector<double> inBand;
    const double lo = nominalLowHz > 0.0 ? nominalLowHz : 20.0;
    const double hi = nominalHighHz > 0.0 ? nominalHighHz : 20000.0;
    for (size_t i = 0; i < freqs.size(); ++i)
        if (freqs[i] >= lo && freqs[i] <= hi)
            inBand.push_back (levelsDb[i]);

    BandEdges e;
    if (inBand.empty())
        return e;
    std::nth_element (inBand.begin(), inBand.begin() + (long) inBand.size() / 2, inBand.end());
    e.referenceDb = inBand[inBand.size() / 2];

    const double threshold = e.referenceDb - dropDb;
    e.lowHz = freqs.back();
    for (size_t i = 0; i < freqs.size(); ++i)
        if (levelsDb[i] >= threshold) { e.lowHz = freqs[i]; break; }
    e.highHz = freqs.front();
    for (size_t i = freqs.size(); i-- > 0;)
        if (levelsDb[i] >= threshold) { e.highHz = freqs[i]; break; }
    return e;
}

} // namespace klangmor::acoustics
