#include "toolkit/platform/SystemActions.h"

namespace torvo
{

namespace
{
SystemActions* replacementInstance = nullptr;
}

SystemActions& SystemActions::get()
{
    // Created on first use and kept until the process ends; it owns nothing, so it outlives
    // JUCE safely.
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

namespace
{
// JUCE's chooser owns its dialog: releasing the chooser takes the dialog off the screen and off
// JUCE's modal stack, and drops the pending result.
struct ChooserDialog : SystemActions::Dialog
{
    std::unique_ptr<juce::FileChooser> chooser;
};

// An alert box made the way JUCE's own asynchronous boxes are, but kept by its handle: deleting
// it closes it at once, and the expired token stops the result JUCE still delivers for it.
struct AlertDialog : SystemActions::Dialog
{
    ~AlertDialog() override { delete window.getComponent(); }

    juce::Component::SafePointer<juce::AlertWindow> window;
    std::shared_ptr<bool> token = std::make_shared<bool> (true);
};

bool anyAlwaysOnTopWindowShowing()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->isAlwaysOnTop() && c->isShowing())
            return true;
    return false;
}

std::unique_ptr<SystemActions::Dialog> openAlert (const juce::String& title, const juce::String& message,
                                                  const juce::StringArray& buttons, std::function<void (int)> onResult)
{
    auto dialog = std::make_unique<AlertDialog>();
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    auto* window = lookAndFeel.createAlertWindow (title, message, buttons[0], buttons[1], {}, juce::MessageBoxIconType::NoIcon,
                                                  buttons.size(), nullptr);
    // A box behind a host's floating plug-in window could not be answered.
    window->setAlwaysOnTop (anyAlwaysOnTopWindowShowing());
    dialog->window = window;

    std::weak_ptr<bool> open = dialog->token;
    window->enterModalState (true, juce::ModalCallbackFunction::create ([open, callback = std::move (onResult)] (int result)
                             {
                                 if (! open.expired() && callback)
                                     callback (result);
                             }),
                             true);
    return dialog;
}
} // namespace

std::unique_ptr<SystemActions::Dialog> JuceSystemActions::openFileChooser (const FileChooserRequest& request,
                                                                           std::function<void (const juce::File&)> onResult)
{
    auto dialog = std::make_unique<ChooserDialog>();
    dialog->chooser = std::make_unique<juce::FileChooser> (request.title, request.initialFileOrDirectory, request.filePatterns);
    dialog->chooser->launchAsync (request.flags, [callback = std::move (onResult)] (const juce::FileChooser& fc)
    {
        if (callback)
            callback (fc.getResult());
    });
    return dialog;
}

std::unique_ptr<SystemActions::Dialog> JuceSystemActions::openMessageBox (const juce::String& title, const juce::String& message)
{
    return openAlert (title, message, { TRANS ("OK") }, nullptr);
}

std::unique_ptr<SystemActions::Dialog> JuceSystemActions::openOkCancelBox (const juce::String& title, const juce::String& message,
                                                                           std::function<void (int)> onResult)
{
    // The look-and-feel's two-button box returns 1 for its first button and 0 for the second.
    return openAlert (title, message, { TRANS ("OK"), TRANS ("Cancel") }, std::move (onResult));
}

} // namespace torvo
