#pragma once

#include <dlfcn.h>

#include <cstdlib>

// A bare X server (Xvfb without a window manager) has none of the window-manager atoms that JUCE
// looks up only if they exist; JUCE then queries window properties with atom 0 and the X error
// ends the program as soon as a window opens. This interns them on the test display before JUCE
// connects, as a window manager would have done. Include it in a test program that opens windows.
namespace guitest::detail
{

struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        const char* display = std::getenv ("DISPLAY");
        if (display == nullptr || *display == 0)
            return;
        auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using CloseDisplay = int (*) (void*);
        auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto intern = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
        auto close = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
        if (open != nullptr && intern != nullptr && close != nullptr)
            if ((connection = open (display)) != nullptr)
                for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                    "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
                    intern (connection, name, 0);
        closeDisplay = close;
        library = x11;
    }

    // Xvfb forgets every atom when its last client leaves, so this connection stays open until
    // the program ends, after JUCE's own.
    ~WindowManagerAtoms()
    {
        if (connection != nullptr && closeDisplay != nullptr)
            closeDisplay (connection);
        if (library != nullptr)
            dlclose (library);
    }

    void* library = nullptr;
    void* connection = nullptr;
    int (*closeDisplay) (void*) = nullptr;
};

inline const WindowManagerAtoms windowManagerAtoms;

} // namespace guitest::detail
