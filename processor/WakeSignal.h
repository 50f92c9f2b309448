#pragma once

#include <juce_core/juce_core.h>

#include "dsp/PromptThreadStop.h"

#include <cerrno>
#include <semaphore.h>

// Wakes a worker thread from any thread, the audio thread included: posting a POSIX semaphore
// takes no lock and allocates nothing (JUCE's WaitableEvent takes a mutex to signal). The worker
// sleeps in wait() until someone posts, so an idle worker costs nothing.
// Threads: post on any thread; wait on the one worker that owns the signal.
class WakeSignal
{
public:
    WakeSignal() noexcept { sem_init (&semaphore, 0, 0); }
    ~WakeSignal() { sem_destroy (&semaphore); }

    void post() noexcept { sem_post (&semaphore); }

    void wait() noexcept
    {
        while (sem_wait (&semaphore) != 0 && errno == EINTR)
        {
        }
    }

private:
    sem_t semaphore;

    JUCE_DECLARE_NON_COPYABLE (WakeSignal)
};

// Asks a worker that sleeps on `wake` to end, wakes it and waits for it. Not on the audio thread.
inline void stopWorker (juce::Thread& thread, WakeSignal& wake, int timeoutMs)
{
    thread.signalThreadShouldExit();
    wake.post();
    stopWokenThread (thread, timeoutMs);
}
