#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <dlfcn.h>

// Every test program runs with JUCE initialised on the main thread, which then acts as the
// message thread, as it does in a host. Settings, presets and samples go to a scratch folder of
// the program's own, never to the user's real one.
namespace
{
// On a display with no window manager (a bare Xvfb) JUCE asks for window-manager properties whose
// names were never registered, and Xlib's default handler ends the program. Hosts install a quiet
// handler of their own; every test program does the same here, before any window exists.
void quietXErrors()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}
} // namespace

int main (int argc, char** argv)
{
    quietXErrors();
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
