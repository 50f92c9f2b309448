#pragma once

// A stand-in for the operating system's side of the interface: it records every request and opens
// nothing. While one exists it is the process-wide instance; its destructor restores the previous.
// Pending file choosers and OK/Cancel boxes wait until the test answers them.

#include "toolkit/platform/SystemActions.h"

#include <vector>

namespace guitest
{

class RecordingSystemActions : public torvo::SystemActions
{
public:
    struct Call
    {
        juce::String kind;      // "openUrl", "revealToUser", "moveToTrash", "chooseFile", "dismissFileChooser",
                                // "messageBox", "okCancelBox"
        juce::String text;      // the address, the path, the chooser's title or the box's title
        juce::String detail;    // the box's message, the chooser's patterns
    };

    RecordingSystemActions() : previous (torvo::SystemActions::setInstance (this)) {}
    ~RecordingSystemActions() override { torvo::SystemActions::setInstance (previous); }

    bool openUrl (const juce::URL& url) override
    {
        calls.push_back ({ "openUrl", url.toString (true), {} });
        return true;
    }

    void revealToUser (const juce::File& file) override
    {
        calls.push_back ({ "revealToUser", file.getFullPathName(), {} });
    }

    // Records the request and, unless trashSucceeds is false, deletes the file so the caller sees
    // it gone as it would after a real move to the bin.
    bool moveToTrash (const juce::File& file) override
    {
        calls.push_back ({ "moveToTrash", file.getFullPathName(), {} });
        return trashSucceeds && file.deleteRecursively();
    }

    void chooseFileAsync (const FileChooserRequest& request, std::function<void (const juce::File&)> onResult) override
    {
        calls.push_back ({ "chooseFile", request.title, request.filePatterns });
        lastChooserRequest = request;
        pendingChooser = std::move (onResult);
    }

    void dismissFileChooser() override
    {
        calls.push_back ({ "dismissFileChooser", {}, {} });
        pendingChooser = nullptr;
    }

    void showMessageBoxAsync (const juce::String& title, const juce::String& message) override
    {
        calls.push_back ({ "messageBox", title, message });
    }

    void showOkCancelBoxAsync (const juce::String& title, const juce::String& message,
                               std::function<void (int)> onResult) override
    {
        calls.push_back ({ "okCancelBox", title, message });
        pendingOkCancel = std::move (onResult);
    }

    // Answers the open chooser (an empty File is a cancel); false when none was open.
    bool answerChooser (const juce::File& chosen)
    {
        auto callback = std::exchange (pendingChooser, nullptr);
        if (! callback)
            return false;
        callback (chosen);
        return true;
    }

    // Answers the open OK/Cancel box with 1 (OK) or 0 (Cancel); false when none was open.
    bool answerOkCancel (int result)
    {
        auto callback = std::exchange (pendingOkCancel, nullptr);
        if (! callback)
            return false;
        callback (result);
        return true;
    }

    // The calls of one kind, in order.
    std::vector<Call> callsOf (const juce::String& kind) const
    {
        std::vector<Call> matching;
        for (const auto& call : calls)
            if (call.kind == kind)
                matching.push_back (call);
        return matching;
    }

    std::vector<Call> calls;
    FileChooserRequest lastChooserRequest;
    bool trashSucceeds = true;

private:
    torvo::SystemActions* previous = nullptr;
    std::function<void (const juce::File&)> pendingChooser;
    std::function<void (int)> pendingOkCancel;
};

} // namespace guitest
