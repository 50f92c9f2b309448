/*
 * Loads impulse responses off the audio thread: a request raises the loading flag and wakes the
 * loop, which loads the processor's current index and lowers the flag.
 */
#include "processor/ModelLoaderThread.h"

#include "processor/KlangmorAudioProcessor.h"

ModelLoaderThread::ModelLoaderThread (const juce::String& name, KlangmorAudioProcessor& owner, bool speakerChain)
    : juce::Thread (name), processor (owner), speaker (speakerChain)
{
}

ModelLoaderThread::~ModelLoaderThread()
{
    stop();
}

void ModelLoaderThread::stop()
{
    // A load under way finishes first: the engine must not be left half built.
    stopWorker (*this, wake, -1);
}

void ModelLoaderThread::start()
{
    if (! isThreadRunning())
        startThread();
}

void ModelLoaderThread::requestLoad() noexcept
{
    // Raised before the wake, or the thread could wake, see no request and go back to waiting.
    loading.store (true, std::memory_order_release);
    wake.post();
}

void ModelLoaderThread::run()
{
    for (;;)
    {
        wake.wait();
        if (threadShouldExit())
            break;
        if (! loading.load (std::memory_order_acquire))
            continue;
        if (speaker)
            processor.loadSpeakerIR (processor.getSpeakerIndex());
        else
            processor.loadMicIR (processor.getMicIndex());
        loading.store (false, std::memory_order_release);
    }
    // An exit with a request still unserved would otherwise leave isLoading true and loadDirectly
    // waiting forever.
    loading.store (false, std::memory_order_release);
}
