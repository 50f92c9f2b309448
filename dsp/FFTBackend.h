#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace torvo::details
{
// A real-input FFT of power-of-two size n with split output: n/2 + 1 bins, re and im apart.
// fft gives the unnormalised DFT X[k] = sum_j x[j] e^(-2 pi i jk/n); ifft undoes it exactly, so a
// product of two spectra transforms back into a circular convolution with no further scaling.
// Threads: init on the thread that builds the owner; fft and ifft on whichever thread processes it.
class AudioFFTImpl
{
public:
    virtual ~AudioFFTImpl() = default;
    virtual void init (size_t size) = 0;
    virtual void fft (const float* data, float* re, float* im) = 0;
    virtual void ifft (float* data, const float* re, const float* im) = 0;
};

// Real transform in double precision. The work array uses the classic packed real-FFT layout
// (element 0 the DC bin, element 1 the Nyquist bin, then cosine and sine sums per bin) so that the
// pack and unpack steps stay trivial; the transform itself is a half-size complex FFT followed by
// the even/odd split of a real sequence.
class OouraFFT final : public AudioFFTImpl
{
public:
    void init (size_t newSize) override;
    void fft (const float* data, float* re, float* im) override;
    void ifft (float* data, const float* re, const float* im) override;

private:
    // Forward (+1) or inverse (-1) packed real transform of `buffer`, unscaled.
    void realTransform (int sign) noexcept;
    void complexTransform (double* a, size_t points, int sign) const noexcept;

    uint64_t size = 0;
    std::vector<int32_t> ip;  // table sizes: roots and cosines
    std::vector<double> w;    // cos(2 pi k/n), k < n/4: the real split's twiddles (sines read it backwards)
    std::vector<double> buffer;
    // Lookups of the half-size complex transform, built with the tables: its roots of unity
    // (cos, sin) over half a turn and the index pairs of its bit-reversed reordering.
    std::vector<double> roots;
    std::vector<uint32_t> swaps;
};

std::unique_ptr<AudioFFTImpl> makeAudioFFT();
} // namespace torvo::details
