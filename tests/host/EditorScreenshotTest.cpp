// The render harness's screenshot command, run as the README and the golden-image tests run it:
// the built VST3 loaded by a host, its editor on screen, the screen's pixels in a PNG file.

#include "GoldenImage.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <functional>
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

    // A harness that crashes must not pass: JUCE reports a child killed by a signal as exit 0, so
    // the status comes from a shell that ran it, as 128 + the signal for a crash.
    constexpr const char* statusPrefix = "\nexit status ";

    // The harness runs with `dataFolder` as its documents folder, where the plug-in reads and
    // saves its settings and presets.
    Run render (juce::StringArray arguments, const juce::File& dataFolder)
    {
        juce::StringArray command { "/bin/sh", "-c", juce::String ("\"$@\"; printf '") + statusPrefix + "%d' $?", "sh",
                                    "env", "XDG_DATA_HOME=" + dataFolder.getFullPathName(), KLANGMOR_RENDER_PATH };
        command.addArray (arguments);
        juce::ChildProcess process;
        Run run;

        if (! process.start (command))
            return run;

        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        const auto status = output.fromLastOccurrenceOf (statusPrefix, false, false);
        if (output.contains (statusPrefix) && status.isNotEmpty() && status.containsOnly ("0123456789"))
            run.exitCode = status.getIntValue();
        run.output = output.upToLastOccurrenceOf (statusPrefix, false, false).toStdString();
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

        // Every shot starts from a documents folder of its own, which `prepare` may fill first.
        // The editor saves its size and the options' choices while it runs, and a shot that
        // opened where the last one left off (a scale of 2 on top of the 0.5 saved before it)
        // would show that, not what it asked for.
        juce::Image shoot (const juce::String& name, juce::StringArray options,
                           const std::function<void (const juce::File& dataFolder)>& prepare = {})
        {
            const auto file = folder.getChildFile (name + ".png");
            const auto data = folder.getNonexistentChildFile (name + "-data", {}, false);
            data.createDirectory();
            if (prepare)
                prepare (data);

            juce::StringArray arguments { "--screenshot", file.getFullPathName(), "--settle", "0.5" };
            arguments.addArray (options);
            const auto run = render (arguments, data);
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

TEST_F (EditorScreenshot, SettlesForAsLongAsItIsAsked)
{
    // Longer than the wait for a steady window size, which must not cut the time asked for short.
    constexpr double settleSeconds = 5.5;
    shoot ("long-settle", { "--settle", juce::String (settleSeconds) });
    const auto reported = juce::String (lastOutput).fromFirstOccurrenceOf ("after settling for ", false, false);
    ASSERT_TRUE (reported.isNotEmpty()) << lastOutput;
    EXPECT_GE (reported.getDoubleValue(), settleSeconds) << lastOutput;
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

    for (const auto& c : goldenCases())
    {
        SCOPED_TRACE (c.name);

        const auto prepare = [&c] (const juce::File& data)
        {
            if (! c.mixControl)
                return;
            const auto settings = data.getChildFile ("Halvorn/Settings/Klangmor.hvs");
            settings.getParentDirectory().createDirectory();
            settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Klangmor_GLOBAL_SETTINGS UseMixControl=\"1\"/>\n");
        };

        juce::StringArray options;
        for (const auto* o : c.options)
            options.add (o);
        ImageTolerance tolerance;
        tolerance.differingFraction = c.differingFraction;
        const auto golden = goldenFolder.getChildFile (juce::String (c.name) + ".png");
        auto image = shoot (c.name, options, prepare);

        // A live picture taken on a busy machine gets a second chance: a late audio thread or a
        // click that landed while the editor was still opening is the machine's fault, not the editor's.
        if (c.differingFraction > ImageTolerance{}.differingFraction && image.isValid()
            && compareImages (image, loadPng (golden), tolerance.channelLevels).differingFraction > tolerance.differingFraction)
            image = shoot (c.name, options, prepare);

        ASSERT_TRUE (image.isValid()) << lastOutput;
        EXPECT_TRUE (matchesGolden (image, golden, tolerance));
    }
}

namespace
{
    // Something a user left open when the host closed the editor and released the plug-in: the
    // harness's gestures that open it.
    struct LeftOpen
    {
        const char* name;
        std::vector<const char*> gestures;
    };

    void PrintTo (const LeftOpen& leftOpen, std::ostream* os) { *os << leftOpen.name; }

    class ClosingWithSomethingOpen : public EditorScreenshot, public ::testing::WithParamInterface<LeftOpen> {};
}

// A host closes the editor and releases the instance as a user deletes the plug-in or closes the
// project, whatever is open at that moment: the dialog or menu goes with the editor and the host
// carries on.
TEST_P (ClosingWithSomethingOpen, LeavesTheHostRunning)
{
    juce::StringArray options;
    for (const auto* gesture : GetParam().gestures)
        options.add (gesture);
    shoot (GetParam().name, options,
           [] (const juce::File& data) { data.getChildFile ("Halvorn/Presets/Klangmor").createDirectory(); });
}

INSTANTIATE_TEST_SUITE_P (EditorScreenshot, ClosingWithSomethingOpen,
                          ::testing::Values (LeftOpen { "SavePresetChooser", { "--click", "556,23" } },
                                             LeftOpen { "OptionsMenu", { "--click", "938,23" } },
                                             LeftOpen { "PresetMenu", { "--click", "440,23" } },
                                             LeftOpen { "LinksMenu", { "--click", "90,23" } },
                                             // A knob turned by a drag, then a menu: the gesture's
                                             // end and the menu's opening are both in flight.
                                             LeftOpen { "OptionsMenuAfterAKnobDrag", { "--drag", "875,160,875,90", "--click", "938,23" } },
                                             LeftOpen { "TypeMenuAfterAKnobDrag", { "--drag", "875,250,875,200", "--click", "80,395" } }),
                          [] (const auto& info) { return std::string (info.param.name); });
