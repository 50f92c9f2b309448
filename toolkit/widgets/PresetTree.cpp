#include "toolkit/widgets/PresetTree.h"

#include <algorithm>

#if ! JUCE_WINDOWS
 #include <climits>
 #include <cstdlib>
#endif

namespace torvo
{
namespace
{
    void sortNaturally (juce::Array<juce::File>& files)
    {
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            return a.getFileName().compareNatural (b.getFileName(), false) < 0;
        });
    }

    // The folder with every link on its way followed to the end, so one folder has one spelling
    // however it is reached and a folder met again through a link is recognised.
    juce::File finalFolder (const juce::File& folder)
    {
       #if JUCE_WINDOWS
        return folder.getLinkedTarget();
       #else
        char resolved[PATH_MAX];
        if (realpath (folder.getFullPathName().toRawUTF8(), resolved) != nullptr)
            return juce::File (juce::String::fromUTF8 (resolved));
        return folder;
       #endif
    }

    juce::String visitKey (const juce::File& folder)
    {
       #if JUCE_WINDOWS
        return folder.getFullPathName().toLowerCase();
       #else
        return folder.getFullPathName();
       #endif
    }
}

void PresetTree::scan (const juce::File& root)
{
    rootFolder = {};
    paths.clearQuick();

    juce::StringArray visited;
    visited.add (visitKey (finalFolder (root)));
    addFolder (rootFolder, root, visited);
    addPresets (rootFolder, root);
}

void PresetTree::addFolder (Folder& target, const juce::File& folder, juce::StringArray& visited)
{
    auto subFolders = folder.findChildFiles (juce::File::findDirectories, false, "*");
    sortNaturally (subFolders);

    for (const auto& entry : subFolders)
    {
        // A linked folder is listed with its target's paths, so its presets have the same paths
        // as when they are reached directly; plain folders keep the paths they were found at.
        const auto resolved = finalFolder (entry);
        const auto sub = (entry.isSymbolicLink() && resolved.isDirectory()) ? resolved : entry;
        if (! sub.isDirectory())
            continue;

        // A link back to an ancestor would otherwise recurse until the host's stack runs out.
        const auto key = visitKey (resolved);
        if (visited.contains (key))
            continue;
        visited.add (key);

        Folder child;
        child.name = entry.getFileName();
        addFolder (child, sub, visited);
        addPresets (child, sub);
        target.folders.push_back (std::move (child));
    }
}

void PresetTree::addPresets (Folder& target, const juce::File& folder)
{
    auto presets = folder.findChildFiles (juce::File::findFiles, false, "*.hvp");
    sortNaturally (presets);

    for (const auto& preset : presets)
    {
        paths.add (preset.getFullPathName());
        target.presetIds.add (paths.size());
    }
}

juce::String PresetTree::getPath (int id) const
{
    return (id > 0 && id <= paths.size()) ? paths[id - 1] : juce::String();
}

int PresetTree::findId (const juce::String& path) const
{
    return paths.indexOf (path) + 1;
}

juce::String PresetTree::displayName (const juce::String& path)
{
    const auto separator = juce::File::getSeparatorChar();
    const auto slash = path.lastIndexOfChar (separator);
    const auto dot = path.lastIndexOfChar ('.');
    if (slash + 1 < dot)
        return path.substring (slash + 1, dot);
    return path.substring (slash + 1);
}

} // namespace torvo
