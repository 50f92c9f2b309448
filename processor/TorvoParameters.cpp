/*
 * Implements the float, on/off and choice parameters: their mapping between normalised and plain
 * values, their texts and their smoothed use on audio. A range code picks a table row that
 * supplies a float parameter's bounds, curve and text functions. Setters store an atomic value,
 * and the float and on/off ones then raise a dirty flag; the sync methods take that flag and pass
 * the newest value to the smoothers, which drive gain, balance and crossfades. Reading text goes
 * through the try functions, which report failure and leave the output untouched when a text means
 * nothing.
 */
#include "processor/TorvoParameters.h"

#include <cmath>
#include <cstdio>

namespace torvo
{

namespace
{
// Typed numbers may start with white space and one sign; returns -1 for a minus, else 1.
int skipSpaceAndSign (juce::String::CharPointerType& p)
{
    // The pointer is taken by reference and is left on the first character after the sign, where
    // the callers start reading digits.
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    if (*p != '-' && *p != '+')
        return 1;
    const int sign = *p == '-' ? -1 : 1;
    ++p;
    return sign;
}
} // namespace

namespace ParameterText
{
    // Reads the number at the start of a text and ignores what follows: "12.5 dB" gives 12.5 and
    // "-3%" gives -3. A text without a leading number gives 0, so callers that must tell "0" from
    // "no number" have to check for digits themselves.
    float leadingNumber (const juce::String& text)
    {
        // Only plain decimal notation: no "inf", "nan" or hexadecimal, so typed text can never
        // produce a non-finite value.
        auto p = text.getCharPointer();
        const double sign = skipSpaceAndSign (p);

        double result = 0.0;
        bool anyDigit = false;
        while (juce::CharacterFunctions::isDigit (*p))
        {
            result = result * 10.0 + (double) (*p - '0');
            anyDigit = true;
            ++p;
        }
        if (*p == '.')
        {
            ++p;
            // Each further digit weighs a tenth of the one before: ".25" adds 0.1 * 2 and then
            // 0.01 * 5.
            double scale = 0.1;
            while (juce::CharacterFunctions::isDigit (*p))
            {
                result += scale * (double) (*p - '0');
                scale *= 0.1;
                anyDigit = true;
                ++p;
            }
        }
        // A lone sign or point is no number. ".5" and "5." both pass, because either side of the
        // point may supply the digit.
        if (! anyDigit)
            return 0.0f;

        if (*p == 'e' || *p == 'E')
        {
            // The exponent is read through a second pointer and counts only if a digit follows, so
            // "2e" or "2 eggs" stays 2 while "1.5e3" becomes 1500.
            auto q = p + 1;
            int expSign = 1;
            if (*q == '-' || *q == '+')
            {
                if (*q == '-')
                    expSign = -1;
                ++q;
            }
            if (juce::CharacterFunctions::isDigit (*q))
            {
                int exponent = 0;
                while (juce::CharacterFunctions::isDigit (*q))
                {
                    // The cap keeps a long row of digits from overflowing the int; 400 is already
                    // beyond the largest power of ten a double can hold.
                    exponent = juce::jmin (400, exponent * 10 + (int) (*q - '0'));
                    ++q;
                }
                result *= std::pow (10.0, expSign * exponent);
            }
        }

        const double value = sign * result;
        if (! std::isfinite (value))
            return sign > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
        // A finite double can still lie outside the range of float, where the cast would be
        // undefined, so it is limited first.
        return (float) juce::jlimit ((double) std::numeric_limits<float>::lowest(),
                                     (double) std::numeric_limits<float>::max(), value);
    }

    // Whole-number counterpart of leadingNumber: "12abc" gives 12, and a text without leading
    // digits gives 0.
    int leadingInteger (const juce::String& text)
    {
        auto p = text.getCharPointer();
        const int sign = skipSpaceAndSign (p);
        long long result = 0;
        while (juce::CharacterFunctions::isDigit (*p))
        {
            // Saturates at 2147483648, one more than the largest int, so that the smallest int can
            // still be reached with a minus sign. The limit below brings the positive case down to
            // 2147483647.
            result = juce::jmin<long long> (1LL << 31, result * 10 + (*p - '0'));
            ++p;
        }
        return (int) juce::jlimit<long long> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), sign * result);
    }

    juce::String fixed (double x, int decimals)
    {
        // The largest float has 39 digits before the point, so with a sign and the seven decimals
        // used at most here it still fits.
        char buffer[64];
        std::snprintf (buffer, sizeof (buffer), "%.*f", decimals, x);
        return buffer;
    }

    // Precision follows size: 0.05 shows as "0.050Hz", 12.3 as "12.30Hz", 440.7 as "440Hz" (cut,
    // not rounded) and 1500 as "1.5kHz".
    juce::String frequency (float hz)
    {
        if (hz > 999.0f)
            return fixed (hz / 1000.0f, 1) + "kHz";
        if (hz < 0.1f)
            return fixed (hz, 3) + "Hz";
        if (hz < 20.0f)
            return fixed (hz, 2) + "Hz";
        return juce::String ((int) hz) + "Hz";
    }
}

namespace
{
    using ParameterText::fixed;
    using ParameterText::frequency;
    using ParameterText::leadingNumber;

    juce::String cut (const juce::String& text, int maximumLength)
    {
        // A length of zero or less means no limit.
        return maximumLength > 0 ? text.substring (0, maximumLength) : text;
    }

    juce::String nameForCallback (const juce::String& name) { return name.substring (0, 50); }

    float dbLevel (float v)
    {
        // Zero and negative levels have no logarithm; they share the -100 dB floor that very small
        // gains are raised to below.
        if (v <= 0.0f)
            return -100.0f;
        return juce::jmax (-100.0f, 20.0f * std::log10 (v));
    }

    // A decibel text to a linear gain. "-inf" (the display of silence) reads back as silence.
    float gainFromDbText (const juce::String& text)
    {
        // Needed because leadingNumber finds no digits in "-inf" and returns 0, which as decibels
        // would mean unity gain instead of silence.
        if (text.trim().startsWithChar ('-') && text.containsIgnoreCase ("inf"))
            return 0.0f;
        const float x = leadingNumber (text);
        // -20 gives 0.1 and 0 gives 1; -100 and anything lower is taken as silence, matching the
        // floor in dbLevel.
        return x > -100.0f ? std::pow (10.0f, x / 20.0f) : 0.0f;
    }

    float frequencyFromText (const juce::String& text)
    {
        const float x = leadingNumber (text);
        // Any "k" in the text scales by a thousand, so "1.5k" and "1.5kHz" both give 1500.
        return text.containsIgnoreCase ("k") ? x * 1000.0f : x;
    }

    juce::String signedOffText (float v)
    {
        // The band of 0.001 around zero absorbs rounding left by the mapping, so the middle still
        // reads "off". Outside it the fraction is cut: 12.7 shows as "+12".
        if (v > 0.001f)
            return "+" + juce::String ((int) v);
        if (v < -0.001f)
            return juce::String ((int) v);
        return "off";
    }

    float signedOffFromText (const juce::String& text)
    {
        const float x = leadingNumber (text);
        // signedOffText cuts towards zero, so a typed 12 that came back from the mapping as
        // 11.99999 would show as "+11". The small push away from zero keeps the typed number on
        // display.
        if (x > 0.0f)
            return x + 0.0001f;
        if (x < 0.0f)
            return x - 0.0001f;
        return 0.0f;
    }

    // Logarithmic mapping between m and M (codes 3 and 4).
    float logFrom0To1 (float m, float M, float p) { return std::exp (std::log (m) + (std::log (M) - std::log (m)) * p); }
    float logTo0To1 (float m, float M, float v)
    {
        // Values at or below zero have no logarithm and go to the bottom of the range. The bounds
        // themselves must be above zero and differ, since both logarithms are taken and their
        // difference is the divisor.
        if (v <= 0.0f)
            return 0.0f;
        return (std::log (v) - std::log (m)) / (std::log (M) - std::log (m));
    }

    juce::String stereoWidthText (float v)
    {
        // The three words need exact values; anything between is a cut percentage, so 0.25 shows
        // as "25%".
        if (v == 0.0f)
            return "mono";
        if (v == 0.5f)
            return "off";
        if (v == 1.0f)
            return "wide";
        return juce::String ((int) (100.0f * v)) + "%";
    }

    juce::String bipolarPercentText (float v)
    {
        // The distance from the middle is doubled to span 100 on each side: 0.75 shows as "+50%"
        // and 0.25 as "-50%". The table row reverses this with 0.5 + 50 / 200 = 0.75.
        if (v > 0.5f)
            return "+" + juce::String ((int) (100.0f * 2.0f * (v - 0.5f))) + "%";
        if (v < 0.5f)
            return "-" + juce::String ((int) (100.0f * (1.0f - 2.0f * v))) + "%";
        return "off";
    }

    juce::String balanceText (float v)
    {
        if (v > 0.0f)
            return juce::String ((int) v) + "R";
        if (v < 0.0f)
            return juce::String ((int) -v) + "L";
        return "Center";
    }

    float balanceFromText (const juce::String& t)
    {
        const float x = leadingNumber (t);
        // The text carries its side as a letter instead of a sign: "30L" gives -30 and "30R" gives
        // 30. "Center" has neither digits nor an L and gives 0.
        return t.containsIgnoreCase ("L") ? -x : x;
    }

    // Code 2: below 1 the gain follows a square law, so unity sits at the middle when the range
    // spans it (0 .. 4 puts silence at 0, unity at 0.5 and x4 at 1).
    float gainFrom0To1 (float s, float e, float p)
    {
        // Three cases: a range from 1 upwards is logarithmic, one ending at or below 1 is a pure
        // square law, and one spanning 1 joins a square law to a straight line at 0.5. For 0 .. 4,
        // p = 0.25 gives (2 * 0.25)^2 = 0.25 and p = 0.75 gives 2 * 3 * 0.25 + 1 = 2.5.
        if (s >= 1.0f)
            return logFrom0To1 (s, e, p);
        if (e <= 1.0f)
            return juce::square ((e - s) * p + s);
        if (p <= 0.5f)
            return juce::square (2.0f * (1.0f - s) * p + s);
        return 2.0f * (e - 1.0f) * (p - 0.5f) + 1.0f;
    }

    // Must take the same cases as gainFrom0To1, or a value would move each time it is converted.
    // For 0 .. 4 a gain of 0.25 has root 0.5 and returns to 0.25, and 2.5 returns to 0.5 / 3 * 1.5
    // + 0.5 = 0.75.
    float gainTo0To1 (float s, float e, float v)
    {
        if (s >= 1.0f)
            return logTo0To1 (s, e, v);
        // A negative gain has no square root: treat it as silence.
        const float root = std::sqrt (juce::jmax (0.0f, v));
        if (e > 1.0f)
            return v <= 1.0f ? (root - s) * 0.5f / (1.0f - s) : 0.5f / (e - 1.0f) * (v - 1.0f) + 0.5f;
        return (root - s) / (e - s);
    }

    // The fourth power gives low frequencies most of the travel: on 20 .. 20000 the middle is
    // 0.0625 * 19980 + 20 = 1268.75.
    float quarticFrom0To1 (float s, float e, float p) { return p * p * p * p * (e - s) + s; }
    // A value below the start would make the base negative, and its fourth root would be NaN; it
    // is raised to zero first.
    float quarticTo0To1 (float s, float e, float v) { return std::pow (juce::jmax (0.0f, (v - s) / (e - s)), 0.25f); }
    float linearFrom0To1 (float s, float e, float p) { return p * (e - s) + s; }
    float linearTo0To1 (float s, float e, float v) { return (v - s) / (e - s); }
    float squareFrom0To1 (float s, float e, float p) { return p * p * (e - s) + s; }
    float squareTo0To1 (float s, float e, float v) { return std::sqrt (juce::jmax (0.0f, (v - s) / (e - s))); }
    // This pair ignores the bounds passed in and has -100 .. 100 built in, so it only suits rows
    // with those fixed bounds: 0.75 gives 50, and 50 gives 150 * 0.005 = 0.75.
    float percentFrom200 (float, float, float p) { return 200.0f * p - 100.0f; }
    float percentTo200 (float, float, float v) { return (v + 100.0f) * 0.005f; }

    using Remap = float (*) (float start, float end, float value);

    // One row per range code, at the code's position. Rows with fixed bounds ignore the minimum
    // and maximum the table gives; rows without remap functions use JUCE's linear mapping.
    struct RangeCodeRow
    {
        RangeCode code;
        bool fixedBounds;
        float start, end;
        // Set both or neither: rangeOf tests only the first and then passes on the two together.
        Remap from0To1, to0To1;
        // Plain function pointers, so a lambda in the table must not capture anything; this also
        // lets the table be constexpr.
        juce::String (*toText) (float plain);
        float (*fromText) (const juce::String& text);
    };

    constexpr RangeCodeRow rangeCodes[numRangeCodes] = {
        { RangeCode::percent, true, 0.0f, 1.0f, nullptr, nullptr,
          [] (float v) { return juce::String ((int) (100.0f * v)) + "%"; },
          [] (const juce::String& t) { return leadingNumber (t) / 100.0f; } },
        { RangeCode::bipolarPercent, true, 0.0f, 1.0f, nullptr, nullptr, bipolarPercentText,
          [] (const juce::String& t) { return 0.5f + leadingNumber (t) / 200.0f; } },
        { RangeCode::gain, false, 0.0f, 0.0f, gainFrom0To1, gainTo0To1,
          [] (float v) -> juce::String { return v == 0.0f ? juce::String ("-inf") : fixed (dbLevel (v), 1) + " dB"; },
          gainFromDbText },
        { RangeCode::decibels, false, 0.0f, 0.0f, logFrom0To1, logTo0To1,
          [] (float v) { return fixed (dbLevel (v), 1) + " dB"; }, gainFromDbText },
        { RangeCode::logFrequency, false, 0.0f, 0.0f, logFrom0To1, logTo0To1, frequency, frequencyFromText },
        { RangeCode::quarticFrequency, false, 0.0f, 0.0f, quarticFrom0To1, quarticTo0To1, frequency, frequencyFromText },
        { RangeCode::signedLinear, false, 0.0f, 0.0f, linearFrom0To1, linearTo0To1,
          [] (float v) { return v > 0.0f ? "+" + fixed (v, 1) : fixed (v, 1); },
          [] (const juce::String& t) { return leadingNumber (t); } },
        { RangeCode::squareLinear, false, 0.0f, 0.0f, squareFrom0To1, squareTo0To1,
          [] (float v) { return fixed (v, 1); },
          [] (const juce::String& t) { return leadingNumber (t); } },
        { RangeCode::balance, true, -100.0f, 100.0f, percentFrom200, percentTo200, balanceText, balanceFromText },
        { RangeCode::stereoWidth, true, 0.0f, 1.0f, nullptr, nullptr, stereoWidthText,
          [] (const juce::String& t) { return leadingNumber (t) / 100.0f; } },
        { RangeCode::signedOff, true, -100.0f, 100.0f, percentFrom200, percentTo200, signedOffText, signedOffFromText },
        // Read literally (v = p on -200 .. 0) every value would snap to 0: the range is mapped
        // linearly over its bounds instead, so the whole span can be reached.
        { RangeCode::negativeOff, true, -200.0f, 0.0f, linearFrom0To1, linearTo0To1, signedOffText, signedOffFromText },
    };

    // rowForCode uses the code as an index, so a row out of place would give parameters another
    // code's curve and texts. The assertion below turns that into a build error.
    constexpr bool rowsSitAtTheirCodes()
    {
        for (int i = 0; i < numRangeCodes; ++i)
            if ((int) rangeCodes[i].code != i)
                return false;
        return true;
    }
    static_assert (rowsSitAtTheirCodes());

    // Codes outside 0 .. 11 are taken to the nearest one.
    const RangeCodeRow& rowForCode (int code)
    {
        return rangeCodes[juce::jlimit (0, numRangeCodes - 1, code)];
    }

    juce::NormalisableRange<float> rangeOf (const RangeCodeRow& row, float m, float M)
    {
        // For rows without fixed bounds, start and end in the table are placeholders and the
        // caller's minimum and maximum count.
        const float start = row.fixedBounds ? row.start : m;
        const float end = row.fixedBounds ? row.end : M;
        if (row.from0To1 == nullptr)
            return { start, end };
        return { start, end, row.from0To1, row.to0To1 };
    }

    // wet := dry + (wet - dry) * m per sample, m from the ramp. At rest fully wet or fully dry the
    // result is exact, whatever the wet side holds.
    void crossfadeTowardsWet (LinearSmoother& s, const float* dryLeft, const float* dryRight, float* wetLeft,
                              float* wetRight, int numSamples) noexcept
    {
        // At rest on either end the formula is skipped, because 0 times an infinite or NaN wet
        // sample would still be NaN. A mix resting between the ends goes on to the loop.
        if (! s.isRamping())
        {
            if (s.targetValue == 1.0f)
                return;
            if (s.targetValue == 0.0f)
            {
                juce::FloatVectorOperations::copy (wetLeft, dryLeft, numSamples);
                juce::FloatVectorOperations::copy (wetRight, dryRight, numSamples);
                return;
            }
        }

        for (int i = 0; i < numSamples; ++i)
        {
            const float m = s.getNextValue();
            // The result replaces the wet samples: dry 0.2, wet 0.6 and m = 0.25 give 0.3. One m
            // serves both channels, so the smoother must be advanced once per sample, not once per
            // channel.
            wetLeft[i] = dryLeft[i] + (wetLeft[i] - dryLeft[i]) * m;
            wetRight[i] = dryRight[i] + (wetRight[i] - dryRight[i]) * m;
        }
    }

    juce::ParameterID withoutSpaces (const juce::ParameterID& id)
    {
        // "Mic Type" gets the ID "MicType", while nameOf keeps the spaces for the display name.
        // Code that looks a parameter up must therefore know which of the two it holds.
        return { id.getParamID().removeCharacters (" "), id.getVersionHint() };
    }

    juce::String nameOf (const juce::ParameterID& id) { return id.getParamID(); }
} // namespace

//==============================================================================
juce::NormalisableRange<float> TorvoParameterFloat::makeRange (int rangeCode, float minimum, float maximum)
{
    return rangeOf (rowForCode (rangeCode), minimum, maximum);
}

TorvoParameterFloat::TorvoParameterFloat (const juce::ParameterID& id, float defaultNormalised,
                                          ParameterChangeCallback callback, int rangeCode, juce::Range<float> minMax)
    : juce::RangedAudioParameter (withoutSpaces (id), nameOf (id))
{
    const auto& row = rowForCode (rangeCode);
    // Range, text functions and callback have to be in place before init, which converts the
    // default through the range and reports it.
    range = rangeOf (row, minMax.getStart(), minMax.getEnd());
    valueToText = [toText = row.toText] (float v, float, int) { return toText (v); };
    textToValue = row.fromText;
    onChange = std::move (callback);
    init (defaultNormalised);
}

TorvoParameterFloat::TorvoParameterFloat (const juce::ParameterID& id, float defaultNormalised,
                                          juce::NormalisableRange<float> r, ValueToText toText,
                                          TextToValue fromText, ParameterChangeCallback callback)
    : juce::RangedAudioParameter (withoutSpaces (id), nameOf (id)),
      range (std::move (r)),
      valueToText (std::move (toText)),
      textToValue (std::move (fromText)),
      onChange (std::move (callback))
{
    if (! valueToText)
    {
        // Without an interval seven decimals are shown. Otherwise the step is multiplied by ten
        // until it is whole: 0.25 becomes 2.5 and then 25, so two decimals are enough. The
        // tolerance allows for steps such as 0.1 that a float cannot hold exactly.
        int decimals = 7;
        if (range.interval > 0.0f)
        {
            decimals = 0;
            for (float step = range.interval; decimals < 7 && std::abs (step - std::round (step)) > 1.0e-6f; step *= 10.0f)
                ++decimals;
        }
        valueToText = [decimals] (float v, float, int maximumLength) { return cut (fixed (v, decimals), maximumLength); };
    }
    if (! textToValue)
        textToValue = [] (const juce::String& t) { return leadingNumber (t); };

    init (defaultNormalised);
}

void TorvoParameterFloat::init (float defaultNormalised)
{
    // Replaced here because limiting does not remove NaN, and setValue would ignore it and leave
    // the smoothers without a first target.
    if (std::isnan (defaultNormalised))
        defaultNormalised = 0.0f;
    const float plain = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, defaultNormalised)));
    value.store (plain);
    defaultValue.store (plain);
    // The callback runs while the object is still being constructed, and again from setValue
    // below, so it must not rely on the parameter being registered anywhere yet.
    if (onChange)
        onChange (nameForCallback (getName (1024)), getValue());
    // Also needed for its side effects: it fills pendingNormalised and marks the smoothers dirty,
    // which the stores above do not.
    setValue (defaultNormalised);
}

float TorvoParameterFloat::getValue() const
{
    // The value is held in plain units, so each read snaps it and converts it back.
    return range.convertTo0to1 (range.snapToLegalValue (value.load (std::memory_order_relaxed)));
}

void TorvoParameterFloat::setValue (float newValue)
{
    // A host or a text parser handing over NaN must not poison the value or the DSP.
    if (std::isnan (newValue))
        return;

    // Keeps the normalised value as it was handed over, before limiting and snapping; it becomes
    // the target of the normalised smoother, while the plain value feeds the other one.
    pendingNormalised.store (newValue, std::memory_order_relaxed);
    const float plain = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, newValue)));
    value.exchange (plain);
    // Raised after both stores with release order, so a thread that sees the flag in syncSmoothers
    // also sees the values.
    smoothersDirty.store (true, std::memory_order_release);

    if (onChange)
        onChange (nameForCallback (getName (1024)), getValue());
}

float TorvoParameterFloat::getDefaultValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (defaultValue.load (std::memory_order_relaxed)));
}

int TorvoParameterFloat::getNumSteps() const
{
    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String TorvoParameterFloat::getText (float x, int maximumLength) const
{
    if (std::isnan (x))
        x = 0.0f;
    const float clamped = juce::jlimit (0.0f, 1.0f, x);
    const float plain = range.snapToLegalValue (range.convertFrom0to1 (clamped));
    // The text function receives the snapped plain value and the normalised one as well; functions
    // from the range code table use only the first.
    return valueToText (plain, x, maximumLength);
}

float TorvoParameterFloat::getValueForText (const juce::String& text) const
{
    float normalised = 0.0f;
    // This interface cannot report failure, so an unreadable text returns the current value and
    // changes nothing.
    return tryGetValueForText (text, normalised) ? normalised : getValue();
}

bool TorvoParameterFloat::tryGetValueForText (const juce::String& text, float& normalised) const
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return false;

    // Texts that stand for a range of values ("DISABLED") or a word ("off") come back to the value
    // that shows them, the current one first.
    const float current = getValue();
    if (getText (current, 1024).trim().equalsIgnoreCase (trimmed))
    {
        normalised = current;
        return true;
    }

    // Only texts with a digit go to the number reader; it would turn an unknown word into 0 and
    // move the parameter.
    if (trimmed.containsAnyOf ("0123456789"))
    {
        float plain = textToValue (trimmed);
        if (std::isnan (plain))
            plain = range.start;
        // Snapping also limits the value to the range, so "500%" on a 0 .. 1 range ends at 1.
        normalised = range.convertTo0to1 (range.snapToLegalValue (plain));
        if (std::isnan (normalised))
            normalised = 0.0f;
        return true;
    }

    // Words are found by trying the display text at 1001 evenly spaced positions; the first match
    // wins. The even step count puts a position exactly on 0.5, where words such as "Center" or
    // the stereo width's "off" are shown. A word shown only between two positions is not found.
    constexpr int wordSearchSteps = 1000;
    for (int i = 0; i <= wordSearchSteps; ++i)
    {
        const float x = (float) i / (float) wordSearchSteps;
        if (getText (x, 1024).trim().equalsIgnoreCase (trimmed))
        {
            normalised = x;
            return true;
        }
    }
    return false;
}

void TorvoParameterFloat::syncSmoothers() noexcept
{
    // The flag is cleared before the values are read. A setValue arriving in between raises it
    // again, so its value is picked up by the next call at the latest.
    if (smoothersDirty.exchange (false, std::memory_order_acquire))
    {
        valueSmoother.setTargetValue (value.load (std::memory_order_relaxed));
        normalisedSmoother.setTargetValue (pendingNormalised.load (std::memory_order_relaxed));
    }
}

void TorvoParameterFloat::resetSmoothers (double sampleRate) noexcept
{
    // Hands over any waiting value first, so the reset works with the newest targets.
    syncSmoothers();
    valueSmoother.reset (sampleRate, LinearSmoother::defaultRampSeconds);
    normalisedSmoother.reset (sampleRate, LinearSmoother::defaultRampSeconds);
}

void TorvoParameterFloat::applyGain (float* left, float* right, int numSamples) noexcept
{
    getValueSmoother().applyGain (left, right, numSamples);
}

void TorvoParameterFloat::applyBalance (float* left, float* right, int numSamples) noexcept
{
    auto& s = getNormalisedSmoother();
    // Only a balance resting exactly in the middle can be skipped; during a ramp every sample has
    // to advance the smoother.
    if (! s.isRamping() && s.targetValue == 0.5f)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const float b = s.getNextValue();
        // Turns down the side opposite to the balance and leaves the other at full level: 0.25
        // halves the right channel, 0.75 halves the left, and 0.5 changes neither.
        if (b < 0.5f)
            right[i] *= 2.0f * b;
        else
            left[i] *= 2.0f * (1.0f - b);
    }
}

void TorvoParameterFloat::mixDryWet (const float* dryLeft, const float* dryRight, float* wetLeft, float* wetRight,
                                     int numSamples) noexcept
{
    // The plain value is used directly as the share of wet signal, so the parameter's range should
    // run from 0 to 1.
    crossfadeTowardsWet (getValueSmoother(), dryLeft, dryRight, wetLeft, wetRight, numSamples);
}

//==============================================================================
TorvoParameterBool::TorvoParameterBool (const juce::ParameterID& id, bool defaultOn, ParameterChangeCallback callback,
                                        juce::StringArray labels)
    : juce::RangedAudioParameter (withoutSpaces (id), nameOf (id)),
      onChange (std::move (callback))
{
    value.store (defaultOn ? 1.0f : 0.0f);
    defaultValue.store (defaultOn ? 1.0f : 0.0f);
    // Index 0 is the text for off and index 1 the text for on. The lambdas below hold their own
    // copies, so they do not depend on the argument's lifetime.
    const juce::String offLabel = labels[0], onLabel = labels[1];
    valueToText = [offLabel, onLabel] (bool v, int) { return v ? onLabel : offLabel; };
    textToValue = [offLabel, onLabel] (const juce::String& text) {
        const auto t = text.toLowerCase();
        for (auto* word : { "on", "yes", "true", "enable", "enabled" })
            if (t == word)
                return true;
        if (t == onLabel)
            return true;
        for (auto* word : { "off", "no", "false", "disable", "disabled" })
            if (t == word)
                return false;
        if (t == offLabel)
            return false;
        // Any other text counts as a number: "0" is off and "2" is on. A word that is no number
        // also reads as off, which is why tryGetValueForText filters the texts first.
        return ParameterText::leadingInteger (t) != 0;
    };
    // The smoother starts where the value is, so a fresh parameter does not ramp in from 0.01.
    valueSmoother.targetValue = valueSmoother.currentValue = value.load();
}

void TorvoParameterBool::setValue (float newValue)
{
    if (std::isnan (newValue))
        return;

    // Stored as given, without limiting or rounding to 0 or 1; getText shows 0.5 and above as on.
    value.exchange (newValue);
    smootherDirty.store (true, std::memory_order_release);

    if (onChange)
        onChange (nameForCallback (getName (1024)), getValue());
}

juce::String TorvoParameterBool::getText (float x, int maximumLength) const
{
    return valueToText (x >= 0.5f, maximumLength);
}

float TorvoParameterBool::getValueForText (const juce::String& text) const
{
    float normalised = 0.0f;
    return tryGetValueForText (text, normalised) ? normalised : getValue();
}

bool TorvoParameterBool::tryGetValueForText (const juce::String& text, float& normalised) const
{
    // A value between the ends shows as one of them; its own text keeps it where it is.
    const auto t = text.trim().toLowerCase();
    // Without this, a value of 0.7 shown by its on label would jump to 1 when that same label is
    // read back.
    if (t.isNotEmpty() && t == getText (getValue(), 64).toLowerCase())
    {
        normalised = getValue();
        return true;
    }
    bool readable = t.containsAnyOf ("0123456789") || t == getText (0.0f, 64).toLowerCase() || t == getText (1.0f, 64).toLowerCase();
    for (auto* word : { "on", "yes", "true", "enable", "enabled", "off", "no", "false", "disable", "disabled" })
        readable = readable || t == word;
    // textToValue has no way to say "unknown", so a text like "maybe" would otherwise switch the
    // parameter off.
    if (! readable)
        return false;
    normalised = textToValue (t) ? 1.0f : 0.0f;
    return true;
}

void TorvoParameterBool::syncSmoother() noexcept
{
    // Same order as in the float parameter: clear the flag, then read, so a change made in between
    // is not lost.
    if (smootherDirty.exchange (false, std::memory_order_acquire))
        valueSmoother.setTargetValue (value.load (std::memory_order_relaxed));
}

void TorvoParameterBool::resetSmoothers (double sampleRate) noexcept
{
    syncSmoother();
    valueSmoother.reset (sampleRate, LinearSmoother::defaultRampSeconds);
}

void TorvoParameterBool::crossfadeEnable (const float* dryLeft, const float* dryRight, float* wetLeft, float* wetRight,
                                          int numSamples) noexcept
{
    // Off leaves the dry signal in the wet buffers and on keeps the processed one; a switch fades
    // between them over the smoother's ramp.
    crossfadeTowardsWet (getValueSmoother(), dryLeft, dryRight, wetLeft, wetRight, numSamples);
}

//==============================================================================
TorvoParameterChoice::TorvoParameterChoice (const juce::ParameterID& id, float defaultNormalised,
                                            ParameterChangeCallback callback, juce::StringArray texts)
    : juce::RangedAudioParameter (withoutSpaces (id), nameOf (id)),
      choices (std::move (texts)),
      onChange (std::move (callback))
{
    numChoices = choices.size();
    // The plain value is the index, from 0 to the last choice. With five choices the end is 4, so
    // 0.6 becomes 2.4, snaps to 2 and reads back as 0.5. An empty list gives an end of 0, which
    // the conversion back guards against dividing by.
    const float e = (float) juce::jmax (0, numChoices - 1);
    range = juce::NormalisableRange<float> (
        0.0f, e,
        [] (float, float end, float p) { return juce::jlimit (0.0f, end, end * p); },
        [] (float, float end, float v) { return end > 0.0f ? juce::jlimit (0.0f, 1.0f, v / end) : 0.0f; },
        [] (float start, float end, float v) { return std::nearbyint (juce::jlimit (start, end, v)); });
    range.interval = 1.0f;

    // Captures this, so the parameter must stay at its address. The lock is held until the text
    // has been copied, because replaceChoiceTexts may swap the list on another thread.
    valueToText = [this] (int index, int) {
        const juce::SpinLock::ScopedLockType lock (choicesLock);
        return choices[index];
    };
    textToValue = [this] (const juce::String& text) {
        const juce::SpinLock::ScopedLockType lock (choicesLock);
        // Needs an exact match including case, and returns -1 when there is none.
        return choices.indexOf (text);
    };

    if (std::isnan (defaultNormalised))
        defaultNormalised = 0.0f;
    const float index = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, defaultNormalised)));
    // Unlike the float parameter, the default is stored without calling the callback.
    value.store (index);
    defaultValue.store (index);
}

float TorvoParameterChoice::getValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (value.load (std::memory_order_relaxed)));
}

void TorvoParameterChoice::setValue (float newValue)
{
    if (std::isnan (newValue))
        return;

    // What is stored is a whole index, so the value reported to the callback below may differ from
    // the one passed in.
    value.exchange (range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, newValue))));

    if (onChange)
        onChange (nameForCallback (getName (1024)), getValue());
}

float TorvoParameterChoice::getDefaultValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (defaultValue.load (std::memory_order_relaxed)));
}

juce::String TorvoParameterChoice::getText (float x, int maximumLength) const
{
    if (std::isnan (x))
        x = 0.0f;
    const int index = (int) range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, x)));
    return valueToText (index, maximumLength);
}

float TorvoParameterChoice::getValueForText (const juce::String& text) const
{
    float normalised = 0.0f;
    return tryGetValueForText (text, normalised) ? normalised : getValue();
}

bool TorvoParameterChoice::tryGetValueForText (const juce::String& text, float& normalised) const
{
    // Several entries may share a text ("none"): the current one reads back to itself.
    const float current = getValue();
    if (text.isNotEmpty() && getText (current, 1024) == text)
    {
        normalised = current;
        return true;
    }
    const int index = textToValue (text);
    // The index is tested before the conversion, since snapping would quietly turn -1 into the
    // first choice.
    if (index < 0)
        return false;
    normalised = range.convertTo0to1 (range.snapToLegalValue ((float) index));
    return true;
}

// Gives callers one way to read text that can fail, whatever the parameter's type, unlike
// getValueForText, which falls back to the current value.
bool tryValueForText (const juce::AudioProcessorParameter& parameter, const juce::String& text, float& normalised)
{
    if (auto* f = dynamic_cast<const TorvoParameterFloat*> (&parameter))
        return f->tryGetValueForText (text, normalised);
    if (auto* b = dynamic_cast<const TorvoParameterBool*> (&parameter))
        return b->tryGetValueForText (text, normalised);
    if (auto* c = dynamic_cast<const TorvoParameterChoice*> (&parameter))
        return c->tryGetValueForText (text, normalised);
    // Other parameter types offer no failure result, so here only a blank text can be refused.
    if (text.trim().isEmpty())
        return false;
    normalised = parameter.getValueForText (text);
    return true;
}

int TorvoParameterChoice::getIndex() const noexcept
{
    return (int) std::nearbyint (value.load (std::memory_order_relaxed));
}

juce::StringArray TorvoParameterChoice::getChoices() const
{
    // Returns a copy made under the lock, so the caller can keep it while the texts are replaced.
    const juce::SpinLock::ScopedLockType lock (choicesLock);
    return choices;
}

void TorvoParameterChoice::replaceChoiceTexts (const juce::StringArray& newTexts)
{
    // The number of choices is fixed, because the range was built from it. With five choices,
    // three new texts are padded with two blanks and seven lose their last two. The selected index
    // stays, so its text may change.
    juce::StringArray texts (newTexts);
    while (texts.size() < numChoices)
        texts.add ({});
    texts.removeRange (numChoices, texts.size() - numChoices);
    // Taken only for the swap, since others may be spinning on it. The old texts end up in the
    // local list, which was declared before the lock and is therefore freed after its release.
    const juce::SpinLock::ScopedLockType lock (choicesLock);
    choices.swapWith (texts);
}

} // namespace torvo
