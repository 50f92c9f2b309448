#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace torvo
{

class GlobalSettings;

// One notice of the notification panel: title, message, link and kind (the kind picks the icon).
struct NotificationItem
{
    juce::String title, message, link, kind;
};

// The maker's news feed: a background pass that would download a small XML file, cache it in the
// News folder and turn it into notices. Nothing in the plug-in starts it, so a normal instance
// opens no connection and writes no file; the parts are built and tested on their own.
//
// Everything read from the network or the shared (all-users) data folder is outside input: the
// reply is parsed from a string with no DOCTYPE, only https is spoken (no redirects, status 200,
// at most maxReplyBytes), the read can be cancelled, and the cache is never written through a
// link that someone else could have planted in the shared folder.
//
// Threads: the message thread owns the object and reads the items; run() on "HalvornPN" (were it
// ever started) hands its items over under the item lock.
class PluginNotifications : public juce::Thread
{
public:
    explicit PluginNotifications (const juce::String& fileStem);
    ~PluginNotifications() override;

    // Where the feed lives and where its notices point; compiled in, never read from a file that
    // other users of the machine can write.
    static constexpr const char* makerSiteAddress = "https://www.halvorn.com/";
    static constexpr const char* serviceBaseAddress = "https://www.halvorn.com/news/";
    static constexpr const char* accountPageAddress = "https://www.halvorn.com/account/?source=pni";
    static constexpr const char* newsRootTag = "HALVORN_NEWS";
    static constexpr const char* versionAttribute = "version";
    static constexpr const char* kindAttribute = "kind";
    // The kinds the notification list knows icons for; an update notice counts as news only when
    // its kind names the keyword.
    static constexpr const char* updateKind = "update";
    static constexpr const char* infoKind = "info";
    static constexpr const char* newsKeyword = "update";
    static constexpr const char* runningVersion = JucePlugin_VersionString;

    static constexpr int maxReplyBytes = 64 * 1024;
    static constexpr int connectTimeoutMs = 10000;
    static constexpr int stopTimeoutMs = 2000;

    int hasNewNotification() const;
    void clearNewFlag();
    int getNumNotifications() const;
    NotificationItem getNotification (int index) const;

    // True when candidate is a later dotted version than current, part by part and numerically
    // ("1.10.0" is newer than "1.9.0"; missing parts count as 0, so "1.3" is not newer than "1.3.2").
    static bool isNewerVersion (const juce::String& candidate, const juce::String& current);

    // The notices one news document announces (at most one), and whether it raises the badge.
    // Pure: no file or network access; damaged or foreign text gives no notice.
    struct ParsedNews
    {
        juce::Array<NotificationItem> items;
        bool newNotice = false;
    };
    static ParsedNews parseNewsText (const juce::String& text);

    // Re-reads the cache file into the items. Message thread, or the fetch thread.
    void parseNewsFile();

    enum class FetchResult
    {
        ok,
        refusedScheme,
        noConnection,
        badStatus,
        tooLarge,
        cancelled,
        errorReply
    };

    // One download of address into reply on the calling thread. Plain http is refused unless the
    // caller allows it (a test server on the loopback address). cancelFetch() from any thread ends
    // a read that is under way.
    FetchResult fetch (const juce::URL& address, juce::String& reply, bool allowPlainHttp = false);
    void cancelFetch();

    // The cache file below the shared data folder, refusing any link in Temp/News or at the file
    // itself (created folders are plain ones). Returns false and writes nothing when refused.
    static bool writeCacheFile (const juce::File& baseFolder, const juce::String& productName,
                                const juce::String& text);
    static juce::File cacheFileBelow (const juce::File& baseFolder, const juce::String& productName);

    // Starts the one pass, at most once per process and only while news is switched on
    // ("HV-pn1"). Message thread. The plug-in does not call it.
    bool startFetchIfAllowed (GlobalSettings& settings);

    // Asks a running pass to end, cancels its read and waits a bounded time.
    void stopFetching();

    void run() override;

private:
    const juce::String fileStem;

    mutable juce::CriticalSection itemLock;
    int newNotice = 0;
    juce::Array<NotificationItem> items;

    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;
    std::atomic<bool> cancelRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginNotifications)
};

} // namespace torvo
