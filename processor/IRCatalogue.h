#pragma once

#include <juce_graphics/juce_graphics.h>

#include "processor/DeferredPicture.h"

// The two fixed model catalogues (loudspeakers and microphones): display names, menu categories,
// level trims, and the embedded impulse-response WAVs and pictures behind them.
// Built once on the message thread by the processor's constructor; read-only afterwards and then
// safe to read from any thread.

namespace IRCatalogue { class ModelPictureCache; }

// One model. Copies are cheap: the String members share their data, and the picture's pixels are
// decoded only when an interface first draws it, so an instance without an editor holds no pixels.
struct IREntry
{
    juce::String name;              // display name and choice text
    float gain = 1.0f;              // level trim after the convolution
    const char* irData = nullptr;   // a complete embedded RIFF/WAVE file
    juce::int64 irSize = 0;         // bytes at irData
    juce::String pictureFile;       // the embedded 750 x 340 PNG
    juce::String category;
    int number = 0;                 // 1-based position in its catalogue
    IRCatalogue::ModelPictureCache* pictures = nullptr; // the catalogue owner's cache

    // The picture, the same Image for every entry and instance that shows it (its pixels are
    // decoded when first drawn); invalid when it is missing. Message thread.
    juce::Image getPicture() const;
};

namespace IRCatalogue
{
constexpr int speakerModelCount = 62;
constexpr int micModelCount = 42;

// Lengths of the "Speaker Type" and "Mic Type" choice lists: the model names, "none" up to
// one short of this length, then one more "none".
constexpr int speakerChoiceCount = 78;
constexpr int micChoiceCount = 61;

// The model pictures, shared by every plug-in instance of the process through a
// juce::SharedResourcePointer<ModelPictureCache> that each instance holds. Each file gets one
// deferred picture (klangmor::DecodedPictureSet) on its first request, which every later request
// from any instance returns: it holds its PNG bytes and decodes them (about 1 MB of pixels, 91
// pictures in all) when a picture box first draws it, or ahead of that on the cache's own thread
// ("KlangmorPictureDecoder", started by the first decodeAhead). Only the pixels of the pictures
// drawn most recently stay decoded, so stepping through every model keeps memory bounded.
// Message thread (any thread that builds a catalogue); guarded so two hosts' threads may race.
class ModelPictureCache
{
public:
    // The picture of the embedded PNG of that file name; an invalid Image when the file is
    // missing or not a picture.
    juce::Image get (const juce::String& pictureFile);

    // How many files were asked for so far (found or missing).
    int getRequestedCount() const;

    // Decodes one of these pictures on the cache's own thread, so that drawing it soon after
    // costs no decode (klangmor::DecodedPictureSet::decodeAhead). Any thread.
    void decodeAhead (const juce::Image& picture) { decoded.decodeAhead (picture); }

    // The pictures whose pixels are decoded now, and how many decodes there were in all.
    int getHeldCount() const { return decoded.getHeldCount(); }
    int getDecodeCount() const { return decoded.getDecodeCount(); }

    // Both boxes of a few editors open at once, the pictures just stepped past so a step back
    // shows at once, and those decoded ahead of the next step; about 1 MB each.
    static constexpr int maxHeldPictures = 8;

private:
    struct Picture
    {
        juce::String file;
        juce::Image image;
    };
    mutable juce::CriticalSection lock;
    std::vector<Picture> pictures;
    klangmor::DecodedPictureSet decoded { maxHeldPictures };
};

// Fills a catalogue and its category list (both cleared first), in catalogue and menu order.
// Message thread.
void fillSpeakerCatalogue (juce::Array<IREntry>& models, juce::StringArray& categories, ModelPictureCache& pictures);
void fillMicCatalogue (juce::Array<IREntry>& models, juce::StringArray& categories, ModelPictureCache& pictures);

// The choice texts of "Speaker Type" (78) and "Mic Type" (61). They come from the tables alone,
// so the parameter layout can be built before any catalogue. Any thread.
juce::StringArray speakerTypeChoices();
juce::StringArray micTypeChoices();

// The list rule on its own: names, then "none" until the list holds paddedLength − 1 texts (a
// longer catalogue gets none there), then one more "none".
juce::StringArray makeTypeChoices (const juce::StringArray& names, int paddedLength);

// The file names behind each model, in catalogue order, for tools and tests.
juce::String speakerImpulseFile (int index);
juce::String micImpulseFile (int index);
juce::String speakerPictureFile (int index);
juce::String micPictureFile (int index);

} // namespace IRCatalogue
