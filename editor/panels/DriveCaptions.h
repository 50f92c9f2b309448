#pragma once

#include "processor/DriveTypes.h"

// The drive section's title and the captions of its two knobs, which follow the drive type. The
// captions live with the rest of each type's facts in the drive-type table; this is how the
// module panels read them. Threads: any.
namespace DriveCaptions
{
struct KnobCaptions
{
    const char* first;
    const char* second;
};

constexpr int typeCount = DriveType::count;
constexpr int firstDegradationType = DriveType::bitCrusher;

constexpr const char* distortionTitle = "DISTORTION";
constexpr const char* degradationTitle = "DEGRADATION";

// The captions before the first update.
constexpr KnobCaptions initial { "PARAM 1", "PARAM 2" };

// The drive menu lists the distortions first, then the degradations from the bit crusher on.
constexpr const char* titleFor (int type) { return type >= firstDegradationType ? degradationTitle : distortionTitle; }
static_assert (DriveType::table[firstDegradationType].section == DriveType::Section::degradation
               && DriveType::table[firstDegradationType - 1].section == DriveType::Section::distortion);

// The captions for a type; an unknown index keeps what is shown.
constexpr KnobCaptions captionsFor (int type, KnobCaptions current)
{
    return DriveType::isKnown (type) ? KnobCaptions { DriveType::table[type].firstCaption, DriveType::table[type].secondCaption }
                                     : current;
}
} // namespace DriveCaptions
