/*
 * Creates the module area's widgets, places them from the layout tables and keeps them in step
 * with the parameters. The widgets are made once in the constructor, in arrays that run parallel
 * to the tables; build then wires and positions them and may run again, remaking only captions and
 * separators. After that, sync carries parameter values to the widgets, overlays and captions. The
 * cache in shown lets caption and mix-mode updates skip work when nothing changed, so whatever
 * resets those widgets must also void the cache.
 */
#include "editor/panels/ModulePanels.h"

#include "editor/menus/ModelMenus.h"

#include "processor/KlangmorAudioProcessor.h"
#include "processor/ParameterTable.h"
#include "toolkit/skin/SharedData.h"
#include "toolkit/widgets/ParameterWrites.h"

namespace
{
juce::Rectangle<int> toJuce (layout::Rect r) { return { r.x, r.y, r.width, r.height }; }

struct PicturePair
{
    juce::Image off, on;
};

// The routing strip yields an empty pair because its picture isn't taken from the skin:
// buildButtons and setRoutingStrip get it from their caller. The wrench has one picture for both
// states.
PicturePair picturesFor (layout::ButtonPictures kind, SharedData& skin)
{
    using P = layout::ButtonPictures;
    switch (kind)
    {
        case P::power:        return { skin.copyOf (skin.powerDark), skin.copyOf (skin.powerLit) };
        case P::powerSmall:   return { skin.copyOf (skin.powerSmallDark), skin.copyOf (skin.powerSmallLit) };
        case P::phase:        return { skin.copyOf (skin.phaseDark), skin.copyOf (skin.phaseLit) };
        case P::settings:     return { skin.copyOf (skin.settingsDark), skin.copyOf (skin.settingsLit) };
        case P::close:        return { skin.copyOf (skin.closeDark), skin.copyOf (skin.closeLit) };
        case P::back:         return { skin.copyOf (skin.backDark), skin.copyOf (skin.backLit) };
        case P::forward:      return { skin.copyOf (skin.forwardDark), skin.copyOf (skin.forwardLit) };
        case P::toggleSwitch: return { skin.copyOf (skin.switchOff), skin.copyOf (skin.switchOn) };
        case P::wrench:       return { skin.copyOf (skin.wrenchButton), skin.copyOf (skin.wrenchButton) };
        case P::routingStrip: break;
    }
    return {};
}

juce::Image stripFor (layout::KnobStrip strip, SharedData& skin)
{
    using S = layout::KnobStrip;
    switch (strip)
    {
        case S::small:          return skin.copyOf (skin.smallKnobStrip);
        case S::large:          return skin.copyOf (skin.bigKnobStrip);
        case S::threeWaySwitch: return skin.copyOf (skin.threeWaySwitch);
    }
    return {};
}

// The noise envelope switch has three positions; the interval puts them at 0, 0.501 and 1, so
// the middle one rounds to the parameter's middle choice.
constexpr double envelopeSwitchInterval = 0.501;
constexpr int envelopeSwitchDragPixels = 80;

// Knob bubbles float above the knob row in the lower sections and sit on the knob in the model
// rows, where the picture box above must stay visible.
constexpr float bubbleMaxAlpha = 0.95f;
constexpr float lowerBubbleOffsetY = -105.0f;
constexpr float noiseBubbleOffsetY = -65.0f;
constexpr int modelRowEditBubbleWidth = 50;

} // namespace

// The index i means the same slot in a widget array and in its layout table, and the rest of the
// class relies on that. A knob's slot must name a real parameter, since its index goes straight
// into the parameter table; only button slots are tested for noParameter.
ModulePanels::ModulePanels (ProcessorView& v) : view (v)
{
    for (std::size_t i = 0; i < layout::knobCount; ++i)
        knobWidgets[i] = std::make_unique<torvo::TorvoKnob> (juce::String (getParameterTable()[layout::knobs[i].parameter].name));
    for (auto& b : buttonWidgets)
        b = std::make_unique<torvo::TorvoButton>();
    // The filter type box draws the chosen filter's response in place of the usual face.
    for (std::size_t i = 0; i < layout::boxCount; ++i)
        boxWidgets[i] = layout::boxes[i].id == layout::Box::filterType ? std::make_unique<FilterBox>()
                                                                        : std::make_unique<torvo::TorvoBox>();
    for (auto& o : overlays)
        o = std::make_unique<DisabledOverlay>();
}

ModulePanels::~ModulePanels() = default;

// A section absent from the table trips the assertion in a debug build; a release build carries on
// with the first overlay, so a new section needs its row in layout::sections.
DisabledOverlay& ModulePanels::overlay (layout::Section section)
{
    for (std::size_t i = 0; i < layout::sectionCount; ++i)
        if (layout::sections[i].section == section)
            return *overlays[i];
    jassertfalse;
    return *overlays[0];
}

// Null for a role that no slot in the caption table carries, and for the role fixed, which is not
// registered. Callers therefore test the result before using it.
TorvoLabel* ModulePanels::caption (layout::CaptionRole role) const { return captionsByRole[std::size_t (role)]; }

// Finds the widget by address, so it works for knobs, buttons and boxes owned here and gives null
// for anything else, such as a caption. A button without a parameter is still found, and its
// noParameter index is then what view.parameter receives.
juce::RangedAudioParameter* ModulePanels::parameterOf (const juce::Component* widget) const
{
    for (std::size_t i = 0; i < layout::knobCount; ++i)
        if (knobWidgets[i].get() == widget)
            return view.parameter (layout::knobs[i].parameter);
    for (std::size_t i = 0; i < layout::buttonCount; ++i)
        if (buttonWidgets[i].get() == widget)
            return view.parameter (layout::buttons[i].parameter);
    for (std::size_t i = 0; i < layout::boxCount; ++i)
        if (boxWidgets[i].get() == widget)
            return view.parameter (layout::boxes[i].parameter);
    return nullptr;
}

//==============================================================================
void ModulePanels::build (juce::Component& parent, SharedData& skin, const juce::Image& routingStrip, const Listeners& listeners)
{
    // Rebuilt widgets show their defaults again, so every cached "already shown" value is void.
    shown.forget();
    // These lists only point at widgets owned by the arrays. The build steps fill them again, and
    // without clearing, a second build would enter each widget twice.
    knobs.clearQuick();
    parameterButtons.clearQuick();
    boxes.clearQuick();
    for (auto* line : separators)
        parent.removeChildComponent (line);
    separators.clear();

    // The order matters. buildPanels moves the type backs behind their boxes, which must already
    // be children of the same parent. On a first build the overlays come next and so lie above the
    // widgets, and the captions come last and lie above the overlays.
    buildBoxes (parent, skin, listeners);
    buildButtons (parent, skin, routingStrip, listeners);
    buildKnobs (parent, skin, listeners);
    buildPanels (parent);

    for (std::size_t i = 0; i < layout::sectionCount; ++i)
    {
        parent.addChildComponent (*overlays[i]);
        overlays[i]->setBounds (toJuce (layout::sections[i].overlay));
    }

    // Runs after the build steps because the three lists are empty until then. Only buttons marked
    // refreshedAsGroup are in parameterButtons, so the others don't get the flag here.
    const bool swap = view.swapMouseButtons();
    for (auto* k : knobs)
        k->swapMouseButtons = swap;
    for (auto* b : parameterButtons)
        b->setSwapMouseButtons (swap);
    for (auto* b : boxes)
        b->setSwapMouseButtons (swap);

    buildCaptions (parent);
    // Needs the links and output knobs to be children already, and relies on the cache having been
    // voided above; with an old value still in it the call would return early and leave the
    // table's visibility in place.
    applyMixControlMode();
    updateOverlays (view.isOn (ParamIndex::Bypass));
}

// Fills each box's menu, then connects the box to its parameter. Picture and name boxes of one
// model row go through the same fillModels, told apart by its two flags. Every box joins the boxes
// list, so sync and the mouse-button setting reach all of them.
void ModulePanels::buildBoxes (juce::Component& parent, SharedData& skin, const Listeners& listeners)
{
    for (std::size_t i = 0; i < layout::boxCount; ++i)
    {
        const auto& slot = layout::boxes[i];
        auto& b = *boxWidgets[i];
        switch (slot.id)
        {
            case layout::Box::speakerPicture: fillModels (b, true, true, skin); break;
            case layout::Box::speakerName:    fillModels (b, true, false, skin); break;
            case layout::Box::micPicture:     fillModels (b, false, true, skin); break;
            case layout::Box::micName:        fillModels (b, false, false, skin); break;
            case layout::Box::driveType:      fillDriveTypes(); break;
            case layout::Box::filterType:     fillFilterTypes(); break;
            case layout::Box::noiseType:      fillNoiseTypes(); break;
            case layout::Box::count:          break;
        }
        if (slot.kind == layout::BoxKind::name)
            b.setName ("SpringType");
        parent.addAndMakeVisible (b);
        b.setup (view.parameter (slot.parameter), slot.bounds.x, slot.bounds.y, slot.bounds.width, slot.bounds.height);
        // Only a lockable box gets the action listener; the others pass null here and are taken
        // out of locking just below.
        b.addListeners (listeners.box, slot.lockable ? listeners.action : nullptr);
        // The picture box shows the parameter its name box locks.
        if (! slot.lockable)
            b.excludeFromLocks();
        if (slot.kind == layout::BoxKind::picture)
        {
            b.setArrows (true, false, 42);
            b.refreshArrows();
        }
        else if (slot.id == layout::Box::driveType || slot.id == layout::Box::noiseType)
        {
            b.setArrows (true, true, -1);
        }
        boxes.add (&b);
    }
}

// A button is wired in one of two ways: bound to its parameter, or, for a slot with noParameter,
// reporting its clicks to the button listener. Those marked refreshedAsGroup also get both
// listeners and join parameterButtons, the list that sync reads; a button outside that group is
// not refreshed by sync even if it has a parameter.
void ModulePanels::buildButtons (juce::Component& parent, SharedData& skin, const juce::Image& routingStrip, const Listeners& listeners)
{
    for (std::size_t i = 0; i < layout::buttonCount; ++i)
    {
        const auto& slot = layout::buttons[i];
        auto& b = *buttonWidgets[i];
        auto pictures = slot.pictures == layout::ButtonPictures::routingStrip
                            ? PicturePair { routingStrip, routingStrip }
                            : picturesFor (slot.pictures, skin);
        // addChildComponent doesn't touch the visible flag, so a hidden slot starts out of sight
        // and stays there until setVisible is called, as showEQWindowState does for the model
        // arrows.
        if (slot.hidden)
            parent.addChildComponent (b);
        else
            parent.addAndMakeVisible (b);

        if (slot.parameter != layout::noParameter)
            b.setupWithParameter (view.parameter (slot.parameter), pictures.off, pictures.on, slot.x, slot.y);
        else
            b.setupWithListener (pictures.off, pictures.on, slot.x, slot.y, listeners.button);
        b.setImageScale (layout::imageScale);
        // The table, not the picture, decides the size, so a missing picture cannot collapse it.
        b.setBounds (toJuce (slot.bounds()));

        if (slot.refreshedAsGroup)
        {
            b.addListeners (listeners.button, listeners.action);
            parameterButtons.add (&b);
        }
    }

    // The envelope button opens a popup and has nothing to lock or randomise.
    auto& envelope = button (layout::Button::envelope);
    envelope.setClickingTogglesState (true);
    envelope.setParameterLocked (true);
}

void ModulePanels::buildKnobs (juce::Component& parent, SharedData& skin, const Listeners& listeners)
{
    for (std::size_t i = 0; i < layout::knobCount; ++i)
    {
        const auto& slot = layout::knobs[i];
        auto& k = *knobWidgets[i];
        if (slot.hidden)
            parent.addChildComponent (k);
        else
            parent.addAndMakeVisible (k);

        k.setup (view.parameter (slot.parameter), stripFor (slot.strip, skin), layout::knobFrames (slot.strip), slot.x, slot.y);
        if (slot.strip == layout::KnobStrip::threeWaySwitch)
        {
            // Two steps of 0.501 would make 1.002, so the top position is the end of the range, 1,
            // not a multiple of the interval.
            k.setKnobRange (0.0, 1.0, envelopeSwitchInterval);
            k.setMouseDragSensitivity (envelopeSwitchDragPixels);
            k.bubbleSuppressed = true;
        }

        k.bubbleHost = &parent;
        k.bubbleMaxAlpha = bubbleMaxAlpha;
        k.bubbleOffsetX = 0.0f;
        // The offset is set up to three times and the last one wins: -105 for a knob in general,
        // -65 for noise pitch and balance, 0 for the speaker and microphone rows. A new exception
        // has to come after the general value.
        k.bubbleOffsetY = lowerBubbleOffsetY;
        if (slot.id == layout::Knob::noisePitch || slot.id == layout::Knob::noiseBalance)
            k.bubbleOffsetY = noiseBubbleOffsetY;
        if (slot.section == layout::Section::speaker || slot.section == layout::Section::microphone)
        {
            k.editBubbleWidth = modelRowEditBubbleWidth;
            k.bubbleOffsetY = 0.0f;
        }
        k.addListener (listeners.slider);
        k.addActionListener (listeners.action);
        k.setHighResolutionImage();
        k.setBounds (toJuce (slot.bounds()));
        knobs.add (&k);

        // Unlike the knobs, separators are new objects on each build, which is why build removes
        // the old ones from the parent before it gets here.
        if (slot.separatorAfter)
        {
            auto* line = separators.add (new StraightLine());
            parent.addAndMakeVisible (line);
            line->setBounds (toJuce (layout::separatorAfter (slot)));
        }
    }
}

// Adds the backs, frames and connectors around the boxes. Positions and visibility come from the
// panel table, colours partly from it and partly from the shared outline and edge constants.
void ModulePanels::buildPanels (juce::Component& parent)
{
    struct Entry
    {
        layout::Panel id;
        juce::Component* component;
    };
    const Entry entries[] = {
        { layout::Panel::driveTypeBack, &driveTypeBack },           { layout::Panel::filterTypeBack, &filterTypeBack },
        { layout::Panel::filterTypeFrame, &filterTypeFrame },       { layout::Panel::noiseTypeBack, &noiseTypeBack },
        { layout::Panel::routingButtonFrame, &routingButtonFrame }, { layout::Panel::routingBackdrop, &routingBackdrop },
    };
    for (const auto& e : entries)
    {
        const auto& slot = layout::panel (e.id);
        if (slot.hidden)
            parent.addChildComponent (e.component);
        else
            parent.addAndMakeVisible (e.component);
        e.component->setBounds (toJuce (slot.bounds));
    }

    for (auto* panel : { &driveTypeBack, &noiseTypeBack, &routingBackdrop })
    {
        const auto& slot = layout::panel (panel == &driveTypeBack ? layout::Panel::driveTypeBack
                                          : panel == &noiseTypeBack ? layout::Panel::noiseTypeBack
                                                                    : layout::Panel::routingBackdrop);
        panel->cornerSize = (int) slot.cornerSize;
        panel->fillColour = juce::Colour (slot.fillColour);
        panel->outlineColour = juce::Colour (slot.outlineColour);
        panel->edgeColour = juce::Colour (slot.edgeColour);
    }
    // Handled apart from the other backs: it takes only corner size and fill from the table, and
    // the outline around the filter box comes from filterTypeFrame.
    filterTypeBack.cornerSize = (int) layout::panel (layout::Panel::filterTypeBack).cornerSize;
    filterTypeBack.fillColour = juce::Colour (layout::panel (layout::Panel::filterTypeBack).fillColour);
    for (auto* frame : { &filterTypeFrame, &routingButtonFrame })
    {
        frame->outlineColour = juce::Colour (layout::panelOutline);
        frame->edgeColour = juce::Colour (layout::panelEdge);
    }

    // The backs lie under their boxes, the frames over them.
    driveTypeBack.toBehind (&box (layout::Box::driveType));
    noiseTypeBack.toBehind (&box (layout::Box::noiseType));
    filterTypeBack.toBehind (&box (layout::Box::filterType));
    // Always on top keeps it above ordinary siblings, including an overlay that showEQWindowState
    // brings to the front.
    routingBackdrop.setAlwaysOnTop (true);

    parent.addAndMakeVisible (noiseLink);
    noiseLink.setBounds (toJuce (layout::place (layout::Place::noiseLink)));
    // This link and the mix link are added unseen, since which of them shows depends on the mix
    // mode; applyMixControlMode decides that at the end of build.
    parent.addChildComponent (clipLink);
    clipLink.setBounds (toJuce (layout::place (layout::Place::clipLink)));
    parent.addChildComponent (mixLink);
    mixLink.setBounds (toJuce (layout::place (layout::Place::mixLink)));
}

// Makes all labels anew from the caption table. Only labels with a role other than fixed are
// entered in captionsByRole, which is how the update methods reach them later; fixed ones keep the
// text and colour given here.
void ModulePanels::buildCaptions (juce::Component& parent)
{
    for (auto* label : captions)
        parent.removeChildComponent (label);
    captions.clear();
    // The old labels are gone at this point, so each role is set to null before the loop; a role
    // missing from the table would otherwise keep a pointer to a deleted label.
    captionsByRole.fill (nullptr);

    for (const auto& slot : layout::captions)
    {
        const auto& style = layout::captionStyle (slot.group);
        auto* label = captions.add (new TorvoLabel());
        label->setText (slot.text != nullptr ? slot.text : "", juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centred);
        label->setFont (juce::Font (style.fontHeight, style.bold ? juce::Font::bold : juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (style.colour));
        label->setBorderSize ({});
        // A click binding below takes effect only if the caption's group is marked clickable here;
        // otherwise the mouse passes through the label.
        label->setInterceptsMouseClicks (style.clickable, false);
        label->setBounds (toJuce (slot.bounds));
        parent.addAndMakeVisible (label);
        if (slot.role != layout::CaptionRole::fixed)
            captionsByRole[std::size_t (slot.role)] = label;
    }

    // The inner lambda copies the index and value, because it runs on a later click, when the
    // arguments of bindClick no longer exist.
    auto bindClick = [this] (layout::CaptionRole role, int parameterIndex, float value) {
        if (auto* label = caption (role))
            label->onClick = [this, parameterIndex, value] (const juce::MouseEvent&) { writeFromCaption (parameterIndex, value); };
    };
    // The three values are choices 0, 1 and 2 on a normalised scale, so 0.5 is the middle choice,
    // off. updateModuleCaptions lists its roles in the same order and the two must agree.
    bindClick (layout::CaptionRole::envelopeMinus, ParamIndex::NoiseEnvelope, 0.0f);
    bindClick (layout::CaptionRole::envelopeOff, ParamIndex::NoiseEnvelope, 0.5f);
    bindClick (layout::CaptionRole::envelopePlus, ParamIndex::NoiseEnvelope, 1.0f);
    bindClick (layout::CaptionRole::softClipOff, ParamIndex::SoftClip, 0.0f);
    bindClick (layout::CaptionRole::softClipOn, ParamIndex::SoftClip, 1.0f);

    if (auto* title = caption (layout::CaptionRole::driveTitle))
        title->setText (DriveCaptions::titleFor (view.choiceIndex (ParamIndex::DriveType)), juce::dontSendNotification);

    // Forced, because new labels carry the table's text and colour and have to be written even
    // when the parameters haven't changed since the last update.
    updateModuleCaptions (true);
}

// Changes only the parameter. The caption's colour follows at the next sync, when
// updateModuleCaptions finds a value that differs from the cached one.
void ModulePanels::writeFromCaption (int parameterIndex, float normalisedValue)
{
    ParameterWrites::writeOnce (view.parameter (parameterIndex), normalisedValue);
}

//==============================================================================
void ModulePanels::fillDriveTypes()
{
    auto& b = box (layout::Box::driveType);
    b.clearItems();
    auto* p = view.parameter (ParamIndex::DriveType);
    const int count = DriveCaptions::typeCount;
    // Asks the parameter for its own wording, so menu and parameter can't disagree. With 5 types,
    // index 2 would give 2 / 4 = 0.5; the float casts prevent an integer division, and 50 limits
    // the text's length. This needs the parameter to have exactly typeCount choices.
    auto itemText = [p, count] (int index) { return p->getText ((float) index / (float) (count - 1), 50); };

    b.addSectionHeading (DriveCaptions::distortionTitle);
    // Item ids are the type index plus one, as a combo box keeps id 0 for no selection. Numbering
    // runs on across the separator and heading, so an id still leads back to its type.
    for (int i = 0; i < DriveCaptions::firstDegradationType; ++i)
        b.addItemWithImage (itemText (i), i + 1, {}, false);
    b.addSeparator();
    b.addSectionHeading (DriveCaptions::degradationTitle);
    for (int i = DriveCaptions::firstDegradationType; i < count; ++i)
        b.addItemWithImage (itemText (i), i + 1, {}, false);
}

// The order of names is a contract with FilterBox::setFilterType, which takes the kind from index
// / 2 and the pole count from index % 2. "Notch 4-pole" at 7, for example, gives kind 3 with four
// poles. Reordering the names alone would draw the wrong curve.
void ModulePanels::fillFilterTypes()
{
    auto& b = box (layout::Box::filterType);
    b.clearItems();
    static constexpr const char* names[] = { "LowPass 2-pole", "LowPass 4-pole", "HighPass 2-pole", "HighPass 4-pole",
                                             "BandPass 2-pole", "BandPass 4-pole", "Notch 2-pole", "Notch 4-pole" };
    for (int i = 0; i < 8; ++i)
    {
        // Each pole pair of one response shape is a group.
        if (i > 0 && i % 2 == 0)
            b.addSeparator();
        b.addItemWithImage (names[i], i + 1, {}, false);
    }
}

// Serves four boxes: speaker or microphone, each with pictures or names. Both boxes of a row read
// the same model and category lists from the processor, so their menus offer the same models.
void ModulePanels::fillModels (torvo::TorvoBox& b, bool speaker, bool withPictures, SharedData& skin)
{
    auto& processor = view.getProcessor();
    const auto& models = speaker ? processor.speakerModels : processor.micModels;
    const auto& categories = speaker ? processor.speakerCategories : processor.micCategories;
    const auto* extraText = speaker ? ModelMenus::noSpeakerText : ModelMenus::noMicText;
    if (withPictures)
        ModelMenus::fillPictureBox (b, models, categories,
                                    speaker ? ModelMenus::speakerPictureOrders() : ModelMenus::micPictureOrders(),
                                    ModelMenus::picturesOf (models), skin.copyOf (skin.noPicture), extraText);
    else
        ModelMenus::fillNameBox (b, models, categories, extraText);
}

void ModulePanels::fillNoiseTypes()
{
    auto& processor = view.getProcessor();
    ModelMenus::fillNoiseBox (box (layout::Box::noiseType), processor.noiseSamples, processor.noiseCategories,
                              processor.choiceParam (ParamIndex::NoiseType).getNumChoices());
}

// Refills this one menu without a full build. The refill clears the items, so the box then takes
// its selection from the parameter again.
void ModulePanels::rebuildNoiseTypeMenu()
{
    auto& b = box (layout::Box::noiseType);
    fillNoiseTypes();
    b.syncFromParameter();
}

// Call it on opening and on closing, with the new state. The button's pictures are replaced first
// and its bounds set afterwards from the picture box's place in the table, so the new image
// doesn't decide the size. Raising the overlay with toFront (false) leaves the keyboard focus
// where it is.
void ModulePanels::showEQWindowState (bool speaker, bool eqWindowShown, SharedData& skin)
{
    using layout::Button;
    // While its EQ window covers the model picture, the EQ button closes it and the arrows step
    // through the models the picture box no longer shows.
    auto& eq = button (speaker ? Button::speakerEq : Button::micEq);
    const auto pictures = picturesFor (eqWindowShown ? layout::ButtonPictures::close : layout::ButtonPictures::settings, skin);
    eq.setButtonImages (pictures.off, pictures.on, 1.0f, true);
    eq.setBounds (toJuce (layout::eqButtonAt (layout::box (speaker ? layout::Box::speakerPicture : layout::Box::micPicture).bounds)));
    eq.repaint();
    button (speaker ? Button::speakerPrev : Button::micPrev).setVisible (eqWindowShown);
    button (speaker ? Button::speakerNext : Button::micNext).setVisible (eqWindowShown);

    // The window raises the EQ window before it asks for these pictures; the chain's dimming
    // goes back over it, so a switched-off chain looks off with its EQ open too. The overlay
    // takes no clicks, so the EQ stays usable underneath.
    if (eqWindowShown)
        overlay (speaker ? layout::Section::speaker : layout::Section::microphone).toFront (false);
}

// One strip serves both the off and the on picture. The bounds are set again from the table after
// the change, as in buildButtons.
void ModulePanels::setRoutingStrip (const juce::Image& strip)
{
    auto& routing = button (layout::Button::routing);
    routing.setButtonImages (strip, strip, 1.0f, true);
    routing.setBounds (toJuce (layout::button (layout::Button::routing).bounds()));
}

//==============================================================================
void ModulePanels::sync (bool bypassSwitchOn)
{
    // Pulls the current values into every listed widget; nothing here writes a parameter. The
    // caller supplies the bypass switch's state, which both the overlays and the filter curve
    // depend on. The filter box is served twice: as an ordinary box in the loop and then for its
    // curve in syncFilterBox.
    for (auto* k : knobs)
        k->syncFromParameter();
    for (auto* b : parameterButtons)
        b->syncFromParameter();
    for (auto* b : boxes)
        b->syncFromParameter();
    updateOverlays (bypassSwitchOn);
    updateModuleCaptions (false);
    applyMixControlMode();
    syncFilterBox (bypassSwitchOn);
}

// The cast is unchecked and holds only because the constructor puts a FilterBox in exactly this
// slot; the two must change together.
FilterBox& ModulePanels::filterBox()
{
    return static_cast<FilterBox&> (box (layout::Box::filterType));
}

void ModulePanels::syncFilterBox (bool bypassSwitchOn)
{
    auto& f = filterBox();
    f.setCutoff (view.normalised (ParamIndex::FilterCutoff));
    f.setResonance (view.normalised (ParamIndex::FilterResonance));
    f.setFilterType (view.choiceIndex (ParamIndex::FilterType));
    // bypassSwitchOn true means the plug-in is processing, not that it is bypassed: the curve is
    // bright only with this switch and the filter's own switch both on.
    f.setActive (bypassSwitchOn && view.isOn (ParamIndex::FilterEnable));
    // Up to four setters may raise the flag, yet one repaint covers them all; with no change the
    // cached picture stays.
    if (f.needsRepaint)
    {
        f.needsRepaint = false;
        f.repaint();
    }
}

// Sets every overlay on each call without a cache. Dimming is decided by PanelState from the
// section, the bypass switch and the section's own switch, so a new module needs a row here as
// well as one in layout::sections.
void ModulePanels::updateOverlays (bool bypassSwitchOn)
{
    struct Row
    {
        layout::Section section;
        int enable;
    };
    static constexpr Row rows[] = {
        { layout::Section::speaker, ParamIndex::SpeakerEnable },   { layout::Section::microphone, ParamIndex::MicEnable },
        { layout::Section::drive, ParamIndex::DriveEnable },       { layout::Section::compressor, ParamIndex::CompressorEnable },
        { layout::Section::filter, ParamIndex::FilterEnable },     { layout::Section::noise, ParamIndex::NoiseEnable },
    };
    for (const auto& r : rows)
        overlay (r.section).setVisible (PanelState::isDimmed (r.section, bypassSwitchOn, view.isOn (r.enable)));
}

// Works through envelope, soft clip and drive type, each compared with its own cached value. force
// skips the comparison for labels that were just made.
void ModulePanels::updateModuleCaptions (bool force)
{
    using layout::CaptionRole;
    auto colour = [] (bool active) { return juce::Colour (PanelState::captionColourFor (active)); };

    const int envelopeMode = view.choiceIndex (ParamIndex::NoiseEnvelope);
    if (force || envelopeMode != shown.envelopeMode)
    {
        shown.envelopeMode = envelopeMode;
        const CaptionRole roles[] = { CaptionRole::envelopeMinus, CaptionRole::envelopeOff, CaptionRole::envelopePlus };
        // The loop index is compared with the choice index, so the order of roles must be that of
        // the parameter's choices. With envelopeMode 2 only the plus caption gets the active
        // colour.
        for (int i = 0; i < 3; ++i)
            if (auto* label = caption (roles[i]))
                label->setColour (juce::Label::textColourId, colour (i == envelopeMode));
    }

    const int softClip = view.isOn (ParamIndex::SoftClip) ? 1 : 0;
    if (force || softClip != shown.softClip)
    {
        shown.softClip = softClip;
        if (auto* on = caption (CaptionRole::softClipOn))
            on->setColour (juce::Label::textColourId, colour (softClip == 1));
        if (auto* off = caption (CaptionRole::softClipOff))
            off->setColour (juce::Label::textColourId, colour (softClip == 0));
    }

    const int driveType = view.choiceIndex (ParamIndex::DriveType);
    // Leaves the whole method, so the drive part has to stay last: anything added below would be
    // skipped while the drive type is unchanged.
    if (! force && driveType == shown.driveType)
        return;
    shown.driveType = driveType;

    if (auto* title = caption (CaptionRole::driveTitle))
        title->setText (DriveCaptions::titleFor (driveType), juce::dontSendNotification);
    // Passing in the current captions keeps them when the type index is unknown, instead of
    // reading outside the table.
    driveCaptions = DriveCaptions::captionsFor (driveType, driveCaptions);
    if (auto* first = caption (CaptionRole::driveParameter1))
        first->setText (driveCaptions.first, juce::dontSendNotification);
    if (auto* second = caption (CaptionRole::driveParameter2))
        second->setText (driveCaptions.second, juce::dontSendNotification);
}

// Shows either the dry and wet knobs or the single mix knob, each with its connector, as
// PanelState lays down. forget() must leave something other than 0 or 1 in the cached value, or
// the call from build could return early. As sync calls this too, a changed setting takes effect
// at the next refresh.
void ModulePanels::applyMixControlMode()
{
    const int useMix = view.useMixControl() ? 1 : 0;
    if (useMix == shown.useMixControl)
        return;
    shown.useMixControl = useMix;

    const auto visible = PanelState::outputControlsFor (useMix == 1);
    knob (layout::Knob::dry).setVisible (visible.dry);
    knob (layout::Knob::wet).setVisible (visible.wet);
    clipLink.setVisible (visible.clipLink);
    knob (layout::Knob::mix).setVisible (visible.mix);
    mixLink.setVisible (visible.mixLink);
}
