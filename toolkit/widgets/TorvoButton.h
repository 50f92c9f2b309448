#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The toolkit's image button: one picture off, another on. Bound to a parameter it is an on/off
// switch that toggles on each click and offers the lock menu; as a command button it flashes its
// "on" picture from the press until shortly after the release. It never writes its parameter:
// clicks go to its Button::Listener (the window), and syncFromParameter pulls the value back.
// Threads: message thread only.
namespace torvo
{

class TorvoButton : public juce::ImageButton,
                    public juce::ActionBroadcaster,
                    private juce::Timer
{
public:
    TorvoButton();
    ~TorvoButton() override;

    void setupWithParameter (juce::RangedAudioParameter* parameterToUse, const juce::Image& offImage,
                             const juce::Image& onImage, int x, int y);
    void setupWithListener (const juce::Image& offImage, const juce::Image& onImage, int x, int y,
                            juce::Button::Listener* listener);

    void setButtonImages (const juce::Image& offImage, const juce::Image& onImage, float opacity, bool applyScale);
    // The button's size is the off picture's divided by this (1, 2 or 3; anything else counts as 1).
    void setImageScale (int divisor);

    void addListeners (juce::Button::Listener* listener, juce::ActionListener* actionListener);
    void syncFromParameter();
    void setParameterLocked (bool shouldLock);
    // A switch bound to a parameter that no lock menu may free (the header's Bypass): it offers no
    // menu, shows no padlock, counts as locked and so is never randomised.
    void makePermanentlyLocked();

    bool getHasParameter() const noexcept { return hasParameter; }
    bool isLocked() const noexcept { return locked; }
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }
    void setSwapMouseButtons (bool shouldSwap) noexcept { swapMouseButtons = shouldSwap; }

    // The picture shown: the toggle state alone decides, never a press or the hover.
    juce::Image getCurrentImage() const;
    int getScaleDivisor() const noexcept { return scaleDivisor; }
    const juce::ImageComponent& getLockIcon() const noexcept { return lockIcon; }

    const juce::PopupMenu& buildPopupMenu();
    void handleMenuResult (int result);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void lookAndFeelChanged() override;
    bool keyPressed (const juce::KeyPress&) override;

    // How long a command button keeps its "on" picture after the release.
    static constexpr int flashMs = 80;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void timerCallback() override;

    int scaleDivisor = 1;
    int imageWidth = 1;
    int imageHeight = 1;
    float imageOpacity = 1.0f; // the image button keeps its own copy private
    juce::ImageComponent lockIcon;
    juce::Image lockIconImage;
    juce::PopupMenu menu;
    bool hasParameter = false;
    bool locked = false;
    juce::uint32 flashEndsMs = 0;   // when the command flash may end (the timer can fire early)
    bool swapMouseButtons = false;
    juce::RangedAudioParameter* parameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoButton)
};

} // namespace torvo
