/*
 * Helpers for tests that load plug-ins: thread counts read from Linux's /proc, a reproducible
 * input signal, malformed state blocks and checks on sample buffers. They keep no state between
 * calls, and only waitForThreadCount builds on another of them, polling countThreads.
 */
#include "HostTestSupport.h"

#include <chrono>
#include <cmath>
#include <dirent.h>
#include <limits>
#include <thread>

namespace klangmor::testhost
{

int countThreads()
{
    int count = 0;

    if (auto* dir = opendir ("/proc/self/task"))
    {
        // Skips the "." and ".." entries; each remaining one is a thread, the caller's included.
        while (auto* entry = readdir (dir))
            if (entry->d_name[0] != '.')
                ++count;

        closedir (dir);
    }

    return count;
}

// Returns at once when the count is already at or below `expected`; otherwise polls every 5 ms. A
// result above `expected` means the time ran out.
int waitForThreadCount (int expected, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    auto count = countThreads();

    while (count > expected && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        count = countThreads();
    }

    return count;
}

StereoSignal makeTestSignal (int numSamples, double sampleRate)
{
    StereoSignal s;
    s.left.resize ((size_t) numSamples);
    s.right.resize ((size_t) numSamples);

    const double amplitude = std::pow (10.0, -12.0 / 20.0);
    uint32_t noise = 0x1234567u;
    // With 8000 samples the gap covers 4000 to 4999.
    const int gapStart = numSamples / 2, gapEnd = gapStart + numSamples / 8;

    for (int i = 0; i < numSamples; ++i)
    {
        // The fixed seed and wrapping 32-bit arithmetic repeat the same noise on each run; it also
        // advances during the gap.
        noise = noise * 1664525u + 1013904223u;
        const bool silent = i >= gapStart && i < gapEnd;
        const double white = (double) (noise >> 8) / (double) (1u << 24) * 2.0 - 1.0;
        s.left[(size_t) i] = silent ? 0.0f : (float) (amplitude * std::sin (2.0 * M_PI * 440.0 * i / sampleRate));
        s.right[(size_t) i] = silent ? 0.0f : (float) (amplitude * white);
    }

    return s;
}

std::vector<std::vector<uint8_t>> corruptStateBlocks()
{
    auto xmlBlock = [] (const std::string& text, uint32_t claimedLength)
    {
        std::vector<uint8_t> block { 'V', 'C', '2', '!' };

        // The length is stored low byte first: 14 becomes 0e 00 00 00.
        for (int i = 0; i < 4; ++i)
            block.push_back ((uint8_t) (claimedLength >> (8 * i)));

        block.insert (block.end(), text.begin(), text.end());
        return block;
    };

    // The lengths 16 and 0x7fffffff claim more text than follows, while 14 and 18 match theirs, so
    // there only the XML itself is wrong.
    return {
        {},
        { 0x00 },
        std::vector<uint8_t> (3000, 0xa5),
        xmlBlock ("<x", 16),
        xmlBlock ("", 0x7fffffff),
        xmlBlock ("<Other a=\"1\"/>", 14),
        xmlBlock ("<Klangmor_SETTINGS", 18),
    };
}

float maxDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return std::numeric_limits<float>::infinity();

    float worst = 0.0f;

    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto d = std::abs (a[i] - b[i]);

        // Checked before std::max, which would keep `worst` and lose a NaN.
        if (! std::isfinite (d))
            return std::numeric_limits<float>::infinity();

        worst = std::max (worst, d);
    }

    return worst;
}

bool allFinite (const std::vector<float>& samples)
{
    for (auto x : samples)
        if (! std::isfinite (x))
            return false;

    return true;
}

} // namespace klangmor::testhost
