/*
 * Turns two float channels into a WAV file on disk. The header is written field by field with its
 * sizes computed up front from the frame count, then the samples follow interleaved, each
 * dithered, clamped and rounded. The little-endian helpers make the bytes independent of the
 * host's byte order.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace noisegen
{
namespace
{
void put16 (std::ofstream& out, uint16_t v)
{
    const char b[2] = { (char) (v & 0xff), (char) (v >> 8) };
    out.write (b, 2);
}

void put32 (std::ofstream& out, uint32_t v)
{
    const char b[4] = { (char) (v & 0xff), (char) ((v >> 8) & 0xff), (char) ((v >> 16) & 0xff), (char) (v >> 24) };
    out.write (b, 4);
}

// The dither needs no quality beyond "not periodic"; a fixed seed keeps the output reproducible.
struct DitherSource
{
    // Must not be zero, since the shifts and XORs would then yield zero forever.
    uint32_t state = 0x9e3779b9u;
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) state / 4294967296.0f;
    }
};
} // namespace

bool writeStereoWav16 (const std::string& path, int sampleRate,
                       const std::vector<float>& left, const std::vector<float>& right)
{
    // The shorter channel sets the length; extra samples in the other are dropped.
    const auto frames = (uint32_t) std::min (left.size(), right.size());
    const uint16_t channels = 2, bits = 16;
    const uint32_t blockAlign = channels * bits / 8;
    const uint32_t dataBytes = frames * blockAlign;

    const std::string temporary = path + ".partial";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        if (! out)
            return false;

        out.write ("RIFF", 4);
        // The size after the first 8 bytes: a 44-byte header less 8, plus the samples.
        put32 (out, 36 + dataBytes);
        out.write ("WAVEfmt ", 8);
        put32 (out, 16);
        put16 (out, 1); // PCM
        put16 (out, channels);
        put32 (out, (uint32_t) sampleRate);
        put32 (out, (uint32_t) sampleRate * blockAlign);
        put16 (out, (uint16_t) blockAlign);
        put16 (out, bits);
        out.write ("data", 4);
        put32 (out, dataBytes);

        DitherSource dither;
        for (uint32_t k = 0; k < frames; ++k)
        {
            for (const auto* channel : { &left, &right })
            {
                const float x = (*channel)[k] * 32767.0f + (dither.next() - dither.next());
                // Clamping precedes the cast, so 32767.5 becomes 32767 instead of wrapping to a
                // negative sample.
                const auto q = (int) std::lround (std::clamp (x, -32768.0f, 32767.0f));
                put16 (out, (uint16_t) (int16_t) q);
            }
        }

        if (! out.good())
            return false;
    }

    // The block above has closed the stream by now; Windows refuses to rename a file that is still
    // open.
    std::error_code error;
    std::filesystem::rename (temporary, path, error);
    if (error)
    {
        std::remove (temporary.c_str());
        return false;
    }
    return true;
}

} // namespace noisegen
