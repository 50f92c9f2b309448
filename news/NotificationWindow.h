#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace torvo
{

// The rows of the notification panel: one 64-pixel row per notice, with a bold title, the
// message, an icon chosen by the notice's kind and, for a real link, a click that opens it.
// Threads: message thread only.
class NotificationList : public juce::Component
{
public:
    static constexpr int rowHeight = 64;

    // Kinds containing the first keyword get the download icon, the second the round one, any
    // other the newspaper; the news feed and the header's fixed entries use these words.
    static constexpr const char* downloadKeyword = "update";
    static constexpr const char* roundKeyword = "info";

    class NotificationEntry : public juce::Component
    {
    public:
        void setContent (const juce::String& title, const juce::String& message, const juce::String& link,
                         const juce::String& kind);

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        bool isLast = true;
        bool hovered = false;
        juce::AttributedString text;
        std::unique_ptr<juce::Drawable> icon;
        juce::String link;

        // Which embedded icon a kind shows; exposed for the tests.
        static const char* iconFileForKind (const juce::String& kind);
    };

    void addEntry (const juce::String& title, const juce::String& message, const juce::String& link,
                   const juce::String& kind);
    void clearEntries();
    int getNumEntries() const { return entries.size(); }
    NotificationEntry* getEntry (int index) const { return entries[index]; }

    void paint (juce::Graphics&) override {}

private:
    juce::OwnedArray<NotificationEntry> entries;
};

// The panel that drops down from the header's notifications button over the dimmed window; a
// click outside the rows closes it. The plug-in window adds it hidden, covering the whole canvas.
// Threads: message thread only.
class NotificationWindow : public juce::Component
{
public:
    NotificationWindow();
    ~NotificationWindow() override;

    void clearNotifications();
    void addNotification (const juce::String& title, const juce::String& message, const juce::String& link,
                          const juce::String& kind);
    void setAnchor (int x, int y);
    void showPanel();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The panel's drawn rectangle, as paint fills it.
    juce::Rectangle<float> getPanelArea() const;
    const juce::Viewport& getViewport() const { return viewport; }
    const NotificationList& getList() const { return list; }

private:
    juce::ComponentAnimator animator;
    juce::Viewport viewport;
    NotificationList list;
    int panelWidth = 300;
    int panelHeight = 72;
    int widthTrim = 0;
    int panelX = 1, panelY = 1;
    int clickCount = 0;
    int clicksToClose = 1;
    int anchorX = 0, anchorY = 0;

    static constexpr int fadeMs = 35;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationWindow)
};

} // namespace torvo
