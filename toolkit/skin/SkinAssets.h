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

// The header bar's button pictures, an off and an on picture per button, drawn at half size:
// previous and next preset, save, delete, randomise, notifications, options, bypass.
inline constexpr SkinAsset headerImages[] = {
    { "header_prev_off.png",     42, 24, 1 },
    { "header_prev_on.png",      42, 24, 1 },
    { "header_next_off.png",     42, 24, 1 },
    { "header_next_on.png",      42, 24, 1 },
    { "header_save_off.png",     62, 50, 1 },
    { "header_save_on.png",      62, 50, 1 },
    { "header_delete_off.png",   62, 50, 1 },
    { "header_delete_on.png",    62, 50, 1 },
    { "header_random_off.png",   62, 50, 1 },
    { "header_random_on.png",    62, 50, 1 },
    { "header_bell_off.png",     40, 40, 1 },
    { "header_bell_on.png",      40, 40, 1 },
    { "header_options_off.png",  40, 40, 1 },
    { "header_options_on.png",   40, 40, 1 },
    { "header_bypass_off.png",   40, 40, 1 },
    { "header_bypass_on.png",    40, 40, 1 },
};

// Pictures the widgets and the routing window load for themselves: the yellow padlock shown on
// locked controls, and the routing window's close cross (off: grey-blue; on: blue on black).
inline constexpr SkinAsset widgetImages[] = {
    { "lock.png",              64, 64, 1 },
    { "routing_close_off.png", 46, 46, 1 },
    { "routing_close_on.png",  46, 46, 1 },
};

// Vector icons: width and height are the view box. All but the two routing padlocks are one
// black path, which the widgets recolour by replacing black.
inline constexpr SkinAsset vectorIcons[] = {
    { "lock-solid.svg",          448, 512, 0 },
    { "unlock-solid.svg",        448, 512, 0 },
    { "chevron-left.svg",        320, 512, 0 },
    { "chevron-right.svg",       320, 512, 0 },
    { "logo.svg",                512, 512, 0 },
    { "link-discord.svg",        640, 512, 0 },
    { "link-instagram.svg",      448, 512, 0 },
    { "link-twitter.svg",        512, 512, 0 },
    { "link-facebook.svg",       512, 512, 0 },
    { "link-youtube.svg",        576, 512, 0 },
    { "gear.svg",                640, 512, 0 },
    { "notice-download.svg",     512, 512, 0 },
    { "notice-round.svg",        496, 512, 0 },
    { "notice-news.svg",         576, 512, 0 },
    // Yellow body 0xffc107, grey shackle 0xff455a64.
    { "routing-lock-open.svg",   448, 512, 0 },
    { "routing-lock-closed.svg", 448, 512, 0 },
};

} // namespace klangmor::skin
