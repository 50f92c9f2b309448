#pragma once

#include <juce_core/juce_core.h>

#include <set>
#include <vector>

// The preset browser's view of the presets folder: every "*.hvp" file under it, folder by folder,
// in natural order ignoring case, with the menu ids the browser gives them. Ids are handed out
// depth first: the presets of the first sub-folder (its own sub-folders first) get the lowest ids,
// the presets lying directly in the presets folder the highest.
// Threads: message thread only (scan reads the file system synchronously).
namespace torvo
{

class PresetTree
{
public:
    // The menu id of the "Open presets folder" entry.
    static constexpr int openFolderId = 99999;

    struct Folder
    {
        juce::String name;           // the sub-folder's own name (a link keeps its own name)
        std::vector<Folder> folders; // sorted
        juce::Array<int> presetIds;  // this folder's own presets, sorted
    };

    // Rescans the whole tree below root. A folder reached a second time (a link to an ancestor or
    // to a folder already listed) is skipped, so link loops end.
    void scan (const juce::File& root);

    const Folder& getRoot() const noexcept { return rootFolder; }

    // One more than the highest id; 1 when there are no presets.
    int getNextId() const noexcept { return paths.size() + 1; }

    // The path of id, or an empty string when id names no preset.
    juce::String getPath (int id) const;

    // The id of the preset with this full path; 0 when it is not in the tree.
    int findId (const juce::String& path) const;

    const juce::StringArray& getPaths() const noexcept { return paths; }

    // The pattern of the files the browser lists, and whether a file's name matches it (ignoring
    // case only where file names do).
    static constexpr const char* fileExtension = ".hvp";
    static constexpr const char* filePattern = "*.hvp";
    static bool isPresetFile (const juce::File& file);

    // The file name without folder and extension ("…/Bass/Deep.One.hvp" gives "Deep.One").
    static juce::String displayName (const juce::String& path);

private:
    void addFolder (Folder& target, const juce::File& folder, const juce::String& key, std::set<juce::String>& visited);

    Folder rootFolder;
    juce::StringArray paths;
};

} // namespace torvo
