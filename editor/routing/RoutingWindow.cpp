/*
 * Draws the window in which six module tiles are dragged into a processing order and an INPUT tile
 * marks the module the input enters at, and keeps it in step with the processor. Each module tile
 * holds its slot, and slotToModule is the reverse map; commitModuleOrder rebuilds that map from
 * the slots and, at the end of a drag, stores the order in the processor. In the other direction,
 * the sync methods compare the processor's state with what is shown and change the tiles only on a
 * difference. Module ids double as indexes into modules and the strip's cells, and are the values
 * held in a routing order. Slots must be settled before the EQ and INPUT tiles are laid out,
 * because those take their positions from the module tiles.
 */
#include "editor/routing/RoutingWindow.h"

#include "editor/ProcessorView.h"
#include "editor/panels/DriveCaptions.h"

#include "processor/KlangmorAudioProcessor.h"
#include "toolkit/widgets/ParameterLockMenu.h"
#include "toolkit/widgets/ParameterWrites.h"

#include <cmath>

namespace
{
const juce::Colour frameColour (0xcc3d6a8e);
// The EQ shades brighten the same base colours. Here the opacity matches the plain frame too: 0xcc
// is 204 of 255, which is the 0.8 set after brightening.
const juce::Colour eqFrameColour = juce::Colour (0xff3d6a8e).brighter (0.3f).withAlpha (0.8f);
const juce::Colour tileFill (0x9a3d6a8e);
const juce::Colour eqTileFill = juce::Colour (0xff3d6a8e).brighter (0.4f).withAlpha ((juce::uint8) 0x9a);
const juce::Colour offFill (0x8c191b1c);
const juce::Colour eqOffFill = juce::Colour (0xff191b1c).brighter (0.02f).withAlpha (0.35f);
const juce::Colour hatch (0x593d6a8e);
const juce::Colour eqHatch (0x5920374a);
const juce::Colour captionColour (0xffb3b7bb);

namespace geometry = layout::routing;

bool ctrlHeld (const juce::MouseEvent& e)
{
    // The event carries the modifiers from when it was made, so the live keyboard state is read as
    // well; Ctrl counts if either one reports it.
    return e.mods.isCtrlDown() || juce::ModifierKeys::getCurrentModifiersRealtime().isCtrlDown();
}

juce::Font typefaceFont (juce::Component& c, float typefaceHeight, float height, bool bold)
{
    const juce::Font request (typefaceHeight, bold ? juce::Font::bold : juce::Font::plain);
    // The typeface is resolved through the component's look and feel. A font built from a bare
    // typeface has no requested size, so the height is set afterwards and may differ from the one
    // used for the lookup.
    return juce::Font (c.getLookAndFeel().getTypefaceForFont (request)).withHeight (height);
}

juce::Image embeddedImage (const char* fileName)
{
    int size = 0;
    if (const auto* data = torvo::findEmbeddedFile (fileName, size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (data, size);
    // A missing or empty file gives a null image rather than an error.
    return {};
}

std::unique_ptr<juce::Drawable> embeddedDrawable (const char* fileName)
{
    int size = 0;
    if (const auto* data = torvo::findEmbeddedFile (fileName, size); data != nullptr && size > 0)
        return juce::Drawable::createFromImageData (data, (size_t) size);
    return {};
}

// Diagonal hatching over a switched-off tile, clipped to its rounded body.
void drawHatch (juce::Graphics& g, juce::Rectangle<float> body, juce::Colour colour, float step, int lines)
{
    juce::Graphics::ScopedSaveState save (g);
    juce::Path clip;
    clip.addRoundedRectangle (body, 3.0f);
    g.reduceClipRegion (clip);
    g.setColour (colour);
    // Line i joins (0, i * step) to (i * step, 0), so it covers the points where x + y equals i *
    // step. A module tile passes w / 30 and 59 lines, which reaches x + y = 1.97 w; a small tile
    // passes w / 16 and 31 lines, reaching 1.94 w. That fills a tile no taller than it is wide
    // except for the last step at its far corner.
    for (int i = 1; i <= lines; ++i)
        g.drawLine (0.0f, (float) i * step, (float) i * step, 0.0f, 1.0f);
}
// What every tile shares: its filled body and its caption centred over the whole tile.
void drawTileFace (juce::Graphics& g, juce::Component& tile, juce::Rectangle<float> body, float corner,
                   juce::Colour fill, const juce::String& caption, float textHeight, bool ellipsis)
{
    g.setColour (fill);
    g.fillRoundedRectangle (body, corner);
    g.setColour (captionColour);
    g.setFont (typefaceFont (tile, 15.0f, textHeight, false));
    g.drawText (caption, juce::Rectangle<float> (0.0f, 1.0f, (float) tile.getWidth(), (float) tile.getHeight() - 2.0f),
                juce::Justification::centred, ellipsis);
}
} // namespace

//==============================================================================
Module::Module (RoutingWindow& window, const juce::String& tileName, int id)
    : name (tileName), moduleId (id), slot (id), previousSlot (id), dropBoundary (id), owner (window)
{
    // The tile is drawn from a cached image, so a change to a field that paint reads shows only
    // after repaint(); moving the tile alone does not redraw it.
    setBufferedToImage (true);
}

bool Module::isEqModule() const noexcept
{
    // The test goes by the displayed name, so renaming either of these tiles would cost it the EQ
    // colours and the wire down to its EQ tile.
    return name.equalsIgnoreCase ("mic") || name.equalsIgnoreCase ("speaker");
}

int Module::boundaryFor (int x) noexcept
{
    // Returns one of the seven gaps around six slots, not a slot. Rounding moves the result on
    // once the tile is half a width past a gap: leaving the small inset aside, x at 2.4 widths
    // gives gap 2 and at 2.6 widths gives gap 3.
    return juce::jlimit (0, 6, (int) std::round ((double) (x + geometry::tileInset) / (double) width));
}

void Module::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto cy = (float) (getHeight() / 2);
    const bool eq = isEqModule();
    const auto inset = (float) geometry::tileInset;
    const juce::Rectangle<float> body (inset, inset, juce::jmax (w - 2.0f * inset, 0.0f), juce::jmax (h - 2.0f * inset, 0.0f));

    g.setColour (eq ? eqFrameColour : frameColour);
    g.drawRoundedRectangle (body, 3.0f, 1.0f);

    g.setColour (frameColour);
    // A tile being dragged loses its side wires, since it is out of the chain until it is dropped.
    if (! dragging)
    {
        g.drawLine (0.0f, cy, inset, cy, 1.0f);
        g.drawLine (w - inset, cy, w, cy, 1.0f);
    }
    // The wire down to the EQ tile starts half a pixel inside the frame's bottom edge.
    if (eq)
        g.drawLine (w * 0.5f, h - (inset - 0.5f), w * 0.5f, h, 1.0f);
    // The wire up to INPUT is drawn only while the two tiles line up. It goes once INPUT itself is
    // being moved, and also when this tile moves while INPUT is not draggable, because INPUT then
    // stays behind.
    const auto& input = owner.inputTile;
    if (hasInput && ! input.moved && (input.draggable || ! moved))
        g.drawLine (w * 0.5f, 0.0f, w * 0.5f, inset, 1.0f);

    drawTileFace (g, *this, body, 3.0f, eq ? eqTileFill : tileFill, name, 15.0f, true);

    if (! enabled)
    {
        g.setColour (eq ? eqOffFill : offFill);
        g.fillRoundedRectangle (body, 3.0f);
        drawHatch (g, body, eq ? eqHatch : hatch, w / 30.0f, 59);
    }
}

void Module::mouseMove (const juce::MouseEvent&) { setMouseCursor (juce::MouseCursor::DraggingHandCursor); }

void Module::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    owner.setHintVisible (true);
}

void Module::mouseExit (const juce::MouseEvent&) { owner.setHintVisible (false); }

void Module::mouseDown (const juce::MouseEvent& e)
{
    if (ctrlHeld (e))
    {
        if (parameter != nullptr)
        {
            owner.toggleParameter (parameter);
            // The value is read back after the write, so the tile shows what the parameter really
            // holds. The strip has to be refreshed here too: with enabled already up to date, the
            // next syncModuleStates sees no change on this tile and would not do it.
            enabled = parameter->getValue() != 0.0f;
            repaint();
            owner.updateMiniModules();
        }
        return;
    }

    dragger.startDraggingComponent (this, e);
    owner.indicator.toFront (false);
    toFront (false);
    dragging = true;
    dropBoundary = boundaryFor (getX());
    // The press already counts as a drag, so a click without movement also runs the whole of
    // mouseUp.
    for (auto* tile : owner.modules)
        tile->repaint();
    owner.inputTile.repaint();
    owner.inputLockButton.setVisible (false);
    startTimer (30);
}

void Module::mouseDrag (const juce::MouseEvent& e)
{
    if (ctrlHeld (e) || ! dragging)
        return;

    dragger.dragComponent (this, e, nullptr);
    // The dragger moves the tile freely; this pins it to the tile row and lets at most half of it
    // pass either side of the window, which is enough to reach the first and last gaps.
    setTopLeftPosition (juce::jlimit (-width / 2, owner.getWidth() - width / 2, getX()), geometry::tileY);
    dragging = moved = true;
    owner.indicator.setBounds (getX(), getY(), width, height);
    owner.indicator.setVisible (true);
    // The neighbours make room while the drag goes on, but false keeps the order out of the
    // processor until the release.
    owner.moveModuleToSlot (*this, false);
    owner.layoutEqAndInputTiles (90, false);
}

void Module::timerCallback()
{
    repaint();
    // The drop gap is refreshed here and not in mouseDrag, so neighbours shift on the first drag
    // event after a tick, at most about every 30 ms.
    dropBoundary = boundaryFor (getX());
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void Module::mouseUp (const juce::MouseEvent&)
{
    // Ctrl decides only what a press does: a drag under way ends here whatever keys are down,
    // or the tile would be left floating and the window would stop following the processor.
    if (! dragging)
        return;

    stopTimer();
    // The flags are cleared before the move because commitModuleOrder skips a dragging tile;
    // otherwise this one would not slide into its slot. The gap is worked out again since the last
    // tick may be older than the final position.
    dragging = moved = false;
    dropBoundary = boundaryFor (getX());
    owner.moveModuleToSlot (*this, true);
    owner.indicator.setVisible (false);
    owner.layoutEqAndInputTiles (90, true);
    // An INPUT tile that cannot be dragged kept its place during the reorder, so the module that
    // now sits under it becomes the input. This needs the slotToModule that moveModuleToSlot has
    // just rebuilt.
    if (! owner.inputTile.draggable)
        owner.placeInputTile();
    owner.inputLockButton.setVisible (true);
    owner.inputLockButton.toFront (false);
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

//==============================================================================
SmallerModule::SmallerModule (RoutingWindow& window, const juce::String& tileName) : name (tileName), owner (window) {}

bool SmallerModule::isEqTile() const noexcept { return name.equalsIgnoreCase ("eq"); }

int SmallerModule::slotFor (int x) noexcept
{
    // Whole-number division by the module width gives the slot under the tile's left edge, so
    // unlike boundaryFor it does not round to the nearest. The limits keep the result usable as an
    // index into slotToModule.
    return juce::jlimit (0, 5, (x + geometry::smallTileInset) / Module::width);
}

void SmallerModule::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const bool eq = isEqTile();
    const auto inset = (float) geometry::smallTileInset;
    const juce::Rectangle<float> body (inset, inset, juce::jmax (w - 2.0f * inset, 0.0f), juce::jmax (h - 2.0f * inset, 0.0f));

    g.setColour (frameColour);
    g.drawRoundedRectangle (body, 3.0f, 1.0f);
    if (eq)
        g.drawLine (w * 0.5f + 0.5f, 0.0f, w * 0.5f + 0.5f, inset, 1.0f);
    else if (owner.inputModule != nullptr && (draggable || ! owner.inputModule->moved))
        g.drawLine (w * 0.5f + 0.5f, h - inset, w * 0.5f + 0.5f, h, 1.0f);

    drawTileFace (g, *this, body, 3.0f, eq ? eqTileFill : tileFill, name, 15.0f, true);

    if (! enabled)
    {
        g.setColour (eqOffFill);
        g.fillRoundedRectangle (body, 3.0f);
        drawHatch (g, body, eqHatch, w * 0.0625f, 31);
    }
}

void SmallerModule::mouseEnter (const juce::MouseEvent&) { owner.setHintVisible (true); }
void SmallerModule::mouseExit (const juce::MouseEvent&) { owner.setHintVisible (false); }

void SmallerModule::mouseDown (const juce::MouseEvent& e)
{
    if (ctrlHeld (e))
    {
        if (isEqTile() && parameter != nullptr)
        {
            owner.toggleParameter (parameter);
            // The state is refreshed through the window rather than set here, because an EQ tile
            // shows as on only while its module is on as well.
            owner.syncModuleStates();
        }
        return;
    }
    if (! draggable)
        return;

    dragger.startDraggingComponent (this, e);
    owner.inputLockButton.setVisible (false);
    toFront (false);
    if (owner.inputModule != nullptr)
        owner.inputModule->repaint();
    // Module::paint reads this tile's moved flag for the joining wire, which is why the input
    // module is repainted when a drag of INPUT begins.
    dragging = true;
    repaint();
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    startTimer (30);
}

void SmallerModule::mouseDrag (const juce::MouseEvent& e)
{
    if (! draggable || ctrlHeld (e) || ! dragging)
        return;
    dragger.dragComponent (this, e, nullptr);
    setTopLeftPosition (juce::jlimit (0, owner.getWidth() - width, getX()), geometry::inputTileY);
    dragging = moved = true;
}

void SmallerModule::timerCallback()
{
    repaint();
    slot = slotFor (getX());
}

void SmallerModule::mouseUp (const juce::MouseEvent&)
{
    // As for the module tiles, a drag under way always ends at the release.
    if (! dragging)
        return;
    stopTimer();
    // moved must be false before placeInputTile, or the tiles it repaints would still leave out
    // the wire between INPUT and its module.
    dragging = moved = false;
    slot = slotFor (getX());
    owner.placeInputTile();
    setMouseCursor (juce::MouseCursor::NormalCursor);
    owner.inputLockButton.setVisible (true);
    owner.inputLockButton.toFront (false);
}

//==============================================================================
void MiniModule::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto cy = (float) (getHeight() / 2);
    const bool eq = letter.equalsIgnoreCase ("m") || letter.equalsIgnoreCase ("s");
    const auto inset = (float) geometry::miniCellInset;
    const juce::Rectangle<float> body (inset, inset, juce::jmax (w - 2.0f * inset, 0.0f), juce::jmax (h - 2.0f * inset, 0.0f));

    g.setColour (frameColour);
    g.drawRoundedRectangle (body, 2.0f, 1.0f);
    g.drawLine (0.0f, cy, inset, cy, 1.0f);
    g.drawLine (w - inset, cy, w, cy, 1.0f);
    drawTileFace (g, *this, body, 2.0f, eq ? eqTileFill : tileFill, letter, 13.0f, false);
    if (! on)
    {
        g.setColour (eq ? eqOffFill : offFill);
        g.fillRoundedRectangle (body, 2.0f);
    }
}

void Indicator::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colour (0xffcbced4).brighter (0.4f).withAlpha (0.85f));
    const auto inset = (float) geometry::indicatorInset;
    g.drawRoundedRectangle (inset, inset, juce::jmax (w - 2.0f * inset, 0.0f), juce::jmax (h - 2.0f * inset, 0.0f), 4.0f,
                            geometry::indicatorLine);
}

RoutingWindow::RoutingComponent::RoutingComponent()
{
    // The letters stand in module id order, the same as modules, because updateMiniModules pairs
    // cell and module by index.
    const char* letters[] = { "S", "M", "D", "C", "F", "N" };
    for (size_t i = 0; i < cells.size(); ++i)
    {
        cells[i] = std::make_unique<MiniModule> (letters[i]);
        addAndMakeVisible (*cells[i]);
    }
    const auto strip = geometry::miniStrip;
    setBounds (strip.x, strip.y, strip.width, strip.height);
}

//==============================================================================
RoutingWindow::RoutingWindow (KlangmorAudioProcessor& p)
    : processor (p),
      micTile (std::make_unique<Module> (*this, "MIC", 1)),
      speakerTile (std::make_unique<Module> (*this, "SPEAKER", 0)),
      driveTile (std::make_unique<Module> (*this, "DISTORTION", 2)),
      compressorTile (std::make_unique<Module> (*this, "COMPRESSOR", 3)),
      filterTile (std::make_unique<Module> (*this, "FILTER", 4)),
      noiseTile (std::make_unique<Module> (*this, "NOISE", 5)),
      micEqTile (*this, "EQ"), speakerEqTile (*this, "EQ"), inputTile (*this, "INPUT")
{
    // The position in this array must equal each tile's moduleId: speaker 0, mic 1, and so on to
    // noise 5. enableNames follows the same order, and a routing order such as 1, 0, 2, 3, 4, 5 is
    // read through it as MIC first, then SPEAKER.
    modules = { speakerTile.get(), micTile.get(), driveTile.get(), compressorTile.get(), filterTile.get(), noiseTile.get() };
    const char* enableNames[] = { "Speaker Enable", "Mic Enable", "Drive Enable", "Compressor Enable", "Filter Enable", "Noise Enable" };
    for (size_t id = 0; id < modules.size(); ++id)
        modules[id]->parameter = ProcessorView::findParameterNamed (processor, enableNames[id]);
    micEqTile.parameter = ProcessorView::findParameterNamed (processor, "MicEQ Enable");
    speakerEqTile.parameter = ProcessorView::findParameterNamed (processor, "SpeakerEQ Enable");
    micEqTile.draggable = speakerEqTile.draggable = false;

    // Clicks between the tiles land on the band and do nothing.
    addAndMakeVisible (moduleBand);
    for (auto* tile : { micTile.get(), speakerTile.get(), driveTile.get(), compressorTile.get(), filterTile.get(), noiseTile.get() })
        addAndMakeVisible (*tile);
    for (auto* small : { &micEqTile, &speakerEqTile, &inputTile })
    {
        small->setSize (SmallerModule::width, SmallerModule::height);
        addAndMakeVisible (*small);
    }
    addAndMakeVisible (inputLockButton);
    const auto lock = geometry::inputLock;
    inputLockButton.setBounds (lock.x, lock.y, lock.width, lock.height);
    inputLockButton.setClickingTogglesState (true);
    inputLockButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    inputLockButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    inputLockButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);

    syncInputPosition();

    openLockIcon = embeddedDrawable ("routing-lock-open.svg");
    closedLockIcon = embeddedDrawable ("routing-lock-closed.svg");
    // The first four images belong to the off state and the last four to the on state, so toggled
    // on shows the open padlock. The same true value makes INPUT draggable and is what inputLocked
    // holds.
    inputLockButton.setImages (closedLockIcon.get(), nullptr, nullptr, nullptr,
                               openLockIcon.get(), nullptr, nullptr, nullptr);
    inputLockButton.setToggleState (processor.inputLocked.load(), juce::dontSendNotification);
    inputLockButton.onClick = [this] { inputLockButtonOnClick(); };

    hintLabel.setText ("CTRL + Click to Bypass", juce::dontSendNotification);
    hintLabel.setFont (juce::Font (16.0f));
    hintLabel.setJustificationType (juce::Justification::left);
    hintLabel.setColour (juce::Label::textColourId, juce::Colour (0xff727a81).brighter (0.86f));
    hintLabel.setInterceptsMouseClicks (false, false);
    addChildComponent (hintLabel);

    // Enabled states are read before the strip is drawn below, and layoutFromProcessorOrder gives
    // it the slots; updateMiniModules needs both.
    syncModuleStates();

    indicator.setBounds (0, geometry::tileY, Module::width, Module::height);
    indicator.setAlwaysOnTop (true);
    indicator.setInterceptsMouseClicks (false, false);
    indicator.setBufferedToImage (true);
    addChildComponent (indicator);

    layoutFromProcessorOrder();
    updateMiniModules();

    closeOnImage = embeddedImage ("routing_close_on.png");
    closeOffImage = embeddedImage ("routing_close_off.png");
    addAndMakeVisible (closeButton);
    // The cross takes no clicks: a press on it lands on the window, which closes.
    closeButton.setInterceptsMouseClicks (false, false);

    setVisible (false);
}

RoutingWindow::~RoutingWindow()
{
    // False stops each animation where it is instead of jumping to its end, so no tile is moved
    // while the window is being torn down.
    animator.cancelAllAnimations (false);
    for (auto* tile : modules)
        tile->animator.cancelAllAnimations (false);
    for (auto* small : { &micEqTile, &speakerEqTile, &inputTile })
        small->animator.cancelAllAnimations (false);
}

RoutingOrder RoutingWindow::processorRouting() const
{
    // The processor only ever holds whole orders; anything else is shown as the default order.
    return processor.routing.load().validOrDefault();
}

bool RoutingWindow::anyModuleDragging() const
{
    for (auto* tile : modules)
        if (tile->dragging)
            return true;
    return false;
}

void RoutingWindow::animateTo (juce::Component& component, juce::ComponentAnimator& tileAnimator,
                               juce::Rectangle<int> bounds, int milliseconds)
{
    // A slide still running is first brought to its end, so the new one starts from a settled
    // position. The animator then hides the component and moves a snapshot at constant speed until
    // the end. When the window is not on screen there is nothing to show, and the bounds are set
    // directly.
    tileAnimator.cancelAnimation (&component, true);
    if (isShowing())
        tileAnimator.animateComponent (&component, bounds, 1.0f, milliseconds, true, 1.0, 1.0);
    else
        component.setBounds (bounds);
}

void RoutingWindow::resized()
{
    const auto w = getWidth(), h = getHeight();
    closeButton.setupWithListener (closeOffImage, closeOnImage, w - geometry::closeFromRight, geometry::closeY, nullptr);
    closeButton.setImageScale (layout::imageScale);
    closeButton.setInterceptsMouseClicks (false, false);
    moduleBand.setBounds (0, geometry::moduleBandY, w, geometry::moduleBandHeight);
    hintLabel.setBounds (geometry::hintX, h - geometry::hintHeight, geometry::hintWidth, geometry::hintHeight);
}

void RoutingWindow::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colour (0x262b4b65));
    const auto d = w / (float) geometry::gridColumns;
    for (int i = 1; i < geometry::gridColumns; ++i)
    {
        g.drawLine ((float) i * d, geometry::gridMargin, (float) i * d, h - geometry::gridMargin, 1.0f);
        // The horizontal lines use the column width as their spacing, so the grid cells are
        // square; lines that fall below the window are clipped.
        g.drawLine (0.0f, (float) i * d, w, (float) i * d, 1.0f);
    }
    g.setColour (captionColour);
    g.setFont (typefaceFont (*this, 22.0f, 22.0f, true));
    g.drawText ("ROUTING", juce::Rectangle<int> (0, geometry::titleY, getWidth(), geometry::titleHeight), juce::Justification::centred, true);
}

void RoutingWindow::mouseDown (const juce::MouseEvent& e)
{
    const auto where = e.getEventRelativeTo (this).getPosition();
    const auto lockArea = inputLockButton.getBounds().expanded (geometry::inputLockReach);
    // The padlock's area is widened so that a near miss still toggles it instead of closing the
    // window. A press elsewhere that reaches the window closes it.
    if (lockArea.contains (where))
        inputLockButton.triggerClick();
    else
        hideAnimated();
    sendChangeMessage();
}

void RoutingWindow::showAnimated()
{
    resized();
    animator.fadeIn (this, fadeMs);
    // fadeIn has made the window visible by now. The order is laid out first, so that
    // syncInputPosition normally finds slotToModule matching the processor and has only the input
    // left to follow; the padlock is placed last, from the INPUT tile's position.
    layoutFromProcessorOrder();
    syncInputPosition();
    inputTile.draggable = inputLockButton.getToggleState();
    inputTile.toFront (false);
    placeInputLock (inputTile.getX(), inputTile.getY());
    inputLockButton.toFront (false);
}

void RoutingWindow::hideAnimated()
{
    // fadeOut hides the component at once and fades a snapshot of it, so a second call during the
    // fade does nothing.
    if (getAlpha() > 0.0f && isVisible())
        animator.fadeOut (this, fadeMs);
}

void RoutingWindow::setHintVisible (bool visible)
{
    if (hintVisible == visible)
        return;
    hintVisible = visible;
    hintLabel.setVisible (visible);
}

void RoutingWindow::toggleParameter (juce::RangedAudioParameter* parameter)
{
    // getValue is normalised from 0 to 1, so the switch writes the opposite end of the range. The
    // parameter must not be null; the tiles check that before they call.
    ParameterWrites::writeOnce (parameter, parameter->getValue() > 0.5f ? 0.0f : 1.0f);
}

void RoutingWindow::moveModuleToSlot (Module& tile, bool commit)
{
    // Running slides are finished at once, so that each drag event works from tiles at rest.
    for (auto* other : modules)
        if (other->animator.isAnimating())
            other->animator.cancelAllAnimations (true);

    // from is a slot, while to is a gap between slots. Taking a tile out of slot 1 and dropping it
    // in gap 4 puts it in slot 3, and the tiles in slots 2 and 3 move down to 1 and 2. From slot 4
    // to gap 1 it lands in slot 1, and slots 1 to 3 move up by one. Gap from + 1 is the tile's own
    // right edge and changes no slot.
    const int from = tile.previousSlot;
    const int to = tile.dropBoundary;
    if (from != to)
    {
        if (to >= from)
        {
            tile.slot = tile.previousSlot = to - 1;
            // slotToModule still describes the order before the move and must do so until every
            // shift is done; commitModuleOrder rebuilds it afterwards.
            for (int s = to - 1; s >= from + 1; --s)
                --modules[(size_t) slotToModule[(size_t) s]]->slot;
        }
        else
        {
            for (int s = to; s <= from - 1; ++s)
                ++modules[(size_t) slotToModule[(size_t) s]]->slot;
            tile.slot = to;
        }
        tile.previousSlot = tile.slot;
        updateMiniModules();
    }
    commitModuleOrder (commit, 90);
}

void RoutingWindow::commitModuleOrder (bool writeToProcessor, int milliseconds)
{
    // The dragged tile is left out because the pointer decides its position.
    for (auto* tile : modules)
        if (! tile->dragging)
            animateTo (*tile, tile->animator, { tile->slot * slotWidth, geometry::tileY, Module::width, Module::height }, milliseconds);

    for (auto* tile : modules)
        if (tile->slot >= 0 && tile->slot < 6)
            slotToModule[(size_t) tile->slot] = tile->moduleId;

    if (writeToProcessor)
    {
        RoutingOrder routing;
        // The input is stored as a module id, not a slot, so a reorder carries it over unchanged
        // and the input stays with its module.
        routing.input = processor.routing.getInput();
        for (auto* tile : modules)
            if (tile->slot >= 0 && tile->slot < 6)
                routing.order[(size_t) tile->slot] = tile->moduleId;
        // Refused by the routing unless it names every module once.
        processor.routing.store (routing);
    }
}

void RoutingWindow::layoutEqAndInputTiles (int milliseconds, bool animated)
{
    auto& mic = *modules[1];
    auto& speaker = *modules[0];
    const bool inputFollows = inputModule != nullptr && inputTile.draggable;

    // While a module tile slides, its own bounds are not yet the final ones, so the targets come
    // from the slots. When neither slides, as during layout with the window hidden, the code below
    // takes the tiles' current x instead; a drag asks for that too, so the EQ tile stays under the
    // pointer's tile.
    if (animated && (mic.animator.isAnimating() || speaker.animator.isAnimating()))
    {
        animateTo (micEqTile, micEqTile.animator, { mic.slot * slotWidth + geometry::smallTileOffset, geometry::eqTileY, SmallerModule::width, SmallerModule::height }, milliseconds);
        animateTo (speakerEqTile, speakerEqTile.animator, { speaker.slot * slotWidth + geometry::smallTileOffset, geometry::eqTileY, SmallerModule::width, SmallerModule::height }, milliseconds);
        if (inputFollows)
        {
            const auto x = inputModule->slot * slotWidth + geometry::smallTileOffset;
            animateTo (inputTile, inputTile.animator, { x, geometry::inputTileY, SmallerModule::width, SmallerModule::height }, milliseconds);
            placeInputLock (x, geometry::inputTileY);
        }
        return;
    }

    micEqTile.setBounds (mic.getX() + geometry::smallTileOffset, geometry::eqTileY, SmallerModule::width, SmallerModule::height);
    speakerEqTile.setBounds (speaker.getX() + geometry::smallTileOffset, geometry::eqTileY, SmallerModule::width, SmallerModule::height);
    if (inputFollows)
    {
        inputTile.setBounds (inputModule->getX() + geometry::smallTileOffset, geometry::inputTileY, SmallerModule::width, SmallerModule::height);
        placeInputLock (inputTile.getX(), inputTile.getY());
    }
}

void RoutingWindow::setInputModule (Module* module)
{
    inputModule = module;
    for (auto* tile : modules)
    {
        const bool has = tile == module;
        if (tile->hasInput != has)
        {
            tile->hasInput = has;
            tile->repaint();
        }
    }
}

void RoutingWindow::placeInputTile()
{
    // The tile's x gives a slot, the slot a module id, and the id the module. slotFor stays within
    // 0 to 5, so inputModule is set from here on.
    inputTile.slot = SmallerModule::slotFor (inputTile.getX());
    setInputModule (modules[(size_t) slotToModule[(size_t) inputTile.slot]]);
    commitModuleOrder (false, 90);
    layoutEqAndInputTiles (90, true);
    processor.routing.setInput (inputModule->moduleId);
    // Remembering the id just written keeps syncInputPosition from taking this choice for a change
    // from outside.
    lastInputIndex = inputModule->moduleId;
    repaint();
}

void RoutingWindow::layoutFromProcessorOrder()
{
    const auto routing = processorRouting();
    for (int s = 0; s < 6; ++s)
    {
        auto& tile = *modules[(size_t) routing.order[(size_t) s]];
        tile.slot = tile.previousSlot = tile.dropBoundary = s;
    }
    for (auto* tile : modules)
    {
        // A tile under the pointer keeps its position, although its slot fields have already been
        // reset to the processor's order.
        if (tile->dragging)
            continue;
        tile->animator.cancelAllAnimations (true);
        tile->setBounds (tile->slot * slotWidth, geometry::tileY, Module::width, Module::height);
    }
    // The EQ tiles are placed after the module tiles, whose x they read.
    layoutEqAndInputTiles (90, false);
    for (auto* tile : modules)
        slotToModule[(size_t) tile->slot] = tile->moduleId;
}

void RoutingWindow::updateMiniModules()
{
    for (size_t id = 0; id < modules.size(); ++id)
    {
        auto& cell = *miniStrip.cells[id];
        cell.setBounds (modules[id]->slot * geometry::miniCellSize, geometry::miniCellY, geometry::miniCellSize, geometry::miniCellSize);
        if (cell.on != modules[id]->enabled)
        {
            cell.on = modules[id]->enabled;
            cell.repaint();
        }
    }
    // The snapshot is taken only after the cells have been moved and switched, and the change
    // message then tells listeners that there is a new one.
    stripSnapshot = miniStrip.createComponentSnapshot (miniStrip.getLocalBounds(), true, (float) layout::imageScale);
    sendChangeMessage();
}

void RoutingWindow::syncModuleStates()
{
    bool changed = false;
    for (auto* tile : modules)
    {
        if (tile->parameter == nullptr)
            continue;
        const bool on = tile->parameter->getValue() != 0.0f;
        if (tile->enabled != on)
        {
            tile->enabled = on;
            tile->repaint();
            changed = true;
        }
    }

    const auto followEq = [] (SmallerModule& eqTile, Module& module) {
        // An EQ tile is on only if both its module and its own parameter are on: with MIC off, its
        // EQ shows as off even at value 1. These tiles do not set changed, since the strip has no
        // cells for them.
        const bool moduleOn = module.parameter != nullptr && module.parameter->getValue() >= 0.5f;
        const bool on = moduleOn && eqTile.parameter != nullptr && eqTile.parameter->getValue() != 0.0f;
        if (eqTile.enabled != on)
        {
            eqTile.enabled = on;
            eqTile.repaint();
        }
    };
    followEq (micEqTile, *modules[1]);
    followEq (speakerEqTile, *modules[0]);

    // The drive tile carries the drive section's title, which names the group of the chosen type.
    const auto* driveTitle = DriveCaptions::titleFor (processor.choiceParam (ParamIndex::DriveType).getIndex());
    if (driveTile->name != driveTitle)
    {
        driveTile->name = driveTitle;
        driveTile->repaint();
    }

    if (changed)
        updateMiniModules();
}

void RoutingWindow::syncInputPosition()
{
    followProcessorLock();
    followProcessorOrder (false, 100);

    const auto input = processor.routing.getInput();
    if (input == lastInputIndex)
        return;
    // The new value is recorded before the range check, so an input outside 0 to 5 is passed over
    // once and the earlier input module stays shown.
    lastInputIndex = input;
    if (input < 0 || input > 5)
        return;
    setInputModule (modules[(size_t) input]);
    commitModuleOrder (false, 90);
    // This call moves INPUT when it is draggable, and the next one moves it when it is not, so the
    // tile reaches its module in either state.
    layoutEqAndInputTiles (250, true);
    showInputOverItsModule (250);
}

void RoutingWindow::syncModuleOrder()
{
    followProcessorLock();
    followProcessorOrder (true, 100);
}

// The padlock shows the processor's flag: a loaded preset opens it, a restored state brings its
// own, and the INPUT tile can be dragged exactly while the padlock is open.
void RoutingWindow::followProcessorLock()
{
    const bool locked = processor.inputLocked.load();
    // The flag is not followed during a drag of INPUT, because a tile that stopped being draggable
    // halfway would no longer follow the pointer.
    if (inputLockButton.getToggleState() == locked || inputTile.dragging)
        return;
    // No notification is sent, so following the processor does not run the click handler and write
    // the flag back.
    inputLockButton.setToggleState (locked, juce::dontSendNotification);
    inputTile.draggable = locked;
}

void RoutingWindow::followProcessorOrder (bool writeToProcessor, int milliseconds)
{
    // During a drag slotToModule runs ahead of the processor, which gets the order at the release.
    // Without this test the difference would be taken for an outside change and the tiles would
    // jump back.
    if (anyModuleDragging())
        return;
    const auto routing = processorRouting();
    if (slotToModule == routing.order)
        return;
    for (int s = 0; s < 6; ++s)
    {
        auto& tile = *modules[(size_t) routing.order[(size_t) s]];
        tile.slot = tile.previousSlot = tile.dropBoundary = s;
    }
    commitModuleOrder (writeToProcessor, milliseconds);
    layoutEqAndInputTiles (milliseconds, true);
    showInputOverItsModule (milliseconds);
    // The ROUTING button's strip shows the new order too.
    updateMiniModules();
}

// A closed padlock keeps the INPUT tile in place while the user reorders; an input or order that
// comes from outside moves it over the module the input now enters before, so it never points
// at another one.
void RoutingWindow::showInputOverItsModule (int milliseconds)
{
    if (inputModule == nullptr || inputTile.draggable || inputTile.dragging)
        return;
    const auto x = inputModule->slot * slotWidth + geometry::smallTileOffset;
    animateTo (inputTile, inputTile.animator, { x, geometry::inputTileY, SmallerModule::width, SmallerModule::height }, milliseconds);
    placeInputLock (x, geometry::inputTileY);
}

void RoutingWindow::placeInputLock (int inputTileX, int inputTileTop)
{
    // The padlock sits over the tile's top left corner, sticking out by the same distance both
    // ways.
    inputLockButton.setTopLeftPosition (inputTileX - geometry::inputLockOverhang, inputTileTop - geometry::inputLockOverhang);
}

void RoutingWindow::inputLockButtonOnClick()
{
    // The button has already toggled when this runs, so its new state goes to the tile and the
    // processor alike, and followProcessorLock then finds nothing to change.
    inputTile.draggable = inputLockButton.getToggleState();
    processor.inputLocked.store (inputLockButton.getToggleState());
}
