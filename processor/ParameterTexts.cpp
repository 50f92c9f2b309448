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

// The drive types whose parameters show in units of their own.
constexpr const char* bitsType = DriveType::table[DriveType::bitCrusher].name;
constexpr const char* holdType = DriveType::table[DriveType::bitCrusher].name;
constexpr const char* fftTypeA = DriveType::table[DriveType::quantization].name;
constexpr const char* fftTypeB = DriveType::table[DriveType::robotization].name;
constexpr const char* thresholdType = DriveType::table[DriveType::radioGate].name;
constexpr const char* lossType = DriveType::table[DriveType::voip].name;

bool isType (const juce::String& current, const char* name) { return current.equalsIgnoreCase (name); }

OwnTexts drive1 (const OwnTextContext& ctx)
{
    auto type = ctx.driveType;
    return {
        [type] (float p, float, int) -> juce::String {
            if (isType (type(), bitsType))
                return juce::String (torvo::SimpleCrusher::bitsForControl (p)) + "Bit";
            return juce::String ((int) (100.0f * p)) + "%";
        },
        [type] (const juce::String& text) -> float {
            // Half a step in, so the crusher's whole-step rounding lands on the typed word length.
            if (isType (type(), bitsType))
                return clamp01 ((24.5f - (float) juce::jlimit (2, 24, leadingInteger (text))) / 22.0f);
            return clamp01 (leadingNumber (text) / 100.0f);
        }
    };
}

OwnTexts drive2 (const OwnTextContext& ctx)
{
    auto type = ctx.driveType;
    return {
        [type] (float p, float, int) -> juce::String {
            const auto t = type();
            if (isType (t, holdType))
                return juce::String (torvo::SimpleCrusher::holdForControl (p)) + "x";
            if (isType (t, fftTypeA) || isType (t, fftTypeB))
                return juce::String (1 << (5 + (int) (7.0f * p)));
            if (isType (t, thresholdType))
                return fixed (torvo::RadioGate::thresholdDbForParameter (p), 1) + "dB";
            if (isType (t, lossType))
                return juce::String ((int) (90.0f * p)) + "%";
            return juce::String ((int) (100.0f * p)) + "%";
        },
        [type] (const juce::String& text) -> float {
            const auto t = type();
            // Every special display reads back as it is written, so a typed value lands where the
            // display would show it.
            if (isType (t, holdType))
            {
                int n = leadingInteger (text);
                n = n <= 0 ? 1 : juce::jmin (n, 50);
                return clamp01 ((float) (n - 1) / 49.0f);
            }
            if (isType (t, fftTypeA) || isType (t, fftTypeB))
            {
                const int n = juce::jmax (1, leadingInteger (text));
                return clamp01 ((std::log2 ((float) n) - 5.0f) / 7.0f);
            }
            if (isType (t, thresholdType))
                return safeSqrt (clamp01 (1.0f + leadingNumber (text) / 50.0f));
            if (isType (t, lossType))
                return clamp01 (leadingNumber (text) / 90.0f);
            return clamp01 (leadingNumber (text) / 100.0f);
        }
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
        case ParameterTexts::drive1:     return drive1 (context);
        case ParameterTexts::drive2:     return drive2 (context);
        default: break;
    }
    return {};
}
