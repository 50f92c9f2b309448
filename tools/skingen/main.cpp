// klangmor_skingen: draws every skin picture and icon of the interface into one folder.
// Run by the build before the resources are embedded:
//   klangmor_skingen <output folder>
//   klangmor_skingen --preview <generated folder> <sheet.png>   (a contact sheet to look at)
// The file names and sizes are the table in toolkit/skin/SkinAssets.h; nothing else is read, so
// every build writes the same bytes.

#include "tools/skingen/Preview.h"
#include "tools/skingen/SkinPainter.h"
#include "toolkit/skin/SkinAssets.h"

#include <cstdio>

namespace
{
bool writeBytes (const juce::File& file, const void* data, size_t size)
{
    // Unchanged files are left alone, so their time stamps do not re-trigger the embedding step.
    if (file.existsAsFile() && (size_t) file.getSize() == size)
    {
        juce::MemoryBlock existing;
        if (file.loadFileAsData (existing) && existing.matches (data, size))
            return true;
    }
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && out.write (data, size);
}

template <size_t N>
bool writePictures (const klangmor::skin::SkinAsset (&assets)[N], const juce::File& folder)
{
    for (const auto& asset : assets)
    {
        const auto image = klangmor::skingen::paintPicture (asset.file, asset.width, asset.height);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat format;
        if (! image.isValid() || image.getWidth() != asset.width || image.getHeight() != asset.height
            || ! format.writeImageToStream (image, png)
            || ! writeBytes (folder.getChildFile (asset.file), png.getData(), png.getDataSize()))
        {
            std::fprintf (stderr, "klangmor_skingen: cannot draw %s\n", asset.file);
            return false;
        }
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 4 && juce::String (argv[1]) == "--preview")
    {
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        const auto folder = cwd.getChildFile (argv[2]);
        const auto sheetFile = cwd.getChildFile (argv[3]);
        const auto windowFile = sheetFile.getSiblingFile (sheetFile.getFileNameWithoutExtension() + "-window.png");
        for (auto [image, file] : { std::pair (klangmor::skingen::previewSheet (folder), sheetFile),
                                    std::pair (klangmor::skingen::previewWindow (folder), windowFile) })
        {
            juce::MemoryOutputStream png;
            juce::PNGImageFormat().writeImageToStream (image, png);
            if (! writeBytes (file, png.getData(), png.getDataSize()))
                return 1;
        }
        return 0;
    }

    if (argc != 2)
    {
        std::fprintf (stderr, "usage: klangmor_skingen outdir\n");
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    using namespace klangmor::skin;
    if (! writePictures (storeImages, folder) || ! writePictures (headerImages, folder)
        || ! writePictures (widgetImages, folder))
        return 1;

    for (const auto& icon : vectorIcons)
    {
        const auto layers = klangmor::skingen::vectorIcon (icon.file);
        const auto svg = klangmor::skingen::svgDocument (icon.width, icon.height, layers).toStdString();
        if (layers.empty() || ! writeBytes (folder.getChildFile (icon.file), svg.data(), svg.size()))
        {
            std::fprintf (stderr, "klangmor_skingen: cannot draw %s\n", icon.file);
            return 1;
        }
    }
    return 0;
}
