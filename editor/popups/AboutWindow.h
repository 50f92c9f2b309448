#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/layout/DesignLayout.h"
#include "toolkit/widgets/TorvoBubble.h"

#include <array>
#include <memory>

// The about panel over the whole plug-in window: logo, name, version and a column of credits.
// Clicking the logo a few times brings up a speech bubble whose text changes as the clicks go on;
// any other click closes the panel.
// Threads: message thread only.
class AboutWindow : public juce::Component
{
public:
    AboutWindow();
    ~AboutWindow() override;

    void showAnimated();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Rectangle<int> getPanelBounds() const { return { panelX, panelY, layout::about::panelWidth, layout::about::panelHeight }; }
    juce::Rectangle<int> getLogoBand() const;
    const torvo::TorvoBubble& getBubble() const { return bubble; }
    torvo::TorvoBubble& getBubble() { return bubble; }
    const juce::Label& getLabel (int index) const { return *labels[(size_t) index]; }
    int getLogoClicks() const { return logoClicks; }

    // The bubble's text after a given number of logo clicks (the text before the first change
    // for counts below the first step).
    static juce::String bubbleTextForClicks (int clicks);

private:
    void layoutContent();
    // A rectangle of the layout's about rows, in this window's coordinates.
    juce::Rectangle<int> onPanel (const layout::Rect& r) const;

    std::unique_ptr<juce::Drawable> logo;
    std::array<std::unique_ptr<juce::Label>, layout::about::labelCount> labels;
    torvo::TorvoBubble bubble { 0.99f };
    juce::ComponentAnimator animator;
    int panelX = 1, panelY = 1;
    int outsideClicks = 0;
    int clicksToClose = 1;
    int logoClicks = 0;

    static constexpr int fadeMs = 35;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
