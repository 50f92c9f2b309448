#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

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

    // What a file chooser is opened with; flags are juce::FileBrowserComponent's.
    struct FileChooserRequest
    {
        juce::String title;
        juce::File initialFileOrDirectory;
        juce::String filePatterns;
        int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    };

    // Opens a chooser, replacing any open one. onResult receives the chosen file, or an empty
    // File when the user cancelled.
    virtual void chooseFileAsync (const FileChooserRequest& request, std::function<void (const juce::File&)> onResult) = 0;

    // Closes an open chooser without a result; a window that opened one calls it as it closes.
    virtual void dismissFileChooser() = 0;

    // A message box with one OK button and no icon.
    virtual void showMessageBoxAsync (const juce::String& title, const juce::String& message) = 0;

    // An OK/Cancel box with no icon and the default button texts; onResult receives 1 for OK and
    // 0 for Cancel or a dismissed box.
    virtual void showOkCancelBoxAsync (const juce::String& title, const juce::String& message,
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
    void chooseFileAsync (const FileChooserRequest& request, std::function<void (const juce::File&)> onResult) override;
    void dismissFileChooser() override;
    void showMessageBoxAsync (const juce::String& title, const juce::String& message) override;
    void showOkCancelBoxAsync (const juce::String& title, const juce::String& message,
                               std::function<void (int)> onResult) override;

private:
    // JUCE's asynchronous chooser must outlive its dialog; it is released once its result has
    // been delivered, so none is left for the process's exit.
    std::unique_ptr<juce::FileChooser> chooser;
};

} // namespace torvo
