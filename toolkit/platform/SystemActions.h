#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace torvo
{

// Everything the interface asks of the operating system: a web link, a folder shown in the file
// browser, a file moved to the bin, a file chooser and the two kinds of alert box. Windows call the
// process-wide instance, so tests can put a recording stand-in in its place and never open a
// browser or a dialog.
// Threads: message thread only. Results come back asynchronously, as JUCE delivers them.
class SystemActions
{
public:
    virtual ~SystemActions() = default;

    virtual bool openUrl (const juce::URL& url) = 0;
    virtual void revealToUser (const juce::File& fileOrFolder) = 0;
    virtual bool moveToTrash (const juce::File& file) = 0;

    // An open dialog: a file chooser or an alert box. It closes, with no result, when its handle
    // goes, and a closed dialog never calls back. Windows keep the handles of the dialogs they
    // open, so none outlives its window: JUCE frees the modal windows it still holds when the
    // plug-in's last instance goes, and a chooser's dialog it cannot free at all.
    class Dialog
    {
    public:
        virtual ~Dialog() = default;
    };

    // What a file chooser is opened with; flags are juce::FileBrowserComponent's.
    struct FileChooserRequest
    {
        juce::String title;
        juce::File initialFileOrDirectory;
        juce::String filePatterns;
        int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    };

    // onResult receives the chosen file, or an empty File when the user cancelled.
    [[nodiscard]] virtual std::unique_ptr<Dialog> openFileChooser (const FileChooserRequest& request,
                                                                   std::function<void (const juce::File&)> onResult) = 0;

    // A message box with one OK button and no icon.
    [[nodiscard]] virtual std::unique_ptr<Dialog> openMessageBox (const juce::String& title, const juce::String& message) = 0;

    // An OK/Cancel box with no icon and the default button texts; onResult receives 1 for OK and
    // 0 for Cancel or a dismissed box.
    [[nodiscard]] virtual std::unique_ptr<Dialog> openOkCancelBox (const juce::String& title, const juce::String& message,
                                                                   std::function<void (int)> onResult) = 0;

    // The instance windows use: the JUCE-backed one unless a test has put another in its place.
    static SystemActions& get();

    // Puts an instance in place of the current one (nullptr restores the JUCE-backed one) and
    // returns the previous; the caller keeps ownership.
    static SystemActions* setInstance (SystemActions* replacement);
};

// The real thing, through JUCE's URL, File, FileChooser and AlertWindow.
class JuceSystemActions : public SystemActions
{
public:
    bool openUrl (const juce::URL& url) override;
    void revealToUser (const juce::File& fileOrFolder) override;
    bool moveToTrash (const juce::File& file) override;
    std::unique_ptr<Dialog> openFileChooser (const FileChooserRequest& request,
                                             std::function<void (const juce::File&)> onResult) override;
    std::unique_ptr<Dialog> openMessageBox (const juce::String& title, const juce::String& message) override;
    std::unique_ptr<Dialog> openOkCancelBox (const juce::String& title, const juce::String& message,
                                             std::function<void (int)> onResult) override;
};

} // namespace torvo
