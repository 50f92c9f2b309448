#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvo
{

// The plug-in's one look-and-feel: a colour table over LookAndFeel_V4's defaults, every font mapped
// onto the two embedded Open Sans faces, light rounded popup menus, round tick boxes, tooltips that
// open away from the nearest corner and a vector corner grip. The processor owns one for its whole
// life; the editor sets it on its top component so every child inherits it.
// Threads: message thread only (the two typefaces may be first asked for from any thread).
class TorvoLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TorvoLookAndFeel();
    ~TorvoLookAndFeel() override = default;

    // The embedded faces, created once per process and shared by every instance.
    static juce::Typeface::Ptr getRegularTypeface();
    static juce::Typeface::Ptr getBoldTypeface();

    // A font of the given height on one of the embedded faces.
    static juce::Font regularFont (float height);
    static juce::Font boldFont (float height);

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    // Fonts
    juce::Font getPopupMenuFont() override;
    juce::Font getLabelFont (juce::Label& label) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    juce::Font getSliderPopupFont (juce::Slider& slider) override;
    int getMinimumScrollbarThumbSize (juce::ScrollBar& scrollbar) override;
    int getDefaultMenuBarHeight() override;
    int getPopupMenuBorderSize() override;

    // Popup menus
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int, int, bool) override {}
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options& options) override;

    // Combo boxes draw their own frame (the box widgets do); only the text placement is ours.
    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override {}
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    // Buttons
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown) override;
    void drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                      bool ticked, bool isEnabled, bool isHighlighted, bool isDown) override;

    // Tooltips
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    // Window frame
    void drawCornerResizer (juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame (juce::Graphics&, int, int, const juce::BorderSize<int>&) override {}

    // The grip of the corner resizer in its 512 x 512 design box.
    static juce::Path createCornerGripPath();

    // The tooltip text as laid out for measuring and drawing.
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);

    float menuHighlightDarkening = 0.06f;
    float menuAlpha = 1.0f;
    float tickYOffset = 0.0f;

    static constexpr juce::uint32 menuOutlineArgb = 0x73969696;
    static constexpr int tooltipMaxWidth = 400;
    static constexpr float cornerGripDesignSize = 512.0f;

private:
    // The first look-and-feel of the process posts the creation of both faces to the message loop.
    static void loadFacesWhenIdle();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoLookAndFeel)
};

} // namespace torvo
