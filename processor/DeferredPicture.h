#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

// Pictures that stay as their embedded PNG bytes until something reads their pixels.
//
// A model picture is about 1 MB of pixels and 30 kB of PNG, and an editor shows two of the 91 at a
// time, so decoding them all when the model boxes are filled froze the host for the better part of
// a second and held 90 MB for the life of the process. A deferred picture is a real juce::Image
// of the picture's size and format, cheap to copy and compare like any other, whose pixel data
// decodes the PNG when it is first drawn or read. The decoded pixels of the most recently read
// pictures are kept in a DecodedPictureSet shared by all its pictures; older ones are dropped
// and decoded again, to the same pixels, when they are next drawn. A picture is never altered
// after it is made, so whoever holds a copy keeps seeing what it always saw. A picture about to be
// drawn (the next one a picture box steps to) can be decoded ahead on the set's own thread, so
// drawing it then costs no decode.
//
// Threads: any. Decoding and dropping happen under the set's lock (a decode ahead decodes outside
// it and only stores the pixels under it), and every reader's pixels stay alive until its
// Image::BitmapData is gone, so a drop on one thread never pulls pixels from under a paint on
// another.
namespace klangmor
{
class DecodedPictureSet
{
public:
    // How many pictures' pixels are kept decoded at most, besides the ones being read right now.
    explicit DecodedPictureSet (int maxHeld);
    ~DecodedPictureSet();

    // An image of the PNG's size whose pixels are decoded on first read; an invalid Image when the
    // bytes do not start like a PNG. The bytes must outlive every copy of the image (embedded data).
    juce::Image makePicture (const void* pngData, size_t pngSize);

    // Decodes a picture of this set on the set's thread (started on the first call), where it
    // then counts as the most recently read. Nothing for a picture whose pixels are held, nor for
    // an image that is not one of this set's pictures. Only the latest few requests wait: older
    // ones are dropped, since the pictures they were for have been passed already.
    void decodeAhead (const juce::Image& picture);

    // Pictures of this set whose decoded pixels are held now.
    int getHeldCount() const;

    // Pictures decoded since the set was made (a picture dropped and drawn again counts twice).
    int getDecodeCount() const;

    const int maxHeld;

    struct Shared;

private:
    class Decoder;

    juce::ReferenceCountedObjectPtr<Shared> shared;
    juce::CriticalSection decoderLock;
    std::unique_ptr<Decoder> decoder; // made on the first decodeAhead, under decoderLock

    JUCE_DECLARE_NON_COPYABLE (DecodedPictureSet)
};

// The size and pixel format a PNG declares in its header, read without decoding it; false when
// the bytes are not a PNG. Any thread.
bool readPngHeader (const void* pngData, size_t pngSize, int& width, int& height, juce::Image::PixelFormat& format);
} // namespace klangmor
