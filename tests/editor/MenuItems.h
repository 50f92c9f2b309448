#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

namespace menutest
{
// The item reached through a path of texts, each step opening the submenu of that name; null
// when a step is missing.
inline const juce::PopupMenu::Item* find (const juce::PopupMenu& menu, std::initializer_list<juce::String> path)
{
    const juce::PopupMenu* level = &menu;
    const juce::PopupMenu::Item* found = nullptr;
    for (const auto& text : path)
    {
        if (level == nullptr)
            return nullptr;
        found = nullptr;
        for (juce::PopupMenu::MenuItemIterator it (*level); it.next();)
            if (it.getItem().text == text)
            {
                found = &it.getItem();
                break;
            }
        if (found == nullptr)
            return nullptr;
        level = found->subMenu.get();
    }
    return found;
}
} // namespace menutest
