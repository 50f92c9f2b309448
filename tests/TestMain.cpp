#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// Every test program runs with JUCE initialised on the main thread, which then acts as the
// message thread, as it does in a host. Settings, presets and samples go to a scratch folder of
// the program's own, never to the user's real one.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto scratch = juce::File::createTempFile ("klangmor-tests");
    scratch.createDirectory();
    setenv ("XDG_DATA_HOME", scratch.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        result = RUN_ALL_TESTS();
    }
    scratch.deleteRecursively();
    return result;
}
