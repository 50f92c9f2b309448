#include "toolkit/skin/SharedData.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>

#include "files/EmbeddedFiles.h"

SharedData::SharedData() : juce::Thread ("KlangmorGraphicUpdate")
{
    loadImages();
}

SharedData::~SharedData()
{
    // A pass checks for the stop request between images, so this returns within one image's
    // decode; the pass never waits for the message thread, whichever thread destroys the store.
    stopThread (stopTimeoutMs);
}

std::array<juce::Image*, klangmor::skin::storeImageCount> SharedData::members() noexcept
{
    // The order of klangmor::skin::storeImages.
    return { &background, &bigKnobStrip, &smallKnobStrip, &threeWaySwitch, &noPicture,
             &switchOn, &switchOff, &phaseLit, &phaseDark, &powerSmallLit, &powerSmallDark,
             &settingsLit, &settingsDark, &closeLit, &closeDark, &powerLit, &powerDark,
             &backLit, &backDark, &forwardLit, &forwardDark, &wrenchButton };
}

juce::Image SharedData::decode (int index)
{
    const auto file = findEmbeddedFile (klangmor::skin::storeImages[index].file);
    if (file.data == nullptr)
        return {};
    return juce::ImageFileFormat::loadFrom (file.data, (size_t) file.size);
}

void SharedData::loadImages()
{
    auto targets = members();
    for (int i = 0; i < (int) targets.size(); ++i)
    {
        auto image = decode (i);
        const juce::ScopedLock sl (lock);
        std::swap (*targets[(size_t) i], image);
    }
    // The replaced pictures are released here, outside the lock.
}

float SharedData::limitContrast (float contrastAmount) noexcept
{
    return std::isfinite (contrastAmount) ? juce::jlimit (-contrastLimit, contrastLimit, contrastAmount) : 0.0f;
}

float SharedData::contrastFactor (float c) noexcept
{
    return (100.0f * c + 255.0f) * 259.0f / ((259.0f - 100.0f * c) * 255.0f);
}

juce::Image SharedData::applyBrightnessContrast (const juce::Image& image, float brightnessAmount, float contrastAmount)
{
    if (! image.isValid())
        return {};

    auto result = image.createCopy();
    const float factor = contrastFactor (limitContrast (contrastAmount));
    const float offset = 128.0f * (std::isfinite (brightnessAmount) ? brightnessAmount : 0.0f);

    // The formula depends on the channel value alone, so it is worked out once per value.
    juce::uint8 table[256];
    for (int channel = 0; channel < 256; ++channel)
    {
        const float v = ((float) channel - 128.0f) * factor + 128.0f + offset;
        table[channel] = v <= 0.0f ? (juce::uint8) 0 : (juce::uint8) std::min (v, 255.0f);
    }

    const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::readWrite);
    const auto format = result.getFormat();
    for (int y = 0; y < pixels.height; ++y)
    {
        auto* row = pixels.getLinePointer (y);
        if (format == juce::Image::RGB)
        {
            for (int x = 0; x < pixels.width; ++x)
            {
                auto& rgb = *reinterpret_cast<juce::PixelRGB*> (row + x * pixels.pixelStride);
                rgb.setARGB (255, table[rgb.getRed()], table[rgb.getGreen()], table[rgb.getBlue()]);
            }
        }
        else if (format == juce::Image::ARGB)
        {
            for (int x = 0; x < pixels.width; ++x)
            {
                auto& argb = *reinterpret_cast<juce::PixelARGB*> (row + x * pixels.pixelStride);
                const auto alpha = argb.getAlpha();
                if (alpha == 0)
                    continue;   // fully transparent stays transparent whatever the formula says
                if (alpha == 255)
                {
                    argb.setARGB (255, table[argb.getRed()], table[argb.getGreen()], table[argb.getBlue()]);
                    continue;
                }
                argb.unpremultiply();
                argb.setARGB (alpha, table[argb.getRed()], table[argb.getGreen()], table[argb.getBlue()]);
                argb.premultiply();
            }
        }
        // A single-channel image is a mask: alpha only, nothing to adjust.
    }
    return result;
}

bool SharedData::renderPass (float brightnessAmount, float contrastAmount)
{
    const bool adjust = brightnessAmount != 0.0f || contrastAmount != 0.0f;
    auto targets = members();
    for (int i = 0; i < (int) targets.size(); ++i)
    {
        if (threadShouldExit())
            return false;

        // Every pass starts from the embedded pixels, so adjustments never accumulate.
        auto image = decode (i);
        if (adjust && image.isValid())
            image = applyBrightnessContrast (image, brightnessAmount, contrastAmount);

        const juce::ScopedLock sl (lock);
        std::swap (*targets[(size_t) i], image);
    }

    const juce::ScopedLock sl (lock);
    ++completedPasses;
    return true;
}

void SharedData::setBrightnessContrast (float newBrightness, float newContrast, std::function<void()> callback)
{
    const bool threaded = callback != nullptr;
    bool startNeeded = false;
    {
        const juce::ScopedLock sl (lock);
        brightness = std::isfinite (newBrightness) ? newBrightness : 0.0f;
        contrast = limitContrast (newContrast);
        onRendered = callback;
        if (threaded)
            waitingCallbacks.push_back (std::move (callback));

        if (threadActive)
            rerunRequested = true;   // the running pass ends, then one more takes the newest values
        else if (threaded)
            startNeeded = threadActive = true;
    }

    if (startNeeded)
    {
        // The previous run has already cleared threadActive and is only returning; the thread
        // object cannot be started again before it has.
        waitForThreadToExit (stopTimeoutMs);
        startThread();
        return;
    }

    if (! threaded)
    {
        float b, c;
        {
            const juce::ScopedLock sl (lock);
            b = brightness;
            c = contrast;
        }
        const juce::ScopedLock pass (passLock);
        renderPass (b, c);
    }
}

void SharedData::run()
{
    for (;;)
    {
        float b, c;
        {
            const juce::ScopedLock sl (lock);
            b = brightness;
            c = contrast;
            rerunRequested = false;
        }

        bool finished;
        {
            const juce::ScopedLock pass (passLock);
            finished = renderPass (b, c);
        }

        std::vector<std::function<void()>> callbacks;
        {
            const juce::ScopedLock sl (lock);
            if (finished && rerunRequested && ! threadShouldExit())
                continue;
            threadActive = false;
            rerunRequested = false;
            callbacks.swap (waitingCallbacks);
        }

        if (finished)
            post (std::move (callbacks));
        return;
    }
}

void SharedData::post (std::vector<std::function<void()>> callbacks)
{
    if (callbacks.empty())
        return;

    // Posted, never waited for: the store may be destroyed on the message thread while this
    // thread runs, so it must not block on that thread. The callbacks are copied into the
    // message, which therefore does not refer to the store at all.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        juce::MessageManager::callAsync ([callbacks = std::move (callbacks)]
        {
            for (auto& callback : callbacks)
                callback();
        });
        return;
    }

    // No message loop in this process (a command-line host): nothing can be on screen, so the
    // callbacks run here.
    for (auto& callback : callbacks)
        callback();
}

juce::Image SharedData::copyOf (const juce::Image& member) const
{
    const juce::ScopedLock sl (lock);
    return member;
}

bool SharedData::isRendering() const
{
    const juce::ScopedLock sl (lock);
    return threadActive;
}

int SharedData::getCompletedPasses() const
{
    const juce::ScopedLock sl (lock);
    return completedPasses;
}
