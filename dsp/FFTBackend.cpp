#include "dsp/FFTBackend.h"

#include <cmath>
#include <utility>

namespace torvo::details
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
}

void OouraFFT::init (size_t newSize)
{
    if (newSize == size)
        return;

    size = newSize;
    const size_t n = newSize;
    ip.assign (2 + (size_t) std::sqrt ((double) n), 0);
    w.assign (n / 4, 0.0);
    buffer.assign (n, 0.0);

    // Cosines of the real split; its sines are the same table read backwards.
    const size_t cosines = n / 4;
    for (size_t k = 0; k < cosines; ++k)
        w[k] = std::cos (twoPi * (double) k / (double) n);

    ip[0] = (int32_t) (n / 4);
    ip[1] = (int32_t) cosines;

    const size_t points = n / 2;
    roots.assign (points, 0.0); // points/2 complex roots
    for (size_t t = 0; t < points / 2; ++t)
    {
        const double angle = twoPi * (double) t / (double) points;
        roots[2 * t] = std::cos (angle);
        roots[2 * t + 1] = std::sin (angle);
    }

    swaps.clear();
    for (size_t i = 1, j = 0; i < points; ++i)
    {
        size_t bit = points >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
        {
            swaps.push_back ((uint32_t) i);
            swaps.push_back ((uint32_t) j);
        }
    }
}

void OouraFFT::complexTransform (double* a, size_t points, int sign) const noexcept
{
    if (points < 2)
        return;

    for (size_t i = 0; i < swaps.size(); i += 2)
    {
        const size_t x = swaps[i], y = swaps[i + 1];
        std::swap (a[2 * x], a[2 * y]);
        std::swap (a[2 * x + 1], a[2 * y + 1]);
    }

    const double s = (double) sign;
    size_t q = 1;

    // An odd number of radix-2 stages: the first one alone, it needs no twiddles.
    if ((points & 0x55555555u) == 0)
    {
        for (size_t i = 0; i < points; i += 2)
        {
            double* x0 = a + 2 * i;
            const double r = x0[2], im = x0[3];
            x0[2] = x0[0] - r;
            x0[3] = x0[1] - im;
            x0[0] += r;
            x0[1] += im;
        }
        q = 2;
    }

    // Two radix-2 stages per pass over the data (spans q -> 2q -> 4q), done in registers: the
    // same arithmetic as separate stages with half the memory traffic, and the second stage's
    // odd twiddle is the even one turned by a quarter, which costs a swap instead of a multiply.
    for (; q < points; q *= 4)
    {
        const size_t stride = points / (4 * q);
        for (size_t start = 0; start < points; start += 4 * q)
        {
            double* base = a + 2 * start;
            for (size_t k = 0; k < q; ++k)
            {
                const double* r1 = roots.data() + 4 * k * stride; // W(2q)^k
                const double* r2 = roots.data() + 2 * k * stride; // W(4q)^k
                const double w1r = r1[0], w1i = -s * r1[1];
                const double w2r = r2[0], w2i = -s * r2[1];

                double* x0 = base + 2 * k;
                double* x1 = x0 + 2 * q;
                double* x2 = x1 + 2 * q;
                double* x3 = x2 + 2 * q;

                const double t1r = x1[0] * w1r - x1[1] * w1i, t1i = x1[0] * w1i + x1[1] * w1r;
                const double t3r = x3[0] * w1r - x3[1] * w1i, t3i = x3[0] * w1i + x3[1] * w1r;
                const double a0r = x0[0] + t1r, a0i = x0[1] + t1i;
                const double a1r = x0[0] - t1r, a1i = x0[1] - t1i;
                const double a2r = x2[0] + t3r, a2i = x2[1] + t3i;
                const double a3r = x2[0] - t3r, a3i = x2[1] - t3i;

                const double u2r = a2r * w2r - a2i * w2i, u2i = a2r * w2i + a2i * w2r;
                double u3r = a3r * w2r - a3i * w2i, u3i = a3r * w2i + a3i * w2r;
                // times -i (forward) or +i (inverse)
                const double turnedR = s * u3i, turnedI = -s * u3r;
                u3r = turnedR;
                u3i = turnedI;

                x0[0] = a0r + u2r;
                x0[1] = a0i + u2i;
                x2[0] = a0r - u2r;
                x2[1] = a0i - u2i;
                x1[0] = a1r + u3r;
                x1[1] = a1i + u3i;
                x3[0] = a1r - u3r;
                x3[1] = a1i - u3i;
            }
        }
    }
}

// Packed layout of `buffer` (n reals): [0] = X[0], [1] = X[n/2], [2k] = Re X[k], [2k+1] = -Im X[k].
void OouraFFT::realTransform (int sign) noexcept
{
    const size_t n = (size_t) size;
    double* a = buffer.data();
    const size_t m = n / 2;
    const double* cosTable = w.data();
    const size_t quarterN = n / 4;

    // sin(2 pi k/n) = cos(2 pi (n/4 - k)/n)
    auto twiddle = [&] (size_t k, double& c, double& sn)
    {
        c = cosTable[k];
        sn = cosTable[quarterN - k];
    };

    if (sign > 0)
    {
        complexTransform (a, m, +1);

        const double z0r = a[0], z0i = a[1];
        a[0] = z0r + z0i;
        a[1] = z0r - z0i;

        for (size_t k = 1; k < m - k; ++k)
        {
            const size_t j = m - k;
            const double zkr = a[2 * k], zki = a[2 * k + 1];
            const double zjr = a[2 * j], zji = a[2 * j + 1];

            // Even part E = (Zk + conj Zj)/2, odd part O = (Zk - conj Zj)/(2i).
            const double er = 0.5 * (zkr + zjr), ei = 0.5 * (zki - zji);
            const double orr = 0.5 * (zki + zji), oi = -0.5 * (zkr - zjr);

            double c, sn;
            twiddle (k, c, sn);
            // W = c - i sn; W * O
            const double wor = c * orr + sn * oi;
            const double woi = c * oi - sn * orr;

            // X[k] = E + W O; X[m-k] = conj (E - W O)
            const double xkr = er + wor, xki = ei + woi;
            const double xjr = er - wor, xji = -(ei - woi);

            a[2 * k] = xkr;
            a[2 * k + 1] = -xki;
            a[2 * j] = xjr;
            a[2 * j + 1] = -xji;
        }

        // The middle bin pairs with itself, X[m/2] = conj Z[m/2], which is exactly what the packed
        // layout (with its negated imaginary part) already holds.
    }
    else
    {
        const double x0 = a[0], xm = a[1];
        a[0] = 0.5 * (x0 + xm);
        a[1] = 0.5 * (x0 - xm);

        for (size_t k = 1; k < m - k; ++k)
        {
            const size_t j = m - k;
            const double xkr = a[2 * k], xki = -a[2 * k + 1];
            const double xjr = a[2 * j], xji = -a[2 * j + 1];

            // E = (Xk + conj Xj)/2, O = (Xk - conj Xj) conj(W) / 2
            const double er = 0.5 * (xkr + xjr), ei = 0.5 * (xki - xji);
            const double dr = 0.5 * (xkr - xjr), di = 0.5 * (xki + xji);

            double c, sn;
            twiddle (k, c, sn);
            // conj W = c + i sn
            const double orr = dr * c - di * sn;
            const double oi = dr * sn + di * c;

            // Z[k] = E + i O; Z[m-k] = conj E + i conj O
            a[2 * k] = er - oi;
            a[2 * k + 1] = ei + orr;
            a[2 * j] = er + oi;
            a[2 * j + 1] = -ei + orr;
        }

        // Middle bin: Z[m/2] = conj X[m/2]; the stored -Im X already equals Im Z, so it stays.

        // The half-size inverse, unscaled: the caller applies 2/n.
        complexTransform (a, m, -1);
    }
}

void OouraFFT::fft (const float* data, float* re, float* im)
{
    const size_t n = (size_t) size;
    for (size_t j = 0; j < n; ++j)
        buffer[j] = (double) data[j];

    realTransform (+1);

    const size_t half = n / 2;
    for (size_t k = 0; k < half; ++k)
    {
        re[k] = (float) buffer[2 * k];
        im[k] = (float) -buffer[2 * k + 1];
    }
    re[half] = (float) buffer[1];
    im[0] = 0.0f;
    im[half] = 0.0f;
}

void OouraFFT::ifft (float* data, const float* re, const float* im)
{
    const size_t n = (size_t) size;
    const size_t half = n / 2;
    for (size_t k = 0; k < half; ++k)
    {
        buffer[2 * k] = (double) re[k];
        buffer[2 * k + 1] = (double) -im[k];
    }
    buffer[1] = (double) re[half];

    realTransform (-1);

    const double scale = 2.0 / (double) n;
    for (size_t j = 0; j < n; ++j)
        data[j] = (float) (buffer[j] * scale);
}

std::unique_ptr<AudioFFTImpl> makeAudioFFT()
{
    return std::make_unique<OouraFFT>();
}
} // namespace torvo::details
