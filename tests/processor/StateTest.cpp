/*
 * Checks how the processor's settings leave and re-enter it, as a binary host block, clipboard
 * text, preset files and snapshots, and what is refused on the way. Most tests fill one processor,
 * serialise it, apply the result to another and compare normalised parameter values, routing and
 * names. Order matters in two places: in realtime mode a snapshot asked for from another thread
 * waits for timerCallback, and a valid state applied in between cancels it. The last tests render
 * offline to check when a restored or automated model change is heard.
 */
#include "ProcessorTestUtils.h"

#include <functional>
#include <thread>

using namespace testutil;

namespace
{
juce::MemoryBlock stateOf (KlangmorAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Builds a host block by hand: magic, text length in bytes, UTF-8 text, one zero byte. writeInt is
// little-endian, so the default magic 0x21324356 is stored as 56 43 32 21, which reads "VC2!".
// Passing another magic gives a block that is wrong in that field only.
juce::MemoryBlock blockWithText (const juce::String& text, juce::uint32 magic = 0x21324356)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Compares normalised values, so parameters with different ranges need no special handling.
// Snapshot is left out because it is a recall request, not a sound setting; the default skip of -1
// matches no index and leaves out nothing more.
void expectSameParameters (KlangmorAudioProcessor& a, KlangmorAudioProcessor& b, int skip = -1)
{
    for (int i = 0; i < ParamIndex::count; ++i)
        if (i != skip && i != ParamIndex::Snapshot)
            EXPECT_FLOAT_EQ (a.getParameterAt (i)->getValue(), b.getParameterAt (i)->getValue())
                << a.getParameterAt (i)->getName (100);
}

// Moves a processor away from its defaults in a repeatable way, so a restore that does nothing
// can't pass the comparisons. The fixed seed gives the same values in each test. The two named
// choices are set after the random pass, which would otherwise overwrite them.
void scramble (KlangmorAudioProcessor& p)
{
    juce::Random random (7);
    for (int i = 0; i < ParamIndex::count; ++i)
        if (i != ParamIndex::Snapshot && i != ParamIndex::SpeakerType && i != ParamIndex::MicType && i != ParamIndex::NoiseType)
            setParam (p, i, random.nextFloat());
    setParamText (p, ParamIndex::DriveType, "Warble");
    setParamText (p, ParamIndex::FilterType, "Notch 4-pole");
    // A full permutation of the six modules with the input at 4. Module 5 comes first, which later
    // tests use as a quick sign that the routing arrived. A failing ASSERT leaves only this
    // helper, not the calling test.
    ASSERT_TRUE (p.routing.store ({ { 5, 3, 1, 0, 4, 2 }, 4 }));
    p.inputLocked = true;
}
} // namespace

TEST (State, BlockRoundTripRestoresEverything)
{
    KlangmorAudioProcessor a;
    scramble (a);
    a.lockedParameters = { "Drive Type", "Speaker Mix" };
    // The lock list exists both as an array and as text joined with "|"; the two are set to match
    // here because the test writes the fields directly.
    a.lockedParametersText = "Drive Type|Speaker Mix";
    // Taken after scrambling and locking, so slot 1 holds non-default settings and the snapshot
    // comparisons below have content to compare.
    a.storeSnapshot (1);
    a.presetName = "/somewhere/My Preset.hvp";

    KlangmorAudioProcessor b;
    const auto block = stateOf (a);
    b.setStateInformation (block.getData(), (int) block.getSize());

    expectSameParameters (a, b);
    EXPECT_EQ (b.choiceParam (ParamIndex::DriveType).getCurrentValueAsText(), "Warble");
    EXPECT_EQ (b.choiceParam (ParamIndex::FilterType).getCurrentValueAsText(), "Notch 4-pole");
    EXPECT_EQ (b.routing.load(), a.routing.load());
    EXPECT_EQ (b.routing.getInput(), 4);
    EXPECT_TRUE (b.inputLocked.load());
    EXPECT_EQ (b.lockedParameters, a.lockedParameters);
    EXPECT_EQ (b.snapshots, a.snapshots);
    EXPECT_EQ (b.snapshotsText, a.snapshotsText);
    EXPECT_EQ (b.presetName, a.presetName);
    // Serialising the restored processor must give the same bytes again. This also covers stored
    // attributes that have no check of their own above.
    EXPECT_EQ (stateOf (b), block);
}

TEST (State, BlockBytesAndAttributeOrder)
{
    KlangmorAudioProcessor p;
    const auto block = stateOf (p);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    // The bytes after this are read at fixed offsets, so the test stops here if the block can't
    // hold more than the 9 bytes of framing.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    // The 9 bytes around the text are 4 for the magic, 4 for the length and 1 for the closing
    // zero, which the stored length doesn't count.
    EXPECT_EQ ((size_t) length + 9, block.getSize());
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) length);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Klangmor_SETTINGS");
    juce::StringArray expected;
    // The last parameter index is left out of the loop; the remaining attributes follow by name in
    // the order they must be written. Changing that order, or adding an attribute, has to be
    // matched here.
    for (int i = 0; i < ParamIndex::count - 1; ++i)
        expected.add (p.getParameterAt (i)->getParameterID());
    expected.addArray ({ "InputIndex", "InputLocked", "Module0", "Module1", "Module2", "Module3", "Module4", "Module5",
                         "Version", "ParameterLock", "Snapshot", "Preset" });
    // Stops on a wrong count, so the loop below compares names one to one and doesn't report every
    // shifted position.
    ASSERT_EQ (xml->getNumAttributes(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), expected[i]);
    EXPECT_EQ (xml->getStringAttribute ("Version"), "1.3.2");
    EXPECT_EQ (xml->getStringAttribute ("DriveType"), "Carbon Mic");
}

TEST (State, SnapshotsStoreRecallAndTheSnapshotParameter)
{
    KlangmorAudioProcessor p;
    p.storeSnapshot (3);
    ASSERT_EQ (p.snapshots.size(), 10);
    juce::StringArray parts;
    parts.addTokens (p.snapshotsText, "|", {});
    ASSERT_EQ (parts.size(), 10);
    // An empty slot is written as "0". With only slot 3 stored, the comparison must be true for
    // nine parts and false for part 3, which the single expression i != 3 covers.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (parts[i] == "0", i != 3) << i;

    setParam (p, ParamIndex::FilterCutoff, 0.25f);
    p.storeSnapshot (2);
    // Moves away from the stored 0.25, so a recall that does nothing is seen as 0.75.
    setParam (p, ParamIndex::FilterCutoff, 0.75f);

    // Slot 2 is the choice "3"; a change on the message thread recalls at once.
    setParamText (p, ParamIndex::Snapshot, "3");
    EXPECT_FLOAT_EQ (p.getParameterAt (ParamIndex::FilterCutoff)->getValue(), 0.25f);
    EXPECT_EQ (p.currentSnapshot, 2);

    // From another thread (host automation) the recall waits for the message thread's timer.
    setParam (p, ParamIndex::FilterCutoff, 0.75f);
    // Choosing "1" first makes the next "3" a real change of the parameter. Slot 0 was never
    // stored, so this step leaves the cutoff at 0.75.
    setParamText (p, ParamIndex::Snapshot, "1");
    std::thread host ([&p] { setParamText (p, ParamIndex::Snapshot, "3"); });
    // Joining first means the request has been made by the time the value is checked; a cutoff
    // still at 0.75 then shows that the recall is waiting, not that the thread is late.
    host.join();
    EXPECT_FLOAT_EQ (p.getParameterAt (ParamIndex::FilterCutoff)->getValue(), 0.75f);
    // Called directly in place of a timer tick, since the test runs no message loop.
    p.timerCallback (0);
    EXPECT_FLOAT_EQ (p.getParameterAt (ParamIndex::FilterCutoff)->getValue(), 0.25f);

    // An empty slot does nothing.
    setParam (p, ParamIndex::FilterCutoff, 0.5f);
    p.recallSnapshot (7);
    EXPECT_FLOAT_EQ (p.getParameterAt (ParamIndex::FilterCutoff)->getValue(), 0.5f);
}

TEST (State, AutomatedSnapshotRecallsLandWhereTheHostPutThem)
{
    // Slot 2 holds cutoff 0.25; the host's automation thread asks for it while 0.75 plays.
    auto prepareWithSnapshot = [] (KlangmorAudioProcessor& p) {
        setParam (p, ParamIndex::FilterCutoff, 0.25f);
        p.storeSnapshot (2);
        setParam (p, ParamIndex::FilterCutoff, 0.75f);
    };
    auto automateSlot2 = [] (KlangmorAudioProcessor& p) {
        // The request has to come from a thread other than the message thread, because a change
        // made there recalls at once. The join makes the sequence of steps fixed.
        std::thread host ([&p] { setParamText (p, ParamIndex::Snapshot, "3"); });
        host.join();
    };

    {
        // An offline render is not paced by the message thread: the recall lands at once, at the
        // point of the render the automation put it.
        auto p = makePrepared();
        // Set before the automation arrives; in realtime mode the same request would wait for
        // timerCallback.
        p->setNonRealtime (true);
        prepareWithSnapshot (*p);
        automateSlot2 (*p);
        EXPECT_FLOAT_EQ (p->getParameterAt (ParamIndex::FilterCutoff)->getValue(), 0.25f);
        EXPECT_EQ (p->currentSnapshot, 2);
    }

    // A recall still waiting for the timer when a state arrives was asked for before it: the
    // state the user or the host just applied stands.
    const auto folder = juce::File::createTempFile ("presets");
    folder.createDirectory();
    const auto preset = folder.getChildFile ("Cutoff.hvp");
    juce::MemoryBlock block;
    juce::String text;
    {
        // The project carries the same snapshot, as a project saved after storing it does.
        KlangmorAudioProcessor source;
        prepareWithSnapshot (source);
        // 0.6 differs from both the snapshot's 0.25 and the playing 0.75, so the final value shows
        // which of the three won.
        setParam (source, ParamIndex::FilterCutoff, 0.6f);
        ASSERT_TRUE (source.savePresetFile (preset.getFullPathName()).wasOk());
        block = stateOf (source);
        text = source.getStateText();
    }
    // The three ways a whole state can arrive. Each lambda refers to the block, text and file made
    // above, and each one must drop the waiting recall.
    const std::pair<const char*, std::function<void (KlangmorAudioProcessor&)>> applies[] = {
        { "host restore", [&] (KlangmorAudioProcessor& p) { p.setStateInformation (block.getData(), (int) block.getSize()); } },
        { "preset", [&] (KlangmorAudioProcessor& p) { p.loadPresetFile (preset.getFullPathName()); } },
        { "paste", [&] (KlangmorAudioProcessor& p) { p.applyStateText (text); } },
    };
    for (const auto& [name, apply] : applies)
    {
        // A new processor for each way in, so a recall left over from one case can't affect the
        // next.
        KlangmorAudioProcessor p;
        prepareWithSnapshot (p);
        automateSlot2 (p);
        apply (p);
        // With the request still pending, this tick would set the cutoff to 0.25 and undo the
        // state just applied.
        p.timerCallback (0);
        EXPECT_FLOAT_EQ (p.getParameterAt (ParamIndex::FilterCutoff)->getValue(), 0.6f) << name;
    }

    // Something that is no state applies nothing, so the waiting recall still follows.
    KlangmorAudioProcessor p;
    prepareWithSnapshot (p);
    automateSlot2 (p);
    p.applyStateText ("not a state");
    p.timerCallback (0);
    EXPECT_FLOAT_EQ (p.getParameterAt (ParamIndex::FilterCutoff)->getValue(), 0.25f);
    folder.deleteRecursively();
}

TEST (State, ClipboardTextRoundTrip)
{
    KlangmorAudioProcessor a, b;
    scramble (a);
    b.applyStateText (a.getStateText());
    expectSameParameters (a, b);
    EXPECT_EQ (b.routing.load().order[0], 5);
}

// Feeds in damaged or hostile blocks and compares the whole serialised state before and after,
// then checks how unusable values inside a readable document are replaced one by one.
TEST (State, BadInputFallsBackQuietly)
{
    const juce::String tag = "Klangmor_SETTINGS";
    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        bool changesNothing;
    };
    // Carries a cutoff of 0.25 while the processor is at 0.6, so a block that is wrongly accepted
    // changes the state and shows up.
    const juce::String wellFormed = "<?xml version=\"1.0\"?><" + tag + " FilterCutoff=\"0.25\"/>";
    const Case cases[] = {
        { "empty", {}, true },
        { "eight bytes", juce::MemoryBlock (blockWithText (wellFormed).getData(), 8), true },
        { "wrong magic", blockWithText (wellFormed, 0x12345678), true },
        { "zero length", blockWithText (""), true },
        { "garbage", blockWithText ("\x01\x02 not xml <<<"), true },
        { "external entity",
          blockWithText ("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"/etc/passwd\">]><" + tag
                         + " FilterCutoff=\"&e;\"/>"),
          true },
        { "recursive entity",
          blockWithText ("<!DOCTYPE x [<!ENTITY a \"&a;&a;\">]><" + tag + " FilterCutoff=\"&a;\"/>"), true },
    };
    for (const auto& c : cases)
    {
        KlangmorAudioProcessor p;
        setParam (p, ParamIndex::FilterCutoff, 0.6f);
        // Stores a snapshot first so that the comparison also notices if a refused block clears
        // the snapshots.
        p.storeSnapshot (0);
        const auto before = stateOf (p);
        p.setStateInformation (c.block.getData(), (int) c.block.getSize());
        if (c.changesNothing)
            EXPECT_EQ (stateOf (p), before) << c.name;
    }

    KlangmorAudioProcessor p;
    // A readable document with unusable values. Text that isn't a finite number gives the
    // parameter's default, 5 on a switch is limited to 1, and module 9 lies outside 0 to 5, so the
    // whole order falls back to the default.
    const juce::String odd = "<" + tag + " FilterCutoff=\"nan\" SpeakerMix=\"inf\" SpeakerOutput=\"1e999\" SpeakerEnable=\"5\""
                             " Module0=\"9\" Module1=\"1\" Module2=\"2\" Module3=\"3\" Module4=\"4\" Module5=\"5\"/>";
    auto block = blockWithText (odd);
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (p.getParameterAt (ParamIndex::FilterCutoff)->getValue(), p.getParameterAt (ParamIndex::FilterCutoff)->getDefaultValue());
    EXPECT_FLOAT_EQ (p.getParameterAt (ParamIndex::SpeakerMix)->getValue(), p.getParameterAt (ParamIndex::SpeakerMix)->getDefaultValue());
    EXPECT_FLOAT_EQ (p.getParameterAt (ParamIndex::SpeakerEnable)->getValue(), 1.0f);
    EXPECT_EQ (p.routing.load(), RoutingOrder {});

    // All the values are in range, but module 1 appears twice and module 0 is absent, so this is
    // no permutation. The input index is dropped along with the order: the result equals the
    // default routing, not input 2.
    const juce::String duplicate = "<" + tag + " Module0=\"1\" Module1=\"1\" Module2=\"2\" Module3=\"3\" Module4=\"4\" Module5=\"5\" InputIndex=\"2\"/>";
    block = blockWithText (duplicate);
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (p.routing.load(), RoutingOrder {});

    // Another document, or a broken one, leaves the lock list, the snapshots and the preset path.
    p.lockedParameters = { "Drive Type" };
    p.presetName = "mine.hvp";
    // One complete document with a foreign root element and two that break off, the last of them
    // with the right tag name. The foreign one carries a lock list and a preset path that would be
    // visible if they were taken over.
    for (const juce::String other : { "<Other ParameterLock=\"\" Preset=\"x.hvp\"/>", "<x", "<Klangmor_SETTINGS" })
    {
        block = blockWithText (other);
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (p.lockedParameters, juce::StringArray ("Drive Type")) << other;
        EXPECT_EQ (p.presetName, "mine.hvp") << other;
    }
}

// A state with Wet and Dry but no Mix has to produce a mix that matches them. The expected values
// fit wet / (wet + dry): 0.5 and 0.5 give 0.5, while 0.5 and 0 give 1.
TEST (State, MixIsDerivedFromWetAndDryWhenTheStateHasNone)
{
    struct Case
    {
        float wet, dry, mix;
    };
    for (const auto& c : { Case { 0.5f, 0.5f, 0.5f }, Case { 0.5f, 0.0f, 1.0f } })
    {
        KlangmorAudioProcessor p;
        // Switched on before the state is applied, because these cases describe the result with
        // the mix control in use.
        p.useMixControl = true;
        const auto text = "<Klangmor_SETTINGS Wet=\"" + juce::String (c.wet) + "\" Dry=\"" + juce::String (c.dry) + "\"/>";
        p.applyStateText (text);
        EXPECT_FLOAT_EQ (p.getParameterAt (ParamIndex::Mix)->getValue(), c.mix);
    }
}

TEST (Presets, SaveAndLoadKeepBypassAndLockedParameters)
{
    const auto folder = juce::File::createTempFile ("presets");
    folder.createDirectory();
    // The "sub" folder doesn't exist yet, so saving has to create it.
    const auto path = folder.getChildFile ("sub/Mine.hvp").getFullPathName();

    KlangmorAudioProcessor a;
    scramble (a);
    // The preset is saved with Bypass at 0 and b must still read 1 after loading, which shows that
    // the file's value isn't taken over.
    setParam (a, ParamIndex::Bypass, 0.0f);
    ASSERT_TRUE (a.savePresetFile (path).wasOk());

    KlangmorAudioProcessor b;
    b.lockedParameters = { "Drive Type", "Speaker Mix" };
    // An arbitrary value that marks b's own setting; the locked parameter must keep it through the
    // load.
    setParam (b, ParamIndex::SpeakerMix, 0.123f);
    EXPECT_TRUE (b.loadPresetFile (path));
    EXPECT_EQ (b.presetName, path);
    for (int i = 0; i < ParamIndex::count; ++i)
    {
        if (i == ParamIndex::Snapshot || i == ParamIndex::Bypass || i == ParamIndex::DriveType || i == ParamIndex::SpeakerMix)
            continue;
        EXPECT_FLOAT_EQ (a.getParameterAt (i)->getValue(), b.getParameterAt (i)->getValue()) << a.getParameterAt (i)->getName (100);
    }
    EXPECT_FLOAT_EQ (b.getParameterAt (ParamIndex::Bypass)->getValue(), 1.0f);
    // Drive Type is locked in b, so it stays at its first choice although the file says "Warble".
    EXPECT_EQ (b.choiceParam (ParamIndex::DriveType).getIndex(), 0);
    EXPECT_FLOAT_EQ (b.getParameterAt (ParamIndex::SpeakerMix)->getValue(), 0.123f);
    EXPECT_EQ (b.routing.load().order[0], 5);

    // Files that are no preset are refused; the name and the values stay.
    auto write = [&folder] (const char* name, const juce::MemoryBlock& bytes) {
        const auto file = folder.getChildFile (name);
        // Writing no data would delete the file rather than leave it empty.
        if (bytes.isEmpty())
            file.create();
        else
            file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    };
    juce::MemoryBlock random (3000);
    juce::Random r (11);
    r.fillBitsRandomly (random.getData(), random.getSize());
    // Valid state text behind a comment that puts the marker at byte 5004. The original XML
    // declaration is cut off because it may stand only at the very start of a document. Only the
    // marker's position is then left as a reason to refuse the file.
    const auto lateText = "<!--" + juce::String::repeatedString (" ", 5000) + "KlangmorHvp-->"
                        + a.getStateText().fromFirstOccurrenceOf ("?>", false, false);
    const struct
    {
        const char* what;
        juce::File file;
    } refused[] = {
        { "marker past the first 4096 bytes", write ("late.hvp", juce::MemoryBlock (lateText.toRawUTF8(), lateText.getNumBytesAsUTF8())) },
        { "missing", folder.getChildFile ("missing.hvp") },
        { "random bytes", write ("random.hvp", random) },
        { "0 bytes", write ("empty.hvp", {}) },
    };
    const auto before = b.presetName;
    // Changed after the successful load, so a refused file that still applies something moves the
    // cutoff away from 0.3.
    setParam (b, ParamIndex::FilterCutoff, 0.3f);
    for (const auto& c : refused)
    {
        EXPECT_FALSE (b.loadPresetFile (c.file.getFullPathName())) << c.what;
        EXPECT_EQ (b.presetName, before) << c.what;
        EXPECT_FLOAT_EQ (b.getParameterAt (ParamIndex::FilterCutoff)->getValue(), 0.3f) << c.what;
    }

    // Saving into a folder that cannot exist reports the failure.
    EXPECT_TRUE (a.savePresetFile ("/proc/no/such/place.hvp").failed());
    folder.deleteRecursively();
}

// The Init preset must be on disk before p is constructed. Both the default and the current value
// then have to be 0.8, so a reset to default also lands on the user's preset.
TEST (Presets, InitPresetBecomesTheDefaults)
{
    torvo::GlobalSettings settings;
    const auto init = settings.getPresetsFolder().getChildFile ("Init.hvp");
    {
        KlangmorAudioProcessor source;
        setParam (source, ParamIndex::FilterCutoff, 0.8f);
        ASSERT_TRUE (source.savePresetFile (init.getFullPathName()).wasOk());
    }
    KlangmorAudioProcessor p;
    EXPECT_FLOAT_EQ (p.getParameterAt (ParamIndex::FilterCutoff)->getDefaultValue(), 0.8f);
    EXPECT_FLOAT_EQ (p.getParameterAt (ParamIndex::FilterCutoff)->getValue(), 0.8f);
    // Left in place, the file would change the defaults of processors constructed by later tests.
    init.deleteFile();
}

// Old names are mapped to their present ones, "TV" to "TV 1", while present names pass unchanged.
// Matching is case-sensitive: "tv" is neither an old nor a present name and selects the first
// choice.
TEST (State, RenamedModelsAndModelChoicesRoundTrip)
{
    struct Case
    {
        const char* attribute;
        const char* stored;
        int parameter;
        const char* expected;
    };
    const Case cases[] = {
        { "SpeakerType", "TV", ParamIndex::SpeakerType, "TV 1" },
        { "MicType", "Toy Recorder", ParamIndex::MicType, "Toy Mic 1" },
        { "SpeakerType", "TV 2", ParamIndex::SpeakerType, "TV 2" },
        { "SpeakerType", "tv", ParamIndex::SpeakerType, "Davori" }, // not a choice: the first one
    };
    for (const auto& c : cases)
    {
        KlangmorAudioProcessor p;
        p.applyStateText ("<Klangmor_SETTINGS " + juce::String (c.attribute) + "=\"" + c.stored + "\"/>");
        EXPECT_EQ (p.choiceParam (c.parameter).getCurrentValueAsText(), juce::String (c.expected)) << c.stored;
    }

    // scramble leaves the model choices alone, so their round trip through the text is checked
    // here.
    KlangmorAudioProcessor a, b;
    setParamText (a, ParamIndex::SpeakerType, "PA Horn");
    setParamText (a, ParamIndex::MicType, "Subkick");
    b.applyStateText (a.getStateText());
    EXPECT_EQ (b.choiceParam (ParamIndex::SpeakerType).getCurrentValueAsText(), "PA Horn");
    EXPECT_EQ (b.choiceParam (ParamIndex::MicType).getCurrentValueAsText(), "Subkick");
}

namespace
{
// A project's state: the speaker on, alone, with a model other than the default one.
juce::MemoryBlock projectWithModel (const juce::String& model)
{
    KlangmorAudioProcessor source;
    isolateChain (source);
    setParam (source, ParamIndex::SpeakerEnable, 1.0f);
    setParamText (source, ParamIndex::SpeakerType, model);
    return stateOf (source);
}

// The longest run of silent samples in the left channel.
int longestSilence (const juce::AudioBuffer<float>& b, int from = 0)
{
    int longest = 0, run = 0;
    for (int i = from; i < b.getNumSamples(); ++i)
    {
        run = std::abs (b.getSample (0, i)) < 1.0e-6f ? run + 1 : 0;
        longest = juce::jmax (longest, run);
    }
    return longest;
}
} // namespace

TEST (State, OfflineExportStartsAtOnceAndHearsARestoreWithinTheFades)
{
    // A host opens a project and exports it at once: no block ran since preparation, so the
    // restore loads the models there and the very first block plays them.
    const double rate = 48000.0;
    const int block = 512;
    for (bool blocksRanBefore : { false, true })
    {
        SCOPED_TRACE (blocksRanBefore ? "restore while running" : "restore before the first block");
        auto p = makePrepared (rate, block);
        p->setNonRealtime (true);
        const auto tone = sine (2, (int) rate, 440.0, rate, 0.25f);
        // Blocks played before the restore decide which path is taken: with them the change runs
        // through the fades, without them the models are loaded during the restore itself.
        if (blocksRanBefore)
            render (*p, tone, block);

        const auto project = projectWithModel ("Telephone Dialler");
        p->setStateInformation (project.getData(), (int) project.getSize());
        const auto out = render (*p, tone, block);
        if (blocksRanBefore)
            // Through the change machine, inline: silent no longer than its fade-out and fade-in.
            EXPECT_LE (longestSilence (out), (int) ((0.025 + 0.03) * rate));
        else
            EXPECT_LT (longestSilence (out, 64), 64);
        // Looks up the index by name, so the test doesn't depend on the model's place in the list.
        // It stays -1 if the name isn't found.
        int expected = -1;
        for (int i = 0; i < p->speakerModels.size(); ++i)
            if (p->speakerModels[i].name == "Telephone Dialler")
                expected = i;
        EXPECT_EQ (p->getSpeakerIndex(), expected);
    }
}

// Each export builds its own processor and switches the model after 64 blocks. Any dependence on
// thread timing would move the change to another sample and make the two renders differ.
TEST (State, TwoOfflineExportsWithAnAutomatedModelChangeAreIdentical)
{
    const double rate = 44100.0;
    const int block = 256;
    auto exportOnce = [&] {
        auto p = makePrepared (rate, block);
        p->setNonRealtime (true);
        isolateChain (*p);
        setParam (*p, ParamIndex::SpeakerEnable, 1.0f);
        const auto tone = sine (2, 64 * block, 220.0, rate, 0.25f);
        auto out = render (*p, tone, block);
        setParamText (*p, ParamIndex::SpeakerType, "Telephone Dialler");
        // 256 blocks of 256 samples are about 1.5 s, and the check below requires the change to be
        // finished by then.
        auto after = render (*p, sine (2, 256 * block, 220.0, rate, 0.25f), block);
        EXPECT_EQ (p->getSpeakerIRState(), 0);
        return after;
    };
    const auto a = exportOnce(), b = exportOnce();
    // Compared without a tolerance, since a change landing one sample later is already a failure.
    // ASSERT stops at the first difference instead of reporting thousands.
    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << "sample " << i;
}
