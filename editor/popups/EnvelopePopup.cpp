/*
 * Shows two small knobs for the noise envelope's attack and release on a dark rounded panel.
 * resized() does the real setup: it finds the parameters by name, binds and places the knobs, then
 * rebuilds the labels around them. From then on knob movements come back through the slider
 * callbacks, which look up the matching parameter and pass it to ParameterWrites, while
 * syncFromParameters() carries values the other way.
 */
#include "editor/popups/EnvelopePopup.h"

#include "editor/ProcessorView.h"
#include "processor/DeferredPicture.h"

#include "toolkit/widgets/ParameterLockMenu.h"
#include "toolkit/widgets/ParameterWrites.h"
#include "toolkit/widgets/TorvoKnobBubbles.h"

namespace
{
const juce::Colour captionColour = juce::Colour (0xff727a81).brighter (0.22f);

// The small knob strip straight from the embedded file, not the skin store: these two knobs keep
// their look whatever brightness and contrast the skin has. It stays a PNG until the popup is
// first shown (2 MB of pixels, which most sessions never draw), and every window shares it.
juce::Image smallKnobStrip()
{
    // Declared ahead of the strip so that it exists when the lambda runs and, since statics are
    // destroyed in reverse order, outlives the strip. The lambda runs once per process; if the
    // file is not found, the strip stays a null image.
    static klangmor::DecodedPictureSet decoded (1);
    static const juce::Image strip = [] {
        int size = 0;
        const auto* data = torvo::findEmbeddedFile ("skin_knob_small.png", size);
        return data != nullptr && size > 0 ? decoded.makePicture (data, (size_t) size) : juce::Image();
    }();
    return strip;
}
} // namespace

EnvelopePopup::EnvelopePopup (juce::AudioProcessor* processorToUse)
    : filmstrip (smallKnobStrip()), processor (processorToUse)
{
}

EnvelopePopup::~EnvelopePopup()
{
    attackKnob.removeListener (this);
    releaseKnob.removeListener (this);
}

void EnvelopePopup::resized()
{
    // The last member is a reference to the popup's own parameter pointer, so assigning it in the
    // loop fills what parameterOf() returns later.
    struct KnobPlace { torvo::TorvoKnob& knob; const char* parameterName; int x; juce::RangedAudioParameter*& bound; };
    KnobPlace places[] = {
        { attackKnob, "Noise Envelope Attack", 20, attackParameter },
        { releaseKnob, "Noise Envelope Release", 66, releaseParameter },
    };

    for (auto& place : places)
    {
        addAndMakeVisible (place.knob);
        // Without a processor both knobs are set up with a null parameter.
        place.bound = processor != nullptr ? ProcessorView::findParameterNamed (*processor, place.parameterName) : nullptr;
        place.knob.setup (place.bound, filmstrip, 129, place.x, 35);
        place.knob.bubbleHost = this;
        place.knob.bubbleMaxAlpha = 0.95f;
        place.knob.bubbleOffsetX = 0.0f;
        place.knob.bubbleOffsetY = -66.0f;
        // resized() runs on every size change; removing first keeps a single registration per
        // knob.
        place.knob.removeListener (this);
        place.knob.addListener (this);
        place.knob.setHighResolutionImage();
        place.knob.lockEnabled = false;
    }
    // Must follow the loop, because the captions are positioned from the knobs' bounds.
    layoutContent();
}

void EnvelopePopup::layoutContent()
{
    // Clearing deletes the old labels, which also removes them from the popup; otherwise every
    // resize would stack another set on top.
    titleLabels.clear();
    captionLabels.clear();

    const auto makeLabel = [this] (juce::OwnedArray<juce::Label>& into, const juce::String& text,
                                   juce::Rectangle<int> bounds, const juce::Font& font) {
        auto* label = into.add (std::make_unique<juce::Label> (juce::String(), text));
        label->setBounds (bounds);
        label->setFont (font);
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        label->setColour (juce::Label::textColourId, captionColour);
        addAndMakeVisible (label);
    };

    makeLabel (titleLabels, "ENVELOPE", { 0, 7, getWidth(), 15 }, juce::Font (16.0f, juce::Font::bold));
    // Each caption reaches 15 pixels past its knob on both sides, so it stays centred under it. A
    // knob at x 20 and 30 wide gets a caption from 5 to 65, and both centres fall at 35.
    for (auto* knob : { &attackKnob, &releaseKnob })
        makeLabel (captionLabels, knob == &attackKnob ? "ATTACK" : "RELEASE",
                   { knob->getX() - 15, knob->getBottom() + 2, knob->getWidth() + 30, 12 }, juce::Font (13.0f));
}

void EnvelopePopup::syncFromParameters()
{
    attackKnob.syncFromParameter();
    releaseKnob.syncFromParameter();
}

void EnvelopePopup::dismissEditBubbles (int milliseconds)
{
    for (auto* knob : { &attackKnob, &releaseKnob })
        if (auto* bubble = knob->getEditBubble())
            bubble->startHideTimer (milliseconds);
}

void EnvelopePopup::deleteBubbles()
{
    for (auto* knob : { &attackKnob, &releaseKnob })
    {
        knob->valueBubble.reset();
        knob->editBubble.reset();
    }
}

// Matches by address; any other slider gives null, as does a knob whose parameter was not found.
juce::RangedAudioParameter* EnvelopePopup::parameterOf (juce::Slider* slider) const
{
    if (slider == &attackKnob)
        return attackParameter;
    if (slider == &releaseKnob)
        return releaseParameter;
    return nullptr;
}

void EnvelopePopup::sliderValueChanged (juce::Slider* slider)
{
    ParameterWrites::writeDuringDrag (parameterOf (slider), (float) slider->getValue());
}

void EnvelopePopup::sliderDragStarted (juce::Slider* slider)
{
    ParameterWrites::beginDrag (parameterOf (slider));
}

void EnvelopePopup::sliderDragEnded (juce::Slider* slider)
{
    ParameterWrites::endDrag (parameterOf (slider));
}

// Reached by clicks on the background and on the labels, which let clicks through. Only value
// bubbles are timed out here; edit bubbles have dismissEditBubbles().
void EnvelopePopup::mouseDown (const juce::MouseEvent&)
{
    for (auto* knob : { &attackKnob, &releaseKnob })
        if (auto* bubble = knob->getValueBubble())
            bubble->startHideTimer (100);
}

void EnvelopePopup::paint (juce::Graphics& g)
{
    // The outline is centred on the rectangle's edge, so half its width falls outside; the one
    // pixel inset keeps it from being clipped. A popup 120 wide is drawn from 1 to 119.
    const juce::Rectangle<float> area (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f);
    g.setColour (juce::Colour (0xff202020).withAlpha (0.97f));
    g.fillRoundedRectangle (area, 7.0f);
    g.setColour (juce::Colour (0xff727a81).brighter (0.42f));
    g.drawRoundedRectangle (area, 7.0f, 1.0f);
}
