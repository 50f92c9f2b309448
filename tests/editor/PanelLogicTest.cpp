/*
 * Checks the rules behind the panels without opening a window: captions by drive type, the
 * gestures a host hears around an edit, the hand-over of a recalled snapshot, parameter lookup,
 * and which controls are dimmed or shown. Tests that need parameters build their own processor, so
 * nothing carries over between them. The snapshot test also depends on the message loop, since the
 * recall happens only when messages are dispatched.
 */
#include <gtest/gtest.h>

#include "editor/ProcessorView.h"
#include "editor/panels/DriveCaptions.h"
#include "editor/panels/PanelState.h"
#include "processor/KlangmorAudioProcessor.h"
#include "toolkit/widgets/ParameterWrites.h"

#include <string>
#include <vector>

namespace
{
// Records what a host would see of one parameter: gesture starts and ends and value changes.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    // Listening lasts exactly as long as the log does, so the parameter must outlive it. The tests
    // put each log in its own block to end it before the next one starts.
    explicit GestureLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureLog() override { parameter.removeListener (this); }

    // std::to_string writes six decimals, so 0.2 becomes "0.200000" and the first four characters
    // give "0.20". The value is cut, not rounded, which is enough for the normalised values used
    // here.
    void parameterValueChanged (int, float value) override { events.push_back ("set " + std::to_string (value).substr (0, 4)); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
    std::vector<std::string> events;
};

// Turns the events into one string, so a single comparison covers their order, their number and
// their values. An empty log gives an empty string.
std::string joined (const std::vector<std::string>& events)
{
    std::string s;
    for (const auto& e : events)
        s += (s.empty() ? "" : ", ") + e;
    return s;
}
} // namespace

// Every drive type against the caption table of the design, with the section title that
// switches at Bit Crusher, the first degradation.
TEST (DriveCaptions, EachTypeNamesItsKnobsAndGroup)
{
    KlangmorAudioProcessor processor;
    auto& type = processor.choiceParam (ParamIndex::DriveType);

    struct Row { const char* typeName; const char* first; const char* second; const char* title; };
    const Row rows[] = {
        { "Carbon Mic", "AMOUNT", "GAIN", "DISTORTION" },     { "Classic", "AMOUNT", "GAIN", "DISTORTION" },
        { "Diode Clipper", "AMOUNT", "GAIN", "DISTORTION" },  { "Foldover", "AMOUNT", "GAIN", "DISTORTION" },
        { "Soft Drive", "AMOUNT", "GAIN", "DISTORTION" },     { "Tape", "AMOUNT", "PRE EMPH.", "DISTORTION" },
        { "Valve", "AMOUNT", "TONE", "DISTORTION" },          { "Bit Crusher", "BITS", "DOWNSAMPLE", "DEGRADATION" },
        { "Clicks", "AMOUNT", "RATE", "DEGRADATION" },        { "Drops", "AMOUNT", "RATE", "DEGRADATION" },
        { "GSM", "AMOUNT", "ERRORS", "DEGRADATION" },         { "Interference", "AMOUNT", "ERRORS", "DEGRADATION" },
        { "Quantization", "AMOUNT", "FFT SIZE", "DEGRADATION" }, { "Radio Gate", "SMOOTHNESS", "THRESHOLD", "DEGRADATION" },
        { "Robotization", "AMOUNT", "FFT SIZE", "DEGRADATION" }, { "Telecom", "AMOUNT", "TONE", "DEGRADATION" },
        { "VoIP", "AMOUNT", "LOSS", "DEGRADATION" },          { "Warble", "AMOUNT", "RATE", "DEGRADATION" },
    };
    // Both sizes are asserted before the loop, because it indexes the rows and the choices up to
    // typeCount and a shorter table would be read past its end.
    ASSERT_EQ (std::size (rows), (size_t) DriveCaptions::typeCount);
    ASSERT_EQ (type.getNumChoices(), DriveCaptions::typeCount);
    for (int i = 0; i < DriveCaptions::typeCount; ++i)
    {
        SCOPED_TRACE (rows[i].typeName);
        // The table's order is the parameter's choice order.
        EXPECT_EQ (type.getChoices()[i], juce::String (rows[i].typeName));
        const auto captions = DriveCaptions::captionsFor (i, DriveCaptions::initial);
        EXPECT_STREQ (captions.first, rows[i].first);
        EXPECT_STREQ (captions.second, rows[i].second);
        // Bit Crusher is row 7, so types 0 to 6 expect DISTORTION and 7 to 17 expect DEGRADATION.
        EXPECT_STREQ (DriveCaptions::titleFor (i), rows[i].title);
    }

    // An index outside the list keeps whatever is shown.
    const DriveCaptions::KnobCaptions shown { "BITS", "DOWNSAMPLE" };
    // With 18 types, 18 is the first index past the end and -1 the last one before the start; both
    // must return the pair passed in.
    EXPECT_STREQ (DriveCaptions::captionsFor (18, shown).first, "BITS");
    EXPECT_STREQ (DriveCaptions::captionsFor (-1, shown).second, "DOWNSAMPLE");
}

// The host sees exactly one gesture around a button's, box's or caption's write, and one around
// a whole knob drag however many values it passes; unbound widgets write nothing.
TEST (ParameterWrites, OneGesturePerEdit)
{
    KlangmorAudioProcessor processor;
    auto* enable = processor.getParameterAt (ParamIndex::DriveEnable);
    auto* cutoff = processor.getParameterAt (ParamIndex::FilterCutoff);

    {
        GestureLog log (*enable);
        // The false state is written as 0.00, which is the value expected in the log.
        ParameterWrites::writeOnce (enable, ParameterWrites::toggleValue (false));
        EXPECT_EQ (joined (log.events), "begin, set 0.00, end");
    }
    {
        GestureLog log (*cutoff);
        // The drag is opened and closed by separate calls, with any number of writes between them;
        // the three values here must share one begin and one end.
        ParameterWrites::beginDrag (cutoff);
        for (float v : { 0.2f, 0.3f, 0.4f })
            ParameterWrites::writeDuringDrag (cutoff, v);
        ParameterWrites::endDrag (cutoff);
        EXPECT_EQ (joined (log.events), "begin, set 0.20, set 0.30, set 0.40, end");
    }

    // There is nothing to compare for a null parameter: these calls pass by returning without a
    // crash.
    ParameterWrites::writeOnce (nullptr, 1.0f);
    ParameterWrites::beginDrag (nullptr);
    ParameterWrites::writeDuringDrag (nullptr, 1.0f);
    ParameterWrites::endDrag (nullptr);
}

// A snapshot recalled by host automation off the message thread is recalled by the processor's
// timer, and the interface takes the slot once.
TEST (ProcessorView, SnapshotRecallIsHandedOverOnceOnTheMessageThread)
{
    KlangmorAudioProcessor processor;
    ProcessorView view (processor);
    processor.storeSnapshot (3);
    // Storing a slot does not count as recalling it, so there is nothing to take yet.
    EXPECT_EQ (view.takeRecalledSnapshot(), -1);

    std::thread automation ([&] {
        auto* snapshot = processor.getParameterAt (ParamIndex::Snapshot);
        // The host interface takes normalised values, so slot 3 is converted before it is set.
        snapshot->setValueNotifyingHost (snapshot->convertTo0to1 (3.0f));
    });
    // Joining first makes sure the parameter has been set. No messages have been dispatched since,
    // so a timer cannot have run before the next check.
    automation.join();
    // Nothing is recalled on the automation thread itself.
    EXPECT_EQ (view.takeRecalledSnapshot(), -1);

    // Dispatching for 400 ms lets the timer fire. Taking the slot clears it, so the second call
    // returns -1 again.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    EXPECT_EQ (view.takeRecalledSnapshot(), 3);
    EXPECT_EQ (view.takeRecalledSnapshot(), -1);
}

TEST (ProcessorView, ReadsValuesByIndexAndName)
{
    KlangmorAudioProcessor processor;
    ProcessorView view (processor);
    processor.getParameterAt (ParamIndex::DriveType)->setValueNotifyingHost (
        processor.getParameterAt (ParamIndex::DriveType)->convertTo0to1 (13.0f));
    EXPECT_EQ (view.choiceIndex (ParamIndex::DriveType), 13);
    EXPECT_EQ (view.parameterNamed ("Noise Envelope"), processor.getParameterAt (ParamIndex::NoiseEnvelope));
    EXPECT_EQ (view.parameterNamed ("No Such Parameter"), nullptr);
    // The count is one past the last valid index; like an unknown name, it gives a null pointer
    // and not some other parameter.
    EXPECT_EQ (view.parameter (ParamIndex::count), nullptr);
}

TEST (PanelState, DimmingMixModeAndCaches)
{
    using layout::Section;
    struct Row { Section section; bool bypassOn, enableOn, dimmed; };
    // In these rows the speaker is undimmed only with both flags on, and the microphone dims when
    // bypassOn is off. Drive, compressor and noise stay undimmed with bypassOn off, so for them
    // enableOn decides.
    const Row rows[] = {
        { Section::speaker, true, true, false },     { Section::speaker, false, true, true },
        { Section::speaker, true, false, true },     { Section::microphone, false, true, true },
        { Section::drive, false, true, false },      { Section::drive, true, false, true },
        { Section::compressor, false, true, false }, { Section::filter, true, false, true },
        { Section::noise, false, true, false },
    };
    for (const auto& r : rows)
        EXPECT_EQ (PanelState::isDimmed (r.section, r.bypassOn, r.enableOn), r.dimmed) << int (r.section) << r.bypassOn << r.enableOn;

    // The two modes are exact opposites: mix and its link show in one, dry, wet and the clip link
    // in the other.
    const auto mix = PanelState::outputControlsFor (true);
    EXPECT_TRUE (mix.mix && mix.mixLink && ! mix.dry && ! mix.wet && ! mix.clipLink);
    const auto split = PanelState::outputControlsFor (false);
    EXPECT_TRUE (! split.mix && ! split.mixLink && split.dry && split.wet && split.clipLink);

    PanelState::ShownValues shown { 1, 0, 13, 1 };
    // -1 is no valid choice index, so after forgetting, a comparison with a real value cannot
    // match.
    shown.forget();
    EXPECT_EQ (shown.envelopeMode, -1);
    EXPECT_EQ (shown.driveType, -1);
    EXPECT_EQ (shown.useMixControl, -1);
}
