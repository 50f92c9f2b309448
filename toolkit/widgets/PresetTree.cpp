#include "toolkit/widgets/PresetTree.h"

#include <algorithm>
#include <set>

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

    // Paths as the visited set compares them: Windows file names ignore case.
    juce::String visitKey (const juce::String& path)
    {
       #if JUCE_WINDOWS
        return path.toLowerCase();
       #else
        return path;
       #endif
    }
}

void PresetTree::scan (const juce::File& root)
{
    rootFolder = {};
    paths.clearQuick();

    std::set<juce::String> visited;
    const auto rootKey = visitKey (finalFolder (root).getFullPathName());
    visited.insert (rootKey);
    addFolder (rootFolder, root, rootKey, visited);
}

// One listing per folder gives both its sub-folders and its presets: the scan runs at every
// selection and step, so directory reads are what it costs.
void PresetTree::addFolder (Folder& target, const juce::File& folder, const juce::String& key, std::set<juce::String>& visited)
{
    juce::Array<juce::File> subFolders, presets;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        if (entry.isHidden())
            continue;
        if (entry.isDirectory())
            subFolders.add (entry.getFile());
        else if (isPresetFile (entry.getFile()))
            presets.add (entry.getFile());
    }
    sortNaturally (subFolders);
    sortNaturally (presets);

    for (const auto& entry : subFolders)
    {
        // A linked folder is listed with its target's paths, so its presets have the same paths
        // as when they are reached directly; plain folders keep the paths they were found at.
        auto sub = entry;
        auto subKey = key + juce::File::getSeparatorString() + visitKey (entry.getFileName());
        if (entry.isSymbolicLink())
        {
            sub = finalFolder (entry);
            if (! sub.isDirectory())
                continue;
            subKey = visitKey (sub.getFullPathName());
        }

        // A link back to an ancestor would otherwise recurse until the host's stack runs out.
        if (! visited.insert (subKey).second)
            continue;

        Folder child;
        child.name = entry.getFileName();
        addFolder (child, sub, subKey, visited);
        target.folders.push_back (std::move (child));
    }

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

bool PresetTree::isPresetFile (const juce::File& file)
{
    return file.getFileName().matchesWildcard (filePattern, ! juce::File::areFileNamesCaseSensitive());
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
