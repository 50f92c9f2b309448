// klangmor-render: loads a built VST3 as a host does, lists or sets its parameters and renders a
// file or a generated signal through it.

#include "AudioFiles.h"
#include "HostedEditor.h"
#include "PluginHost.h"
#include "TestSignals.h"
#include "X11Screen.h"

#include <iostream>

namespace
{
    // The defaults and limits in this text are typed by hand, so a change to the initialisers in
    // Options or to the checks in parse has to be repeated here. A closing parenthesis directly
    // followed by a double quote would end the raw string early.
    const char* const usage = R"(klangmor-render: run a VST3 build of Klangmor the way a host does.

Usage:
  klangmor-render [--plugin PATH] --list
  klangmor-render [--plugin PATH] [--set ID=VALUE]... [--text ID=TEXT]...
                  (--input FILE | --signal KIND [signal options])
                  [--rate HZ] [--block N] [--tail SECONDS] [--bits 16|24|32] --output FILE
  klangmor-render [--plugin PATH] [--set ID=VALUE]... [--text ID=TEXT]...
                  --screenshot FILE.png [--scale S] [--settle SECONDS] [--click X,Y]...
                  [--drag X1,Y1,X2,Y2]...
                  [--signal KIND [signal options]]

Plug-in:
  --plugin PATH      the .vst3 bundle (default: the one in this build tree)
  --list             print every parameter: index, id, default, current text
  --set ID=VALUE     set a parameter to a normalised value 0..1
  --text ID=TEXT     set a parameter from its text, e.g. --text "DriveType=Tape"
                     ID is the processor's id, the number the host sees, or #index

Input (one of):
  --input FILE       WAV, AIFF, FLAC or Ogg file (mono or stereo); resampled to --rate
                     when that is given and differs
  --signal KIND      impulse | sine | noise | pink | sweep | silence
    --freq HZ        sine frequency, sweep start (1000; sweep default 20)
    --to HZ          sweep end (20000)
    --level DBFS     peak level (-6)
    --seconds S      length (1.0)
    --channels 1|2   (2)
    --seed N         noise seed (1)

Rendering:
  --rate HZ          sample rate (48000, or the input file's rate)
  --block N          block size (512)
  --tail SECONDS     silence rendered after the input (0)
  --bits 16|24|32    output WAV sample format (32 = float, 32)
  --output FILE      WAV file to write (stereo)

Editor:
  --screenshot FILE  open the plug-in's editor on the current X display, as a host does, let it
                     settle and write what is on screen to a PNG file
  --scale S          ask for S times the editor's opening size, as a user resizing the host's
                     window would (1); the editor may keep to its own limits
  --settle SECONDS   how long the editor runs before the picture is taken (1)
  --click X,Y        a left click at (X, Y) of the editor as shown, before it settles; repeatable
  --drag X1,Y1,X2,Y2 a left-button drag from (X1, Y1) to (X2, Y2) of the editor; repeatable, and
                     mixed with --click in the order given
  --signal KIND      with --screenshot: played through the plug-in in real time, looped, while
                     the editor shows (so meters and spectrum displays have something to show)

The plug-in's reported latency is printed after loading ("latency: N samples").
Exit status: 0 on success, 1 on bad arguments or input, 2 when the plug-in fails to load.
)";

    // What the command line asked for. Some initial values mean "not given" and are settled later:
    // an empty File, a frequency of -1 and a rate of 0. The others are the real defaults.
    struct Options
    {
        juce::File plugin;
        bool list = false;
        juce::StringPairArray values, texts;
        // The order in which ids first appeared, which applyParameters follows, so that parameters
        // depending on each other are set in the order the user chose.
        juce::StringArray valueOrder, textOrder;
        juce::File input, output, screenshot;
        juce::String signal;
        // Clicks and drags in the order given; a click starts and ends at one point.
        struct Gesture
        {
            // In pixels from the editor's top left corner; takeScreenshot adds the place of the
            // editor in the host's window.
            juce::Point<int> from, to;
            bool isDrag = false;
        };
        juce::Array<Gesture> gestures;
        double frequency = -1.0, endFrequency = 20000.0, level = -6.0, seconds = 1.0, tail = 0.0;
        double rate = 0.0, scale = 1.0, settle = 1.0;
        int channels = 2, seed = 1, block = 512, bits = 32;
    };

    // Returns false so that a bool function can report and leave in one statement. Functions that
    // return an exit status write "return fail (...), 1", where the comma drops the false and
    // gives the status.
    bool fail (const juce::String& message)
    {
        std::cerr << "klangmor-render: " << message << "\n";
        return false;
    }

    bool parseNumber (const juce::String& text, double& value)
    {
        const auto trimmed = text.trim();

        // getDoubleValue reads as far as it can and ignores the rest, so "12abc" would pass as 12.
        // The character test stops that, along with words such as "nan" and "inf".
        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE"))
            return false;

        value = trimmed.getDoubleValue();
        return true;
    }

    // Works in two passes: the loop reads the options one by one, then the checks look at them
    // together, so options may come in any order. On failure the reason has been printed and
    // options may be partly filled.
    bool parse (int argc, char** argv, Options& options)
    {
        for (int i = 1; i < argc; ++i)
        {
            const juce::String arg (argv[i]);
            // Takes the following argument and moves the loop's own index past it, so a value is
            // not read again as an option. Whatever follows is taken, even if it starts with
            // dashes.
            auto next = [&] (juce::String& out)
            {
                if (i + 1 >= argc)
                    return fail (arg + " needs a value");
                out = juce::String::fromUTF8 (argv[++i]);
                return true;
            };
            auto number = [&] (double& out)
            {
                juce::String text;
                // Each half prints its own message: next for a missing value, fail for text that
                // is no number. Callers only need to return false.
                return next (text) && (parseNumber (text, out) || fail (arg + ": not a number: " + text));
            };
            auto whole = [&] (int& out)
            {
                double v = 0;
                if (! number (v))
                    return false;
                out = (int) v;
                // The cast drops the fraction and the comparison notices the loss: 512.5 becomes
                // 512, which differs, and is refused.
                return (double) out == v || fail (arg + " needs a whole number");
            };
            auto pair = [&] (juce::StringPairArray& into, juce::StringArray& order)
            {
                juce::String text;
                if (! next (text))
                    return false;
                if (! text.containsChar ('='))
                    return fail (arg + " needs ID=VALUE, got " + text);
                // Split at the first equals sign, so the text may hold more of them: "A=b=c" gives
                // the id "A" and the value "b=c". Spaces round the id are dropped, while the value
                // is kept as typed.
                const auto id = text.upToFirstOccurrenceOf ("=", false, false).trim();
                into.set (id, text.fromFirstOccurrenceOf ("=", false, false));
                // Giving an id again replaces its value but keeps its first place in the order.
                order.addIfNotAlreadyThere (id);
                return true;
            };

            juce::String text;

            // Help ends the program at once, whatever follows it and before JUCE is started. In
            // the branches below, file names are taken from the current folder; getChildFile
            // leaves an absolute path as it is.
            if (arg == "--help" || arg == "-h")         { std::cout << usage; std::exit (0); }
            else if (arg == "--plugin")                 { if (! next (text)) return false; options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (text); }
            else if (arg == "--list")                   options.list = true;
            else if (arg == "--set")                    { if (! pair (options.values, options.valueOrder)) return false; }
            else if (arg == "--text")                   { if (! pair (options.texts, options.textOrder)) return false; }
            else if (arg == "--input")                  { if (! next (text)) return false; options.input = juce::File::getCurrentWorkingDirectory().getChildFile (text); }
            else if (arg == "--output")                 { if (! next (text)) return false; options.output = juce::File::getCurrentWorkingDirectory().getChildFile (text); }
            else if (arg == "--screenshot")             { if (! next (text)) return false; options.screenshot = juce::File::getCurrentWorkingDirectory().getChildFile (text); }
            else if (arg == "--scale")                  { if (! number (options.scale)) return false; }
            else if (arg == "--settle")                 { if (! number (options.settle)) return false; }
            else if (arg == "--click" || arg == "--drag")
            {
                if (! next (text)) return false;
                const auto isDrag = arg == "--drag";
                const auto numbers = juce::StringArray::fromTokens (text, ",", "");
                // A click needs two numbers, a drag four. The separate test for emptiness is
                // needed because containsOnly is true for empty text, which would let "10,"
                // through. Minus signs and decimal points fail the digits test.
                bool wholePixels = numbers.size() == (isDrag ? 4 : 2);
                for (const auto& n : numbers)
                    wholePixels = wholePixels && n.trim().isNotEmpty() && n.trim().containsOnly ("0123456789");
                if (! wholePixels)
                    return fail (arg + (isDrag ? " takes X1,Y1,X2,Y2" : " takes X,Y") + " in whole pixels, not " + text);
                const juce::Point<int> from { numbers[0].trim().getIntValue(), numbers[1].trim().getIntValue() };
                // A click is stored with both ends at the same point, so every gesture has a valid
                // end.
                options.gestures.add ({ from, isDrag ? juce::Point<int> { numbers[2].trim().getIntValue(), numbers[3].trim().getIntValue() } : from,
                                        isDrag });
            }
            else if (arg == "--signal")                 { if (! next (options.signal)) return false; }
            else if (arg == "--freq")                   { if (! number (options.frequency)) return false; }
            else if (arg == "--to")                     { if (! number (options.endFrequency)) return false; }
            else if (arg == "--level")                  { if (! number (options.level)) return false; }
            else if (arg == "--seconds")                { if (! number (options.seconds)) return false; }
            else if (arg == "--tail")                   { if (! number (options.tail)) return false; }
            else if (arg == "--rate")                   { if (! number (options.rate)) return false; }
            else if (arg == "--channels")               { if (! whole (options.channels)) return false; }
            else if (arg == "--seed")                   { if (! whole (options.seed)) return false; }
            else if (arg == "--block")                  { if (! whole (options.block)) return false; }
            else if (arg == "--bits")                   { if (! whole (options.bits)) return false; }
            else return fail ("unknown option " + arg + " (see --help)");
        }

        // The default path is a macro set by the build, used only when --plugin was not given.
        if (options.plugin == juce::File())
            options.plugin = juce::File (KLANGMOR_DEFAULT_VST3);

        const auto screenshot = options.screenshot != juce::File();
        // A signal alone means a render to a file, but together with --screenshot it is only
        // played while the editor shows. An input file counts as rendering in both cases.
        const auto rendering = options.input != juce::File() || (options.signal.isNotEmpty() && ! screenshot);

        // --list is enough by itself. Combined with an input or a signal it still leads to a
        // render, so the later check for --output applies as well.
        if (! options.list && ! rendering && options.screenshot == juce::File())
            return fail ("nothing to do: give --list, --screenshot, or an input and --output (see --help)");
        // A --signal passes here, because rendering is false for a signal that accompanies a
        // screenshot.
        if (screenshot && (rendering || options.output != juce::File()))
            return fail ("--screenshot takes no input or output: run it on its own");
        if (! options.gestures.isEmpty() && ! screenshot)
            return fail ("--click and --drag need --screenshot");
        if (! (options.scale >= 0.25 && options.scale <= 4.0))
            return fail ("--scale must lie between 0.25 and 4");
        if (! (options.settle >= 0.0 && options.settle <= 60.0))
            return fail ("--settle must lie between 0 and 60 seconds");
        if (options.input != juce::File() && options.signal.isNotEmpty())
            return fail ("give either --input or --signal, not both");
        if (rendering && options.output == juce::File())
            return fail ("--output is missing");
        if (options.signal.isNotEmpty() && ! klangmor::host::signalKindFromName (options.signal))
            return fail ("unknown signal " + options.signal + " (impulse, sine, noise, sweep, silence)");
        // Zero stands for "not given", so an explicit --rate 0 also leaves the choice to run.
        if (options.rate != 0.0 && (options.rate < 8000.0 || options.rate > 768000.0))
            return fail ("--rate must lie between 8000 and 768000");
        // The upper bound is also the largest block the plug-in is prepared for, as run hands this
        // number to loading, prepare, render and playback alike.
        if (options.block < 1 || options.block > 65536)
            return fail ("--block must lie between 1 and 65536");
        if (options.seconds < 0.0 || options.seconds > 3600.0 || options.tail < 0.0 || options.tail > 3600.0)
            return fail ("--seconds and --tail must lie between 0 and 3600");
        if (options.channels != 1 && options.channels != 2)
            return fail ("--channels must be 1 or 2");
        if (options.bits != 16 && options.bits != 24 && options.bits != 32)
            return fail ("--bits must be 16, 24 or 32");
        return true;
    }

    // All --set values go in before any --text, whatever their order on the command line, so for a
    // parameter named in both the text wins. The first failure stops the work and leaves the
    // earlier changes in place.
    bool applyParameters (klangmor::host::HostedPlugin& plugin, const Options& options)
    {
        for (auto& id : options.valueOrder)
        {
            double value = 0;

            // The value is kept as text until now, so one that is not a number is reported only
            // after the plug-in has loaded.
            if (! parseNumber (options.values[id], value))
                return fail ("--set " + id + ": not a number: " + options.values[id]);

            if (auto result = plugin.setParameter (id, (float) value); result.failed())
                return fail (result.getErrorMessage());
        }

        for (auto& id : options.textOrder)
            if (auto result = plugin.setParameterText (id, options.texts[id]); result.failed())
                return fail (result.getErrorMessage());

        return true;
    }

    // Prints tab-separated columns. The list is the full one, with the wrapper's bypass marked, so
    // that the printed index is the one "#index" expects.
    void printParameters (const klangmor::host::HostedPlugin& plugin)
    {
        std::cout << "index\tid\tdefault\ttext\n";

        for (auto& p : plugin.getParameters())
            std::cout << p.index << "\t" << p.id << "\t" << juce::String (p.defaultValue, 6) << "\t" << p.text
                      << (p.addedByWrapper ? "\t(added by the VST3 client)" : "") << "\n";
    }

    // Plays a signal through the plug-in on a thread of its own, looped, block by block at the
    // pace of real time, as a host's audio thread does while the user looks at the editor.
    class Playback : private juce::Thread
    {
    public:
        // Keeps a reference to the signal, which therefore has to outlive this object. The plug-in
        // must already be prepared for at least this block size, since the thread calls
        // processBlock directly.
        Playback (klangmor::host::HostedPlugin& p, const juce::AudioBuffer<float>& signal, int blockSize)
            : juce::Thread ("klangmor-render playback"), plugin (p), input (signal), block (juce::jmax (1, blockSize))
        {
            // Started in the body, when every member is set, as run may begin at once. An empty
            // signal starts no thread; run would otherwise take a remainder by zero.
            if (input.getNumSamples() > 0)
                startThread (juce::Thread::Priority::high);
        }

        // Stops the thread before the members it uses go away. The request also wakes it from its
        // wait, so it need not sleep out the block.
        ~Playback() override { stopThread (2000); }

    private:
        void run() override
        {
            juce::AudioBuffer<float> buffer (2, block);
            // The time one block lasts: 512 samples at 48000 Hz are about 10.67 ms. The rate is
            // the prepared one, which is zero before prepare.
            const auto blockMs = 1000.0 * block / plugin.getSampleRate();
            auto due = juce::Time::getMillisecondCounterHiRes();
            int position = 0;

            while (! threadShouldExit())
            {
                // A mono signal goes to both sides. The remainder wraps inside a block, so the
                // loop has no gap and a signal shorter than a block simply repeats within it.
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample (channel, i, input.getSample (juce::jmin (channel, input.getNumChannels() - 1),
                                                                       (position + i) % input.getNumSamples()));
                // With 1000 samples and blocks of 512 the positions run 0, 512, 24, since 1024
                // leaves 24.
                position = (position + block) % input.getNumSamples();
                plugin.processBlock (buffer);

                // The deadline advances by the exact block length, not from the moment of waking,
                // so rounding the wait to whole milliseconds does not add up to drift.
                due += blockMs;
                const auto ahead = due - juce::Time::getMillisecondCounterHiRes();
                if (ahead > 0.0)
                    wait (juce::roundToInt (ahead));
                else
                    due = juce::Time::getMillisecondCounterHiRes(); // fell behind: no burst to catch up
            }
        }

        klangmor::host::HostedPlugin& plugin;
        const juce::AudioBuffer<float>& input;
        const int block;
    };

    // Opens the editor, resizes it, plays the gestures and takes the picture, in that order,
    // letting the editor settle between the steps. Returns the program's exit status. The signal
    // may be empty, and then nothing is played.
    int takeScreenshot (klangmor::host::HostedPlugin& plugin, const Options& options, const juce::AudioBuffer<float>& signal)
    {
        using namespace klangmor::host;

        juce::String error;
        auto editor = HostedEditor::open (plugin, error);

        if (editor == nullptr)
            return fail (error), 1;

        // The plug-in may still change its size just after opening. Waiting here makes the bounds
        // read below the opening size that --scale multiplies.
        editor->settle (100);

        if (! juce::approximatelyEqual (options.scale, 1.0))
        {
            const auto opening = editor->getEditorBounds();
            // An opening size of 800 by 600 with a scale of 1.5 asks for 1200 by 900. What the
            // plug-in makes of it shows only after the next settle.
            editor->requestSize (juce::roundToInt (opening.getWidth() * options.scale),
                                 juce::roundToInt (opening.getHeight() * options.scale));
            editor->settle (100);
        }

        // Clicks and drags land at the editor's own pixels, wherever the host's frame put it, once
        // the editor has finished opening (its pictures arrive a moment after the first paint).
        if (! options.gestures.isEmpty())
            editor->settle (1500);

        // Read after the resize and the waits, and once for all gestures: with an origin of (5,
        // 7), a click at 10,20 lands at (15, 27) in the window.
        const auto origin = editor->getEmbeddedBounds().getPosition();

        for (const auto& gesture : options.gestures)
        {
            const auto from = origin + gesture.from, to = origin + gesture.to;
            // The message names the point as the user typed it, without the origin added.
            if (gesture.isDrag ? ! editor->getWindow().drag (from.x, from.y, to.x, to.y)
                               : ! editor->getWindow().click (from.x, from.y))
                return fail ("could not " + juce::String (gesture.isDrag ? "drag from " : "click at ") + gesture.from.toString()), 1;
            // Gives the plug-in time to act on one gesture before the next, which may aim at
            // something the first one opened.
            editor->settle (100);
        }

        juce::Image image;
        juce::Rectangle<int> shown;
        double settledSeconds = 0.0;
        {
            // The inner scope sets how long the sound plays: the picture is taken while it still
            // runs, so meters are live, and the thread has stopped before the results are checked
            // and written.
            Playback playback (plugin, signal, options.block);
            const auto start = juce::Time::getMillisecondCounterHiRes();
            // The wait may last longer than asked, as settle also wants a steady size and gives up
            // after 5 seconds by default, or after the asked time where that is longer. The time
            // measured is what gets printed.
            editor->settle (juce::roundToInt (options.settle * 1000.0));
            settledSeconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
            // Used only for the message when the capture fails, where the image has no size to
            // report.
            shown = editor->getEditorBounds();
            image = editor->capture();
        }

        if (! image.isValid())
            return fail ("could not read the editor's " + juce::String (shown.getWidth()) + "x" + juce::String (shown.getHeight())
                         + " pixels from the screen: it must lie wholly on the screen"), 1;

        // As with the WAV file, the stream would otherwise add the new picture to the end of an
        // old one.
        options.screenshot.deleteFile();
        juce::FileOutputStream stream (options.screenshot);

        if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
            return fail ("cannot write " + options.screenshot.getFullPathName()), 1;

        std::cout << "editor " << image.getWidth() << "x" << image.getHeight() << " after settling for "
                  << juce::String (settledSeconds, 2) << " s, wrote " << options.screenshot.getFullPathName() << "\n";
        return 0;
    }

    // Does the whole job and returns the exit status. The input is read or generated before the
    // plug-in is loaded, so a bad file ends with 1 without the cost of loading. The plug-in is a
    // local here and is destroyed on return, while the session in main still exists.
    int run (const Options& options)
    {
        using namespace klangmor::host;

        juce::AudioBuffer<float> input;
        double inputRate = 0.0;

        if (options.input != juce::File())
        {
            if (auto result = readAudioFile (options.input, input, inputRate); result.failed())
                return fail (result.getErrorMessage()), 1;
        }

        // An explicit --rate wins, then the input file's rate, then 48000. A 44100 Hz file without
        // --rate is thus rendered at 44100 and not resampled.
        const auto rate = options.rate > 0.0 ? options.rate : (inputRate > 0.0 ? inputRate : 48000.0);

        if (options.input != juce::File())
        {
            input = resample (input, inputRate, rate);
        }
        else if (options.signal.isNotEmpty())
        {
            SignalSettings settings;
            // Dereferenced without a test because parse has already refused names that give no
            // kind.
            settings.kind = *signalKindFromName (options.signal);
            settings.sampleRate = rate;
            settings.numSamples = (int) std::llround (options.seconds * rate);
            settings.numChannels = options.channels;
            settings.levelDb = options.level;
            // A frequency that was not given, or is zero or negative, falls back to a default that
            // depends on the kind: 20 Hz for the start of a sweep, 1000 Hz otherwise.
            settings.frequencyHz = options.frequency > 0.0 ? options.frequency : (settings.kind == SignalKind::sweep ? 20.0 : 1000.0);
            settings.endFrequencyHz = options.endFrequency;
            settings.seed = options.seed;
            input = makeSignal (settings);
        }

        juce::String error;
        auto plugin = HostedPlugin::loadVST3 (options.plugin, rate, options.block, error);

        if (plugin == nullptr)
            return fail (error), 2;

        // Applied before prepare, so that the plug-in prepares with the chosen settings and the
        // first latency printed belongs to them.
        if (! applyParameters (*plugin, options))
            return 1;

        plugin->prepare (rate, options.block);
        std::cout << "latency: " << plugin->getLatencySamples() << " samples\n";

        if (options.list)
            printParameters (*plugin);

        // This has to come before the render: a signal given with a screenshot is only for
        // playback, and there is no output file for it.
        if (options.screenshot != juce::File())
            return takeScreenshot (*plugin, options, input);

        // Reached with neither input nor signal only when --list was the whole job. An input file
        // has at least one channel, so it goes on to the render even when it holds no samples.
        if (input.getNumChannels() == 0 && options.signal.isEmpty())
            return 0;

        const auto output = plugin->render (input, options.block, (int) std::llround (options.tail * rate));
        // Some processors only know their latency after the first blocks.
        std::cout << "latency after rendering: " << plugin->getLatencySamples() << " samples\n";

        // Written at the rate of the render, which may differ from the input file's. The plug-in's
        // result is stereo even for a mono input.
        if (auto result = writeWavFile (options.output, output, rate, options.bits); result.failed())
            return fail (result.getErrorMessage()), 1;

        std::cout << "wrote " << output.getNumSamples() << " samples at " << rate << " Hz to "
                  << options.output.getFullPathName() << "\n";
        return 0;
    }
}

int main (int argc, char** argv)
{
    Options options;

    // Bad arguments end the program before JUCE, the X setup or the plug-in is touched.
    if (! parse (argc, argv, options))
        return 1;

    // A host's own X error handler from the start: a bare X server has no window manager's atoms.
    klangmor::host::installQuietXErrorHandler();
    // Listing and rendering need no display; without one, the plug-in must not find a stranger's.
    klangmor::host::keepToolkitsFromGuessingADisplay();
    // Has to outlive every JUCE object made in run. The plug-in, the editor and its window are
    // locals of run and calls below it, so they are gone before the session closes.
    klangmor::host::HostSession session;
    return run (options);
}
