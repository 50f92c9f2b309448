// Cost of rescanning the presets tree, as the browser does at every selection and step, against
// listing the same files with one recursive File::findChildFiles in the same run: compare the
// "x reference" column, not times across machines. 1,000 presets in 50 folders (ten top-level
// folders of four sub-folders each), figures per preset.

#include "BenchSupport.h"

#include "toolkit/widgets/ComboboxSubmenu.h"
#include "toolkit/widgets/PresetTree.h"

#include <cstdlib>

namespace
{
constexpr int folderCount = 50;
constexpr int presetsPerFolder = 20;
constexpr int presetCount = folderCount * presetsPerFolder;

// The browser reads the presets folder below the data folder; the bench gets a scratch one.
juce::File makeTree()
{
    static const juce::File data = []
    {
        auto folder = juce::File::createTempFile ("klangmor-bench");
        folder.createDirectory();
        setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
        return folder;
    }();

    const auto root = torvo::GlobalSettings().getPresetsFolder();
    if (root.findChildFiles (juce::File::findFiles, true, "*.hvp").size() != presetCount)
    {
        root.deleteRecursively();
        root.createDirectory();
        for (int f = 0; f < folderCount; ++f)
        {
            const auto top = root.getChildFile ("Bank " + juce::String (f / 5 + 1));
            const auto folder = f % 5 == 0 ? top : top.getChildFile ("Set " + juce::String (f % 5));
            folder.createDirectory();
            for (int p = 0; p < presetsPerFolder; ++p)
                folder.getChildFile ("Preset " + juce::String (p + 1) + ".hvp").replaceWithText ("<Klangmor_SETTINGS/>");
        }
    }
    return root;
}

void BM_FindChildFiles (benchmark::State& state)
{
    const auto root = makeTree();
    for (auto _ : state)
    {
        auto files = root.findChildFiles (juce::File::findFiles, true, "*.hvp");
        benchmark::DoNotOptimize (files.size());
    }
}

void BM_PresetTreeScan (benchmark::State& state)
{
    const auto root = makeTree();
    torvo::PresetTree tree;
    for (auto _ : state)
    {
        tree.scan (root);
        benchmark::DoNotOptimize (tree.getNextId());
    }
    if (tree.getNextId() != presetCount + 1)
        state.SkipWithError ("the scan missed presets");
}

// The whole rebuild a selection runs: the scan, then the menu with its sub-menus.
void BM_BrowserRebuild (benchmark::State& state)
{
    makeTree();
    juce::ScopedJuceInitialiser_GUI juce;
    torvo::ComboboxSubmenu browser;
    for (auto _ : state)
    {
        browser.rebuildMenu (false);
        benchmark::DoNotOptimize (browser.getNextId());
    }
}
} // namespace

BENCHMARK (BM_FindChildFiles);
BENCHMARK (BM_PresetTreeScan);
BENCHMARK (BM_BrowserRebuild);

int main (int argc, char** argv)
{
    const auto result = bench::runWithRatios (argc, argv, "BM_FindChildFiles", presetCount);
    if (const auto data = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}); data.contains ("klangmor-bench"))
        juce::File (data).deleteRecursively();
    return result;
}
