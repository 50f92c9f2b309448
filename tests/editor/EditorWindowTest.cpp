#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "ResidentMemory.h"
#include "editor/KlangmorPluginWindow.h"
#include "editor/KlangmorProcessorEditor.h"
#include "processor/KlangmorAudioProcessor.h"
#include "toolkit/skin/SharedData.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
// Each test gets its own data folder, so the settings file it watches is its own.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GUITEST_REQUIRE_DISPLAY();
        if (const char* old = std::getenv ("XDG_DATA_HOME"))
            savedDataHome = old;
        dataHome = juce::File::createTempFile ("klangmor-editor");
        ASSERT_TRUE (dataHome.createDirectory());
        setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);
        processor = std::make_unique<KlangmorAudioProcessor>();
        settingsFile().deleteFile();
    }

    void TearDown() override
    {
        processor.reset();
        if (savedDataHome.isNotEmpty())
            setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);
        dataHome.deleteRecursively();
    }

    juce::File settingsFile() const { return dataHome.getChildFile ("Halvorn/Settings/Klangmor.hvs"); }

    double savedWindowSize() const
    {
        auto xml = juce::parseXML (settingsFile());
        return xml != nullptr ? xml->getDoubleAttribute ("WindowSize", -1.0) : -1.0;
    }

    std::unique_ptr<KlangmorProcessorEditor> openEditor()
    {
        auto editor = std::make_unique<KlangmorProcessorEditor> (*processor);
        return editor;
    }

    juce::File dataHome;
    juce::String savedDataHome;
    std::unique_ptr<KlangmorAudioProcessor> processor;
};

// Counts the clicks that reach it; placed on the window at a design position.
struct Target : juce::Component
{
    void mouseDown (const juce::MouseEvent& e) override
    {
        ++clicks;
        lastPosition = e.getPosition();
    }
    int clicks = 0;
    juce::Point<int> lastPosition;
};
} // namespace

TEST_F (EditorFixture, ScalesTheDesignCanvasAsOne)
{
    auto editor = openEditor();
    EXPECT_EQ (editor->getWidth(), 1030);
    EXPECT_EQ (editor->getHeight(), 460);
    EXPECT_DOUBLE_EQ (processor->windowScale, 1.0);
    auto* window = editor->getPluginWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 0, 1030, 460));

    // The host's resize goes through the constrainer: fixed aspect ratio, limits kept.
    editor->setSize (700, 500);
    EXPECT_NEAR (processor->windowScale, 700.0 / 1030.0, 1e-12);
    EXPECT_NEAR ((double) window->getTransform().mat00, 700.0 / 1030.0, 1e-6);
    EXPECT_EQ (window->getWidth(), 1030); // never re-laid out

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 515);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2060);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1030.0 / 460.0, 1e-9);

    // A width outside the limits still gives a scale within 0.5 to 2.
    EXPECT_DOUBLE_EQ (KlangmorProcessorEditor::scaleForWidth (100), 0.5);
    EXPECT_DOUBLE_EQ (KlangmorProcessorEditor::scaleForWidth (5000), 2.0);
}

// A click at the screen point (s·x, s·y) reaches the component at design point (x, y).
TEST_F (EditorFixture, MouseReachesTheWidgetUnderTheScaledPoint)
{
    for (double scale : { 0.5, 1.0, 2.0 })
    {
        SCOPED_TRACE (scale);
        processor->windowScale = scale;
        auto editor = openEditor();
        Target target;
        editor->getPluginWindow()->addAndMakeVisible (target);
        target.setBounds (600, 200, 20, 20);
        target.toFront (false);

        guitest::TestWindow host (*editor);
        ASSERT_EQ (editor->getWidth(), (int) (1030 * scale));
        host.click ({ (int) (scale * 610), (int) (scale * 210) });
        EXPECT_EQ (target.clicks, 1);
        EXPECT_NEAR (target.lastPosition.x, 10, 1);
        EXPECT_NEAR (target.lastPosition.y, 10, 1);

        // Just outside the target on screen is outside it in the design too.
        host.click ({ (int) (scale * 598), (int) (scale * 210) });
        EXPECT_EQ (target.clicks, 1);
    }
}

TEST_F (EditorFixture, WindowSizeIsSavedOnceAfterTheFirstResizeStep)
{
    auto editor = openEditor();
    guitest::pumpMessages (1700); // the save that follows opening
    ASSERT_TRUE (settingsFile().existsAsFile());
    settingsFile().deleteFile();

    // The last step comes 1300 ms in: a timer it restarted would save 2800 ms in at the earliest,
    // so a save before then, however late a loaded machine runs the first timer, was not restarted.
    const auto start = juce::Time::getMillisecondCounter();
    editor->setSize (824, 368);
    guitest::pumpMessages (650);
    editor->setSize (927, 414); // later steps of the same drag do not postpone the save
    guitest::pumpMessages (650);
    editor->setSize (1133, 506);
    guitest::pumpUntil ([&] { return settingsFile().existsAsFile(); }, 1400, 5);
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    ASSERT_TRUE (settingsFile().existsAsFile());
    EXPECT_GE (elapsed, 1350u);
    EXPECT_LT (elapsed, 2800u);
    EXPECT_NEAR (savedWindowSize(), 1133.0 / 1030.0, 1e-3);
}

TEST_F (EditorFixture, ClosingBeforeTheSaveDropsIt)
{
    {
        auto editor = openEditor();
        editor->setSize (824, 368);
        guitest::pumpMessages (500);
    }
    guitest::pumpMessages (1500);
    EXPECT_FALSE (settingsFile().existsAsFile());
}

TEST_F (EditorFixture, DoubleClickOnTheCornerReturnsTo100Percent)
{
    processor->windowScale = 1.5;
    auto editor = openEditor();
    guitest::TestWindow host (*editor);
    guitest::pumpMessages (1700);
    settingsFile().deleteFile();

    auto* corner = editor->getResizeCorner();
    ASSERT_NE (corner, nullptr);
    const auto point = corner->getBounds().getCentre();

    // One click does nothing; waiting out the double-click interval keeps it single.
    host.click (point);
    guitest::pumpMessages (juce::MouseEvent::getDoubleClickTimeout() + 200);
    EXPECT_EQ (editor->getWidth(), 1545);
    EXPECT_FALSE (settingsFile().existsAsFile());

    host.click (point);
    host.click (point);
    EXPECT_EQ (editor->getPendingSaveDelayMs(), KlangmorProcessorEditor::cornerResetDelayMs);
    guitest::pumpUntil ([&] { return settingsFile().existsAsFile(); }, 500);
    EXPECT_EQ (editor->getWidth(), 1030);
    EXPECT_EQ (editor->getHeight(), 460);
    EXPECT_DOUBLE_EQ (processor->windowScale, 1.0);
    EXPECT_NEAR (savedWindowSize(), 1.0, 1e-9);
}

// The editor stores the scale its width gives; opened again from the saved file, that scale must
// give back the very size it was stored from, however often the window is closed and reopened.
TEST_F (EditorFixture, AStoredSizeReopensAsTheSameSize)
{
    struct Case { double scale; int width, height; };
    const Case cases[] = { { 0.5, 515, 230 }, { 0.75, 772, 345 }, { 1.0, 1030, 460 }, { 1.25, 1287, 575 }, { 2.0, 2060, 920 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        processor->windowScale = c.scale; // as a fixed size in the options sets it
        for (int open = 0; open < 4; ++open)
        {
            {
                auto editor = openEditor();
                EXPECT_EQ (editor->getWidth(), c.width) << "open " << open;
                EXPECT_EQ (editor->getHeight(), c.height) << "open " << open;
            }
            ASSERT_TRUE (processor->saveGlobalSettings());
            processor->windowScale = -1.0;
            processor->loadGlobalSettings();
        }
    }
}

// Closing the editor while the skin is being re-rendered must neither crash nor deliver the
// completion into the closed window; the next editor works as before.
TEST_F (EditorFixture, SkinRefreshOutlivesAClosedWindow)
{
    for (int round = 0; round < 3; ++round)
    {
        auto editor = openEditor();
        processor->brightness = 0.1f * (float) (round + 1);
        editor->getPluginWindow()->refreshSkinBrightnessContrast();
        EXPECT_TRUE (editor->getPluginWindow()->getLoadingOverlay().isVisible());
    }
    guitest::pumpUntil ([&] { return ! processor->sharedData->isRendering(); }, 10000);
    guitest::pumpMessages (50);

    auto editor = openEditor();
    editor->getPluginWindow()->refreshSkinBrightnessContrast();
    ASSERT_TRUE (guitest::pumpUntil ([&] { return ! editor->getPluginWindow()->getLoadingOverlay().isVisible(); }, 10000));
    processor->brightness = 0.0f;
}

TEST_F (EditorFixture, OpenGLFollowsTheSetting)
{
#if defined (__SANITIZE_ADDRESS__)
    // Mesa's GL driver keeps what it allocates for a context past its end, which the leak checker
    // reports as ours; the release build runs this test.
    GTEST_SKIP() << "GL contexts are checked in the release build";
#endif
    auto editor = openEditor();
    EXPECT_FALSE (editor->getPluginWindow()->isOpenGLEnabled());
    processor->globalSettings.setSharedString ("HV-AccelerateGUI", "1");
    processor->globalSettings.saveSharedSettings();

    auto accelerated = openEditor();
    guitest::TestWindow host (*accelerated);
    EXPECT_TRUE (accelerated->getPluginWindow()->isOpenGLEnabled());
    guitest::pumpMessages (200);
}

TEST_F (EditorFixture, DropZoneShowsOnlyOverTheNoiseModule)
{
    auto editor = openEditor();
    auto* window = editor->getPluginWindow();
    const juce::StringArray wav { "/tmp/a.WAV" };
    EXPECT_TRUE (window->isInterestedInFileDrag (wav));
    EXPECT_TRUE (window->isInterestedInFileDrag ({ "/tmp/b.aiff", "/tmp/c.txt" }));
    EXPECT_FALSE (window->isInterestedInFileDrag ({ "/tmp/c.txt", "/tmp/a.wav" }));
    EXPECT_FALSE (window->isInterestedInFileDrag ({}));

    window->fileDragEnter (wav, 738, 342); // the zone's corner counts
    EXPECT_TRUE (window->getDropOverlay().isVisible());
    window->fileDragMove (wav, 737, 342);
    EXPECT_FALSE (window->getDropOverlay().isVisible());
    window->fileDragMove (wav, 1007, 458);
    EXPECT_TRUE (window->getDropOverlay().isVisible());
    window->fileDragExit (wav);
    EXPECT_FALSE (window->getDropOverlay().isVisible());
}

namespace
{
long residentKb() { return (long) testsupport::residentKilobytes(); }
} // namespace

// Opening and closing the editor many times, shown on screen each time, leaves no memory
// behind: the resident size after 50 cycles stays close to the size after the first.
TEST_F (EditorFixture, FiftyOpenCloseCyclesLeaveNothingBehind)
{
    const long before = residentKb();
    long afterFirst = 0;
    for (int cycle = 0; cycle < 50; ++cycle)
    {
        auto editor = openEditor();
        guitest::TestWindow host (*editor);
        guitest::pumpMessages (10);
        if (cycle == 0)
            afterFirst = residentKb();
    }
    guitest::pumpMessages (50);
    const long after = residentKb();
    std::printf ("resident: before %ld kB, editor open %+ld kB, after 50 cycles %+ld kB\n", before, afterFirst - before,
                 after - before);
    RecordProperty ("openKb", (int) (afterFirst - before));
    RecordProperty ("after50Kb", (int) (after - before));
    // The address sanitizer keeps freed memory in quarantine, so resident size only grows there;
    // its leak checker covers that build instead.
#if ! defined (__SANITIZE_ADDRESS__)
    EXPECT_LT (after - afterFirst, 16 * 1024);
#endif
}
