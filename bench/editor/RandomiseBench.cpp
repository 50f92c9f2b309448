// The audio thread while the user hammers the randomise button: 100 clicks, each followed by the
// blocks that play while the model changes it started run out, with the loader threads and with
// inline loading. Reported as the worst block's time over the median block's of the same run.

#include <benchmark/benchmark.h>

#include "editor/locks/Randomiser.h"
#include "editor/menus/ModelMenus.h"
#include "processor/KlangmorAudioProcessor.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Every parameter the window shows, as the widget kind that shows it, with the model and noise
// menus filled as the window fills them.
struct Controls
{
    explicit Controls (KlangmorAudioProcessor& p)
    {
        const juce::Image strip (juce::Image::ARGB, 4, 4 * 129, true);
        for (int i = 0; i < ParamIndex::count; ++i)
        {
            auto* parameter = p.getParameterAt (i);
            const auto name = parameter->getName (50);
            if (name.contains ("EQ ") || i == ParamIndex::Snapshot || i == ParamIndex::Bypass || i == ParamIndex::SoftClip)
                continue;
            if (dynamic_cast<torvo::TorvoParameterBool*> (parameter) != nullptr)
            {
                auto* b = buttons.add (std::make_unique<torvo::TorvoButton>());
                b->setupWithParameter (parameter, {}, {}, 0, 0);
                widgets.buttons.add (b);
            }
            else if (auto* choice = dynamic_cast<torvo::TorvoParameterChoice*> (parameter); choice != nullptr && i != ParamIndex::NoiseEnvelope)
            {
                auto* b = boxes.add (std::make_unique<torvo::TorvoBox>());
                if (i == ParamIndex::SpeakerType)
                    ModelMenus::fillNameBox (*b, p.speakerModels, p.speakerCategories, ModelMenus::noSpeakerText);
                else if (i == ParamIndex::MicType)
                    ModelMenus::fillNameBox (*b, p.micModels, p.micCategories, ModelMenus::noMicText);
                else if (i == ParamIndex::NoiseType)
                    ModelMenus::fillNoiseBox (*b, p.noiseSamples, p.noiseCategories, choice->getNumChoices());
                else
                    for (int c = 0; c < choice->getNumChoices(); ++c)
                        b->addItemWithImage (choice->getChoices()[c], c + 1, {}, false);
                b->setup (parameter, 0, 0, 100, 25);
                widgets.boxes.add (b);
                if (i == ParamIndex::SpeakerType)
                    models.speakerName = b;
                if (i == ParamIndex::MicType)
                    models.micName = b;
            }
            else
            {
                auto* k = knobs.add (std::make_unique<torvo::TorvoKnob> (name));
                k->setup (parameter, strip, 129, 0, 0);
                k->setKnobRange (0.0, 1.0, i == ParamIndex::NoiseEnvelope ? 0.501 : 0.0);
                widgets.knobs.add (k);
            }
        }
        models.speakerModelCount = p.speakerModelCount;
        models.micModelCount = p.micModelCount;
    }

    juce::OwnedArray<torvo::TorvoKnob> knobs;
    juce::OwnedArray<torvo::TorvoButton> buttons;
    juce::OwnedArray<torvo::TorvoBox> boxes;
    ParameterLocks::Widgets widgets;
    Randomiser::ModelBoxes models;
};

void BM_RandomiseWorstBlock (benchmark::State& state)
{
    const bool inlineLoading = state.range (0) != 0;
    constexpr double rate = 48000.0;
    constexpr int block = 128;
    constexpr int clicks = 100;

    KlangmorAudioProcessor p;
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
    p.loadIRInAudioThread = inlineLoading;
    Controls controls (p);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    juce::Random noise (3);

    auto play = [&] (std::vector<double>& times) {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                buffer.setSample (c, i, noise.nextFloat() * 0.5f - 0.25f);
        const auto start = Clock::now();
        p.processBlock (buffer, midi);
        times.push_back (std::chrono::duration<double> (Clock::now() - start).count());
        // Blocks arrive in real time: the loader threads get their share in between.
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    };

    std::vector<double> warmUp;
    for (int b = 0; b < 200; ++b)
        play (warmUp);

    std::vector<double> times;
    for (auto _ : state)
    {
        times.clear();
        for (int click = 0; click < clicks; ++click)
        {
            Randomiser (click).randomise (controls.widgets, controls.models, *p.getParameterAt (ParamIndex::SoftClip));
            for (int b = 0; b < 400; ++b)
            {
                play (times);
                if (b > 8 && p.getSpeakerIRState() == 0 && p.getMicIRState() == 0)
                    break;
            }
        }
    }

    auto sorted = times;
    std::sort (sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double worst = sorted.back();
    state.counters["blocks"] = (double) times.size();
    state.counters["median_block_us"] = median * 1.0e6;
    state.counters["worst_block_us"] = worst * 1.0e6;
    state.counters["worst_x_median"] = worst / median;
    state.counters["worst_x_block_duration"] = worst / (block / rate);
}
} // namespace

BENCHMARK (BM_RandomiseWorstBlock)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);

// JUCE's GUI runtime lives exactly as long as the benchmarks: its shutdown must run before the
// program's static objects are destroyed.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
