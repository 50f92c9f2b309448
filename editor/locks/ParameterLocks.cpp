/*
 * Converts between the lock flags on widgets and a list of parameter names, in both directions.
 * buildList reads the flags into a list, store saves that list in its two forms, and restore
 * writes a list back onto the widgets. lockAll and unlockAll change flags alone, so a caller has
 * to run buildList and store afterwards for the list to follow. Parameters are matched by name,
 * case included, and the two EQ name tables are the only data kept here.
 */
#include "editor/locks/ParameterLocks.h"

namespace ParameterLocks
{
namespace
{
    // The last entry has a special role: buildList takes it, as in "SpeakerEQ Enable", as the sign
    // that the whole EQ is locked, so a new suffix belongs before "Enable".
    juce::StringArray eqNames (const char* prefix)
    {
        juce::StringArray names;
        for (const char* suffix : { "HighPass Freq", "Band1 Freq", "Band2 Freq", "Band3 Freq", "LowPass Freq",
                                    "HighPass Q", "Band1 Q", "Band2 Q", "Band3 Q", "LowPass Q",
                                    "Band1 Gain", "Band2 Gain", "Band3 Gain", "Enable" })
            names.add (juce::String (prefix) + " " + suffix);
        return names;
    }

    // Building the list and looking names up both go through here, so a name cut at 50 characters
    // is cut the same way on both sides and still matches.
    juce::String nameOf (const juce::RangedAudioParameter* parameter)
    {
        return parameter != nullptr ? parameter->getName (50) : juce::String();
    }

    template <typename Fn>
    void forEachButton (const Widgets& widgets, Fn&& fn)
    {
        for (auto* b : widgets.buttons)
            fn (*b);
        for (auto* b : { widgets.speakerEqEnable, widgets.micEqEnable })
            if (b != nullptr)
                fn (*b);
    }
} // namespace

const juce::StringArray& speakerEqNames()
{
    static const juce::StringArray names = eqNames ("SpeakerEQ");
    return names;
}

const juce::StringArray& micEqNames()
{
    static const juce::StringArray names = eqNames ("MicEQ");
    return names;
}

juce::StringArray buildList (const Widgets& widgets, const juce::StringArray& previous)
{
    juce::StringArray names;
    auto add = [&names] (const juce::RangedAudioParameter* p) {
        if (p != nullptr)
            names.addIfNotAlreadyThere (nameOf (p));
    };

    for (auto* k : widgets.knobs)
        if (k->locked)
            add (k->getParameter());
    // A button without a lock menu but with a parameter (Bypass) is always locked, so it is always
    // listed and no preset load ever switches the plug-in off.
    for (auto* b : widgets.buttons)
        if (b->isLocked())
            add (b->getParameter());
    for (auto* b : widgets.boxes)
        if (b->getHasParameter() && b->isLocked())
            add (b->getParameter());

    // With the power button at hand, its own flag decides. Without it, the previous list is asked
    // for the EQ's last name: if it holds "MicEQ Enable", all fourteen MicEQ names go into the new
    // list, otherwise none do.
    auto addEq = [&names, &previous] (const torvo::TorvoButton* enable, const juce::StringArray& eq) {
        const bool locked = enable != nullptr ? (enable->getParameter() != nullptr && enable->isLocked())
                                              : previous.contains (eq[eq.size() - 1]);
        if (locked)
            for (const auto& n : eq)
                names.addIfNotAlreadyThere (n);
    };
    addEq (widgets.speakerEqEnable, speakerEqNames());
    addEq (widgets.micEqEnable, micEqNames());
    return names;
}

namespace
{
    void setAll (const Widgets& widgets, bool lock)
    {
        for (auto* k : widgets.knobs)
        {
            k->setParameterLocked (lock);
            k->visibilityChanged();
        }
        // setParameterLocked leaves a button without a lock menu locked, whatever is asked.
        forEachButton (widgets, [lock] (torvo::TorvoButton& b) { b.setParameterLocked (lock); });
        for (auto* b : widgets.boxes)
            if (b->getHasParameter())
                b->setParameterLocked (lock);
    }
} // namespace

void lockAll (const Widgets& widgets) { setAll (widgets, true); }
void unlockAll (const Widgets& widgets) { setAll (widgets, false); }

void restore (const Widgets& widgets, const juce::StringArray& lockedNames)
{
    auto listed = [&lockedNames] (const juce::RangedAudioParameter* p) {
        return p != nullptr && lockedNames.contains (nameOf (p));
    };

    for (auto* k : widgets.knobs)
    {
        // A knob without a parameter has no name to look up, so its flag is left as it is rather
        // than cleared.
        if (k->getParameter() == nullptr)
            continue;
        k->setParameterLocked (listed (k->getParameter()));
        k->visibilityChanged();
    }
    for (auto* b : widgets.buttons)
        if (b->getHasParameter())
            b->setParameterLocked (listed (b->getParameter()));
    for (auto* b : widgets.boxes)
        if (b->getHasParameter())
            b->setParameterLocked (listed (b->getParameter()));

    // An EQ counts as locked when its power switch is listed; the list always carries all fourteen
    // names together, so one stands for the rest.
    for (auto* b : { widgets.speakerEqEnable, widgets.micEqEnable })
        if (b != nullptr && b->getHasParameter())
            b->setParameterLocked (listed (b->getParameter()));
}

void store (juce::StringArray& lockedParameters, juce::String& lockedParametersText, const juce::StringArray& names)
{
    // Both forms are replaced together so they cannot drift apart: the names "Wet" and "Dry" give
    // "Wet|Dry", and an empty list gives an empty text.
    lockedParameters = names;
    lockedParametersText = names.joinIntoString ("|");
}
} // namespace ParameterLocks
