#include "processor/DeferredPicture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace klangmor
{
class DeferredPixelData;

// What the set and its pictures share, so a picture that outlives its set still decodes.
struct DecodedPictureSet::Shared : juce::ReferenceCountedObject
{
    using Ptr = juce::ReferenceCountedObjectPtr<Shared>;

    explicit Shared (int maxHeldToUse) : maxHeld (juce::jmax (1, maxHeldToUse)) {}

    juce::CriticalSection lock;
    const int maxHeld;
    std::vector<DeferredPixelData*> recent; // decoded and droppable, most recently read first
    int pinnedCount = 0;                    // decoded for good: written to, so never dropped
    int decodeCount = 0;
};

namespace
{
    // Keeps a reader's pixels alive for as long as its BitmapData points into them, whatever
    // the set drops meanwhile.
    struct KeepPixels : juce::Image::BitmapData::BitmapDataReleaser
    {
        explicit KeepPixels (juce::Image p) : pixels (std::move (p)) {}
        juce::Image pixels;
    };

    constexpr juce::uint8 pngSignature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    // Larger than any picture this plug-in draws; a header beyond it is taken for damage.
    constexpr int maxPictureSide = 16384;

    juce::uint32 bigEndian32 (const juce::uint8* p)
    {
        return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | (juce::uint32) p[3];
    }
}

bool readPngHeader (const void* pngData, size_t pngSize, int& width, int& height, juce::Image::PixelFormat& format)
{
    const auto* bytes = static_cast<const juce::uint8*> (pngData);
    constexpr size_t headerEnd = 8 + 8 + 13; // signature, IHDR length and type, IHDR body
    if (bytes == nullptr || pngSize < headerEnd + 4 || std::memcmp (bytes, pngSignature, sizeof (pngSignature)) != 0
        || std::memcmp (bytes + 12, "IHDR", 4) != 0)
        return false;

    const auto w = bigEndian32 (bytes + 16), h = bigEndian32 (bytes + 20);
    if (w == 0 || h == 0 || w > (juce::uint32) maxPictureSide || h > (juce::uint32) maxPictureSide)
        return false;

    // JUCE's decoder gives an alpha channel to the colour types with one and to any PNG with a
    // transparency chunk, which comes before the image data.
    const auto colourType = bytes[25];
    bool alpha = (colourType & 4) != 0;
    for (size_t at = headerEnd + 4; ! alpha && at + 8 <= pngSize;)
    {
        const auto length = (size_t) bigEndian32 (bytes + at);
        if (std::memcmp (bytes + at + 4, "IDAT", 4) == 0)
            break;
        alpha = std::memcmp (bytes + at + 4, "tRNS", 4) == 0;
        if (length > pngSize - at - 8)
            break;
        at += 8 + length + 4; // length and type, body, checksum
    }

    width = (int) w;
    height = (int) h;
    format = alpha ? juce::Image::ARGB : juce::Image::RGB;
    return true;
}

// The pixel data of a deferred picture: the PNG bytes, and the decoded pixels while the set holds
// them. Every way in to the pixels (reading, drawing onto, copying) goes through pixels().
class DeferredPixelData : public juce::ImagePixelData
{
public:
    DeferredPixelData (DecodedPictureSet::Shared::Ptr s, const void* data, size_t size, juce::Image::PixelFormat f, int w, int h)
        : juce::ImagePixelData (f, w, h), shared (std::move (s)), png (data), pngSize (size)
    {
    }

    ~DeferredPixelData() override
    {
        const juce::ScopedLock sl (shared->lock);
        auto& recent = shared->recent;
        recent.erase (std::remove (recent.begin(), recent.end(), this), recent.end());
        if (pinned)
            --shared->pinnedCount;
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
    {
        auto decodedPixels = pixels (mode != juce::Image::BitmapData::readOnly);
        decodedPixels.getPixelData()->initialiseBitmapData (bitmap, x, y, mode);
        bitmap.dataReleaser = std::make_unique<KeepPixels> (std::move (decodedPixels));
        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        auto context = pixels (true).getPixelData()->createLowLevelContext();
        sendDataChangeMessage();
        return context;
    }

    juce::ImagePixelData::Ptr clone() override
    {
        return pixels (false).createCopy().getPixelData();
    }

    std::unique_ptr<juce::ImageType> createType() const override
    {
        return std::make_unique<juce::SoftwareImageType>();
    }

    bool belongsTo (const DecodedPictureSet::Shared* set) const noexcept { return shared.get() == set; }

    // The decode of DecodedPictureSet::decodeAhead, on the set's thread. It decodes outside the
    // lock, so a paint meanwhile never waits for it; a paint that decoded the same picture first
    // wins and this decode is thrown away.
    void decodeAhead()
    {
        {
            const juce::ScopedLock sl (shared->lock);
            if (decoded.isValid())
                return;
        }
        auto image = decode();

        std::vector<juce::Image> dropped; // freed after the lock, once no reader holds them
        const juce::ScopedLock sl (shared->lock);
        if (decoded.isValid())
            return;
        decoded = std::move (image);
        ++shared->decodeCount;
        markRead (false, dropped);
    }

private:
    // The decoded pixels, decoded now when the set does not hold them.
    juce::Image pixels (bool forWriting)
    {
        std::vector<juce::Image> dropped; // freed after the lock, once no reader holds them
        const juce::ScopedLock sl (shared->lock);

        if (! decoded.isValid())
        {
            decoded = decode();
            ++shared->decodeCount;
        }
        markRead (forWriting, dropped);
        return decoded;
    }

    // Moves this picture to the front of the set's recent list, dropping the pixels of the
    // oldest beyond the limit into dropped. A writer pins them: what it draws must not be lost
    // to a drop and a fresh decode. Under the set's lock.
    void markRead (bool forWriting, std::vector<juce::Image>& dropped)
    {
        auto& recent = shared->recent;
        recent.erase (std::remove (recent.begin(), recent.end(), this), recent.end());
        if (forWriting && ! pinned)
        {
            pinned = true;
            ++shared->pinnedCount;
        }
        if (! pinned)
        {
            recent.insert (recent.begin(), this);
            while ((int) recent.size() > shared->maxHeld)
            {
                dropped.push_back (std::move (recent.back()->decoded));
                recent.pop_back();
            }
        }
    }

    // Always an image of the declared size and format: bytes that fail to decode give a blank
    // picture rather than a reader without pixels.
    juce::Image decode() const
    {
        auto image = juce::ImageFileFormat::loadFrom (png, pngSize);
        if (! image.isValid() || image.getWidth() != width || image.getHeight() != height)
            return juce::Image (pixelFormat, width, height, true, juce::SoftwareImageType());
        if (image.getFormat() != pixelFormat)
            image = image.convertedToFormat (pixelFormat);
        return image;
    }

    const DecodedPictureSet::Shared::Ptr shared;
    const void* const png;
    const size_t pngSize;
    juce::Image decoded; // under the set's lock
    bool pinned = false; // under the set's lock
};

// The set's own thread: decodes the pictures asked for ahead, newest request first, and sleeps
// while none waits.
class DecodedPictureSet::Decoder : public juce::Thread
{
public:
    explicit Decoder (Shared::Ptr s) : juce::Thread ("KlangmorPictureDecoder"), shared (std::move (s)) {}

    ~Decoder() override
    {
        signalThreadShouldExit();
        wake.signal();
        stopThread (2000);
    }

    void add (const juce::Image& picture)
    {
        {
            const juce::ScopedLock sl (queueLock);
            waiting.erase (std::remove (waiting.begin(), waiting.end(), picture), waiting.end());
            waiting.insert (waiting.begin(), picture);
            if ((int) waiting.size() > maxWaiting)
                waiting.resize ((size_t) maxWaiting);
        }
        wake.signal();
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            juce::Image next;
            {
                const juce::ScopedLock sl (queueLock);
                if (! waiting.empty())
                {
                    next = waiting.front();
                    waiting.erase (waiting.begin());
                }
            }
            if (! next.isValid())
            {
                wake.wait (-1);
                continue;
            }
            if (auto* data = dynamic_cast<DeferredPixelData*> (next.getPixelData()); data != nullptr && data->belongsTo (shared.get()))
                data->decodeAhead();
        }
    }

private:
    // Either side of the selection of two picture boxes.
    static constexpr int maxWaiting = 4;

    const Shared::Ptr shared;
    juce::CriticalSection queueLock;
    std::vector<juce::Image> waiting; // newest first, under queueLock
    juce::WaitableEvent wake;
};

DecodedPictureSet::DecodedPictureSet (int maxHeldToUse)
    : maxHeld (juce::jmax (1, maxHeldToUse)), shared (new Shared (maxHeldToUse))
{
}

DecodedPictureSet::~DecodedPictureSet() = default;

juce::Image DecodedPictureSet::makePicture (const void* pngData, size_t pngSize)
{
    int width = 0, height = 0;
    auto format = juce::Image::ARGB;
    if (! readPngHeader (pngData, pngSize, width, height, format))
        return {};
    return juce::Image (new DeferredPixelData (shared, pngData, pngSize, format, width, height));
}

void DecodedPictureSet::decodeAhead (const juce::Image& picture)
{
    auto* data = dynamic_cast<DeferredPixelData*> (picture.getPixelData());
    if (data == nullptr || ! data->belongsTo (shared.get()))
        return;
    {
        const juce::ScopedLock sl (shared->lock);
        if (std::find (shared->recent.begin(), shared->recent.end(), data) != shared->recent.end())
            return;
    }

    const juce::ScopedLock sl (decoderLock);
    if (decoder == nullptr)
    {
        decoder = std::make_unique<Decoder> (shared);
        decoder->startThread (juce::Thread::Priority::low);
    }
    decoder->add (picture);
}

int DecodedPictureSet::getHeldCount() const
{
    const juce::ScopedLock sl (shared->lock);
    return (int) shared->recent.size() + shared->pinnedCount;
}

int DecodedPictureSet::getDecodeCount() const
{
    const juce::ScopedLock sl (shared->lock);
    return shared->decodeCount;
}
} // namespace klangmor
