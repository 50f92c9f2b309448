#pragma once

#include <juce_core/juce_core.h>

#include <thread>

// Ends a worker that has already been asked to exit and woken. Such a worker leaves within
// microseconds, but JUCE's stopThread polls with 2 ms sleeps as soon as the thread is still
// there, and hosts create and destroy instances often: a short yield loop first makes the
// common case cost almost nothing, and stopThread's time-out still bounds the rest.
// Not on the audio thread.
inline void stopWokenThread (juce::Thread& thread, int timeoutMs)
{
    constexpr int promptLooks = 20000;
    for (int i = 0; i < promptLooks && thread.isThreadRunning(); ++i)
        std::this_thread::yield();
    thread.stopThread (timeoutMs);
}
