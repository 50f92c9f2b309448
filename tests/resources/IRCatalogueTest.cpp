/*
 * Checks the speaker and microphone catalogues, the impulse responses and pictures embedded for
 * them, and the table that describes each model. The helpers build the catalogues and read the
 * table once, then pair each entry with its file name so that the tests can decode the file and
 * find its row. Spectra are compared on one shared third-octave grid, against the description and
 * between models. Later tests send the files through the convolution engine, run the generator
 * again and compare bytes, and check which models share a picture.
 */
#include "ResidentMemory.h"
#include "dsp/ConvolverEngine.h"
#include "files/EmbeddedFiles.h"
#include "processor/IRCatalogue.h"
#include "tools/irgen/ModelAcoustics.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <map>
#include <set>

namespace
{
namespace ac = klangmor::acoustics;

struct Catalogues
{
    juce::Array<IREntry> speakers, mics;
    juce::StringArray speakerCategories, micCategories;
};

// Builds the catalogues on the first call and returns the same object afterwards, so tests may
// keep pointers into it. The static picture pointer is declared first and so is destroyed last,
// and it keeps the shared cache alive between tests.
const Catalogues& catalogues()
{
    static juce::SharedResourcePointer<IRCatalogue::ModelPictureCache> pictures;
    static const Catalogues c = [] {
        Catalogues x;
        IRCatalogue::fillSpeakerCatalogue (x.speakers, x.speakerCategories, *pictures);
        IRCatalogue::fillMicCatalogue (x.mics, x.micCategories, *pictures);
        return x;
    }();
    return c;
}

// Parsed once and kept, so the row pointers that findModel returns stay valid for the whole run.
const std::vector<ac::ModelAcoustics>& modelTable()
{
    static const auto rows = ac::readModelTable (KLANGMOR_SOURCE_DIR "/resources/models.csv");
    return rows;
}

// Every model of both catalogues with the file behind it.
struct Model
{
    IREntry entry;
    juce::String file;
};

// Pairs by index: entry i belongs to the file name for index i. The 62 speakers come first and the
// 42 microphones after them, 104 in all.
std::vector<Model> allModels()
{
    std::vector<Model> models;
    for (int i = 0; i < catalogues().speakers.size(); ++i)
        models.push_back ({ catalogues().speakers[i], IRCatalogue::speakerImpulseFile (i) });
    for (int i = 0; i < catalogues().mics.size(); ++i)
        models.push_back ({ catalogues().mics[i], IRCatalogue::micImpulseFile (i) });
    return models;
}

// The samples together with the format as stored in the file, because reading turns everything
// into float and hides the original bit depth.
struct Decoded
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bits = 0;
    bool isFloat = false;
};

// Reads a WAV held in memory. The stream doesn't copy the bytes, so they have to outlive the call.
// The reader owns the stream, and the final true makes JUCE delete it when opening fails. On
// failure the result is false and out is unchanged.
bool decode (const void* data, size_t size, Decoded& out)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (data, size, false), true));
    if (reader == nullptr)
        return false;
    out.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&out.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    out.sampleRate = reader->sampleRate;
    out.bits = (int) reader->bitsPerSample;
    out.isFloat = reader->usesFloatingPointData;
    return true;
}

// The plain sum of squares, not divided by the length, because the engine's normalisation is based
// on total energy.
double channelEnergy (const juce::AudioBuffer<float>& b, int ch)
{
    double e = 0.0;
    for (int i = 0; i < b.getNumSamples(); ++i)
        e += (double) b.getSample (ch, i) * b.getSample (ch, i);
    return e;
}

// Third-octave levels of a decoded channel and of the description's own curve, on one grid.
struct Response
{
    std::vector<double> measuredDb, designDb;
};

// The grid made for 44100 Hz also serves the 48000 Hz files, so index i means the same frequency
// in each curve and curves can be subtracted point by point.
const std::vector<double>& analysisGrid()
{
    static const auto f = ac::analysisFrequencies (44100.0); // common to both file rates
    return f;
}

// Puts the file and its description through the same third-octave averaging, so their differences
// come from the content and not from the method. Only the first channel is measured, including for
// stereo files.
Response responseOf (const Decoded& d, const ac::ModelAcoustics& m)
{
    std::vector<double> x ((size_t) d.samples.getNumSamples());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = d.samples.getSample (0, (int) i);
    // Filled in by powerSpectrum with the transform length used. Bin k then lies at k * rate / n
    // Hz; with n at 65536 and 44100 Hz, bin 100 is about 67.3 Hz.
    size_t n = 0;
    const auto power = ac::powerSpectrum (x, 65536, n);
    std::vector<double> design (power.size());
    for (size_t k = 0; k < design.size(); ++k)
    {
        // Evaluates the described curve at the frequency of each measured bin and squares it,
        // since the measured spectrum holds power and the design function returns magnitude.
        const double mag = ac::designMagnitude (m, (double) k * d.sampleRate / (double) n);
        design[k] = mag * mag;
    }

    Response r;
    for (double f : analysisGrid())
    {
        r.measuredDb.push_back (ac::thirdOctaveDb (power, n, d.sampleRate, f));
        r.designDb.push_back (ac::thirdOctaveDb (design, n, d.sampleRate, f));
    }
    return r;
}
} // namespace

//==============================================================================
TEST (IRCatalogue, CountsCategoriesAndNumbering)
{
    const auto& c = catalogues();
    ASSERT_EQ (c.speakers.size(), IRCatalogue::speakerModelCount);
    ASSERT_EQ (c.mics.size(), IRCatalogue::micModelCount);
    EXPECT_EQ (c.speakerCategories, juce::StringArray ({ "Cabinets", "Devices", "Phones", "Radios", "Klangmor", "Toys" }));
    EXPECT_EQ (c.micCategories, juce::StringArray ({ "Condensers", "Dynamics", "Misc", "Phones", "Ribbons" }));

    for (int i = 0; i < c.speakers.size(); ++i)
    {
        // Numbers count from 1 while the arrays count from 0, so entry 0 must carry number 1.
        EXPECT_EQ (c.speakers[i].number, i + 1);
        EXPECT_TRUE (c.speakerCategories.contains (c.speakers[i].category)) << c.speakers[i].name;
    }
    for (int i = 0; i < c.mics.size(); ++i)
    {
        EXPECT_EQ (c.mics[i].number, i + 1);
        // The last two carry the singular "Condenser"; the menus file them with the condensers.
        const bool singular = i >= 40 && c.mics[i].category == "Condenser";
        EXPECT_TRUE (singular || c.micCategories.contains (c.mics[i].category)) << c.mics[i].name;
    }
    EXPECT_EQ (c.mics[40].category, "Condenser");
    EXPECT_EQ (c.mics[41].category, "Condenser");
}

// Samples rows from the start, middle and end of both catalogues. A row inserted or moved shifts
// the numbers behind it and shows up here.
TEST (IRCatalogue, RowsInCatalogueOrder)
{
    struct Case { bool speaker; int number; const char* name; const char* category; float gain; };
    const Case cases[] = {
        { true, 1, "Davori", "Cabinets", 1.0f },           { true, 5, "Twin", "Cabinets", 1.3f },
        { true, 7, "Electronic Organ", "Devices", 0.4f },  { true, 18, "Wurlitzer", "Devices", 0.69f },
        { true, 26, "Telephone Dialler", "Phones", 2.0f }, { true, 27, "Model One", "Radios", 1.75f },
        { true, 28, "Radio 1", "Radios", 0.55f },          { true, 45, "Speaker (oval)", "Klangmor", 0.98f },
        { true, 51, "Computer II", "Devices", 1.0f },      { true, 62, "Synthi", "Devices", 1.1f },
        { false, 1, "S-25", "Condensers", 1.0f },          { false, 6, "Dynamics Instrument", "Dynamics", 0.88f },
        { false, 17, "Subkick", "Misc", 0.65f },           { false, 26, "EMI / HMV", "Ribbons", 1.0f },
        { false, 35, "T28", "Dynamics", 1.085f },          { false, 42, "Lavalier", "Condenser", 0.98f },
    };
    for (auto& k : cases)
    {
        const auto& e = (k.speaker ? catalogues().speakers : catalogues().mics)[k.number - 1];
        EXPECT_EQ (e.name, k.name);
        EXPECT_EQ (e.category, k.category) << k.name;
        EXPECT_EQ (e.gain, k.gain) << k.name; // the float nearest the decimal, exactly
    }
}

// The lists have fixed lengths of 78 and 61, so the 62 speakers are followed by 16 times "none"
// and the 42 microphones by 19.
TEST (IRCatalogue, ChoiceListsPadWithNone)
{
    const auto speaker = IRCatalogue::speakerTypeChoices();
    const auto mic = IRCatalogue::micTypeChoices();
    ASSERT_EQ (speaker.size(), 78);
    ASSERT_EQ (mic.size(), 61);
    for (int i = 0; i < 62; ++i)
        EXPECT_EQ (speaker[i], catalogues().speakers[i].name);
    for (int i = 62; i < 78; ++i)
        EXPECT_EQ (speaker[i], "none");
    for (int i = 0; i < 42; ++i)
        EXPECT_EQ (mic[i], catalogues().mics[i].name);
    for (int i = 42; i < 61; ++i)
        EXPECT_EQ (mic[i], "none");

    // A catalogue as long as the padded list still gets its one trailing "none".
    juce::StringArray many;
    // 80 names exceed the padded length of 78; none may be cut off, and one "none" follows, which
    // makes 81. An empty list is the other extreme and gives 78 fillers.
    for (int i = 0; i < 80; ++i)
        many.add ("m" + juce::String (i));
    const auto long_ = IRCatalogue::makeTypeChoices (many, 78);
    EXPECT_EQ (long_.size(), 81);
    EXPECT_EQ (long_[79], "m79");
    EXPECT_EQ (long_[80], "none");
    EXPECT_EQ (IRCatalogue::makeTypeChoices ({}, 78).size(), 78);
}

//==============================================================================
TEST (IRResources, EveryModelHasItsOwnDecodableFileInTheDescribedFormat)
{
    // Two models sharing a file name or a data pointer would leave these sets smaller than the 104
    // models checked at the end.
    std::set<juce::String> files;
    std::set<const char*> data;
    std::set<int> channelCounts, rates, bitDepths;
    int beyondTwoTailBlocks = 0;

    for (auto& [entry, file] : allModels())
    {
        SCOPED_TRACE (entry.name + " / " + file);
        ASSERT_NE (entry.irData, nullptr);
        files.insert (file);
        data.insert (entry.irData);

        const auto* row = ac::findModel (modelTable(), file.toStdString());
        ASSERT_NE (row, nullptr) << "no description row";

        Decoded d;
        ASSERT_TRUE (decode (entry.irData, (size_t) entry.irSize, d));
        EXPECT_EQ (d.samples.getNumChannels(), row->channels);
        EXPECT_EQ ((int) d.sampleRate, row->sampleRate);
        EXPECT_EQ (d.bits, row->bits);
        // The 32-bit files hold floating-point samples, the 16-bit and 24-bit ones integers.
        EXPECT_EQ (d.isFloat, row->bits == 32);
        EXPECT_EQ (d.samples.getNumSamples(), row->lengthSamples());

        const double seconds = d.samples.getNumSamples() / d.sampleRate;
        // The small margin keeps a file of exactly 20 ms or 1.5 s from failing through rounding in
        // the division.
        EXPECT_GE (seconds, 0.02 - 1e-9);
        EXPECT_LE (seconds, 1.5 + 1e-9);

        // The engine scales by 1/sqrt(energy) clamped to [0.005, 2]; staying well inside keeps
        // the clamp idle so the catalogue gain alone sets the level.
        for (int ch = 0; ch < d.samples.getNumChannels(); ++ch)
        {
            // The gain the engine would choose. A margin of 1.5 on both limits allows 0.0075 to
            // about 1.33, which corresponds to an energy between about 0.56 and 17800.
            const double g = 1.0 / std::sqrt (channelEnergy (d.samples, ch));
            EXPECT_GT (g, 0.005 * 1.5);
            EXPECT_LT (g, 2.0 / 1.5);
        }

        channelCounts.insert (row->channels);
        rates.insert (row->sampleRate);
        bitDepths.insert (row->bits);
        if (d.samples.getNumSamples() > 2 * 8192)
            ++beyondTwoTailBlocks;
    }

    EXPECT_EQ (files.size(), 104u);
    EXPECT_EQ (data.size(), 104u);
    // The formats found must be exactly these, so the set can't quietly lose a channel count, rate
    // or bit depth that the decoding relies on being tested with.
    EXPECT_EQ (channelCounts, (std::set<int> { 1, 2 }));
    EXPECT_EQ (rates, (std::set<int> { 44100, 48000 }));
    EXPECT_EQ (bitDepths, (std::set<int> { 16, 24, 32 }));
    EXPECT_GE (beyondTwoTailBlocks, 5); // long enough to reach the convolvers' background stage
}

TEST (IRResources, EveryDescribedFileIsEmbeddedAndMissingNamesAreEmpty)
{
    int speakerFiles = 0, micFiles = 0;
    for (auto& row : modelTable())
    {
        const auto f = findEmbeddedFile (row.file);
        EXPECT_NE (f.data, nullptr) << row.file;
        // rfind with position 0 matches only at the start of the name. The comparison gives 0 or
        // 1, which is added as a count.
        speakerFiles += row.file.rfind ("KLM_", 0) == 0;
        micFiles += row.file.rfind ("MIC_", 0) == 0;
    }
    EXPECT_EQ (speakerFiles, 63); // 62 models and the one spare
    EXPECT_EQ (micFiles, 42);

    // A name that isn't embedded must give a null pointer and size 0; callers can then test the
    // pointer.
    const auto missing = findEmbeddedFile ("KLM_NoSuchModel.wav");
    EXPECT_EQ (missing.data, nullptr);
    EXPECT_EQ (missing.size, 0);
}

// The size follows from the format: a 44-byte header and 22 mono samples of 3 bytes each make 110.
TEST (IRResources, DiracIsTheCanonical110ByteFile)
{
    const auto f = findEmbeddedFile ("dirac.wav");
    ASSERT_NE (f.data, nullptr);
    ASSERT_EQ (f.size, 110);
    Decoded d;
    ASSERT_TRUE (decode (f.data, (size_t) f.size, d));
    EXPECT_EQ (d.samples.getNumChannels(), 1);
    EXPECT_EQ (d.samples.getNumSamples(), 22);
    EXPECT_EQ (d.sampleRate, 44100.0);
    EXPECT_EQ (d.bits, 24);
    // The largest positive 24-bit sample is 8388607 / 8388608, just below 1, so an exact
    // comparison with 1 would fail.
    EXPECT_NEAR (d.samples.getSample (0, 0), 1.0f, 1.0e-6f);
    for (int i = 1; i < 22; ++i)
        EXPECT_EQ (d.samples.getSample (0, i), 0.0f);
}

// Each file's measured band against its description: the lowest and highest frequency where
// the third-octave level comes within 10 dB of the band's median level must lie within a third
// of an octave of the same edges of the description's own curve (which includes its
// resonances); the resonant tails and each unit's ripple have to leave the band where it was.
TEST (IRResources, MeasuredBandFollowsTheDescription)
{
    constexpr double dropDb = 10.0;
    constexpr double toleranceOctaves = 1.0 / 3.0;
    // These names only choose which bands are printed for reading; every model is checked.
    const std::set<juce::String> reported { "Marsha", "Telephone 1960", "Smartphone 1", "PA Horn", "Radio 1",
                                            "Subkick", "S-25", "Amperite RA", "Telephone Dialler", "Electronic Organ" };

    for (auto& [entry, file] : allModels())
    {
        SCOPED_TRACE (entry.name + " / " + file);
        const auto& row = *ac::findModel (modelTable(), file.toStdString());
        Decoded d;
        ASSERT_TRUE (decode (entry.irData, (size_t) entry.irSize, d));
        const auto r = responseOf (d, row);
        // Both curves are measured with the same row limits and the same drop, so a fault common
        // to both cancels out and only a difference between file and description remains.
        const auto measured = ac::measureBand (analysisGrid(), r.measuredDb, row.lowHz, row.highHz, dropDb);
        const auto design = ac::measureBand (analysisGrid(), r.designDb, row.lowHz, row.highHz, dropDb);

        // The distance in octaves is the same for edges above and below. With 100 Hz described,
        // one third of an octave allows about 79 to 126 Hz.
        EXPECT_LE (std::abs (std::log2 (measured.lowHz / design.lowHz)), toleranceOctaves)
            << "low edge " << measured.lowHz << " Hz, described " << design.lowHz << " Hz";
        EXPECT_LE (std::abs (std::log2 (measured.highHz / design.highHz)), toleranceOctaves)
            << "high edge " << measured.highHz << " Hz, described " << design.highHz << " Hz";

        // "Telephone 1960" is in both catalogues; the file prefix limits the printed line to the
        // speaker.
        if (reported.count (entry.name) != 0 && (file.startsWith ("KLM_") || entry.name != "Telephone 1960"))
            std::printf ("  %-20s %-30s band %6.0f .. %6.0f Hz (described %6.0f .. %6.0f Hz), length %4.0f ms\n",
                         entry.name.toRawUTF8(), file.toRawUTF8(), measured.lowHz, measured.highHz,
                         design.lowHz, design.highHz, 1000.0 * d.samples.getNumSamples() / d.sampleRate);
    }
}

// What kind of device each model is, independently of the tables: a guitar cabinet stops below
// 100 Hz and above about 6 kHz, a telephone keeps to its narrow band, a sub-kick has nothing but
// low end, a condenser reaches the top of the range. Edges as above (10 dB under the median).
TEST (IRResources, ModelsCoverTheBandOfTheirKindOfDevice)
{
    // Lower and upper limits for each band edge. They are written out here and not read from the
    // table, so a mistake in the table that the generator follows faithfully is still caught.
    struct Case { bool speaker; const char* name; double lowMin, lowMax, highMin, highMax; };
    const Case cases[] = {
        { true, "Marsha", 45, 100, 4000, 7000 },            { true, "Meza", 45, 100, 4000, 7500 },
        { true, "Smartphone 1", 250, 500, 7000, 13000 },    { true, "Telephone 1960", 200, 400, 3000, 4500 },
        { true, "PA Horn", 350, 600, 3500, 5500 },          { true, "Megaphone 1", 400, 700, 3300, 5000 },
        { true, "Piezo 3", 1200, 2500, 8000, 14000 },       { true, "Radio 1", 60, 200, 3500, 6500 },
        { false, "S-25", 20, 30, 15000, 20000 },            { false, "Subkick", 20, 30, 100, 250 },
        { false, "Telephone 1960", 200, 400, 3000, 4500 },  { false, "Amperite RA", 20, 50, 6000, 12000 },
        { false, "Dynamics Vocal", 40, 100, 9000, 17000 },  { false, "Piezo 1", 500, 1000, 6500, 11000 },
    };
    for (auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        const auto& list = k.speaker ? catalogues().speakers : catalogues().mics;
        // The index is needed, not only the entry, because the file name is looked up by position.
        // The speaker flag decides which catalogue to search, since some names occur in both.
        int index = -1;
        for (int i = 0; i < list.size(); ++i)
            if (list[i].name == k.name)
                index = i;
        ASSERT_GE (index, 0);
        const auto file = k.speaker ? IRCatalogue::speakerImpulseFile (index) : IRCatalogue::micImpulseFile (index);
        const auto& row = *ac::findModel (modelTable(), file.toStdString());
        Decoded d;
        ASSERT_TRUE (decode (list[index].irData, (size_t) list[index].irSize, d));
        const auto band = ac::measureBand (analysisGrid(), responseOf (d, row).measuredDb, row.lowHz, row.highHz, 10.0);
        EXPECT_GE (band.lowHz, k.lowMin);
        EXPECT_LE (band.lowHz, k.lowMax);
        EXPECT_GE (band.highHz, k.highMin);
        EXPECT_LE (band.highHz, k.highMax);
    }
}

// No two models may sound alike: each pair differs by at least 1.5 dB somewhere in its
// level-aligned third-octave response.
TEST (IRResources, NoTwoModelsAreTheSame)
{
    // One level-aligned curve per model, with the file name added to tell equal model names apart
    // in failure messages.
    struct Curve { juce::String name; std::vector<double> db; };
    std::vector<Curve> curves;
    for (auto& [entry, file] : allModels())
    {
        Decoded d;
        ASSERT_TRUE (decode (entry.irData, (size_t) entry.irSize, d));
        const auto& row = *ac::findModel (modelTable(), file.toStdString());
        auto db = responseOf (d, row).measuredDb;
        // nth_element reorders its input, so the median is taken from a copy and db keeps its
        // frequency order.
        auto sorted = db;
        std::nth_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
        const double median = sorted[sorted.size() / 2];
        // Subtracting the median removes the overall level. A copy of another model that is merely
        // 6 dB quieter ends up with the same curve and fails below.
        for (auto& v : db)
            v -= median;
        curves.push_back ({ entry.name + " (" + file + ")", db });
    }

    // j starts behind i, so each pair is compared once and no model with itself: 5356 pairs for
    // 104 models.
    for (size_t i = 0; i < curves.size(); ++i)
        for (size_t j = i + 1; j < curves.size(); ++j)
        {
            // The largest difference at one frequency decides. Two curves 1.4 dB apart everywhere
            // fail, while 1.6 dB in a single band is enough to pass.
            double maxDiff = 0.0;
            for (size_t k = 0; k < curves[i].db.size(); ++k)
                maxDiff = std::max (maxDiff, std::abs (curves[i].db[k] - curves[j].db[k]));
            EXPECT_GE (maxDiff, 1.5) << curves[i].name << " vs " << curves[j].name;
        }
}

//==============================================================================
// Every model through the convolution engine the way the loaders call it: at the file's own rate
// the engine's normalisation leaves unit energy, so an impulse comes out with the energy of irGain².
TEST (IRResources, EveryModelLoadsThroughTheEngine)
{
    constexpr int blockSize = 512;
    constexpr float irGain = 0.5f;
    // One engine takes all the models in turn, so loading a new response over an earlier one, with
    // changing lengths, rates and channel counts, is tested as well.
    torvo::ConvolverEngine engine;

    for (auto& [entry, file] : allModels())
    {
        SCOPED_TRACE (entry.name + " / " + file);
        Decoded d;
        ASSERT_TRUE (decode (entry.irData, (size_t) entry.irSize, d));
        ASSERT_TRUE (engine.loadImpulseResponse (entry.irData, (size_t) entry.irSize, d.sampleRate, blockSize,
                                                 -1.0f, irGain, 0.5f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.5f));
        ASSERT_TRUE (engine.loaded.load());
        EXPECT_GT (engine.getNormalisationGain(), 0.005 * 1.5);
        EXPECT_LT (engine.getNormalisationGain(), 2.0 / 1.5);

        juce::AudioBuffer<float> block (2, blockSize);
        double energy[2] = { 0.0, 0.0 };
        // The division drops the remainder, so one extra block covers the rest of the response and
        // another leaves room behind it. 882 samples give 1 + 2 = 3 blocks, or 1536 samples.
        const int blocks = d.samples.getNumSamples() / blockSize + 2;
        for (int b = 0; b < blocks; ++b)
        {
            // processBlock writes its output into the same buffer, so without clearing, the output
            // of one block would become the input of the next.
            block.clear();
            if (b == 0)
            {
                // A single 1 in each channel in the first block only; everything that comes out
                // afterwards is the loaded response.
                block.setSample (0, 0, 1.0f);
                block.setSample (1, 0, 1.0f);
            }
            engine.processBlock (block, blockSize);
            for (int ch = 0; ch < 2; ++ch)
                energy[ch] += channelEnergy (block, ch);
        }
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (energy[ch], irGain * irGain, 0.02) << "channel " << ch;
    }
}

// With the dirac loaded, what the user hears at the catalogue level is the signal times the
// model's catalogue gain. irGain 1 here; the plug-in's irGain 0.5 halves every model alike.
TEST (IRResources, DiracThroughTheEngineGivesTheCatalogueGain)
{
    struct Case { const char* name; double expectedGain; };
    const Case cases[] = { { "Telephone Dialler", 2.0 }, { "Electronic Organ", 0.4 }, { "Twin", 1.3 } };

    constexpr int blockSize = 256;
    const auto dirac = findEmbeddedFile ("dirac.wav");
    torvo::ConvolverEngine engine;
    // Loaded once for all the cases. Only the gain applied after the engine differs between them,
    // so a wrong level can be traced to the catalogue gain or the engine's normalisation.
    ASSERT_TRUE (engine.loadImpulseResponse (dirac.data, (size_t) dirac.size, 44100.0, blockSize,
                                             -1.0f, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.5f));

    for (auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        const IREntry* entry = nullptr;
        for (auto& e : catalogues().speakers)
            if (e.name == k.name)
                entry = &e;
        ASSERT_NE (entry, nullptr);

        // The engine is shared by the cases, so its convolvers are cleared before each one; sound
        // left from the previous model would otherwise enter the measurement.
        engine.clearConvolvers();
        double in = 0.0, out = 0.0;
        juce::AudioBuffer<float> block (2, blockSize);
        // Counts on across blocks, so the sine has no jump at block borders that would add energy
        // outside 1 kHz.
        int phase = 0;
        for (int b = 0; b < 40; ++b)
        {
            for (int i = 0; i < blockSize; ++i, ++phase)
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample (ch, i, 0.25f * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) phase / 44100.0f));
            // The first two blocks are left out of both sums, so the start of the tone doesn't
            // affect the ratio. The input has to be measured before processBlock, which overwrites
            // the buffer.
            if (b >= 2)
                in += channelEnergy (block, 0);
            engine.processBlock (block, blockSize);
            block.applyGain (entry->gain); // the chain's IR level stage
            if (b >= 2)
                out += channelEnergy (block, 0);
        }
        // The ratio is one of energies, hence 10 * log10, while the expected gain is an amplitude
        // and uses 20 * log10. Both give about +6.02 dB for a gain of 2 and about -7.96 dB for
        // 0.4.
        const double levelDb = 10.0 * std::log10 (out / in);
        EXPECT_NEAR (levelDb, 20.0 * std::log10 (k.expectedGain), 0.05);
        std::printf ("  dirac level %-18s %+6.2f dB (gain %.3f)\n", k.name, levelDb, std::pow (10.0, levelDb / 20.0));
    }
}

// The generator is deterministic: run again into a scratch folder, it writes exactly the bytes
// this build embedded, so every build of the plug-in carries the same impulse responses and
// pictures.
TEST (IRResources, GeneratorRewritesTheEmbeddedBytes)
{
    // The build type is part of the path, so each is tried. If several have been built, the last
    // one in this list is used.
    juce::File generator;
    for (auto* config : { "Release", "RelWithDebInfo", "Debug", "MinSizeRel" })
    {
        const juce::File candidate (juce::String (KLANGMOR_BINARY_DIR) + "/tools/irgen/klangmor_irgen_artefacts/" + config + "/klangmor_irgen");
        if (candidate.existsAsFile())
            generator = candidate;
    }
    if (generator == juce::File())
        GTEST_SKIP() << "generator binary not found";

    const auto scratch = juce::File::createTempFile ("irgen");
    const juce::String fonts = juce::String (KLANGMOR_BINARY_DIR) + "/resources/fonts/";
    juce::ChildProcess run;
    ASSERT_TRUE (run.start (juce::StringArray { generator.getFullPathName(),
                                                KLANGMOR_SOURCE_DIR "/resources/models.csv",
                                                KLANGMOR_SOURCE_DIR "/resources/pictures.csv",
                                                fonts + "OpenSans-Regular.ttf", fonts + "OpenSans-Bold.ttf",
                                                scratch.getFullPathName() }));
    // Returns false if the generator is still running after 60 seconds. The exit code is read only
    // after it has finished.
    ASSERT_TRUE (run.waitForProcessToFinish (60000));
    ASSERT_EQ (run.getExitCode(), 0u);

    int compared = 0;
    for (const auto& f : scratch.findChildFiles (juce::File::findFiles, false))
    {
        juce::MemoryBlock written;
        ASSERT_TRUE (f.loadFileAsData (written));
        const auto embedded = findEmbeddedFile (f.getFileName());
        ASSERT_NE (embedded.data, nullptr) << f.getFileName();
        // The sizes are compared first; && then keeps memcmp from reading past the end of a
        // shorter embedded file.
        EXPECT_TRUE (written.getSize() == (size_t) embedded.size
                     && std::memcmp (written.getData(), embedded.data, written.getSize()) == 0) << f.getFileName();
        ++compared;
    }
    // The loop sees only files that were written, so this count is what notices one the generator
    // left out. The sum is 197, and the 105 are 63 speaker and 42 microphone files.
    EXPECT_EQ (compared, 105 + 1 + 91); // impulse responses, the dirac, pictures
    scratch.deleteRecursively();
}

//==============================================================================
TEST (IRPictures, EveryModelHasA750By340PictureSharedAsListed)
{
    // Grouped by pixel pointer, because images sharing one decoded picture point to the same pixel
    // data, whereas two separate decodes of the same file would not.
    std::map<juce::ImagePixelData*, std::vector<juce::String>> byPixels;
    for (auto* list : { &catalogues().speakers, &catalogues().mics })
        for (auto& e : *list)
        {
            ASSERT_TRUE (e.getPicture().isValid()) << e.name;
            EXPECT_EQ (e.getPicture().getWidth(), 750);
            EXPECT_EQ (e.getPicture().getHeight(), 340);
            byPixels[e.getPicture().getPixelData()].push_back (e.category + "/" + e.name);
        }
    // 104 models use 91 pictures. The 13 saved are the seven names shared by both catalogues, the
    // five further Piezo 1 to 3 entries that use one picture, and one for the MD421 pair.
    EXPECT_EQ (byPixels.size(), 91u);

    auto pictureOf = [] (const juce::Array<IREntry>& list, const char* name) {
        for (auto& e : list)
            if (e.name == name)
                return e.getPicture().getPixelData();
        // The cast is needed because all return statements of a lambda without a stated type must
        // have the same type.
        return (juce::ImagePixelData*) nullptr;
    };
    const auto& s = catalogues().speakers;
    const auto& m = catalogues().mics;
    for (auto* name : { "Earbuds", "Smartphone 1", "Smartphone 2", "Telephone 1960", "Telephone 1970", "Card Reader", "Piezo 4" })
        EXPECT_EQ (pictureOf (s, name), pictureOf (m, name)) << name;
    for (auto* name : { "Piezo 2", "Piezo 3" })
    {
        EXPECT_EQ (pictureOf (s, name), pictureOf (s, "Piezo 1")) << name;
        EXPECT_EQ (pictureOf (m, name), pictureOf (s, "Piezo 1")) << name;
    }
    EXPECT_EQ (pictureOf (m, "Piezo 1"), pictureOf (s, "Piezo 1"));
    EXPECT_EQ (pictureOf (m, "MD421 M"), pictureOf (m, "MD421 S"));
    // Guards against sharing too much: if every name fell back to one picture, all the equality
    // checks above would still pass.
    EXPECT_NE (pictureOf (s, "Piezo 1"), pictureOf (s, "Piezo 4"));
    EXPECT_NE (pictureOf (s, "TV 1"), pictureOf (s, "TV 2"));
}

// A second plug-in instance builds its catalogues from the same cache and decodes nothing: its
// entries point at the same pixels, so an extra instance costs only its entry arrays.
TEST (IRPictures, AnotherInstanceSharesTheDecodedPictures)
{
    auto residentBytes = [] { return testsupport::residentKilobytes() * 1024.0; };

    const double start = residentBytes();
    (void) catalogues(); // the first instance (already built when earlier tests ran)
    // Taken after the first catalogues exist, so the later difference covers the second set alone.
    // The memory figures are only printed, since they depend on which tests ran before.
    const double before = residentBytes();
    // Refers to the same cache object as the pointer inside catalogues(), which has kept it alive
    // since the call above.
    juce::SharedResourcePointer<IRCatalogue::ModelPictureCache> pictures;
    Catalogues second;
    IRCatalogue::fillSpeakerCatalogue (second.speakers, second.speakerCategories, *pictures);
    IRCatalogue::fillMicCatalogue (second.mics, second.micCategories, *pictures);
    const double after = residentBytes();

    for (int i = 0; i < second.speakers.size(); ++i)
        EXPECT_EQ (second.speakers[i].getPicture().getPixelData(), catalogues().speakers[i].getPicture().getPixelData());
    for (int i = 0; i < second.mics.size(); ++i)
        EXPECT_EQ (second.mics[i].getPicture().getPixelData(), catalogues().mics[i].getPicture().getPixelData());
    std::printf ("  resident memory: first catalogues %.1f kB (0 when built by an earlier test), a second instance's %.1f kB\n",
                 (before - start) / 1024.0, (after - before) / 1024.0);

    // An unknown name and an embedded file that can't be decoded as an image both give an invalid
    // image, so callers need only isValid().
    EXPECT_FALSE (pictures->get ("PIC_NoSuchModel.png").isValid());
    EXPECT_FALSE (pictures->get ("KLM_Twin.wav").isValid()); // bytes that are not a picture
}
