// The 72 parameters as a host finds them in the built VST3: order, identifiers, defaults and the
// texts the plug-in prints for them.

#include "HostTestSupport.h"
#include "PluginHost.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

using namespace klangmor::testhost;
using klangmor::host::HostedPlugin;

// Walks the data file, the hosted parameters and the code's own table side by side by index, so a
// parameter that moved fails just like one that was renamed.
TEST (Vst3ParameterTable, SeventyTwoParametersWithTheirIdentifiersDefaultsAndTexts)
{
    klangmor::host::HostSession session;
    juce::String error;
    auto plugin = HostedPlugin::loadVST3 (juce::File (vst3Path), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    // The published list, kept as data beside the tests rather than derived from the code.
    juce::StringArray lines, rows;
    // KLANGMOR_HOST_TEST_DATA has to be a string literal, as it is joined to the file name at
    // compile time. A missing file loads as empty text and then fails at the row count.
    lines.addLines (juce::File (KLANGMOR_HOST_TEST_DATA "/parameter-table.txt").loadFileAsString());
    // Blank lines are skipped, and so are comments, which need their # in the first column.
    for (const auto& line : lines)
        if (line.trim().isNotEmpty() && ! line.startsWith ("#"))
            rows.add (line);
    // This and the size check below must stop the test, because the loop indexes rows and
    // parameters up to count.
    ASSERT_EQ (rows.size(), ParamIndex::count);

    const auto parameters = plugin->getProcessorParameters();
    ASSERT_EQ (parameters.size(), (size_t) ParamIndex::count);
    const auto* table = getParameterTable();
    for (int i = 0; i < ParamIndex::count; ++i)
    {
        juce::StringArray cells;
        // The cells are id, name, kind, a detail and the default. The detail is the number of
        // steps for a choice and the range code for a float.
        cells.addTokens (rows[i], "|", {});
        cells.trim();
        ASSERT_EQ (cells.size(), 5) << rows[i];
        const auto& id = cells[0];
        const auto& kind = cells[2];
        // Adds the id to the message of each failure in this round.
        SCOPED_TRACE (id);

        const auto& p = parameters[(size_t) i];
        EXPECT_EQ (p.id, id);
        EXPECT_EQ (p.name, cells[1]);
        // The default is parsed from decimal text, so it is compared with a tolerance.
        EXPECT_NEAR (p.defaultValue, cells[4].getFloatValue(), 1.0e-6f);

        auto* hosted = plugin->findParameter (id);
        ASSERT_NE (hosted, nullptr);
        // A choice with "-" as its detail has no step count to check. Both float kinds only have
        // to be continuous.
        if (kind == "bool")
            EXPECT_EQ (hosted->getNumSteps(), 2);
        else if (kind == "choice" && cells[3] != "-")
            EXPECT_EQ (hosted->getNumSteps(), cells[3].getIntValue());
        else if (kind == "float" || kind == "own")
            EXPECT_FALSE (hosted->isDiscrete());

        // What a host cannot see, the row still pins in the code's table.
        const auto expectedKind = kind == "bool" ? ParameterKind::boolean
                                : kind == "choice" ? ParameterKind::choice
                                : kind == "own" ? ParameterKind::floatOwn : ParameterKind::floatCode;
        // A kind word other than bool, choice or own counts as floatCode here. The casts to int
        // let gtest print the values.
        EXPECT_EQ ((int) table[i].kind, (int) expectedKind);
        if (kind == "float")
            EXPECT_EQ ((int) table[i].rangeCode, cells[3].getIntValue());
    }

    // Default texts, as a host's generic editor shows them.
    struct Case
    {
        const char* id;
        const char* text;
    };
    // No parameter has been set on this instance, so the current text is the text of the default.
    // The rows cover differing formats, such as 1.3kHz beside 20Hz and an explicit sign in
    // +0.00st.
    const Case cases[] = {
        { "SpeakerType", "Davori" }, { "SpeakerEnable", "on" }, { "SpeakerIRPitch", "off" }, { "SpeakerEchoTime", "0.00ms" },
        { "SpeakerBalance", "Center" }, { "SpeakerMix", "100%" }, { "SpeakerOutput", "0.0 dB" },
        { "SpeakerEQHighPassFreq", "20Hz" }, { "SpeakerEQBand2Freq", "1.3kHz" }, { "SpeakerEQLowPassFreq", "20.0kHz" },
        { "SpeakerEQBand1Q", "0.7" }, { "SpeakerEQBand3Gain", "0.0" }, { "DriveType", "Carbon Mic" },
        { "DriveParameter1", "50%" }, { "FilterType", "LowPass 2-pole" }, { "FilterCutoff", "20.0kHz" },
        { "NoiseEnable", "off" }, { "NoiseEnvelope", "-" }, { "NoisePitch", "+0.00st" }, { "Input", "0.0 dB" },
        { "Wet", "0.0 dB" }, { "Bypass", "on" }, { "Mix", "DISABLED" }, { "NoiseEnvelopeRelease", "100ms" },
        { "Snapshot", "1" },
    };
    for (const auto& c : cases)
    {
        auto* parameter = plugin->findParameter (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (c.text)) << c.id;
    }
}
