#pragma once

#include "editor/layout/DesignLayout.h"

#include <cstdint>

// The rules behind what the module panels show, as plain functions the refresh applies: which
// sections are dimmed, which output controls the mix mode shows, which switch caption is lit, and
// the caches that keep the refresh from touching what has not changed.
// Threads: any (the window calls them on the message thread).
namespace PanelState
{
// The model sections also go dark while the whole plug-in is bypassed, since they are what the
// bypass silences most audibly; the other modules follow only their own switch.
constexpr bool isDimmed (layout::Section section, bool bypassSwitchOn, bool enableOn)
{
    if (section == layout::Section::speaker || section == layout::Section::microphone)
        return ! (bypassSwitchOn && enableOn);
    return ! enableOn;
}

// One mix control, or separate dry and wet controls linked to the soft clipper.
struct OutputControls
{
    bool dry, wet, clipLink, mix, mixLink;
};

constexpr OutputControls outputControlsFor (bool useMixControl)
{
    return { ! useMixControl, ! useMixControl, ! useMixControl, useMixControl, useMixControl };
}

// The lit caption of a switch shows its current position.
constexpr std::uint32_t captionColourFor (bool active)
{
    return active ? layout::activeCaptionColour : layout::captionColour;
}

// The last values the panels applied; -1 means "nothing shown yet", so the next update applies
// whatever it finds. Rebuilt widgets start from their defaults, so a rebuild must forget these.
struct ShownValues
{
    int envelopeMode = -1;
    int softClip = -1;
    int driveType = -1;
    int useMixControl = -1;

    void forget() { *this = ShownValues(); }
};
} // namespace PanelState
