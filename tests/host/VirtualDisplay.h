#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/types.h>

namespace klangmor::testhost
{

// An X server of the test's own (Xvfb) with a screen large enough for the biggest editor, so GUI
// tests neither depend on nor disturb whatever display the test command runs under, nor other
// tests running beside them. DISPLAY points
// at it for this process and the programs it starts, until it is stopped.
// Threads: the test's main thread.
class VirtualDisplay
{
public:
    VirtualDisplay (int width = 2400, int height = 1200);
    ~VirtualDisplay(); // stops the server it started and restores DISPLAY

    bool isRunning() const noexcept { return server > 0; }
    const std::string& name() const noexcept { return displayName; }
    const std::string& error() const noexcept { return failure; }

private:
    pid_t server = -1;
    std::string displayName, previousDisplay, failure;
    bool hadDisplay = false;
};

// The environment of a GUI test program: one X server and one empty data folder for the whole run,
// so the editor opens at the size its default settings give and nothing touches the user's folder.
// Register it with ::testing::AddGlobalTestEnvironment; tests skip when no server could start.
class GuiTestEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    static bool hasDisplay() noexcept { return display != nullptr && display->isRunning(); }
    static std::string displayError() { return display != nullptr ? display->error() : "not set up"; }

private:
    static inline std::unique_ptr<VirtualDisplay> display;
    std::string dataFolder;
};

} // namespace klangmor::testhost
