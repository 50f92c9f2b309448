// klangmor_irgen: writes every embedded impulse response and model picture into one folder.
// Run by the build before the resources are embedded:
//   klangmor_irgen <models.csv> <pictures.csv> <regular.ttf> <bold.ttf> <output folder>
// Everything is computed from the two tables and seeded by file names, so every build writes
// the same bytes.

#include "tools/irgen/ImpulseSynth.h"
#include "tools/irgen/PictureDrawing.h"

#include <cstdio>

namespace
{
bool writeBytes (const juce::File& file, const void* data, size_t size)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && out.write (data, size);
}

// A single full-scale sample and 21 zeros, mono, 24-bit, 44.1 kHz: the plain pass-through
// response, 110 bytes with the canonical 44-byte header.
std::vector<uint8_t> diracWav()
{
    std::vector<std::vector<double>> ch (1, std::vector<double> (22, 0.0));
    ch[0][0] = 1.0;
    return klangmor::irgen::encodeWav (ch, 44100, 24);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 6)
    {
        std::fprintf (stderr, "usage: klangmor_irgen models.csv pictures.csv regular.ttf bold.ttf outdir\n");
        return 2;
    }

    const juce::File outDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[5]));
    outDir.createDirectory();

    const auto models = klangmor::acoustics::readModelTable (argv[1]);
    if (models.empty())
    {
        std::fprintf (stderr, "klangmor_irgen: no models in %s\n", argv[1]);
        return 1;
    }

    for (auto& m : models)
    {
        const auto wav = klangmor::irgen::encodeWav (klangmor::irgen::synthesiseImpulse (m), m.sampleRate, m.bits);
        if (! writeBytes (outDir.getChildFile (m.file), wav.data(), wav.size()))
        {
            std::fprintf (stderr, "klangmor_irgen: cannot write %s\n", m.file.c_str());
            return 1;
        }
    }

    const auto dirac = diracWav();
    if (! writeBytes (outDir.getChildFile ("dirac.wav"), dirac.data(), dirac.size()))
        return 1;

    klangmor::irgen::PictureFonts fonts;
    fonts.regular = juce::File (juce::String (argv[3]));
    fonts.bold = juce::File (juce::String (argv[4]));
    const auto pictures = klangmor::irgen::readPictureTable (argv[2]);
    if (pictures.empty())
    {
        std::fprintf (stderr, "klangmor_irgen: no pictures in %s\n", argv[2]);
        return 1;
    }

    for (auto& p : pictures)
    {
        juce::MemoryOutputStream png;
        juce::PNGImageFormat format;
        if (! format.writeImageToStream (klangmor::irgen::drawPicture (p, fonts), png)
            || ! writeBytes (outDir.getChildFile (p.file), png.getData(), png.getDataSize()))
        {
            std::fprintf (stderr, "klangmor_irgen: cannot write %s\n", p.file.toRawUTF8());
            return 1;
        }
    }
    return 0;
}
