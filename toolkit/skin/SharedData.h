#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <vector>

#include "toolkit/skin/SkinAssets.h"

// The skin images of the interface, decoded once per process from the embedded PNGs and
// re-rendered with the user's brightness and contrast. Every processor holds a
// juce::SharedResourcePointer<SharedData>, so all instances and editors share one set of pixels;
// the last pointer's release destroys it.
//
// Threads: setBrightnessContrast from the message thread (the options menu) or from a thread
// that constructs a processor (the settings loader's synchronous pass); run() on the store's own
// "KlangmorGraphicUpdate" thread; copyOf from any thread. Completion callbacks always run on the
// message thread, posted with MessageManager::callAsync, so the store never waits for that thread.
class SharedData : public juce::Thread
{
public:
    SharedData();
    ~SharedData() override;

    // Written only under the store's lock. A reader that may run while a pass replaces them takes
    // its copy through copyOf(); the copy keeps its pixels when a later pass replaces the member.
    juce::Image background;       // 2060 x 920, the window background at twice the design size
    juce::Image bigKnobStrip;     // 129 frames of 126 x 126, stacked vertically
    juce::Image smallKnobStrip;   // 129 frames of 62 x 62
    juce::Image threeWaySwitch;   // 3 frames of 100 x 38: handle left, middle, right
    juce::Image switchOn, switchOff;
    juce::Image phaseLit, phaseDark;
    juce::Image settingsLit, settingsDark;
    juce::Image closeLit, closeDark;
    juce::Image powerSmallLit, powerSmallDark;
    juce::Image powerLit, powerDark;
    juce::Image backLit, backDark;
    juce::Image forwardLit, forwardDark;
    juce::Image wrenchButton;
    juce::Image noPicture;        // placeholder model picture, 750 x 340

    // The values and callback of the latest request (under the store's lock).
    float brightness = 0.0f;
    float contrast = 0.0f;
    std::function<void()> onRendered;

    // Decodes every embedded PNG and replaces the members with the unaltered pictures.
    void loadImages();

    // Stores the values and the callback. With a callback the pass runs on the store's thread and
    // the callback is posted to the message thread when it ends; a request that arrives while a
    // pass runs makes the thread run one more pass with the newest values, and every callback
    // asked for meanwhile is posted after it. Without a callback the pass runs on the calling
    // thread and this returns after it. A callback that refers to a window must guard itself
    // (a Component::SafePointer): the window may be gone when it runs.
    void setBrightnessContrast (float newBrightness, float newContrast, std::function<void()> callback);

    // One or more passes for the requests that started the thread.
    void run() override;

    // A new image with the brightness and contrast formula applied to every pixel's red, green
    // and blue (unpremultiplied); alpha stays. The given image is left alone. Any thread.
    static juce::Image applyBrightnessContrast (const juce::Image& image, float brightnessAmount, float contrastAmount);

    // The formula's contrast factor F for a contrast already limited by limitContrast.
    static float contrastFactor (float contrastAmount) noexcept;

    // The store's own limit: the formula's denominator reaches zero at a contrast of 2.59, so
    // whatever a caller passes is held to the options menu's outer range here as well.
    static float limitContrast (float contrastAmount) noexcept;
    static constexpr float contrastLimit = 0.5f;

    // A copy of an image member taken under the store's lock. Any thread.
    juce::Image copyOf (const juce::Image& member) const;

    // True from a threaded request until its last pass has ended. Any thread.
    bool isRendering() const;

    // Passes completed since construction (the constructor's decode is not one). Any thread.
    int getCompletedPasses() const;

    // How long the destructor waits for a running pass to notice the stop request.
    static constexpr int stopTimeoutMs = 4000;

private:
    std::array<juce::Image*, klangmor::skin::storeImageCount> members() noexcept;
    static juce::Image decode (int index);

    // Decodes and adjusts every image, replacing each member as it is ready. Returns false when
    // the thread was asked to stop part way.
    bool renderPass (float brightnessAmount, float contrastAmount);
    static void post (std::vector<std::function<void()>> callbacks);

    mutable juce::CriticalSection lock;   // the image members, the values, the callbacks, the flags
    juce::CriticalSection passLock;       // one pass at a time, whichever thread runs it
    std::vector<std::function<void()>> waitingCallbacks;
    bool threadActive = false;
    bool rerunRequested = false;
    int completedPasses = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedData)
};
