#pragma once

#include <juce_graphics/juce_graphics.h>

// The two fixed model catalogues (loudspeakers and microphones): display names, menu categories,
// level trims, and the embedded impulse-response WAVs and pictures behind them.
// Built once on the message thread by the processor's constructor; read-only afterwards and then
// safe to read from any thread.

namespace IRCatalogue { class ModelPictureCache; }

// One model. Copies are cheap: the String members share their data, and the picture is decoded
// only when an interface first asks for it, so an instance without an editor holds no pixels.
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

    // The picture, decoded on the first request and shared by every entry and instance that
    // shows it; invalid when it is missing. Message thread.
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

// The decoded model pictures, shared by every plug-in instance of the process through a
// juce::SharedResourcePointer<ModelPictureCache> that each instance holds: a picture is decoded
// (about 1 MB of pixels each, 91 in all) when a model menu or picture box first needs it, later
// requests from any instance reuse it, and the pixels are freed with the last instance.
// Message thread (any thread that builds a catalogue); guarded so two hosts' threads may race.
class ModelPictureCache
{
public:
    // The picture decoded from the embedded PNG of that file name, decoded on first request;
    // an invalid Image when the file is missing or not a picture.
    juce::Image get (const juce::String& pictureFile);

    // How many files were asked for so far (decoded or found missing).
    int getDecodedCount() const;

private:
    struct Decoded
    {
        juce::String file;
        juce::Image image;
    };
    mutable juce::CriticalSection lock;
    std::vector<Decoded> pictures;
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

// An embedded file by its original file name ("KLM_Twin.wav"); {nullptr, 0} when absent. Any thread.
struct EmbeddedFile
{
    const char* data = nullptr;
    int size = 0;
};
EmbeddedFile findEmbeddedFile (const juce::String& fileName);

// The file names behind each model, in catalogue order, for tools and tests.
juce::String speakerImpulseFile (int index);
juce::String micImpulseFile (int index);
juce::String speakerPictureFile (int index);
juce::String micPictureFile (int index);

} // namespace IRCatalogue
