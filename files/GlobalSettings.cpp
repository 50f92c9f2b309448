#include "files/GlobalSettings.h"

#include <cctype>
#include <cstring>
#include <string>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace torvo
{
namespace
{
// Folder texts and start-up keys are kept out of plain sight in the binary; XOR with one byte is
// enough for that and costs nothing to undo.
constexpr unsigned char scrambleByte = 0x5a;
constexpr unsigned char samplesFolderText[] = { 0x75, 0x09, 0x3b, 0x37, 0x2a, 0x36, 0x3f, 0x29, 0x75 };
constexpr unsigned char presetsFolderText[] = { 0x75, 0x0a, 0x28, 0x3f, 0x29, 0x3f, 0x2e, 0x29, 0x75 };
constexpr unsigned char swapMouseKeyText[] = { 0x12, 0x0c, 0x77, 0x09, 0x2d, 0x3b, 0x2a, 0x17, 0x18, 0x2e, 0x34 };
constexpr unsigned char accelerateKeyText[] = { 0x12, 0x0c, 0x77, 0x1b, 0x39, 0x39, 0x3f, 0x36,
                                                0x3f, 0x28, 0x3b, 0x2e, 0x3f, 0x1d, 0x0f, 0x13 };

template <size_t N>
juce::String unscramble (const unsigned char (&bytes)[N])
{
    char plain[N + 1] = {};
    for (size_t i = 0; i < N; ++i)
        plain[i] = (char) (bytes[i] ^ scrambleByte);
    return juce::String (plain);
}

// Our own files are a few hundred bytes; anything far larger is not a settings file, and
// reading it whole would only cost memory.
constexpr juce::int64 maxSettingsFileBytes = 1 << 20;

// JUCE's parser recurses once per nesting level, so a file of nothing but "<a>" could exhaust
// the stack. Our documents hold one element; a few hundred tags is already far beyond that.
// Well-formed UTF-8 only: no stray continuation bytes, no truncated, overlong or surrogate
// sequences, nothing beyond U+10FFFF.
bool isStrictUtf8 (const char* text, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*> (text);
    for (size_t i = 0; i < length;)
    {
        const unsigned c = p[i];
        size_t extra = 0;
        unsigned lowest = 0x80, highest = 0xbf;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        if (c >= 0xc2 && c <= 0xdf)
            extra = 1;
        else if (c >= 0xe0 && c <= 0xef)
        {
            extra = 2;
            if (c == 0xe0)
                lowest = 0xa0;
            if (c == 0xed)
                highest = 0x9f;
        }
        else if (c >= 0xf0 && c <= 0xf4)
        {
            extra = 3;
            if (c == 0xf0)
                lowest = 0x90;
            if (c == 0xf4)
                highest = 0x8f;
        }
        else
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            if (i + k >= length)
                return false;
            const unsigned b = p[i + k];
            const unsigned lo = k == 1 ? lowest : 0x80, hi = k == 1 ? highest : 0xbf;
            if (b < lo || b > hi)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

// Every document the plug-in reads (settings files, state, snapshots, presets, clipboard text)
// is one element holding attributes only, after an optional declaration and comments. JUCE's
// parser recurses per nesting level and can be driven into very long runs by damaged nested
// content, so anything shaped otherwise is refused before it reaches the parser. Control
// characters other than tab and line ends never appear in these files either.
bool isSingleFlatElement (const char* text, size_t length)
{
    auto startsWith = [&] (size_t at, const char* what) {
        const auto n = std::strlen (what);
        return at + n <= length && std::memcmp (text + at, what, n) == 0;
    };
    auto find = [&] (size_t from, const char* what) -> size_t {
        const auto n = std::strlen (what);
        for (size_t i = from; i + n <= length; ++i)
            if (std::memcmp (text + i, what, n) == 0)
                return i;
        return std::string::npos;
    };

    for (size_t i = 0; i < length; ++i)
    {
        const auto c = (unsigned char) text[i];
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f)
            return false;
    }

    size_t pos = 0;
    for (;;)
    {
        while (pos < length && std::isspace ((unsigned char) text[pos]))
            ++pos;
        const char* close = startsWith (pos, "<?") ? "?>" : (startsWith (pos, "<!--") ? "-->" : nullptr);
        if (close == nullptr)
            break;
        const auto end = find (pos + 2, close);
        if (end == std::string::npos)
            return false;
        pos = end + std::strlen (close);
    }

    if (pos >= length || text[pos] != '<')
        return false;

    // The element itself: no further markup but an optional closing tag at its very end.
    for (size_t i = pos + 1; i < length; ++i)
    {
        if (text[i] != '<')
            continue;
        if (text[i + 1 < length ? i + 1 : i] != '/')
            return false;
        const auto end = find (i, ">");
        if (end == std::string::npos)
            return false;
        for (size_t j = end + 1; j < length; ++j)
            if (! std::isspace ((unsigned char) text[j]))
                return false;
        return true;
    }

    // No closing tag: the element must close itself, or the text was cut short.
    auto last = length;
    while (last > pos && std::isspace ((unsigned char) text[last - 1]))
        --last;
    return last >= pos + 2 && text[last - 2] == '/' && text[last - 1] == '>';
}

// A chain of links longer than this is a loop, not a folder.
constexpr int maxLinkHops = 32;

const juce::String customSamplesKey = "CustomSamplesPath";
const juce::String customSamplesSeparator = "||";

bool readSettingsText (const juce::File& file, juce::String& text)
{
    if (! file.existsAsFile() || file.getSize() > maxSettingsFileBytes)
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data, (ssize_t) maxSettingsFileBytes + 1);
    if ((juce::int64) data.getSize() > maxSettingsFileBytes)
        return false;

    text = juce::String::createStringFromData (data.getData(), (int) data.getSize());
    return true;
}

// The maker-wide file is shared with the maker's other products, which may keep child elements or
// comments in it. Only the root's attributes are ours to read, so the root's start tag is cut out
// and read on its own (as a self-closing element, through the same checks as every document);
// what follows it is never parsed.
std::unique_ptr<juce::XmlElement> parseSettingsRoot (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return nullptr;

    const auto* bytes = text.toRawUTF8();
    const auto length = std::strlen (bytes);

    size_t pos = 0;
    for (;;)
    {
        while (pos < length && std::isspace ((unsigned char) bytes[pos]))
            ++pos;
        const bool declaration = std::strncmp (bytes + pos, "<?", 2) == 0;
        const bool comment = std::strncmp (bytes + pos, "<!--", 4) == 0;
        if (! declaration && ! comment)
            break;
        const auto* end = std::strstr (bytes + pos + 2, declaration ? "?>" : "-->");
        if (end == nullptr)
            return nullptr;
        pos = (size_t) (end - bytes) + (declaration ? 2 : 3);
    }

    if (pos >= length || bytes[pos] != '<')
        return nullptr;

    // The start tag ends at the first '>' outside a quoted attribute value.
    char quote = 0;
    size_t close = pos + 1;
    for (; close < length; ++close)
    {
        const char c = bytes[close];
        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            break;
    }
    if (close >= length)
        return nullptr;

    if (bytes[close - 1] == '/')
        return parseSettingsText (text);

    // A root with content must be closed at the very end, or the file was cut short.
    size_t nameEnd = pos + 1;
    while (nameEnd < close && ! std::isspace ((unsigned char) bytes[nameEnd]))
        ++nameEnd;
    const auto closingTag = "</" + juce::String::fromUTF8 (bytes + pos + 1, (int) (nameEnd - pos - 1));
    const auto tail = juce::String::fromUTF8 (bytes + close + 1, (int) (length - close - 1)).trimEnd();
    if (! tail.endsWith (">") || ! tail.dropLastCharacters (1).trimEnd().endsWith (closingTag))
        return nullptr;

    const auto startTag = juce::String::fromUTF8 (bytes, (int) close);
    return parseSettingsText (startTag + "/>");
}

void loadDocument (const juce::File& file, const juce::String& rootTag,
                   std::unique_ptr<juce::XmlElement>& held, bool& unreadable)
{
    if (! file.exists())
        file.create();

    juce::String text;
    const bool readable = readSettingsText (file, text);
    auto root = readable ? parseSettingsRoot (text) : nullptr;

    // An empty file is simply a fresh one; only real content that could not be read is kept aside.
    unreadable = (root == nullptr) && (! readable || text.trim().isNotEmpty());

    if (root == nullptr)
        root = std::make_unique<juce::XmlElement> (rootTag);

    held = withSortedAttributes (*root);
}

bool saveDocument (const juce::XmlElement* element, const juce::File& file, bool& unreadable)
{
    if (element == nullptr)
        return false;

    if (unreadable && file.existsAsFile())
        file.copyFileTo (file.getSiblingFile (file.getFileName() + ".unreadable"));

    const bool written = element->writeTo (file, {});
    if (written)
        unreadable = false;
    return written;
}

int toInt (double value)
{
    constexpr double lo = (double) std::numeric_limits<int>::min();
    constexpr double hi = (double) std::numeric_limits<int>::max();
    return (int) std::clamp (value, lo, hi);
}

double finiteOr (double value, double fallback)
{
    return std::isfinite (value) ? value : fallback;
}
} // namespace

juce::File resolveFolder (const juce::File& folder, bool create)
{
    auto resolved = folder;

    for (int hop = 0; hop < maxLinkHops && resolved.isSymbolicLink(); ++hop)
        resolved = resolved.getLinkedTarget();

    if (create && (resolved.getFullPathName().isEmpty() || ! resolved.exists()))
        resolved.createDirectory();

    return resolved;
}

std::unique_ptr<juce::XmlElement> withSortedAttributes (const juce::XmlElement& element)
{
    std::vector<int> order ((size_t) element.getNumAttributes());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = (int) i;

    std::stable_sort (order.begin(), order.end(), [&] (int a, int b) {
        return element.getAttributeName (a).compareIgnoreCase (element.getAttributeName (b)) < 0;
    });

    auto sorted = std::make_unique<juce::XmlElement> (element.getTagName());
    for (auto i : order)
        sorted->setAttribute (element.getAttributeName (i), element.getAttributeValue (i));
    return sorted;
}

std::unique_ptr<juce::XmlElement> parseSettingsText (const juce::String& text)
{
    // JUCE follows a DOCTYPE's SYSTEM identifier, and SYSTEM parameter entities, by opening the
    // named file relative to the document's source. Parsing from a string leaves it without a
    // source, and refusing any declaration keeps entity expansion out of play altogether.
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return nullptr;

    // A damaged file can hold bytes that are not UTF-8; walking such text character by character
    // (as the XML parser does) can step over its end, so it is refused before anything reads it.
    // The raw bytes are checked, not the characters: JUCE's own walk over a damaged sequence is
    // exactly what could run past the end.
    const auto* bytes = text.toRawUTF8();
    const auto numBytes = std::strlen (bytes);
    if (! isStrictUtf8 (bytes, numBytes))
        return nullptr;

    if (! isSingleFlatElement (bytes, numBytes))
        return nullptr;

    // The parser returns what it managed to read of a broken document; only a clean parse counts.
    juce::XmlDocument document (text);
    auto element = document.getDocumentElement();
    if (document.getLastParseError().isNotEmpty())
        return nullptr;
    return element;
}

double parseFiniteNumber (const juce::String& text, double fallback)
{
    const auto trimmed = text.trim();

    // "nan", "inf" and stray words would otherwise read as 0 or as a non-number.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789+-.eE") || ! trimmed.containsAnyOf ("0123456789"))
        return fallback;

    return finiteOr (trimmed.getDoubleValue(), fallback);
}

//==============================================================================
GlobalSettings::GlobalSettings (const juce::String& product, const juce::String& maker)
    : productName (product.removeCharacters (" ")), makerName (maker.removeCharacters (" "))
{
}

juce::File GlobalSettings::getBaseFolder() const
{
    // Where an installation for all users keeps shared documents elsewhere, here the user's data
    // folder of the XDG layout takes its place. A relative XDG_DATA_HOME is invalid by that
    // layout's own rule and is ignored.
    const auto xdgDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    const auto dataHome = (xdgDataHome.isNotEmpty() && juce::File::isAbsolutePath (xdgDataHome))
                              ? juce::File (xdgDataHome)
                              : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");

    return resolveFolder (juce::File (dataHome.getFullPathName() + "/" + makerName), true);
}

juce::File GlobalSettings::getSettingsFolder() const
{
    return resolveFolder (juce::File (getBaseFolder().getFullPathName() + "/Settings"), true);
}

juce::File GlobalSettings::getTempFolder() const
{
    return resolveFolder (juce::File (getBaseFolder().getFullPathName() + "/Temp"), true);
}

juce::File GlobalSettings::getNewsFolder() const
{
    return resolveFolder (juce::File (getTempFolder().getFullPathName() + "/News"), true);
}

juce::File GlobalSettings::getNewsFile() const
{
    return juce::File (getNewsFolder().getFullPathName() + "/" + productName + ".hvn");
}

juce::File GlobalSettings::getSharedSettingsFile() const
{
    return juce::File (getSettingsFolder().getFullPathName() + "/Halvorn.hvs");
}

juce::File GlobalSettings::getProductSettingsFile() const
{
    return juce::File (getSettingsFolder().getFullPathName() + "/" + productName + ".hvs");
}

juce::File GlobalSettings::getSamplesFolder()
{
    const auto custom = getCustomSamplesPath();

    if (custom.isNotEmpty() && juce::File::isAbsolutePath (custom))
        return resolveFolder (juce::File (custom), false);

    return resolveFolder (juce::File (getBaseFolder().getFullPathName() + unscramble (samplesFolderText) + productName), true);
}

juce::File GlobalSettings::getPresetsFolder() const
{
    return resolveFolder (juce::File (getBaseFolder().getFullPathName() + unscramble (presetsFolderText) + productName), true);
}

juce::XmlElement* GlobalSettings::loadSharedSettings()
{
    loadDocument (getSharedSettingsFile(), getSharedRootTag(), sharedSettings, sharedFileUnreadable);
    return sharedSettings.get();
}

juce::XmlElement* GlobalSettings::loadProductSettings()
{
    loadDocument (getProductSettingsFile(), getProductRootTag(), productSettings, productFileUnreadable);
    return productSettings.get();
}

void GlobalSettings::saveSharedSettings()
{
    saveDocument (sharedSettings.get(), getSharedSettingsFile(), sharedFileUnreadable);
}

bool GlobalSettings::saveProductSettings()
{
    return saveDocument (productSettings.get(), getProductSettingsFile(), productFileUnreadable);
}

juce::XmlElement& GlobalSettings::productElement()
{
    if (productSettings == nullptr)
        loadProductSettings();
    return *productSettings;
}

juce::XmlElement& GlobalSettings::sharedElement()
{
    if (sharedSettings == nullptr)
        loadSharedSettings();
    return *sharedSettings;
}

bool GlobalSettings::getSharedBool (const juce::String& key, bool defaultValue)
{
    return sharedElement().getBoolAttribute (key, defaultValue);
}

juce::String GlobalSettings::getSharedString (const juce::String& key, const juce::String& defaultValue)
{
    return sharedElement().getStringAttribute (key, defaultValue);
}

void GlobalSettings::setSharedInt (const juce::String& key, int value)
{
    sharedElement().setAttribute (key, value);
}

void GlobalSettings::setSharedString (const juce::String& key, const juce::String& value)
{
    sharedElement().setAttribute (key, value);
}

double GlobalSettings::getProductDouble (const juce::String& key, double defaultValue)
{
    auto& element = productElement();
    if (! element.hasAttribute (key))
        return defaultValue;
    return parseFiniteNumber (element.getStringAttribute (key), defaultValue);
}

int GlobalSettings::getProductInt (const juce::String& key, int defaultValue)
{
    return toInt (getProductDouble (key, (double) defaultValue));
}

bool GlobalSettings::getProductBool (const juce::String& key, bool defaultValue)
{
    return productElement().getBoolAttribute (key, defaultValue);
}

void GlobalSettings::setProductInt (const juce::String& key, int value)
{
    productElement().setAttribute (key, value);
}

void GlobalSettings::setProductDouble (const juce::String& key, double value)
{
    productElement().setAttribute (key, value);
}

juce::String GlobalSettings::getCustomSamplesPath()
{
    auto* element = loadProductSettings();
    auto value = element->getStringAttribute (customSamplesKey);

    // A value may carry further data after the separator; only the folder before it is used, and
    // the file is healed so the next reader sees the plain path.
    if (value.contains (customSamplesSeparator))
    {
        value = value.upToFirstOccurrenceOf (customSamplesSeparator, false, false);
        element->setAttribute (customSamplesKey, value);
        saveProductSettings();
    }

    return value;
}

juce::String GlobalSettings::swapMouseButtonsKey()
{
    return unscramble (swapMouseKeyText);
}

juce::String GlobalSettings::accelerateGUIAtStartKey()
{
    return unscramble (accelerateKeyText);
}

//==============================================================================
ProductSettingsRecord readProductSettings (GlobalSettings& settings)
{
    settings.loadProductSettings();

    ProductSettingsRecord record;
    record.windowScale = std::clamp (settings.getProductDouble ("WindowSize", 1.0), 0.5, 2.0);
    record.brightness = (float) std::clamp (settings.getProductDouble ("Brightness", 0.0), -0.5, 0.5);
    record.contrast = (float) std::clamp (settings.getProductDouble ("Contrast", 0.0), -0.5, 0.5);
    record.useMixControl = settings.getProductBool ("UseMixControl", false);
    record.loadIRInAudioThread = settings.getProductBool ("LoadIRinAudioThread", false);
    record.pitchUnit = std::clamp (settings.getProductInt ("PitchUnit", 1), 0, 1);
    return record;
}

bool writeProductSettings (GlobalSettings& settings, const ProductSettingsRecord& record)
{
    settings.loadProductSettings();

    // Brightness and contrast are written as held (only a non-number is replaced), so a value
    // the editor allows beyond the read limits is not silently changed on disk.
    settings.setProductDouble ("WindowSize", std::clamp (finiteOr (record.windowScale, 1.0), 0.5, 2.0));
    settings.setProductDouble ("Brightness", finiteOr ((double) record.brightness, 0.0));
    settings.setProductDouble ("Contrast", finiteOr ((double) record.contrast, 0.0));
    settings.setProductInt ("UseMixControl", record.useMixControl ? 1 : 0);
    settings.setProductInt ("LoadIRinAudioThread", record.loadIRInAudioThread ? 1 : 0);
    settings.setProductInt ("PitchUnit", std::clamp (record.pitchUnit, 0, 1));
    return settings.saveProductSettings();
}

SharedSettingsRecord readSharedSettings (GlobalSettings& settings)
{
    settings.loadSharedSettings();

    SharedSettingsRecord record;
    record.swapMouseButtons = settings.getSharedBool (GlobalSettings::swapMouseButtonsKey(), false);
    record.accelerateGUI = settings.getSharedBool (GlobalSettings::accelerateGUIAtStartKey(), false);
    return record;
}

} // namespace torvo
