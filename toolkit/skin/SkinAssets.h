#pragma once

// Every picture the interface draws from embedded files: the file name, its pixel size and, for
// filmstrips, how many frames are stacked in it. One table serves the generator that draws the
// files at build time (tools/skingen), the build that embeds them (resources/CMakeLists.txt picks
// the quoted file names out of this header), the skin store that decodes them and the test that
// checks what was embedded. Plain data, no JUCE, so the generator can include it as it is.

namespace klangmor::skin
{
struct SkinAsset
{
    const char* file;
    int width;
    int height;
    int frames;   // frames stacked vertically; 1 for a still picture, 0 for a vector icon
};

// The 22 images of the skin store, in the order SharedData decodes and adjusts them.
inline constexpr SkinAsset storeImages[] = {
    { "skin_background.png",      2060,   920,   1 },
    { "skin_knob_big.png",         126, 16254, 129 },
    { "skin_knob_small.png",        62,  7998, 129 },
    { "skin_switch_3way.png",      100,   114,   3 },
    { "skin_no_picture.png",       750,   340,   1 },
    { "skin_switch_on.png",         90,    46,   1 },
    { "skin_switch_off.png",        90,    46,   1 },
    { "skin_phase_lit.png",         40,    40,   1 },
    { "skin_phase_dark.png",        40,    40,   1 },
    { "skin_power_small_lit.png",   42,    42,   1 },
    { "skin_power_small_dark.png",  42,    42,   1 },
    { "skin_settings_lit.png",      46,    46,   1 },
    { "skin_settings_dark.png",     46,    46,   1 },
    { "skin_close_lit.png",         46,    46,   1 },
    { "skin_close_dark.png",        46,    46,   1 },
    { "skin_power_lit.png",         46,    46,   1 },
    { "skin_power_dark.png",        46,    46,   1 },
    { "skin_back_lit.png",          46,    46,   1 },
    { "skin_back_dark.png",         46,    46,   1 },
    { "skin_forward_lit.png",       46,    46,   1 },
    { "skin_forward_dark.png",      46,    46,   1 },
    { "skin_wrench.png",            44,    45,   1 },
};

inline constexpr int storeImageCount = (int) (sizeof (storeImages) / sizeof (storeImages[0]));
inline constexpr int knobFrameCount = 129;

} // namespace klangmor::skin
