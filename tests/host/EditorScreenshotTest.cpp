// The render harness's screenshot command, run as the README and the golden-image tests run it:
// the built VST3 loaded by a host, its editor on screen, the screen's pixels in a PNG file.

#include "GoldenImage.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

using namespace klangmor::testhost;

namespace
{
    const auto* const environment = ::testing::AddGlobalTestEnvironment (new GuiTestEnvironment);

    struct Run
    {
        int exitCode = -1;
        std::string output;
    };

    Run render (juce::StringArray arguments)
    {
        arguments.insert (0, KLANGMOR_RENDER_PATH);
        juce::ChildProcess process;
        Run run;

        if (! process.start (arguments))
            return run;

        run.output = process.readAllProcessOutput().toStdString();
        process.waitForProcessToFinish (60000);
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    class EditorScreenshot : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! GuiTestEnvironment::hasDisplay())
                GTEST_SKIP() << "no X server: " << GuiTestEnvironment::displayError();

            folder = juce::File::createTempFile ("screenshots");
            folder.createDirectory();
        }

        void TearDown() override { folder.deleteRecursively(); }

        juce::Image shoot (const juce::String& name, juce::StringArray options)
        {
            const auto file = folder.getChildFile (name + ".png");
            juce::StringArray arguments { "--screenshot", file.getFullPathName(), "--settle", "0.5" };
            arguments.addArray (options);
            const auto run = render (arguments);
            lastOutput = run.output;
            EXPECT_EQ (run.exitCode, 0) << run.output;
            return loadPng (file);
        }

        juce::File folder;
        std::string lastOutput;
    };
}

TEST_F (EditorScreenshot, ShowsTheEditorAtTheScaleAskedFor)
{
    struct Case { const char* scale; int width, height; };

    for (const auto& c : { Case { "1", 1030, 460 }, Case { "0.5", 515, 230 }, Case { "2", 2060, 920 } })
    {
        const auto image = shoot (juce::String ("scale-") + c.scale, { "--scale", c.scale });
        SCOPED_TRACE (lastOutput);
        ASSERT_TRUE (image.isValid()) << "scale " << c.scale;
        EXPECT_EQ (image.getWidth(), c.width) << "scale " << c.scale;
        EXPECT_EQ (image.getHeight(), c.height) << "scale " << c.scale;
        EXPECT_GT (countColours (image), 16) << "scale " << c.scale << ": the picture is blank";
    }
}

TEST_F (EditorScreenshot, IsRepeatableAndShowsTheSettingsGiven)
{
    // Golden images only work when one setting always gives one picture.
    const auto first = shoot ("first", {});
    const auto second = shoot ("second", {});
    const auto golden = folder.getChildFile ("first.png");
    EXPECT_TRUE (matchesGolden (second, golden));

    // A model chosen on the command line is on screen before the picture is taken.
    const auto changed = shoot ("changed", { "--text", "SpeakerType=Telephone 1960" });
    ASSERT_TRUE (first.isValid() && changed.isValid());
    const auto difference = compareImages (changed, first, 24);
    EXPECT_GT (difference.differingPixels, 50) << "the chosen model does not show";
}
