#include "toolkit/platform/SystemActions.h"

namespace torvo
{

namespace
{
SystemActions* replacementInstance = nullptr;
}

SystemActions& SystemActions::get()
{
    // Created on first use and kept until the process ends: it owns nothing that needs JUCE at
    // shutdown except an open chooser, which is gone by then.
    static JuceSystemActions real;
    return replacementInstance != nullptr ? *replacementInstance : real;
}

SystemActions* SystemActions::setInstance (SystemActions* replacement)
{
    return std::exchange (replacementInstance, replacement);
}

bool JuceSystemActions::openUrl (const juce::URL& url)
{
    // Only web links: an address from a settings file or a feed must never start a local program.
    const auto scheme = url.getScheme().toLowerCase();
    if (scheme != "http" && scheme != "https")
        return false;

    return url.launchInDefaultBrowser();
}

void JuceSystemActions::revealToUser (const juce::File& fileOrFolder)
{
    fileOrFolder.revealToUser();
}

bool JuceSystemActions::moveToTrash (const juce::File& file)
{
   #if JUCE_LINUX || JUCE_BSD
    // JUCE moves files only into a trash folder that is already there; a user who never threw
    // anything away has none yet, and a confirmed delete would silently keep the file. The
    // desktop's own trash lives in the home folder's data folder and is made on first use.
    if (file.exists() && ! juce::File ("~/.Trash").isDirectory())
        juce::File ("~/.local/share/Trash/files").createDirectory();
   #endif
    return file.moveToTrash();
}

void JuceSystemActions::chooseFileAsync (const FileChooserRequest& request,
                                         std::function<void (const juce::File&)> onResult)
{
    chooser = std::make_unique<juce::FileChooser> (request.title, request.initialFileOrDirectory, request.filePatterns);
    auto* launched = chooser.get();
    launched->launchAsync (request.flags, [this, launched, callback = std::move (onResult)] (const juce::FileChooser& fc)
    {
        if (callback)
            callback (fc.getResult());

        // Not inside its own callback: the chooser goes on the next message. This object lives
        // for the whole process, so the pointer is safe.
        juce::MessageManager::callAsync ([this, launched]
        {
            if (chooser.get() == launched)
                chooser.reset();
        });
    });
}

void JuceSystemActions::dismissFileChooser()
{
    chooser.reset();
}

void JuceSystemActions::showMessageBoxAsync (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, message);
}

void JuceSystemActions::showOkCancelBoxAsync (const juce::String& title, const juce::String& message,
                                              std::function<void (int)> onResult)
{
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::NoIcon, title, message, {}, {}, nullptr,
                                        juce::ModalCallbackFunction::create ([callback = std::move (onResult)] (int result)
                                        {
                                            if (callback)
                                                callback (result);
                                        }));
}

} // namespace torvo
