#pragma once

#include <cstdint>

// Fast xor/add noise source of the crackle and click effects. One draw gives a trigger value t in
// [−2, 2) and a noise value in [−1, 1); a trigger above a threshold close to 2 fires with
// probability (2 − threshold) / 4 per draw, which places sparse impulses without a division.
// Threads: owned by one effect and drawn only on the audio thread.
struct WhiteNoise
{
    static constexpr uint32_t initialS1 = 0x67452301u;
    static constexpr uint32_t initialS2 = 0xefcdab89u;
    static constexpr float scale = 4.656613e-10f; // 2^-31

    // The raw words are kept for effects that compare the trigger in double precision.
    struct Draw
    {
        float trigger;
        float noise;
        int32_t w1;
        int32_t w2;
    };

    uint32_t s1 = initialS1;
    uint32_t s2 = initialS2;

    // Tests and reproducible renders start from a known state; (initialS1, initialS2) is the default.
    void seed (uint32_t newS1, uint32_t newS2) noexcept
    {
        s1 = newS1;
        s2 = newS2;
    }

    Draw next() noexcept
    {
        const int32_t w1 = (int32_t) s2;
        s1 ^= s2;
        s2 += s1;
        const int32_t w2 = (int32_t) s2;
        s1 ^= s2;
        s2 += s1;
        return { 2.0f * scale * (float) w1, scale * (float) w2, w1, w2 };
    }
};
