/*
 * Checks the FFT backend through its init, fft and ifft calls, with init fixing the size before
 * any transform. Results are held against a directly summed DFT, spectra known in closed form, the
 * round trip back to the input, and repeated runs after another init. The random signals are
 * seeded, so a failure repeats.
 */
#include "dsp/FFTBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
struct Spectrum
{
    std::vector<float> re, im;
};

Spectrum transform (torvo::details::AudioFFTImpl& fft, const std::vector<float>& x)
{
    // Real input needs only bins 0 to n/2, since the upper half mirrors them as conjugates; n = 64
    // gives 33 bins.
    Spectrum s { std::vector<float> (x.size() / 2 + 1), std::vector<float> (x.size() / 2 + 1) };
    fft.fft (x.data(), s.re.data(), s.im.data());
    return s;
}

std::vector<float> randomSignal (size_t n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> x (n);
    for (auto& v : x)
        v = dist (rng);
    return x;
}
} // namespace

// Every size from the 2-point case up to the largest tail block: the forward transform matches the
// textbook DFT (sign e^-i), and the inverse restores the input with no extra scaling.
TEST (FFTBackend, MatchesDirectDftAndInvertsExactly)
{
    for (size_t n = 2; n <= 32768; n *= 2)
    {
        SCOPED_TRACE (n);
        auto fft = torvo::details::makeAudioFFT();
        fft->init (n);
        const auto x = randomSignal (n, (unsigned) n);
        const auto s = transform (*fft, x);

        // The direct sum costs on the order of n² steps, so larger sizes are checked by the round
        // trip alone.
        if (n <= 1024)
        {
            double maxErr = 0.0;
            for (size_t k = 0; k <= n / 2; ++k)
            {
                double re = 0.0, im = 0.0;
                for (size_t j = 0; j < n; ++j)
                {
                    // Reducing j·k modulo n keeps the angle within one turn without changing its
                    // sine or cosine: for n = 8, 3·5 = 15 becomes 7.
                    const double a = -2.0 * M_PI * (double) ((j * k) % n) / (double) n;
                    re += x[j] * std::cos (a);
                    im += x[j] * std::sin (a);
                }
                maxErr = std::max ({ maxErr, std::abs (re - s.re[k]), std::abs (im - s.im[k]) });
            }
            EXPECT_LT (maxErr, 1e-5 * std::sqrt ((double) n));
            // For real input the sine terms vanish at bins 0 and n/2, and the backend must return
            // exact zeros there, not rounding residue.
            EXPECT_EQ (s.im[0], 0.0f);
            EXPECT_EQ (s.im[n / 2], 0.0f);
        }

        std::vector<float> back (n);
        fft->ifft (back.data(), s.re.data(), s.im.data());
        for (size_t j = 0; j < n; ++j)
            ASSERT_NEAR (back[j], x[j], 1e-6f) << j;
    }
}

TEST (FFTBackend, ImpulseAndConstantHaveFlatAndDcSpectra)
{
    constexpr size_t n = 64;
    auto fft = torvo::details::makeAudioFFT();
    fft->init (n);

    std::vector<float> impulse (n, 0.0f);
    // With the one at index 0, every bin sums to 1 with no phase; at a later index the imaginary
    // parts would not be 0.
    impulse[0] = 1.0f;
    const auto flat = transform (*fft, impulse);
    for (size_t k = 0; k <= n / 2; ++k)
    {
        EXPECT_NEAR (flat.re[k], 1.0f, 1e-6f);
        EXPECT_NEAR (flat.im[k], 0.0f, 1e-6f);
    }

    const auto dc = transform (*fft, std::vector<float> (n, 1.0f));
    EXPECT_NEAR (dc.re[0], (float) n, 1e-4f);
    for (size_t k = 1; k <= n / 2; ++k)
    {
        EXPECT_NEAR (dc.re[k], 0.0f, 1e-5f);
        EXPECT_NEAR (dc.im[k], 0.0f, 1e-5f);
    }
}

TEST (FFTBackend, ReinitWithSameSizeKeepsResults)
{
    auto fft = torvo::details::makeAudioFFT();
    fft->init (256);
    const auto x = randomSignal (256, 7);
    const auto first = transform (*fft, x);
    fft->init (256);
    const auto second = transform (*fft, x);
    // Vector equality compares each float exactly, so a repeated init may not alter even the
    // rounding.
    EXPECT_EQ (first.re, second.re);
    EXPECT_EQ (first.im, second.im);

    // A size change in between rebuilds the tables and comes back to the same answer.
    fft->init (512);
    fft->init (256);
    const auto third = transform (*fft, x);
    EXPECT_EQ (first.re, third.re);
}
