/*
 * Checks how the settings layer finds its folders, limits what it reads, and writes its files
 * back, against a real file tree in a temporary data home. The fixture redirects the environment
 * before a test body runs, so a torvo::GlobalSettings built in the body resolves its paths below
 * root. Tests seed the product or shared file as plain text and read it through a settings object.
 * After a save they build a second object, so that the result comes from the disk and not from the
 * first object's memory.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/GlobalSettings.h"

#include <cstdlib>

namespace
{
// Points the data home at a fresh temporary folder for each test so the user's real settings
// are never read or written, and puts the environment back afterwards.
class SettingsFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name and creates nothing, so the folder has to be
        // made in the next step.
        root = juce::File::createTempFile ("klangmor-settings");
        ASSERT_TRUE (root.createDirectory());
        // HOME is saved as well although SetUp leaves it alone: one test points it elsewhere, and
        // TearDown puts both variables back whichever of them changed.
        remember ("XDG_DATA_HOME", savedXdg, hadXdg);
        remember ("HOME", savedHome, hadHome);
        // setenv copies the text, so the temporary string may die at the end of the statement. The
        // final 1 replaces a value that is already set.
        setenv ("XDG_DATA_HOME", root.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        restore ("XDG_DATA_HOME", savedXdg, hadXdg);
        restore ("HOME", savedHome, hadHome);
        root.deleteRecursively();
    }

    // The path is spelled out here and not asked of the settings object, so that a change of
    // location in the code under test makes tests fail.
    juce::File productFile() const { return root.getChildFile ("Halvorn/Settings/Klangmor.hvs"); }

    // Creating a folder that already exists succeeds, so this can be called again within one test
    // to replace the file. A failed ASSERT leaves this helper only: the test is marked as failed,
    // but its body runs on.
    void writeProductFile (const juce::String& text) const
    {
        ASSERT_TRUE (productFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (productFile().replaceWithText (text));
    }

    // Builds a document that is a single root element. The attributes are pasted in unescaped, so
    // the caller passes complete name="value" pairs, already escaped for XML.
    static juce::String document (const juce::String& attributes)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Klangmor_GLOBAL_SETTINGS " + attributes + "/>\r\n";
    }

    juce::File root;

private:
    // getenv gives null for an unset variable, and had keeps that case apart from one set to an
    // empty string. The text is copied because the pointer may stop being valid once setenv
    // changes the variable.
    static void remember (const char* name, std::string& value, bool& had)
    {
        const char* v = std::getenv (name);
        had = v != nullptr;
        value = had ? v : "";
    }

    // A variable that was unset before the test is unset again, not left as an empty string, so
    // later tests in the same process see the same environment.
    static void restore (const char* name, const std::string& value, bool had)
    {
        if (had)
            setenv (name, value.c_str(), 1);
        else
            unsetenv (name);
    }

    std::string savedXdg, savedHome;
    bool hadXdg = false, hadHome = false;
};

// The file's bytes; a string compares empty contents safely.
std::string contentsOf (const juce::File& file)
{
    // A missing file gives the same empty string as an empty one, so a test that cares about the
    // difference has to check for existence itself.
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data.isEmpty() ? std::string() : std::string (static_cast<const char*> (data.getData()), data.getSize());
}

// The defaults are written out as literals and not taken from a fresh record, so a changed default
// is noticed. Exact comparison is fine since 1.0 and 0 have exact binary forms.
void expectDefaults (const torvo::ProductSettingsRecord& r)
{
    EXPECT_EQ (r.windowScale, 1.0);
    EXPECT_EQ (r.brightness, 0.0f);
    EXPECT_EQ (r.contrast, 0.0f);
    EXPECT_FALSE (r.useMixControl);
    EXPECT_FALSE (r.loadIRInAudioThread);
    EXPECT_EQ (r.pitchUnit, 1);
}
} // namespace

TEST_F (SettingsFolder, FoldersResolveUnderTheDataHomeAndAreCreated)
{
    torvo::GlobalSettings settings;
    const auto base = root.getChildFile ("Halvorn");

    EXPECT_EQ (settings.getBaseFolder(), base);
    EXPECT_EQ (settings.getSettingsFolder(), base.getChildFile ("Settings"));
    EXPECT_EQ (settings.getNewsFile(), base.getChildFile ("Temp/News/Klangmor.hvn"));
    EXPECT_TRUE (base.getChildFile ("Temp/News").isDirectory());
    EXPECT_FALSE (settings.getNewsFile().exists());

    // Both folders end in the same name, so the inequality below proves that their parents differ
    // and samples cannot mix with presets.
    const auto samples = settings.getSamplesFolder();
    const auto presets = settings.getPresetsFolder();
    EXPECT_TRUE (samples.isDirectory());
    EXPECT_TRUE (presets.isDirectory());
    EXPECT_TRUE (samples.isAChildOf (base));
    EXPECT_TRUE (presets.isAChildOf (base));
    EXPECT_EQ (samples.getFileName(), "Klangmor");
    EXPECT_EQ (presets.getFileName(), "Klangmor");
    EXPECT_NE (samples, presets);

    // Reading a setting on a fresh machine creates both files empty and gives every default.
    expectDefaults (torvo::readProductSettings (settings));
    EXPECT_FALSE (torvo::readSharedSettings (settings).swapMouseButtons);
    EXPECT_TRUE (settings.getProductSettingsFile().existsAsFile());
    EXPECT_TRUE (base.getChildFile ("Settings/Halvorn.hvs").existsAsFile());
}

TEST_F (SettingsFolder, WithoutDataHomeTheBaseIsBelowTheHomeFolderAndLinksAreFollowed)
{
    const auto home = root.getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    // The variable is removed and not just emptied. The base then falls back to .local/share below
    // HOME, the standard default for XDG_DATA_HOME.
    unsetenv ("XDG_DATA_HOME");

    torvo::GlobalSettings settings;
    EXPECT_EQ (settings.getBaseFolder(), home.getChildFile (".local/share/Halvorn"));

    // A link in place of the maker's folder, through a second link, leads to the real one.
    const auto target = root.getChildFile ("real");
    ASSERT_TRUE (target.createDirectory());
    const auto middle = root.getChildFile ("middle");
    // createSymbolicLink is called on the file pointed to and takes the link to create. Here
    // middle leads to real, and data/Halvorn below leads to middle, so following a single link and
    // stopping at middle would fail the test.
    ASSERT_TRUE (target.createSymbolicLink (middle, true));
    const auto dataHome = root.getChildFile ("data");
    ASSERT_TRUE (dataHome.createDirectory());
    ASSERT_TRUE (middle.createSymbolicLink (dataHome.getChildFile ("Halvorn"), true));
    setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);

    // The object that answered with the home folder before is asked again after the environment
    // changed, so the base folder must be worked out at the call and not fixed at construction.
    EXPECT_EQ (settings.getBaseFolder(), target);
    EXPECT_TRUE (settings.getSettingsFolder().isAChildOf (target));
}

TEST_F (SettingsFolder, ValuesAreLimitedOnReadAndBadNumbersKeepTheirDefaults)
{
    struct Case { const char* attributes; double windowScale; float brightness; float contrast; int pitchUnit; };
    // The first two rows show limits at work: 3 becomes 2.0, 0.1 becomes 0.5, -0.8 becomes -0.5
    // and 0.9 becomes 0.5. A value that is not finite gives the default instead of the nearest
    // limit, and 1e999 counts as such because it overflows a double: WindowSize ends at 1.0,
    // whereas the finite 1e300 ends at 2.0. Text without a number and attributes left out also
    // give the default.
    const Case cases[] = {
        { "WindowSize=\"3\" Brightness=\"-0.8\" Contrast=\"0.9\" PitchUnit=\"5\"", 2.0, -0.5f, 0.5f, 1 },
        { "WindowSize=\"0.1\" Brightness=\"0.25\" Contrast=\"-0.25\" PitchUnit=\"-1\"", 0.5, 0.25f, -0.25f, 0 },
        { "WindowSize=\"1.5\" PitchUnit=\"0\"", 1.5, 0.0f, 0.0f, 0 },
        { "WindowSize=\"nan\" Brightness=\"NaN\" Contrast=\"inf\" PitchUnit=\"-inf\"", 1.0, 0.0f, 0.0f, 1 },
        { "WindowSize=\"1e999\" Brightness=\"-1e999\" PitchUnit=\"1e400\"", 1.0, 0.0f, 0.0f, 1 },
        { "WindowSize=\"1e300\" PitchUnit=\"99999999999999999999\"", 2.0, 0.0f, 0.0f, 1 },
        { "WindowSize=\"\" Brightness=\"bright\" PitchUnit=\"semitones\"", 1.0, 0.0f, 0.0f, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        writeProductFile (document (c.attributes));
        // Built after the file is written, and anew for each row, so no values from the row before
        // can be held over.
        torvo::GlobalSettings settings;
        const auto r = torvo::readProductSettings (settings);
        EXPECT_EQ (r.windowScale, c.windowScale);
        EXPECT_EQ (r.brightness, c.brightness);
        EXPECT_EQ (r.contrast, c.contrast);
        EXPECT_EQ (r.pitchUnit, c.pitchUnit);
    }
}

TEST_F (SettingsFolder, AttributesLoadSortedAndSaveInTheDefaultTextFormat)
{
    // The keys are written out of order, with one in lower case. Byte order would put aKey last,
    // after the capitals; it is expected first, so the sort has to ignore case.
    writeProductFile (document ("WindowSize=\"1.25\" Brightness=\"0.1\" PitchUnit=\"0\" aKey=\"x\""));
    torvo::GlobalSettings settings;

    const auto* element = settings.loadProductSettings();
    ASSERT_EQ (element->getNumAttributes(), 4);
    EXPECT_EQ (element->getAttributeName (0), "aKey");
    EXPECT_EQ (element->getAttributeName (1), "Brightness");
    EXPECT_EQ (element->getAttributeName (2), "PitchUnit");
    EXPECT_EQ (element->getAttributeName (3), "WindowSize");

    // Three numbers out of range, with different fates: windowScale 7.0 is stored as 2.0 and
    // pitchUnit 4 as 1, while brightness 0.75 reaches the file as it is and is left for reading to
    // limit.
    torvo::ProductSettingsRecord record;
    record.windowScale = 7.0; // limited on writing
    record.brightness = 0.75f; // written as held
    record.useMixControl = true;
    record.pitchUnit = 4;
    ASSERT_TRUE (torvo::writeProductSettings (settings, record));

    const auto text = productFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("aKey=\"x\"")) << "a key another instance wrote survives";
    // With the CR LF pairs taken out, a line feed that remains must have stood alone, so this
    // proves that no line ends in a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    torvo::GlobalSettings reader;
    // The raw element is examined and not a record, because reading a record limits the values and
    // would hide what the file holds.
    const auto* reread = reader.loadProductSettings();
    EXPECT_EQ (reread->getDoubleAttribute ("WindowSize"), 2.0);
    EXPECT_EQ (reread->getDoubleAttribute ("Brightness"), 0.75);
    EXPECT_EQ (reread->getIntAttribute ("UseMixControl"), 1);
    EXPECT_EQ (reread->getIntAttribute ("PitchUnit"), 1);
    // A strict "less than" between neighbours proves the whole order and also rules out two names
    // that differ only in case.
    for (int i = 1; i < reread->getNumAttributes(); ++i)
        EXPECT_LT (reread->getAttributeName (i - 1).compareIgnoreCase (reread->getAttributeName (i)), 0);
}

TEST_F (SettingsFolder, BadFilesGiveDefaultsQuietlyAndKeepTheUsersText)
{
    // An external DTD that would set a value if the parser followed it.
    const auto dtd = productFile().getSiblingFile ("outside.dtd");
    // The document names the DTD by a relative path, so the file has to lie beside the product
    // file for a parser to find it.
    ASSERT_TRUE (dtd.getParentDirectory().createDirectory());
    ASSERT_TRUE (dtd.replaceWithText ("<!ENTITY size \"1.5\">"));
    const juce::String external = "<?xml version=\"1.0\"?>\n<!DOCTYPE Klangmor_GLOBAL_SETTINGS SYSTEM \"outside.dtd\">\n"
                                  "<Klangmor_GLOBAL_SETTINGS WindowSize=\"&size;\"/>";

    // The guard matters: JUCE's own file parser opens the DTD and expands the entity.
    writeProductFile (external);
    const auto followed = juce::parseXML (productFile());
    ASSERT_NE (followed, nullptr);
    EXPECT_EQ (followed->getStringAttribute ("WindowSize"), "1.5");

    // A parser that calls itself for each level would go 100000 calls deep here and could run out
    // of stack before it noticed that no tag is closed.
    const auto nested = juce::String::repeatedString ("<a>", 100000);

    // In order: an empty file, a document cut off inside an attribute name, bytes that are no XML,
    // an entity from an external DTD, an entity declared inline, and the deep nesting. Where
    // WindowSize occurs it would read as 1.5, so a document accepted in part shows up as a wrong
    // default.
    const juce::String cases[] = {
        "",
        "<?xml version=\"1.0\"?>\r\n<Klangmor_GLOBAL_SETTINGS WindowSize=\"1.5\" Bright",
        juce::String::fromUTF8 ("\x01\x02garbage \xc3\x28 {]<<"),
        external,
        "<!DOCTYPE r [<!ENTITY big \"1.5\">]><Klangmor_GLOBAL_SETTINGS WindowSize=\"&big;\"/>",
        nested,
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (i);
        writeProductFile (cases[i]);
        // Taken from the disk and not from the case's string, so the comparisons below do not
        // depend on how replaceWithText encodes text and line ends.
        const auto before = contentsOf (productFile());

        torvo::GlobalSettings settings;
        expectDefaults (torvo::readProductSettings (settings));
        EXPECT_EQ (settings.loadProductSettings()->getNumAttributes(), 0);
        EXPECT_EQ (contentsOf (productFile()), before) << "reading never rewrites the file";

        // The next save writes a valid document and keeps what was there beside it.
        torvo::ProductSettingsRecord record;
        record.windowScale = 1.25;
        ASSERT_TRUE (torvo::writeProductSettings (settings, record));
        torvo::GlobalSettings reader;
        EXPECT_EQ (torvo::readProductSettings (reader).windowScale, 1.25);

        const auto kept = productFile().getSiblingFile ("Klangmor.hvs.unreadable");
        // An empty file holds no text worth keeping, so no copy is expected. In the other cases
        // the copy has to match the earlier bytes exactly.
        if (cases[i].isEmpty())
            EXPECT_FALSE (kept.exists());
        else
            EXPECT_EQ (contentsOf (kept), before);
        // Removed so that a later round cannot pass on a copy left over from this one.
        kept.deleteFile();
    }
}

TEST_F (SettingsFolder, CustomSamplesPathIsCutAtItsSeparatorAndNotCreated)
{
    const auto custom = root.getChildFile ("elsewhere/samples");
    writeProductFile (document ("CustomSamplesPath=\"" + custom.getFullPathName() + "||old data\""));

    torvo::GlobalSettings settings;
    EXPECT_EQ (settings.getCustomSamplesPath(), custom.getFullPathName());
    // By now the file itself has been brought up to date: the separator and the text after it are
    // gone from the disk, not just from the returned string.
    EXPECT_FALSE (productFile().loadFileAsString().contains ("||"));

    // A custom folder is handed back without being created, unlike the default samples folder,
    // which exists once it has been asked for.
    EXPECT_EQ (settings.getSamplesFolder(), custom);
    EXPECT_FALSE (custom.exists());
}

// Works on an element in memory, so it needs no fixture. Inserted as b, C, a, the attributes come
// out as a, b, C, where byte order would give C, a, b. Each value has to move with its name.
TEST (SettingsText, SortingKeepsTagAndValuesAndDropsChildren)
{
    juce::XmlElement element ("ROOT");
    element.setAttribute ("b", "2");
    element.setAttribute ("C", "3");
    element.setAttribute ("a", "1");
    element.createNewChildElement ("child");

    const auto sorted = torvo::withSortedAttributes (element);
    EXPECT_EQ (sorted->getTagName(), "ROOT");
    EXPECT_EQ (sorted->getNumChildElements(), 0);
    ASSERT_EQ (sorted->getNumAttributes(), 3);
    EXPECT_EQ (sorted->getAttributeName (0) + sorted->getAttributeName (1) + sorted->getAttributeName (2), "abC");
    EXPECT_EQ (sorted->getStringAttribute ("C"), "3");
}

TEST_F (SettingsFolder, MakerFileWithChildrenAndCommentsKeepsTheRootsKeys)
{
    // The maker-wide file is shared with the maker's other products, which may keep more in it.
    const auto shared = root.getChildFile ("Halvorn/Settings/Halvorn.hvs");
    ASSERT_TRUE (shared.getParentDirectory().createDirectory());
    ASSERT_TRUE (shared.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- written by another product -->\r\n"
                                         "<HALVORN_GLOBAL_SETTINGS HV-SwapMBtn=\"1\" HV-AccelerateGUI=\"1\" Other=\"a &gt; b\">\r\n"
                                         "  <PRODUCT name=\"x\"><NESTED/></PRODUCT>\r\n  <!-- a comment -->\r\n"
                                         "</HALVORN_GLOBAL_SETTINGS>\r\n"));
    {
        torvo::GlobalSettings settings;
        const auto r = torvo::readSharedSettings (settings);
        EXPECT_TRUE (r.swapMouseButtons);
        EXPECT_TRUE (r.accelerateGUI) << "the start-up flag is the maker-wide \"HV-AccelerateGUI\"";
        EXPECT_EQ (settings.loadSharedSettings()->getStringAttribute ("Other"), "a > b");
    }

    // Cut short, or a DOCTYPE after the root: still refused.
    for (const char* text : { "<HALVORN_GLOBAL_SETTINGS HV-SwapMBtn=\"1\"><PRODUCT/>",
                              "<HALVORN_GLOBAL_SETTINGS HV-SwapMBtn=\"1\"><!DOCTYPE x></HALVORN_GLOBAL_SETTINGS>" })
    {
        ASSERT_TRUE (shared.replaceWithText (text));
        torvo::GlobalSettings settings;
        // The key stands on the root, ahead of the broken part. Getting false shows that the
        // document is refused as a whole and that keys read before the error are not kept.
        EXPECT_FALSE (torvo::readSharedSettings (settings).swapMouseButtons) << text;
    }
}
