/*
 * Fills the combo boxes from the model catalogue and the noise-sample list. For a picture box,
 * pictureBoxOrder settles the sequence, picturesOf supplies the images by number and
 * fillPictureBox joins the two; name and noise boxes are built straight from their lists. The
 * model or sample number goes in as the item id, so the visible order can change without changing
 * what a selection means. The fill functions clear their box first and can therefore be called
 * again after a change.
 */
#include "editor/menus/ModelMenus.h"

namespace ModelMenus
{
const char* const noSpeakerText = "No Speaker";
const char* const noMicText = "No Microphone";
const char* const openSamplesFolderText = "Open Samples Folder...";

// The rows hold model numbers, not positions, and they are complete lists: a model of a fixed
// category that is absent from its row does not appear in the picture box, though fillNameBox
// still lists it with its category.
const juce::Array<FixedOrder>& speakerPictureOrders()
{
    // Devices and Toys go from the best known to the odd ones, and the Soviet sets close the
    // Radios, however the catalogue has grown since.
    static const juce::Array<FixedOrder> orders {
        FixedOrder { "Devices", { 6, 56, 51, 55, 7, 8, 9, 10, 11, 12, 53, 62, 13, 14, 15, 16, 52, 17, 18 } },
        FixedOrder { "Toys", { 46, 47, 48, 49, 50, 54 } },
        FixedOrder { "Radios", { 27, 28, 29, 30, 31, 32, 58, 59, 60, 61 } },
    };
    return orders;
}

const juce::Array<FixedOrder>& micPictureOrders()
{
    static const juce::Array<FixedOrder> orders {
        FixedOrder { "Condensers", { 33, 42, 1, 2, 41, 34, 3, 4 } },
        FixedOrder { "Dynamics", { 5, 6, 7, 8, 36, 9, 37, 38, 39, 10, 11, 12, 35 } },
    };
    return orders;
}

juce::String menuCategoryOf (const juce::String& catalogueCategory)
{
    return catalogueCategory.equalsIgnoreCase ("Condenser") ? juce::String ("Condensers") : catalogueCategory;
}

juce::Array<IREntry> pictureBoxOrder (const juce::Array<IREntry>& models, const juce::StringArray& categories,
                                      const juce::Array<FixedOrder>& fixedOrders)
{
    juce::Array<IREntry> ordered;
    for (const auto& category : categories)
    {
        const FixedOrder* fixed = nullptr;
        for (const auto& f : fixedOrders)
            if (category.equalsIgnoreCase (f.category))
                fixed = &f;

        if (fixed != nullptr)
        {
            // Walking the table outside and the models inside gives the table's order; the other
            // way round would give catalogue order. In Devices, model 56 thus follows model 6.
            for (int number : fixed->numbers)
                for (const auto& m : models)
                    if (m.number == number)
                        ordered.add (m);
            continue;
        }
        for (const auto& m : models)
            if (m.category.equalsIgnoreCase (category))
                ordered.add (m);
    }
    return ordered;
}

juce::Array<juce::Image> picturesOf (const juce::Array<IREntry>& models)
{
    juce::Array<juce::Image> pictures;
    // Sized first so that the slots exist whatever order the models come in, since set() past the
    // end of an array appends instead. Model 5 goes to slot 4, and a slot that no model claims
    // stays a null image.
    pictures.resize (models.size());
    for (const auto& m : models)
        if (juce::isPositiveAndNotGreaterThan (m.number, models.size()))
            pictures.set (m.number - 1, m.getPicture());
    return pictures;
}

void fillPictureBox (torvo::TorvoBox& box, const juce::Array<IREntry>& models, const juce::StringArray& categories,
                     const juce::Array<FixedOrder>& fixedOrders, const juce::Array<juce::Image>& picturesByNumber,
                     const juce::Image& placeholder, const juce::String& extraText)
{
    box.clearItems();
    for (const auto& m : pictureBoxOrder (models, categories, fixedOrders))
    {
        // An index past the end yields a null image, so a short or empty array leads to the
        // placeholder.
        auto picture = picturesByNumber[m.number - 1];
        box.addItemWithImage (m.name, m.number, picture.isValid() ? picture : placeholder, false);
    }
    box.addSeparator();
    // With 62 models this item gets id 63, which is choice index 62. Model numbers have to stay
    // within 1 to the model count, or this id would clash with one of them.
    box.addItemWithImage (extraText, models.size() + 1, placeholder, false);
}

void decodePicturesBesideSelection (const torvo::TorvoBox& box, const juce::Array<IREntry>& models)
{
    const int count = box.getNumItems();
    const int selected = box.getSelectedItemIndex();
    if (count < 2 || selected < 0)
        return;

    // The box steps with wrap-around, so the neighbours of the ends are the other ends.
    for (int direction : { 1, -1 })
    {
        // Adding count keeps the left side of % from going negative: from item 0 of 5, a step of
        // -1 gives (0 - 1 + 5) % 5 = 4.
        const int id = box.getItemId ((selected + direction + count) % count);
        for (const auto& m : models)
            if (m.number == id && m.pictures != nullptr)
                m.pictures->decodeAhead (m.getPicture());
    }
}

void fillNameBox (torvo::TorvoBox& box, const juce::Array<IREntry>& models, const juce::StringArray& categories,
                  const juce::String& extraText)
{
    box.clearItems();
    auto* root = box.getRootMenu();
    juce::StringArray shown;
    for (const auto& category : categories)
    {
        const auto name = menuCategoryOf (category);
        // "Condenser" folds into "Condensers": the sub-menu is made once, under the plural.
        if (shown.contains (name, true))
            continue;
        shown.add (name);

        juce::PopupMenu sub;
        for (const auto& m : models)
            if (menuCategoryOf (m.category).equalsIgnoreCase (name))
                sub.addItem (m.number, m.name, true, false);
        if (sub.getNumItems() > 0)
            root->addSubMenu (name, sub);
    }
    box.addSeparator();
    box.addItemWithImage (extraText, models.size() + 1, {}, false);
}

void fillNoiseBox (torvo::TorvoBox& box, const juce::Array<NoiseSampleEntry>& samples,
                   const juce::StringArray& categories, int choiceCount)
{
    box.clearItems();
    auto* root = box.getRootMenu();
    // With 100 choices, sample 101 would need choice index 100, one past the last, so it is not
    // offered.
    auto selectable = [choiceCount] (const NoiseSampleEntry& e) { return e.number >= 1 && e.number <= choiceCount; };

    for (const auto& category : categories)
    {
        if (category.isEmpty())
            continue;
        juce::PopupMenu sub;
        for (const auto& e : samples)
            if (selectable (e) && e.category.equalsIgnoreCase (category))
                sub.addItem (e.number, e.name, true, false);
        if (sub.getNumItems() > 0)
            root->addSubMenu (category, sub);
    }
    // Samples with an empty category come after the sub-menus, which is why the loop above passes
    // over that category.
    for (const auto& e : samples)
        if (selectable (e) && e.category.isEmpty())
            box.addItemWithImage (e.name, e.number, {}, false);

    box.addSeparator();
    // The id is the same number as Randomiser::commandItemId, by which realItemIds leaves this
    // command out of its draws; the two constants have to change together.
    box.addItemWithImage (openSamplesFolderText, noiseFolderItemId, {}, true);
}
} // namespace ModelMenus
