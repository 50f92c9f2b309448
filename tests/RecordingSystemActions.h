#pragma once

// A stand-in for the operating system's side of the interface: it records every request and opens
// nothing. While one exists it is the process-wide instance; its destructor restores the previous.
// Pending file choosers and OK/Cancel boxes wait until the test answers them, or until their
// handles go.

#include "toolkit/platform/SystemActions.h"

#include <memory>
#include <vector>

namespace guitest
{

class RecordingSystemActions : public torvo::SystemActions
{
public:
    struct Call
    {
        juce::String kind;      // "openUrl", "revealToUser", "moveToTrash", "chooseFile", "messageBox",
                                // "okCancelBox"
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

    std::unique_ptr<Dialog> openFileChooser (const FileChooserRequest& request,
                                             std::function<void (const juce::File&)> onResult) override
    {
        calls.push_back ({ "chooseFile", request.title, request.filePatterns });
        lastChooserRequest = request;
        auto dialog = openDialog();
        pendingChooser = { std::move (onResult), dialog->open };
        return dialog;
    }

    std::unique_ptr<Dialog> openMessageBox (const juce::String& title, const juce::String& message) override
    {
        calls.push_back ({ "messageBox", title, message });
        return openDialog();
    }

    std::unique_ptr<Dialog> openOkCancelBox (const juce::String& title, const juce::String& message,
                                             std::function<void (int)> onResult) override
    {
        calls.push_back ({ "okCancelBox", title, message });
        auto dialog = openDialog();
        pendingOkCancel = { std::move (onResult), dialog->open };
        return dialog;
    }

    // Dialogs whose handles are still held.
    int numOpenDialogs() const { return *openCount; }

    // Answers the open chooser (an empty File is a cancel); false when none was open.
    bool answerChooser (const juce::File& chosen)
    {
        return answer (pendingChooser, chosen);
    }

    // Answers the open OK/Cancel box with 1 (OK) or 0 (Cancel); false when none was open.
    bool answerOkCancel (int result)
    {
        return answer (pendingOkCancel, result);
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
    // A closed dialog's answer never arrives, as with the real ones.
    struct RecordedDialog : Dialog
    {
        explicit RecordedDialog (std::shared_ptr<int> count) : openCount (std::move (count)) { ++*openCount; }
        ~RecordedDialog() override { --*openCount; }

        std::shared_ptr<bool> open = std::make_shared<bool> (true);
        std::shared_ptr<int> openCount;
    };

    template <typename Result>
    struct Pending
    {
        std::function<void (Result)> callback;
        std::weak_ptr<bool> open;
    };

    std::unique_ptr<RecordedDialog> openDialog() { return std::make_unique<RecordedDialog> (openCount); }

    template <typename Result, typename Value>
    static bool answer (Pending<Result>& pending, const Value& value)
    {
        auto taken = std::exchange (pending, {});
        if (! taken.callback || taken.open.expired())
            return false;
        taken.callback (value);
        return true;
    }

    torvo::SystemActions* previous = nullptr;
    std::shared_ptr<int> openCount = std::make_shared<int> (0);
    Pending<const juce::File&> pendingChooser;
    Pending<int> pendingOkCancel;
};

} // namespace guitest
