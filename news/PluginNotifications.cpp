#include "news/PluginNotifications.h"

#include "files/GlobalSettings.h"

namespace torvo
{

namespace
{
// A version part's number from its leading digits (a sign and leading spaces allowed, 0 without
// digits), as the feed's hand-written version strings need.
juce::int64 leadingNumber (const juce::String& part)
{
    auto text = part.trimStart();
    bool negative = false;
    if (text.startsWithChar ('-') || text.startsWithChar ('+'))
    {
        negative = text.startsWithChar ('-');
        text = text.substring (1);
    }

    juce::int64 value = 0;
    for (auto c : text)
    {
        if (! juce::CharacterFunctions::isDigit (c))
            break;
        // Saturate instead of overflowing on absurd parts; they still compare as very large.
        value = juce::jmin<juce::int64> (value * 10 + (c - '0'), (juce::int64) 1 << 53);
    }
    return negative ? -value : value;
}

juce::StringArray versionParts (const juce::String& version)
{
    juce::StringArray parts;
    if (version.isEmpty())
        return parts;
    parts.addTokens (version, ".", "");
    return parts;
}
} // namespace

PluginNotifications::PluginNotifications (const juce::String& stem)
    : juce::Thread ("HalvornPN"), fileStem (stem)
{
}

PluginNotifications::~PluginNotifications()
{
    stopFetching();
}

int PluginNotifications::hasNewNotification() const
{
    const juce::ScopedLock lock (itemLock);
    return newNotice;
}

void PluginNotifications::clearNewFlag()
{
    const juce::ScopedLock lock (itemLock);
    newNotice = 0;
}

int PluginNotifications::getNumNotifications() const
{
    const juce::ScopedLock lock (itemLock);
    return items.size();
}

NotificationItem PluginNotifications::getNotification (int index) const
{
    const juce::ScopedLock lock (itemLock);
    return items[index];
}

bool PluginNotifications::isNewerVersion (const juce::String& candidate, const juce::String& current)
{
    auto a = versionParts (candidate);
    auto b = versionParts (current);
    while (a.size() < b.size())
        a.add ("0");
    while (b.size() < a.size())
        b.add ("0");

    for (int i = 0; i < a.size(); ++i)
    {
        const auto x = leadingNumber (a[i]);
        const auto y = leadingNumber (b[i]);
        if (x != y)
            return x > y;
    }
    return false;
}

PluginNotifications::ParsedNews PluginNotifications::parseNewsText (const juce::String& text)
{
    ParsedNews parsed;

    // The same strict reader as the settings files: no declarations, clean UTF-8, one small
    // element, parsed from memory so nothing the document names is ever opened.
    auto root = parseSettingsText (text);
    if (root == nullptr || root->getTagName() != newsRootTag)
        return parsed;

    const auto version = root->getStringAttribute (versionAttribute);
    const auto kind = root->getStringAttribute (kindAttribute);

    if (! isNewerVersion (version, runningVersion))
        return parsed;

    parsed.items.add ({ "New Version Available: v." + version,
                        "Log in to your account to download the new version.",
                        accountPageAddress,
                        kind });
    parsed.newNotice = kind.isNotEmpty() && kind.contains (newsKeyword);
    return parsed;
}

juce::File PluginNotifications::cacheFileBelow (const juce::File& baseFolder, const juce::String& productName)
{
    return baseFolder.getChildFile ("Temp").getChildFile ("News").getChildFile (productName + ".hvn");
}

void PluginNotifications::parseNewsFile()
{
    GlobalSettings settings;
    const auto file = cacheFileBelow (settings.getBaseFolder(), settings.productName);

    ParsedNews parsed;
    // A link here was not made by us; read nothing through it. A huge file is not our cache.
    if (! file.isSymbolicLink() && file.existsAsFile() && file.getSize() <= maxReplyBytes)
        parsed = parseNewsText (file.loadFileAsString());

    const juce::ScopedLock lock (itemLock);
    items = parsed.items;
    if (parsed.newNotice)
        newNotice = 1;
}

bool PluginNotifications::writeCacheFile (const juce::File& baseFolder, const juce::String& productName,
                                          const juce::String& text)
{
    const auto file = cacheFileBelow (baseFolder, productName);

    // The shared data folder is writable by every user of the machine: a link planted at Temp,
    // News or the cache file would make us overwrite whatever it points at.
    for (auto folder : { file.getParentDirectory().getParentDirectory(), file.getParentDirectory() })
    {
        if (folder.isSymbolicLink())
            return false;
        if (! folder.isDirectory() && ! folder.createDirectory())
            return false;
        if (folder.isSymbolicLink() || ! folder.isDirectory())
            return false;
    }
    if (file.isSymbolicLink())
        return false;

    // Written beside the target and renamed over it, so a link appearing now is replaced, not
    // followed.
    return file.replaceWithText (text, false, false, "\r\n");
}

PluginNotifications::FetchResult PluginNotifications::fetch (const juce::URL& address, juce::String& reply,
                                                            bool allowPlainHttp)
{
    reply.clear();
    const auto scheme = address.getScheme().toLowerCase();
    if (! (scheme == "https" || (allowPlainHttp && scheme == "http")))
        return FetchResult::refusedScheme;

    juce::WebInputStream stream (address, true);
    stream.withConnectionTimeout (connectTimeoutMs).withNumRedirectsToFollow (0);

    {
        const juce::ScopedLock lock (streamLock);
        if (cancelRequested.load())
            return FetchResult::cancelled;
        activeStream = &stream;
    }
    const auto release = [this] {
        const juce::ScopedLock lock (streamLock);
        activeStream = nullptr;
    };

    // The listener lets a stop request end the request while it is still being sent.
    struct CancelListener : juce::WebInputStream::Listener
    {
        explicit CancelListener (std::atomic<bool>& c) : cancel (c) {}
        bool postDataSendProgress (juce::WebInputStream&, int, int) override { return ! cancel.load(); }
        std::atomic<bool>& cancel;
    } listener (cancelRequested);

    if (! stream.connect (&listener))
    {
        release();
        return cancelRequested.load() ? FetchResult::cancelled : FetchResult::noConnection;
    }

    if (stream.getStatusCode() != 200)
    {
        release();
        return cancelRequested.load() ? FetchResult::cancelled : FetchResult::badStatus;
    }

    juce::MemoryOutputStream body;
    char buffer[512];
    for (;;)
    {
        if (cancelRequested.load())
        {
            release();
            return FetchResult::cancelled;
        }
        const auto numRead = stream.read (buffer, (int) sizeof (buffer));
        if (numRead <= 0)
            break;
        if (body.getDataSize() + (size_t) numRead > (size_t) maxReplyBytes)
        {
            release();
            return FetchResult::tooLarge;
        }
        body.write (buffer, (size_t) numRead);
    }
    release();

    if (cancelRequested.load())
        return FetchResult::cancelled;

    reply = body.toUTF8();
    if (reply.containsIgnoreCase ("error"))
        return FetchResult::errorReply;
    return FetchResult::ok;
}

void PluginNotifications::cancelFetch()
{
    const juce::ScopedLock lock (streamLock);
    cancelRequested = true;
    if (activeStream != nullptr)
        activeStream->cancel();
}

bool PluginNotifications::startFetchIfAllowed (GlobalSettings& settings)
{
    static std::atomic<bool> startedInThisProcess { false };

    if (! settings.getSharedBool ("HV-pn1", true))
        return false;
    if (startedInThisProcess.exchange (true))
        return false;
    return startThread();
}

void PluginNotifications::stopFetching()
{
    signalThreadShouldExit();
    cancelFetch();
    // A read that ignores the cancel (it cannot here, the socket is shut down) would leave the
    // thread running past its owner; the wait is bounded either way.
    stopThread (stopTimeoutMs);
}

void PluginNotifications::run()
{
    juce::String reply;
    const juce::URL address (juce::String (serviceBaseAddress) + fileStem + ".hvn");
    if (fetch (address, reply) != FetchResult::ok || threadShouldExit())
        return;

    GlobalSettings settings;
    if (writeCacheFile (settings.getBaseFolder(), settings.productName, reply))
        parseNewsFile();
}

} // namespace torvo
