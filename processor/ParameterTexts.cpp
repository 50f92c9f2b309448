#include "processor/ParameterTexts.h"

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
        [semitones] (float p, float, int) -> juce::String {
            if (p == 0.5f)
                return "off";
            const bool st = semitones() != 0;
            if (p > 0.5f)
            {
                const double u = 1.01 + 1.98 * (p - 0.5);
                return st ? "+" + fixed (12.0 * std::log2 (u), 2) + "st" : "+" + fixed (u, 2) + "x";
            }
            const double w = 1.01 - 13.98 * (p - 0.5);
            return st ? "-" + fixed (12.0 * std::log2 (w), 2) + "st" : "-" + fixed (w, 2) + "x";
        },
        [semitones] (const juce::String& text) -> float {
            const float s = leadingNumber (text);
            if (semitones() != 0)
            {
                if (s > 0.0f)
                    return clamp01 ((std::pow (2.0f, juce::jmin (s, 48.0f) / 12.0f) - 1.01f) / 1.98f + 0.5f);
                if (s < 0.0f)
                    return clamp01 (0.5f - (std::pow (2.0f, juce::jmin (-s, 48.0f) / 12.0f) - 1.01f) / 13.98f);
                return 0.5f;
            }
            if (s >= 1.0f)
                return clamp01 ((s - 1.0f) * 0.5f + 0.5f);
            return clamp01 ((s + 1.0f) / 14.0f + 0.5f);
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
            const double b = 2.0 * (p - 0.5);
            if (semitones() != 0)
                return (p >= 0.5f ? "+" : "") + fixed (12.0 * b, 2) + "st";
            return p >= 0.5f ? "+" + fixed (b + 1.0, 2) + "x" : fixed (b - 1.0, 2) + "x";
        },
        [semitones] (const juce::String& text) -> float {
            const float x = leadingNumber (text);
            if (semitones() != 0)
                return clamp01 (0.5f + juce::jlimit (-12.0f, 12.0f, x / 12.0f) / 2.0f);
            // The ratio display writes +1.00x … +2.00x above the centre and -2.00x … -1.00x below.
            const float b = x >= 0.0f ? x - 1.0f : x + 1.0f;
            return clamp01 (0.5f + juce::jlimit (-1.0f, 1.0f, b) / 2.0f);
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
constexpr const char* bitsType = "Bit Crusher";
constexpr const char* holdType = "Bit Crusher";
constexpr const char* fftTypeA = "Quantization";
constexpr const char* fftTypeB = "Robotization";
constexpr const char* thresholdType = "Radio Gate";
constexpr const char* lossType = "VoIP";

bool isType (const juce::String& current, const char* name) { return current.equalsIgnoreCase (name); }

OwnTexts drive1 (const OwnTextContext& ctx)
{
    auto type = ctx.driveType;
    return {
        [type] (float p, float, int) -> juce::String {
            if (isType (type(), bitsType))
                return juce::String ((int) (24.0f - 22.0f * p)) + "Bit";
            return juce::String ((int) (100.0f * p)) + "%";
        },
        [type] (const juce::String& text) -> float {
            if (isType (type(), bitsType))
                return clamp01 ((24.0f - (float) juce::jlimit (2, 24, leadingInteger (text))) / 22.0f);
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
                return juce::String ((int) (1.0f + 49.0f * p)) + "x";
            if (isType (t, fftTypeA) || isType (t, fftTypeB))
                return juce::String (1 << (5 + (int) (7.0f * p)));
            if (isType (t, thresholdType))
                return fixed (-50.0 * (1.0 - p), 1) + "dB";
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
                return clamp01 (1.0f + leadingNumber (text) / 50.0f);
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
