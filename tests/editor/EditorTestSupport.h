#pragma once

#include <dlfcn.h>

// These tests play the host. A bare X server without a window manager lacks atoms that JUCE
// asks for only if they exist, and Xlib's default handler ends the process on the resulting
// error; hosts install a handler of their own, so the tests do too. JUCE loads libX11 at run
// time, so the handler is set through the same library rather than by linking it.
namespace editortest
{
inline void installQuietXErrorHandler()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    static const bool installed = [] {
        if (void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
            if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                set ([] (void*, void*) { return 0; });
        return true;
    }();
    (void) installed;
}
} // namespace editortest
