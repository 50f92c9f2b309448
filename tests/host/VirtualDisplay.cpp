#include "VirtualDisplay.h"

#include "X11Screen.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace klangmor::testhost
{

namespace
{
    // Display numbers from here up: programs that find no DISPLAY fall back to ":0" on their own
    // (JUCE does), and a test's server there would catch them, then vanish under them.
    constexpr int firstDisplayNumber = 120;
    constexpr int displayNumberRange = 800;

    bool fileExists (const std::string& path) { return access (path.c_str(), F_OK) == 0; }

    // Starts Xvfb on one display number; -1 when it could not be started.
    pid_t startServer (int number, const std::string& screen)
    {
        const auto display = ":" + std::to_string (number);
        const char* argv[] { "Xvfb", display.c_str(), "-screen", "0", screen.c_str(),
                             "-nolisten", "tcp", "-noreset", nullptr };
        const auto pid = fork();

        if (pid == 0)
        {
            // The server goes with the test, even when the test dies.
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            const auto devNull = open ("/dev/null", O_WRONLY);
            dup2 (devNull, STDERR_FILENO);
            dup2 (devNull, STDOUT_FILENO);
            execvp ("Xvfb", const_cast<char**> (argv));
            _exit (127);
        }

        return pid;
    }

    // Whether the server came up: its socket appears, unless it exits first (a display number
    // another program took a moment ago).
    bool waitUntilReady (pid_t pid, int number)
    {
        const auto socket = "/tmp/.X11-unix/X" + std::to_string (number);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);

        while (std::chrono::steady_clock::now() < deadline)
        {
            if (waitpid (pid, nullptr, WNOHANG) == pid)
                return false;

            if (fileExists (socket))
            {
                if (auto* connection = XOpenDisplay ((":" + std::to_string (number)).c_str()))
                {
                    XCloseDisplay (connection);
                    return true;
                }
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        kill (pid, SIGTERM);
        waitpid (pid, nullptr, 0);
        return false;
    }
}

VirtualDisplay::VirtualDisplay (int width, int height)
{
    if (const auto* current = std::getenv ("DISPLAY"))
    {
        hadDisplay = true;
        previousDisplay = current;
    }

    const auto screen = std::to_string (width) + "x" + std::to_string (height) + "x24";

    for (int attempt = 0; attempt < 40; ++attempt)
    {
        // Parallel tests start at different numbers and step apart on a clash.
        const auto number = firstDisplayNumber + (int) ((getpid() + attempt * 37) % displayNumberRange);

        if (fileExists ("/tmp/.X" + std::to_string (number) + "-lock"))
            continue;

        const auto pid = startServer (number, screen);

        if (pid < 0)
            break;

        if (waitUntilReady (pid, number))
        {
            server = pid;
            displayName = ":" + std::to_string (number);
            setenv ("DISPLAY", displayName.c_str(), 1);
            return;
        }
    }

    failure = "no Xvfb could be started (is the xvfb package installed?)";
}

VirtualDisplay::~VirtualDisplay()
{
    if (server > 0)
    {
        kill (server, SIGTERM);
        waitpid (server, nullptr, 0);
    }

    if (hadDisplay)
        setenv ("DISPLAY", previousDisplay.c_str(), 1);
    else
        unsetenv ("DISPLAY");
}

//==============================================================================
void GuiTestEnvironment::SetUp()
{
    char folder[] = "/tmp/klangmor-gui-test-XXXXXX";

    if (mkdtemp (folder) != nullptr)
    {
        dataFolder = folder;
        setenv ("XDG_DATA_HOME", folder, 1);
    }

    display = std::make_unique<VirtualDisplay>();

    // A host's own handler, installed at start-up as hosts do, before any plug-in is loaded.
    host::installQuietXErrorHandler();
}

void GuiTestEnvironment::TearDown()
{
    display.reset();

    // The folder is this run's own, made by mkdtemp above.
    if (! dataFolder.empty())
        std::system (("rm -rf '" + dataFolder + "'").c_str());
}

} // namespace klangmor::testhost
