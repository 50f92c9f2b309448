/*
 * Checks the brightness and contrast formula on tiny images, then the shared picture store that
 * applies it to the embedded skin pictures. A request with an empty callback is finished when the
 * call returns; one with a callback is rendered on another thread, so those tests run the message
 * loop until the callback arrives. Expected pictures are made with the store's own formula from
 * freshly decoded files: the formula tests prove the arithmetic, the store tests prove which
 * source pixels and values were used. The store is one instance for all its holders, so tests that
 * change it mostly set it back to 0, 0, and passes are counted relative to the start of a test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "files/EmbeddedFiles.h"
#include "processor/KlangmorAudioProcessor.h"
#include "toolkit/skin/SharedData.h"

namespace
{
juce::Image filled (juce::Image::PixelFormat format, juce::Colour colour)
{
    juce::Image image (format, 4, 3, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Decodes anew on each call, without the image cache, so the result cannot be a picture that a
// pass has already adjusted.
juce::Image embedded (int index)
{
    const auto file = findEmbeddedFile (klangmor::skin::storeImages[index].file);
    return juce::ImageFileFormat::loadFrom (file.data, (size_t) file.size);
}

// The members in the order of the table.
std::vector<juce::Image> membersOf (const SharedData& store)
{
    // The position is what ties a member to its row: expectStoreShows compares entry i with
    // storeImages[i], and phaseLit is entry 7, which a test below names by that number. A new row
    // in the table needs its member at the same place here, since the entries are read without a
    // bounds check.
    return { store.copyOf (store.background), store.copyOf (store.bigKnobStrip), store.copyOf (store.smallKnobStrip),
             store.copyOf (store.threeWaySwitch), store.copyOf (store.noPicture), store.copyOf (store.switchOn),
             store.copyOf (store.switchOff), store.copyOf (store.phaseLit), store.copyOf (store.phaseDark),
             store.copyOf (store.powerSmallLit), store.copyOf (store.powerSmallDark), store.copyOf (store.settingsLit),
             store.copyOf (store.settingsDark), store.copyOf (store.closeLit), store.copyOf (store.closeDark),
             store.copyOf (store.powerLit), store.copyOf (store.powerDark), store.copyOf (store.backLit),
             store.copyOf (store.backDark), store.copyOf (store.forwardLit), store.copyOf (store.forwardDark),
             store.copyOf (store.wrenchButton) };
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Size and format must agree first, otherwise the byte comparison below would read lines of
    // different length or layout.
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    // Compared line by line over the pixel bytes only, because lines may end in padding whose
    // content means nothing.
    for (int y = 0; y < da.height; ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (da.width * da.pixelStride)) != 0)
            return false;
    return true;
}

// Every member holds exactly the embedded picture with the formula applied (or unaltered).
void expectStoreShows (const SharedData& store, float brightness, float contrast)
{
    const auto members = membersOf (store);
    for (int i = 0; i < klangmor::skin::storeImageCount; ++i)
    {
        SCOPED_TRACE (klangmor::skin::storeImages[i].file);
        auto expected = embedded (i);
        // At 0, 0 the plain decoded picture is expected, not one run through the formula: taking
        // half-transparent colours out of their premultiplied form and back can change them by
        // rounding.
        if (brightness != 0.0f || contrast != 0.0f)
            expected = SharedData::applyBrightnessContrast (expected, brightness, contrast);
        EXPECT_TRUE (samePixels (members[(size_t) i], expected));
    }
}

// Runs the message loop until the condition holds or the time is up.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

// Ends the program when a step hangs, so a deadlock fails the test instead of the whole run.
class Watchdog
{
public:
    explicit Watchdog (int seconds)
        : thread ([this, seconds]
          {
              std::unique_lock<std::mutex> lock (mutex);
              // The predicate covers a step that finished before this thread began to wait, as
              // well as spurious wake-ups. The result is false only when the time ran out with the
              // flag still unset.
              if (! done.wait_for (lock, std::chrono::seconds (seconds), [this] { return finished; }))
              {
                  std::fprintf (stderr, "watchdog: the step did not return\n");
                  // Leaves without running destructors or exit handlers, which could block on the
                  // same hang.
                  std::_Exit (3);
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            // Setting the flag under the lock keeps the notification from falling between the
            // thread's check and its wait. The lock ends with this block, because the thread needs
            // the mutex to wake up and the join below would otherwise never return.
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }
        done.notify_one();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // Declared last so that the mutex, the condition and the flag exist before the thread starts
    // using them.
    std::thread thread;
};
} // namespace

TEST (SharedDataFormula, ContrastFactorAndChannelValues)
{
    struct Case
    {
        float brightness, contrast, factor;
        juce::uint8 in, out;
    };
    // Brightness adds 128 times its value, and the result is cut to a whole number, not rounded:
    // 100 + 12.8 gives 112, and 97.7 gives 97. In the fourth row 200 + 64 = 264 is held at 255, in
    // the fifth 50 - 64 = -14 at 0.
    const Case cases[] = {
        { 0.0f,  0.1f, 1.0809f, 100,  97 },   // (100 − 128) × 1.0809 + 128 = 97.7
        { 0.0f, -0.1f, 0.9251f, 100, 102 },   // 102.1
        { 0.1f,  0.0f, 1.0f,    100, 112 },   // + 12.8
        { 0.5f,  0.0f, 1.0f,    200, 255 },   // saturates
        { -0.5f, 0.0f, 1.0f,     50,   0 },   // stops at 0
        { 0.1f,  0.1f, 1.0809f, 250, 255 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "b " << c.brightness << " c " << c.contrast);
        EXPECT_NEAR (SharedData::contrastFactor (c.contrast), c.factor, 1.0e-4f);
        const auto out = SharedData::applyBrightnessContrast (filled (juce::Image::RGB, juce::Colour::greyLevel (c.in / 255.0f)),
                                                              c.brightness, c.contrast);
        const auto pixel = out.getPixelAt (2, 1);
        EXPECT_EQ (pixel.getRed(), c.out);
        EXPECT_EQ (pixel.getGreen(), c.out);
        EXPECT_EQ (pixel.getBlue(), c.out);
    }
}

TEST (SharedDataFormula, ContrastIsLimitedInTheStore)
{
    // At 2.59 the denominator is zero; past it the factor turns negative.
    EXPECT_EQ (SharedData::limitContrast (2.59f), SharedData::contrastLimit);
    EXPECT_EQ (SharedData::limitContrast (-9.0f), -SharedData::contrastLimit);
    // Comparisons with NaN are false, so a plain clamp could pass it through; it has to become
    // neutral instead.
    EXPECT_EQ (SharedData::limitContrast (std::numeric_limits<float>::quiet_NaN()), 0.0f);

    const auto source = filled (juce::Image::RGB, juce::Colour (0xff204060));
    // The formula applies the limit itself, so a caller that skips limitContrast still cannot get
    // past the pole.
    const auto huge = SharedData::applyBrightnessContrast (source, 0.0f, 3.0f);
    const auto limit = SharedData::applyBrightnessContrast (source, 0.0f, SharedData::contrastLimit);
    EXPECT_EQ (huge.getPixelAt (0, 0).getARGB(), limit.getPixelAt (0, 0).getARGB());
}

TEST (SharedDataFormula, AlphaStaysAndTransparentStaysTransparent)
{
    auto image = filled (juce::Image::ARGB, juce::Colours::transparentBlack);
    image.setPixelAt (1, 1, juce::Colour ((juce::uint8) 100, 100, 100, (juce::uint8) 128));
    const auto out = SharedData::applyBrightnessContrast (image, 0.1f, 0.0f);

    // Brightness added straight to the stored bytes would leave colour in a fully transparent
    // pixel.
    EXPECT_EQ (out.getPixelAt (0, 0).getARGB(), 0u);
    const auto half = out.getPixelAt (1, 1);
    EXPECT_EQ (half.getAlpha(), 128);
    // Adjusted on the unpremultiplied value: the stored 100 reads back as 99 at this alpha, the
    // formula makes it 111, and that is premultiplied again. On the premultiplied value (50) the
    // result would read back far brighter.
    auto expected = filled (juce::Image::ARGB, juce::Colours::transparentBlack);
    expected.setPixelAt (0, 0, juce::Colour ((juce::uint8) 111, 111, 111, (juce::uint8) 128));
    // 99 + 12.8 = 111.8, cut to 111. The expected pixel is written through setPixelAt so that it
    // goes through the same premultiplying and rounding before the two are compared.
    EXPECT_EQ (half.getARGB(), expected.getPixelAt (0, 0).getARGB());
    // The given image is left alone.
    EXPECT_NEAR (image.getPixelAt (1, 1).getRed(), 100, 1);
}

TEST (SharedDataStore, TwoPointersShareOneInstanceAndTheLastReleaseDestroysIt)
{
    SharedData* first = nullptr;
    {
        juce::SharedResourcePointer<SharedData> a;
        juce::SharedResourcePointer<SharedData> b;
        EXPECT_EQ (&*a, &*b);
        EXPECT_EQ (a.getReferenceCount(), 2);
        first = &*a;
    }
    juce::SharedResourcePointer<SharedData> c;
    // A count of 1 shows that neither of the earlier pointers still holds the store.
    EXPECT_EQ (c.getReferenceCount(), 1);
    juce::ignoreUnused (first);
}

TEST (SharedDataStore, DecodesEveryEmbeddedPictureAtItsSize)
{
    juce::SharedResourcePointer<SharedData> store;
    const auto members = membersOf (*store);
    for (int i = 0; i < klangmor::skin::storeImageCount; ++i)
    {
        const auto& row = klangmor::skin::storeImages[i];
        SCOPED_TRACE (row.file);
        EXPECT_EQ (members[(size_t) i].getWidth(), row.width);
        EXPECT_EQ (members[(size_t) i].getHeight(), row.height);
    }
    EXPECT_EQ (store->getThreadName(), "KlangmorGraphicUpdate");
}

TEST (SharedDataStore, SynchronousPassesStartFromTheEmbeddedPixelsEachTime)
{
    juce::SharedResourcePointer<SharedData> store;
    const int passes = store->getCompletedPasses();

    store->setBrightnessContrast (0.1f, 0.1f, {});
    store->setBrightnessContrast (0.1f, 0.1f, {});   // the same again: no accumulation
    // Repeating the same values is not skipped: each of the two calls runs a full pass.
    EXPECT_EQ (store->getCompletedPasses(), passes + 2);
    EXPECT_FALSE (store->isRendering());
    expectStoreShows (*store, 0.1f, 0.1f);

    // A copy a widget took keeps its pixels when the member is replaced.
    const auto taken = store->copyOf (store->phaseLit);
    // A pass must put new images into the members and not draw into the old ones, whose pixels a
    // copy may share.
    store->setBrightnessContrast (-0.3f, 0.0f, {});
    EXPECT_TRUE (samePixels (taken, SharedData::applyBrightnessContrast (embedded (7), 0.1f, 0.1f)));
    expectStoreShows (*store, -0.3f, 0.0f);

    store->setBrightnessContrast (0.0f, 0.0f, {});
    expectStoreShows (*store, 0.0f, 0.0f);
}

TEST (SharedDataStore, ThreadedResetRestoresTheOriginalsAndStillCallsBackOnTheMessageThread)
{
    juce::SharedResourcePointer<SharedData> store;
    // Gives the reset something to undo; on untouched pictures the final check would prove
    // nothing.
    store->setBrightnessContrast (0.25f, -0.2f, {});

    int calls = 0;
    bool onMessageThread = false;
    store->setBrightnessContrast (0.0f, 0.0f, [&]
    {
        ++calls;
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    });
    // The counter can be a plain int because the callback runs on this thread, from inside the
    // loop. It refers to locals of the test, so it has to arrive before the test returns.
    ASSERT_TRUE (pumpUntil ([&] { return calls > 0; }));
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (onMessageThread);
    EXPECT_FALSE (store->isRendering());
    expectStoreShows (*store, 0.0f, 0.0f);
    EXPECT_TRUE (store->onRendered != nullptr) << "the callback stays stored";

    // A later synchronous request empties it.
    store->setBrightnessContrast (0.0f, 0.0f, {});
    EXPECT_TRUE (store->onRendered == nullptr);
}

TEST (SharedDataStore, ARequestDuringAPassRunsOneMorePassWithTheNewestValues)
{
    juce::SharedResourcePointer<SharedData> store;
    const int passes = store->getCompletedPasses();
    const auto original = store->copyOf (store->background);

    int first = 0, second = 0;
    store->setBrightnessContrast (0.3f, 0.0f, [&] { ++first; });
    // The background is the first picture a pass replaces; the knob strips follow, so the pass
    // is still running when the next request comes.
    while (samePixels (store->copyOf (store->background), original))
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    // Read before the second request, which would itself make the store busy and hide a first pass
    // that had already ended.
    const bool midPass = store->isRendering();
    store->setBrightnessContrast (-0.2f, 0.1f, [&] { ++second; });
    ASSERT_TRUE (pumpUntil ([&] { return first > 0 && second > 0 && ! store->isRendering(); }));

    EXPECT_TRUE (midPass);
    // The second request joins the running work: one pass for the first values and one for the
    // newest, while each callback is still called once.
    EXPECT_EQ (store->getCompletedPasses(), passes + 2);
    EXPECT_EQ (first, 1);
    EXPECT_EQ (second, 1);
    EXPECT_EQ (store->brightness, -0.2f);
    expectStoreShows (*store, -0.2f, 0.1f);
    store->setBrightnessContrast (0.0f, 0.0f, {});
}

TEST (SharedDataStore, ContrastBeyondTheFormulasPoleIsLimitedOnRequest)
{
    juce::SharedResourcePointer<SharedData> store;
    store->setBrightnessContrast (0.0f, 2.59f, {});
    EXPECT_EQ (store->contrast, SharedData::contrastLimit);
    expectStoreShows (*store, 0.0f, SharedData::contrastLimit);
    // A NaN brightness is stored as 0, so the pictures come back as the originals.
    store->setBrightnessContrast (std::numeric_limits<float>::quiet_NaN(), 0.0f, {});
    EXPECT_EQ (store->brightness, 0.0f);
    expectStoreShows (*store, 0.0f, 0.0f);
}

TEST (SharedDataStore, DestroyingTheLastProcessorDuringAPassReturns)
{
    // The callback takes the message-manager lock as the window's does; the processor goes on
    // the message thread while the pass runs. Both must finish, and the callback, posted to the
    // message thread, may still run afterwards without touching the store.
    std::atomic<int> calls { 0 };
    {
        Watchdog watchdog (60);
        auto processor = std::make_unique<KlangmorAudioProcessor>();
        // With a second holder the reset below would leave the store alive, and its destruction
        // during a pass would not be exercised.
        ASSERT_EQ (processor->sharedData.getReferenceCount(), 1) << "another holder would keep the store alive";
        processor->sharedData->setBrightnessContrast (0.2f, 0.1f, [&calls]
        {
            // On the message thread this lock is granted at once. Taken on the rendering thread
            // while the message thread waits in the store's destructor, it would block both.
            const juce::MessageManagerLock lock;
            ++calls;
        });
        // Confirms that the pass is still going when the processor is destroyed on the next line.
        EXPECT_TRUE (processor->sharedData->isRendering());
        processor.reset();
    }
    // The condition never holds, so this simply runs the loop for 200 ms to let a callback that
    // was already posted arrive. The counter lives outside the block for that reason, and both 0
    // and 1 calls are acceptable.
    pumpUntil ([] { return false; }, 200);
    EXPECT_LE (calls.load(), 1);

    // The old store is gone, so this one decodes the pictures again and must show no trace of 0.2
    // and 0.1.
    juce::SharedResourcePointer<SharedData> fresh;
    expectStoreShows (*fresh, 0.0f, 0.0f);
}

TEST (SharedDataStore, TheSettingsLoaderAppliesStoredValuesBeforeTheConstructorReturns)
{
    const juce::File dataHome (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}));
    ASSERT_TRUE (dataHome.isDirectory());
    const auto product = dataHome.getChildFile ("Halvorn/Settings/Klangmor.hvs");
    ASSERT_TRUE (product.getParentDirectory().createDirectory());
    // The file has to be in place before a processor is constructed, as the constructor is what
    // reads it. The contrast is out of range on purpose: -0.9 must arrive as -0.5, while 0.15 is
    // taken as it is.
    ASSERT_TRUE (product.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                          "<Klangmor_GLOBAL_SETTINGS Brightness=\"0.15\" Contrast=\"-0.9\"/>\r\n"));
    {
        KlangmorAudioProcessor processor;
        EXPECT_EQ (processor.brightness, 0.15f);
        EXPECT_EQ (processor.contrast, -0.5f);
        // No pass may be pending here: the stored values are applied within the constructor, so
        // the pictures can be compared without running the message loop.
        EXPECT_FALSE (processor.sharedData->isRendering());
        expectStoreShows (*processor.sharedData, 0.15f, -0.5f);

        // A second instance shares the adjusted pictures.
        KlangmorAudioProcessor second;
        EXPECT_EQ (&*second.sharedData, &*processor.sharedData);
        EXPECT_EQ (processor.sharedData.getReferenceCount(), 2);
    }
    // Removed once both processors are gone, so that later tests in the same run start without
    // stored values.
    product.deleteFile();
}
