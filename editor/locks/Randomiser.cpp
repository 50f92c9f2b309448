/*
 * Draws random values for the unlocked knobs, buttons and boxes, gathers them in a Writes list and
 * sends them out in one pass at the end. A later draw replaces an earlier one for the same
 * parameter, so the order of the steps is a rule: free knob draws first, the bounded ranges over
 * them, and the soft clipper last. The draws share one generator, so moving or adding a step
 * changes what a given seed produces.
 */
#include "editor/locks/Randomiser.h"

#include "toolkit/widgets/ParameterWrites.h"

#include <vector>

namespace
{
// Values that stay listenable: the output stages and the echo feedbacks would otherwise land in
// deafening or endless results half the time. Ranges are on the parameters' normalised scale,
// in the order the draws are made.
struct BoundedRange
{
    // Compared exactly with the name of a knob's parameter; a parameter renamed without this table
    // would keep its free draw.
    const char* parameter;
    float low, high;
};

constexpr BoundedRange boundedRanges[] = {
    { "Wet",                   0.33f, 0.45f },
    { "Dry",                   0.0f,  0.45f },
    { "Input",                 0.33f, 0.45f },
    { "Speaker Balance",       0.4f,  0.6f },
    { "Mic Balance",           0.4f,  0.6f },
    { "Speaker Echo Feedback", 0.0f,  0.45f },
    { "Mic Echo Feedback",     0.0f,  0.45f },
};

float choiceValue (juce::RangedAudioParameter& parameter, int choiceIndex)
{
    return parameter.convertTo0to1 ((float) choiceIndex);
}

// One pending write per parameter: a bounded knob draws twice, and the host sees only the last.
struct Writes
{
    std::vector<std::pair<juce::RangedAudioParameter*, float>> list;

    void set (juce::RangedAudioParameter* parameter, float value)
    {
        // A repeated parameter keeps its place in the list and takes the new value: Wet drawn as
        // 0.72 and then as 0.39 leaves one entry, 0.39.
        for (auto& w : list)
            if (w.first == parameter)
            {
                w.second = value;
                return;
            }
        list.emplace_back (parameter, value);
    }
};
} // namespace

float Randomiser::nextUnit()
{
    return juce::jmin (random.nextFloat(), 0.9999999f);
}

juce::Array<int> Randomiser::realItemIds (torvo::TorvoBox& box)
{
    juce::Array<int> ids;
    auto* parameter = box.getParameter();
    auto* menu = box.getRootMenu();
    if (parameter == nullptr || menu == nullptr)
        return ids;

    // The range ends at the last choice index, so an end of 62 means 63 choices and valid ids from
    // 1 to 63.
    const int choiceCount = juce::jmax (1, (int) parameter->getNormalisableRange().end + 1);
    for (juce::PopupMenu::MenuItemIterator it (*menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.itemID == 0 || item.itemID == commandItemId || ! item.isEnabled || item.itemID > choiceCount)
            continue;
        if (parameter->getText (choiceValue (*parameter, item.itemID - 1), 1024) == "none")
            continue;
        ids.add (item.itemID);
    }
    return ids;
}

void Randomiser::randomise (const ParameterLocks::Widgets& widgets, const ModelBoxes& models,
                            juce::RangedAudioParameter& softClip)
{
    Writes writes;

    for (auto* k : widgets.knobs)
    {
        // Knobs and boxes carry a separate flag for randomising, apart from the one buildList
        // reads; buttons use a single lock for both.
        if (k->randomLocked || k->getParameter() == nullptr)
            continue;
        // Gives whole hundredths from 0.00 to 0.99: a draw of 0.537 becomes 53 and then 0.53. On a
        // knob from 0 to 1 with an interval of 0.5, the step below turns 0.53 into 0.5 and 0.99
        // into 1.0, so the top position can be reached.
        double value = std::floor (nextUnit() * 100.0f) / 100.0;
        // A stepped control (the noise envelope switch) lands on one of its positions.
        if (const auto interval = k->getInterval(); interval > 0.0)
            value = juce::jlimit (k->getMinimum(), k->getMaximum(), std::round (value / interval) * interval);
        writes.set (k->getParameter(), (float) value);
    }

    for (auto* b : widgets.buttons)
        if (! b->isLocked() && b->getParameter() != nullptr)
            writes.set (b->getParameter(), random.nextBool() ? 1.0f : 0.0f);

    for (auto* b : widgets.boxes)
    {
        if (b == models.speakerName || b == models.micName || b == models.speakerPicture || b == models.micPicture)
            continue;
        if (b->isRandomLocked() || b->getParameter() == nullptr)
            continue;
        const auto ids = realItemIds (*b);
        if (! ids.isEmpty())
            writes.set (b->getParameter(), choiceValue (*b->getParameter(), ids[random.nextInt (ids.size())] - 1));
    }

    // Drawing an index below modelCount keeps the choices after the models, such as the "No
    // Speaker" item, out of reach.
    auto drawModel = [&] (torvo::TorvoBox* nameBox, int modelCount) {
        if (nameBox == nullptr || nameBox->isRandomLocked() || nameBox->getParameter() == nullptr || modelCount <= 0)
            return;
        writes.set (nameBox->getParameter(), choiceValue (*nameBox->getParameter(), random.nextInt (modelCount)));
    };
    drawModel (models.speakerName, models.speakerModelCount);
    drawModel (models.micName, models.micModelCount);

    for (const auto& range : boundedRanges)
        for (auto* k : widgets.knobs)
            if (! k->randomLocked && k->getParameter() != nullptr && k->getParameter()->getName (50) == range.parameter)
            {
                // The span is taken in single precision, as the knobs' own arithmetic is.
                const float span = range.high - range.low;
                // For Wet, a draw of 0.5 gives 0.33 + 0.12 * 0.5 = 0.39.
                writes.set (k->getParameter(), range.low + span * nextUnit());
                break;
            }

    // Set after the button draws, so it wins over a 0 drawn for the same parameter, and it applies
    // even when a button for it is locked.
    writes.set (&softClip, 1.0f);

    for (const auto& [parameter, value] : writes.list)
        ParameterWrites::writeOnce (parameter, value);
}
