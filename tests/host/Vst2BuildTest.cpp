// The VST2 module through this folder's own host on fst's declarations.

#include "HostTestSupport.h"
#include "Vst2Host.h"

#include <gtest/gtest.h>

using namespace klangmor::testhost;

TEST (Vst2Build, ReportsItsIdentity)
{
    // plugin is a local, so its destructor closes the effect and unloads the module even when the
    // ASSERT below leaves early.
    Vst2Plugin plugin (vst2Path);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.error();

    // The id packs four characters with the first in the highest byte, here 0x6B4C4D32.
    EXPECT_EQ (plugin.uniqueId(), ('k' << 24) | ('L' << 16) | ('M' << 8) | '2');
    EXPECT_EQ (plugin.effectName(), "Klangmor");
    EXPECT_EQ (plugin.vendor(), "Halvorn");
    EXPECT_EQ (plugin.numInputs(), 2);
    EXPECT_EQ (plugin.numOutputs(), 2);
    EXPECT_TRUE (plugin.hasProgramChunks()) << "the state travels as a chunk";
    // 1.3.2, as hosts read it: JUCE's encoding passes a major version of 1 to 100 as 0xMMmmbb.
    EXPECT_EQ (plugin.vendorVersion(), 0x010302);
    EXPECT_EQ (plugin.effectVersion(), 0x010302);
}

TEST (Vst2Build, IgnoresACorruptChunk)
{
    Vst2Plugin plugin (vst2Path);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.error();
    // getChunk copies the bytes out, so before stays as it was whatever the module does with its
    // own buffer.
    const auto before = plugin.getChunk();

    for (auto& chunk : corruptStateBlocks())
    {
        // Each round starts from the known state again, so a block that did change something fails
        // alone and not in later rounds.
        plugin.setChunk (before);
        plugin.setChunk (chunk);
        EXPECT_EQ (plugin.getChunk(), before) << "a chunk of " << chunk.size() << " bytes changed the state";
    }

    plugin.prepare (48000.0, 128);
    auto audio = makeTestSignal (1024, 48000.0);
    plugin.process (audio.left, audio.right);
    EXPECT_TRUE (allFinite (audio.left) && allFinite (audio.right));
}
