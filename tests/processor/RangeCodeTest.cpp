/*
 * Checks the conversion between normalised values and texts for each range code on parameters
 * built directly, without a processor. One table drives the first test, which builds a parameter
 * per row, reads both directions and then confirms that no code was left out. The second test
 * covers the codes whose bounds are fixed and checks that bounds passed in for them have no
 * effect.
 */
#include <gtest/gtest.h>

#include "processor/TorvoParameters.h"

// Every range code both ways: a normalised value to the text it shows, and a typed text to the
// normalised value it reads as.
namespace
{
// The two directions in a row are independent: the typed text need not be the one shown. The first
// row shows "99%" for 0.999 but types "25%".
struct RangeCase
{
    RangeCode code;
    float minimum, maximum;
    float normalised;     // shows `shown`
    const char* shown;
    const char* typed;    // reads back as `readAs`
    float readAs;
};

// Worked rows: "2k" is ln(2000 / 20) / ln(20000 / 20) = 2 / 3. The decibel bounds 0.063096 and
// 15.848932 are gains of −24 and +24 dB, so "12 dB" is 36 / 48 = 0.75. "-6" on −24 to 24 is 18 /
// 48 = 0.375. "2.5" on the square law is sqrt(2.4 / 9.9) = 0.49237. "-50" on −200 to 0 is 150 /
// 200 = 0.75.
const RangeCase rangeCases[] = {
    { RangeCode::percent, 0.0f, 1.0f, 0.999f, "99%", "25%", 0.25f },
    { RangeCode::percent, 0.0f, 1.0f, 0.0f, "0%", "100", 1.0f },
    { RangeCode::bipolarPercent, 0.0f, 1.0f, 0.75f, "+50%", "+50%", 0.75f },
    { RangeCode::bipolarPercent, 0.0f, 1.0f, 0.25f, "-50%", "-50", 0.25f },
    { RangeCode::bipolarPercent, 0.0f, 1.0f, 0.5f, "off", "off", 0.5f },
    { RangeCode::gain, 0.0f, 4.0f, 0.0f, "-inf", "-inf", 0.0f },
    { RangeCode::gain, 0.0f, 4.0f, 0.5f, "0.0 dB", "6 dB", 0.66588f },
    { RangeCode::gain, 0.0f, 4.0f, 1.0f, "12.0 dB", "0 dB", 0.5f },
    { RangeCode::decibels, 0.063096f, 15.848932f, 0.5f, "0.0 dB", "12 dB", 0.75f },
    { RangeCode::logFrequency, 20.0f, 20000.0f, 1.0f, "20.0kHz", "2k", 2.0f / 3.0f },
    { RangeCode::logFrequency, 20.0f, 20000.0f, 0.0f, "20Hz", "20000 Hz", 1.0f },
    { RangeCode::quarticFrequency, 20.0f, 20000.0f, 0.0f, "20Hz", "1.2k", 0.49297f },
    { RangeCode::quarticFrequency, 20.0f, 20000.0f, 1.0f, "20.0kHz", "20 Hz", 0.0f },
    { RangeCode::signedLinear, -24.0f, 24.0f, 0.75f, "+12.0", "-6", 0.375f },
    { RangeCode::signedLinear, -24.0f, 24.0f, 0.25f, "-12.0", "+12", 0.75f },
    { RangeCode::squareLinear, 0.1f, 10.0f, 0.248226f, "0.7", "2.5", 0.49237f },
    { RangeCode::balance, 0.0f, 1.0f, 0.5f, "Center", "30 l", 0.35f },
    { RangeCode::balance, 0.0f, 1.0f, 0.75f, "50R", "50R", 0.75f },
    { RangeCode::balance, 0.0f, 1.0f, 0.25f, "50L", "Center", 0.5f },
    { RangeCode::stereoWidth, 0.0f, 1.0f, 0.0f, "mono", "wide", 1.0f },
    { RangeCode::stereoWidth, 0.0f, 1.0f, 0.5f, "off", "off", 0.5f },
    { RangeCode::stereoWidth, 0.0f, 1.0f, 1.0f, "wide", "mono", 0.0f },
    { RangeCode::stereoWidth, 0.0f, 1.0f, 0.3f, "30%", "30%", 0.3f },
    { RangeCode::signedOff, 0.0f, 1.0f, 0.75f, "+50", "+50", 0.75f },
    { RangeCode::signedOff, 0.0f, 1.0f, 0.25f, "-50", "off", 0.5f },
    { RangeCode::signedOff, 0.0f, 1.0f, 0.5f, "off", "-50", 0.25f },
    // The whole -200 .. 0 span is reachable: 0 shows "off", the bottom -200.
    { RangeCode::negativeOff, 0.0f, 1.0f, 0.0f, "-200", "-50", 0.75f },
    { RangeCode::negativeOff, 0.0f, 1.0f, 0.5f, "-100", "off", 1.0f },
    { RangeCode::negativeOff, 0.0f, 1.0f, 1.0f, "off", "-200", 0.0f },
};
} // namespace

TEST (RangeCodes, EveryCodeShowsItsTextsAndReadsThemBack)
{
    // Starts out all false and is indexed by the code's number, so the codes must run from 0 to
    // numRangeCodes − 1.
    bool seen[numRangeCodes] = {};
    for (const auto& c : rangeCases)
    {
        torvo::TorvoParameterFloat parameter ({ "Range Test", 1 }, 0.0f, {}, (int) c.code, { c.minimum, c.maximum });
        const auto label = juce::String ((int) c.code) + " at " + juce::String (c.normalised);
        EXPECT_EQ (parameter.getText (c.normalised, 0), c.shown) << label;
        EXPECT_NEAR (parameter.getValueForText (c.typed), c.readAs, 1.0e-4f) << label << " reading " << c.typed;
        seen[(int) c.code] = true;
    }
    // A code added to the enum and counted in numRangeCodes fails here until the table has a row
    // for it.
    for (int code = 0; code < numRangeCodes; ++code)
        EXPECT_TRUE (seen[code]) << "no case for code " << code;
}

TEST (RangeCodes, FixedBoundsIgnoreTheGivenRange)
{
    // These bounds are in the units of the text, so balance runs from −100 to 100 although the
    // table above passes 0 and 1 for it.
    const struct { RangeCode code; float start, end; } fixedRows[] = {
        { RangeCode::percent, 0.0f, 1.0f },       { RangeCode::bipolarPercent, 0.0f, 1.0f },
        { RangeCode::balance, -100.0f, 100.0f },  { RangeCode::stereoWidth, 0.0f, 1.0f },
        { RangeCode::signedOff, -100.0f, 100.0f }, { RangeCode::negativeOff, -200.0f, 0.0f },
    };
    for (const auto& row : fixedRows)
    {
        // 5 and 7 match none of the expected bounds, so a range that took them over would fail on
        // both ends.
        const auto range = torvo::TorvoParameterFloat::makeRange ((int) row.code, 5.0f, 7.0f);
        EXPECT_EQ (range.start, row.start) << (int) row.code;
        EXPECT_EQ (range.end, row.end) << (int) row.code;
        // The conversion is checked as well as the stored bounds, since a range can carry its own
        // mapping functions that don't follow start and end.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.0f), row.start) << (int) row.code;
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (1.0f), row.end) << (int) row.code;
    }
}
