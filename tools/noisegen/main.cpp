// Writes the bundled noise loops into the samples folder given on the command line:
//     klangmor_noisegen <samples folder> [seconds per loop, default 4]
// Files that already exist are left alone, so running it again after an update never replaces
// a loop the user edited or swapped for their own.

#include "NoiseLoops.h"
#include "WavWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main (int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fprintf (stderr, "usage: %s <samples folder> [seconds per loop]\n", argv[0]);
        return 2;
    }

    double seconds = 4.0;
    if (argc == 3)
    {
        char* end = nullptr;
        seconds = std::strtod (argv[2], &end);
        if (end == argv[2] || *end != '\0' || ! (seconds >= 0.1 && seconds <= 60.0))
        {
            std::fprintf (stderr, "seconds must be a number from 0.1 to 60\n");
            return 2;
        }
    }

    namespace fs = std::filesystem;
    const fs::path root (argv[1]);
    int failures = 0;

    for (const auto& loop : noisegen::makeNoiseLoops (seconds))
    {
        const auto folder = root / loop.folder;
        const auto file = folder / (loop.name + ".wav");

        std::error_code error;
        fs::create_directories (folder, error);

        if (fs::exists (file, error))
        {
            std::printf ("kept     %s\n", file.string().c_str());
            continue;
        }

        if (noisegen::writeStereoWav16 (file.string(), noisegen::loopSampleRate, loop.left, loop.right))
        {
            std::printf ("written  %s\n", file.string().c_str());
        }
        else
        {
            std::fprintf (stderr, "failed   %s\n", file.string().c_str());
            ++failures;
        }
    }

    return failures == 0 ? 0 : 1;
}
