#include "files/EmbeddedFiles.h"

#include <KlangmorResources.h>

EmbeddedFile findEmbeddedFile (const juce::String& fileName)
{
    for (int i = 0; i < KlangmorData::namedResourceListSize; ++i)
    {
        if (fileName == KlangmorData::originalFilenames[i])
        {
            EmbeddedFile f;
            f.data = KlangmorData::getNamedResource (KlangmorData::namedResourceList[i], f.size);
            return f;
        }
    }
    return {};
}
