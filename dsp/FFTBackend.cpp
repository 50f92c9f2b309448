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
    w.assign (n / 2, 0.0);
    buffer.assign (n, 0.0);

    // Twiddles of the n/2-point complex transform for angles below a quarter turn; the second
    // quarter follows from e^(-i(pi/2 + a)) = -i e^(-ia), which halves the table.
    const size_t twiddles = n / 8;
    for (size_t k = 0; k < twiddles; ++k)
    {
        const double angle = twoPi * (double) k / (double) (n / 2);
        w[2 * k] = std::cos (angle);
        w[2 * k + 1] = std::sin (angle);
    }

    // Cosines of the real split; its sines are the same table read backwards.
    const size_t cosines = n / 4;
    for (size_t k = 0; k < cosines; ++k)
        w[n / 4 + k] = std::cos (twoPi * (double) k / (double) n);

    ip[0] = (int32_t) twiddles;
    ip[1] = (int32_t) cosines;
}

void OouraFFT::complexTransform (double* a, size_t points, int sign) const noexcept
{
    if (points < 2)
        return;

    // Bit-reversed reordering.
    for (size_t i = 1, j = 0; i < points; ++i)
    {
        size_t bit = points >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
        {
            std::swap (a[2 * i], a[2 * j]);
            std::swap (a[2 * i + 1], a[2 * j + 1]);
        }
    }

    const double s = (double) sign;
    const size_t quarter = points / 4;

    for (size_t half = 1; half < points; half <<= 1)
    {
        const size_t stride = points / (2 * half); // twiddle index step for this stage

        for (size_t k = 0; k < half; ++k)
        {
            // e^(-sign * 2 pi i t / points), t = k * stride < points / 2
            const size_t t = k * stride;
            double wr = 1.0, wi = 0.0;
            if (points == 2)
            {
                // the table holds no twiddles for the smallest sizes; t is 0 here
            }
            else if (t < quarter)
            {
                wr = w[2 * t];
                wi = -s * w[2 * t + 1];
            }
            else
            {
                const size_t u = t - quarter;
                wr = -w[2 * u + 1];
                wi = -s * w[2 * u];
            }

            for (size_t start = k; start < points; start += 2 * half)
            {
                double* x0 = a + 2 * start;
                double* x1 = a + 2 * (start + half);
                const double tr = x1[0] * wr - x1[1] * wi;
                const double ti = x1[0] * wi + x1[1] * wr;
                x1[0] = x0[0] - tr;
                x1[1] = x0[1] - ti;
                x0[0] += tr;
                x0[1] += ti;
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
    const double* cosTable = w.data() + n / 4;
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
