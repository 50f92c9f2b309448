#pragma once

#include "GuiTestSupport.h"

#include "editor/KlangmorPluginWindow.h"
#include "editor/KlangmorProcessorEditor.h"
#include "processor/KlangmorAudioProcessor.h"

#include <memory>

// A processor with its editor open in a real window on the test display, as a host shows it.
namespace editortest
{
class OpenEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GUITEST_REQUIRE_DISPLAY();
        processor = std::make_unique<KlangmorAudioProcessor>();
        editor = std::make_unique<KlangmorProcessorEditor> (*processor);
        window = editor->getPluginWindow();
        host = std::make_unique<guitest::TestWindow> (*editor);
    }

    void TearDown() override
    {
        host.reset();
        editor.reset();
        processor.reset();
    }

    std::unique_ptr<KlangmorAudioProcessor> processor;
    std::unique_ptr<KlangmorProcessorEditor> editor;
    KlangmorPluginWindow* window = nullptr;
    std::unique_ptr<guitest::TestWindow> host;
};
} // namespace editortest
