// The render harness's screenshot command, run as the README and the golden-image tests run it:
// the built VST3 loaded by a host, its editor on screen, the screen's pixels in a PNG file.

#include "GoldenImage.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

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

namespace
{
    // One picture of the editor as a user sees it, kept as a golden image beside this file.
    struct GoldenCase
    {
        const char* name;
        std::vector<const char*> options;
        bool mixControl = false;      // the global "use mix control" setting on
        double differingFraction = 0.002;
    };

    // The EQ windows show a live spectrum: its curve moves with the noise played, so their
    // pictures may differ along that curve; a missing window or graph differs far more.
    constexpr double liveSpectrumFraction = 0.03;

    const std::vector<GoldenCase>& goldenCases()
    {
        static const std::vector<GoldenCase> cases {
            { "default", {} },
            { "mix-mode", {}, true },
            { "radio-gate", { "--text", "DriveType=Radio Gate" } },
            { "dimmed-modules", { "--set", "DriveEnable=0", "--set", "FilterEnable=0", "--set", "MicEnable=0" } },
            { "scale-0.5", { "--scale", "0.5" } },
            { "scale-2", { "--scale", "2" } },
            { "speaker-eq-pink-noise", { "--click", "470,72", "--signal", "pink", "--seconds", "4" }, false, liveSpectrumFraction },
            { "mic-eq-pink-noise", { "--click", "64,72", "--signal", "pink", "--seconds", "4" }, false, liveSpectrumFraction },
        };
        return cases;
    }
}

TEST_F (EditorScreenshot, MatchesTheGoldenImages)
{
    const juce::File goldenFolder (KLANGMOR_GOLDEN_DIR);
    const juce::String sharedData (std::getenv ("XDG_DATA_HOME") != nullptr ? std::getenv ("XDG_DATA_HOME") : "");

    for (const auto& c : goldenCases())
    {
        SCOPED_TRACE (c.name);

        // Each picture starts from settings of its own, so no case sees what another saved.
        const auto data = folder.getChildFile (juce::String (c.name) + "-data");
        const auto settings = data.getChildFile ("Halvorn/Settings/Klangmor.hvs");
        settings.getParentDirectory().createDirectory();
        if (c.mixControl)
            settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Klangmor_GLOBAL_SETTINGS UseMixControl=\"1\"/>\n");
        setenv ("XDG_DATA_HOME", data.getFullPathName().toRawUTF8(), 1);

        juce::StringArray options;
        for (const auto* o : c.options)
            options.add (o);
        ImageTolerance tolerance;
        tolerance.differingFraction = c.differingFraction;
        const auto golden = goldenFolder.getChildFile (juce::String (c.name) + ".png");
        auto image = shoot (c.name, options);

        // A live picture taken on a busy machine gets a second chance: a late audio thread or a
        // click that landed while the editor was still opening is the machine's fault, not the editor's.
        if (c.differingFraction > ImageTolerance{}.differingFraction && image.isValid()
            && compareImages (image, loadPng (golden), tolerance.channelLevels).differingFraction > tolerance.differingFraction)
            image = shoot (c.name, options);

        setenv ("XDG_DATA_HOME", sharedData.toRawUTF8(), 1);
        ASSERT_TRUE (image.isValid()) << lastOutput;
        EXPECT_TRUE (matchesGolden (image, golden, tolerance));
    }
}
