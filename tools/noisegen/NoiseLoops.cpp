#include "NoiseLoops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace noisegen
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sr = (double) loopSampleRate;

// Our own generator rather than <random>'s distributions, whose output differs between standard
// libraries: the same command writes the same files everywhere.
struct Rng
{
    uint64_t state;
    explicit Rng (uint64_t seed) : state (seed * 0x9e3779b97f4a7c15ull + 1) {}

    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    double uniform() { return (double) (next() >> 11) * (1.0 / 9007199254740992.0); }
    double bipolar() { return 2.0 * uniform() - 1.0; }

    double gaussian()
    {
        const double u = std::max (uniform(), 1.0e-12);
        return std::sqrt (-2.0 * std::log (u)) * std::cos (2.0 * pi * uniform());
    }
};

std::vector<double> periodicWhite (int n, uint64_t seed)
{
    Rng rng (seed);
    std::vector<double> w ((size_t) n);
    for (auto& v : w)
        v = rng.gaussian();
    return w;
}

struct OnePoleLowPass
{
    double a, z = 0.0;
    explicit OnePoleLowPass (double hz) : a (std::exp (-2.0 * pi * hz / sr)) {}
    double process (double x) { return z = x + a * (z - x); }
};

struct OnePoleHighPass
{
    OnePoleLowPass lp;
    explicit OnePoleHighPass (double hz) : lp (hz) {}
    double process (double x) { return x - lp.process (x); }
};

// Band-pass with 0 dB peak gain, after the usual cookbook formulas.
struct BandPass
{
    double b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    BandPass (double hz, double q)
    {
        const double w = 2.0 * pi * hz / sr, alpha = std::sin (w) / (2.0 * q), a0 = 1.0 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0 * std::cos (w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double process (double x)
    {
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A close fit to a 1/f spectrum over the audio band from a handful of one-pole sections.
struct PinkFilter
{
    double b[7] {};
    double process (double w)
    {
        b[0] = 0.99886 * b[0] + w * 0.0555179;
        b[1] = 0.99332 * b[1] + w * 0.0750759;
        b[2] = 0.96900 * b[2] + w * 0.1538520;
        b[3] = 0.86650 * b[3] + w * 0.3104856;
        b[4] = 0.55000 * b[4] + w * 0.5329522;
        b[5] = -0.7616 * b[5] - w * 0.0168980;
        const double pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362;
        b[6] = w * 0.115926;
        return pink * 0.11;
    }
};

// Runs fn (k, keep) over the period twice; only the second pass is kept, by which time every
// filter's state has settled into the cycle.
template <typename Fn>
void overTwoPasses (int n, Fn&& fn)
{
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < n; ++k)
            fn (k, pass == 1);
}

// Whole cycles per loop nearest to a wanted frequency, so modulations repeat exactly.
double cyclesFor (double hz, int n)
{
    return std::max (1.0, std::round (hz * n / sr));
}

double sineCycles (double cycles, int k, int n, double phase = 0.0)
{
    return std::sin (2.0 * pi * cycles * k / n + phase);
}

// Scattered decaying bursts, written around the loop so a burst near the end continues at the
// start.
void addBursts (std::vector<double>& out, Rng& rng, int count, double minTau, double maxTau, double shape)
{
    const int n = (int) out.size();
    for (int c = 0; c < count; ++c)
    {
        const int at = (int) (rng.uniform() * n);
        const double amplitude = 0.15 + 0.85 * std::pow (rng.uniform(), shape);
        const double tau = minTau + (maxTau - minTau) * rng.uniform();
        const double sign = rng.uniform() < 0.5 ? -1.0 : 1.0;
        const int length = (int) (tau * 6.0);
        for (int i = 0; i < length; ++i)
            out[(size_t) ((at + i) % n)] += sign * amplitude * std::exp (-i / tau) * (i == 0 ? 1.0 : rng.bipolar());
    }
}

void normalise (NoiseLoop& loop, double rmsDb, double peakLimit)
{
    double sum = 0.0, peak = 0.0;
    for (const auto* ch : { &loop.left, &loop.right })
        for (float v : *ch)
        {
            sum += (double) v * v;
            peak = std::max (peak, (double) std::abs (v));
        }

    const double rms = std::sqrt (sum / (2.0 * (double) loop.left.size()));
    if (rms <= 0.0)
        return;

    double gain = std::pow (10.0, rmsDb / 20.0) / rms;
    if (peak * gain > peakLimit)
        gain = peakLimit / peak;

    for (auto* ch : { &loop.left, &loop.right })
        for (auto& v : *ch)
            v = (float) (v * gain);
}

NoiseLoop blank (const char* folder, const char* name, int n)
{
    NoiseLoop loop { folder, name, std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
    return loop;
}

//==============================================================================
// Tape hiss: mostly upper-band noise with a pink undercoat, rolled off above 15 kHz as a tape
// head would, breathing very slightly with the capstan.
NoiseLoop tapeHiss (int n)
{
    auto loop = blank ("Analog", "Tape Hiss", n);
    const double breath = cyclesFor (0.7, n);

    for (int c = 0; c < 2; ++c)
    {
        const auto w = periodicWhite (n, 101 + (uint64_t) c);
        OnePoleHighPass hp (700.0);
        OnePoleLowPass lp (15000.0);
        PinkFilter pink;
        auto& out = c == 0 ? loop.left : loop.right;

        overTwoPasses (n, [&] (int k, bool keep) {
            const double x = lp.process (0.8 * hp.process (w[(size_t) k]) + 0.3 * pink.process (w[(size_t) k]));
            if (keep)
                out[(size_t) k] = (float) (x * (1.0 + 0.04 * sineCycles (breath, k, n, c * 0.5)));
        });
    }

    normalise (loop, -22.0, 0.9);
    return loop;
}

// Vinyl crackle: surface noise that swells once a revolution, a faint rumble, and clicks and
// pops of which about half land on both channels, as groove damage does.
NoiseLoop vinylCrackle (int n)
{
    auto loop = blank ("Analog", "Vinyl Crackle", n);
    const double seconds = n / sr;
    const double revolution = cyclesFor (0.555, n);

    Rng shared (7);
    std::vector<double> sharedClicks ((size_t) n, 0.0);
    addBursts (sharedClicks, shared, (int) (seconds * 7.0) + 1, 2.0, 12.0, 3.0);
    addBursts (sharedClicks, shared, (int) (seconds * 0.6) + 1, 30.0, 80.0, 1.0);

    for (int c = 0; c < 2; ++c)
    {
        const auto w = periodicWhite (n, 201 + (uint64_t) c);
        const auto w2 = periodicWhite (n, 211 + (uint64_t) c);
        Rng own (17 + (uint64_t) c);
        std::vector<double> clicks = sharedClicks;
        addBursts (clicks, own, (int) (seconds * 7.0) + 1, 2.0, 12.0, 3.0);

        BandPass surface (2500.0, 0.5);
        OnePoleLowPass rumble1 (30.0), rumble2 (30.0);
        OnePoleHighPass clickHp (300.0);
        OnePoleLowPass clickLp (9000.0);
        auto& out = c == 0 ? loop.left : loop.right;

        overTwoPasses (n, [&] (int k, bool keep) {
            const double swell = 1.0 + 0.3 * sineCycles (revolution, k, n);
            const double x = 0.04 * surface.process (w[(size_t) k]) * swell
                           + 0.6 * rumble2.process (rumble1.process (w2[(size_t) k]))
                           + clickLp.process (clickHp.process (clicks[(size_t) k]));
            if (keep)
                out[(size_t) k] = (float) x;
        });
    }

    normalise (loop, -26.0, 0.8);
    return loop;
}

// Mains hum: the supply frequency and its harmonics, partly squared off as a rectifier's buzz
// does, over a very low noise floor.
NoiseLoop mainsHum (int n, double hz, const char* name)
{
    auto loop = blank ("Electrical", name, n);
    const double amplitudes[] = { 1.0, 0.55, 0.35, 0.22, 0.18, 0.1, 0.09, 0.05, 0.05, 0.03 };
    Rng phases (301);
    double phase[10];
    for (auto& p : phase)
        p = 2.0 * pi * phases.uniform();

    const double cycles = hz * n / sr; // whole, because the length is whole tenths of a second

    for (int c = 0; c < 2; ++c)
    {
        const auto w = periodicWhite (n, 311 + (uint64_t) c);
        OnePoleLowPass floorLp (6000.0);
        auto& out = c == 0 ? loop.left : loop.right;

        overTwoPasses (n, [&] (int k, bool keep) {
            double s = 0.0;
            for (int h = 0; h < 10; ++h)
                s += amplitudes[h] * sineCycles (cycles * (h + 1), k, n, phase[h]);
            const double buzz = std::tanh (2.5 * s / 2.0);
            const double x = 0.6 * s / 2.0 + 0.4 * buzz + 0.004 * floorLp.process (w[(size_t) k]);
            if (keep)
                out[(size_t) k] = (float) x;
        });
    }

    normalise (loop, -26.0, 0.9);
    return loop;
}

// Radio static: band-limited noise that fades in and out like a weak station, with bursts of
// interference and a faint heterodyne whistle.
NoiseLoop radioStatic (int n)
{
    auto loop = blank ("Electrical", "Radio Static", n);
    const double seconds = n / sr;
    const double fadeCycles[] = { cyclesFor (0.31, n), cyclesFor (0.9, n), cyclesFor (2.3, n) };
    const double whistle = cyclesFor (4500.0, n);
    const double wobble = cyclesFor (0.4, n);

    Rng burstRng (401);
    std::vector<double> bursts ((size_t) n, 0.0);
    const int burstCount = (int) (seconds * 1.5) + 1;
    for (int b = 0; b < burstCount; ++b)
    {
        // A burst is a dense cluster of short clicks over 50 to 200 ms.
        Rng clusterRng (burstRng.next());
        const int start = (int) (burstRng.uniform() * n);
        const int span = (int) ((0.05 + 0.15 * burstRng.uniform()) * sr);
        for (int i = 0; i < span / 40; ++i)
        {
            const int at = (start + (int) (clusterRng.uniform() * span)) % n;
            bursts[(size_t) at] += 0.6 * clusterRng.bipolar();
        }
    }

    const auto mono = periodicWhite (n, 411);
    for (int c = 0; c < 2; ++c)
    {
        const auto w = periodicWhite (n, 421 + (uint64_t) c);
        BandPass band (1800.0, 0.6);
        OnePoleHighPass hiss (3000.0);
        BandPass burstBand (2500.0, 0.8);
        auto& out = c == 0 ? loop.left : loop.right;

        overTwoPasses (n, [&] (int k, bool keep) {
            // A mono receiver with a little stereo spread from the room.
            const double source = 0.85 * mono[(size_t) k] + 0.35 * w[(size_t) k];
            double fade = 0.0;
            for (int j = 0; j < 3; ++j)
                fade += sineCycles (fadeCycles[j], k, n, j * 1.7) / 3.0;
            const double x = (band.process (source) + 0.3 * hiss.process (source)) * (0.7 + 0.3 * fade)
                           + 4.0 * burstBand.process (bursts[(size_t) k])
                           + 0.02 * (1.0 + 0.5 * sineCycles (wobble, k, n)) * sineCycles (whistle, k, n);
            if (keep)
                out[(size_t) k] = (float) x;
        });
    }

    normalise (loop, -20.0, 0.9);
    return loop;
}

// Room tone: the low rumble of a quiet building, an air-handling drone and a trace of air.
NoiseLoop roomTone (int n)
{
    auto loop = blank ("Ambience", "Room Tone", n);
    const auto drone = periodicWhite (n, 501);

    for (int c = 0; c < 2; ++c)
    {
        const auto w = periodicWhite (n, 511 + (uint64_t) c);
        const auto air = periodicWhite (n, 521 + (uint64_t) c);
        double brown = 0.0;
        OnePoleLowPass rumbleLp (400.0);
        PinkFilter pink;
        OnePoleLowPass airLp (2000.0);
        BandPass hvac (110.0, 2.0);
        auto& out = c == 0 ? loop.left : loop.right;

        overTwoPasses (n, [&] (int k, bool keep) {
            brown = 0.998 * brown + 0.05 * w[(size_t) k];
            const double x = rumbleLp.process (brown) + 0.2 * airLp.process (pink.process (air[(size_t) k]))
                           + 0.4 * hvac.process (drone[(size_t) k]);
            if (keep)
                out[(size_t) k] = (float) x;
        });
    }

    normalise (loop, -32.0, 0.9);
    return loop;
}
} // namespace

std::vector<NoiseLoop> makeNoiseLoops (double seconds)
{
    const int tenths = (int) std::clamp (std::round (seconds * 10.0), 1.0, 600.0);
    const int n = tenths * (loopSampleRate / 10);

    std::vector<NoiseLoop> loops;
    loops.push_back (tapeHiss (n));
    loops.push_back (vinylCrackle (n));
    loops.push_back (mainsHum (n, 50.0, "Mains Hum 50 Hz"));
    loops.push_back (mainsHum (n, 60.0, "Mains Hum 60 Hz"));
    loops.push_back (radioStatic (n));
    loops.push_back (roomTone (n));
    return loops;
}

} // namespace noisegen
