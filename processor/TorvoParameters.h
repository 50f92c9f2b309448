#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

#include "dsp/EnableControl.h"
#include "dsp/LinearSmoother.h"
#include "processor/RangeCodes.h"

namespace torvo
{

// Called with the parameter's name (at most 50 characters) and its normalised value on the thread
// that changed the parameter.
using ParameterChangeCallback = std::function<void (const juce::String& name, float normalisedValue)>;

// Text helpers shared by the parameters' own text functions.
namespace ParameterText
{
    // The text's leading decimal number ("12.5 dB" gives 12.5); 0 when it does not start with one.
    float leadingNumber (const juce::String& text);
    // The text's leading whole number ("7 bits" gives 7); 0 when it does not start with one.
    int leadingInteger (const juce::String& text);
    // x printed with exactly d decimals.
    juce::String fixed (double x, int decimals);
    // 440 gives "440Hz", 1500 gives "1.5kHz".
    juce::String frequency (float hz);
}

// Cross-thread hand-over used by all parameter kinds: setValue may run on any thread, while the
// smoothers are advanced only by the audio thread. setValue publishes the new targets and raises
// a flag; the audio thread applies them the next time it touches the smoothers.
//
// Threads: setValue, getValue, getText on any thread; the smoother accessors and the chain stages
// on the audio thread; resetSmoothers in preparation while processing is stopped.
class TorvoParameterFloat : public juce::RangedAudioParameter
{
public:
    using ValueToText = std::function<juce::String (float plainValue, float normalisedValue, int maximumLength)>;
    using TextToValue = std::function<float (const juce::String& text)>;

    TorvoParameterFloat (const juce::ParameterID& id, float defaultNormalised, ParameterChangeCallback onChange,
                         int rangeCode, juce::Range<float> minMax);
    TorvoParameterFloat (const juce::ParameterID& id, float defaultNormalised, juce::NormalisableRange<float> range,
                         ValueToText valueToText, TextToValue textToValue, ParameterChangeCallback onChange);

    static juce::NormalisableRange<float> makeRange (int rangeCode, float minimum, float maximum);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    // Unreadable text leaves the current value: a host's text entry of "" or a word that names no
    // value must not move the parameter.
    float getValueForText (const juce::String& text) const override;
    // False for text that names no value; otherwise the normalised value it names. A text the
    // current value shows reads back to the current value.
    bool tryGetValueForText (const juce::String& text, float& normalised) const;
    bool isMetaParameter() const override { return false; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    float getPlainValue() const noexcept { return value.load (std::memory_order_relaxed); }
    float getDefaultPlainValue() const noexcept { return defaultValue.load (std::memory_order_relaxed); }
    // The Init preset turns its values into the defaults.
    void setDefaultPlainValue (float plain) noexcept { defaultValue.store (plain, std::memory_order_relaxed); }
    float snapPlain (float plain) const { return range.snapToLegalValue (plain); }

    // Audio thread.
    LinearSmoother& getValueSmoother() noexcept { syncSmoothers(); return valueSmoother; }
    LinearSmoother& getNormalisedSmoother() noexcept { syncSmoothers(); return normalisedSmoother; }
    void applyGain (float* left, float* right, int numSamples) noexcept;
    void applyBalance (float* left, float* right, int numSamples) noexcept;
    void mixDryWet (const float* dryLeft, const float* dryRight, float* wetLeft, float* wetRight, int numSamples) noexcept;

    // Preparation: re-times both smoothers to the host rate (10 ms) and snaps them to their targets.
    void resetSmoothers (double sampleRate) noexcept;

private:
    void init (float defaultNormalised);
    void syncSmoothers() noexcept;

    juce::NormalisableRange<float> range;
    std::atomic<float> value { 0.0f };
    std::atomic<float> defaultValue { 0.0f };
    ValueToText valueToText;
    TextToValue textToValue;
    ParameterChangeCallback onChange;

    std::atomic<float> pendingNormalised { 0.01f };
    std::atomic<bool> smoothersDirty { false };
    LinearSmoother valueSmoother;
    LinearSmoother normalisedSmoother;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoParameterFloat)
};

class TorvoParameterBool final : public juce::RangedAudioParameter,
                                 public EnableControl
{
public:
    using ValueToText = std::function<juce::String (bool value, int maximumLength)>;
    using TextToValue = std::function<bool (const juce::String& text)>;

    TorvoParameterBool (const juce::ParameterID& id, bool defaultValue, ParameterChangeCallback onChange,
                        juce::StringArray labels);

    float getValue() const override { return value.load (std::memory_order_relaxed); }
    void setValue (float newValue) override;
    float getDefaultValue() const override { return defaultValue.load (std::memory_order_relaxed); }
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    // Unreadable text leaves the current value: a host's text entry of "" or a word that names no
    // value must not move the parameter.
    float getValueForText (const juce::String& text) const override;
    // False for text that names no value; otherwise the normalised value it names. A text the
    // current value shows reads back to the current value.
    bool tryGetValueForText (const juce::String& text, float& normalised) const;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    bool isOn() const noexcept { return getValue() >= 0.5f; }
    void setDefaultPlainValue (float v) noexcept { defaultValue.store (v >= 0.5f ? 1.0f : 0.0f, std::memory_order_relaxed); }

    // Audio thread: the 0 … 1 ramp that enable crossfades read.
    LinearSmoother& getValueSmoother() noexcept override { syncSmoother(); return valueSmoother; }
    void crossfadeEnable (const float* dryLeft, const float* dryRight, float* wetLeft, float* wetRight, int numSamples) noexcept;

    void resetSmoothers (double sampleRate) noexcept;

private:
    void syncSmoother() noexcept;

    juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
    std::atomic<float> value { 0.0f };
    std::atomic<float> defaultValue { 0.0f };
    ValueToText valueToText;
    TextToValue textToValue;
    ParameterChangeCallback onChange;

    std::atomic<bool> smootherDirty { false };
    LinearSmoother valueSmoother;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoParameterBool)
};

class TorvoParameterChoice : public juce::RangedAudioParameter
{
public:
    using ValueToText = std::function<juce::String (int index, int maximumLength)>;
    using TextToValue = std::function<int (const juce::String& text)>;

    TorvoParameterChoice (const juce::ParameterID& id, float defaultNormalised, ParameterChangeCallback onChange,
                          juce::StringArray choices);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override { return juce::jmax (1, numChoices); }
    bool isDiscrete() const override { return true; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    // Unreadable text leaves the current value: a host's text entry of "" or a word that names no
    // value must not move the parameter.
    float getValueForText (const juce::String& text) const override;
    // False for text that names no value; otherwise the normalised value it names. A text the
    // current value shows reads back to the current value.
    bool tryGetValueForText (const juce::String& text, float& normalised) const;
    bool isAutomatable() const override { return automatable; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    // The choice index, taken to the nearest integer.
    int getIndex() const noexcept;
    float getPlainValue() const noexcept { return value.load (std::memory_order_relaxed); }
    void setDefaultPlainValue (float index) noexcept { defaultValue.store (range.snapToLegalValue (index), std::memory_order_relaxed); }
    int getNumChoices() const noexcept { return numChoices; }

    // Message thread. The number of choices is fixed at construction; a replacement list only
    // renames them (shorter lists are padded with empty texts).
    juce::StringArray getChoices() const;
    void replaceChoiceTexts (const juce::StringArray& newTexts);

private:
    juce::StringArray choices;
    int numChoices = 0;
    juce::NormalisableRange<float> range;
    std::atomic<float> value { 0.0f };
    std::atomic<float> defaultValue { 0.0f };
    ValueToText valueToText;
    TextToValue textToValue;
    ParameterChangeCallback onChange;
    bool automatable = true;
    juce::SpinLock choicesLock; // message thread vs. host text queries; never taken on the audio thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoParameterChoice)
};

// The parameter classes' tryGetValueForText for any parameter; other parameter types read every
// text that is not empty.
bool tryValueForText (const juce::AudioProcessorParameter& parameter, const juce::String& text, float& normalised);

} // namespace torvo
