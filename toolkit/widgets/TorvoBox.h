#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The toolkit's choice box, bound to a choice parameter whose item ids are the choice index + 1.
// On top of the combo box: a picture per item in place of the text, chevrons that step through
// the items with wrap-around, a debounce for rapid steps, a guard that keeps the window's periodic
// refresh from overwriting a fresh choice, and the lock icon and menu. It never writes its
// parameter: the window's ComboBox::Listener does, using getNormalisedValue.
// Threads: message thread only.
namespace torvo
{

class TorvoBox : public juce::ComboBox,
                 public juce::ActionBroadcaster,
                 private juce::MultiTimer
{
public:
    TorvoBox();
    ~TorvoBox() override;

    void setup (juce::RangedAudioParameter* parameterToUse, int x, int y, int width, int height);
    void addItemWithImage (const juce::String& text, int itemId, const juce::Image& image, bool skipLast);
    void clearItems();

    // size -1 means the box's height less 8.
    void setArrows (bool enabled, bool useEdgeZones, int size);
    void refreshArrows();

    void selectPreviousItem();
    void selectNextItem();

    float getNormalisedValue() const;
    void syncFromParameter();

    void addListeners (juce::ComboBox::Listener* listener, juce::ActionListener* actionListener);
    void setParameterLocked (bool shouldLock);
    // A second view of a parameter another box already locks (the model pictures): no lock menu,
    // never locked itself, and left alone by the randomiser. Call after setup.
    void excludeFromLocks();

    bool getHasParameter() const noexcept { return hasParameter; }
    bool isLocked() const noexcept { return locked; }
    bool isRandomLocked() const noexcept { return randomLocked; }
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }
    void setSwapMouseButtons (bool shouldSwap) noexcept { swapMouseButtons = shouldSwap; }

    bool isImageMode() const noexcept { return imageMode; }
    const juce::ImageComponent& getItemImage() const noexcept { return itemImage; }
    const juce::ImageComponent& getLockIcon() const noexcept { return lockIcon; }
    juce::Drawable* getLeftChevron() const noexcept { return leftChevron.get(); }
    juce::Drawable* getRightChevron() const noexcept { return rightChevron.get(); }

    const juce::PopupMenu& buildPopupMenu();
    void handleMenuResult (int result);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    juce::MouseCursor getMouseCursor() override;
    void resized() override;

    // Chevron alpha while the mouse is over the box, and while one flashes after a step.
    static constexpr float chevronRestAlpha = 0.42f;
    static constexpr float chevronFlashAlpha = 0.9f;

private:
    void timerCallback (int timerID) override;
    void step (int direction);
    void startQuietPeriod (int milliseconds);
    bool isQuiet() const;
    int wrapIndex (int index, int direction, int numItems) const;
    void showSelectedPicture();
    void fadeChevrons (float targetAlpha);
    std::unique_ptr<juce::Drawable> makeChevron (const char* fileName, juce::Rectangle<int> area);

    bool swapMouseButtons = false;
    bool hasParameter = false;
    bool locked = false;
    bool randomLocked = false;
    juce::ImageComponent lockIcon;
    juce::Image lockIconImage;
    juce::PopupMenu menu;
    bool skipLastItem = false;
    int pendingIndex = 1;
    juce::Array<juce::Image> itemImages;
    juce::ImageComponent itemImage;
    bool imageMode = false;
    std::unique_ptr<juce::Drawable> leftChevron, rightChevron;
    bool arrowsEnabled = false;
    bool edgeZones = false;
    int arrowSize = 20;
    int arrowMargin = 0;
    juce::ComponentAnimator animator;
    int lastSyncedId = -1;
    juce::RangedAudioParameter* parameter = nullptr;

    juce::uint32 quietUntilMs = 0;
    juce::uint32 lastImmediateStepMs = 0;
    juce::uint32 lastDeferredStepMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoBox)
};

} // namespace torvo
