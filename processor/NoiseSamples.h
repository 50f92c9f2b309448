#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// One noise-sample file found in the samples folder.
struct NoiseSampleEntry
{
    juce::String name;     // file name without extension
    juce::String category; // parent folder's name; empty directly in the samples folder
    juce::String path;     // full path
    int number = 0;        // 1-based position in the choice list when it was added
    // Path, size and modification time as found by the scan, folded into one never-zero number:
    // a rescan that finds the same file unchanged gives the same stamp.
    juce::uint64 stamp = 0;
};

// A complete scan of the samples folder: what the "Noise Type" choices and the noise menu show.
struct NoiseSampleList
{
    juce::Array<NoiseSampleEntry> samples;
    juce::StringArray categories; // distinct, sorted ignoring case; the empty category is listed too
    juce::StringArray choices;    // names in list order, then "none" up to choiceCount
    int choiceCount = 0;

    int count() const noexcept { return samples.size(); }
};

// Scans the folder (sub-folders at any depth, "User" included) for WAV, FLAC and AIFF files whatever the case of
// their extension, sorted naturally by file name. With fixChoiceCount the choice count becomes
// the number found plus 20, otherwise the given choiceCount is kept (a parameter's range is
// fixed once it exists). Message thread: it walks the file system.
NoiseSampleList buildNoiseSampleList (const juce::File& samplesFolder, bool fixChoiceCount, int choiceCount);

// Holds the current list for readers on other threads. A rescan builds a new list aside and
// swaps it in; the old one is freed only once no reader can still be looking at it, so the audio
// thread never sees a list being cleared.
// Threads: swapIn and current on the message thread; visitEntry and getGeneration on any thread
// (the audio thread's parameter update): they neither allocate nor lock.
class NoiseSampleLibrary
{
public:
    NoiseSampleLibrary();
    ~NoiseSampleLibrary();

    // Publishes the list and waits (message thread only) for readers of the old one to leave.
    void swapIn (NoiseSampleList newList);

    const NoiseSampleList& current() const noexcept { return *published.load (std::memory_order_acquire); }

    // Calls fn (const NoiseSampleEntry&) for the entry at index, when there is one; false
    // otherwise. fn runs while the list is held, so it must be short and must not keep references.
    template <typename Fn>
    bool visitEntry (int index, Fn&& fn) const noexcept
    {
        readers.fetch_add (1, std::memory_order_seq_cst);
        const auto* list = published.load (std::memory_order_seq_cst);
        const bool found = index >= 0 && index < list->samples.size();
        if (found)
            fn (list->samples.getReference (index));
        readers.fetch_sub (1, std::memory_order_seq_cst);
        return found;
    }

    int getCount() const noexcept { return count.load (std::memory_order_acquire); }

    // Raised by every swap, so a reader can tell that the entry under an unchanged index may now
    // be another file (or the same name with new audio) and ask the player for it again.
    juce::uint32 getGeneration() const noexcept { return generation.load (std::memory_order_acquire); }

private:
    std::atomic<const NoiseSampleList*> published;
    std::unique_ptr<NoiseSampleList> owned;
    mutable std::atomic<int> readers { 0 };
    std::atomic<int> count { 0 };
    std::atomic<juce::uint32> generation { 0 };
};
