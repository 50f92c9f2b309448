#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <string>
#include <vector>

// The source folders depend one way: dsp knows nothing above it, the processor knows dsp, the
// toolkit knows neither the processor nor the editor, news knows the toolkit, the editor knows
// them all and the format wrappers sit on top; files/ (the settings folders and the embedded
// files) lies below both the processor and the toolkit. One library holds them all, so the
// compiler would not notice a step the wrong way; this reads every include line instead.

namespace
{
struct Folder
{
    const char* name;
    std::vector<std::string> mayInclude; // besides itself
};

const std::vector<Folder> folderOrder = {
    { "files",     {} },
    { "dsp",       {} },
    { "processor", { "dsp", "files" } },
    { "toolkit",   { "files" } },
    { "news",      { "toolkit", "files" } },
    { "editor",    { "news", "toolkit", "processor", "dsp", "files" } },
    { "plugin",    { "editor", "news", "toolkit", "processor", "dsp", "files" } },
};

// The processor holds the look-and-feel, the skin store and the news feed and makes the editor,
// but only the file that builds and releases them sees their types.
struct FileException
{
    const char* file;
    std::vector<std::string> alsoMayInclude;
};

const std::vector<FileException> fileExceptions = {
    { "processor/ProcessorLifecycle.cpp", { "toolkit", "news", "editor" } },
};

// The top source folder of the file an include line names, as the compiler finds it: a quoted
// name beside the including file first, then (quoted or not) from the source root, which is the
// library's include folder. Empty for anything found elsewhere (JUCE, the generated resources).
juce::String includedFolder (const juce::File& root, const juce::File& includer, const juce::String& line)
{
    const auto directive = line.trimStart();
    if (! directive.startsWithChar ('#') || ! directive.substring (1).trimStart().startsWith ("include"))
        return {};

    const auto rest = directive.substring (1).trimStart().substring (7).trimStart();
    const bool quoted = rest.startsWithChar ('"');
    if (! quoted && ! rest.startsWithChar ('<'))
        return {};
    const auto name = rest.substring (1).upToFirstOccurrenceOf (quoted ? "\"" : ">", false, false);

    juce::File target;
    if (quoted && includer.getParentDirectory().getChildFile (name).existsAsFile())
        target = includer.getParentDirectory().getChildFile (name);
    else if (root.getChildFile (name).existsAsFile())
        target = root.getChildFile (name);
    if (target == juce::File() || ! target.isAChildOf (root))
        return {};

    return target.getRelativePathFrom (root).upToFirstOccurrenceOf ("/", false, false);
}

// Every include against the order, one line each ("toolkit/X.cpp:8 includes processor").
std::vector<std::string> includesAgainstTheOrder (const juce::File& root, const std::vector<Folder>& order,
                                                  const std::vector<FileException>& exceptions)
{
    std::vector<std::string> found;
    for (const auto& folder : order)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (root.getChildFile (folder.name), true, "*.h;*.cpp",
                                                                juce::File::findFiles))
        {
            const auto file = entry.getFile();
            const auto path = file.getRelativePathFrom (root);
            auto allowed = folder.mayInclude;
            allowed.push_back (folder.name);
            for (const auto& e : exceptions)
                if (path == e.file)
                    allowed.insert (allowed.end(), e.alsoMayInclude.begin(), e.alsoMayInclude.end());

            juce::StringArray lines;
            lines.addLines (file.loadFileAsString());
            for (int i = 0; i < lines.size(); ++i)
            {
                const auto target = includedFolder (root, file, lines[i]).toStdString();
                if (! target.empty() && std::find (allowed.begin(), allowed.end(), target) == allowed.end())
                    found.push_back ((path + ":" + juce::String (i + 1) + " includes " + target).toStdString());
            }
        }
    }
    std::sort (found.begin(), found.end());
    return found;
}
} // namespace

TEST (IncludeOrder, EverySourceIncludesOnlyFoldersBelowIt)
{
    const juce::File root (KLANGMOR_SOURCE_DIR);
    for (const auto& folder : folderOrder)
        ASSERT_TRUE (root.getChildFile (folder.name).isDirectory()) << folder.name;

    for (const auto& violation : includesAgainstTheOrder (root, folderOrder, fileExceptions))
        ADD_FAILURE() << violation;
}

// A small tree made here: each way of naming a file above the includer is caught, and only those.
TEST (IncludeOrder, CatchesEveryFormOfAnIncludeTheWrongWay)
{
    juce::TemporaryFile scratch;
    const auto root = scratch.getFile();
    ASSERT_TRUE (root.createDirectory());
    const auto write = [&] (const char* path, const juce::String& text) {
        ASSERT_TRUE (root.getChildFile (path).create());
        ASSERT_TRUE (root.getChildFile (path).replaceWithText (text));
    };
    write ("processor/Chain.h", "#pragma once\n");
    write ("dsp/Filter.h", "#pragma once\n");
    write ("dsp/Filter.cpp", "#include \"dsp/Filter.h\"\n#include \"Filter.h\"\n#include <vector>\n#include \"NotHere.h\"\n");
    write ("toolkit/sub/Widget.cpp", "#include \"dsp/Filter.h\"\n"
                                     "  #  include <processor/Chain.h>\n"
                                     "#include \"../../processor/Chain.h\"\n"
                                     "// #include \"processor/Chain.h\" in a comment\n");
    write ("processor/Lifecycle.cpp", "#include \"toolkit/sub/Widget.cpp\"\n");

    const std::vector<Folder> order = { { "dsp", {} }, { "processor", { "dsp" } }, { "toolkit", { "processor" } } };
    const std::vector<Folder> strict = { { "dsp", {} }, { "processor", { "dsp" } }, { "toolkit", {} } };
    const std::vector<FileException> lifecycle = { { "processor/Lifecycle.cpp", { "toolkit" } } };

    EXPECT_EQ (includesAgainstTheOrder (root, order, lifecycle),
               std::vector<std::string> ({ "toolkit/sub/Widget.cpp:1 includes dsp" }));
    EXPECT_EQ (includesAgainstTheOrder (root, strict, {}),
               std::vector<std::string> ({ "processor/Lifecycle.cpp:1 includes toolkit",
                                           "toolkit/sub/Widget.cpp:1 includes dsp",
                                           "toolkit/sub/Widget.cpp:2 includes processor",
                                           "toolkit/sub/Widget.cpp:3 includes processor" }));
    root.deleteRecursively();
}
