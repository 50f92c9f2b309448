#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

#include "processor/WakeSignal.h"

class KlangmorAudioProcessor;

// Loader of a chain's impulse response: one thread for the processor's life, created by the first
// preparation, asleep until the chain's change machine asks for a load, one load per request.
// Threads: start and the destructor on the host's thread (never the audio thread); requestLoad
// and isLoading on any thread (the change machine: audio thread, or the timer while no audio
// runs), without a lock; run on its own thread.
class ModelLoaderThread : public juce::Thread
{
public:
    ModelLoaderThread (const juce::String& name, KlangmorAudioProcessor& owner, bool speakerChain);
    ~ModelLoaderThread() override;
    void run() override;

    // Creates the thread once; later calls do nothing.
    void start();
    // Lets a load under way finish, then ends the thread; later calls do nothing. The owner calls
    // it before destruction begins: stopping in this base's destructor would leave the thread
    // running while the derived part of the object is already gone.
    void stop();
    void requestLoad() noexcept;
    // From the request until the load has finished.
    bool isLoading() const noexcept { return loading.load (std::memory_order_acquire); }

private:
    KlangmorAudioProcessor& processor;
    const bool speaker;
    WakeSignal wake;
    std::atomic<bool> loading { false };
};
