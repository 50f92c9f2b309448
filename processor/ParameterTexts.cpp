#include "processor/ParameterTexts.h"
#include "processor/DriveTypes.h"

#include "dsp/ConvolverEngine.h"
#include "dsp/RadioTelecom.h"
#include "dsp/WaveshaperEffects.h"

#include <cmath>

namespace
{
using torvo::ParameterText::fixed;
using torvo::ParameterText::leadingInteger;
using torvo::ParameterText::leadingNumber;

// Square roots and logarithms of typed numbers: a negative entry ("-5ms") clamps to the bottom of
// the range instead of turning into NaN.
float safeSqrt (float x) { return std::sqrt (juce::jmax (0.0f, x)); }

float clamp01 (float x) { return juce::jlimit (0.0f, 1.0f, x); }

OwnTexts irPitch (const OwnTextContext& ctx)
{
    auto semitones = ctx.pitchUnit;
    return {
        // The pitch moves by the inverse of the engine's length factor: shown as that factor with
        // the direction's sign, or in semitones.
        [semitones] (float p, float, int) -> juce::String {
            if (p == 0.5f)
                return "off";
            const bool st = semitones() != 0;
            const double factor = torvo::ConvolverEngine::lengthFactorForPitch (p);
            const double shift = factor < 1.0 ? 1.0 / factor : factor;
            const juce::String sign = p > 0.5f ? "+" : "-";
            return st ? sign + fixed (12.0 * std::log2 (shift), 2) + "st" : sign + fixed (shift, 2) + "x";
        },
        [semitones] (const juce::String& text) -> float {
            const float s = leadingNumber (text);
            // Above the centre the factor is 1.5 − p, below it 8 − 14p.
            auto fromShift = [] (double shift, bool up) {
                return up ? clamp01 ((float) (1.5 - 1.0 / shift)) : clamp01 ((float) ((8.0 - shift) / 14.0));
            };
            if (semitones() != 0)
            {
                if (s == 0.0f)
                    return 0.5f;
                return fromShift (std::pow (2.0, juce::jmin (std::abs (s), 48.0f) / 12.0), s > 0.0f);
            }
            if (std::abs (s) < 1.0f)
                return 0.5f;
            return fromShift (std::abs (s), s > 0.0f);
        }
    };
}

// Times shown in milliseconds on a square law: m = scaleMs * p^2.
OwnTexts echoTime (bool spaceBeforeSec)
{
    return {
        [spaceBeforeSec] (float p, float, int) -> juce::String {
            if (p >= 1.0f)
                return spaceBeforeSec ? "1 sec" : "1sec";
            const float m = 1000.0f * p * p;
            if (m < 1.0f)
                return fixed (m, 2) + "ms";
            return juce::String ((int) m) + "ms";
        },
        [] (const juce::String& text) -> float {
            if (text.contains ("sec"))
                return 1.0f;
            return clamp01 (safeSqrt (leadingNumber (text) / 1000.0f));
        }
    };
}

OwnTexts release()
{
    return {
        [] (float p, float, int) -> juce::String {
            const float m = 10000.0f * p * p;
            if (m < 1.0f)
                return fixed (m, 2) + "ms";
            if (m < 1000.0f)
                return juce::String ((int) m) + "ms";
            return fixed (m / 1000.0f, 1) + "sec";
        },
        [] (const juce::String& text) -> float {
            // The display switches to seconds from one second up; read such a text back as seconds.
            const float ms = text.contains ("sec") ? leadingNumber (text) * 1000.0f : leadingNumber (text);
            return clamp01 (safeSqrt (ms / 10000.0f));
        }
    };
}

OwnTexts noisePitch (const OwnTextContext& ctx)
{
    auto semitones = ctx.pitchUnit;
    return {
        [semitones] (float p, float, int) -> juce::String {
            const double ratio = noisePitchRatio (p);
            if (semitones() != 0)
                return (ratio >= 1.0 ? "+" : "") + fixed (12.0 * std::log2 (ratio), 2) + "st";
            // Slower playback shows as the factor it divides by: -2.00x is half speed.
            return ratio >= 1.0 ? "+" + fixed (ratio, 2) + "x" : "-" + fixed (1.0 / ratio, 2) + "x";
        },
        [semitones] (const juce::String& text) -> float {
            const float x = leadingNumber (text);
            double ratio = 1.0;
            if (semitones() != 0)
                ratio = std::pow (2.0, juce::jlimit (-12.0f, 12.0f, x) / 12.0);
            else
                ratio = x >= 0.0f ? (double) x : 1.0 / juce::jmax (1.0, (double) -x);
            ratio = juce::jlimit (0.5, 2.0, ratio);
            return clamp01 ((float) (ratio >= 1.0 ? ratio / 2.0 : ratio - 0.5));
        }
    };
}

OwnTexts mix (const OwnTextContext& ctx)
{
    auto enabled = ctx.useMixControl;
    return {
        [enabled] (float p, float, int) -> juce::String {
            if (! enabled())
                return "DISABLED";
            return juce::String ((int) (100.0f * p)) + "%";
        },
        [] (const juce::String& text) { return clamp01 (leadingNumber (text) / 100.0f); }
    };
}

// A drive knob's value as the current type shows it (the type's row says how).
juce::String driveKnobText (DriveType::KnobText text, float p)
{
    using DriveType::KnobText;
    switch (text)
    {
        case KnobText::bits:        return juce::String (torvo::SimpleCrusher::bitsForControl (p)) + "Bit";
        case KnobText::holdFactor:  return juce::String (torvo::SimpleCrusher::holdForControl (p)) + "x";
        case KnobText::fftSize:     return juce::String (1 << (5 + (int) (7.0f * p)));
        case KnobText::thresholdDb: return fixed (torvo::RadioGate::thresholdDbForParameter (p), 1) + "dB";
        case KnobText::lossPercent: return juce::String ((int) (90.0f * p)) + "%";
        case KnobText::percent:     break;
    }
    return juce::String ((int) (100.0f * p)) + "%";
}

// Every special display reads back as it is written, so a typed value lands where the display
// would show it.
float driveKnobValue (DriveType::KnobText kind, const juce::String& text)
{
    using DriveType::KnobText;
    switch (kind)
    {
        case KnobText::bits:
            // Half a step in, so the crusher's whole-step rounding lands on the typed word length.
            return clamp01 ((24.5f - (float) juce::jlimit (2, 24, leadingInteger (text))) / 22.0f);
        case KnobText::holdFactor:
        {
            int n = leadingInteger (text);
            n = n <= 0 ? 1 : juce::jmin (n, 50);
            return clamp01 ((float) (n - 1) / 49.0f);
        }
        case KnobText::fftSize:
        {
            const int n = juce::jmax (1, leadingInteger (text));
            return clamp01 ((std::log2 ((float) n) - 5.0f) / 7.0f);
        }
        case KnobText::thresholdDb: return safeSqrt (clamp01 (1.0f + leadingNumber (text) / 50.0f));
        case KnobText::lossPercent: return clamp01 (leadingNumber (text) / 90.0f);
        case KnobText::percent:     break;
    }
    return clamp01 (leadingNumber (text) / 100.0f);
}

// "Drive Parameter 1" (knob 0) or "2" (knob 1), shown as the current drive type's row says.
OwnTexts driveKnob (const OwnTextContext& ctx, int knob)
{
    auto type = ctx.driveType;
    return {
        [type, knob] (float p, float, int) { return driveKnobText (DriveType::knobText (type(), knob), p); },
        [type, knob] (const juce::String& text) { return driveKnobValue (DriveType::knobText (type(), knob), text); }
    };
}
} // namespace

OwnTexts makeOwnTexts (ParameterTexts kind, const OwnTextContext& context)
{
    switch (kind)
    {
        case ParameterTexts::irPitch:    return irPitch (context);
        case ParameterTexts::echoTime:   return echoTime (false);
        case ParameterTexts::attack:     return echoTime (true);
        case ParameterTexts::release:    return release();
        case ParameterTexts::noisePitch: return noisePitch (context);
        case ParameterTexts::mix:        return mix (context);
        case ParameterTexts::drive1:     return driveKnob (context, 0);
        case ParameterTexts::drive2:     return driveKnob (context, 1);
        default: break;
    }
    return {};
}
