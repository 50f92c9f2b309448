#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace torvo
{

// Follows a link standing in place of the folder to its final target, then creates the folder
// (with its parents) when asked and when it is missing. Message thread (file system).
juce::File resolveFolder (const juce::File& folder, bool create);

// The same tag and attributes, in ascending order of name ignoring case; children and text are
// dropped because the settings documents keep everything as attributes of the root.
std::unique_ptr<juce::XmlElement> withSortedAttributes (const juce::XmlElement& element);

// Parses a settings document from text. Settings files come from disk and may have been edited
// or damaged by anyone, so anything that is not a small plain document (a DOCTYPE or entity
// declaration, deep nesting) is refused outright and gives null, and no referenced file is ever
// opened. Any thread; no file access.
std::unique_ptr<juce::XmlElement> parseSettingsText (const juce::String& text);

// A numeric attribute value, or the fallback when the text is missing, is not a plain decimal
// number, or parses to NaN or infinity.
double parseFiniteNumber (const juce::String& text, double fallback);

// The maker's folders and the two settings files (the product's and the maker-wide one), with
// typed access to their values. Several instances live at once and share nothing but the files,
// so every read-modify-write re-reads the file first.
// Threads: message thread only (every call may touch the file system).
class GlobalSettings
{
public:
    explicit GlobalSettings (const juce::String& product = "Klangmor", const juce::String& maker = "Halvorn");

    const juce::String productName;
    const juce::String makerName;

    juce::File getBaseFolder() const;
    juce::File getSettingsFolder() const;
    juce::File getTempFolder() const;
    juce::File getNewsFolder() const;
    juce::File getNewsFile() const;
    juce::File getSharedSettingsFile() const;
    juce::File getProductSettingsFile() const;

    // The custom folder when one is set (never created, the user may have unplugged its drive),
    // else the default samples folder below the base folder (created).
    juce::File getSamplesFolder();
    juce::File getPresetsFolder() const;

    // (Re)read one file into its element; never null afterwards.
    juce::XmlElement* loadSharedSettings();
    juce::XmlElement* loadProductSettings();

    void saveSharedSettings();
    bool saveProductSettings();

    bool getSharedBool (const juce::String& key, bool defaultValue);
    juce::String getSharedString (const juce::String& key, const juce::String& defaultValue);
    void setSharedInt (const juce::String& key, int value);
    void setSharedString (const juce::String& key, const juce::String& value);

    double getProductDouble (const juce::String& key, double defaultValue);
    int getProductInt (const juce::String& key, int defaultValue = 1);
    bool getProductBool (const juce::String& key, bool defaultValue = false);
    void setProductInt (const juce::String& key, int value);
    void setProductDouble (const juce::String& key, double value);

    // "CustomSamplesPath" cut before its first "||"; a cut value is written back to the file.
    juce::String getCustomSamplesPath();

    // Maker-wide keys that are stored scrambled in the binary.
    static juce::String swapMouseButtonsKey();
    static juce::String accelerateGUIAtStartKey();

    juce::String getSharedRootTag() const { return "HALVORN_GLOBAL_SETTINGS"; }
    juce::String getProductRootTag() const { return productName + "_GLOBAL_SETTINGS"; }

private:
    std::unique_ptr<juce::XmlElement> productSettings;
    std::unique_ptr<juce::XmlElement> sharedSettings;

    // Set when the file on disk held something that could not be read; the next save keeps a
    // copy of it beside the new file so nothing the user had is thrown away.
    bool productFileUnreadable = false;
    bool sharedFileUnreadable = false;

    juce::XmlElement& productElement();
    juce::XmlElement& sharedElement();
};

// The product settings as the processor holds them, with their defaults.
struct ProductSettingsRecord
{
    double windowScale = 1.0;
    float brightness = 0.0f;
    float contrast = 0.0f;
    bool useMixControl = false;
    bool loadIRInAudioThread = false;
    int pitchUnit = 1;
};

// The maker-wide flags the processor reads at start-up.
struct SharedSettingsRecord
{
    bool swapMouseButtons = false;
    bool accelerateGUI = false;
};

// Re-reads the product file and returns its values limited to their ranges. Message thread.
ProductSettingsRecord readProductSettings (GlobalSettings& settings);

// Re-reads the product file (so keys written by other instances survive), sets this record's
// keys and saves; true when the file was written. Message thread.
bool writeProductSettings (GlobalSettings& settings, const ProductSettingsRecord& record);

// Re-reads the maker-wide file and returns the two start-up flags. Message thread.
SharedSettingsRecord readSharedSettings (GlobalSettings& settings);

} // namespace torvo
