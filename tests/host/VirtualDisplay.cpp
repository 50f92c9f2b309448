#include "VirtualDisplay.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace klangmor::testhost
{

VirtualDisplay::VirtualDisplay (int width, int height)
{
    if (const auto* current = std::getenv ("DISPLAY"))
    {
        hadDisplay = true;
        previousDisplay = current;
    }

    int pipeFds[2] {};

    if (pipe (pipeFds) != 0)
    {
        failure = "no pipe for Xvfb";
        return;
    }

    // Xvfb picks a free display number itself and writes it to -displayfd, so parallel tests
    // never race for one.
    const auto fd = std::to_string (pipeFds[1]);
    const auto screen = std::to_string (width) + "x" + std::to_string (height) + "x24";
    const char* argv[] { "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                         "-nolisten", "tcp", "-noreset", nullptr };

    server = fork();

    if (server == 0)
    {
        // The server goes with the test, even when the test dies.
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        close (pipeFds[0]);
        const auto devNull = open ("/dev/null", O_WRONLY);
        dup2 (devNull, STDERR_FILENO);
        dup2 (devNull, STDOUT_FILENO);
        execvp ("Xvfb", const_cast<char**> (argv));
        _exit (127);
    }

    close (pipeFds[1]);

    if (server < 0)
    {
        close (pipeFds[0]);
        failure = "Xvfb could not be started";
        return;
    }

    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);

    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd p { pipeFds[0], POLLIN, 0 };

        if (poll (&p, 1, 100) <= 0)
            continue;

        char c = 0;

        if (read (pipeFds[0], &c, 1) != 1 || c == '\n')
            break;

        number += c;
    }

    close (pipeFds[0]);

    if (number.empty())
    {
        failure = "Xvfb did not report a display (is the xvfb package installed?)";
        kill (server, SIGTERM);
        waitpid (server, nullptr, 0);
        server = -1;
        return;
    }

    displayName = ":" + number;
    setenv ("DISPLAY", displayName.c_str(), 1);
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
}

void GuiTestEnvironment::TearDown()
{
    display.reset();

    // The folder is this run's own, made by mkdtemp above.
    if (! dataFolder.empty())
        std::system (("rm -rf '" + dataFolder + "'").c_str());
}

} // namespace klangmor::testhost
