#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace torvo
{

// The rotary control of the interface: a slider drawn from a filmstrip (one frame per position),
// bound to one parameter by a plain pointer, with a value bubble while it is used, an edit bubble
// for typing a value, a padlock icon and a right-click lock menu.
//
// The knob never writes its parameter while the user drags, turns the wheel or double-clicks: it
// moves its own slider value and tells its slider listeners, which write the parameter inside a
// change gesture. Only a value typed into the edit bubble is written by the knob itself.
//
// Threads: message thread only.
class TorvoKnob : public juce::Slider,
                  public juce::ActionBroadcaster
{
public:
    class TorvoBubbleKnob;
    class TorvoBubbleEditValueKnob;

    explicit TorvoKnob (const juce::String& componentName);
    ~TorvoKnob() override;

    // Binds the knob (parameter may be null), stores the filmstrip and places the knob at (x, y)
    // in its parent with the size of one frame divided by imageScale.
    void setup (juce::RangedAudioParameter* parameterToUse, const juce::Image& filmstripImage, int numFrames, int x, int y);
    // Draws the frames at half their pixel size and places the padlock icon over the knob.
    void setHighResolutionImage();
    void setKnobRange (double start, double end, double interval);
    // The window's refresh: pulls the parameter's value in unless the user holds the knob.
    void syncFromParameter();
    void setParameterLocked (bool shouldBeLocked);

    // The parameter's own text (at most 4 characters) for a normalised value; "na" unbound.
    juce::String getTextFromValue (double value) override;

    // trunc ((value − start) / span × (frames − 1)): the frame paint draws.
    int getFrameIndex() const;

    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }
    TorvoBubbleKnob* getValueBubble() const noexcept { return valueBubble.get(); }
    TorvoBubbleEditValueKnob* getEditBubble() const noexcept { return editBubble.get(); }

    void buildPopupMenu();
    void handleMenuResult (int result);
    // Shift-click and the menu's "Edit Value": the edit bubble with the parameter's current text.
    void showEditBubble();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void lookAndFeelChanged() override;

    // The longest text the edit bubble shows of its parameter.
    static constexpr int editTextLength = 12;

    // Menu ids; the window's lock handling relies on them.
    enum MenuId
    {
        lockId = 1,
        unlockId = 2,
        lockAllId = 3,
        unlockAllId = 4,
        editValueId = 8
    };

    int imageScale = 1;
    bool dragging = false;
    bool editEnabled = false;
    int editBubbleWidth = -1;
    bool lockEnabled = false;
    bool locked = false;
    juce::ImageComponent lockIcon;
    bool randomLockEnabled = false;
    bool randomLocked = false;
    bool swapMouseButtons = false;
    juce::Image filmstrip;
    int frameWidth = 0;
    int frameHeight = 0;
    int frameCount = 0;
    double valueSpan = 1.0;
    juce::PopupMenu menu;
    juce::RangedAudioParameter* parameter = nullptr;
    float bubbleMaxAlpha = 0.95f;
    std::unique_ptr<TorvoBubbleKnob> valueBubble;
    std::unique_ptr<TorvoBubbleEditValueKnob> editBubble;
    bool bubbleSuppressed = false;
    float bubbleOffsetX = 0.0f;
    float bubbleOffsetY = 0.0f;
    juce::Component* bubbleHost = nullptr;

private:
    void layOut (int x, int y);
    // The slider's double-click action: the default, inside one drag start and end.
    void returnToDefault (const juce::MouseEvent&);
    // Creates the value bubble on first use, sets its text and fades it in.
    void updateValueBubble();
    void restartEditBubbleTimer (int milliseconds);

    JUCE_DECLARE_WEAK_REFERENCEABLE (TorvoKnob)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoKnob)
};

} // namespace torvo
