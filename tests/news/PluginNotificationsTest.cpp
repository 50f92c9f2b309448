/*
 * Tests the news check from version comparison and parsing through fetching to the cache file. The
 * first two need only text, while the fetch tests talk to LoopbackServer, a thread that gives each
 * client the reply its mode selects. The cache tests work in a scratch folder with symbolic links.
 * The last test makes sure that merely creating a processor starts no fetch and leaves no cache
 * file.
 */
#include <gtest/gtest.h>

#include "news/PluginNotifications.h"
#include "processor/KlangmorAudioProcessor.h"

#include <csignal>
#include <thread>

using torvo::PluginNotifications;
using FetchResult = PluginNotifications::FetchResult;

TEST (NewsVersion, ComparesDottedVersionsNumerically)
{
    struct Case { const char* candidate; bool newer; };
    const Case cases[] = {
        { "1.3.3", true },   { "1.4", true },       { "2", true },       { "1.3.10", true },
        { "1.3", false },    { "1.3.2.0", false },  { "", false },       { "1.3.2", false },
        { "1.3.1", false },  { "0.9", false },      { "beta", false },   { "1.x.5", false },
        { "1.3.2.1", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PluginNotifications::isNewerVersion (c.candidate, "1.3.2"), c.newer) << c.candidate;

    EXPECT_TRUE (PluginNotifications::isNewerVersion ("1.10.0", "1.9.0"));
    // The first differing part decides, so 2 beats 1.9.9 despite having fewer parts.
    EXPECT_TRUE (PluginNotifications::isNewerVersion ("2", "1.9.9"));
    EXPECT_FALSE (PluginNotifications::isNewerVersion ("", ""));
}

TEST (NewsParser, YieldsOneUpdateNoticeOnlyForANewerVersion)
{
    // Builds a well-formed reply, so the cases below differ only in version and kind.
    auto news = [] (const juce::String& version, const juce::String& kind) {
        return "<?xml version=\"1.0\"?><HALVORN_NEWS version=\"" + version + "\" kind=\"" + kind + "\"/>";
    };

    auto parsed = PluginNotifications::parseNewsText (news ("1.4.0", "update"));
    // Has to stop the test, because items[0] is read below.
    ASSERT_EQ (parsed.items.size(), 1);
    EXPECT_EQ (parsed.items[0].title, "New Version Available: v.1.4.0");
    EXPECT_EQ (parsed.items[0].message, "Log in to your account to download the new version.");
    EXPECT_TRUE (parsed.items[0].link.startsWith ("https://"));
    EXPECT_TRUE (parsed.items[0].link.endsWith ("/account/?source=pni"));
    EXPECT_EQ (parsed.items[0].kind, "update");
    EXPECT_TRUE (parsed.newNotice);

    // A notice without the keyword in its kind is listed but raises no badge.
    parsed = PluginNotifications::parseNewsText (news ("1.4.0", "info"));
    EXPECT_EQ (parsed.items.size(), 1);
    EXPECT_FALSE (parsed.newNotice);

    // In order: the same version, an older one, none, a foreign root element, a document type with
    // an external entity, a cut-off tag, text that is no XML, and nothing. Two of them claim
    // version 9.0 within otherwise plausible markup, so the version alone must not be enough.
    const juce::String refused[] = {
        news ("1.3.2", "update"),
        news ("1.3.1", "update"),
        news ("", "update"),
        "<?xml version=\"1.0\"?><OTHER_NEWS version=\"9.0\" kind=\"update\"/>",
        "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><HALVORN_NEWS version=\"9.0\" kind=\"&e;\"/>",
        "<HALVORN_NEWS version=\"9.0\"",
        "not xml at all",
        "",
    };
    for (const auto& text : refused)
    {
        parsed = PluginNotifications::parseNewsText (text);
        EXPECT_TRUE (parsed.items.isEmpty()) << text;
        EXPECT_FALSE (parsed.newNotice) << text;
    }
}

namespace
{
// A one-connection-at-a-time HTTP server on the loopback address, answering every request the
// same way, so the fetcher's refusals can be seen without leaving the machine.
class LoopbackServer : public juce::Thread
{
public:
    // endless sends data as fast as the client takes it, to reach the size limit. slow drips
    // single bytes, to keep a read going until it is cancelled.
    enum class Mode { ok, redirect, notFound, endless, slow };

    explicit LoopbackServer (Mode m) : juce::Thread ("NewsTestServer"), mode (m)
    {
        // The server keeps writing to clients that have hung up; the write must fail, not end the
        // test program.
        std::signal (SIGPIPE, SIG_IGN);
        // Port 0 lets the system choose a free port, so parallel test runs do not collide;
        // address() asks the listener which one it got.
        listener.createListener (0, "127.0.0.1");
        // Started only once the listener is bound, so run never waits on an unbound socket and
        // address() is valid as soon as the constructor returns.
        startThread();
    }

    ~LoopbackServer() override
    {
        // The flag comes first, as it ends the write loop in answer. Closing the listener then
        // wakes a thread waiting for a connection, which gets null and leaves run. stopThread
        // waits up to three seconds for that.
        signalThreadShouldExit();
        listener.close();
        stopThread (3000);
    }

    juce::URL address() const { return juce::URL ("http://127.0.0.1:" + juce::String (listener.getBoundPort()) + "/Klangmor.hvn"); }

    void run() override
    {
        while (! threadShouldExit())
        {
            // The caller owns the returned socket. It is closed at the end of each round, which
            // also marks the end of a reply without a Content-Length.
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            if (client == nullptr)
                return;
            char request[2048];
            // Waits at most a second for the request and then reads what has arrived without
            // blocking for a full buffer. The content is ignored, but it is taken in before the
            // answer goes out.
            client->waitUntilReady (true, 1000);
            client->read (request, sizeof (request), false);
            answer (*client);
        }
    }

private:
    void send (juce::StreamingSocket& client, const juce::String& text)
    {
        // write needs the number of bytes, which can exceed the number of characters.
        client.write (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    }

    void answer (juce::StreamingSocket& client)
    {
        const juce::String news = "<HALVORN_NEWS version=\"2.0\" kind=\"update\"/>";
        switch (mode)
        {
            case Mode::ok:
                // length() counts characters; it serves as the byte count because the news text is
                // pure ASCII.
                send (client, "HTTP/1.1 200 OK\r\nContent-Length: " + juce::String (news.length()) + "\r\n\r\n" + news);
                break;
            case Mode::redirect:
                // The target is another port, so a fetcher that followed the redirect would not
                // reach this server again.
                send (client, "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/elsewhere\r\nContent-Length: 0\r\n\r\n");
                break;
            case Mode::notFound:
                // Carries the same valid news as ok, so only the status code can be the reason for
                // refusing it.
                send (client, "HTTP/1.1 404 Not Found\r\nContent-Length: " + juce::String (news.length()) + "\r\n\r\n" + news);
                break;
            case Mode::endless:
            case Mode::slow:
            {
                // Without a Content-Length the client cannot know the size beforehand and has to
                // count what it receives.
                send (client, "HTTP/1.1 200 OK\r\n\r\n");
                const juce::String chunk = juce::String::repeatedString ("x", 1024);
                while (! threadShouldExit())
                {
                    if (mode == Mode::slow)
                        juce::Thread::sleep (50);
                    // A negative result means the client has hung up. In slow mode one byte goes
                    // out every 50 ms, about 20 a second, so the read lasts long without amounting
                    // to much data.
                    if (client.write (mode == Mode::slow ? "x" : chunk.toRawUTF8(), mode == Mode::slow ? 1 : 1024) < 0)
                        break;
                }
                break;
            }
        }
    }

    // Set before the constructor's body starts the thread and constant afterwards, so run reads it
    // without a lock.
    const Mode mode;
    juce::StreamingSocket listener;
};
} // namespace

TEST (NewsFetch, RefusesEverythingButAPlainOkReply)
{
    juce::String reply;
    PluginNotifications news ("Klangmor");

    // Only https is spoken unless a test opens plain http for its loopback server.
    EXPECT_EQ (news.fetch (juce::URL ("http://127.0.0.1:9/x.hvn"), reply), FetchResult::refusedScheme);
    // The third argument admits plain http only; file and ftp stay refused even with it.
    EXPECT_EQ (news.fetch (juce::URL ("file:///etc/passwd"), reply, true), FetchResult::refusedScheme);
    EXPECT_EQ (news.fetch (juce::URL ("ftp://127.0.0.1/x.hvn"), reply, true), FetchResult::refusedScheme);

    struct Case { LoopbackServer::Mode mode; FetchResult expected; };
    // ok comes first on purpose of the check below: reply then holds text when the refused cases
    // start, so finding it empty shows that fetch cleared it.
    const Case cases[] = {
        { LoopbackServer::Mode::ok, FetchResult::ok },
        { LoopbackServer::Mode::redirect, FetchResult::badStatus },
        { LoopbackServer::Mode::notFound, FetchResult::badStatus },
        { LoopbackServer::Mode::endless, FetchResult::tooLarge },
    };
    for (const auto& c : cases)
    {
        // A new server for each case, stopped at the end of the round before the next one starts.
        LoopbackServer server (c.mode);
        EXPECT_EQ (news.fetch (server.address(), reply, true), c.expected) << (int) c.mode;
        if (c.expected == FetchResult::ok)
            EXPECT_EQ (PluginNotifications::parseNewsText (reply).items.size(), 1);
        else
            EXPECT_TRUE (reply.isEmpty());
    }
}

TEST (NewsFetch, StopEndsASlowEndlessReadInBoundedTime)
{
    // Declared before news and the reader, so the server is still answering while the fetch is
    // being cancelled.
    LoopbackServer server (LoopbackServer::Mode::slow);
    PluginNotifications news ("Klangmor");

    // Atomic because the reader thread writes it. It starts at -1 so that the value checked at the
    // end has to come from fetch.
    std::atomic<int> result { -1 };
    std::thread reader ([&] {
        juce::String reply;
        result = (int) news.fetch (server.address(), reply, true);
    });

    // Gives the reader time to connect and get into the body; at 50 ms a byte, only about six
    // bytes have been sent by then.
    juce::Thread::sleep (300);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    news.stopFetching();
    // The measured time runs until the reader has really returned, not just until stopFetching
    // has.
    reader.join();
    const auto stopMs = juce::Time::getMillisecondCounterHiRes() - started;

    EXPECT_EQ (result.load(), (int) FetchResult::cancelled);
    EXPECT_LT (stopMs, (double) PluginNotifications::stopTimeoutMs);
}

TEST (NewsCache, WritesPlainFoldersAndNeverThroughALink)
{
    juce::TemporaryFile scratch;
    // Only the unused name of the temporary file is taken; a folder is created under it.
    const auto base = scratch.getFile();
    ASSERT_TRUE (base.createDirectory());

    ASSERT_TRUE (PluginNotifications::writeCacheFile (base, "Klangmor", "<a/>\n<b/>"));
    const auto cache = PluginNotifications::cacheFileBelow (base, "Klangmor");
    // Line feeds are stored as CR LF, so the cache is not a byte-for-byte copy of the text.
    EXPECT_EQ (cache.loadFileAsString(), "<a/>\r\n<b/>");

    // Someone else replaced the News folder by a link to a folder of theirs (or of the victim's).
    const auto elsewhere = base.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    // The real folder has to go before a link can take its name. createSymbolicLink is called on
    // the target and is given the place of the link.
    ASSERT_TRUE (cache.getParentDirectory().deleteRecursively());
    ASSERT_TRUE (elsewhere.createSymbolicLink (cache.getParentDirectory(), true));
    EXPECT_FALSE (PluginNotifications::writeCacheFile (base, "Klangmor", "<a/>"));
    // Looks behind the link as well, since a refusal reported after writing would still have left
    // a file there.
    EXPECT_FALSE (elsewhere.getChildFile ("Klangmor.hvn").exists());

    // A link standing in place of the cache file itself.
    ASSERT_TRUE (cache.getParentDirectory().deleteFile());
    // A real folder stands here again, so only the link at the file's own place can cause the next
    // refusal.
    ASSERT_TRUE (cache.getParentDirectory().createDirectory());
    const auto victim = base.getChildFile ("victim.txt");
    ASSERT_TRUE (victim.replaceWithText ("keep me"));
    ASSERT_TRUE (victim.createSymbolicLink (cache, true));
    EXPECT_FALSE (PluginNotifications::writeCacheFile (base, "Klangmor", "<a/>"));
    // The link's target must keep its content, so the write may not truncate it before noticing
    // the link.
    EXPECT_EQ (victim.loadFileAsString(), "keep me");
}

TEST (NewsInPlugin, ANormalInstanceNeverFetches)
{
    {
        // The inner scope destroys the processor before the cache is checked, so a file written
        // during its shutdown would be found too.
        KlangmorAudioProcessor processor;
        EXPECT_EQ (processor.notifications->getNumNotifications(), 0);
        EXPECT_EQ (processor.notifications->hasNewNotification(), 0);
        EXPECT_FALSE (processor.notifications->isThreadRunning());
    }

    torvo::GlobalSettings settings;
    // Looks in the settings' real base folder, so a cache file already there from elsewhere would
    // fail this too.
    EXPECT_FALSE (PluginNotifications::cacheFileBelow (settings.getBaseFolder(), settings.productName).exists());
}
