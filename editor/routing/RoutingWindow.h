#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/layout/DesignLayout.h"
#include "processor/ModuleRouting.h"
#include "toolkit/widgets/TorvoButton.h"

#include <array>
#include <atomic>
#include <memory>

class KlangmorAudioProcessor;
class RoutingWindow;

// One of the six module tiles: dragged sideways to reorder the chain, Ctrl-click switches its
// module. While held, dropBoundary is where it would land (0..6); slot stays the tile's place.
class Module : public juce::Component, private juce::Timer
{
public:
    Module (RoutingWindow& owner, const juce::String& name, int moduleId);

    static constexpr int width = layout::routing::tileWidth, height = layout::routing::tileHeight;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // The boundary a tile's left edge at x falls on: where its frame's left edge falls, rounded
    // to the nearest slot edge, halves away from zero.
    static int boundaryFor (int x) noexcept;
    bool isEqModule() const noexcept;

    juce::ComponentAnimator animator;
    juce::String name;
    int moduleId;
    int slot = 0;
    int previousSlot = 0;
    int dropBoundary = 0;
    bool draggable = true;
    bool dragging = false;
    bool moved = false;
    bool hasInput = false;
    bool enabled = true;
    juce::RangedAudioParameter* parameter = nullptr;

private:
    void timerCallback() override;

    juce::ComponentDragger dragger;
    RoutingWindow& owner;
};

// The EQ tiles under the MIC and SPEAKER tiles (Ctrl-click only) and the INPUT tile.
class SmallerModule : public juce::Component, private juce::Timer
{
public:
    SmallerModule (RoutingWindow& owner, const juce::String& name);

    static constexpr int width = layout::routing::smallTileWidth, height = layout::routing::smallTileHeight;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    static int slotFor (int x) noexcept;
    bool isEqTile() const noexcept;

    juce::ComponentAnimator animator;
    juce::String name;
    bool enabled = true;
    int slot = 0;
    bool draggable = true;
    bool dragging = false;
    bool moved = false;
    juce::RangedAudioParameter* parameter = nullptr;

private:
    void timerCallback() override;

    juce::ComponentDragger dragger;
    RoutingWindow& owner;
};

// A lettered cell of the miniature strip the main window shows on its ROUTING button.
class MiniModule : public juce::Component
{
public:
    explicit MiniModule (const juce::String& letterToShow) : letter (letterToShow) {}
    void paint (juce::Graphics&) override;

    juce::String letter;
    bool on = true;
};

// The frame that shows where a held tile would land.
class Indicator : public juce::Component
{
public:
    void paint (juce::Graphics&) override;
};

// The routing panel: the six modules in chain order, the INPUT tile that says where the dry input
// enters, the padlock that decides whether INPUT follows its module, and Ctrl-click to switch a
// module or an EQ. It writes the processor's routing whole, and only orders that name each module
// once; whatever the processor holds is shown as a valid order.
// Threads: message thread only.
class RoutingWindow : public juce::Component, public juce::ChangeBroadcaster
{
public:
    explicit RoutingWindow (KlangmorAudioProcessor& processor);
    ~RoutingWindow() override;

    class RoutingComponent : public juce::Component
    {
    public:
        RoutingComponent();
        std::array<std::unique_ptr<MiniModule>, 6> cells;
    };

    void showAnimated();
    void hideAnimated();
    // The tiles follow their modules' switches, and the drive tile's title the drive type.
    void syncModuleStates();
    // Called by the window's timer: the padlock, the order and the input follow what the
    // processor holds, so a pasted state, a recalled snapshot or a host restore shows at once.
    void syncInputPosition();
    // After a preset or state load: as above, and the order is written back whole.
    void syncModuleOrder();

    const juce::Image& getStripSnapshot() const noexcept { return stripSnapshot; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    // The tile of a module id (0 speaker .. 5 noise).
    Module& getModule (int moduleId) noexcept { return *modules[(size_t) moduleId]; }
    SmallerModule& getInputTile() noexcept { return inputTile; }
    SmallerModule& getEqTile (bool speaker) noexcept { return speaker ? speakerEqTile : micEqTile; }
    juce::DrawableButton& getInputLockButton() noexcept { return inputLockButton; }
    const std::array<int, 6>& getSlotToModule() const noexcept { return slotToModule; }
    Module* getInputModule() const noexcept { return inputModule; }
    bool isHintVisible() const noexcept { return hintVisible; }

private:
    friend class Module;
    friend class SmallerModule;

    void moveModuleToSlot (Module& tile, bool commit);
    void commitModuleOrder (bool writeToProcessor, int milliseconds);
    void layoutEqAndInputTiles (int milliseconds, bool animated);
    void placeInputTile();
    void layoutFromProcessorOrder();
    void followProcessorLock();
    void followProcessorOrder (bool writeToProcessor, int milliseconds);
    void showInputOverItsModule (int milliseconds);
    // The padlock over the INPUT tile's top-left corner, for the tile's position.
    void placeInputLock (int inputTileX, int inputTileTop);
    void updateMiniModules();
    void setHintVisible (bool visible);
    void inputLockButtonOnClick();
    void toggleParameter (juce::RangedAudioParameter* parameter);
    void setInputModule (Module* module);
    void animateTo (juce::Component& component, juce::ComponentAnimator& animator, juce::Rectangle<int> bounds, int milliseconds);
    RoutingOrder processorRouting() const;
    bool anyModuleDragging() const;

    KlangmorAudioProcessor& processor;

    std::unique_ptr<Module> micTile, speakerTile, driveTile, compressorTile, filterTile, noiseTile;
    SmallerModule micEqTile, speakerEqTile, inputTile;
    Module* inputModule = nullptr;
    int lastInputIndex = -1;
    Indicator indicator;
    std::array<Module*, 6> modules {};
    torvo::TorvoButton closeButton;
    juce::Image stripSnapshot;
    juce::Image closeOnImage, closeOffImage;
    juce::Label hintLabel;
    juce::DrawableButton inputLockButton { "InputLock", juce::DrawableButton::ImageStretched };
    std::array<int, 6> slotToModule { 0, 1, 2, 3, 4, 5 };
    bool hintVisible = false;
    juce::ComponentAnimator animator;
    juce::Component moduleBand;
    std::unique_ptr<juce::Drawable> openLockIcon, closedLockIcon;
    RoutingComponent miniStrip;

    static constexpr int fadeMs = 35;
    static constexpr int slotWidth = layout::routing::slotWidth;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutingWindow)
};
