#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/IRCatalogue.h"
#include "processor/NoiseSamples.h"
#include "toolkit/widgets/TorvoBox.h"

// The menus of the four model boxes and the noise-sample box. A model's item id is its catalogue
// number and a sample's its list number, so a box maps an id to the choice index id − 1 like every
// other box. The picture boxes list flat, with a few categories in a hand-picked order; the name
// boxes group by category in sub-menus; the noise box groups by folder.
// Threads: message thread only.
namespace ModelMenus
{
// The noise box's command that shows the samples folder instead of choosing a sample.
constexpr int noiseFolderItemId = 99999999;

// The texts of the items that are no model or sample.
extern const char* const noSpeakerText;
extern const char* const noMicText;
extern const char* const openSamplesFolderText;

// One category whose picture-box order is fixed: model numbers in the order they are shown.
struct FixedOrder
{
    const char* category;
    juce::Array<int> numbers;
};

const juce::Array<FixedOrder>& speakerPictureOrders();
const juce::Array<FixedOrder>& micPictureOrders();

// The models in picture-box order: the fixed categories as their tables say (numbers that the
// catalogue lacks are left out), every other category in catalogue order.
juce::Array<IREntry> pictureBoxOrder (const juce::Array<IREntry>& models, const juce::StringArray& categories,
                                      const juce::Array<FixedOrder>& fixedOrders);

// Every model's picture, indexed by model number − 1; each decodes its pixels when first drawn.
juce::Array<juce::Image> picturesOf (const juce::Array<IREntry>& models);

// Fills a picture box: the models with their pictures (indexed by model number, the placeholder
// where none is given), a separator, then the item after the last model, which selects the first
// spare choice of the parameter and so no model at all.
void fillPictureBox (torvo::TorvoBox& box, const juce::Array<IREntry>& models, const juce::StringArray& categories,
                     const juce::Array<FixedOrder>& fixedOrders, const juce::Array<juce::Image>& picturesByNumber,
                     const juce::Image& placeholder, const juce::String& extraText);

// Has the pictures of the items either side of a picture box's selection decoded ahead, on the
// picture cache's thread, so that the box's next step (chevron or wheel, either way) draws at once.
// Items that are no model are left alone.
void decodePicturesBesideSelection (const torvo::TorvoBox& box, const juce::Array<IREntry>& models);

// Fills a name box: one sub-menu per category that has models, in catalogue order, a separator,
// and the same extra item.
void fillNameBox (torvo::TorvoBox& box, const juce::Array<IREntry>& models, const juce::StringArray& categories,
                  const juce::String& extraText);

// The sub-menu a microphone lives in: the two models catalogued as "Condenser" sit with the
// "Condensers", as the picture box shows them.
juce::String menuCategoryOf (const juce::String& catalogueCategory);

// Fills the noise box: a sub-menu per folder in the list's category order, the samples at the top
// of the folder, a separator and the folder command. Samples beyond choiceCount are left out: the
// parameter has no choice for them until the plug-in is loaded again.
void fillNoiseBox (torvo::TorvoBox& box, const juce::Array<NoiseSampleEntry>& samples,
                   const juce::StringArray& categories, int choiceCount);
} // namespace ModelMenus
