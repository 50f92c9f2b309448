// What the editor costs the message thread, against JUCE's generic editor of the same processor
// measured in the same run: opening up to the first complete paint, and one refresh tick with
// nothing changed (for the generic editor, one tick of every parameter control's timer). Compare
// the ratios, not the times across machines. Run on an X display (xvfb-run -a).

#include "BenchSupport.h"

#include "editor/KlangmorPluginWindow.h"
#include "editor/KlangmorProcessorEditor.h"
#include "processor/KlangmorAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
KlangmorAudioProcessor& sharedProcessor()
{
    static KlangmorAudioProcessor processor;
    return processor;
}

// Paints the whole editor once, the way its first frame on screen is painted.
void paintOnce (juce::Component& editor)
{
    auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    benchmark::DoNotOptimize (image.getPixelData());
}

void BM_GenericEditorOpen (benchmark::State& state)
{
    auto& processor = sharedProcessor();
    for (auto _ : state)
    {
        juce::GenericAudioProcessorEditor editor (processor);
        editor.setSize (1030, 460);
        paintOnce (editor);
    }
}

void BM_EditorOpen (benchmark::State& state)
{
    auto& processor = sharedProcessor();
    for (auto _ : state)
    {
        KlangmorProcessorEditor editor (processor);
        paintOnce (editor);
    }
}

void tickEveryTimer (juce::Component& c)
{
    if (auto* timer = dynamic_cast<juce::Timer*> (&c))
        timer->timerCallback();
    for (auto* child : c.getChildren())
        tickEveryTimer (*child);
}

void BM_GenericEditorIdleTick (benchmark::State& state)
{
    juce::GenericAudioProcessorEditor editor (sharedProcessor());
    editor.setSize (1030, 460);
    for (auto _ : state)
        tickEveryTimer (editor);
}

void BM_EditorIdleRefresh (benchmark::State& state)
{
    KlangmorProcessorEditor editor (sharedProcessor());
    auto* window = editor.getPluginWindow();
    window->refresh();
    for (auto _ : state)
        window->refresh();
}

// One frame of the whole window and of one EQ window (with a live spectrum behind its graph), both
// painted in software at twice the design size, as a 200 % editor without GPU painting draws them.
void BM_MainWindowFrame200 (benchmark::State& state)
{
    KlangmorProcessorEditor editor (sharedProcessor());
    auto* window = editor.getPluginWindow();
    for (auto _ : state)
    {
        auto image = window->createComponentSnapshot (window->getLocalBounds(), true, 2.0f);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

void BM_EqWindowFrame200 (benchmark::State& state)
{
    auto& processor = sharedProcessor();
    KlangmorProcessorEditor editor (processor);
    auto& eq = editor.getPluginWindow()->getEQWindow (true);
    eq.showAnimated();
    juce::AudioBuffer<float> noise (2, 4096);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    processor.speakerSpectrum().pushBuffer (noise, noise.getNumSamples());
    eq.getSpectroscope().tick();
    for (auto _ : state)
    {
        auto image = eq.createComponentSnapshot (eq.getLocalBounds(), true, 2.0f);
        benchmark::DoNotOptimize (image.getPixelData());
    }
    eq.hideAnimated();
}
} // namespace

BENCHMARK (BM_MainWindowFrame200)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EqWindowFrame200)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GenericEditorOpen)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorOpen)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GenericEditorIdleTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorIdleRefresh)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = bench::runWithRatios (argc, argv, "BM_GenericEditorOpen", 1.0);
    return result;
}
