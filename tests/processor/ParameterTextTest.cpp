/*
 * Checks the strings a host shows for a parameter value and the values it reads from typed
 * strings, along with what setValue keeps and signals. The larger tests walk a local table of rows
 * and call getText or getValueForText on the parameter at an index, so a new case is one more row.
 * The strings depend on processor state as well as on the value: the drive type, pitchUnit and
 * useMixControl change them, so a test sets these before it asks for a text. The processor is
 * constructed but not prepared, and no audio runs through it.
 */
#include "ProcessorTestUtils.h"

using namespace testutil;

namespace
{
// A row from value to text. The normalised value is the host's 0 to 1 position, and the text is
// compared exactly, spaces included: the echo time gives "1sec" where the noise attack gives "1
// sec".
struct TextCase
{
    int index;
    float normalised;
    const char* text;
};

// A row from typed text to normalised value. A tolerance of 0 demands the exact float and is used
// where the result is an end or the centre of the range; the other rows pass through a root or a
// logarithm, or allow for rounding.
struct ParseCase
{
    int index;
    const char* text;
    float normalised;
    float tolerance;
};

// GoogleTest constructs a new fixture, and so a new processor, for each test. A drive type or
// pitch unit left set by one test therefore can't change the texts of another, but it does carry
// over from row to row inside a test.
class ParameterTextFixture : public ::testing::Test
{
protected:
    KlangmorAudioProcessor processor;
};
} // namespace

TEST_F (ParameterTextFixture, TableHasSeventyTwoParametersInOrderWithIdentifiersWithoutSpaces)
{
    auto& params = processor.getParameters();
    // ASSERT instead of EXPECT, because the loop below indexes 72 entries and must not run past a
    // shorter list.
    ASSERT_EQ (params.size(), 72);
    const auto* table = getParameterTable();
    for (int i = 0; i < 72; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getName (100), juce::String (table[i].name));
        EXPECT_EQ (ranged->getParameterID(), juce::String (table[i].name).removeCharacters (" "));
        // Audio Unit hosts sort parameters by version hint first, so the one with hint 2 lands
        // behind those with hint 1 and their order stays as it was. Changing a hint would move
        // parameters in saved automation.
        EXPECT_EQ (ranged->getVersionHint(), i == ParamIndex::Snapshot ? 2 : 1);
        EXPECT_TRUE (ranged->isAutomatable());
    }
    EXPECT_EQ (processor.getParameterAt (ParamIndex::SpeakerIRPitch)->getParameterID(), "SpeakerIRPitch");
    EXPECT_EQ (processor.getParameterAt (ParamIndex::DriveType)->getNumSteps(), 18);
    EXPECT_EQ (processor.getParameterAt (ParamIndex::FilterType)->getNumSteps(), 8);
}

TEST_F (ParameterTextFixture, ValueToTextForEveryRangeCodeAndOwnText)
{
    // Worked rows: the quartic frequency at 0.5 is 20 + 19980 · 0.5^4 = 1268.75 Hz, shown as
    // "1.3kHz". The Q at 0.248226 is 0.1 + 9.9 · 0.248226² = 0.71, shown as "0.7". The echo time
    // is 1000 · p² ms, so 0.5 gives 250 ms, and the noise release is 10 · p² seconds, so 0.1 gives
    // 100 ms. Mix reads "DISABLED" because useMixControl is still off here, and "50%" for the
    // first drive parameter holds for the drive type the processor starts with.
    const TextCase cases[] = {
        { ParamIndex::SpeakerOutput, 0.0f, "-inf" },           // code 2
        { ParamIndex::SpeakerOutput, 0.5f, "0.0 dB" },
        { ParamIndex::SpeakerOutput, 1.0f, "12.0 dB" },
        { ParamIndex::Input, 0.5f, "0.0 dB" },                 // code 3
        { ParamIndex::Input, 0.0f, "-24.0 dB" },
        { ParamIndex::Input, 1.0f, "24.0 dB" },
        { ParamIndex::FilterCutoff, 1.0f, "20.0kHz" },         // code 4
        { ParamIndex::FilterCutoff, 0.0f, "20Hz" },
        { ParamIndex::SpeakerEQBand2Freq, 0.0f, "20Hz" },      // code 5
        { ParamIndex::SpeakerEQBand2Freq, 1.0f, "20.0kHz" },
        { ParamIndex::SpeakerEQBand2Freq, 0.5f, "1.3kHz" },
        { ParamIndex::SpeakerEQBand1Gain, 0.75f, "+12.0" },    // code 6
        { ParamIndex::SpeakerEQBand1Gain, 0.5f, "0.0" },
        { ParamIndex::SpeakerEQHighPassQ, 0.248226f, "0.7" },  // code 7
        { ParamIndex::SpeakerBalance, 0.5f, "Center" },        // code 8
        { ParamIndex::SpeakerBalance, 0.75f, "50R" },
        { ParamIndex::SpeakerBalance, 0.25f, "50L" },
        { ParamIndex::SpeakerMix, 0.999f, "99%" },             // code 0 truncates
        { ParamIndex::SpeakerEchoTime, 0.5f, "250ms" },
        { ParamIndex::SpeakerEchoTime, 1.0f, "1sec" },
        { ParamIndex::SpeakerEchoTime, 0.01f, "0.10ms" },
        { ParamIndex::NoiseEnvelopeAttack, 1.0f, "1 sec" },
        { ParamIndex::NoiseEnvelopeAttack, 0.025f, "0.62ms" },
        { ParamIndex::NoiseEnvelopeRelease, 0.1f, "100ms" },
        { ParamIndex::NoiseEnvelopeRelease, 1.0f, "10.0sec" },
        { ParamIndex::SpeakerIRPitch, 0.5f, "off" },
        { ParamIndex::SpeakerIRPitch, 1.0f, "+12.00st" },
        { ParamIndex::SpeakerIRPitch, 0.0f, "-36.00st" },
        { ParamIndex::NoisePitch, 1.0f, "+12.00st" },
        { ParamIndex::NoisePitch, 0.0f, "-12.00st" },
        { ParamIndex::Mix, 0.4f, "DISABLED" },
        { ParamIndex::DriveParameter1, 0.5f, "50%" },
        { ParamIndex::NoiseEnvelope, 0.0f, "-" },
        { ParamIndex::DriveType, 1.0f, "Warble" },
        { ParamIndex::SpeakerEnable, 0.7f, "on" },
        { ParamIndex::SpeakerEnable, 0.2f, "off" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (processor.getParameterAt (c.index)->getText (c.normalised, 0), juce::String (c.text))
            << processor.getParameterAt (c.index)->getName (100) << " at " << c.normalised;
}

TEST_F (ParameterTextFixture, TextToValueIncludingEntriesThatOnceGaveNaN)
{
    // Worked rows: "1.2k" on the logarithmic cutoff is ln(1200 / 20) / ln(20000 / 20) = 0.59272. A
    // bare "40" for the echo time counts as milliseconds, so it reads as sqrt(40 / 1000) = 0.2.
    // "30 l" is 0.5 − 0.30 / 2 = 0.35. An unknown drive type gives the first entry, unlike an
    // unreadable number or switch text, which gives the current value.
    const ParseCase cases[] = {
        { ParamIndex::SpeakerOutput, "6 dB", 0.6660f, 0.001f },
        { ParamIndex::SpeakerOutput, "-inf", 0.0f, 0.0f },      // silence, as displayed
        { ParamIndex::SpeakerOutput, "-200 dB", 0.0f, 0.0f },
        { ParamIndex::Input, "0 dB", 0.5f, 1.0e-4f },
        { ParamIndex::FilterCutoff, "1.2k", 0.59272f, 1.0e-4f },
        { ParamIndex::SpeakerEQBand2Freq, "1.2k", std::pow ((1200.0f - 20.0f) / 19980.0f, 0.25f), 1.0e-4f },
        { ParamIndex::SpeakerBalance, "30 l", 0.35f, 1.0e-5f },
        { ParamIndex::SpeakerEchoTime, "250ms", 0.5f, 1.0e-5f },
        { ParamIndex::SpeakerEchoTime, "1sec", 1.0f, 0.0f },
        { ParamIndex::SpeakerEchoTime, "40", 0.2f, 1.0e-5f },
        { ParamIndex::SpeakerEchoTime, "-5ms", 0.0f, 0.0f },    // square root of a negative
        { ParamIndex::NoiseEnvelopeRelease, "2.5sec", 0.5f, 1.0e-5f },
        { ParamIndex::SpeakerIRPitch, "+12st", 1.0f, 1.0e-4f },
        { ParamIndex::SpeakerIRPitch, "-36st", 0.0f, 1.0e-4f },
        { ParamIndex::SpeakerIRPitch, "0", 0.5f, 0.0f },
        { ParamIndex::NoisePitch, "+6st", 0.70711f, 1.0e-5f },  // ratio 2^(1/2), played at 2 × 0.70711
        { ParamIndex::SpeakerEnable, "Yes", 1.0f, 0.0f },
        { ParamIndex::SpeakerEnable, "enabled", 1.0f, 0.0f },
        { ParamIndex::SpeakerEnable, "1", 1.0f, 0.0f },
        { ParamIndex::SpeakerEnable, "maybe", 1.0f, 0.0f },   // unreadable: the value (on) stays
        { ParamIndex::DriveType, "Warble", 1.0f, 0.0f },
        { ParamIndex::DriveType, "no such type", 0.0f, 0.0f },
        { ParamIndex::SpeakerMix, "nan", 1.0f, 0.0f },        // unreadable: the value (100 %) stays
        { ParamIndex::SpeakerMix, "1e999", 1.0f, 0.0f },
    };
    // The loop parses without setting anything, so the rows that expect the current value to stay
    // compare with the value the processor starts with. Adding a setValue here would change what
    // they mean.
    for (const auto& c : cases)
    {
        const float v = processor.getParameterAt (c.index)->getValueForText (c.text);
        EXPECT_FALSE (std::isnan (v));
        EXPECT_NEAR (v, c.normalised, c.tolerance) << processor.getParameterAt (c.index)->getName (100) << " from " << c.text;
    }
}

TEST_F (ParameterTextFixture, DriveParameterTextsFollowTheDriveType)
{
    // The type is given by its displayed name, which the loop turns into a value through the
    // parameter's own text parser.
    struct Case
    {
        const char* type;
        int index;
        float normalised;
        const char* text;
    };
    // The bit crusher runs backwards, with more of the parameter leaving fewer bits, and VoIP tops
    // out at 90% where Tape shows the plain percentage.
    const Case cases[] = {
        { "Bit Crusher", ParamIndex::DriveParameter1, 1.0f, "2Bit" },
        { "Bit Crusher", ParamIndex::DriveParameter1, 0.0f, "24Bit" },
        { "Bit Crusher", ParamIndex::DriveParameter2, 1.0f, "50x" },
        { "Robotization", ParamIndex::DriveParameter2, 0.5f, "256" },
        { "Quantization", ParamIndex::DriveParameter2, 1.0f, "4096" },
        { "Radio Gate", ParamIndex::DriveParameter2, 0.0f, "-50.0dB" },
        { "VoIP", ParamIndex::DriveParameter2, 1.0f, "90%" },
        { "Tape", ParamIndex::DriveParameter2, 0.25f, "25%" },
    };
    for (const auto& c : cases)
    {
        // The type must be set before the texts are asked for, since both the display and the
        // parser of the drive parameters follow the type in force at that moment.
        setParamText (processor, ParamIndex::DriveType, c.type);
        auto* p = processor.getParameterAt (c.index);
        EXPECT_EQ (p->getText (c.normalised, 0), juce::String (c.text)) << c.type;
        // What the display writes reads back to a value the display shows the same way.
        EXPECT_EQ (p->getText (p->getValueForText (c.text), 0), juce::String (c.text)) << c.type;
    }
    // Robotization shows a plain count such as 256, so a negative entry is nothing the display
    // would write itself. The value it reads as is left open here; it just has to be a number.
    setParamText (processor, ParamIndex::DriveType, "Robotization");
    EXPECT_FALSE (std::isnan (processor.getParameterAt (ParamIndex::DriveParameter2)->getValueForText ("-64")));
}

TEST_F (ParameterTextFixture, TextsNameWhatTheSoundEngineApplies)
{
    // Each expected text is worked out from what the engine does with the value: the IR pitch
    // stretches the response by 1.5 − p above the centre and 8 − 14p below it, the noise plays at
    // 2p or p + 0.5 times its speed, the radio gate opens at −50 · (1 − p²) dB and the crusher
    // keeps 24 − int(22p) bits.
    struct Case
    {
        const char* driveType; // nullptr: not a drive parameter
        int index;
        // 1 shows pitch in semitones, 0 as a ratio.
        int pitchUnit;
        float normalised;
        const char* text;
    };
    // The IR pitch at 0.25 stretches the response by 8 − 14 · 0.25 = 4.5, which is 12 · log2(4.5)
    // = 26.04 semitones down, or "-4.50x" as a ratio. At 0.75 the stretch is 0.75, so the ratio is
    // 1 / 0.75 = 1.33 upwards. The sign of a ratio gives the direction; the number itself is 1 or
    // more.
    const Case cases[] = {
        { nullptr, ParamIndex::SpeakerIRPitch, 1, 0.75f, "+4.98st" },   // stretched to 0.75
        { nullptr, ParamIndex::SpeakerIRPitch, 1, 0.6f, "+1.82st" },
        { nullptr, ParamIndex::MicIRPitch, 1, 1.0f, "+12.00st" },
        { nullptr, ParamIndex::SpeakerIRPitch, 1, 0.25f, "-26.04st" },  // stretched to 4.5
        { nullptr, ParamIndex::SpeakerIRPitch, 0, 0.75f, "+1.33x" },
        { nullptr, ParamIndex::SpeakerIRPitch, 0, 0.25f, "-4.50x" },
        { nullptr, ParamIndex::NoisePitch, 1, 0.75f, "+7.02st" },       // 1.5 times the speed
        { nullptr, ParamIndex::NoisePitch, 1, 0.25f, "-4.98st" },       // 0.75 times
        { nullptr, ParamIndex::NoisePitch, 1, 0.5f, "+0.00st" },
        { nullptr, ParamIndex::NoisePitch, 0, 0.75f, "+1.50x" },
        { nullptr, ParamIndex::NoisePitch, 0, 0.25f, "-1.33x" },
        { nullptr, ParamIndex::NoisePitch, 0, 0.0f, "-2.00x" },
        { "Radio Gate", ParamIndex::DriveParameter2, 1, 0.5f, "-37.5dB" },
        { "Radio Gate", ParamIndex::DriveParameter2, 1, 0.9f, "-9.5dB" },
        { "Radio Gate", ParamIndex::DriveParameter2, 1, 1.0f, "0.0dB" },
        { "Bit Crusher", ParamIndex::DriveParameter1, 1, 0.3f, "18Bit" },
        { "Bit Crusher", ParamIndex::DriveParameter1, 1, 0.5f, "13Bit" },
        { "Bit Crusher", ParamIndex::DriveParameter1, 1, 0.99f, "3Bit" },
    };
    for (const auto& c : cases)
    {
        // Both getText and getValueForText read the unit, so it has to be in place before either
        // call.
        processor.pitchUnit.store (c.pitchUnit);
        if (c.driveType != nullptr)
            setParamText (processor, ParamIndex::DriveType, c.driveType);
        auto* p = processor.getParameterAt (c.index);
        EXPECT_EQ (p->getText (c.normalised, 0), juce::String (c.text)) << p->getName (100) << " at " << c.normalised;
        // The round trip compares texts, not values, because a text stands for a span of values:
        // "18Bit" covers 22p from 6 up to 7, about 0.273 to 0.318, and reading it back need not
        // return 0.3.
        EXPECT_EQ (p->getText (p->getValueForText (c.text), 0), juce::String (c.text)) << p->getName (100) << " from " << c.text;
    }
    processor.pitchUnit.store (1);

    // The drive laws the texts use are the ones the effects run.
    torvo::SimpleCrusher crusher;
    // 22 · 0.3 = 6.6 is cut to 6 and 24 − 6 = 18, the number in the "18Bit" row. If the effect's
    // law changes without the text's, this check fails.
    crusher.bitsControl.setTargetValue (0.3f);
    crusher.updateSettings();
    EXPECT_EQ (crusher.bits, 18);
}

TEST_F (ParameterTextFixture, RatioPitchUnitAndMixControl)
{
    // Ratios below 1 are written as their reciprocal with a minus sign. "-1.50x" is a speed of 1 /
    // 1.5 = 0.66667, and as the lower half of the noise pitch plays at p + 0.5, it reads as
    // 0.16667. "+1.50x" lies in the upper half, which plays at 2p, and reads as 0.75.
    processor.pitchUnit = 0;
    EXPECT_EQ (processor.getParameterAt (ParamIndex::SpeakerIRPitch)->getText (1.0f, 0), "+2.00x");
    EXPECT_EQ (processor.getParameterAt (ParamIndex::SpeakerIRPitch)->getText (0.0f, 0), "-8.00x");
    EXPECT_EQ (processor.getParameterAt (ParamIndex::NoisePitch)->getText (1.0f, 0), "+2.00x");
    EXPECT_EQ (processor.getParameterAt (ParamIndex::NoisePitch)->getText (0.0f, 0), "-2.00x");
    EXPECT_NEAR (processor.getParameterAt (ParamIndex::NoisePitch)->getValueForText ("+1.50x"), 0.75f, 1.0e-5f);
    EXPECT_NEAR (processor.getParameterAt (ParamIndex::NoisePitch)->getValueForText ("-1.50x"), 0.16667f, 1.0e-5f);
    EXPECT_NEAR (processor.getParameterAt (ParamIndex::SpeakerIRPitch)->getValueForText ("-8.00x"), 0.0f, 1.0e-5f);
    // The same 0.4 shows "DISABLED" while this flag is off.
    processor.useMixControl = true;
    EXPECT_EQ (processor.getParameterAt (ParamIndex::Mix)->getText (0.4f, 0), "40%");
}

TEST_F (ParameterTextFixture, SetValueIgnoresNaNAndBoolKeepsWhatTheHostSent)
{
    auto* output = processor.getParameterAt (ParamIndex::SpeakerOutput);
    // An ordinary value goes in first, so a NaN that was stored, or turned into 0, would show up
    // in the comparison below.
    output->setValue (0.25f);
    output->setValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (output->getValue(), 0.25f);

    auto* enable = processor.getParameterAt (ParamIndex::SpeakerEnable);
    // The raw 0.7 has to come back, not a rounded 1, even though the text for it is already "on".
    enable->setValue (0.7f);
    EXPECT_FLOAT_EQ (enable->getValue(), 0.7f);

    auto* choice = processor.getParameterAt (ParamIndex::NoiseEnvelope);
    choice->setValue (0.5f);
    EXPECT_EQ (processor.choiceParam (ParamIndex::NoiseEnvelope).getIndex(), 1);
    // The factors of 2 cancel, leaving 1.5 / 7 = 0.2143. Eight filter types make seven steps, so
    // this lies halfway between index 1 and index 2.
    processor.choiceParam (ParamIndex::FilterType).setValue (1.5f / 7.0f * 2.0f / 2.0f); // index 1.5 goes to the even neighbour
    EXPECT_EQ (processor.choiceParam (ParamIndex::FilterType).getIndex(), 2);
}

TEST_F (ParameterTextFixture, ChangesRaiseTheFlagOnly)
{
    // Cleared first, so that the flag found set below comes from the setValue call and not from
    // constructing the processor.
    processor.parametersChanged = false;
    processor.getParameterAt (ParamIndex::FilterCutoff)->setValue (0.3f);
    EXPECT_TRUE (processor.parametersChanged.load());
}
