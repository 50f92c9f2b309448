#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ProcessorView.h"
#include "editor/layout/DesignLayout.h"
#include "editor/panels/DriveCaptions.h"
#include "editor/panels/FilterBox.h"
#include "editor/panels/LinkComponents.h"
#include "editor/panels/PanelState.h"
#include "toolkit/widgets/DisabledOverlay.h"
#include "toolkit/widgets/RoundedBox.h"
#include "toolkit/widgets/TorvoBox.h"
#include "toolkit/widgets/TorvoButton.h"
#include "toolkit/widgets/TorvoKnob.h"
#include "toolkit/widgets/TorvoLabel.h"

#include <array>
#include <memory>

class SharedData;

// The body of the plug-in window: the six module sections and the output column. Every widget
// is made, placed and bound from the layout tables; the panels keep them in step with the
// parameters when the window's refresh asks, touching only what changed.
// Threads: message thread only.
class ModulePanels
{
public:
    // The window's listeners: the widgets report to it, and it writes the parameters.
    struct Listeners
    {
        juce::Slider::Listener* slider = nullptr;
        juce::Button::Listener* button = nullptr;
        juce::ComboBox::Listener* box = nullptr;
        juce::ActionListener* action = nullptr;
    };

    explicit ModulePanels (ProcessorView& view);
    ~ModulePanels();

    // Creates, places and binds every body widget on the parent, with the skin's current
    // pictures. May run again (after a skin re-render): it rebuilds to the same state and
    // forgets what it showed, so the next update applies every value afresh.
    void build (juce::Component& parent, SharedData& skin, const juce::Image& routingStrip, const Listeners& listeners);

    // An EQ button's pictures and its chain's model arrows follow whether its EQ window shows;
    // a shown EQ window is dimmed with its chain, so call this after raising it.
    void showEQWindowState (bool speaker, bool eqWindowShown, SharedData& skin);

    // The routing button shows the routing window's strip of module tiles.
    void setRoutingStrip (const juce::Image& strip);

    // The refresh's share: widget values, dimming, captions and the mix mode.
    void sync (bool bypassSwitchOn);

    void updateModuleCaptions (bool force);
    void applyMixControlMode();
    void updateOverlays (bool bypassSwitchOn);
    // The filter box's curve follows cutoff, resonance and type, dimmed with its module.
    void syncFilterBox (bool bypassSwitchOn);

    // The noise box again from the processor's sample list (after a drop added one).
    void rebuildNoiseTypeMenu();

    // The parameter a body widget is bound to (null for a command widget or a foreign one).
    juce::RangedAudioParameter* parameterOf (const juce::Component* widget) const;

    torvo::TorvoKnob& knob (layout::Knob id) { return *knobWidgets[std::size_t (id)]; }
    torvo::TorvoButton& button (layout::Button id) { return *buttonWidgets[std::size_t (id)]; }
    torvo::TorvoBox& box (layout::Box id) { return *boxWidgets[std::size_t (id)]; }
    FilterBox& filterBox();
    DisabledOverlay& overlay (layout::Section section);
    TorvoLabel* caption (layout::CaptionRole role) const;
    torvo::RoundedBox& getRoutingBackdrop() noexcept { return routingBackdrop; }
    juce::Component& outputLink (bool mixLinkWanted) { return mixLinkWanted ? (juce::Component&) mixLink : (juce::Component&) clipLink; }

    // Groups the window refreshes, locks and randomises together.
    const juce::Array<torvo::TorvoKnob*>& getKnobs() const noexcept { return knobs; }
    const juce::Array<torvo::TorvoButton*>& getParameterButtons() const noexcept { return parameterButtons; }
    const juce::Array<torvo::TorvoBox*>& getBoxes() const noexcept { return boxes; }
    const juce::OwnedArray<TorvoLabel>& getCaptions() const noexcept { return captions; }
    int getSeparatorCount() const noexcept { return separators.size(); }

    // The drive knob captions shown now.
    DriveCaptions::KnobCaptions getDriveCaptions() const noexcept { return driveCaptions; }

private:
    void buildKnobs (juce::Component& parent, SharedData& skin, const Listeners& listeners);
    void buildButtons (juce::Component& parent, SharedData& skin, const juce::Image& routingStrip, const Listeners& listeners);
    void buildBoxes (juce::Component& parent, SharedData& skin, const Listeners& listeners);
    void buildPanels (juce::Component& parent);
    void buildCaptions (juce::Component& parent);
    void fillDriveTypes();
    void fillFilterTypes();
    void fillModels (torvo::TorvoBox& box, bool speaker, bool withPictures, SharedData& skin);
    void fillNoiseTypes();
    void writeFromCaption (int parameterIndex, float normalisedValue);

    ProcessorView& view;

    std::array<std::unique_ptr<torvo::TorvoKnob>, layout::knobCount> knobWidgets;
    std::array<std::unique_ptr<torvo::TorvoButton>, layout::buttonCount> buttonWidgets;
    std::array<std::unique_ptr<torvo::TorvoBox>, layout::boxCount> boxWidgets;
    std::array<std::unique_ptr<DisabledOverlay>, layout::sectionCount> overlays;

    torvo::RoundedBox driveTypeBack, noiseTypeBack, routingBackdrop;
    torvo::RoundedBoxBack filterTypeBack;
    torvo::RoundedBoxFront filterTypeFrame, routingButtonFrame;
    ClipLink clipLink;
    MixLink mixLink;
    NoiseLink noiseLink;

    juce::Array<torvo::TorvoKnob*> knobs;
    juce::Array<torvo::TorvoButton*> parameterButtons;
    juce::Array<torvo::TorvoBox*> boxes;
    juce::OwnedArray<StraightLine> separators;
    juce::OwnedArray<TorvoLabel> captions; // in the order of the caption table
    std::array<TorvoLabel*, 9> captionsByRole {};

    PanelState::ShownValues shown;
    DriveCaptions::KnobCaptions driveCaptions = DriveCaptions::initial;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulePanels)
};
