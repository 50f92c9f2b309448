#include "ProcessorTestUtils.h"

using namespace testutil;

// What a host does with the texts: shows the current value's text, lets the user type one, and
// converts it back. A shown text must read back to the value showing it, and unreadable text must
// leave the value alone, for every parameter.
TEST (TextEntry, EveryShownTextReadsBackAndUnreadableTextLeavesTheValue)
{
    for (bool mixControl : { false, true })
    {
        KlangmorAudioProcessor p;
        p.useMixControl = mixControl;
        juce::Random random (3);
        for (int i = 0; i < ParamIndex::count; ++i)
        {
            if (i == ParamIndex::Snapshot)
                continue;
            auto* parameter = p.getParameterAt (i);
            SCOPED_TRACE (parameter->getName (100) + (mixControl ? " (mix control)" : ""));
            for (float v : { 0.0f, 0.25f, 0.5f, 1.0f, random.nextFloat(), random.nextFloat() })
            {
                parameter->setValueNotifyingHost (v);
                const float current = parameter->getValue();
                const auto text = parameter->getCurrentValueAsText();
                EXPECT_EQ (parameter->getValueForText (text), current) << '"' << text << '"';

                float read = -1.0f;
                for (const char* unreadable : { "not a number", "", "  " })
                {
                    EXPECT_FALSE (torvo::tryValueForText (*parameter, unreadable, read)) << '"' << unreadable << '"';
                    EXPECT_EQ (parameter->getValueForText (unreadable), current) << '"' << unreadable << '"';
                }
            }
        }
    }

    // The case that moved a value: "Mix" shows "DISABLED" while the mix control is off.
    KlangmorAudioProcessor p;
    auto* mix = p.getParameterAt (ParamIndex::Mix);
    mix->setValueNotifyingHost (1.0f);
    ASSERT_EQ (mix->getCurrentValueAsText(), "DISABLED");
    EXPECT_EQ (mix->getValueForText ("DISABLED"), 1.0f);
}
