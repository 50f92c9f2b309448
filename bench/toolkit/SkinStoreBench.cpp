// The skin store's work against a plain copy of the same pixels, timed in the same run: compare
// the "x reference" column (figures per pixel over all 22 skin images, about 4.7 megapixels).
//   BM_CopyPixels           the reference: every image's rows copied into a same-sized image
//   BM_BrightnessContrast   the adjustment of every image (table per channel value)
//   BM_PixelByPixel         the same formula through Image::getPixelAt / setPixelAt, as written
//   BM_DecodeStore          decoding every embedded PNG
//   BM_WholePass            a synchronous request: decode, adjust and replace every member

#include "BenchSupport.h"

#include "files/EmbeddedFiles.h"
#include "toolkit/skin/SharedData.h"

#include <cstring>

namespace
{
struct JuceRuntime
{
    juce::ScopedJuceInitialiser_GUI init;
};

juce::Image decode (int index)
{
    const auto file = findEmbeddedFile (klangmor::skin::storeImages[index].file);
    return juce::ImageFileFormat::loadFrom (file.data, (size_t) file.size);
}

const std::vector<juce::Image>& images()
{
    static JuceRuntime runtime;
    static const std::vector<juce::Image> decoded = []
    {
        std::vector<juce::Image> all;
        for (int i = 0; i < klangmor::skin::storeImageCount; ++i)
            all.push_back (decode (i));
        return all;
    }();
    return decoded;
}

double totalPixels()
{
    double n = 0.0;
    for (const auto& row : klangmor::skin::storeImages)
        n += (double) row.width * row.height;
    return n;
}

void BM_CopyPixels (benchmark::State& state)
{
    std::vector<juce::Image> targets;
    for (const auto& image : images())
        targets.emplace_back (image.getFormat(), image.getWidth(), image.getHeight(), false, juce::SoftwareImageType());
    for (auto _ : state)
    {
        for (size_t i = 0; i < targets.size(); ++i)
        {
            const juce::Image::BitmapData from (images()[i], juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData to (targets[i], juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < from.height; ++y)
                std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (from.width * from.pixelStride));
        }
        benchmark::ClobberMemory();
    }
}

void BM_BrightnessContrast (benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& image : images())
            benchmark::DoNotOptimize (SharedData::applyBrightnessContrast (image, 0.1f, 0.1f));
}

void BM_PixelByPixel (benchmark::State& state)
{
    const float factor = SharedData::contrastFactor (0.1f);
    const float offset = 128.0f * 0.1f;
    auto channel = [&] (juce::uint8 c)
    {
        const float v = ((float) c - 128.0f) * factor + 128.0f + offset;
        return v <= 0.0f ? (juce::uint8) 0 : (juce::uint8) std::min (v, 255.0f);
    };
    for (auto _ : state)
        for (const auto& image : images())
        {
            auto copy = image.createCopy();
            for (int y = 0; y < copy.getHeight(); ++y)
                for (int x = 0; x < copy.getWidth(); ++x)
                {
                    const auto c = copy.getPixelAt (x, y);
                    copy.setPixelAt (x, y, juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha()));
                }
            benchmark::DoNotOptimize (copy);
        }
}

void BM_DecodeStore (benchmark::State& state)
{
    images();
    for (auto _ : state)
        for (int i = 0; i < klangmor::skin::storeImageCount; ++i)
            benchmark::DoNotOptimize (decode (i));
}

void BM_WholePass (benchmark::State& state)
{
    images();
    juce::SharedResourcePointer<SharedData> store;
    for (auto _ : state)
        store->setBrightnessContrast (0.1f, 0.1f, {});
}
} // namespace

BENCHMARK (BM_CopyPixels);
BENCHMARK (BM_BrightnessContrast);
BENCHMARK (BM_PixelByPixel)->Iterations (3);
BENCHMARK (BM_DecodeStore);
BENCHMARK (BM_WholePass);

int main (int argc, char** argv)
{
    return bench::runWithRatios (argc, argv, "BM_CopyPixels", totalPixels());
}
