// What a user meets when the plug-in's window first opens in a session, measured through the built
// VST3 as a host loads it, against JUCE's generic editor of the reference plug-in (as many
// parameters, nothing else) measured the same way in the same run. Every case runs in a fresh
// process of its own: a cold first open is the one a host's interface freezes for, and a warm
// figure taken after another open in the same process would hide it.
//
// The figures, per case (medians over the repetitions):
//   open ms       creating the editor, adding it to the host's window and showing it: the time
//                 the host's message thread is held at once (cpu: the thread's CPU time for it,
//                 which other programs on a loaded machine disturb less);
//   settled ms    the message thread's CPU time from the open until a second later, which takes
//                 in the first paints and whatever the editor left for after them;
//   open MB       resident memory the process gained from just before the open to that second;
//   reopen ms     the open again after closing, median of five, in the same process;
//   instance MB   resident memory a loaded instance adds to the host, over a process without it.
// Stepping: the loudspeaker picture box's right chevron clicked round all its items (every
// picture and the no-speaker item), a click every 150 ms, past the box's 100 ms debounce, with
// the pointer resting on the box first as a user's does (the chevrons show only under it): the
// message thread's CPU time for each step (the click, the parameter write and the repaint), and
// memory after the round over memory before the open.
//
// Run on an X display: xvfb-run -a -s "-screen 0 2560x1440x24" build/bench/bench_FirstOpenBench
// The scale 2 case opens at the window size a previous session stored (2060 x 920). To measure
// another build of the plug-in against the same reference: KLANGMOR_BENCH_VST3=path/Klangmor.vst3.

#include "PluginHost.h"
#include "X11Screen.h"
#include "tests/ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Figures = std::map<std::string, double>;
using testsupport::residentKilobytes;

double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

//==============================================================================
// The child's side: one case, its figures printed as "name=value" words on one line.

// A host's window with the plug-in's editor in it, opened and closed as a host does.
struct OpenEditor
{
    OpenEditor (klangmor::host::HostedPlugin& p, klangmor::host::X11HostWindow& w) : plugin (p), window (w)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto cpuStart = threadCpuMs();
        editor.reset (plugin.getInstance().createEditorIfNeeded());
        createMs = juce::Time::getMillisecondCounterHiRes() - start;
        if (editor != nullptr)
        {
            editor->setTopLeftPosition (0, 0);
            editor->addToDesktop (0, (void*) window.handle());
            editor->setVisible (true);
        }
        openMs = juce::Time::getMillisecondCounterHiRes() - start;
        openCpuMs = threadCpuMs() - cpuStart;
        klangmor::host::installQuietXErrorHandler();
        if (editor != nullptr)
            window.setSize (editor->getWidth(), editor->getHeight());
    }

    ~OpenEditor()
    {
        editor.reset();
        plugin.dispatchMessages (50);
        klangmor::host::installQuietXErrorHandler();
    }

    klangmor::host::HostedPlugin& plugin;
    klangmor::host::X11HostWindow& window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    double openMs = 0.0, openCpuMs = 0.0, createMs = 0.0;
};

constexpr int settleMs = 1000;

std::unique_ptr<klangmor::host::HostedPlugin> load (const juce::String& path)
{
    juce::String error;
    auto plugin = klangmor::host::HostedPlugin::loadVST3 (juce::File (path), 48000.0, 512, error);
    if (plugin == nullptr)
        std::fprintf (stderr, "cannot load %s: %s\n", path.toRawUTF8(), error.toRawUTF8());
    return plugin;
}

Figures runInstance (const juce::String& path)
{
    const double before = residentKilobytes();
    auto plugin = load (path);
    if (plugin == nullptr)
        return {};
    plugin->dispatchMessages (300);
    return { { "instance_kb", residentKilobytes() - before } };
}

Figures runOpen (const juce::String& path)
{
    auto plugin = load (path);
    if (plugin == nullptr)
        return {};
    klangmor::host::X11HostWindow window (1030, 460);
    if (! window.isValid())
        return {};
    plugin->dispatchMessages (300);

    Figures f;
    const double rssBefore = residentKilobytes();
    const double cpuBefore = threadCpuMs();
    {
        OpenEditor open (*plugin, window);
        if (open.editor == nullptr)
            return {};
        f["open_ms"] = open.openMs;
        f["open_cpu_ms"] = open.openCpuMs;
        f["create_ms"] = open.createMs;
        f["width"] = open.editor->getWidth();
        plugin->dispatchMessages (settleMs);
        f["settled_ms"] = threadCpuMs() - cpuBefore;
        f["open_kb"] = residentKilobytes() - rssBefore;
    }

    std::vector<double> reopens;
    for (int i = 0; i < 5; ++i)
    {
        plugin->dispatchMessages (100);
        OpenEditor open (*plugin, window);
        reopens.push_back (open.openMs);
        plugin->dispatchMessages (200);
    }
    f["reopen_ms"] = median (reopens);
    return f;
}

// Opens the editor, asks for twice its size as a user dragging the host's frame does, and waits
// for the editor to store the size, so the next session's first open comes up at that scale.
Figures runStoreScale (const juce::String& path)
{
    auto plugin = load (path);
    if (plugin == nullptr)
        return {};
    klangmor::host::X11HostWindow window (1030, 460);
    OpenEditor open (*plugin, window);
    if (open.editor == nullptr)
        return {};
    plugin->dispatchMessages (300);
    open.editor->setSize (2060, 920);
    window.setSize (2060, 920);
    plugin->dispatchMessages (2500);
    return { { "width", open.editor->getWidth() } };
}

Figures runStepping (const juce::String& path)
{
    auto plugin = load (path);
    if (plugin == nullptr)
        return {};
    klangmor::host::X11HostWindow window (1030, 460);
    plugin->dispatchMessages (300);
    auto* speakerType = plugin->findParameter ("SpeakerType");
    if (speakerType == nullptr)
        return {};

    const double rssBefore = residentKilobytes();
    OpenEditor open (*plugin, window);
    if (open.editor == nullptr)
        return {};
    plugin->dispatchMessages (settleMs);

    // The right half of the loudspeaker picture box (455, 89, 375, 170 on the design canvas)
    // steps to the next item.
    const auto scale = open.editor->getWidth() / 1030.0;
    const int x = juce::roundToInt ((455 + 375 * 3 / 4) * scale), y = juce::roundToInt ((89 + 85) * scale);

    if (! window.movePointer (x, y))
        return {};
    plugin->dispatchMessages (300);

    // The box's items: the 62 models in the box's order, then the no-speaker item.
    constexpr int steps = 63;
    std::vector<double> stepMs;
    std::vector<float> seen;
    for (int i = 0; i < steps; ++i)
    {
        const double cpu = threadCpuMs();
        if (! window.click (x, y))
            return {};
        plugin->dispatchMessages (150);
        stepMs.push_back (threadCpuMs() - cpu);
        const auto value = speakerType->getValue();
        if (std::find (seen.begin(), seen.end(), value) == seen.end())
            seen.push_back (value);
    }

    return { { "step_median_ms", median (stepMs) },
             { "step_max_ms", *std::max_element (stepMs.begin(), stepMs.end()) },
             { "distinct_items", (double) seen.size() },
             { "round_kb", residentKilobytes() - rssBefore } };
}

int runChild (const juce::String& mode, const juce::String& path)
{
    Figures f;
    {
        klangmor::host::installQuietXErrorHandler();
        klangmor::host::HostSession session;
        if (mode == "instance")       f = runInstance (path);
        else if (mode == "open")      f = runOpen (path);
        else if (mode == "store")     f = runStoreScale (path);
        else if (mode == "stepping")  f = runStepping (path);
    }
    if (f.empty())
        return 1;
    std::printf ("FIGURES");
    for (const auto& [name, value] : f)
        std::printf (" %s=%.3f", name.c_str(), value);
    std::printf ("\n");
    std::fflush (stdout);
    return 0;
}

//==============================================================================
// The parent's side: a fresh process per repetition, and the table of ratios at the end.

std::string self;

const char* plugin()
{
    static const std::string path = [] {
        const char* chosen = std::getenv ("KLANGMOR_BENCH_VST3");
        return std::string (chosen != nullptr && *chosen != 0 ? chosen : KLANGMOR_VST3);
    }();
    return path.c_str();
}

// A data folder of the bench's own per case, never the user's settings or presets.
std::string makeDataFolder()
{
    char pattern[] = "/tmp/klangmor-firstopen-XXXXXX";
    const char* made = mkdtemp (pattern);
    return made != nullptr ? std::string (made) : std::string ("/tmp");
}

Figures runInChild (const std::string& mode, const char* plugin, const std::string& dataFolder)
{
    const auto command = "XDG_DATA_HOME='" + dataFolder + "' '" + self + "' --child " + mode + " '" + plugin + "'";
    Figures f;
    if (FILE* pipe = popen (command.c_str(), "r"))
    {
        char line[4096];
        while (std::fgets (line, sizeof (line), pipe) != nullptr)
        {
            const std::string text (line);
            if (text.rfind ("FIGURES", 0) != 0)
                continue;
            for (const auto& word : juce::StringArray::fromTokens (juce::String (text.substr (7)), " \n", {}))
                if (word.contains ("="))
                    f[word.upToFirstOccurrenceOf ("=", false, false).toStdString()]
                        = word.fromFirstOccurrenceOf ("=", false, false).getDoubleValue();
        }
        pclose (pipe);
    }
    return f;
}

std::map<std::string, std::map<std::string, std::vector<double>>> results;

void record (benchmark::State& state, const std::string& name, const Figures& f, const char* timed)
{
    if (f.empty() || f.count (timed) == 0)
    {
        state.SkipWithError ("the case's process gave no figures (no display, or the plug-in did not load)");
        return;
    }
    state.SetIterationTime (f.at (timed) / 1000.0);
    for (const auto& [key, value] : f)
    {
        results[name][key].push_back (value);
        state.counters[key] = value;
    }
}

void runCase (benchmark::State& state, const char* name, const char* mode, const char* plugin, const char* timed,
              bool storedScale2 = false)
{
    static std::map<std::string, std::string> folders;
    auto& folder = folders[name];
    if (folder.empty())
    {
        folder = makeDataFolder();
        if (storedScale2 && runInChild ("store", plugin, folder)["width"] != 2060)
        {
            state.SkipWithError ("the editor did not store its doubled size");
            return;
        }
    }

    for (auto _ : state)
        record (state, name, runInChild (mode, plugin, folder), timed);
}

void BM_ReferenceInstance (benchmark::State& s) { runCase (s, "reference instance", "instance", KLANGMOR_REFERENCE_VST3, "instance_kb"); }
void BM_Instance (benchmark::State& s)          { runCase (s, "instance", "instance", plugin(), "instance_kb"); }
void BM_GenericEditorOpen (benchmark::State& s) { runCase (s, "generic editor", "open", KLANGMOR_REFERENCE_VST3, "open_ms"); }
void BM_FirstOpen (benchmark::State& s)         { runCase (s, "first open", "open", plugin(), "open_ms"); }
void BM_FirstOpenScale2 (benchmark::State& s)   { runCase (s, "first open at scale 2", "open", plugin(), "open_ms", true); }
void BM_StepSpeakerPictures (benchmark::State& s) { runCase (s, "stepping", "stepping", plugin(), "step_max_ms"); }

BENCHMARK (BM_ReferenceInstance)->Iterations (1)->Repetitions (3)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Instance)->Iterations (1)->Repetitions (3)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GenericEditorOpen)->Iterations (1)->Repetitions (5)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FirstOpen)->Iterations (1)->Repetitions (5)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FirstOpenScale2)->Iterations (1)->Repetitions (5)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_StepSpeakerPictures)->Iterations (1)->Repetitions (1)->UseManualTime()->Unit (benchmark::kMillisecond);

double medianOf (const std::string& name, const std::string& key)
{
    auto found = results.find (name);
    if (found == results.end() || found->second.count (key) == 0)
        return 0.0;
    return median (found->second.at (key));
}

void printTable()
{
    const auto ratio = [] (double value, double reference) { return reference > 0.0 ? value / reference : 0.0; };
    const std::string reference = "generic editor";

    std::printf ("\nFirst open, medians of fresh processes; x = over the generic editor of the reference plug-in\n");
    std::printf ("%-24s %9s %6s %8s %6s %11s %6s %9s %6s %10s %6s\n",
                 "case", "open ms", "x", "cpu ms", "x", "settled ms", "x", "open MB", "x", "reopen ms", "x");
    for (const auto* name : { "generic editor", "first open", "first open at scale 2" })
    {
        if (results.count (name) == 0)
            continue;
        const double open = medianOf (name, "open_ms"), cpu = medianOf (name, "open_cpu_ms");
        const double settled = medianOf (name, "settled_ms");
        const double mb = medianOf (name, "open_kb") / 1024.0, reopen = medianOf (name, "reopen_ms");
        std::printf ("%-24s %9.1f %6.1f %8.1f %6.1f %11.1f %6.1f %9.1f %6.1f %10.1f %6.1f\n", name,
                     open, ratio (open, medianOf (reference, "open_ms")),
                     cpu, ratio (cpu, medianOf (reference, "open_cpu_ms")),
                     settled, ratio (settled, medianOf (reference, "settled_ms")),
                     mb, ratio (mb, medianOf (reference, "open_kb") / 1024.0),
                     reopen, ratio (reopen, medianOf (reference, "reopen_ms")));
    }

    if (results.count ("instance") != 0 && results.count ("reference instance") != 0)
    {
        const double own = medianOf ("instance", "instance_kb") / 1024.0;
        const double empty = medianOf ("reference instance", "instance_kb") / 1024.0;
        std::printf ("\nInstance: %.1f MB resident, the reference plug-in %.1f MB: %+.1f MB over an empty plug-in\n",
                     own, empty, own - empty);
    }

    if (results.count ("stepping") != 0)
        std::printf ("\nStepping the loudspeaker pictures with the chevron (%.0f items): %.1f ms a step (median), "
                     "%.1f ms at most; %+.1f MB resident after the round over before the open\n",
                     medianOf ("stepping", "distinct_items"), medianOf ("stepping", "step_median_ms"),
                     medianOf ("stepping", "step_max_ms"), medianOf ("stepping", "round_kb") / 1024.0);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 4 && std::string (argv[1]) == "--child")
        return runChild (argv[2], argv[3]);

    char path[4096] = {};
    const auto length = readlink ("/proc/self/exe", path, sizeof (path) - 1);
    self = length > 0 ? std::string (path, (size_t) length) : std::string (argv[0]);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}
